// Recordings of the built game played back: a run in real time (frame times
// as they come) and its replay end in the same state, with keys and with the
// mouse; an altered recording stops with the divergence message; a damaged file
// is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "AppTestSupport.h"
#include "app/Recording.h"
#include "platform/Window.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kVersion = "1.0.0";

Json EndState(const fs::path& path) {
  Json state = Json::parse(ReadTextFile(path), nullptr, false);
  // The frame number counts presented frames, which a run may skip when no time passed; the state is
  // what must agree.
  if (state.is_object()) state.erase("frame");
  return state;
}

fs::path MissionRecording(const GameHome& home, int mission) {
  char name[32];
  snprintf(name, sizeof name, "mission-%02d.krec", mission);
  return home.Saves() / "replays" / name;
}

TEST(Replay, ARealTimeRunAndItsReplayEndInTheSameState) {
  struct Case {
    const char* input;
    const char* script;
  } cases[] = {
      // Left, fire, forward, right and a rocket, from the keyboard.
      {"keys",
       "15 keydown 37\n50 keyup 37\n55 keydown 17\n90 keydown 38\n120 keyup 38\n150 keyup 17\n155 keydown "
       "39\n"
       "170 keydown 16\n175 keyup 16\n190 keyup 39\n"},
      // The game's mouse: motion steers, the left button fires, the right one launches a rocket.
      {"mouse",
       "15 mousemove 400 384\n20 mousemove 300 384\n25 mousemove 250 300\n40 lbuttondown 250 300\n"
       "60 mousemove 400 350\n80 mousemove 600 380\n100 lbuttonup 600 380\n110 rbuttondown 600 380\n"
       "112 rbuttonup 600 380\n130 mousemove 500 500\n"},
  };
  for (const Case& c : cases) {
    ScopedDataDir dir;
    const GameHome home{dir.Path()};
    WriteTextFile("input.txt", c.script);
    ASSERT_EQ(home.Run("--windowed --mission 2 --frames 200 --script input.txt --dump-state 50:steered.json "
                       "--dump-state end:played.json"),
              0)
        << c.input << ": " << home.Stderr();
    const fs::path recording = MissionRecording(home, 2);
    ASSERT_TRUE(fs::exists(recording)) << c.input << ": a run stopped mid-mission leaves its recording";
    ASSERT_EQ(home.Run("--windowed --replay '" + recording.string() + "' --dump-state end:replayed.json"), 0)
        << c.input << ": " << home.Stderr();
    const Json played = EndState(dir.Path() / "played.json");
    const Json replayed = EndState(dir.Path() / "replayed.json");
    ASSERT_TRUE(played.is_object()) << c.input;
    EXPECT_GT(played["mission"]["shotsFired"].get<int>(), 0) << c.input << ": the input did play";
    const Json steered = EndState(dir.Path() / "steered.json");
    EXPECT_GT(std::abs(steered["hero"]["x"].get<double>() - 500.0), 1.0)
        << c.input << ": the hero was steered";
    EXPECT_EQ(played, replayed) << c.input;
    EXPECT_EQ(home.LogText().find("no longer follows"), std::string::npos) << c.input;
  }
}

class RecordedRun : public testing::Test {
 protected:
  void SetUp() override {
    WriteTextFile("input.txt", "10 keydown 37\n40 keyup 37\n45 keydown 17\n80 keyup 17\n");
    ASSERT_EQ(home.Run("--windowed --mission 2 --frames 100 --script input.txt --dump-state end:played.json"),
              0)
        << home.Stderr();
    char error[256] = {};
    ASSERT_TRUE(LoadRecording(MissionRecording(home, 2).c_str(), kVersion, &recording, error, sizeof error))
        << error;
  }
  int Replay(const Recording& r) {
    const std::vector<uint8_t> bytes = EncodeRecording(r);
    WriteTextFile("changed.krec", std::string(bytes.begin(), bytes.end()));
    return home.Run("--windowed --replay changed.krec");
  }
  ScopedDataDir dir;
  GameHome home{dir.Path()};
  Recording recording;
};

TEST_F(RecordedRun, ARecordingWhoseInputWasAlteredStopsWithTheDivergenceMessage) {
  // Left becomes right: the file is whole and well formed, but the run it plays is another one.
  bool altered = false;
  for (ReplayEvent& e : recording.events)
    if (!altered && e.kind == ReplayEventKind::Message && e.message == WM_KEYDOWN && e.wParam == 37) {
      e.wParam = 39;
      altered = true;
    }
  ASSERT_TRUE(altered);
  EXPECT_EQ(Replay(recording), 1);
  EXPECT_NE(home.Stderr().find("The replay stopped: it no longer follows its recording"), std::string::npos)
      << home.Stderr();
  EXPECT_NE(home.LogText().find("Playback STOPPED"), std::string::npos);
}

