#include "objects/Movement.h"

#include <cmath>

#include "effects/CEffectClass.h"
#include "effects/CEffectScene.h"
#include "landscape/CLandscape.h"
#include "media/CModelCollection.h"
#include "objects/CVisualObject.h"
#include "objects/ObjectWorld.h"

ObjectWorld* gp_ObjectWorld = nullptr;

namespace {

HeroMotionFn g_HeroMotion = nullptr;

double GameNow() {
  return gp_ObjectWorld ? gp_ObjectWorld->Now() : 0.0;
}
float CameraAngle() {
  return gp_ObjectWorld ? gp_ObjectWorld->CameraAngle() : kCameraAngle;
}

float Ground(const CLandscape* landscape, float x, float z) {
  return landscape ? landscape->GetGroundHeight(x, z) : kOffMapHeight;
}

// Height of object at (x, z) by its orientation; false when a camera-oriented
// object is at or below the ground there.
bool OrientedHeight(const CVisualObject* o, const CLandscape* landscape, float x, float z, float* y) {
  switch (o->Orientation) {
    case ORIENT_SURFACE: {
      // Flyers take the higher of the terrain and kFlyingGroundFloor before the clearance is
      // added, so a deep valley never pulls them below kFlyingHeight; walkers stand exactly on the
      // ground.
      const float g = Ground(landscape, x, z);
      *y = o->isFlying ? std::fmax(g, kFlyingGroundFloor) + kFlyingClearance : g;
      return true;
    }
    case ORIENT_CAMERA:
      if (o->Position.y <= Ground(landscape, x, z)) return false;
      *y = o->Position.y;
      return true;
    default:
      *y = o->Position.y;
      return true;
  }
}

// The animation tail of every motion step, the hero's included.
void FinishStep(CVisualObject* o, bool hero) {
  const uint32_t* c = o->Commands;
  if (c[CMD_FORWARD] || c[CMD_LEFT] || c[CMD_RIGHT] || c[CMD_UP] || c[CMD_DOWN])
    o->AnimPhase = o->StrideFraction;
  else if (c[CMD_BACKWARD])
    o->AnimPhase = 1.0f - o->StrideFraction;
  if ((o->isStatic || hero) && o->AnimationSpeed > 0.0f)
    o->AnimPhase = float(std::fmod(GameNow() / double(o->AnimationSpeed), 1.0));
  for (int i = CMD_FORWARD; i < kCommandCount; ++i) o->Commands[i] = 0;
  if (o->AnimPhase > 1.0f) o->AnimPhase = 0.0f;
  if (o->AnimPhase < 0.0f) o->AnimPhase = 1.0f;
  StartLifeEffects(gp_EffectScene, o);
}

}  // namespace

void SetHeroMotion(HeroMotionFn motion) {
  g_HeroMotion = motion;
}

float WrapAngle(float a) {
  a = std::fmod(a, kTwoPi);
  // fmod keeps the sign of its input, so -0.5 needs a full turn added and becomes about 5.78.
  if (a < 0.0f) a += kTwoPi;
  if (a >= kTwoPi) a = 0.0f;  // a tiny negative angle rounds up to 2 pi
  return a;
}

float AngleDistance(float a, float b) {
  // The second term measures again with the seam moved away from 0. For 0.1 and 6.2 the plain
  // difference is 6.1, but the shifted one gives 0.18, the real gap. Both yaws should already lie
  // in [0, 2 pi).
  return std::fmin(std::fabs(a - b), std::fabs(WrapAngle(kHalfPi - a) - WrapAngle(kHalfPi - b)));
}

float AngleDelta(float a, float b) {
  float d = std::fmin(a - b, WrapAngle(a - kHalfPi) - WrapAngle(b - kHalfPi));
  if (d < -kPi) d += kTwoPi;
  if (d > kPi) d -= kTwoPi;
  return d;
}

float HeadingTo(float x, float z, float tx, float tz) {
  // Heading 0 points to larger z and pi/2 to larger x: a target straight ahead in z gives
  // atan2(-10, 0) = -pi/2, hence 0.
  return -kHalfPi - std::atan2(z - tz, x - tx);
}

int TurnTowards(CVisualObject* o, float h, float dt) {
  const float target = WrapAngle(h + CameraAngle());
  // The snap range is wider than one turn step, so the yaw cannot swing back and forth across the
  // target. With dt 0.02 a step is 0.07 radians and the range 0.105.
  if (AngleDistance(o->Rotation.y, target) <= kTurnRate * kTurnSnapFactor * dt) {
    o->Rotation.y = target;
    return 0;
  }
  o->SetCommand(AngleDelta(o->Rotation.y, target) < 0.0f ? CMD_TURN_POS : CMD_TURN_NEG);
  o->TargetYaw = target;
  return 1;
}

