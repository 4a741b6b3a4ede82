// Particle procedures: where a burst puts new particles (local positions, either
// the origin itself or offsets from it), where living particles are drawn from
// their age, and the colour a particle is drawn in.
#include "effects/EffectProcs.h"

#include <cmath>

#include "effects/CEffect.h"
#include "foundation/Random.h"
#include "media/CSpriteManager.h"

namespace {

constexpr float kLowLift = 5.0f;
constexpr float kMiddleLift = 10.0f;
constexpr float kTopLift = 20.0f;
constexpr float kSparksHeight = 4.0f;
constexpr float kFireHeight = 20.0f;
constexpr float kBlinkRate = 10.0f;

void SetLocal(EffectParticle* p, float x, float y, float z) {
  p->localX = x;
  p->localY = y;
  p->localZ = z;
}

// Copies the origin as it is at creation; the lift goes on y alone. For an origin of (1, 2, 3),
// kLowLift gives a local position of (1, 7, 3).
void AtOrigin(const CEffect* e, EffectParticle* p, float lift) {
  SetLocal(p, e->origin.x, e->origin.y + lift, e->origin.z);
}

void PlaceCenter(const CEffect* e, EffectParticle* p) {
  AtOrigin(e, p, 0.0f);
}
void PlaceCenterLow(const CEffect* e, EffectParticle* p) {
  AtOrigin(e, p, kLowLift);
}
void PlaceCenterMiddle(const CEffect* e, EffectParticle* p) {
  AtOrigin(e, p, kMiddleLift);
}
void PlaceCenterTop(const CEffect* e, EffectParticle* p) {
  AtOrigin(e, p, kTopLift);
}

// Random x and z within the radius, y as given; drawn in the order x, y, z.
void PlaceRandomY(const CEffect* e, EffectParticle* p, float y) {
  // The draws go into named locals because C++ leaves the evaluation order of function arguments
  // open. Drawn inside the SetLocal call, x and z could swap their random numbers between
  // compilers.
  const float r = e->RadiusStart;
  const float x = EffectRandomSpread(r);
  const float z = EffectRandomSpread(r);
  SetLocal(p, x, y, z);
}

void PlaceRandomXZ(const CEffect* e, EffectParticle* p) {
  const float r = e->RadiusStart;
  const float x = EffectRandomSpread(r);
  // Adding r shifts the spread upwards so that it starts at the origin's height instead of
  // reaching below it: with r = 5, a draw of -5 gives 0 and a draw of 5 gives 10.
  const float y = EffectRandomSpread(r) + r;
  const float z = EffectRandomSpread(r);
  SetLocal(p, x, y, z);
}
void PlaceRandomSteam(const CEffect* e, EffectParticle* p) {
  // The height grows with the square of the radius: a RadiusStart of 3 puts particles 9 up, while
  // 0.5 puts them only 0.25 up.
  PlaceRandomY(e, p, e->RadiusStart * e->RadiusStart);
}
void PlaceRandomSparks(const CEffect* e, EffectParticle* p) {
  PlaceRandomY(e, p, kSparksHeight);
}
void PlaceRandomFire(const CEffect* e, EffectParticle* p) {
  PlaceRandomY(e, p, kFireHeight);
}

// Calls place for the living particles with the effect's current origin. The movements work out
// the world position afresh from the local position and the age and never write the local one, so
// no error builds up from update to update and a moved origin shows at once. Dead particles keep
// their last world position.
template <typename Place>
void MoveLiving(CEffect* e, Place place) {
  for (EffectParticle& p : e->particles) {
    if (p.IsDead()) continue;
    place(e->origin, &p);
  }
}

// Each channel of c scaled by factor, truncated to 8 bits.
uint32_t ScaleChannels(uint32_t c, float factor) {
  // Converting a NaN or an out-of-range float to int is undefined, so a non-finite factor becomes
  // 0. Negative factors do too, which keeps a fade black once its curve drops below zero.
  if (!std::isfinite(factor) || factor < 0.0f) factor = 0.0f;
  uint32_t out = 0;
  // Walks the bytes from the top one down, so alpha is scaled along with the colours. A factor of
  // 0.5 turns 0xFF into 127, since 127.5 is truncated.
  for (int shift = 24; shift >= 0; shift -= 8) {
    const int v = int(float((c >> shift) & 0xFFu) * factor);
    out |= (uint32_t(v) & 0xFFu) << shift;
  }
  return out;
}

}  // namespace

// The creation procedures share this shape: CreateEffectParticles makes the burst and the callback
// only chooses the local position. The separate functions give the table pointers of one type.
void EffectCreate_center(CEffect* effect) {
  CreateEffectParticles(effect, PlaceCenter);
}
void EffectCreate_center_low(CEffect* effect) {
  CreateEffectParticles(effect, PlaceCenterLow);
}
void EffectCreate_center_middle(CEffect* effect) {
  CreateEffectParticles(effect, PlaceCenterMiddle);
}
void EffectCreate_center_top(CEffect* effect) {
  CreateEffectParticles(effect, PlaceCenterTop);
}
void EffectCreate_randomXZ(CEffect* effect) {
  CreateEffectParticles(effect, PlaceRandomXZ);
}
void EffectCreate_randomYsteam(CEffect* effect) {
  CreateEffectParticles(effect, PlaceRandomSteam);
}
void EffectCreate_randomYsparks(CEffect* effect) {
  CreateEffectParticles(effect, PlaceRandomSparks);
}
void EffectCreate_randomfire(CEffect* effect) {
  CreateEffectParticles(effect, PlaceRandomFire);
}

