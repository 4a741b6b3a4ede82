// Runs the built game for a number of frames in a fresh data directory of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "AppTestSupport.h"
#include "platform/Image.h"

namespace {

const std::string kBanner = std::string(74, '*') + "<BR>";

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ExecutableFrames, EachRunLeavesALogOfItsOwnSessionOnly) {
  ScopedDataDir dir;
  const GameHome home{dir.Path()};
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(home.Run("--windowed --frames 30 --fixed-step 0.02"), 0) << home.Stderr();
    const std::string log = home.LogText();
    // Starts with the session-start entry framed by asterisk rows...
    const std::string start = kBanner + "12:00:00 : *** SESSION STARTED ***<BR>" + kBanner;
    EXPECT_EQ(log.compare(0, start.size(), start), 0) << log.substr(0, 300);
    // ... and ends with the framed session-finished entry; one session only.
    const size_t end = log.rfind("*** Session finished ***<BR>" + kBanner);
    ASSERT_NE(end, std::string::npos) << log;
    EXPECT_EQ(end + std::string("*** Session finished ***<BR>").size() + kBanner.size(), log.size());
    EXPECT_EQ(Count(log, "*** SESSION STARTED ***"), 1u);
    EXPECT_EQ(Count(log, "*** Session finished ***"), 1u);
    EXPECT_NE(log.find("RestoreDeviceObjects(): FINISHED"), std::string::npos);
    EXPECT_NE(log.find("FreeDirectInput()"), std::string::npos);
  }
}

// Lit pixels (any colour channel above 32) in a rectangle of an image.
int LitPixels(const Image& image, int x0, int y0, int w, int h) {
  int lit = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const uint32_t p = image.GetPixel(x, y);
      lit += ((p >> 16) & 0xFF) > 32 || ((p >> 8) & 0xFF) > 32 || (p & 0xFF) > 32;
    }
  return lit;
}

TEST(ExecutableFrames, TheSameScriptGivesTheSameScreenshots) {
  ScopedDataDir dir;
  const GameHome home{dir.Path()};
  // F1 at frame 6 switches the frame-rate line on: white text at the top left.
  WriteTextFile(
      "input.txt",
      "3 mousemove 300 200\n6 keydown 112\n7 keyup 112\n10 mousemove 512 384\n12 lbuttondown 512 384\n");
  for (const char* name : {"a", "b"}) {
    const std::string args = std::string("--windowed --frames 16 --fixed-step 0.05 --script input.txt ") +
                             "--screenshot 4:" + name + "4.png --screenshot 16:" + name + "16.png";
    ASSERT_EQ(home.Run(args), 0) << home.Stderr();
  }
  for (const char* frame : {"4", "16"}) {
    Image a, b;
    ASSERT_TRUE(a.Load((dir.Path() / (std::string("a") + frame + ".png")).c_str())) << frame;
    ASSERT_TRUE(b.Load((dir.Path() / (std::string("b") + frame + ".png")).c_str())) << frame;
    EXPECT_EQ(a.Width(), 1024);
    EXPECT_EQ(a.Height(), 768);
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    EXPECT_EQ(memcmp(a.Pixels(), b.Pixels(), static_cast<size_t>(a.Width()) * a.Height() * 4), 0) << frame;
    const int lit = LitPixels(a, 0, 0, 200, 40);
    if (std::string(frame) == "4")
      EXPECT_EQ(lit, 0);
    else
      EXPECT_GT(lit, 20);
  }
}

// Luminance (0-255) of a pixel.
double Luminance(uint32_t p) {
  return 0.2126 * ((p >> 16) & 0xFF) + 0.7152 * ((p >> 8) & 0xFF) + 0.0722 * (p & 0xFF);
}

