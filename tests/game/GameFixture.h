// A data directory for level tests: the fixture class and effect files, a
// generated 32 x 128 height map (Levels/map32.bmp) and a mission file written
// by the test, all in a scratch directory that is the current directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppGameHost.h"
#include "tests/fixtures/levels/HeightMapWriter.h"
#include "tests/fixtures/levels/ScratchDir.h"
#include "tests/support/TestGame.h"

// Height byte of the generated map: a gentle slope along z with ripples across.
inline uint8_t FixtureHeight(int i, int j) {
  return uint8_t(40 + (i % 32) * 3 + (j % 4) * 5);
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(dir.File("Levels"));
    for (const char* f : {"classes.def", "effects.def"})
      fs::copy_file(std::string(KELVARAN_FIXTURES) + "/levels/Levels/" + f,
                    dir.File(std::string("Levels/") + f));
    ASSERT_TRUE(WriteHeightMap(dir.File("Levels/map32.bmp"), 32, 128, FixtureHeight));
    game = std::make_unique<TestGame>(&g_AppGameHost);
  }

  // Writes Levels/missions.txt.
  void Missions(const std::string& text) { dir.Write("Levels/missions.txt", text); }

  // Slot of the first level object of the class, or -1.
  int SlotOf(const char* className) const {
    for (int i = 0; i < game->levelObjectCount; ++i) {
      const CVisualObject* o = game->LevelObject(i);
      if (o && o->ClassID >= 0 && ClassName(o) == className) return i;
    }
    return -1;
  }
  static std::string ClassName(const CVisualObject* o);

  bool Logged(const std::string& text) const { return dir.Log().find(text) != std::string::npos; }

  ScratchDir dir;
  std::unique_ptr<TestGame> game;
};

#include "objects/CVOClasses.h"

inline std::string GameTest::ClassName(const CVisualObject* o) {
  const char* name = gp_VOClasses ? gp_VOClasses->NameOf(o->ClassID) : nullptr;
  return name ? name : "";
}
