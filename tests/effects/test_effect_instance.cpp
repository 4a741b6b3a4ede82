// Running effects on their own: starts, bursts and the 32-particle limit, the
// total count, ageing, following the host, and every creation, movement and
// colour procedure against values worked out by hand at fixed steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "effects/CEffect.h"
#include "effects/EffectProcs.h"
#include "foundation/Random.h"
#include "tests/support/EffectTestHost.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float kEps = 1e-4f;

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// An effect of centre particles that live ten seconds.
void LongLived(CEffect* e, int perBurst) {
  e->CreateProc = &EffectCreate_center;
  e->ParticlesCount = uint8_t(perBurst);
  e->TotalParticlesCount = 0;
  e->MovementSpeed = 0.1f;
}

TEST(EffectInstance, StartPlacesTheOriginAtTheHostAndKillsOldParticles) {
  EffectTestHost host;
  host.Position = Vec3(100, 20, 300);
  host.Rotation = Vec3(0.1f, 1.0f, 0.0f);
  CEffect e;
  LongLived(&e, 1);
  e.CreateProc = &EffectCreate_center_low;
  for (EffectParticle& p : e.particles) p.localX = 7;  // left over from an earlier run
  ASSERT_EQ(e.Start1(&host, 1, Vec3(0, 0.5f, 0), Vec3(1, 2, 3)), 1);
  EXPECT_EQ(e.active, 1);
  EXPECT_EQ(e.origin, Vec3(101, 22, 303));
  EXPECT_NEAR(e.orientation.y, 1.5f, kEps);
  EXPECT_NEAR(e.orientation.x, 0.1f, kEps);
  EXPECT_EQ(e.LivingParticles(), 1);
  const EffectParticle& p = e.particles[0];
  EXPECT_EQ(p.age, 0.0f);
  EXPECT_EQ(p.localX, 101.0f);
  EXPECT_EQ(p.localY, 27.0f);  // raised by 5
  EXPECT_EQ(p.localZ, 303.0f);
  EXPECT_EQ(p.worldY, 27.0f);  // placed at once, before any update
  EXPECT_STREQ(e.MeshFilename, "Bitmaps\\Common\\");

  // The host moves: a following effect takes the new origin at the next update.
  host.Position = Vec3(0, 0, 0);
  host.Rotation = Vec3(0, 0, 0);
  ASSERT_EQ(e.Update(0.1f), 1);
  EXPECT_EQ(e.origin, Vec3(1, 2, 3));
  EXPECT_NEAR(e.orientation.y, 0.5f, kEps);
  // Not following: the origin stays.
  CEffect still;
  LongLived(&still, 1);
  host.Position = Vec3(50, 0, 50);
  ASSERT_EQ(still.Start1(&host, 0, Vec3(), Vec3()), 1);
  host.Position = Vec3(0, 0, 0);
  ASSERT_EQ(still.Update(0.1f), 1);
  EXPECT_EQ(still.origin, Vec3(50, 0, 50));
}

TEST(EffectInstance, WithoutCreateProcNothingStarts) {
  EffectTestHost host;
  CEffect e;
  EXPECT_EQ(e.Start1(&host, 1, Vec3(), Vec3()), 0);
  EXPECT_EQ(e.active, 0);
  EXPECT_EQ(e.LivingParticles(), 0);
  EffectParticle p;
  p.localX = 0;
  EXPECT_EQ(e.Start2(&p), 0);
}

TEST(EffectInstance, BurstsFillFreeSlotsUpToThirtyTwo) {
  struct Case {
    int living;    // particles alive before the burst
    int perBurst;  // ParticlesCount
    int made;
  };
  const Case cases[] = {{0, 1, 1}, {29, 5, 3}, {0, 40, 32}, {32, 4, 0}, {10, 255, 22}};
  for (const Case& c : cases) {
    CEffect e;
    LongLived(&e, c.perBurst);
    for (int i = 0; i < c.living; ++i) e.particles[31 - i].localX = 1;  // taken from the top
    EXPECT_EQ(CreateEffectParticles(&e, [](const CEffect*, EffectParticle* p) { p->localX = 2; }), c.made)
        << c.living << " living, " << c.perBurst << " per burst";
    EXPECT_EQ(e.LivingParticles(), c.living + c.made);
    if (c.made > 0) {
      EXPECT_EQ(e.particles[0].localX, 2.0f);  // slots are used from 0
    }
  }
}

