#include "objects/ClassKeys.h"

#include <cstring>

#include "objects/ObjectProcTables.h"

namespace {

using K = ClassKeyKind;
using V = CVisualObject;

constexpr ClassKey kClassKeys[] = {
    {"MeshFilename", &V::MeshFilename, K::MeshFile},
    {"ScaleFactor", &V::ScaleFactor, K::Number},
    {"RotationX", &V::RotationX, K::Number},
    {"RotationY", &V::RotationY, K::Number},
    {"RotationZ", &V::RotationZ, K::Number},
    {"JunctionX", &V::JunctionX, K::Number},
    {"JunctionY", &V::JunctionY, K::Number},
    {"JunctionZ", &V::JunctionZ, K::Number},
    {"isStatic", &V::isStatic, K::Flag},
    {"isLaidOn", &V::isLaidOn, K::LaidOn},
    {"isLong", &V::isLong, K::Long},
    {"LaidOn_Layer", &V::LaidOn_Layer, K::Int16},
    {"isLongTextured", &V::isLongTextured, K::Flag},
    {"isEnemy", &V::isEnemy, K::Flag},
    {"AnimationSpeed", &V::AnimationSpeed, K::AnimationSpeed},
    {"MovementSpeed", &V::MovementSpeed, K::Number},
    {"isFlying", &V::isFlying, K::Flag},
    {"isTransparent", &V::isTransparent, K::Flag},
    {"ActivationDelay", &V::ActivationDelay, K::Number},
    {"ActivationRange", &V::ActivationRange, K::Number},
    {"Strength", &V::Strength, K::Strength},
    {"Damage", &V::Damage, K::Number},
    {"WeaponClass", &V::pVOGun, K::Gun},
    {"RocketClass", &V::pVORocket, K::Weapon},
    {"PlasmaClass", &V::pVOPlasma, K::Weapon},
    {"BombClass", &V::pVOBomb, K::Weapon},
    {"FiringRate", &V::FiringRate, K::Number},
    {"MovementProc", &V::MovementProc, K::MovementProc},
    {"ChildObjClass", &V::ChildObjClass, K::ClassIndex},
    {"Destroyed2Class", &V::Destroyed2Class, K::ClassIndex},
    {"BulletsCreateProc", &V::BulletsCreateFunc, K::BulletsCreateProc},
    {"BulletsCount", &V::BulletsCount, K::Int32},
    {"BulletsMoveProc", &V::BulletMoveFunc, K::BulletMoveProc},
    {"Orientation", &V::Orientation, K::Orientation},
    {"BonusList", &V::BonusList, K::BonusList},
    {"BonusCreation", &V::BonusCreation, K::BonusCreation},
    {"LifeEffect", &V::LifeEffect, K::Effects},
    {"FireEffect", &V::FireEffect, K::Effects},
    {"DestroyEffect", &V::DestroyEffect, K::Effects},
    {"Score", &V::Score, K::Int16},
    {"LifeEffect_RX", &V::LifeEffect_RX, K::Number},
    {"LifeEffect_RY", &V::LifeEffect_RY, K::Number},
    {"LifeEffect_RZ", &V::LifeEffect_RZ, K::Number},
    {"FireEffect_RX", &V::FireEffect_RX, K::Number},
    {"FireEffect_RY", &V::FireEffect_RY, K::Number},
    {"FireEffect_RZ", &V::FireEffect_RZ, K::Number},
    {"FireEffect_X", &V::FireEffect_X, K::Number},
    {"FireEffect_Y", &V::FireEffect_Y, K::Number},
    {"FireEffect_Z", &V::FireEffect_Z, K::Number},
    {"editor_hkey", &V::editor_hkey, K::HotKey},
    {"parent", std::monostate{}, K::Parent},
};

}  // namespace

std::span<const ClassKey> ClassKeys() {
  return kClassKeys;
}

const ClassKey* FindClassKey(const char* name) {
  for (const ClassKey& row : kClassKeys)
    if (strcmp(row.name, name) == 0) return &row;
  return nullptr;
}

const WordValue kOrientationWords[3] = {
    {"horizontal", ORIENT_HORIZONTAL},
    {"camera", ORIENT_CAMERA},
    {"surface", ORIENT_SURFACE},
};

const WordValue kBonusCreationWords[2] = {
    {"static", 0},
    {"dynamic", 1},
};

void ClassKeyWords(const ClassKey& row, char* out, size_t size) {
  if (size == 0) return;
  out[0] = '\0';
  switch (row.kind) {
    case ClassKeyKind::MovementProc:
      JoinWords(kMovementProcs, out, size);
      break;
    case ClassKeyKind::BulletsCreateProc:
      JoinWords(kBulletsCreateProcs, out, size);
      break;
    case ClassKeyKind::BulletMoveProc:
      JoinWords(kBulletMoveProcs, out, size);
      break;
    case ClassKeyKind::Orientation:
      JoinWords(kOrientationWords, out, size);
      break;
    case ClassKeyKind::BonusCreation:
      JoinWords(kBonusCreationWords, out, size);
      break;
    default:
      break;
  }
}
