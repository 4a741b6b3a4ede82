// Pickups, ramming, bullet hits by distance and on screen, bombs, kills with
// score and bonus drops, and wrecks replacing destroyed objects.

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/Random.h"
#include "objects/ObjectProcs.h"
#include "tests/game/GameplayFixture.h"

namespace {

class HitsTest : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    Start("");
    (void)game->UpdateGameMode(nullptr, GameClockNow());
    game->frameTime = kStep;
  }
  // Resolves the entry of object o as the frame's resolution loop does; the number removed.
  int Resolve(CVisualObject* o) {
    for (int i = 1; i < game->activeCount; ++i)
      if (game->activeObjects[size_t(i)] == o) return game->ResolveEntry(i);
    ADD_FAILURE() << "not in the active list";
    return 0;
  }
  bool InList(const CVisualObject* o) const {
    for (int i = 0; i < game->activeCount; ++i)
      if (game->activeObjects[size_t(i)] == o) return true;
    return false;
  }
  std::string ClassOf(const CVisualObject* o) const { return gp_VOClasses->NameOf(o->ClassID); }
  // A bullet of the class flying at yaw, sorted into the list.
  CVisualObject* Bullet(const char* cls, Vec3 at, float yaw, bool enemy) {
    CVisualObject* b = Add(cls, at.x, at.y, at.z);
    b->Rotation.y = yaw;
    b->isEnemy = enemy ? 1 : 0;
    game->SortActiveObjects();
    return b;
  }
};

TEST_F(HitsTest, BonusesTakeEffectWhenTheHeroIsCloseInTheGroundPlane) {
  CVisualObject* hero = Hero();
  const Vec3 h = hero->Position;
  struct Case {
    const char* bonus;
    float heroStrength;
    float strengthAfter;
  };
  // Health adds a quarter of the class strength, never beyond it.
  for (const Case& c : {Case{"BonusHealth", 100.0f, 100.0f}, Case{"BonusHealth", 50.0f, 75.0f},
                        Case{"BonusHealth", 90.0f, 100.0f}, Case{"BonusLife", 100.0f, 100.0f}}) {
    hero->Strength = c.heroStrength;
    const int lives = game->record.lives;
    CVisualObject* b = Add(c.bonus, h.x + 5.0f, h.y + 40.0f, h.z - 5.0f);  // height does not count
    EXPECT_EQ(Resolve(b), 1) << c.bonus;
    EXPECT_EQ(hero->Strength, c.strengthAfter) << c.bonus;
    EXPECT_EQ(game->record.lives, lives + (std::strcmp(c.bonus, "BonusLife") == 0 ? 1 : 0));
    EXPECT_EQ(ActiveIndexOf(c.bonus), -1);
  }

  // The sum of the distances across and along counts: 15 + 6 is not below 10 + 10.
  CVisualObject* far = Add("BonusLife", h.x + 15.0f, h.y, h.z + 6.0f);
  EXPECT_EQ(Resolve(far), 0);
  EXPECT_TRUE(InList(far));
  // Freeze and shield bonuses are never collected.
  CVisualObject* freeze = Add("BonusFreeze", h.x, h.y, h.z);
  EXPECT_EQ(freeze->TypeCode, BONUS_FREEZE);
  EXPECT_EQ(Resolve(freeze), 0);

  CVisualObject* score = Add("BonusScore500", h.x, h.y, h.z);
  EXPECT_EQ(Resolve(score), 1);
  EXPECT_EQ(game->record.missionScore, 500);
  ASSERT_EQ(game->popupMessages.count, 1);
  EXPECT_STREQ(game->popupMessages.messages[0].text, "500");

  CVisualObject* armour = Add("BonusArmor", h.x, h.y, h.z);
  hero->Strength = -1.0f;  // a dead hero collects too
  EXPECT_EQ(Resolve(armour), 1);
  EXPECT_EQ(hero->Armour, 500.0f);
  EXPECT_STREQ(hero->MeshFilename, "hero_02.x");

  CVisualObject* bombs = Add("BonusBomb", h.x, h.y, h.z);
  EXPECT_EQ(Resolve(bombs), 1);
  EXPECT_EQ(hero->pVOBomb->Ammo, 3);
}

