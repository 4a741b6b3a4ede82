// The effect scene: the pool of 200 and its slot hint, the throttled pool-full
// warning, child effects riding on particles, detaching hosts and the reset
// at a mission start.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "effects/CEffectScene.h"
#include "effects/EffectProcs.h"
#include "foundation/Random.h"
#include "platform/Clock.h"
#include "tests/support/EffectTestHost.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kPoolFull = "Warning: too many effects in scene - 200";

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A class of centre particles that live ten seconds, in bursts of perBurst.
std::unique_ptr<CEffectClass> LongLived(int perBurst = 1) {
  auto c = std::make_unique<CEffectClass>();
  c->CreateProc = &EffectCreate_center;
  c->ParticlesCount = uint8_t(perBurst);
  c->TotalParticlesCount = 0;
  c->MovementSpeed = 0.1f;
  return c;
}

class EffectSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { ClockUseVirtual(); }
  void TearDown() override { ClockUseReal(); }
  std::string Log() const { return dir.Read("applog.htm"); }

  TempDir dir;
  CEffectScene scene;
  EffectTestHost host;
};

TEST_F(EffectSceneTest, StartCopiesTheTemplateIntoTheNextSlot) {
  auto smoke = LongLived();
  strcpy(smoke->MeshFilename, "smoke_4.png");
  smoke->SizeStart = 33;
  host.Position = Vec3(5, 6, 7);
  CEffect* e = scene.StartEffect(smoke.get(), &host, 1, Vec3(), Vec3(0, 1, 0), 0);
  ASSERT_EQ(e, &scene.Effect(0));
  EXPECT_EQ(scene.NextSlotHint(), 1);
  EXPECT_EQ(e->SizeStart, 33.0f);
  EXPECT_EQ(e->origin, Vec3(5, 7, 7));
  EXPECT_STREQ(smoke->MeshFilename, "smoke_4.png");  // the template is only read
  EXPECT_EQ(smoke->BitmapFramesCount, 1);
  EXPECT_EQ(scene.StartEffect(smoke.get(), &host, 1, Vec3(), Vec3(), 0), &scene.Effect(1));

  // A template that cannot start leaves its slot free.
  CEffectClass inert;
  EXPECT_EQ(scene.StartEffect(&inert, &host, 1, Vec3(), Vec3(), 0), nullptr);
  EXPECT_EQ(scene.Effect(2).active, 0);
  EXPECT_EQ(scene.ActiveCount(), 2);
}

TEST_F(EffectSceneTest, TheTwoHundredAndFirstEffectIsNotStartedAndTheWarningIsThrottled) {
  auto cls = LongLived();
  for (int i = 0; i < kMaxSceneEffects; ++i)
    ASSERT_NE(scene.StartEffect(cls.get(), &host, 1, Vec3(), Vec3(), 0), nullptr) << i;
  EXPECT_EQ(scene.ActiveCount(), 200);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(scene.StartEffect(cls.get(), &host, 1, Vec3(), Vec3(), 0), nullptr);
  EffectParticle p;
  p.localX = 0;
  EXPECT_EQ(scene.StartChildEffect(cls.get(), &p), nullptr);
  EXPECT_EQ(CountOf(Log(), kPoolFull), 1);
  ClockAdvance(0.9);
  EXPECT_EQ(scene.StartEffect(cls.get(), &host, 1, Vec3(), Vec3(), 0), nullptr);
  EXPECT_EQ(CountOf(Log(), kPoolFull), 1);
  ClockAdvance(0.2);
  EXPECT_EQ(scene.StartEffect(cls.get(), &host, 1, Vec3(), Vec3(), 0), nullptr);
  EXPECT_EQ(CountOf(Log(), kPoolFull), 2);

  // A slot that finishes becomes the hint and takes the next start.
  scene.Effect(137).MovementSpeed = 100;
  scene.UpdateEffects(0.1f);
  EXPECT_EQ(scene.Effect(137).active, 0);
  EXPECT_EQ(scene.NextSlotHint(), 137);
  EXPECT_EQ(scene.StartEffect(cls.get(), &host, 1, Vec3(), Vec3(), 0), &scene.Effect(137));
  // The hint now points at an active slot: the search from 0 finds the one freed below.
  scene.Effect(12).active = 0;
  EXPECT_EQ(scene.StartEffect(cls.get(), &host, 1, Vec3(), Vec3(), 0), &scene.Effect(12));

  scene.ResetEffects();
  EXPECT_EQ(scene.ActiveCount(), 0);
  EXPECT_EQ(scene.NextSlotHint(), 0);
  EXPECT_EQ(scene.StartEffect(cls.get(), &host, 1, Vec3(), Vec3(), 0), &scene.Effect(0));
}

