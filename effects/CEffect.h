// A running effect: a small particle system that starts as a copy of an effect
// class's attribute block (CopyEffectAttrs), is started on a host (a visual
// object with Start1, or a particle of another effect with Start2), makes up to
// 32 particles in bursts, ages, moves and colours them, and draws them as
// squares, frames of an image sheet or small models.
//
// Caller rules: records live in the effect scene's fixed pool (CEffectScene),
// which also starts the child effects a burst asks for; a record outside a scene
// runs the same way but starts no child effects. The host object must outlive
// the record's following, or be detached (CEffectScene::DetachEffects) before it
// goes. Main thread only.
#pragma once

#include <cstdint>

#include "effects/CEffectClass.h"
#include "effects/EffectHost.h"
#include "platform/Math.h"

class CEffectScene;
class CSkinnedMesh;
class RenderDevice;
class Texture;

constexpr int kMaxEffectParticles = 32;
constexpr float kDeadParticle = -16384.0f;  // local x of a dead particle
constexpr int kMaxModelChoices = 10;        // comma-separated model names a particle picks from
constexpr const char* kEffectImageDir = "Bitmaps\\Common\\";

// One particle (116 bytes, as the record lays it out).
struct EffectParticle {
  float age = 0.0f;  // 0 at birth, dead after passing 1
  float localX = kDeadParticle, worldX = 0.0f;
  float localY = 0.0f, worldY = 0.0f;
  float localZ = 0.0f, worldZ = 0.0f;
  uint32_t colour = 0;  // ARGB, the particle's own colour
  float spin = 0.0f;    // turns per second
  char modelName[kEffectNameSize] = {};

  [[nodiscard]] bool IsDead() const { return localX == kDeadParticle; }
  [[nodiscard]] Vec3 World() const { return {worldX, worldY, worldZ}; }
};
static_assert(sizeof(EffectParticle) == 116, "particle record layout");

// Where the camera is, for particles that face it.
struct EffectCamera {
  Vec3 eye;               // world position of the eye
  float angle = kHalfPi;  // camera angle, radians (pi/2 looks along +z)
};

class CEffect : public CEffectClass {
 public:
  CEffect() = default;
  CEffect(const CEffect&) = delete;
  CEffect& operator=(const CEffect&) = delete;

  // Starts on a host (which may be none: the offsets are then world values);
  // 1 when started, 0 when the effect has no CreateProc (it stays inactive).
  int Start1(EffectHost host, int follow, const Vec3& rotationOffset, const Vec3& positionOffset);
  // Starts on a particle of another effect, following it; returns the active flag. With the
  // record the particle belongs to, the child also stops once that record ends or starts again.
  int Start2(const EffectParticle* hostParticle, const CEffect* hostEffect = nullptr);
  // Advances by dt seconds: following, bursts, ageing, positions. 1 while running,
  // 0 when it has just finished (active is then 0).
  int Update(float dt);
  // Draws the living particles with the device (textures through the sprite manager,
  // models through the game's model collection).
  void Draw(RenderDevice* device);

  // World matrix of the still square of particle i: turned to the camera or by the
  // orientation, then moved to the particle.
  [[nodiscard]] Mat4 SquareWorldMatrix(int i, const EffectCamera& camera) const;
  // Stops following the host and bursting; an effect whose particles never age stops at once.
  void Detach();
  // Number of living particles.
  [[nodiscard]] int LivingParticles() const;
  // True when Start2 started it (it rides on a particle, not on an object).
  [[nodiscard]] bool IsChildEffect() const { return isChildEffect != 0; }
  // True when the particles are models (the image name named a .x file at the start).
  [[nodiscard]] bool IsModelEffect() const { return isModelEffect != 0; }

  int32_t active = 0;
  int32_t playSound = 0;
  EffectHost host;                                // not owned; none for a child effect or once detached
  const EffectParticle* pHostParticle = nullptr;  // not owned; set by Start2 until detached
  const CEffect* pHostEffect = nullptr;           // not owned; the record of pHostParticle, when known
  uint32_t hostStarts = 0;                        // pHostEffect's starts when this child began
  uint32_t starts = 0;                            // how many times this record started
  int32_t follow = 0;
  Vec3 rotationOffset;  // radians, added to the host's rotation
  Vec3 positionOffset;  // world units, added to the host's position
  Vec3 origin;          // world point the particles are placed around
  Vec3 orientation;     // radians, turns the particles' squares
  EffectParticle particles[kMaxEffectParticles];
  float elapsed = 0.0f;                 // seconds since the start
  float createTimer = 0.0f;             // seconds since the last burst
  float nextPeriod = 0.0f;              // seconds, the random period of isCreatePeriodRandom effects
  Texture* texture = nullptr;           // looked up when drawing, forgotten at each start
  CSkinnedMesh* pMeshObject = nullptr;  // model of the particle being drawn

  CEffectScene* pScene = nullptr;  // pool that starts this effect's child effects (set by the scene)
  Vec3 hostRotation;               // the host's Rotation as last seen (kept when the host goes)
  int32_t isChildEffect = 0;
  int32_t isModelEffect = 0;

 private:
  void BeginStart();
  int FinishStart();
  void PickModelNames();
  void DrawModels(RenderDevice* device);
  void DrawImages(RenderDevice* device);
};

// Particle helpers shared by the creation, movement and colour procedures.
// Uniform 0..1 from the process-wide generator.
float EffectRandomUnit();
// Random value in -r..r in steps of 0.01.
float EffectRandomSpread(float r);
// Makes up to ParticlesCount new particles in dead slots (at most 32 looked at),
// each placed by place(effect, particle); returns how many were made.
int CreateEffectParticles(CEffect* effect, void (*place)(const CEffect* effect, EffectParticle* particle));