TEST_F(HitsTest, RammingDamagesTheHeroAndCountsAKill) {
  CVisualObject* hero = Hero();
  const Vec3 h = hero->Position;
  // Without a wreck class the mine rams on every frame of contact (damage factor 0.4 at difficulty 0).
  CVisualObject* mine = Add("Mine", h.x + 5.0f, h.y, h.z);
  EXPECT_EQ(Resolve(mine), 0);
  EXPECT_FLOAT_EQ(hero->Strength, 100.0f - 0.4f * 20.0f);
  EXPECT_EQ(Resolve(mine), 0);
  EXPECT_FLOAT_EQ(hero->Strength, 100.0f - 0.8f * 20.0f);
  EXPECT_EQ(game->record.enemiesDestroyed, 1) << "one mine, one kill, however long it rams";
  EXPECT_EQ(mine->Strength, 20.0f);

  // Armour takes half of what the hit costs (0.4 x 40 = 16); armour that runs out is taken from the
  // strength and the look goes.
  hero->Strength = 100.0f;
  game->ApplyArmour();
  hero->Armour = 5.0f;
  mine->Strength = 40.0f;
  (void)Resolve(mine);
  EXPECT_FLOAT_EQ(hero->Strength, 100.0f - 8.0f - 3.0f);
  EXPECT_EQ(hero->Armour, 0.0f);
  EXPECT_STREQ(hero->MeshFilename, "hero_01.x");
  mine->Position.x += 1000.0f;

  // A tank turns into its wreck where it stands and rams no more.
  hero->Strength = 100.0f;
  CVisualObject* tank = Add("Tank", h.x, h.y, h.z + 15.0f);
  (void)Resolve(tank);
  EXPECT_FLOAT_EQ(hero->Strength, 100.0f - 0.4f * 30.0f);
  EXPECT_EQ(ClassOf(tank), "TankWreck");
  EXPECT_EQ(tank->Position, Vec3(h.x, h.y, h.z + 15.0f));
  EXPECT_STREQ(tank->MeshFilename, "tank_d.x");
  (void)Resolve(tank);
  EXPECT_FLOAT_EQ(hero->Strength, 100.0f - 0.4f * 30.0f);

  // A dying hero is not rammed.
  hero->isActive = 0;
  mine->Position = h;
  (void)Resolve(mine);
  EXPECT_FLOAT_EQ(hero->Strength, 100.0f - 0.4f * 30.0f);
}

// The shell's host, with the pads' rumble requests written down.
class RumbleHost final : public GameHost {
 public:
  void SwitchScreen(int state) override { g_AppGameHost.SwitchScreen(state); }
  void PreparePauseMenu() override { g_AppGameHost.PreparePauseMenu(); }
  void EndGame() override { g_AppGameHost.EndGame(); }
  void SetMouseAcquired(bool on) override { g_AppGameHost.SetMouseAcquired(on); }
  Mouse* MouseDevice() const override { return g_AppGameHost.MouseDevice(); }
  int MouseSensitivity() const override { return g_AppGameHost.MouseSensitivity(); }
  const Window* KeyWindow() const override { return g_AppGameHost.KeyWindow(); }
  GameInput* Input() const override { return g_AppGameHost.Input(); }
  void Rumble(float strength, float seconds) override { rumbles.push_back({strength, seconds}); }
  float FramesPerSecond() const override { return 0.0f; }
  bool CheatKeysEnabled() const override { return false; }
  std::vector<std::pair<float, float>> rumbles;
};

class RumbleTest : public HitsTest {
 protected:
  void SetUp() override {
    host = &spy;
    HitsTest::SetUp();
  }
  RumbleHost spy;
};