TEST_F(RecordedRun, SpacePausesTheReplayAndEscQuitsIt) {
  const std::string replay =
      "--windowed --fixed-step 0.02 --replay '" + MissionRecording(home, 2).string() + "'";
  // Paused from frame 20 to 40: nothing moves, and the replay still ends where the run ended.
  WriteTextFile("keys.txt", "20 keydown 32\n21 keyup 32\n40 keydown 32\n41 keyup 32\n");
  ASSERT_EQ(home.Run(replay + " --script keys.txt --dump-state 25:a.json --dump-state 35:b.json "
                              "--dump-state end:c.json --screenshot 30:paused.png"),
            0)
      << home.Stderr();
  const Json a = EndState(dir.Path() / "a.json"), b = EndState(dir.Path() / "b.json");
  EXPECT_EQ(a, b);
  EXPECT_EQ(EndState(dir.Path() / "c.json"), EndState(dir.Path() / "played.json"));
  // Esc ends a replay of the command line at once, with exit code 0.
  WriteTextFile("keys.txt", "30 keydown 27\n31 keyup 27\n");
  ASSERT_EQ(home.Run(replay + " --script keys.txt --dump-state end:quit.json"), 0) << home.Stderr();
  const Json quit = Json::parse(ReadTextFile(dir.Path() / "quit.json"));
  EXPECT_LE(quit["frame"].get<int>(), 32);
  EXPECT_EQ(quit["gameMode"], 2) << "the mission had not ended";
}

TEST_F(RecordedRun, ADamagedOrForeignFileIsRefusedWithItsReason) {
  const std::vector<uint8_t> bytes = EncodeRecording(recording);
  struct Case {
    std::string content;
    const char* reason;
  } cases[] = {
      {std::string(bytes.begin(), bytes.begin() + long(bytes.size() / 2)), "cut short"},
      {"[SAVED GAMES]\nData=1\n", "not a Kelvaran recording"},
  };
  for (const Case& c : cases) {
    WriteTextFile("bad.krec", c.content);
    EXPECT_EQ(home.Run("--windowed --replay bad.krec"), 1) << c.reason;
    EXPECT_NE(home.Stderr().find(c.reason), std::string::npos) << home.Stderr();
  }
  Recording other = recording;
  other.gameVersion = "0.9";
  EXPECT_EQ(Replay(other), 1);
  EXPECT_NE(home.Stderr().find("made by Kelvaran 0.9"), std::string::npos) << home.Stderr();
}

}  // namespace

namespace {

const fs::path kDemo = fs::path(KELVARAN_SOURCE_DIR) / "data" / "Replays" / "demo.krec";

TEST(Replay, TheShippedDemoPlaysWithoutDiverging) {
  ScopedDataDir dir;
  const GameHome home{dir.Path()};
  ASSERT_TRUE(fs::exists(kDemo));
  // A changed mission, class or steering makes the demo another run: `make demo` records it again.
  ASSERT_EQ(
      home.Run("--windowed --fixed-step 0.02 --replay '" + kDemo.string() + "' --dump-state end:demo.json"),
      0)
      << home.Stderr()
      << "\nThe demo no longer plays as recorded: run `make demo` and commit data/Replays/demo.krec";
  const Json end = EndState(dir.Path() / "demo.json");
  EXPECT_EQ(end["mission"]["number"], 3);
  EXPECT_GT(end["mission"]["shotsFired"].get<int>(), 30);
  EXPECT_GT(end["hero"]["strength"].get<double>(), 0.0) << "the demo's hero lives to its end";
  EXPECT_FALSE(fs::exists(home.Saves() / "saved.ini")) << "a playback writes no saved game";
}

TEST(Replay, TheIdleMainMenuPlaysTheDemoUntilAKeyIsPressed) {
  ScopedDataDir dir;
  const GameHome home{dir.Path()};
  // At 0.1 s a frame the logo gives way to the menu within two seconds, and 30 idle seconds later the
  // demo starts; the key at frame 400 ends it.
  WriteTextFile("input.txt", "400 keydown 32\n401 keyup 32\n");
  ASSERT_EQ(home.Run("--windowed --frames 420 --fixed-step 0.1 --script input.txt --dump-state 250:menu.json "
                     "--dump-state 380:demo.json --dump-state end:back.json"),
            0)
      << home.Stderr();
  EXPECT_EQ(EndState(dir.Path() / "menu.json")["screen"], "SCREEN_MAIN_MENU");
  const Json demo = EndState(dir.Path() / "demo.json");
  EXPECT_EQ(demo["screen"], "SCREEN_GAME");
  EXPECT_EQ(demo["mission"]["number"], 3);
  EXPECT_EQ(EndState(dir.Path() / "back.json")["screen"], "SCREEN_MAIN_MENU");
  EXPECT_NE(home.LogText().find("Playing a recording of mission 3"), std::string::npos);
  EXPECT_FALSE(fs::exists(MissionRecording(home, 3))) << "the demo is not recorded again";
}

}  // namespace