TEST_F(EffectSceneTest, ChildEffectsRideOnEveryNewParticle) {
  auto spark = LongLived();
  auto parent = LongLived(3);
  parent->CreateProc = &EffectCreate_randomXZ;
  parent->RadiusStart = 10;
  parent->MoveProc = &EffectMove_link2host;
  parent->ChildEffect[0].Refer(spark.get());
  parent->ChildEffect[2].Refer(spark.get());  // after an empty slot: never started
  host.Position = Vec3(1000, 0, 2000);
  CEffect* e = scene.StartEffect(parent.get(), &host, 1, Vec3(), Vec3(), 0);
  ASSERT_EQ(e, &scene.Effect(0));
  ASSERT_EQ(scene.ActiveCount(), 4);
  for (int i = 0; i < 3; ++i) {
    const CEffect& child = scene.Effect(1 + i);
    EXPECT_TRUE(child.IsChildEffect());
    EXPECT_EQ(child.pHostParticle, &e->particles[i]);
    EXPECT_EQ(child.host.id, nullptr);
    EXPECT_EQ(child.follow, 1);
    // Born where its particle is, at the origin plus the offset.
    EXPECT_EQ(child.origin, e->particles[i].World());
    EXPECT_NEAR(child.origin.x, 1000 + e->particles[i].localX, 1e-3f);
    EXPECT_EQ(child.particles[0].World(), child.origin);
  }
  // The record received a copy of the child block, not the class itself.
  EXPECT_NE(e->ChildEffect[0].Get(), spark.get());
  EXPECT_FALSE(e->ChildEffect[0].IsReference());

  // The children follow their particles.
  host.Position = Vec3(0, 0, 0);
  scene.UpdateEffects(0.1f);
  EXPECT_EQ(scene.Effect(1).origin, e->particles[0].World());
  EXPECT_NEAR(scene.Effect(1).origin.x, e->particles[0].localX, 1e-3f);

  // A child whose particle dies stops at once, its own particles with it.
  e->particles[1].localX = kDeadParticle;
  scene.UpdateEffects(0.1f);
  EXPECT_EQ(scene.Effect(2).active, 0);
  EXPECT_EQ(scene.Effect(2).LivingParticles(), 0);
  EXPECT_EQ(scene.Effect(1).active, 1);
}

TEST_F(EffectSceneTest, AChildStartingItsOwnChildrenKeepsItsRecord) {
  auto grandchild = LongLived();
  grandchild->SizeStart = 3;
  auto child = LongLived();
  child->SizeStart = 2;
  child->ChildEffect[0].Refer(grandchild.get());
  auto parent = LongLived();
  parent->SizeStart = 1;
  parent->ChildEffect[0].Refer(child.get());
  auto filler = LongLived();
  for (int i = 0; i < kMaxSceneEffects; ++i)
    ASSERT_NE(scene.StartEffect(filler.get(), &host, 1, Vec3(), Vec3(), 0), nullptr);
  // Only slots 0 and 1 are free: the parent takes 0, its child 1, and the grandchild finds none.
  scene.Effect(0).active = 0;
  scene.Effect(1).active = 0;
  ASSERT_EQ(scene.StartEffect(parent.get(), &host, 1, Vec3(), Vec3(), 0), &scene.Effect(0));
  EXPECT_EQ(scene.Effect(1).active, 1);
  EXPECT_EQ(scene.Effect(1).SizeStart, 2.0f);
  EXPECT_EQ(scene.Effect(1).pHostParticle, &scene.Effect(0).particles[0]);
  EXPECT_EQ(CountOf(Log(), kPoolFull), 1);
}

