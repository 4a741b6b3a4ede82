// The state dump of the built game: the keys and kinds of its JSON object on a
// shipped mission, and play checked through it (fire rebound in config.ini).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "AppTestSupport.h"

namespace {

using Json = nlohmann::json;

std::set<std::string> Keys(const Json& object) {
  std::set<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.insert(it.key());
  return keys;
}

Json ReadJson(const std::filesystem::path& path) {
  const std::string text = ReadTextFile(path);
  EXPECT_FALSE(text.empty()) << path;
  return Json::parse(text, nullptr, false);
}

TEST(StateDump, AShippedMissionGivesEveryKeyAsNamedWithNumbersAsNumbers) {
  ScopedDataDir dir;
  const GameHome home{dir.Path()};
  // The dumps' names are relative to where the game was started, not its data directory.
  ASSERT_EQ(home.Run("--windowed --mission 2 --frames 90 --fixed-step 0.02 --dump-state 30:early.json "
                     "--dump-state end:last.json"),
            0)
      << home.Stderr();
  const Json early = ReadJson(dir.Path() / "early.json");
  const Json last = ReadJson(dir.Path() / "last.json");
  for (const Json* d : {&early, &last}) {
    ASSERT_TRUE(d->is_object());
    EXPECT_EQ(Keys(*d), (std::set<std::string>{"frame", "screen", "gameMode", "gameTime", "camera", "hero",
                                               "mission", "viewport", "objects"}));
    EXPECT_EQ((*d)["screen"], "SCREEN_GAME");
    EXPECT_EQ((*d)["gameMode"], 2) << "running";
    EXPECT_TRUE((*d)["gameTime"].is_number());
    EXPECT_EQ(Keys((*d)["camera"]), (std::set<std::string>{"x", "y", "z"}));
    const Json& hero = (*d)["hero"];
    EXPECT_EQ(Keys(hero),
              (std::set<std::string>{"x", "y", "z", "screenX", "screenY", "strength", "armour", "lives",
                                     "gunLevel", "plasmaLevel", "rockets", "bombs", "ammo"}));
    EXPECT_EQ(Keys((*d)["mission"]), (std::set<std::string>{"number", "score", "totalScore", "enemiesTotal",
                                                            "enemiesKilled", "shotsFired", "shotsHit"}));
    EXPECT_EQ(Keys((*d)["viewport"]), (std::set<std::string>{"width", "height"}));
    for (const char* group : {"camera", "hero", "mission", "viewport"})
      for (auto it = (*d)[group].begin(); it != (*d)[group].end(); ++it)
        EXPECT_TRUE(it->is_number()) << group << "." << it.key();
    ASSERT_TRUE((*d)["objects"].is_array());
    ASSERT_GT((*d)["objects"].size(), 1u);
    for (const Json& o : (*d)["objects"]) {
      EXPECT_EQ(Keys(o), (std::set<std::string>{"class", "x", "y", "z", "yaw", "strength", "procState"}));
      EXPECT_TRUE(o["class"].is_string());
      for (const char* k : {"x", "y", "z", "yaw", "strength", "procState"})
        EXPECT_TRUE(o[k].is_number()) << k;
    }
    // The hero is the active list's first entry, drawn inside the 1024 x 768 window.
    const Json& first = (*d)["objects"][0];
    EXPECT_EQ(first["class"], "Hero");
    EXPECT_EQ(first["x"], hero["x"]);
    EXPECT_EQ(first["z"], hero["z"]);
    EXPECT_EQ(first["strength"], hero["strength"]);
    EXPECT_EQ((*d)["viewport"]["width"], 1024);
    EXPECT_EQ((*d)["viewport"]["height"], 768);
    EXPECT_GT(hero["screenX"].get<double>(), 0.0);
    EXPECT_LT(hero["screenX"].get<double>(), 1024.0);
    EXPECT_GT(hero["screenY"].get<double>(), 0.0);
    EXPECT_LT(hero["screenY"].get<double>(), 768.0);
    EXPECT_EQ(hero["lives"], 3);
    EXPECT_GT(hero["strength"].get<double>(), 0.0);
    EXPECT_GE(hero["gunLevel"].get<int>(), 1);
    EXPECT_EQ((*d)["mission"]["number"], 2);
    EXPECT_GT((*d)["mission"]["enemiesTotal"].get<int>(), 0);
  }
  EXPECT_EQ(early["frame"], 30);
  EXPECT_EQ(last["frame"], 90) << "end: the run's last frame";
  // 60 frames of 0.02 s later: the game clock and the scrolling camera moved on.
  EXPECT_NEAR(last["gameTime"].get<double>() - early["gameTime"].get<double>(), 1.2, 0.05);
  EXPECT_GT(last["camera"]["z"].get<double>(), early["camera"]["z"].get<double>() + 20.0);
}

TEST(StateDump, ABadDumpOptionIsABadCommandLine) {
  ScopedDataDir dir;
  const GameHome home{dir.Path()};
  EXPECT_EQ(home.Run("--windowed --dump-state later:x.json"), 2);
  EXPECT_NE(home.Stderr().find("--dump-state needs FRAME:FILE or end:FILE"), std::string::npos)
      << home.Stderr();
}

TEST(StateDump, FireReboundInConfigIniFiresByThatKeyOnly) {
  ScopedDataDir dir;
  const GameHome home{dir.Path()};
  std::filesystem::create_directories(home.Config());
  std::string config =
      ReadTextFile(std::filesystem::path(KELVARAN_SOURCE_DIR) / "data" / "config-default.ini");
  const size_t at = config.find("[CONTROLS]\n");
  ASSERT_NE(at, std::string::npos);
  config.insert(at + 11, "BindingsVersion=2\nPrimary=70\n");  // F instead of Ctrl
  WriteTextFile(home.Config() / "config.ini", config);
  // Ctrl held for a second, then F held for a second.
  WriteTextFile("fire.txt", "10 keydown 17\n60 keyup 17\n80 keydown 70\n130 keyup 70\n");
  ASSERT_EQ(home.Run("--windowed --mission 2 --frames 140 --fixed-step 0.02 --script fire.txt "
                     "--dump-state 70:ctrl.json --dump-state end:f.json"),
            0)
      << home.Stderr();
  const Json ctrl = ReadJson(dir.Path() / "ctrl.json");
  const Json f = ReadJson(dir.Path() / "f.json");
  EXPECT_EQ(ctrl["mission"]["shotsFired"], 0) << "Ctrl fires no more";
  // The gun fires 6 times a second.
  EXPECT_GE(f["mission"]["shotsFired"].get<int>(), 4);
  EXPECT_LE(f["mission"]["shotsFired"].get<int>(), 8);
}

}  // namespace