// The HUD over snow, the brightest ground the missions have: every HUD text stands on a dark plate,
// so around its white letters the picture is dark, not snow-white.
TEST(ExecutableFrames, HudTextsStayReadableOverSnow) {
  ScopedDataDir dir;
  const GameHome home{dir.Path()};
  // Mission 7 lies in the snow fields.
  ASSERT_EQ(home.Run("--windowed --mission 7 --frames 61 --fixed-step 0.02 --screenshot 60:snow.png"), 0)
      << home.Stderr();
  Image shot;
  ASSERT_TRUE(shot.Load((dir.Path() / "snow.png").c_str()));
  const int W = shot.Width(), H = shot.Height();
  auto box = [&](float x0, float y0, float x1, float y1, int* dark, int* bright) {
    *dark = *bright = 0;
    int n = 0;
    for (int y = int(y0 * H); y < int(y1 * H); ++y)
      for (int x = int(x0 * W); x < int(x1 * W); ++x, ++n) {
        const double l = Luminance(shot.GetPixel(x, y));
        *dark += l < 110;
        *bright += l > 200;
      }
    return n;
  };
  int dark = 0, bright = 0;
  const int ground = box(0.6f, 0.55f, 0.8f, 0.65f, &dark, &bright);
  ASSERT_GT(bright, ground * 4 / 10) << "the ground is snow";
  ASSERT_LT(dark, ground / 10);
  const struct {
    const char* what;
    float x0, y0, x1, y1;  // inside the text's plate
  } texts[] = {
      {"score", 0.835f, 0.108f, 0.905f, 0.132f},
      {"ammunition", 0.025f, 0.108f, 0.075f, 0.132f},
      {"lives", 0.69f, 0.108f, 0.71f, 0.132f},
      {"mission", 0.885f, 0.948f, 0.975f, 0.972f},
  };
  for (const auto& t : texts) {
    const int n = box(t.x0, t.y0, t.x1, t.y1, &dark, &bright);
    EXPECT_GT(dark, n * 6 / 10) << t.what << ": the plate around the letters";
    EXPECT_GT(bright, n / 20) << t.what << ": the white letters on it";
  }
}

// The campaign ends: the last mission won (here by the skip cheat), Enter on its Game Complete panel
// shows the ending, and a click there ends the game; nothing is left to continue.
TEST(ExecutableFrames, WinningTheLastMissionShowsTheEndingAndEndsTheGame) {
  ScopedDataDir dir;
  const GameHome home{dir.Path()};
  WriteTextFile("input.txt",
                "60 keydown 75\n61 keyup 75\n62 keydown 86\n63 keyup 86\n64 keydown 83\n65 keyup 83\n"
                "66 keydown 75\n67 keyup 75\n150 keydown 13\n151 keyup 13\n"
                "260 mousemove 512 384\n261 lbuttondown 512 384\n263 lbuttonup 512 384\n");
  ASSERT_EQ(home.Run("--windowed --mission 45 --frames 300 --fixed-step 0.02 --script input.txt "
                     "--dump-state 140:panel.json --dump-state 200:ending.json --dump-state end:after.json"),
            0)
      << home.Stderr();
  const std::string panel = ReadTextFile(dir.Path() / "panel.json");
  EXPECT_NE(panel.find("\"screen\": \"SCREEN_GAME\""), std::string::npos) << panel;
  EXPECT_NE(panel.find("\"gameMode\": 1,"), std::string::npos) << "Game Complete\n" << panel;
  const std::string ending = ReadTextFile(dir.Path() / "ending.json");
  EXPECT_NE(ending.find("\"screen\": \"SCREEN_ENDING\""), std::string::npos) << ending;
  const std::string after = ReadTextFile(dir.Path() / "after.json");
  EXPECT_EQ(after.find("SCREEN_ENDING"), std::string::npos) << after;
  EXPECT_EQ(after.find("SCREEN_GAME"), std::string::npos) << after;
  EXPECT_NE(home.LogText().find("kelvaran_ending.ogg"), std::string::npos) << "the ending's music";
}

}  // namespace