TEST_F(EffectSceneTest, ChildOnBothRandomFlagsGetsARandomYaw) {
  auto child = LongLived();
  child->isRotationSpeedRandom = 1;
  child->isCreatePeriodRandom = 1;
  EffectParticle p;
  p.localX = 0;
  p.worldX = 4;
  SeedRandom(31);
  CEffect* e = scene.StartChildEffect(child.get(), &p);
  ASSERT_NE(e, nullptr);
  SeedRandom(31);
  const float yaw = float(NextRandom()) / 32767.0f * kTwoPi;
  EXPECT_NEAR(e->orientation.y, yaw, 1e-4f);
  EXPECT_NEAR(e->rotationOffset.y, yaw, 1e-4f);
  EXPECT_EQ(e->origin, Vec3(4, 0, 0));
  EXPECT_EQ(e->playSound, 1);
}

TEST_F(EffectSceneTest, DetachedEffectsStayWhereTheyAreAndFadeOut) {
  auto trail = LongLived();
  trail->CreatePeriod = 0.05f;
  auto frozen = LongLived();
  frozen->MovementSpeed = 0;  // its particles never age
  auto spark = LongLived();
  auto burst = LongLived(2);
  burst->ChildEffect[0].Refer(spark.get());
  EffectTestHost other;
  host.Position = Vec3(10, 0, 10);
  CEffect* t = scene.StartEffect(trail.get(), &host, 1, Vec3(), Vec3(), 0);
  CEffect* f = scene.StartEffect(frozen.get(), &host, 1, Vec3(), Vec3(), 0);
  CEffect* b = scene.StartEffect(burst.get(), &host, 1, Vec3(), Vec3(), 0);
  CEffect* o = scene.StartEffect(trail.get(), &other, 1, Vec3(), Vec3(), 0);
  ASSERT_TRUE(t && f && b && o);
  ASSERT_EQ(scene.ActiveCount(), 6);  // with the burst's two children in slots 3 and 4
  scene.DetachEffects(&host);
  EXPECT_EQ(t->follow, 0);
  EXPECT_EQ(t->CreatePeriod, 0.0f);
  EXPECT_EQ(t->active, 1);
  EXPECT_EQ(f->active, 0);
  EXPECT_EQ(o->follow, 1);  // another host's effect is untouched
  EXPECT_EQ(o->CreatePeriod, 0.05f);
  for (int i = 0; i < 2; ++i) {
    const CEffect& child = scene.Effect(3 + i);
    EXPECT_EQ(child.follow, 0) << i;
    EXPECT_EQ(child.CreatePeriod, 0.0f) << i;
    EXPECT_EQ(child.active, 1) << i;
  }
  // The host may go now: nothing follows it, and no new bursts come.
  host.Position = Vec3(500, 0, 500);
  scene.UpdateEffects(0.5f);
  EXPECT_EQ(t->origin, Vec3(10, 0, 10));
  EXPECT_EQ(t->LivingParticles(), 1);
  // A detached child does not stop with its particle: it fades out where it is.
  b->particles[0].localX = kDeadParticle;
  scene.UpdateEffects(0.1f);
  EXPECT_EQ(scene.Effect(3).active, 1);
  // Ten seconds later the particles have aged out and the effects end.
  for (int i = 0; i < 11; ++i) scene.UpdateEffects(1.0f);
  EXPECT_EQ(t->active, 0);
  EXPECT_EQ(scene.Effect(3).active, 0);
  EXPECT_EQ(o->active, 1);  // still bursting on its host
}