TEST_F(RumbleTest, HitsOnTheHeroShakeThePads) {
  const Vec3 h = Hero()->Position;
  CVisualObject* mine = Add("Mine", h.x + 5.0f, h.y, h.z);
  (void)Resolve(mine);
  ASSERT_EQ(spy.rumbles.size(), 1u);
  EXPECT_FLOAT_EQ(spy.rumbles[0].first, kRamRumble);
  EXPECT_FLOAT_EQ(spy.rumbles[0].second, kRamRumbleSeconds);
  mine->Position.x += 1000.0f;

  CVisualObject* shot = Bullet("EnemyShot", h, kHalfPi, true);
  (void)Resolve(shot);
  ASSERT_EQ(spy.rumbles.size(), 2u);
  EXPECT_FLOAT_EQ(spy.rumbles[1].first, kBulletRumble);

  // The hero's own shots and enemy shots on buildings are felt by nobody.
  CVisualObject* building = Add("Building", 200.0f, 150.0f, h.z + 300.0f);
  (void)Resolve(Bullet("EnemyShot", building->Position, kHalfPi, true));
  EXPECT_EQ(building->Strength, 10.0f);
  CVisualObject* tank = Add("Tank", h.x, h.y, h.z + 200.0f);
  CVisualObject* own = Bullet("EnemyShot", tank->Position, kHalfPi, false);
  for (int i = 0; i < game->activeCount; ++i)
    if (game->activeObjects[size_t(i)] == own) game->BulletHit(i, tank);
  EXPECT_EQ(ClassOf(tank), "TankWreck");  // hit and destroyed
  EXPECT_EQ(spy.rumbles.size(), 2u);
}

TEST_F(HitsTest, EnemyBulletsHitTheHeroAndStaticObjectsByDistance) {
  CVisualObject* hero = Hero();
  const Vec3 h = hero->Position;
  // Bullet radius 10 x 0.5 = 5: the hero within 0.7 x (5 + 10), a building within 5 + 10.
  struct Case {
    float dx;
    bool hits;
  };
  for (const Case& c : {Case{10.4f, true}, Case{10.6f, false}}) {
    hero->Strength = 100.0f;
    CVisualObject* shot = Bullet("EnemyShot", Vec3(h.x + c.dx, h.y, h.z), kHalfPi, true);
    (void)Resolve(shot);
    EXPECT_EQ(InList(shot), !c.hits) << c.dx;
    EXPECT_FLOAT_EQ(hero->Strength, c.hits ? 100.0f - 0.4f * 40.0f : 100.0f) << c.dx;
    if (InList(shot)) shot->Position.x += 1000.0f;
  }
  const Vec3 site(200.0f, 150.0f, h.z + 300.0f);
  CVisualObject* building = Add("Building", site.x, site.y, site.z);
  CVisualObject* tank = Add("Tank", site.x, site.y, site.z + 40.0f);
  for (const Case& c : {Case{15.5f, false}, Case{14.5f, true}}) {
    CVisualObject* shot = Bullet("EnemyShot", Vec3(site.x + c.dx, site.y, site.z), kHalfPi, true);
    (void)Resolve(shot);
    EXPECT_EQ(InList(shot), !c.hits) << c.dx;
    if (InList(shot)) shot->Position.x += 1000.0f;
  }
  EXPECT_FLOAT_EQ(building->Strength, 50.0f - 40.0f);
  EXPECT_EQ(building->LastHitTime, game->now);
  // Never another enemy.
  CVisualObject* shot = Bullet("EnemyShot", tank->Position, kHalfPi, true);
  (void)Resolve(shot);
  EXPECT_TRUE(InList(shot));
  EXPECT_EQ(tank->Strength, 30.0f);
  EXPECT_EQ(game->record.hits, 0);  // enemy hits are not the player's

  // Armour 5 against a shot of 40 at factor 0.4: the armour takes 8 and runs out by 3, the hero
  // loses 11 and its armoured look.
  hero->Strength = 100.0f;
  game->ApplyArmour();
  hero->Armour = 5.0f;
  shot = Bullet("EnemyShot", h, kHalfPi, true);
  (void)Resolve(shot);
  EXPECT_FLOAT_EQ(hero->Strength, 89.0f);
  EXPECT_EQ(hero->Armour, 0.0f);
  EXPECT_STREQ(hero->MeshFilename, "hero_01.x");
}