bool AttachOwnModel(CVisualObject* o, CModelCollection* models) {
  if (!models) return false;
  o->pMesh = (o->MeshFilename[0] != '\0' && !o->isLaidOn) ? models->GetModel(o->MeshFilename) : nullptr;
  // Stored even when no mesh was chosen, because objects spawned later take their models from the
  // spawner's collection.
  o->pMeshCollection = models;
  return true;
}

float WorldRadius(const CVisualObject* o) {
  return o->MeshRadius() * o->ScaleFactor;
}

int MoveObject(CVisualObject* o, float dt, CLandscape* landscape, bool editMode) {
  if (o->TypeCode == HERO_TYPE) {
    if (g_HeroMotion && !g_HeroMotion(o, dt, landscape, editMode)) return 0;
    FinishStep(o, true);
    return 1;
  }

  uint32_t* c = o->Commands;
  if (c[CMD_TURN_NEG] || c[CMD_TURN_POS]) {
    o->PrevYaw = o->Rotation.y;
    o->Rotation.y = WrapAngle(o->Rotation.y + (c[CMD_TURN_NEG] ? -kTurnRate * dt : kTurnRate * dt));
    c[CMD_TURN_NEG] = c[CMD_TURN_POS] = 0;
  }

  const float S = o->MovementSpeed;
  const auto along = [c](float speed, float dt2) {
    return c[CMD_FORWARD] ? speed * dt2 : c[CMD_BACKWARD] ? -speed * dt2 : 0.0f;
  };
  const auto across = [c](float speed, float dt2) {
    return c[CMD_LEFT] ? -speed * dt2 : c[CMD_RIGHT] ? speed * dt2 : 0.0f;
  };
  float f = along(S, dt);
  float l = across(S, dt);
  const float v = c[CMD_UP] ? S * dt / 3.0f : c[CMD_DOWN] ? -S * dt / 3.0f : 0.0f;

  if (f != 0.0f || l != 0.0f || v != 0.0f) {
    const float yaw = o->Rotation.y;
    const bool heading = c[CMD_FORWARD] || c[CMD_BACKWARD];
    float dz = 0.0f;
    if (!o->IsBullet() && !o->isFlying && !o->IsChild()) {
      // Ground walkers speed up downhill and slow down uphill, measured from the stride start.
      float lt = l;
      float dzt = 0.0f;
      if (heading) {
        lt -= std::cos(yaw) * f;
        dzt = std::sin(yaw) * f;
      }
      float y1 = 0.0f;
      if (!OrientedHeight(o, landscape, o->Position.x + lt, o->Position.z + dzt, &y1)) return 0;
      const float dh = y1 - o->StridePoint.y;
      float s;
      // Speed follows the height change since the stride began. With S = 50, a rise of 20 gives 30
      // and a drop of 20 gives 70. A rise counts for at most 45, so a climbing walker keeps a
      // tenth of its speed; a drop beyond 45 gives double speed.
      if (dh < -kSlopeLimit * S)
        s = 2.0f * S;
      else if (dh < 0.0f)
        s = S - dh;
      else
        s = S - std::fmin(dh, kSlopeLimit * S);
      f = along(s, dt);
      l = across(s, dt);
    }
    if (heading) {
      l -= std::cos(yaw) * f;
      dz = std::sin(yaw) * f;
    }
    const float x1 = o->Position.x + l;
    const float z1 = o->Position.z + dz;
    float y1;
    if (o->IsBullet())
      y1 = o->Position.y + std::tan(o->Rotation.x) * f;
    else if (!OrientedHeight(o, landscape, x1, z1, &y1))
      return 0;

    const float sx = x1 - o->StridePoint.x;
    const float sz = z1 - o->StridePoint.z;
    const float d = std::sqrt(sx * sx + sz * sz);
    // A moving object without a stride length has no stride to show.
    o->StrideFraction = o->AnimationSpeed > 0.0f ? d / o->AnimationSpeed : 0.0f;
    // The new stride starts at the position before this step, so this must run before Position is
    // overwritten. StrideFraction can pass 1 on that step, and FinishStep brings the phase back
    // into range.
    if (o->AnimationSpeed < d) o->StridePoint = o->Position;
    o->Position = Vec3(x1, y1, z1);
  }

  FinishStep(o, false);
  return 1;
}

void StartLifeEffects(CEffectScene* scene, CVisualObject* o) {
  if (o == nullptr || o->LifeEffectsStarted) return;
  const Vec3 rotation(o->LifeEffect_RX, o->LifeEffect_RY, o->LifeEffect_RZ);
  if (scene) (void)scene->StartEffects(o->LifeEffect, o, 1, rotation, o->LifeEffectOffset, 1);
  // Set even when there is no scene, so the effects are not tried again on a later step.
  o->LifeEffectsStarted = 1;
}

void StartObjectEffect(const CEffectClass* tmpl, CVisualObject* host, const Vec3& rotationOffset,
                       const Vec3& positionOffset) {
  if (gp_EffectScene && tmpl && host)
    (void)gp_EffectScene->StartEffect(tmpl, host, 1, rotationOffset, positionOffset, 1);
}