namespace {

// Gun fire, then K V S K (the skip cheat) completes mission 2 at frame 67.
constexpr const char* kSkipScript =
    "10 keydown 17\n50 keyup 17\n60 keydown 75\n61 keyup 75\n62 keydown 86\n63 keyup 86\n64 keydown 83\n"
    "65 keyup 83\n66 keydown 75\n67 keyup 75\n";

TEST(Replay, TheResultsPanelWatchesTheMissionAgainAndComesBackToItself) {
  ScopedDataDir dir;
  const GameHome home{dir.Path()};
  // R on the panel watches the replay (the button does the same with a click).
  WriteTextFile("input.txt", std::string(kSkipScript) + "90 keydown 82\n91 keyup 82\n");
  ASSERT_EQ(home.Run("--windowed --mission 2 --frames 200 --fixed-step 0.02 --script input.txt "
                     "--dump-state 85:panel.json --dump-state 110:watching.json --dump-state end:back.json"),
            0)
      << home.Stderr();
  const Json panel = EndState(dir.Path() / "panel.json");
  const Json watching = EndState(dir.Path() / "watching.json");
  Json back = EndState(dir.Path() / "back.json");
  EXPECT_EQ(panel["gameMode"], 4) << "complete";
  EXPECT_EQ(watching["gameMode"], 2) << "the mission runs again";
  EXPECT_LT(watching["mission"]["shotsFired"].get<int>(), panel["mission"]["shotsFired"].get<int>());
  // The playback ends where the mission ended: the same panel, the same figures and objects.
  EXPECT_EQ(back["screen"], "SCREEN_GAME");
  EXPECT_EQ(back["gameMode"], 4);
  back["gameTime"] = panel["gameTime"];
  EXPECT_EQ(back["mission"], panel["mission"]);
  EXPECT_EQ(back["hero"], panel["hero"]);
  EXPECT_EQ(back["objects"].size(), panel["objects"].size());
}

TEST(Replay, AHighScoreRowKeepsItsRecordingAndWatchesItFromTheTable) {
  ScopedDataDir dir;
  const GameHome home{dir.Path()};
  // Menu on the panel ends the game with 100 points: a row of the table, named A; a click on its
  // mark (the first row, right of the score) watches the recording and comes back to the table; the
  // row's number key watches it as well.
  WriteTextFile("input.txt",
                std::string(kSkipScript) +
                    "90 lbuttondown 512 537\n91 lbuttonup 512 537\n96 char 65\n100 keydown 13\n101 keyup 13\n"
                    "110 lbuttondown 880 285\n111 lbuttonup 880 285\n240 keydown 49\n241 keyup 49\n");
  ASSERT_EQ(home.Run("--windowed --mission 2 --frames 260 --fixed-step 0.02 --script input.txt "
                     "--dump-state 105:table.json --dump-state 130:watching.json --dump-state 230:back.json "
                     "--dump-state end:again.json"),
            0)
      << home.Stderr();
  EXPECT_EQ(EndState(dir.Path() / "table.json")["screen"], "SCREEN_STATISTICS");
  EXPECT_TRUE(fs::exists(home.Saves() / "replays" / "score-100.krec"));
  const Json watching = EndState(dir.Path() / "watching.json");
  EXPECT_EQ(watching["screen"], "SCREEN_GAME");
  EXPECT_EQ(watching["mission"]["number"], 2);
  EXPECT_EQ(EndState(dir.Path() / "back.json")["screen"], "SCREEN_STATISTICS");
  // From the keyboard: 1, the row's number, watches it again.
  const Json again = EndState(dir.Path() / "again.json");
  EXPECT_EQ(again["screen"], "SCREEN_GAME");
  EXPECT_EQ(again["gameMode"], 2);
}

}  // namespace