TEST(EffectInstance, TotalCountEndsWithAShortLastBurst) {
  EffectTestHost host;
  CEffect e;
  LongLived(&e, 4);
  e.TotalParticlesCount = 10;
  e.CreatePeriod = 0.5f;
  ASSERT_EQ(e.Start1(&host, 1, Vec3(), Vec3()), 1);
  EXPECT_EQ(e.LivingParticles(), 4);
  EXPECT_EQ(e.TotalParticlesCount, 6);
  const int expected[] = {4, 8, 8, 10, 10, 10, 10};  // after each 0.3 s step
  for (int step = 0; step < 7; ++step) {
    ASSERT_EQ(e.Update(0.3f), 1);
    EXPECT_EQ(e.LivingParticles(), expected[step]) << "after " << (step + 1) * 0.3 << " s";
  }
  EXPECT_EQ(e.CreatePeriod, 0.0f);
  EXPECT_EQ(e.ParticlesCount, 2);
  EXPECT_EQ(e.TotalParticlesCount, 65535);

  // A total of exactly one burst wraps to the "used up" marker.
  CEffect once;
  LongLived(&once, 3);
  once.TotalParticlesCount = 3;
  ASSERT_EQ(once.Start1(&host, 1, Vec3(), Vec3()), 1);
  EXPECT_EQ(once.TotalParticlesCount, 65535);
}

TEST(EffectInstance, ParticlesAgeByMovementSpeedAndTheEffectEnds) {
  EffectTestHost host;
  CEffect e;
  e.CreateProc = &EffectCreate_center;
  e.MovementSpeed = 2;
  ASSERT_EQ(e.Start1(&host, 1, Vec3(), Vec3()), 1);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(e.Update(0.125f), 1);  // age 1 at 0.5 s: still alive
  EXPECT_EQ(e.particles[0].age, 1.0f);
  EXPECT_EQ(e.Update(0.125f), 0);  // passes 1: dies, and the effect with it
  EXPECT_EQ(e.active, 0);
  EXPECT_TRUE(e.particles[0].IsDead());
  EXPECT_NEAR(e.elapsed, 0.625f, kEps);

  // With bursts still to come the effect keeps running without particles.
  CEffect waiting;
  waiting.CreateProc = &EffectCreate_center;
  waiting.MovementSpeed = 10;
  waiting.TotalParticlesCount = 0;
  waiting.CreatePeriod = 5;
  ASSERT_EQ(waiting.Start1(&host, 1, Vec3(), Vec3()), 1);
  EXPECT_EQ(waiting.Update(0.2f), 1);
  EXPECT_EQ(waiting.LivingParticles(), 0);
  EXPECT_EQ(waiting.active, 1);
}

TEST(EffectInstance, RandomPeriodsAreDrawnBetweenZeroAndThePeriod) {
  EffectTestHost host;
  CEffect e;
  LongLived(&e, 1);
  e.CreatePeriod = 1.0f;
  e.isCreatePeriodRandom = 1;
  ASSERT_EQ(e.Start1(&host, 1, Vec3(), Vec3()), 1);
  EXPECT_EQ(e.nextPeriod, 1.0f);  // the first period is the whole one
  SeedRandom(77);
  ASSERT_EQ(e.Update(1.25f), 1);
  SeedRandom(77);
  EXPECT_NEAR(e.nextPeriod, float(NextRandom()) / 32767.0f, kEps);
  EXPECT_NEAR(e.createTimer, 0.25f, kEps);  // the whole period is taken off
  EXPECT_EQ(e.LivingParticles(), 2);
}

TEST(EffectInstance, StartLogsWhenTheRecordIsStillActive) {
  TempDir dir;
  EffectTestHost host;
  CEffect e;
  LongLived(&e, 1);
  ASSERT_EQ(e.Start1(&host, 1, Vec3(), Vec3()), 1);
  ASSERT_EQ(e.Start1(&host, 1, Vec3(), Vec3()), 1);  // restarted anyway
  EXPECT_EQ(e.LivingParticles(), 1);
  EXPECT_EQ(CountOf(dir.Read("applog.htm"), "Error: CEffect::Start1 called in active effect!"), 1);
}