TEST_F(EffectSceneTest, AChildWhoseHostRecordEndedNeverRidesTheRecordThatTakesItsSlot) {
  // A grandchild rides on a particle of a child whose particles never age: detaching the object's
  // effects ends that child at once, its particles still alive, and frees its slot.
  auto grandchild = LongLived();
  auto child = LongLived();
  child->MovementSpeed = 0;
  child->ChildEffect[0].Refer(grandchild.get());
  auto parent = LongLived();
  parent->ChildEffect[0].Refer(child.get());
  host.Position = Vec3(10, 0, 10);
  ASSERT_EQ(scene.StartEffect(parent.get(), &host, 1, Vec3(), Vec3(), 0), &scene.Effect(0));
  ASSERT_EQ(scene.ActiveCount(), 3);
  CEffect& middle = scene.Effect(1);
  CEffect& rider = scene.Effect(2);
  ASSERT_EQ(rider.pHostParticle, &middle.particles[0]);
  scene.DetachEffects(&host);
  EXPECT_EQ(middle.active, 0);
  EXPECT_FALSE(middle.particles[0].IsDead());

  // A new effect on another object takes the freed record, as the scene's next start there does;
  // its first particle lives where the old one did.
  EffectTestHost other;
  other.Position = Vec3(900, 0, 900);
  auto fresh = LongLived();
  CopyEffectAttrs(&middle, fresh.get());
  ASSERT_EQ(middle.Start1(&other, 1, Vec3(), Vec3()), 1);
  ASSERT_FALSE(middle.particles[0].IsDead());
  scene.UpdateEffects(0.1f);
  EXPECT_EQ(rider.active, 0);
  EXPECT_EQ(rider.LivingParticles(), 0);

  // The same for a host record still running that started again (the grandchild's record is
  // reused first, so the test sees a child of the new start only if it rides wrongly).
  auto spark = LongLived();
  auto burst = LongLived();
  burst->ChildEffect[0].Refer(spark.get());
  scene.ResetEffects();
  CEffect* b = scene.StartEffect(burst.get(), &host, 1, Vec3(), Vec3(), 0);
  ASSERT_EQ(b, &scene.Effect(0));
  CEffect& sparkRecord = scene.Effect(1);
  ASSERT_EQ(sparkRecord.pHostParticle, &b->particles[0]);
  b->active = 0;
  CopyEffectAttrs(b, fresh.get());
  ASSERT_EQ(b->Start1(&other, 1, Vec3(), Vec3()), 1);
  scene.UpdateEffects(0.1f);
  EXPECT_EQ(sparkRecord.active, 0);
}

TEST_F(EffectSceneTest, TheSoundPlaysOnlyWhenTheStartAsksForIt) {
  auto bang = LongLived();
  strcpy(bang->SoundFilename, "no_such_bang");
  const char* lookup = "Warning: couldn't find sound event - no_such_bang";
  ASSERT_NE(scene.StartEffect(bang.get(), &host, 1, Vec3(), Vec3(), 0), nullptr);
  EXPECT_EQ(CountOf(Log(), lookup), 0);
  ASSERT_NE(scene.StartEffect(bang.get(), &host, 1, Vec3(), Vec3(), 1), nullptr);
  EXPECT_EQ(CountOf(Log(), lookup), 1);
  EffectParticle p;
  p.localX = 0;
  ASSERT_NE(scene.StartChildEffect(bang.get(), &p), nullptr);  // child effects always sound
  EXPECT_EQ(CountOf(Log(), lookup), 2);
  // An effect that cannot start still makes its sound.
  auto inert = std::make_unique<CEffectClass>();
  strcpy(inert->SoundFilename, "no_such_bang");
  EXPECT_EQ(scene.StartEffect(inert.get(), &host, 1, Vec3(), Vec3(), 1), nullptr);
  EXPECT_EQ(CountOf(Log(), lookup), 3);
}

}  // namespace
