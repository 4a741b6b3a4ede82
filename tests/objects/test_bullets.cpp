// Bullet creation and flight: where forward and fan volleys leave the muzzle and
// which way they point, enemy fire aimed at the hero's height, bombs nose down,
// turret shots from the child's world frame, the flash and trail effects, and
// the models of bullets and spawned objects.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "effects/CEffect.h"
#include "media/CModelCollection.h"
#include "objects/ObjectProcs.h"
#include "objects/Weapons.h"
#include "tests/objects/MovementWorld.h"

using movement_world::kSphereRadius;
using movement_world::World;

namespace {

// Near 500 a float steps by about 0.00003, so this leaves room for rounding in the sine and cosine
// terms while still catching a misplaced muzzle.
constexpr float kEps = 1e-3f;
constexpr float kDeg = 0.017453292f;

// Puts a hero at index 0, facing +z. Heading psi points along (-cos psi, sin psi) in x and z, and
// the sideways axis is (sin psi, cos psi). The expected positions below are built from these two
// directions.
class BulletsTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    hero = AddHero(Vec3(500, kHeroHeight, 100));
    // At a quarter turn the cosine is 0 and the sine 1, so forward is straight along +z.
    hero->Rotation.y = kHalfPi;
  }
  // The bullets after the first n active entries.
  std::vector<CVisualObject*> NewBullets(int from) const {
    // Callers take activeCount before the shot and pass it as from. New bullets are appended, so
    // the result keeps their creation order, and index i is the i-th bullet of the volley.
    std::vector<CVisualObject*> out;
    for (int i = from; i < game->activeCount; ++i)
      if (game->activeObjects[size_t(i)]->IsBullet()) out.push_back(game->activeObjects[size_t(i)]);
    return out;
  }
  // Running effects hosted on host.
  std::vector<const CEffect*> EffectsOn(const CVisualObject* host) const {
    // Walks every slot because running effects need not sit together. The pointers lead into the
    // scene's own slots, so they should be used before the scene changes further.
    std::vector<const CEffect*> out;
    for (int i = 0; i < kMaxSceneEffects; ++i) {
      const CEffect& e = gp_EffectScene->Effect(i);
      if (e.active && e.host.id == host) out.push_back(&e);
    }
    return out;
  }
  CVisualObject* hero = nullptr;
};

// With five bullets the sideways offsets are -6, -3, 0, 3 and 6, and all start 9.07 ahead. For i =
// 0 and psi = 0.4 this gives x = 500 - 2.34 - 8.35 = 489.31. Both patterns share these starting
// points and differ in the yaw alone.
TEST_F(BulletsTest, VolleysOfFiveSpreadForwardOrFanOut) {
  const float psi = 0.4f;
  const float s = std::sin(psi), c = std::cos(psi);
  const float mx = 3, my = 2, mz = 5;
  const float f = kSphereRadius + mz;
  for (const bool fan : {false, true}) {
    SCOPED_TRACE(fan ? "fan" : "forward");
    hero->Rotation.y = psi;
    CVisualObject* gun = hero->pVOGun.get();
    gun->BulletsCount = 5;
    gun->BulletsCreateFunc = fan ? BulletCreate_Fan : BulletCreate_Forward;
    // The clock stands still between the two volleys, so without this the second one would be
    // refused by the quarter-second interval.
    gun->LastFireTime = -1000;
    const int from = game->activeCount;
    FirePrimary(hero, game.get(), 0);
    const std::vector<CVisualObject*> b = NewBullets(from);
    ASSERT_EQ(b.size(), 5u);
    // The fan covers 30 degrees, which four gaps divide into steps of 7.5.
    const float yaws[5] = {-15, -7.5f, 0, 7.5f, 15};
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const float a = float(i - 2) * mx;  // -2 mx .. 2 mx
      EXPECT_NEAR(b[i]->Position.x, 500 + s * a - c * f, kEps);
      EXPECT_NEAR(b[i]->Position.y, kHeroHeight + my, kEps);
      EXPECT_NEAR(b[i]->Position.z, 100 + s * f + c * a, kEps);
      EXPECT_NEAR(b[i]->Rotation.y, psi + (fan ? yaws[i] * kDeg : 0.0f), 1e-5f);
      EXPECT_FLOAT_EQ(b[i]->Rotation.x, 0.0f);  // the hero's shots are not aimed
      EXPECT_EQ(b[i]->isEnemy, 0);
    }
    // Both rounds use the same gun, and a volley costs one round however many bullets it has: 999
    // to 998 for forward, then 997 for fan.
    EXPECT_EQ(gun->Ammo, fan ? 997 : 998);
    ClearBullets();
  }
}