TEST(EffectInstance, ImageNamesGiveTheSheetSideAndTheDirectory) {
  struct Case {
    const char* name;
    int side;
  };
  const Case cases[] = {
      {"smoke_4.png", 4}, {"fire_2.tga", 2}, {"ring.png", 1}, {"a_x.png", 1}, {"_8.png", 8}};
  EffectTestHost host;
  for (const Case& c : cases) {
    CEffect e;
    LongLived(&e, 1);
    strcpy(e.MeshFilename, c.name);
    ASSERT_EQ(e.Start1(&host, 1, Vec3(), Vec3()), 1);
    EXPECT_EQ(e.BitmapFramesCount, c.side) << c.name;
    EXPECT_EQ(std::string(e.MeshFilename), std::string("Bitmaps\\Common\\") + c.name);
    EXPECT_FALSE(e.IsModelEffect());
  }
  // A long name is cut to 79 characters, never written past the record.
  CEffect e;
  LongLived(&e, 1);
  memset(e.MeshFilename, 'm', 79);
  e.MeshFilename[79] = '\0';
  ASSERT_EQ(e.Start1(&host, 1, Vec3(), Vec3()), 1);
  EXPECT_EQ(strlen(e.MeshFilename), 79u);
  EXPECT_EQ(strncmp(e.MeshFilename, "Bitmaps\\Common\\mmm", 18), 0);
}

TEST(EffectInstance, EachParticlePicksOneModelOfTheList) {
  EffectTestHost host;
  CEffect e;
  LongLived(&e, 32);
  strcpy(e.MeshFilename, "jib01.x,jib02.x,jib03.x");
  SeedRandom(5);
  ASSERT_EQ(e.Start1(&host, 1, Vec3(), Vec3()), 1);
  EXPECT_TRUE(e.IsModelEffect());
  std::set<std::string> picked;
  SeedRandom(5);
  for (const EffectParticle& p : e.particles) {
    int index = int(float(NextRandom()) / 32767.0f * 3.0f);
    if (index == 3) index = 2;
    const std::string want = "jib0" + std::to_string(index + 1) + ".x";
    EXPECT_EQ(p.modelName, want);
    picked.insert(p.modelName);
  }
  EXPECT_GT(picked.size(), 1u);

  // Only the first ten entries are offered.
  CEffect many;
  LongLived(&many, 1);
  strcpy(many.MeshFilename, "0.x,1.x,2.x,3.x,4.x,5.x,6.x,7.x,8.x,9.x,X.x,Y.x");
  ASSERT_EQ(many.Start1(&host, 1, Vec3(), Vec3()), 1);
  for (const EffectParticle& p : many.particles) EXPECT_NE(p.modelName[0], 'X');
}

TEST(EffectInstance, ColourAndSpinSpreadAroundTheClassValues) {
  EffectTestHost host;
  CEffect e;
  LongLived(&e, 1);
  e.Color = 0x80804000;
  e.DispersionColor = 0x10204020;
  e.RotationSpeed = 2.0f;
  e.isRotationSpeedRandom = 1;
  SeedRandom(1234);
  ASSERT_EQ(e.Start1(&host, 1, Vec3(), Vec3()), 1);
  SeedRandom(1234);
  auto u = [] { return float(NextRandom()) / 32767.0f; };
  const int a = int(0x80 + (u() - 0.5f) * 0x10), r = int(0x80 + (u() - 0.5f) * 0x20);
  const int g = int(0x40 + (u() - 0.5f) * 0x40), b = int(0x00 + (u() - 0.5f) * 0x20);
  const uint32_t want = (uint32_t(a & 0xFF) << 24) | (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) |
                        uint32_t(b & 0xFF);
  EXPECT_EQ(e.particles[0].colour, want);
  EXPECT_NEAR(e.particles[0].spin, (u() - 0.5f) * 2.0f, kEps);

  CEffect plain;
  LongLived(&plain, 1);
  plain.Color = 0x12345678;
  plain.RotationSpeed = 0.75f;
  ASSERT_EQ(plain.Start1(&host, 1, Vec3(), Vec3()), 1);
  EXPECT_EQ(plain.particles[0].colour, 0x12345678u);
  EXPECT_EQ(plain.particles[0].spin, 0.75f);
}

