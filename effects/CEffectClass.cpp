#include "effects/CEffectClass.h"

#include <cstring>

namespace {

// Child effects nest through copies; a chain deeper than this is cut so that a
// malformed table can never recurse without end.
constexpr int kMaxChildDepth = 8;

void CopyBlock(CEffectClass* target, const CEffectClass* source, int depth) {
  memcpy(target->SoundFilename, source->SoundFilename, sizeof target->SoundFilename);
  memcpy(target->MeshFilename, source->MeshFilename, sizeof target->MeshFilename);
  target->SizeStart = source->SizeStart;
  target->SizeStop = source->SizeStop;
  target->Color = source->Color;
  target->DispersionColor = source->DispersionColor;
  target->BitmapFramesCount = source->BitmapFramesCount;
  target->Orientation = source->Orientation;
  target->AlwaysOnTop = source->AlwaysOnTop;
  target->TotalParticlesCount = source->TotalParticlesCount;
  target->ParticlesCount = source->ParticlesCount;
  target->AlphaProc = source->AlphaProc;
  target->RadiusStart = source->RadiusStart;
  target->RadiusStop = source->RadiusStop;
  target->AnimationSpeed = source->AnimationSpeed;
  target->MovementSpeed = source->MovementSpeed;
  target->RotationSpeed = source->RotationSpeed;
  target->CreatePeriod = source->CreatePeriod;
  target->isCreatePeriodRandom = source->isCreatePeriodRandom;
  target->isRotationSpeedRandom = source->isRotationSpeedRandom;
  target->CreateProc = source->CreateProc;
  target->MoveProc = source->MoveProc;
  for (int i = 0; i < kChildEffectSlots; ++i) {
    const CEffectClass* child = source->ChildEffect[i].Get();
    if (child && depth < kMaxChildDepth) {
      CopyBlock(target->ChildEffect[i].Own(), child, depth + 1);
    } else {
      target->ChildEffect[i].Clear();
    }
  }
}

}  // namespace

EffectSlot::EffectSlot() = default;
EffectSlot::~EffectSlot() = default;

const CEffectClass* EffectSlot::Get() const {
  if (ref_) return ref_;
  return ownInUse_ ? own_.get() : nullptr;
}

void EffectSlot::Refer(const CEffectClass* cls) {
  ref_ = cls;
  ownInUse_ = false;
}

CEffectClass* EffectSlot::Own() {
  if (!own_) own_ = std::make_unique<CEffectClass>();
  ref_ = nullptr;
  ownInUse_ = true;
  return own_.get();
}

void EffectSlot::Clear() {
  ref_ = nullptr;
  ownInUse_ = false;
}

void EffectSlot::Release() {
  Clear();
  own_.reset();
}

CEffectClass* CopyEffectAttrs(CEffectClass* target, const CEffectClass* source) {
  if (!target || !source || target == source) return target;
  CopyBlock(target, source, 0);
  return target;
}