TEST_F(BulletsTest, ASingleBulletLeavesTheCentreLineOnlyForTheHerosForwardGun) {
  struct Case {
    const char* name;
    bool heroShot;
    bool fan;
    float side;  // expected sideways offset in muzzle widths
  };
  // The side factor is 0 for a bullet on the centre line and 1 for one shifted by a full
  // FireEffect_X.
  const Case cases[] = {
      {"hero forward", true, false, 0},
      {"hero fan", true, true, 1},
      {"enemy forward", false, false, 1},
      {"enemy fan", false, true, 1},
  };
  CVisualObject* enemy = Add("Gunner", Vec3(500, kHeroHeight, 600));
  enemy->Rotation.y = 3 * kHalfPi;  // towards the hero: s = -1, c = 0
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CVisualObject* S = k.heroShot ? hero : enemy;
    CVisualObject* gun = S->pVOGun.get();
    gun->BulletsCount = 1;
    // Both guns get the same offsets, with height and forward at zero, so just the sideways shift
    // and the model radius are left. For the enemy this means x = 500 - 3 = 497 and z = 600 - 4.07
    // = 595.93.
    gun->FireEffect_X = 3;
    gun->FireEffect_Y = 0;
    gun->FireEffect_Z = 0;
    gun->BulletsCreateFunc = k.fan ? BulletCreate_Fan : BulletCreate_Forward;
    // All four cases run at the same clock time and each gun is used twice, so the wait has to be
    // cancelled.
    gun->LastFireTime = -1000;
    const int from = game->activeCount;
    FirePrimary(S, game.get(), k.heroShot ? 0 : 1);
    const std::vector<CVisualObject*> b = NewBullets(from);
    ASSERT_EQ(b.size(), 1u);
    const float psi = S->Rotation.y;
    const float a = k.side * 3;
    EXPECT_NEAR(b[0]->Position.x, S->Position.x + std::sin(psi) * a - std::cos(psi) * kSphereRadius, kEps);
    EXPECT_NEAR(b[0]->Position.z, S->Position.z + std::sin(psi) * kSphereRadius + std::cos(psi) * a, kEps);
    EXPECT_EQ(b[0]->isEnemy, k.heroShot ? 0 : 1);
    ClearBullets();
  }
}

TEST_F(BulletsTest, EnemyFireFromAboveComesDownToTheHerosHeight) {
  CVisualObject* enemy = Add("Gunner", Vec3(500, 400, 600));
  enemy->Rotation.y = 3 * kHalfPi;
  enemy->pVOGun->FireEffect_X = 0;  // on the line to the hero
  FirePrimary(enemy, game.get(), 1);
  ASSERT_EQ(Bullets(), 1);
  CVisualObject* b = Last();
  const float reach = b->Position.z - hero->Position.z;
  // The pitch is the angle from the bullet's own start to the hero's height over the remaining
  // distance, about 495.93 here. It is negative because the shot goes downwards.
  EXPECT_NEAR(b->Rotation.x, std::atan2(kHeroHeight - 400, reach), 1e-5f);
  EXPECT_LT(b->Rotation.x, 0.0f);
  // Flown at 400 a second, the bullet reaches the hero's height over the hero.
  const int frames = int(std::lround(reach / (400 * 0.01f)));
  // The speed of 400 is covered along the ground and the pitch adds the fall on top. At 4 units a
  // step, 495.93 rounds to 124 steps, ending within 0.1 of the hero. The move procedure runs
  // before the motion step here, the reverse of Run, so the first step already flies.
  for (int k = 0; k < frames; ++k) {
    BulletMove_Straight(game.get(), game->activeCount - 1);
    ASSERT_EQ(MoveObject(b, 0.01f, nullptr, false), 1);
  }
  EXPECT_NEAR(b->Position.z, hero->Position.z, 0.5f);
  EXPECT_NEAR(b->Position.x, hero->Position.x, kEps);
  EXPECT_NEAR(b->Position.y, hero->Position.y, 0.5f);
}