// A shot that crosses the hero's reach within one frame still hits it once, at any frame rate: the hit
// test covers the shot's path over the frame, not only where it ends.
TEST_F(HitsTest, FastEnemyShotsHitTheHeroAtEveryFrameRate) {
  CVisualObject* hero = Hero();
  for (const double step : {1.0 / 30.0, 1.0 / 60.0, 1.0 / 144.0, 1.0 / 300.0}) {
    hero->Strength = 100.0f;
    const Vec3 h = hero->Position;
    // From 300 units ahead straight at the hero, 2,400 units a second: 80 units a frame at 30 frames a
    // second, against a reach of 0.7 x (5 + 10) = 10.5 on either side of the hero.
    CVisualObject* shot = Bullet("EnemyShot", Vec3(h.x, h.y, h.z + 300.0f), -kHalfPi, true);
    shot->MovementSpeed = 2400.0f;
    shot->BulletMoveFunc = BulletMove_Straight;
    shot->SetCommand(CMD_FORWARD);
    for (int frame = 0; frame < int(0.5 / step) && InList(shot); ++frame) {
      ClockAdvance(step);
      (void)game->UpdateGameMode(nullptr, GameClockNow());
      game->UpdateCamera(nullptr, 0);
    }
    EXPECT_FALSE(InList(shot)) << "at " << 1.0 / step << " frames a second the shot flew on";
    EXPECT_FLOAT_EQ(hero->Strength, 100.0f - 0.4f * 40.0f) << "at " << 1.0 / step << " frames a second";
  }
  // A shot that passes beside the hero does not hit it.
  hero->Strength = 100.0f;
  const Vec3 h = hero->Position;
  CVisualObject* beside = Bullet("EnemyShot", Vec3(h.x + 12.0f, h.y, h.z + 300.0f), -kHalfPi, true);
  beside->MovementSpeed = 2400.0f;
  beside->BulletMoveFunc = BulletMove_Straight;
  beside->SetCommand(CMD_FORWARD);
  for (int frame = 0; frame < 10; ++frame) {
    ClockAdvance(1.0 / 30.0);
    (void)game->UpdateGameMode(nullptr, GameClockNow());
  }
  EXPECT_FLOAT_EQ(hero->Strength, 100.0f);
}

TEST_F(HitsTest, ArmourNeverMakesAHitCostMore) {
  CVisualObject* hero = Hero();
  const Vec3 h = hero->Position;
  // What the hero's strength loses from one hit of 40, by a shot or a ram, without armour and with
  // it: the difficulty's factor (0.4, 1 and the invulnerability cheat's) applies either way.
  const auto loss = [&](float factor, float armour, bool ram) {
    game->record.damageFactor = factor;
    hero->Strength = 100.0f;
    hero->Armour = 0.0f;
    hero->SetMeshFilename("hero_01.x");
    if (armour > 0.0f) {
      game->ApplyArmour();
      hero->Armour = armour;
    }
    CVisualObject* e = ram ? Add("Mine", h.x + 5.0f, h.y, h.z) : Bullet("EnemyShot", h, kHalfPi, true);
    e->Strength = 40.0f;
    (void)Resolve(e);
    if (InList(e)) e->Position.x += 1000.0f;
    if (hero->Armour <= 0.0f) {
      EXPECT_STREQ(hero->MeshFilename, "hero_01.x");
    }
    return 100.0f - hero->Strength;
  };
  for (const float factor : {0.4f, 1.0f, kCheatDamageFactor}) {
    for (const bool ram : {false, true}) {
      const float bare = loss(factor, 0.0f, ram);
      EXPECT_NEAR(bare, factor * 40.0f, 1e-4f) << factor << " ram " << ram;
      for (const float armour : {1.0f, 10.0f, 500.0f})
        EXPECT_LE(loss(factor, armour, ram), bare) << factor << " armour " << armour << " ram " << ram;
    }
  }
  // Full armour halves it.
  EXPECT_FLOAT_EQ(loss(0.4f, 500.0f, false), 8.0f);
}

