#include "effects/CEffectScene.h"

#include "foundation/Log.h"
#include "platform/Clock.h"

CEffectScene* gp_EffectScene = nullptr;

CEffectScene::CEffectScene() : effects(std::make_unique<CEffect[]>(kMaxSceneEffects)) {
  for (int i = 0; i < kMaxSceneEffects; ++i) effects[i].pScene = this;
}

CEffectScene::~CEffectScene() = default;

int CEffectScene::ChooseSlot() {
  if (nextSlot < kMaxSceneEffects && effects[nextSlot].active) nextSlot = kMaxSceneEffects;
  if (nextSlot >= kMaxSceneEffects) {
    for (int i = 0; i < kMaxSceneEffects; ++i) {
      if (!effects[i].active) {
        nextSlot = uint16_t(i);
        break;
      }
    }
  }
  if (nextSlot >= kMaxSceneEffects) {
    const uint32_t now = ClockMilliseconds();
    if (!warned || now - lastWarningMs >= kEffectWarningIntervalMs) {
      LogMessagef(0, "Warning: too many effects in scene - %d", kMaxSceneEffects);
      lastWarningMs = now;
      warned = true;
    }
    return -1;
  }
  return nextSlot;
}

CEffect* CEffectScene::TakeSlot(const CEffectClass* tmpl) {
  if (tmpl == nullptr) return nullptr;
  const int slot = ChooseSlot();
  if (slot < 0) return nullptr;
  CEffect& e = effects[slot];
  CopyEffectAttrs(&e, tmpl);
  ++nextSlot;
  return &e;
}

CEffect* CEffectScene::StartEffect(const CEffectClass* tmpl, EffectHost host, int follow,
                                   const Vec3& rotationOffset, const Vec3& positionOffset, int playSound) {
  CEffect* e = TakeSlot(tmpl);
  if (e == nullptr) return nullptr;
  e->playSound = playSound;
  return e->Start1(host, follow, rotationOffset, positionOffset) ? e : nullptr;
}

int CEffectScene::StartEffects(const EffectSlot* slots, EffectHost host, int follow, const Vec3& rotationOffset,
                               const Vec3& positionOffset, int playSound) {
  int started = 0;
  for (int i = 0; i < kEffectSlots && slots[i]; ++i)
    if (StartEffect(slots[i].Get(), host, follow, rotationOffset, positionOffset, playSound)) ++started;
  return started;
}

CEffect* CEffectScene::StartChildEffect(const CEffectClass* tmpl, const EffectParticle* hostParticle) {
  CEffect* e = TakeSlot(tmpl);
  if (e == nullptr) return nullptr;
  e->playSound = 1;
  return e->Start2(hostParticle) ? e : nullptr;
}

void CEffectScene::DetachParticleEffects(const EffectParticle* particle) {
  if (particle == nullptr) return;
  for (int i = 0; i < kMaxSceneEffects; ++i) {
    CEffect& e = effects[i];
    if (e.active && e.pHostParticle == particle) e.Detach();
  }
}

void CEffectScene::DetachEffects(EffectHost host) {
  if (!host) return;
  for (int i = 0; i < kMaxSceneEffects; ++i) {
    CEffect& e = effects[i];
    if (!e.active || e.host.id != host.id) continue;
    e.Detach();
    if (e.ChildEffect[0])
      for (const EffectParticle& p : e.particles) DetachParticleEffects(&p);
  }
}

void CEffectScene::UpdateEffects(float dt) {
  for (int i = 0; i < kMaxSceneEffects; ++i) {
    CEffect& e = effects[i];
    if (e.active && e.Update(dt) == 0) nextSlot = uint16_t(i);
  }
}

void CEffectScene::DrawEffects(RenderDevice* device) {
  for (int i = 0; i < kMaxSceneEffects; ++i) {
    CEffect& e = effects[i];
    if (e.active) e.Draw(device);
  }
}

void CEffectScene::ResetEffects() {
  nextSlot = 0;
  for (int i = 0; i < kMaxSceneEffects; ++i) effects[i].active = 0;
}

int CEffectScene::ActiveCount() const {
  int n = 0;
  for (int i = 0; i < kMaxSceneEffects; ++i)
    if (effects[i].active) ++n;
  return n;
}