TEST_F(BulletsTest, BulletsFlyStraightAtTheirSpeedWhateverTheGround) {
  CVisualObject* gun = hero->pVOGun.get();
  gun->FireEffect_Y = -280;  // below the off-map ground
  FirePrimary(hero, game.get(), 0);
  CVisualObject* b = Last();
  const Vec3 start = b->Position;
  // Makes sure the bullet really starts under the ground; otherwise an unchanged height at the end
  // would prove nothing.
  ASSERT_LT(start.y, kOffMapHeight);
  Run(10, 0.02f);
  EXPECT_NEAR(b->Position.z - start.z, 400 * 0.02f * 9, kEps);  // the first frame raises the command
  EXPECT_NEAR(b->Position.x, start.x, kEps);
  EXPECT_FLOAT_EQ(b->Position.y, start.y);
}

TEST_F(BulletsTest, BombsLeaveNoseDownAndFallAlongTheirPitch) {
  hero->pVOBomb->Ammo = 3;
  DropBomb(hero, game.get(), 0);
  ASSERT_EQ(Bullets(), 1);
  CVisualObject* b = Last();
  // An eighth of a turn downwards, -pi/4.
  EXPECT_NEAR(b->Rotation.x, -0.7853982f, 1e-6f);
  const float y0 = b->Position.y;
  Run(2, 0.1f);  // 100 a second: one frame of flight
  // The tangent of 45 degrees is 1, so 10 units of forward flight in 0.1 s come with 10 units of
  // fall.
  EXPECT_NEAR(b->Position.y, y0 - 10, kEps);
}

TEST_F(BulletsTest, TurretsFireFromTheirWorldPositionAndHeading) {
  CVisualObject* base = Add("Gunner", Vec3(300, kOffMapHeight, 500));
  base->MovementProc = nullptr;
  CVisualObject* head = Add("TurretHead", Vec3(0, 5, 0));
  // The link is set in both directions, and from here on the head's Position is relative to the
  // base.
  base->pChild = head;
  head->pParent = base;
  base->Rotation.y = 0.3f;
  head->Rotation.y = 1.0f;
  // The base goes first because the head's world frame is built on the base's.
  base->UpdateWorldMatrix();
  head->UpdateWorldMatrix();
  const Vec3 muzzle = head->WorldPosition;
  const float psi = head->WorldYaw;
  // With these angles the heading is 1.0 - 1.5708 + 0.3 = -0.2708, which differs from the head's
  // own Rotation.y of 1.0. A shot that used the local angle would fail the checks below.
  EXPECT_NEAR(psi, 1.0f - kHalfPi + 0.3f, 1e-6f);
  // A single shot that is not the hero's is shifted sideways by FireEffect_X; zero keeps it on the
  // centre line.
  head->pVOGun->FireEffect_X = 0;
  FirePrimary(head, game.get(), IndexOf(head));
  ASSERT_EQ(Bullets(), 1);
  const CVisualObject* b = Last();
  EXPECT_NEAR(b->Rotation.y, psi, 1e-6f);
  EXPECT_NEAR(b->Position.x, muzzle.x - std::cos(psi) * kSphereRadius, kEps);
  EXPECT_NEAR(b->Position.z, muzzle.z + std::sin(psi) * kSphereRadius, kEps);
}

