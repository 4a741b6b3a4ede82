#include "effects/CEffectScene.h"

#include "foundation/Log.h"
#include "platform/Clock.h"

CEffectScene* gp_EffectScene = nullptr;

CEffectScene::CEffectScene() : effects_(std::make_unique<CEffect[]>(kMaxSceneEffects)) {
  for (int i = 0; i < kMaxSceneEffects; ++i) effects_[i].pScene = this;
}

CEffectScene::~CEffectScene() = default;

int CEffectScene::ChooseSlot() {
  if (nextSlot_ < kMaxSceneEffects && effects_[nextSlot_].active) nextSlot_ = kMaxSceneEffects;
  if (nextSlot_ >= kMaxSceneEffects) {
    for (int i = 0; i < kMaxSceneEffects; ++i) {
      if (!effects_[i].active) {
        nextSlot_ = uint16_t(i);
        break;
      }
    }
  }
  if (nextSlot_ >= kMaxSceneEffects) {
    const double now = ClockSeconds();
    if (!warned_ || now - lastWarning_ >= kEffectWarningInterval) {
      LogMessagef(0, "Warning: too many effects in scene - %d", kMaxSceneEffects);
      lastWarning_ = now;
      warned_ = true;
    }
    return -1;
  }
  return nextSlot_;
}

CEffect* CEffectScene::TakeSlot(const CEffectClass* tmpl) {
  if (tmpl == nullptr) return nullptr;
  const int slot = ChooseSlot();
  if (slot < 0) return nullptr;
  CEffect& e = effects_[slot];
  CopyEffectAttrs(&e, tmpl);
  // The hint moves on even if the start then fails; that record stays inactive and a later scan
  // finds it again.
  ++nextSlot_;
  return &e;
}

CEffect* CEffectScene::StartEffect(const CEffectClass* tmpl, EffectHost host, int follow,
                                   const Vec3& rotationOffset, const Vec3& positionOffset, int playSound) {
  CEffect* e = TakeSlot(tmpl);
  if (e == nullptr) return nullptr;
  // Not part of the copied attributes, so without this the value of the record's previous use
  // would remain.
  e->playSound = playSound;
  return e->Start1(host, follow, rotationOffset, positionOffset) ? e : nullptr;
}

int CEffectScene::StartEffects(const EffectSlot* slots, EffectHost host, int follow,
                               const Vec3& rotationOffset, const Vec3& positionOffset, int playSound) {
  int started = 0;
  // A template that fails to start is not counted but does not end the loop; an empty slot does.
  for (int i = 0; i < kEffectSlots && slots[i]; ++i)
    if (StartEffect(slots[i].Get(), host, follow, rotationOffset, positionOffset, playSound)) ++started;
  return started;
}

CEffect* CEffectScene::StartChildEffect(const CEffectClass* tmpl, const EffectParticle* hostParticle,
                                        const CEffect* hostEffect) {
  CEffect* e = TakeSlot(tmpl);
  if (e == nullptr) return nullptr;
  e->playSound = 1;
  return e->Start2(hostParticle, hostEffect) ? e : nullptr;
}

void CEffectScene::DetachParticleEffects(const EffectParticle* particle) {
  if (particle == nullptr) return;
  for (int i = 0; i < kMaxSceneEffects; ++i) {
    CEffect& e = effects_[i];
    if (e.active && e.pHostParticle == particle) e.Detach();
  }
}

void CEffectScene::DetachEffects(EffectHost host) {
  if (!host) return;
  for (int i = 0; i < kMaxSceneEffects; ++i) {
    CEffect& e = effects_[i];
    if (!e.active || e.host.id != host.id) continue;
    e.Detach();
    // Children are hosted on particles and not on the object, so they are found by particle
    // address. This costs 32 passes over the pool, hence the check for a child first.
    if (e.ChildEffect[0])
      for (const EffectParticle& p : e.particles) DetachParticleEffects(&p);
  }
}

void CEffectScene::UpdateEffects(float dt) {
  for (int i = 0; i < kMaxSceneEffects; ++i) {
    CEffect& e = effects_[i];
    // If slots 3 and 9 finish in one pass, the hint ends at 9 and slot 3 is left to a later scan.
    if (e.active && e.Update(dt) == 0) nextSlot_ = uint16_t(i);
  }
}

void CEffectScene::DrawEffects(RenderDevice* device) {
  for (int i = 0; i < kMaxSceneEffects; ++i) {
    CEffect& e = effects_[i];
    if (e.active) e.Draw(device);
  }
}

void CEffectScene::ResetEffects() {
  nextSlot_ = 0;
  // Only the flag is cleared; the attributes and child blocks stay until the slot is taken again.
  for (int i = 0; i < kMaxSceneEffects; ++i) effects_[i].active = 0;
}

int CEffectScene::ActiveCount() const {
  int n = 0;
  for (int i = 0; i < kMaxSceneEffects; ++i)
    if (effects_[i].active) ++n;
  return n;
}
