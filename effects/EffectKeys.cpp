#include "effects/EffectKeys.h"

#include <cstring>

#include "effects/EffectProcTables.h"

namespace {

using K = EffectKeyKind;
using E = CEffectClass;

constexpr EffectKey kEffectKeys[] = {
    {"SoundFilename", &E::SoundFilename, K::FileName},
    {"MeshFilename", &E::MeshFilename, K::FileName},
    {"SizeStart", &E::SizeStart, K::Number},
    {"SizeStop", &E::SizeStop, K::Number},
    {"Color", &E::Color, K::Hex},
    {"DispersionColor", &E::DispersionColor, K::Hex},
    {"BitmapFramesCount", &E::BitmapFramesCount, K::UInt8},
    {"Orientation", &E::Orientation, K::Orientation},
    {"AlwaysOnTop", &E::AlwaysOnTop, K::Flag},
    {"TotalParticlesCount", &E::TotalParticlesCount, K::UInt16},
    {"ParticlesCount", &E::ParticlesCount, K::UInt8},
    {"AlphaProc", &E::AlphaProc, K::AlphaProc},
    {"RadiusStart", &E::RadiusStart, K::Number},
    {"RadiusStop", &E::RadiusStop, K::Number},
    {"AnimationSpeed", &E::AnimationSpeed, K::AnimationSpeed},
    {"MovementSpeed", &E::MovementSpeed, K::Number},
    {"RotationSpeed", &E::RotationSpeed, K::Number},
    {"CreatePeriod", &E::CreatePeriod, K::Number},
    {"isCreatePeriodRandom", &E::isCreatePeriodRandom, K::Flag},
    {"isRotationSpeedRandom", &E::isRotationSpeedRandom, K::Flag},
    {"CreateProc", &E::CreateProc, K::CreateProc},
    {"MoveProc", &E::MoveProc, K::MoveProc},
    {"ChildEffect", &E::ChildEffect, K::ChildEffects},
    {"ChildEffect_X", &E::ChildEffect_X, K::ChildOffset},
    {"ChildEffect_Y", &E::ChildEffect_Y, K::ChildOffset},
    {"ChildEffect_Z", &E::ChildEffect_Z, K::ChildOffset},
    {"parent", std::monostate{}, K::Parent},
};

}  // namespace

std::span<const EffectKey> EffectKeys() {
  return kEffectKeys;
}

const EffectKey* FindEffectKey(const char* name) {
  for (const EffectKey& row : kEffectKeys)
    if (strcmp(row.name, name) == 0) return &row;
  return nullptr;
}

const WordValue kEffectOrientationWords[3] = {
    {"horizontal", kOrientHorizontal},
    {"camera", kOrientCamera},
    {"surface", kOrientSurface},
};

void EffectKeyWords(const EffectKey& row, char* out, size_t size) {
  if (size == 0) return;
  out[0] = '\0';
  switch (row.kind) {
    case EffectKeyKind::AlphaProc:
      JoinWords(kEffectAlphaProcs, out, size);
      break;
    case EffectKeyKind::CreateProc:
      JoinWords(kEffectCreateProcs, out, size);
      break;
    case EffectKeyKind::MoveProc:
      JoinWords(kEffectMoveProcs, out, size);
      break;
    case EffectKeyKind::Orientation:
      JoinWords(kEffectOrientationWords, out, size);
      break;
    default:
      break;
  }
}