TEST_F(BulletsTest, CameraFacingBulletsAreTurnedAgainstTheCamera) {
  CVisualObject* gun = hero->pVOGun.get();
  // The setting is changed in the class table, not on the gun, because the bullet takes its
  // orientation from its class.
  gp_VOClasses->ClassOf(gun->ClassID)->Orientation = ORIENT_CAMERA;
  FirePrimary(hero, game.get(), 0);
  ASSERT_EQ(Bullets(), 1);
  EXPECT_FLOAT_EQ(Last()->RotationY, -kHalfPi);
}

TEST_F(BulletsTest, FlashStartsOnTheShooterAndTheTrailTwiceOnTheBullet) {
  hero->Rotation.y = 0.4f;
  const float s = std::sin(0.4f), c = std::cos(0.4f);
  FirePrimary(hero, game.get(), 0);
  CVisualObject* b = Last();
  const std::vector<const CEffect*> flash = EffectsOn(hero);
  ASSERT_EQ(flash.size(), 1u);
  // The flash sits at the muzzle offset without the model radius: about (-4.61, 2, 1.95) from the
  // shooter.
  EXPECT_NEAR(flash[0]->positionOffset.x, -c * 5, kEps);  // a = 0, mz = 5
  EXPECT_NEAR(flash[0]->positionOffset.y, 2, kEps);
  EXPECT_NEAR(flash[0]->positionOffset.z, s * 5, kEps);
  EXPECT_FLOAT_EQ(hero->pVOGun->FireEffect_X, 3);  // the muzzle offset is put back
  EXPECT_FLOAT_EQ(hero->pVOGun->FireEffect_Z, 5);

  const float f = kSphereRadius + 5;
  // The trail offset is the muzzle's forward distance turned round, so it points back from the
  // bullet towards the shooter.
  EXPECT_NEAR(b->LifeEffectOffset.x, c * f, kEps);
  EXPECT_NEAR(b->LifeEffectOffset.z, -s * f, kEps);
  ASSERT_EQ(EffectsOn(b).size(), 1u);
  // One trail starts when the bullet is created and the second with its first motion step, both at
  // the same offset.
  ASSERT_EQ(MoveObject(b, 0.02f, nullptr, false), 1);
  const std::vector<const CEffect*> trails = EffectsOn(b);
  ASSERT_EQ(trails.size(), 2u);
  for (const CEffect* t : trails) EXPECT_NEAR(t->positionOffset.x, c * f, kEps);
}

}  // namespace

namespace {

TEST_F(BulletsTest, BulletsAndSpawnsTakeTheirOwnModelsFromTheShootersCollection) {
  // The model file has to be in place before the shot, since the collection looks it up under this
  // directory.
  std::filesystem::create_directories(dir.File("Models"));
  std::filesystem::copy_file(KELVARAN_FIXTURES "/models/sphere.x", dir.File("Models/sphere.x"));
  CModelCollection models;
  models.SetModelDirectory("Models\\");
  hero->pMeshCollection = &models;
  FirePrimary(hero, game.get(), 0);
  ASSERT_EQ(Bullets(), 1);
  CSkinnedMesh* own = models.GetModel("sphere.x");
  ASSERT_NE(own, nullptr);
  // The hero wears the fixture's sphere, a different mesh object, so this equality shows that the
  // bullet got its model from the collection and did not copy the shooter's pointer.
  EXPECT_EQ(Last()->pMesh, own);
  EXPECT_EQ(Last()->pMeshCollection, &models);

  CVisualObject* boss = Add("Boss", Vec3(500, 120, 900));
  boss->pMeshCollection = &models;
  // One frame is enough for the boss's procedure to spawn a fighter, which then stands last in the
  // list.
  Run(1, 0.02f);
  ASSERT_EQ(Last()->ClassID, gp_VOClasses->FindClass("Fighter3a_flyon"));
  EXPECT_EQ(Last()->pMesh, own);
}

}  // namespace