// Age plays no part here: the local position is held at a fixed distance from the origin, and
// particles move only when the origin does.
void EffectMove_link2host(CEffect* effect) {
  MoveLiving(effect, [](const Vec3& o, EffectParticle* p) {
    p->worldX = p->localX + o.x;
    p->worldY = p->localY + o.y;
    p->worldZ = p->localZ + o.z;
  });
}

// Across and along, the offset grows linearly with age; upwards it follows half a sine wave. A
// local position of (4, 10, 0) gives offsets of (0, 0, 0) at age 0, (2, 10, 0) at 0.5 and about
// (4, 0, 0) at 1.
void EffectMove_sine(CEffect* effect) {
  MoveLiving(effect, [](const Vec3& o, EffectParticle* p) {
    const float a = p->age;
    p->worldX = a * p->localX + o.x;
    p->worldY = std::sin(a * kPi) * p->localY + o.y;
    p->worldZ = a * p->localZ + o.z;
  });
}

// Dividing by the length makes the distance depend on age and RadiusStop alone, with the local
// position giving just the direction. For local (3, 0, 4), length 5, and a RadiusStop of 10, k is
// 1 at age 0.5 and 2 at age 1, which is an offset of (6, 0, 8), 10 units long.
void EffectMove_straight(CEffect* effect) {
  const float stop = effect->RadiusStop;
  MoveLiving(effect, [stop](const Vec3& o, EffectParticle* p) {
    const float length = std::sqrt(p->localX * p->localX + p->localY * p->localY + p->localZ * p->localZ);
    // A particle without an offset has no direction to fly in: it stays at the origin.
    const float k = length > 0.0f ? p->age * stop / length : 0.0f;
    p->worldX = k * p->localX + o.x;
    p->worldY = k * p->localY + o.y;
    p->worldZ = k * p->localZ + o.z;
  });
}

// The height is a parabola in b = age * RadiusStop with its top at b = 1. With localY 4 and
// RadiusStop 3 the height above the origin is 7 at birth, 8 at age 1/3 and 4 at age 1. The
// sideways offset is b times the local one, so it starts at zero and is not normalised as in the
// straight movement.
void EffectMove_ballistic(CEffect* effect) {
  const float stop = effect->RadiusStop;
  MoveLiving(effect, [stop](const Vec3& o, EffectParticle* p) {
    const float b = p->age * stop;
    p->worldX = b * p->localX + o.x;
    p->worldY = 2.0f * p->localY + o.y - (b - 1.0f) * (b - 1.0f);
    p->worldZ = b * p->localZ + o.z;
  });
}

uint32_t EffectAlpha_fade(const CEffect* effect, int particle) {
  const float a = effect->particles[particle].age;
  // Maps age 0..1 to -1..1, so 1 - d * d is 0 at both ends and 1 in the middle; age 0.25 gives d =
  // -0.5 and a factor of 0.75.
  const float d = 2.0f * a - 1.0f;
  return ScaleChannels(effect->particles[particle].colour, g_SpriteManager.GetIntensity() * (1.0f - d * d));
}

uint32_t EffectAlpha_fadein(const CEffect* effect, int particle) {
  const float a = effect->particles[particle].age;
  return ScaleChannels(effect->particles[particle].colour, g_SpriteManager.GetIntensity() * a);
}

uint32_t EffectAlpha_fadeout(const CEffect* effect, int particle) {
  const float a = effect->particles[particle].age;
  return ScaleChannels(effect->particles[particle].colour, g_SpriteManager.GetIntensity() * (1.0f - a));
}

uint32_t EffectAlpha_blink(const CEffect* effect, int particle) {
  // The stored AnimationSpeed is a divisor, so a smaller value blinks faster: 0.5 gives sin(20 *
  // elapsed). The factor comes from the effect's time and not the particle's age, so the particles
  // of an effect pulse together.
  const float factor = std::fabs(std::sin(effect->elapsed * kBlinkRate / effect->AnimationSpeed));
  // An AnimationSpeed of 0 makes the quotient infinite or NaN, and its sine NaN; the particle then
  // shows its plain colour. Unlike the fades, this one leaves out the sprite manager's intensity.
  return ScaleChannels(effect->particles[particle].colour, std::isfinite(factor) ? factor : 1.0f);
}

uint32_t EffectAlpha_blinkrandom(const CEffect* effect, int particle) {
  const uint32_t c = effect->particles[particle].colour;
  uint32_t out = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    // A new draw for each channel, alpha included, makes the hue flicker as well as the
    // brightness. Every call uses up four random numbers, so asking twice for the same particle
    // gives different colours.
    const float factor = float(RandomInt(0, 100)) * 0.01f;
    const int v = int(float((c >> shift) & 0xFFu) * factor);
    out |= (uint32_t(v) & 0xFFu) << shift;
  }
  return out;
}