TEST(EffectProcedures, CreationPlacesParticles) {
  struct Case {
    EffectCreateFn proc;
    const char* name;
    bool offset;  // random offsets rather than the origin itself
    float y;      // fixed height (centre: above the origin); NAN: random 0..2R
  };
  const float kR = 3.0f;
  const Case cases[] = {
      {EffectCreate_center, "center", false, 0},
      {EffectCreate_center_low, "center_low", false, 5},
      {EffectCreate_center_middle, "center_middle", false, 10},
      {EffectCreate_center_top, "center_top", false, 20},
      {EffectCreate_randomXZ, "randomXZ", true, NAN},
      {EffectCreate_randomYsteam, "randomYsteam", true, kR * kR},
      {EffectCreate_randomYsparks, "randomYsparks", true, 4},
      {EffectCreate_randomfire, "randomfire", true, 20},
  };
  for (const Case& c : cases) {
    CEffect e;
    e.origin = Vec3(10, 20, 30);
    e.RadiusStart = kR;
    e.ParticlesCount = 1;
    SeedRandom(99);
    c.proc(&e);
    const EffectParticle& p = e.particles[0];
    ASSERT_FALSE(p.IsDead()) << c.name;
    if (!c.offset) {
      EXPECT_EQ(p.localX, 10.0f) << c.name;
      EXPECT_EQ(p.localY, 20.0f + c.y) << c.name;
      EXPECT_EQ(p.localZ, 30.0f) << c.name;
      continue;
    }
    // U(3) = RandomInt(0, 600) x 0.01 - 3, drawn for x, (y), z in that order.
    SeedRandom(99);
    const float x = float(RandomInt(0, 600)) * 0.01f - kR;
    const float y = std::isnan(c.y) ? float(RandomInt(0, 600)) * 0.01f - kR + kR : c.y;
    const float z = float(RandomInt(0, 600)) * 0.01f - kR;
    EXPECT_NEAR(p.localX, x, kEps) << c.name;
    EXPECT_NEAR(p.localY, y, kEps) << c.name;
    EXPECT_NEAR(p.localZ, z, kEps) << c.name;
    EXPECT_LE(std::fabs(p.localX), kR) << c.name;
  }
  // Over many draws the random spread covers both signs and stays within the radius.
  float lo = 0, hi = 0;
  for (int i = 0; i < 500; ++i) {
    const float v = EffectRandomSpread(2.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_GE(lo, -2.0f);
  EXPECT_LE(hi, 2.0f);
  EXPECT_LT(lo, -1.5f);
  EXPECT_GT(hi, 1.5f);
  // Radii out of any world's range, as a hostile effects.def gives them, spread without a conversion
  // out of the int range (the sanitizer build fails on one) and stay finite within the radius.
  for (const float r : {1e30f, INFINITY, -5.0f, NAN}) {
    const float v = EffectRandomSpread(r);
    if (std::isfinite(r) && r > 0.0f) {
      EXPECT_TRUE(std::isfinite(v)) << r;
      EXPECT_LE(std::fabs(v), r) << r;
    }
  }
  EXPECT_EQ(EffectRandomSpread(-5.0f), 5.0f);  // no steps: 0 x 0.01 - r
}

TEST(EffectProcedures, MovementAtAFixedAge) {
  struct Case {
    EffectMoveFn proc;
    const char* name;
    float age;
    Vec3 want;
  };
  // origin (100, 50, 200), offset (3, 4, 0), RadiusStop 10.
  const Case cases[] = {
      {EffectMove_link2host, "link2host", 0.3f, {103, 54, 200}},
      {EffectMove_sine, "sine", 0.5f, {101.5f, 54, 200}},       // sin(pi/2) = 1
      {EffectMove_sine, "sine end", 1.0f, {103, 50, 200}},      // sin(pi) = 0
      {EffectMove_straight, "straight", 0.5f, {103, 54, 200}},  // 5 of 10 along the unit (0.6, 0.8, 0)
      {EffectMove_straight, "straight end", 1.0f, {106, 58, 200}},
      {EffectMove_ballistic, "ballistic", 0.2f, {106, 57, 200}},    // b = 2: (6, 8 + 50 - 1, 0)
      {EffectMove_ballistic, "ballistic 0", 0.0f, {100, 57, 200}},  // b = 0: 8 + 50 - 1
  };
  for (const Case& c : cases) {
    CEffect e;
    e.origin = Vec3(100, 50, 200);
    e.RadiusStop = 10;
    EffectParticle& p = e.particles[3];
    p.localX = 3;
    p.localY = 4;
    p.localZ = 0;
    p.age = c.age;
    e.particles[5].worldX = 77;  // dead particles are left alone
    c.proc(&e);
    EXPECT_NEAR(p.worldX, c.want.x, kEps) << c.name;
    EXPECT_NEAR(p.worldY, c.want.y, kEps) << c.name;
    EXPECT_NEAR(p.worldZ, c.want.z, kEps) << c.name;
    EXPECT_EQ(e.particles[5].worldX, 77.0f) << c.name;
  }
  // A particle without an offset has no direction: straight keeps it at the origin.
  CEffect e;
  e.origin = Vec3(1, 2, 3);
  e.RadiusStop = 10;
  e.particles[0].localX = 0;
  e.particles[0].age = 0.5f;
  EffectMove_straight(&e);
  EXPECT_EQ(e.particles[0].World(), Vec3(1, 2, 3));
}

TEST(EffectProcedures, ColourAtAFixedAge) {
  struct Case {
    EffectAlphaFn proc;
    const char* name;
    float age;
    float elapsed;
    uint32_t want;
  };
  // Particle colour FF804020; each channel scaled and truncated.
  const Case cases[] = {
      {EffectAlpha_fade, "fade mid", 0.5f, 0, 0xFF804020},
      {EffectAlpha_fade, "fade birth", 0.0f, 0, 0x00000000},
      {EffectAlpha_fade, "fade death", 1.0f, 0, 0x00000000},
      {EffectAlpha_fade, "fade quarter", 0.25f, 0, 0xBF603018},  // x 0.75
      {EffectAlpha_fadein, "fadein quarter", 0.25f, 0, 0x3F201008},
      {EffectAlpha_fadein, "fadein end", 1.0f, 0, 0xFF804020},
      {EffectAlpha_fadeout, "fadeout quarter", 0.25f, 0, 0xBF603018},
      {EffectAlpha_fadeout, "fadeout birth", 0.0f, 0, 0xFF804020},
      {EffectAlpha_blink, "blink peak", 0.7f, kPi / 20, 0xFF804020},  // |sin(pi/2)|
      {EffectAlpha_blink, "blink start", 0.7f, 0, 0x00000000},
      {EffectAlpha_blink, "blink half", 0.1f, kPi / 60, 0x7F402010},  // sin(pi/6) = 0.5
  };
  for (const Case& c : cases) {
    CEffect e;
    e.particles[2].colour = 0xFF804020;
    e.particles[2].age = c.age;
    e.elapsed = c.elapsed;
    e.Color = 0x11111111;  // not used: the particle's own colour is
    EXPECT_EQ(c.proc(&e, 2), c.want) << c.name << " " << std::hex << c.proc(&e, 2);
  }
  // blink slows down with AnimationSpeed: 2 takes twice the time to the peak.
  CEffect slow;
  slow.particles[0].colour = 0xFF804020;
  slow.AnimationSpeed = 2;
  slow.elapsed = kPi / 10;
  EXPECT_EQ(EffectAlpha_blink(&slow, 0), 0xFF804020u);

  // blinkrandom scales A, R, G, B by their own RandomInt(0, 100) hundredths (a hundredth
  // in float may truncate one lower).
  CEffect e;
  e.particles[0].colour = 0xC8C8C8C8;  // 200 in each channel
  SeedRandom(4242);
  const uint32_t got = EffectAlpha_blinkrandom(&e, 0);
  SeedRandom(4242);
  for (int shift = 24; shift >= 0; shift -= 8) {
    const int want = 200 * RandomInt(0, 100) / 100;
    const int channel = int((got >> shift) & 0xFF);
    EXPECT_LE(want - channel, 1) << "shift " << shift;
    EXPECT_GE(want - channel, 0) << "shift " << shift;
  }
}

}  // namespace
