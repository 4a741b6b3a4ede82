// The mission's statistics on a mission with a transport that drops enemies,
// a three-stage boss that launches fighters, and the hero firing its gun,
// rockets and bombs: what was destroyed is counted against what appeared and
// the hits against the shots, so neither figure ever passes 100 %.
#include <set>
#include <string>

#include "tests/game/GameplayFixture.h"

namespace {

class StatisticsTest : public GameplayTest {
 protected:
  std::string ExtraClasses() const override {
    return R"(
[Carrier]
isEnemy = true
isFlying = true
Orientation = horizontal
Strength = 40
MovementSpeed = 400
MovementProc = flytransport

[skeleton1_constraint]
isEnemy = true
Strength = 5
[skeleton2_constraint]
parent = skeleton1_constraint
[skeleton3_constraint]
parent = skeleton1_constraint
[skeleton4_constraint]
parent = skeleton1_constraint

[Fighter3a_flyon]
isEnemy = true
isFlying = true
Orientation = horizontal
Strength = 5
[Fighter4a_flyon]
parent = Fighter3a_flyon

[BossWreck]
Strength = 0
[Boss_d1]
isEnemy = true
Strength = 30
Score = 1000
MovementProc = bigboss
Destroyed2Class = BossWreck
[Boss_d2]
parent = Boss_d1
Destroyed2Class = Boss_d1
[Boss_d3]
parent = Boss_d1
Destroyed2Class = Boss_d2
ChildObjClass = TurretGun
)";
  }
};

TEST_F(StatisticsTest, KillsAndHitsStayWithinWhatAppearedAndWhatWasFired) {
  // Placed: the carrier, the boss, a tank and a mine (the boss's turret is a part of it, no enemy of its
  // own).
  Start("Carrier (-60, 0, 60)\nBoss_d3 (0, 0, 80)\nTank (20, 0, 30)\nMine (-20, 0, 30)\n");
  EXPECT_EQ(game->record.enemiesInMission, 4);
  CVisualObject* hero = Hero();
  std::set<const CVisualObject*> seen;
  int spawned = 0;  // dropped or launched ones seen in play (one dropped onto the hero dies unseen)
  int maxDestroyed = 0, maxAccuracy = 0;
  for (int frame = 0; frame < 1500; ++frame) {
    // The hero fires everything it has, and stays alive.
    hero->Strength = 100.0f;
    hero->pVORocket->Ammo = 50;
    hero->pVOBomb->Ammo = 50;
    game->HeroFire(WEAPON_FIRE_PRIMARY);
    game->HeroFire(WEAPON_FIRE_ROCKET);
    if (frame % 25 == 0) game->HeroFire(WEAPON_FIRE_BOMB);
    // Every enemy in play comes at the hero: rammed, bombed or shot.
    for (int i = 1; i < game->activeCount; ++i) {
      CVisualObject* o = game->activeObjects[size_t(i)];
      if (!o->isEnemy || o->IsBullet() || o->IsChild() || !(o->Strength > 0.0f)) continue;
      const std::string cls = gp_VOClasses->NameOf(o->ClassID);
      if (seen.insert(o).second && (cls.rfind("skeleton", 0) == 0 || cls.rfind("Fighter", 0) == 0)) ++spawned;
      // What is dropped or launched comes at once; the carrier once it has dropped one, the boss
      // after five seconds of launching.
      const bool comes = cls == "Carrier"            ? o->WeaponLevel >= 1
                         : cls.rfind("Boss", 0) == 0 ? frame >= 250
                                                     : true;
      if (comes) o->Position = hero->Position + Vec3(0.0f, 0.0f, 5.0f);
    }
    Frame();
    ASSERT_EQ(game->Mode(), GM_RUNNING) << "frame " << frame;
    const ResultsStatistics s = ComputeResultsStatistics(game->record, 1.0f);
    ASSERT_LE(game->record.enemiesDestroyed, game->record.enemiesInMission) << "frame " << frame;
    ASSERT_LE(game->record.hits, game->record.shotsFired) << "frame " << frame;
    maxDestroyed = std::max(maxDestroyed, s.destroyedPercent);
    maxAccuracy = std::max(maxAccuracy, s.accuracyPercent);
  }
  const SavedGameRecord& r = game->record;
  EXPECT_GE(spawned, 2) << "the carrier dropped and the boss launched";
  // Every enemy that appeared: the four placed, the two later boss stages and each one dropped or launched.
  EXPECT_GE(r.enemiesInMission, 4 + 2 + spawned);
  EXPECT_EQ(r.enemiesDestroyed, r.enemiesInMission) << "all destroyed: 100 %";
  EXPECT_EQ(ComputeResultsStatistics(r, 1.0f).destroyedPercent, 100);
  EXPECT_LE(maxDestroyed, 100);
  EXPECT_GT(r.hits, 0);
  EXPECT_LE(maxAccuracy, 100);
  EXPECT_GT(r.shotsFired, r.hits);
}

}  // namespace