TEST_F(HitsTest, HeroBulletHitsTheFirstTargetInItsDirectionOnScreen) {
  const Vec3 a(500.0f, 120.0f, 800.0f);
  CVisualObject* near = Add("Tank", a.x, a.y, a.z);
  CVisualObject* far = Add("Tank", a.x, a.y, a.z + 20.0f);
  // A bullet moving along +z at 3000 units a second spans 60 units either side this frame.
  CVisualObject* up = Bullet("machinegun1_weapon_Hero", Vec3(a.x, a.y + 5.0f, a.z - 10.0f), kHalfPi, false);
  up->MovementSpeed = 3000.0f;
  int ui = -1;
  for (int i = 0; i < game->activeCount; ++i)
    if (game->activeObjects[size_t(i)] == up) ui = i;
  EXPECT_EQ(game->HitTestBullet(ui), ui + 1);
  EXPECT_EQ(game->activeObjects[size_t(ui + 1)], near);
  (void)Resolve(up);
  EXPECT_FALSE(InList(up));
  EXPECT_EQ(near->Strength, 25.0f);
  EXPECT_EQ(far->Strength, 30.0f);
  EXPECT_EQ(game->record.hits, 1);

  // Flying the other way it searches towards lower z and meets the far tank first.
  CVisualObject* down =
      Bullet("machinegun1_weapon_Hero", Vec3(a.x, a.y + 5.0f, a.z + 30.0f), -kHalfPi, false);
  down->MovementSpeed = 3000.0f;
  down->Strength = 40.0f;
  (void)Resolve(down);
  EXPECT_FALSE(InList(down));
  EXPECT_EQ(near->Strength, 25.0f);
  // The kill: score with its popup, a destroyed enemy, the wreck.
  EXPECT_EQ(far->Strength, 0.0f);  // the wreck class's strength
  EXPECT_EQ(ClassOf(far), "TankWreck");
  EXPECT_EQ(game->record.missionScore, 100);
  EXPECT_EQ(game->record.enemiesDestroyed, 1);
  EXPECT_EQ(game->record.hits, 2);
  ASSERT_GE(game->popupMessages.count, 1);
  EXPECT_STREQ(game->popupMessages.messages[0].text, "100");

  // A bullet far from everything hits nothing; one at the top of the screen leaves the scene.
  CVisualObject* miss = Bullet("machinegun1_weapon_Hero", Vec3(100.0f, 120.0f, a.z), kHalfPi, false);
  (void)Resolve(miss);
  EXPECT_TRUE(InList(miss));
  CVisualObject* top = Bullet("machinegun1_weapon_Hero", Vec3(a.x, a.y, g_FarZ - 5.0f), kHalfPi, false);
  const float z = top->Position.z;
  (void)Resolve(top);
  EXPECT_FLOAT_EQ(top->Position.z, z + 1000.0f);
}

TEST_F(HitsTest, SegmentsCrossOnlyWithinBothSegments) {
  struct Case {
    Vec2 a1, a2, b1, b2;
    bool cross;
  };
  const Case cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},  // an X
      {{0, 0}, {4, 4}, {0, 10}, {10, 0}, false},   // stops short
      {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false},   // parallel
      {{0, 0}, {10, 0}, {5, 0}, {15, 0}, false},   // collinear counts as parallel
      {{0, 0}, {0, 0}, {-1, 0}, {1, 0}, false},    // a point is no segment
      {{0, 0}, {10, 0}, {10, -5}, {10, 5}, true},  // touching the end
  };
  for (const Case& c : cases) EXPECT_EQ(CGame::SegmentsCross(c.a1, c.a2, c.b1, c.b2), c.cross);
}

TEST_F(HitsTest, BombsTipAsTheyFallAndBurstOnTheGround) {
  const Vec3 g(300.0f, 100.0f, 900.0f);
  CVisualObject* falling =
      Bullet("bomb_weapon_Hero", Vec3(g.x, kHeroHeight - 0.75f * 175.0f, g.z), kHalfPi, false);
  int fi = -1;
  for (int i = 0; i < game->activeCount; ++i)
    if (game->activeObjects[size_t(i)] == falling) fi = i;
  EXPECT_FALSE(game->BombHitsGround(fi));
  EXPECT_NEAR(falling->Rotation.x, -kHalfPi * 0.75f, 1e-5f);
  falling->Position.x += 2000.0f;

  CVisualObject* close = Add("Tank", g.x + 150.0f, g.y, g.z);
  CVisualObject* outside = Add("Mine", g.x, g.y, g.z + 250.0f);
  CVisualObject* shot = Bullet("EnemyShot", Vec3(g.x + 10.0f, g.y, g.z), 0.0f, true);
  CVisualObject* bomb = Bullet("bomb_weapon_Hero", g, kHalfPi, false);
  bomb->Rotation.x = -1.0f;
  (void)Resolve(bomb);
  EXPECT_FALSE(InList(bomb));
  // The kill counts as destroyed, but gives no score and drops no bonus.
  EXPECT_EQ(ClassOf(close), "TankWreck");
  EXPECT_EQ(game->record.enemiesDestroyed, 1);
  EXPECT_EQ(game->record.missionScore, 0);
  EXPECT_EQ(ActiveIndexOf("BonusLife"), -1);
  EXPECT_EQ(ActiveIndexOf("BonusHealth"), -1);
  EXPECT_EQ(game->record.hits, 1);
  EXPECT_EQ(outside->Strength, 20.0f);
  EXPECT_EQ(shot->Strength, 40.0f);  // bullets are not destroyed as enemies
  EXPECT_EQ(close->LastHitTime, game->now);
}

