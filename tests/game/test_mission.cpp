#include <cmath>
#include <string>

#include "objects/Movement.h"
#include "tests/game/GameFixture.h"

namespace {

// The texture lines stand before the Landscape line because the map's vertices take their texture
// coordinates from them.
const char* kHeader =
    "LandTexture1 (2, 3) grass.png\n"
    "LandTexture2 (1, 1) detail.png\n"
    "Landscape (32, 128) map32.bmp\n";

TEST_F(GameTest, MissionCountIsTheHighestHeaderNumber) {
  Missions("LEVEL (1)\n{\n}\nLEVEL (2)\n{\n}\n; LEVEL (9) in a comment does not count\nLEVEL (5)\n{\n}\n");
  // Three headers give 5, since the highest number counts and gaps do not matter.
  EXPECT_EQ(game->CountMissions(), 5);
  EXPECT_EQ(game->missionCount, 5);
  EXPECT_TRUE(Logged("Levels found: 5"));

  std::filesystem::remove(dir.File("Levels/missions.txt"));
  // Without the file the build returns 0 and leaves the table empty; it does not stop the program.
  EXPECT_EQ(game->buildLevel(1), 0);
  EXPECT_TRUE(Logged("The level file does not exist!"));
  EXPECT_TRUE(Logged("The level file does not exist - Levels\\missions.txt"));
  EXPECT_EQ(game->levelObjectCount, 0);
}

TEST_F(GameTest, HeadersMatchTheWholeMissionNumber) {
  // The number 1 is also the start of 10, so the two sections differ in object count and class to
  // show which one was read.
  Missions(std::string("LEVEL (1)\n{\n") + kHeader + "Hero (0, 0, 0)\nTank (1, 0, 10)\n}\n" +
           "LEVEL (10)\n{\n" + kHeader + "Hero (0, 0, 0)\nFighter (1, 0, 10)\nFighter (2, 0, 11)\n}\n");
  ASSERT_EQ(game->buildLevel(10), 1);
  EXPECT_EQ(game->levelObjectCount, 3);
  EXPECT_EQ(ClassName(game->LevelObject(1)), "Fighter");
  ASSERT_EQ(game->buildLevel(1), 1);
  // The second build replaces the first: the count is 2, not 3 + 2.
  EXPECT_EQ(game->levelObjectCount, 2);
  EXPECT_EQ(ClassName(game->LevelObject(1)), "Tank");
  EXPECT_EQ(game->missionCount, 10);
}

TEST_F(GameTest, PlacementExamples) {
  // The hero stands at z -20 so that both tanks lie ahead of it, because objects behind the hero
  // are skipped.
  Missions(std::string("LEVEL (1)\n{\n") + kHeader +
           "Hero (0, 0, -20)\n"
           "Tank (0, 0, 0)\n"
           "Tank (2, 9, 4) 1.57\n"
           "Road (0, 0, 0)-(10, 0, 40)\n"
           "}\n");
  ASSERT_EQ(game->buildLevel(1), 1);
  const CLandscape* land = game->Landscape();
  ASSERT_EQ(game->levelObjectCount, 4);

  const CVisualObject* a = game->LevelObject(1);
  EXPECT_EQ(a->Position, Vec3(500.0f, land->GetGroundHeight(500, 500), 500.0f));
  EXPECT_EQ(a->StartPoint, a->Position);
  // A placement without a second bracket has the end point (0, 0, 0), which maps to x and z 500
  // like any other point.
  EXPECT_EQ(a->EndPoint, Vec3(500.0f, land->GetGroundHeight(500, 500), 500.0f));
  EXPECT_EQ(a->Rotation, Vec3(0, 0, 0));
  EXPECT_EQ(a->isActive, 1);

  const CVisualObject* b = game->LevelObject(2);
  // World x and z are 500 + 5 x value: 2 gives 510 and 4 gives 520. The written height 9 is
  // dropped in favour of the ground height there.
  EXPECT_EQ(b->Position, Vec3(510.0f, land->GetGroundHeight(510, 520), 520.0f));
  EXPECT_NE(b->Position.y, 9.0f);
  EXPECT_FLOAT_EQ(b->Rotation.y, 1.57f);
  // Previous and target yaw start at the placed heading too, so all three agree from the first
  // frame.
  EXPECT_FLOAT_EQ(b->PrevYaw, 1.57f);
  EXPECT_FLOAT_EQ(b->TargetYaw, 1.57f);

  const CVisualObject* road = game->LevelObject(3);
  EXPECT_EQ(road->Position, Vec3(500.0f, land->GetGroundHeight(500, 500), 500.0f));
  // The second bracket (10, 0, 40) becomes 550 and 700 and takes the ground height at that spot,
  // not at the start.
  EXPECT_EQ(road->EndPoint, Vec3(550.0f, land->GetGroundHeight(550, 700), 700.0f));
  EXPECT_EQ(road->Rotation.y, 0.0f);
  EXPECT_TRUE(road->TypeCode & LONG_BIT);
  ASSERT_TRUE(road->pLaidOn != nullptr);

  // Heights come from the map, which the mission's texture lines preceded.
  EXPECT_STREQ(land->TextureLayerPath(1), "Bitmaps\\Game\\grass.png");
  // Vertex 3 times the 2 from LandTexture1 (2, 3); the value would differ if that line had not
  // been applied before the map was built.
  EXPECT_FLOAT_EQ(land->Vertex(0, 3).u1, 3.0f * 2.0f / 39.0f);
}

TEST_F(GameTest, PlacementParsingForms) {
  // The parser alone is tested here, so the coordinates stay in map units and the written height 9
  // is still present. A word in place of the heading reads as 0 and does not reject the line.
  struct Case {
    const char* line;
    bool ok;
    Vec3 start, end;
    float heading;
  } cases[] = {
      {"Tank (0, 0, 0)", true, {0, 0, 0}, {0, 0, 0}, 0.0f},
      {"Tank (2, 9, 4) 1.57", true, {2, 9, 4}, {0, 0, 0}, 1.57f},
      {"Tank (2, 9, 4) east", true, {2, 9, 4}, {0, 0, 0}, 0.0f},
      {"Road (0, 0, 0)-(10, 0, 40)", true, {0, 0, 0}, {10, 0, 40}, 0.0f},
      {"Tank(1,2,3)", false, {}, {}, 0.0f},  // the name swallows the brackets
      {"Tank (1, 2)", false, {}, {}, 0.0f},
      {"  ; Tank (1, 1, 1)", false, {}, {}, 0.0f},
      {"{", false, {}, {}, 0.0f},
  };
  for (const Case& c : cases) {
    MissionPlacement p;
    EXPECT_EQ(ParseMissionPlacement(c.line, &p), c.ok) << c.line;
    // For a rejected line the contents of p are not part of the contract.
    if (!c.ok) continue;
    EXPECT_EQ(p.start, c.start) << c.line;
    EXPECT_EQ(p.end, c.end) << c.line;
    EXPECT_FLOAT_EQ(p.heading, c.heading) << c.line;
  }
}

TEST_F(GameTest, HeightsAndTypeCodesByKind) {
  Missions(std::string("LEVEL (1)\n{\n") + kHeader +
           "Hero (0, 0, 0)\n"
           "BonusLife (1, 0, 10)\n"
           "BonusFreeze (2, 0, 11)\n"
           "Fighter (3, 0, 12)\n"
           "TeleporterExit (4, 0, 13)\n"
           "BonusScore500 (5, 0, 14)\n"
           "}\n");
  ASSERT_EQ(game->buildLevel(1), 1);
  const CLandscape* land = game->Landscape();
  // The ground heights use converted positions: BonusFreeze (2, 0, 11) stands at 510, 555 and
  // TeleporterExit (4, 0, 13) at 520, 565. The other bonuses float at the hero's height, where the
  // hero can be flying.
  struct Want {
    const char* cls;
    uint32_t type;
    float y;
  } want[] = {
      {"Hero", HERO_TYPE, kHeroHeight},
      {"BonusLife", BONUS_LIFE, kHeroHeight},
      {"BonusFreeze", BONUS_FREEZE, land->GetGroundHeight(510, 555)},
      {"Fighter", 0, kFlyingHeight},
      {"TeleporterExit", TELEPORTER_TYPE, land->GetGroundHeight(520, 565)},
      {"BonusScore500", BONUS_SCORE, kHeroHeight},
  };
  for (const Want& w : want) {
    const int slot = SlotOf(w.cls);
    ASSERT_GE(slot, 0) << w.cls;
    const CVisualObject* o = game->LevelObject(slot);
    EXPECT_EQ(o->TypeCode, w.type) << w.cls;
    EXPECT_FLOAT_EQ(o->Position.y, w.y) << w.cls;
    // Objects with a fixed height use it for the end point as well. The others take the ground at
    // 500, 500, because their missing end point is (0, 0, 0).
    EXPECT_FLOAT_EQ(o->EndPoint.y,
                    w.y == kHeroHeight || w.y == kFlyingHeight ? w.y : land->GetGroundHeight(500, 500))
        << w.cls;
  }
}

TEST_F(GameTest, BonusTypeTable) {
  // Names must match whole and in case, so BonusLife2 and bonusLife give 0. BonusScore is the
  // exception: it may be followed by the amount, and BonusScore1000 is still 215.
  struct Case {
    const char* name;
    uint32_t type;
  } cases[] = {
      {"BonusFreeze", 203},       {"BonusShield", 204},  {"BonusLife", 205},
      {"BonusHealth", 206},       {"BonusAmmoGun", 207}, {"BonusAmmoRocket", 208},
      {"BonusAmmoPlasma", 209},   {"BonusBomb", 210},    {"BonusArmor", 211},
      {"BonusInvisibility", 212}, {"BonusSpeed", 214},   {"BonusScore", 215},
      {"BonusScore1000", 215},    {"BonusLife2", 0},     {"Bonus", 0},
      {"bonusLife", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CGame::GetBonusType(c.name), c.type) << c.name;
  EXPECT_EQ(CGame::GetPlacementType("Hero"), HERO_TYPE);
  EXPECT_EQ(CGame::GetPlacementType("Hero2"), 0u);
  // Teleporters are recognised by the start of the name, while the hero needs the exact name, as
  // Hero2 shows.
  EXPECT_EQ(CGame::GetPlacementType("TeleporterB"), TELEPORTER_TYPE);
  EXPECT_EQ(CGame::GetPlacementType("Tank"), 0u);
}

TEST_F(GameTest, LineKindsMusicInstructionsAndIgnoredKeywords) {
  // Past 254 characters the rest of a line is dropped, never read as a line of its own.
  std::string longLine = "Tank (1, 0, 30)";
  longLine += std::string(254 - longLine.size(), ' ') + "Tank (1, 0, 35)";
  Missions(std::string("LEVEL (1)\n{\n") +
           "LevelTitle (1, 2, 3) not a placement\n"
           "MusicSet music07.ogg\n"
           "Instruction \"Fly ahead\" and this is ignored\n"
           "Instruction without quotes\n"
           "Instruction \"Shoot \"\n"
           "TextureLimit1 50\n"
           "TextureLimit9 99\n"
           "TextureLimit 70\n"
           "TextureColor1 ff102030\n"
           "LandTexture5 (7, 7) five.png\n"
           "LandTexture1 (2, 3) grass.png\n" +
           "Landscape (32, 128) map32.bmp\n"
           "Hero (0, 0, 0)\n"
           ";Tank (1, 0, 5)\n"
           "  ; Tank (1, 0, 6)\n"
           "Tank (0, 0, -5)\n" +  // behind the hero
           longLine +
           "\n" +
           "Ghost (1, 0, 40)\n"
           "}\n"
           "Tank (1, 0, 50)\n");
  ASSERT_EQ(game->buildLevel(1), 1);
  EXPECT_STREQ(game->musicName, "music07.ogg");
  ASSERT_EQ(game->instructionCount, 2);
  EXPECT_STREQ(game->Instruction(0), "Fly ahead");
  EXPECT_STREQ(game->Instruction(1), "Shoot ");
  EXPECT_STREQ(game->LevelTitle(), "(1, 2, 3) not a placement")
      << "a title without quotes: the rest of the line";
  const CLandscape* land = game->Landscape();
  EXPECT_EQ(land->HeightLimit(1), 50.0f);
  EXPECT_EQ(land->HeightLimit(2), 0.0f);
  EXPECT_STREQ(land->TextureLayerPath(1), "Bitmaps\\Game\\grass.png");
  // Hero and the long-line tank; the comment, the blank-led line, the tank behind the hero,
  // the unknown class and the line after the section are not placed.
  EXPECT_EQ(game->levelObjectCount, 2);
  const CVisualObject* tank = game->LevelObject(1);
  EXPECT_FLOAT_EQ(tank->Position.z, 650.0f);
  EXPECT_TRUE(Logged("Error in buildLevel: found object behind the hero, skipped!"));
  EXPECT_TRUE(Logged("CVOClasses::getClassID error (class not found 'Ghost')"));
  EXPECT_TRUE(Logged("longer than 254 characters"));
}

TEST_F(GameTest, MoreThanTenInstructionsKeepTheFirstTen) {
  std::string text = "LEVEL (1)\n{\n";
  for (int i = 0; i < 12; ++i) text += "Instruction \"text " + std::to_string(i) + "\"\n";
  text += std::string("Instruction \"") + std::string(300, 'x') + "\"\n";
  Missions(text + kHeader + "Hero (0, 0, 0)\n}\n");
  ASSERT_EQ(game->buildLevel(1), 1);
  EXPECT_EQ(game->instructionCount, 10);
  EXPECT_STREQ(game->Instruction(9), "text 9");
  EXPECT_STREQ(game->LevelTitle(), "") << "no LevelTitle line";
  Missions(std::string("LEVEL (1)\n{\nLevelTitle \"Frozen Relay\" by the author\n") + kHeader +
           "Hero (0, 0, 0)\n}\n");
  ASSERT_EQ(game->buildLevel(1), 1);
  EXPECT_STREQ(game->LevelTitle(), "Frozen Relay");
}

TEST_F(GameTest, MissingSectionHeroOrClassNeverStartsALevel) {
  // Mission 1 has valid objects but no hero. They must be gone after the failure, which is why
  // slot 1 is checked for null below.
  Missions(std::string("LEVEL (1)\n{\n") + kHeader + "Tank (0, 0, 5)\nTower (0, 0, 6)\n}\n" +
           "LEVEL (2)\n{\n" + kHeader + "Hero (0, 0, 0)\nPhantom (0, 0, 5)\n}\n");
  EXPECT_EQ(game->buildLevel(1), 0);
  EXPECT_TRUE(Logged("Error in buildLevel: mission 1 has no hero, the level is not started"));
  EXPECT_EQ(game->levelObjectCount, 0);
  EXPECT_EQ(game->activeCount, 0);
  EXPECT_EQ(game->LevelObject(1), nullptr);

  // Mission 1 now has a hero, so the missing map file is the only reason left for it to fail.
  Missions(std::string("LEVEL (1)\n{\nLandscape (32, 128) missing.bmp\nHero (0, 0, 0)\n}\n") +
           "LEVEL (2)\n{\n" + kHeader + "Hero (0, 0, 0)\nPhantom (0, 0, 5)\n}\n");
  EXPECT_EQ(game->buildLevel(1), 0);
  EXPECT_TRUE(Logged("CLandscape:File not found 'Levels\\missing.bmp'"));
  EXPECT_TRUE(Logged("Error in buildLevel: mission 1 has no map, the level is not started"));
  EXPECT_EQ(game->levelObjectCount, 0);

  EXPECT_EQ(game->buildLevel(7), 0);
  EXPECT_TRUE(Logged("Error in buildLevel: mission 7 not found in the level file"));

  game->record.mission = 1;
  // startLevel passes the failure on and sets GM_FAILED, so the game does not run on an empty
  // level.
  EXPECT_EQ(game->startLevel(), 0);
  EXPECT_EQ(game->gameMode, GM_FAILED);
  EXPECT_TRUE(Logged("startLevel: mission 1 could not be built, not started"));

  // A class the table lacks: no object at all, the rest of the mission is built.
  ASSERT_EQ(game->buildLevel(2), 1);
  EXPECT_EQ(game->levelObjectCount, 1);
  EXPECT_TRUE(Logged("CVOClasses::getClassID error (class not found 'Phantom')"));
  // An unknown class must not leave a slot with a negative ClassID, since later lookups use it to
  // find the class.
  for (int i = 0; i < game->levelObjectCount; ++i) EXPECT_GE(game->LevelObject(i)->ClassID, 0);
}

}  // namespace
