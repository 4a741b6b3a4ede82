/*
 * Builds small missions from text and follows their objects from the level table into the active
 * list and out again. buildLevel fills the table with the hero in slot 0. ActivateObjects then
 * moves entries on from nextLevelIndex as the scene window reaches them, and SortActiveObjects
 * reorders the list, so an index found before a sort is stale after it. Removal takes a parent
 * together with its chained children. The window tests read the globals g_NearZ and g_FarZ, which
 * the tests also set directly, and startLevel adds difficulty, counters and screen state on top of
 * the build.
 */
#include <string>
#include <vector>

#include "app/ScreenState.h"
#include "tests/game/GameFixture.h"

namespace {

// A build fails when its mission has no loaded map, so Mission() puts this line into every
// section.
const std::string kMap = "Landscape (32, 128) map32.bmp\n";

// Returns one complete section; sections can be joined with + into a single level file, as
// missions 16 and 46 are further down.
std::string Mission(int n, const std::string& body) {
  return "LEVEL (" + std::to_string(n) + ")\n{\n" + kMap + body + "}\n";
}

TEST_F(GameTest, HeroPlacedSecondStillTakesSlotZero) {
  // The tank stands before the hero in the text, yet the hero must get slot 0. The others keep
  // their file order behind it, so the tank lands in slot 1 and the fighter in slot 2.
  Missions(Mission(1, "Tank (0, 0, 5)\nHero (0, 0, 0)\nFighter (1, 0, 8)\n"));
  ASSERT_EQ(game->buildLevel(1), 1);
  ASSERT_EQ(game->levelObjectCount, 3);
  EXPECT_EQ(ClassName(game->LevelObject(0)), "Hero");
  EXPECT_EQ(game->LevelObject(0)->TypeCode, HERO_TYPE);
  EXPECT_EQ(ClassName(game->LevelObject(1)), "Tank");
  EXPECT_EQ(ClassName(game->LevelObject(2)), "Fighter");
  // After the build the active list holds the hero alone, the rest waits in the level table.
  EXPECT_EQ(game->activeCount, 1);
  EXPECT_EQ(game->activeObjects[0], game->LevelObject(0));
  // The cursor already stands past the hero, so the next ActivateObjects call starts with the tank
  // and does not enter the hero twice.
  EXPECT_EQ(game->nextLevelIndex, 1);
  ASSERT_NE(game->HeroRecord(), nullptr);
  EXPECT_EQ(game->HeroRecord()->Position, game->LevelObject(0)->Position);
  EXPECT_STREQ(game->HeroRecord()->MeshFilename, "hero_01.x");
  EXPECT_TRUE(Logged("levelObjectCount=3"));
  EXPECT_TRUE(Logged("playLevel(1)"));
}

TEST_F(GameTest, ThreeClassChainIsConsecutiveAndRemovedAsThree) {
  Missions(Mission(1, "Hero (0, 0, 0)\nTower (2, 0, 5) 0.5\nTank (3, 0, 6)\n"));
  ASSERT_EQ(game->buildLevel(1), 1);
  // Three placements fill five slots: the hero, the tower with its two chained turrets, and the
  // tank.
  ASSERT_EQ(game->levelObjectCount, 5);
  CVisualObject* tower = game->LevelObject(1);
  CVisualObject* turret2 = game->LevelObject(2);
  CVisualObject* turret3 = game->LevelObject(3);
  EXPECT_EQ(ClassName(tower), "Tower");
  EXPECT_EQ(ClassName(turret2), "Turret2");
  EXPECT_EQ(ClassName(turret3), "Turret3");
  EXPECT_EQ(tower->pChild, turret2);
  EXPECT_EQ(turret2->pParent, tower);
  EXPECT_EQ(turret2->pChild, turret3);
  EXPECT_EQ(turret3->pParent, turret2);
  EXPECT_EQ(turret3->pChild, nullptr);
  // Only the parent receives the placement.
  EXPECT_FLOAT_EQ(tower->Position.x, 510.0f);
  EXPECT_FLOAT_EQ(tower->Rotation.y, 0.5f);
  EXPECT_EQ(turret2->Position, Vec3(0, 0, 0));

  // The far edge has to lie beyond the tower at z 525 and the tank at z 530 for one activation to
  // enter everything.
  game->Landscape()->SetSceneWindow(500.0f, 0.2f, 1.0f);
  game->ActivateObjects();
  ASSERT_EQ(game->activeCount, 5);
  EXPECT_EQ(game->nextLevelIndex, 5);
  // A freshly built object has isActive 1, and entering the list clears it. The hero at index 0 is
  // left out of this check.
  for (int i = 1; i < 5; ++i) EXPECT_EQ(game->activeObjects[size_t(i)]->isActive, 0) << i;
  game->SortActiveObjects();
  // The sort may have moved the tower, so its index is looked up again by pointer.
  int towerIndex = -1;
  for (int i = 0; i < game->activeCount; ++i)
    if (game->activeObjects[size_t(i)] == tower) towerIndex = i;
  ASSERT_GT(towerIndex, 0);
  // The result counts the entries removed: the tower and both turrets. The hero and the tank
  // remain.
  EXPECT_EQ(game->RemoveActiveObject(towerIndex), 3);
  EXPECT_EQ(game->activeCount, 2);
  EXPECT_EQ(tower->isActive, 0);
  for (int i = 0; i < game->activeCount; ++i) {
    EXPECT_NE(game->activeObjects[size_t(i)], turret2);
    EXPECT_NE(game->activeObjects[size_t(i)], turret3);
  }
  // Removed objects are not entered again, and a second removal finds nothing.
  game->ActivateObjects();
  EXPECT_EQ(game->activeCount, 2);
  EXPECT_EQ(game->removeObject_helper(tower), 0);
  EXPECT_TRUE(Logged("removeObject_helper error"));
}

TEST_F(GameTest, FullLevelTableKeepsTheParentAndLosesTheChild) {
  ASSERT_EQ(game->AddLevelObject(HERO_TYPE, "Hero"), 1);
  while (game->levelObjectCount < kMaxLevelObjects - 1) ASSERT_EQ(game->AddLevelObject(0, "Tank"), 1);
  // One free slot is left. The log is checked here so that the message expected below can only
  // come from the next call.
  ASSERT_EQ(game->levelObjectCount, 1023);
  EXPECT_FALSE(Logged("too many objects"));
  // The bunker brings a child class but only slot 1023 is free. The call still reports success,
  // with pChild left null instead of pointing at an object that got no slot.
  EXPECT_EQ(game->AddLevelObject(0, "Bunker"), 1);
  EXPECT_EQ(game->levelObjectCount, 1024);
  EXPECT_EQ(ClassName(game->LevelObject(1023)), "Bunker");
  EXPECT_EQ(game->LevelObject(1023)->pChild, nullptr);
  EXPECT_TRUE(Logged("addLevelObject_helper: too many objects"));
  EXPECT_EQ(game->AddLevelObject(0, "Tank"), 0);
  EXPECT_EQ(game->LevelObject(0)->TypeCode, HERO_TYPE);
}

TEST_F(GameTest, SortPutsHeroFirstThenOpaqueThenTransparentByZThenX) {
  Missions(Mission(1, "Hero (0, 0, 0)\n"));
  ASSERT_EQ(game->buildLevel(1), 1);
  // The input is shuffled on purpose. It holds two tanks at z 620 and two smokes at z 550, so that
  // x has to decide between equals.
  struct Item {
    const char* cls;
    float x, z;
  } items[] = {
      {"Smoke", 300, 600}, {"Tank", 320, 650},  {"Smoke", 310, 550},   {"Tank", 300, 620},
      {"Tank", 290, 620},  {"Smoke", 100, 550}, {"Fighter", 400, 560},
  };
  for (const Item& it : items) {
    ASSERT_EQ(game->AddActiveObject(0, it.cls), 1);
    game->activeObjects[size_t(game->activeCount - 1)]->Position = Vec3(it.x, 0, it.z);
  }
  game->SortActiveObjects();
  ASSERT_EQ(game->activeCount, 8);
  struct Want {
    const char* cls;
    float x, z;
  } want[] = {
      {"Hero", 500, 500}, {"Fighter", 400, 560}, {"Tank", 290, 620},  {"Tank", 300, 620},
      {"Tank", 320, 650}, {"Smoke", 100, 550},   {"Smoke", 310, 550}, {"Smoke", 300, 600},
  };
  for (int i = 0; i < 8; ++i) {
    const CVisualObject* o = game->activeObjects[size_t(i)];
    EXPECT_EQ(ClassName(o), want[i].cls) << i;
    EXPECT_FLOAT_EQ(o->Position.x, want[i].x) << i;
    EXPECT_FLOAT_EQ(o->Position.z, want[i].z) << i;
  }
  // A transparent long strip sorts by its end point.
  CVisualObject* smoke = game->activeObjects[5];
  // By its own z of 550 this smoke would stay ahead of the one at 600; with the end point at 900
  // it has to move to the last index.
  smoke->isLong = 1;
  smoke->EndPoint = Vec3(0, 0, 900);
  game->SortActiveObjects();
  EXPECT_EQ(game->activeObjects[7], smoke);

  // Active-only objects are destroyed when they leave the list (the sanitizer build checks the rest).
  EXPECT_EQ(game->RemoveActiveObject(7), 1);
  EXPECT_EQ(game->activeCount, 7);
}

TEST_F(GameTest, ActiveListFullDropsTheObject) {
  Missions(Mission(1, "Hero (0, 0, 0)\n"));
  ASSERT_EQ(game->buildLevel(1), 1);
  while (game->activeCount < kMaxLevelObjects) ASSERT_EQ(game->AddActiveObject(BONUS_LIFE, "BonusLife"), 1);
  EXPECT_EQ(game->activeObjects[1]->TypeCode, BONUS_LIFE);
  EXPECT_EQ(game->AddActiveObject(BONUS_LIFE, "BonusLife"), 0);
  EXPECT_TRUE(Logged("Level error: too many objects."));
  EXPECT_EQ(game->AddActiveObject(0, "Nothing"), 0);
  // Clears both the full active list and the table, and the hero record must not outlive them.
  game->DestroyLevel();
  EXPECT_EQ(game->activeCount, 0);
  EXPECT_EQ(game->levelObjectCount, 0);
  EXPECT_EQ(game->HeroRecord(), nullptr);
}

TEST_F(GameTest, WindowTestsAndActivationInFileOrder) {
  Missions(Mission(
      1,
      "Hero (0, 0, 0)\nTank (0, 0, 10)\nTank (0, 0, 200)\nTank (0, 0, 20)\nRoad (0, 0, 300)-(0, 0, 400)\n"));
  ASSERT_EQ(game->buildLevel(1), 1);
  CLandscape* land = game->Landscape();
  // Placements map to world units as 500 + 5 x value, which puts the three tanks at z 550, 1500
  // and 600.
  land->SetSceneWindow(500.0f, 0.2f, 0.3f);  // window 300 to 800
  game->ActivateObjects();
  // The tank at z 1500 holds back the one after it, though that one is in range.
  EXPECT_EQ(game->activeCount, 2);
  // The cursor stops at the first entry out of range instead of skipping it, so file order is also
  // the order of entry.
  EXPECT_EQ(game->nextLevelIndex, 2);

  CVisualObject* road = game->LevelObject(4);
  ASSERT_TRUE(road->isLong);
  // The road runs from z 2000 to 2500, and this margin of 15 widens it at both ends.
  const float r = 7.5f * 2.0f;  // laid-on: 7.5 x int(ScaleFactor + 1)
  g_NearZ = 2000.0f, g_FarZ = 2400.0f;
  EXPECT_TRUE(game->InWindow(road, WINDOW_NOT_AHEAD | WINDOW_NOT_BEHIND));
  // Near edge 2516 against a road end of 2515: the road is behind by 1, which only the NOT_BEHIND
  // flag reports.
  g_NearZ = 2500.0f + 1.0f + r, g_FarZ = 4000.0f;
  EXPECT_FALSE(game->InWindow(road, WINDOW_NOT_BEHIND));
  EXPECT_TRUE(game->InWindow(road, WINDOW_NOT_AHEAD));
  // The mirrored case: far edge 1984 against a road start of 1985.
  g_NearZ = 0.0f, g_FarZ = 2000.0f - r - 1.0f;
  EXPECT_FALSE(game->InWindow(road, WINDOW_NOT_AHEAD));
  EXPECT_TRUE(game->InWindow(road, WINDOW_NOT_BEHIND));

  CVisualObject* tank = game->LevelObject(1);
  // The tank at z 550 is 1 past the far edge and already counts as ahead, so it gets no margin.
  // With no flags z is ignored, but x must still lie between 0 and g_WorldWidth.
  g_NearZ = 0.0f, g_FarZ = 549.0f;
  EXPECT_FALSE(game->InWindow(tank, WINDOW_NOT_AHEAD));
  EXPECT_TRUE(game->InWindow(tank, 0));
  tank->Position.x = -1.0f;
  EXPECT_FALSE(game->InWindow(tank, 0));
  tank->Position.x = g_WorldWidth + 1.0f;
  EXPECT_FALSE(game->InWindow(tank, 0));
}

TEST_F(GameTest, DifficultyByMissionAndDamageFactors) {
  // Each block of 15 missions sets its own difficulty: 1 to 15 give 0, 16 to 30 give 1, 31 to 45
  // give 2. From 46 on, and for mission 0, the current value is kept.
  struct Case {
    int mission, current, want;
  } cases[] = {
      {1, 3, 0},  {15, 3, 0}, {16, 0, 1}, {30, 0, 1}, {31, 0, 2},
      {45, 0, 2}, {46, 3, 3}, {46, 1, 1}, {0, 2, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(DifficultyForMission(c.mission, c.current), c.want) << c.mission;
  const float factors[] = {0.4f, 0.8f, 1.2f, 2.0f};
  for (int d = 0; d < 4; ++d) EXPECT_FLOAT_EQ(DamageFactorForDifficulty(d), factors[d]);
  EXPECT_EQ(DamageFactorForDifficulty(4), 0.0f);
  EXPECT_EQ(DamageFactorForDifficulty(-1), 0.0f);

  Missions(Mission(16, "Hero (0, 0, 0)\nTank (0, 0, 5)\nFighter (0, 0, 6)\nSmoke (0, 0, 7)\n") +
           Mission(46, "Hero (0, 0, 0)\n"));
  game->record.mission = 16;
  // Leftovers that the start has to replace: mission 16 forces difficulty 1, and the hit count
  // goes back to 0.
  game->record.difficulty = 3;
  game->record.hits = 7;
  ASSERT_EQ(game->startLevel(), 1);
  EXPECT_EQ(game->record.difficulty, 1);
  EXPECT_FLOAT_EQ(game->record.damageFactor, 0.8f);
  // The tank and the fighter count as enemies; the hero and the smoke do not.
  EXPECT_EQ(game->record.enemiesInMission, 2);
  EXPECT_EQ(game->record.hits, 0);
  EXPECT_EQ(game->gameMode, GM_RUNNING);
  EXPECT_EQ(game->lastFrameTime, -1.0f);
  EXPECT_FLOAT_EQ(game->camAngle, kCameraAngle);
  EXPECT_TRUE(Logged("Game difficulty = 1"));
  EXPECT_EQ(g_screenState, SCREEN_GAME);

  game->record.mission = 46;
  game->record.difficulty = 7;  // hand-edited config.ini
  ASSERT_EQ(game->startLevel(), 1);
  EXPECT_EQ(game->record.difficulty, 7);
  EXPECT_EQ(game->record.damageFactor, 0.0f);

  // The first mission shows its instructions before play.
  Missions(Mission(1, "Hero (0, 0, 0)\n"));
  // The mission has no Instruction line, and the instructions screen still comes first, with the
  // game as the screen before it.
  game->record.mission = 1;
  ASSERT_EQ(game->startLevel(), 1);
  EXPECT_EQ(g_screenState, SCREEN_INSTRUCTIONS);
  EXPECT_EQ(g_prevScreenState, SCREEN_GAME);
}

}  // namespace
