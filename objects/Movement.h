// The motion step of every active object and the helpers the movement
// procedures aim with. Objects move in two steps a frame: MoveObject applies the
// commands raised during the previous frame (turn, move over or above the
// terrain, animation phase, life effects), then the object's movement procedure
// (ObjectProcs.h) raises new ones. A command therefore takes effect one frame
// after it was raised, and lives for exactly one MoveObject call.
//
// Caller rules: MoveObject reads the game time and the camera angle from
// gp_ObjectWorld (0 and pi/2 without one). The hero's own displacement comes
// from the hero control, which installs it with SetHeroMotion; MoveObject then
// finishes the hero's step (animation phase, commands, life effects) like any
// other object's.
// Main thread only.
#pragma once

#include "landscape/CLandscape.h"
#include "platform/Math.h"

struct CEffectClass;
class CEffectScene;
class CLandscape;
class CModelCollection;
class CVisualObject;

constexpr float kTurnRate = 3.5f;           // radians per second of a turn command
constexpr float kTurnSnapFactor = 1.5f;     // TurnTowards snaps within kTurnRate x this x dt
constexpr float kFlyingClearance = 175.0f;  // height of flying surface objects over the ground
constexpr float kFlyingGroundFloor =
    kOffMapHeight;  // flyers keep over the lowest ground, the height off the map
constexpr float kFlyingHeight =
    kFlyingGroundFloor + kFlyingClearance;  // the lowest flight; horizontal flyers fly here
constexpr float kSlopeLimit = 0.9f;         // walkers' slope adaptation, in MovementSpeed per frame

// The hero's displacement for one motion step: moves hero by its commands and the
// steering inputs; 0 when it cannot continue. Installed by the hero control.
using HeroMotionFn = int (*)(CVisualObject* hero, float dt, CLandscape* landscape, bool editMode);
// Installs (or, with nullptr, removes) the hero's displacement; without one the hero stays in place.
void SetHeroMotion(HeroMotionFn motion);

// a mod 2 pi, in [0, 2 pi).
[[nodiscard]] float WrapAngle(float a);
// Distance between two yaws: min(|a - b|, |wrap(pi/2 - a) - wrap(pi/2 - b)|).
[[nodiscard]] float AngleDistance(float a, float b);
// Signed difference a - b of two yaws, folded into [-pi, pi].
[[nodiscard]] float AngleDelta(float a, float b);
// Screen heading that points from the object at (x, z) to the target at (tx, tz).
[[nodiscard]] float HeadingTo(float x, float z, float tx, float tz);

// Turns object towards screen heading h (yaw h + camera angle): 0 when aligned (yaw
// has just been snapped to the target), 1 while a turn command has been raised.
int TurnTowards(CVisualObject* object, float h, float dt);

// One motion step: applies and clears the commands, follows the ground by the
// orientation, advances the animation phase and starts the life effects once.
// 0 when a camera-oriented object would end at or below the ground (it is left
// where it was and the caller removes it), else 1.
[[nodiscard]] int MoveObject(CVisualObject* object, float dt, CLandscape* landscape, bool editMode);

// Starts an object's life effects once on scene (none without one): up to three, on the
// object, following it, with sound, rotated by LifeEffect_RX/RY/RZ and placed at
// LifeEffectOffset; sets LifeEffectsStarted.
void StartLifeEffects(CEffectScene* scene, CVisualObject* object);

// Starts one effect of tmpl on host through the game's effect scene, following the
// host, with sound, at the given rotation and position offsets (gp_EffectScene). Nothing without a scene.
void StartObjectEffect(const CEffectClass* tmpl, CVisualObject* host, const Vec3& rotationOffset,
                       const Vec3& positionOffset);

// Gives an object created during play the model its MeshFilename names (none for
// images and laid-on objects) from models, loaded on first use; false without models.
bool AttachOwnModel(CVisualObject* object, CModelCollection* models);

// Radius of the object's model in world units (model radius x ScaleFactor; 0 without a model).
[[nodiscard]] float WorldRadius(const CVisualObject* object);