TEST_F(HitsTest, OneFrameResolvesEveryEntryThroughRemovals) {
  Start("Tower (-40, 0, 40)\n");
  (void)game->UpdateGameMode(nullptr, GameClockNow());
  game->frameTime = kStep;
  CVisualObject* tower = Active("Tower");
  CVisualObject* turret = Active("TurretGun");
  ASSERT_NE(tower, nullptr);
  ASSERT_NE(turret, nullptr);
  ASSERT_EQ(turret->pParent, tower);
  CVisualObject* hero = Hero();
  const Vec3 h = hero->Position;
  const int lives = game->record.lives;
  tower->Position.y = 100.0f;
  (void)Add("BonusLife", h.x, h.y, h.z);
  CVisualObject* bomb =
      Bullet("bomb_weapon_Hero", Vec3(tower->Position.x + 50.0f, 100.0f, tower->Position.z), 0, false);
  bomb->Strength = 100.0f;
  CVisualObject* shot = Bullet("EnemyShot", h, kHalfPi, true);
  shot->BulletMoveFunc = BulletMove_Straight;
  (void)shot;
  Frame();
  EXPECT_EQ(game->record.lives, lives + 1);
  EXPECT_FLOAT_EQ(hero->Strength, 100.0f - 0.4f * 40.0f);
  EXPECT_EQ(ClassOf(tower), "TankWreck");
  EXPECT_EQ(tower->pChild, nullptr);
  EXPECT_EQ(ActiveIndexOf("TurretGun"), -1);  // the wreck gave up its turret
  EXPECT_EQ(turret->isActive, 0);
  EXPECT_EQ(ActiveIndexOf("BonusLife"), -1);
  EXPECT_EQ(ActiveIndexOf("EnemyShot"), -1);
  EXPECT_EQ(ActiveIndexOf("bomb_weapon_Hero"), -1);
  EXPECT_EQ(game->record.enemiesDestroyed, 1);
}

TEST_F(HitsTest, BonusDropsFollowTheListAndTheCreationMode) {
  // Static creation always drops the first entry, at the hero's height.
  // (Above the bursting height of bombs, 111.6.)
  CVisualObject* crate = Add("Crate", 320.0f, 200.0f, 700.0f);
  CVisualObject* shot = Bullet("machinegun1_weapon_Hero", Vec3(320.0f, 205.0f, 690.0f), kHalfPi, false);
  shot->MovementSpeed = 3000.0f;
  shot->Strength = 100.0f;
  (void)Resolve(shot);
  EXPECT_EQ(crate->Strength, -1.0f);  // killed; no wreck class
  CVisualObject* bombs = Active("BonusBomb");
  ASSERT_NE(bombs, nullptr);
  EXPECT_EQ(bombs->TypeCode, BONUS_BOMB);
  EXPECT_EQ(bombs->isEnemy, 0);
  EXPECT_EQ(bombs->Position, Vec3(320.0f, kHeroHeight, 700.0f));

  // Dynamic creation over "BonusLife,,BonusHealth": k from 0 to 3; the empty entry and k = 3 drop nothing.
  CVisualObject* tank = Add("Tank", 200.0f, 90.0f, 900.0f);
  SeedRandom(7);
  int lives = 0, health = 0, nothing = 0;
  for (int n = 0; n < 200; ++n) {
    const int before = game->activeCount;
    game->DropBonus(tank);
    if (game->activeCount == before) {
      ++nothing;
      continue;
    }
    CVisualObject* b = game->activeObjects[size_t(game->activeCount - 1)];
    const std::string name = ClassOf(b);
    lives += name == "BonusLife";
    health += name == "BonusHealth";
    (void)game->RemoveActiveObject(game->activeCount - 1);
  }
  EXPECT_EQ(lives + health + nothing, 200);
  EXPECT_GT(lives, 20);
  EXPECT_GT(health, 20);
  EXPECT_GT(nothing, 60);  // about half: k = 1 and k = 3
  EXPECT_TRUE(Logged("DropBonus: bonus entry 2"));
}

