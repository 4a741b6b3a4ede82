// The effect scene: the fixed pool of 200 running effects that the game owns.
// Objects start their life, fire and destroy effects here, effects start their
// child effects here on their own particles, and the game updates and draws the
// pool once per frame and resets it when a mission starts.
//
// Caller rules: the records are created with the scene and never freed or moved,
// so a start never allocates (except the child-effect blocks CopyEffectAttrs
// makes the first time a record receives a template with children). A template
// is only read. An object that is removed or destroyed must be detached with
// DetachEffects before it goes. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "effects/CEffect.h"

constexpr int kMaxSceneEffects = 200;
constexpr double kEffectWarningInterval = 1.0;  // seconds: at most one pool-full warning a second

class CEffectScene {
 public:
  CEffectScene();
  ~CEffectScene();
  CEffectScene(const CEffectScene&) = delete;
  CEffectScene& operator=(const CEffectScene&) = delete;

  // Starts a copy of tmpl on a host; the record started, or null when the pool is full
  // or the template cannot start.
  CEffect* StartEffect(const CEffectClass* tmpl, EffectHost host, int follow, const Vec3& rotationOffset,
                       const Vec3& positionOffset, int playSound);
  // Starts the effects of up to three slots (stopping at the first empty one) on host
  // with the same arguments; the number started.
  int StartEffects(const EffectSlot* slots, EffectHost host, int follow, const Vec3& rotationOffset,
                   const Vec3& positionOffset, int playSound);
  // Starts a copy of tmpl on a particle, with sound; the record, or null as above. hostEffect is
  // the record the particle belongs to: the child stops when that record ends or starts again.
  CEffect* StartChildEffect(const CEffectClass* tmpl, const EffectParticle* hostParticle,
                            const CEffect* hostEffect = nullptr);
  // Every running effect of host stops following it and bursting, and fades out where it is.
  void DetachEffects(EffectHost host);
  // The same for the running effects hosted on particle (not their children).
  void DetachParticleEffects(const EffectParticle* particle);
  // Updates every active record by dt seconds, in slot order.
  void UpdateEffects(float dt);
  // Draws every active record, in slot order.
  void DrawEffects(RenderDevice* device);
  // Every record inactive; called when a mission starts.
  void ResetEffects();

  // Camera used by particles that face it; the game sets it before drawing.
  void SetCamera(const Vec3& eye, float angle) {
    camera_.eye = eye;
    camera_.angle = angle;
  }
  [[nodiscard]] const EffectCamera& Camera() const { return camera_; }

  [[nodiscard]] CEffect& Effect(int slot) { return effects_[slot]; }
  [[nodiscard]] const CEffect& Effect(int slot) const { return effects_[slot]; }
  // Number of active records.
  [[nodiscard]] int ActiveCount() const;
  [[nodiscard]] int NextSlotHint() const { return nextSlot_; }

 private:
  // Index of the record the next start uses, or -1 (warned) when every record is active.
  int ChooseSlot();
  // The record of the next start, filled from tmpl; nullptr when there is no template or no free record.
  CEffect* TakeSlot(const CEffectClass* tmpl);

  uint16_t nextSlot_ = 0;
  std::unique_ptr<CEffect[]> effects_;
  EffectCamera camera_;
  double lastWarning_ = 0.0;  // clock seconds of the last pool-full warning
  bool warned_ = false;
};

// The game's effect scene; set and cleared by the game object.
extern CEffectScene* gp_EffectScene;