// The answer of walking the active list for an enemy bullet: the first entry, the hero or a standing
// static object, within reach (the bullet's radius, or its scale without a model, plus the target's).
CVisualObject* WalkForTarget(const TestGame& game, int index) {
  const CVisualObject* e = game.activeObjects[size_t(index)];
  const float own = e->pMesh ? CGame::Radius(e) : e->ScaleFactor;
  for (int j = 0; j < game.activeCount; ++j) {
    CVisualObject* t = game.activeObjects[size_t(j)];
    if (t->IsBullet() || t->IsChild() || t->pMesh == nullptr || !(t->Strength > 0.0f)) continue;
    if (!t->isStatic && j != 0) continue;
    float limit = own + CGame::Radius(t);
    if (j == 0) limit *= 0.7f;
    const Vec3 d = e->Position - t->Position;
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= limit) return t;
  }
  return nullptr;
}

// A small deterministic generator for busy tables.
struct Lcg {
  uint32_t state;
  float Next(float lo, float hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * float(state >> 8) / float(1u << 24);
  }
};

TEST_F(HitsTest, EnemyBulletsFindTheTargetsOfAListWalkOnABusyTable) {
  CVisualObject* hero = Hero();
  const Vec3 h = hero->Position;
  const int16_t wreck = int16_t(gp_VOClasses->getClassID("TankWreck"));
  Lcg rng{12345};
  std::vector<CVisualObject*> buildings;
  for (int k = 0; k < 300; ++k) {
    CVisualObject* b =
        Add("Building", h.x + rng.Next(-300, 300), h.y + rng.Next(-30, 30), h.z + rng.Next(0, 600));
    ASSERT_NE(b, nullptr);
    b->ScaleFactor = rng.Next(0.3f, 2.5f);
    if (k % 3 == 0) b->Destroyed2Class = wreck;  // these turn into wrecks that no longer stand in the way
    buildings.push_back(b);
  }
  for (int k = 0; k < 80; ++k)
    ASSERT_NE(Add("Tank", h.x + rng.Next(-300, 300), h.y, h.z + rng.Next(0, 600)), nullptr);
  for (int k = 0; k < 500; ++k) {
    // Most shots land near a building, some near the hero, the rest anywhere.
    Vec3 at(h.x + rng.Next(-320, 320), h.y + rng.Next(-40, 40), h.z + rng.Next(-20, 620));
    if (k % 5 < 3)
      at = buildings[size_t(k * 7) % buildings.size()]->Position +
           Vec3(rng.Next(-25, 25), 0, rng.Next(-25, 25));
    if (k % 25 == 0) at = h + Vec3(rng.Next(-12, 12), 0, rng.Next(-12, 12));
    CVisualObject* shot = Add("EnemyShot", at.x, at.y, at.z);
    ASSERT_NE(shot, nullptr);
    shot->isEnemy = 1;
    if (k % 7 == 0) shot->pMesh = nullptr;  // a shot without a model reaches by its scale
  }
  // Bonuses at the hero, collected as the loop meets them: entries leave the list ahead of shots.
  for (int k = 0; k < 10; ++k) ASSERT_NE(Add("BonusLife", h.x, h.y, h.z + float(k)), nullptr);
  const int lives = game->record.lives;
  game->SortActiveObjects();
  ASSERT_GT(game->activeCount, 800);

  // The frame's resolution: every entry once, in the order before the loop, as kills, wrecks, bonus
  // drops and removed shots change the list under it.
  std::vector<CVisualObject*> visit(game->activeObjects.begin() + 1,
                                    game->activeObjects.begin() + game->activeCount);
  game->resolvingHits_ = true;
  int compared = 0, hits = 0;
  for (CVisualObject* o : visit) {
    int i = 1;
    while (i < game->activeCount && game->activeObjects[size_t(i)] != o) ++i;
    if (i >= game->activeCount || o->IsChild()) continue;
    if (o->IsBullet() && o->isEnemy) {
      CVisualObject* expected = WalkForTarget(*game, i);
      ASSERT_EQ(game->EnemyBulletTarget(i), expected) << "shot " << compared;
      ++compared;
      hits += expected != nullptr;
    }
    (void)game->ResolveEntry(i);
  }
  game->resolvingHits_ = false;
  EXPECT_EQ(compared, 500);
  EXPECT_GT(hits, 200);
  int wrecks = 0;
  for (const CVisualObject* b : buildings) wrecks += ClassOf(b) == "TankWreck";
  EXPECT_GE(wrecks, 10);
  EXPECT_EQ(game->record.lives, lives + 10);
  EXPECT_LT(hero->Strength, 100.0f);
}

TEST_F(HitsTest, AWreckStandingWiderThanItsObjectStopsTheNextShotOfTheFrame) {
  // A small building (radius 1) becomes a full-size one (radius 10) when destroyed: the shot after
  // the kill, 12 units from its centre, hits the wreck within the same frame's resolution.
  const Vec3 h = Hero()->Position;
  CVisualObject* corner = Add("Building", 10.0f, h.y, h.z + 400.0f);
  CVisualObject* small = Add("Building", 74.5f, h.y, h.z + 400.0f);
  corner->ScaleFactor = small->ScaleFactor = 0.1f;
  small->Strength = 1.0f;
  small->Destroyed2Class = int16_t(gp_VOClasses->getClassID("Building"));
  CVisualObject* first = Add("EnemyShot", small->Position.x, h.y, small->Position.z - 0.5f);
  CVisualObject* second = Add("EnemyShot", small->Position.x - 12.0f, h.y, small->Position.z + 0.5f);
  first->isEnemy = second->isEnemy = 1;
  game->SortActiveObjects();
  game->resolvingHits_ = true;
  for (CVisualObject* shot : {first, second}) {
    int i = 1;
    while (game->activeObjects[size_t(i)] != shot) ++i;
    (void)game->ResolveEntry(i);
  }
  game->resolvingHits_ = false;
  EXPECT_FLOAT_EQ(CGame::Radius(small), 10.0f);
  EXPECT_FLOAT_EQ(small->Strength, 50.0f - 40.0f) << "the second shot hit the wreck";
  EXPECT_FALSE(InList(second));
}

TEST_F(HitsTest, TargetGridAgreesWithAWalkWhereverThingsStand) {
  // Targets at odd places and sizes, bullets at odd places: the grid gives what a walk gives.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Target {
    Vec3 at;
    float scale;
    float strength;
    int isStatic;
  };
  const Target targets[] = {
      {{100, 0, 100}, 1.0f, 10, 1},      {{130, 0, 100}, 2.0f, 10, 1},  {{100, 0, 160}, 1.0f, 0, 1},
      {{100, 0, 100}, 1.0f, 10, 0},      {{nan, 0, 100}, 1.0f, 10, 1},  {{100, 0, inf}, 1.0f, 10, 1},
      {{1e30f, 0, -1e30f}, 1.0f, 10, 1}, {{400, 0, 400}, -1.0f, 10, 1}, {{-5000, 0, 9000}, 1e20f, 10, 1},
      {{700, 5, 700}, 1.0f, 10, 1},
  };
  std::vector<std::unique_ptr<CVisualObject>> objects;
  std::vector<CVisualObject*> list{Hero()};
  for (const Target& t : targets) {
    objects.push_back(std::make_unique<CVisualObject>());
    CVisualObject* o = objects.back().get();
    o->Position = t.at;
    o->ScaleFactor = t.scale;
    o->Strength = t.strength;
    o->isStatic = t.isStatic;
    o->pMesh = mesh.get();
    list.push_back(o);
  }
  CTargetGrid grid;
  grid.Build(list.data(), int(list.size()));
  EXPECT_EQ(grid.TargetCount(), 8);
  const Vec3 places[] = {{100, 0, 100}, {125, 0, 100},      {0, 0, 0},     {nan, 0, 0},
                         {inf, 0, inf}, {1e30f, 0, -1e30f}, {400, 0, 400}, {-1e38f, 0, 1e38f},
                         {700, 0, 700}, {5000, 0, 5000}};
  for (const Vec3& at : places)
    for (float reach : {0.0f, 5.0f, 50.0f, -30.0f, inf}) {
      CVisualObject* walked = nullptr;
      for (size_t j = 1; j < list.size() && walked == nullptr; ++j) {
        const CVisualObject* t = list[j];
        if (!CTargetGrid::IsTarget(t)) continue;
        const Vec3 d = at - t->Position;
        if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= reach + CGame::Radius(t)) walked = list[j];
      }
      EXPECT_EQ(grid.FirstWithin(at, reach), walked) << at.x << "," << at.z << " reach " << reach;
    }
}

}  // namespace
