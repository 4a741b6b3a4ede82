#include "objects/CVisualObject.h"

#include <cmath>
#include <cstring>

#include "foundation/Log.h"
#include "objects/CLaidOnGrid.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kSideBank = 0.47123894f * 0.5f;  // 13.5 degrees per side step of flybysides

// Model seam: the bounding radius comes from the model collection's meshes once
// they land; until then an object's model has no known radius.
float ModelBoundingRadius(const CSkinnedMesh* mesh) {
  (void)mesh;
  return 0.0f;
}

bool IsFlyBySides(const CVisualObject* o) {
  return o->MovementProc == &Movement_flybysides;
}

}  // namespace

CVisualObject::CVisualObject() = default;
CVisualObject::~CVisualObject() { ReleaseObject(); }

void CVisualObject::SetMeshFilename(const char* name) {
  if (!name) name = "";
  if (strlen(name) >= static_cast<size_t>(kMeshFilenameSize))
    LogMessagef(0, "%s%s", "Warning: Meshfile name is too long - ", name);
  snprintf(MeshFilename, sizeof MeshFilename, "%s", name);
}

void CVisualObject::SetCommand(int command) {
  if (command >= 0 && command < kCommandCount) Commands[command] = 1;
}

void CVisualObject::UpdateWorldMatrix(bool editMode) {
  Mat4 t;
  Mat4 model;
  if (RotationX != 0.0f) model = model * *MatRotationX(&t, RotationX);
  if (RotationY != 0.0f) model = model * *MatRotationY(&t, RotationY);
  if (RotationZ != 0.0f) model = model * *MatRotationZ(&t, RotationZ);
  if (!editMode) {
    if (TypeCode == HERO_TYPE) model = model * *MatRotationX(&t, HeroTilt.x);
    if (IsFlyBySides(this) && isFlying && BulletsCount == 0 && WeaponLevel != 0)
      model = model * *MatRotationX(&t, -WeaponLevel * kSideBank);
  }
  if (ScaleFactor != 1.0f) model = model * *MatScaling(&t, ScaleFactor, ScaleFactor, ScaleFactor);

  Mat4 place;
  const float pitch = Rotation.x;
  if (pitch != 0.0f) {
    if (BulletsCount != 0 && pMesh) {
      place = place * *MatRotationZ(&t, -pitch);
      place = place * *MatTranslation(&t, 0.0f, std::sin(pitch) * MeshRadius() * ScaleFactor, 0.0f);
    } else {
      place = place * *MatRotationX(&t, pitch);
    }
  }
  if (Rotation.y != 0.0f) place = place * *MatRotationY(&t, Rotation.y);
  if (Rotation.z != 0.0f) place = place * *MatRotationZ(&t, Rotation.z);
  place = place * *MatTranslation(&t, JunctionX + Position.x, JunctionY + Position.y, JunctionZ + Position.z);
  if (pParent) place = place * pParent->JunctionMatrix;

  if (pChild) JunctionMatrix = place;
  if (pParent) {
    WorldPosition = Vec3(place.m[3][0], place.m[3][1], place.m[3][2]);
    WorldYaw = Rotation.y - kHalfPi + pParent->Rotation.y;
    if (pParent->pParent) WorldYaw += pParent->pParent->Rotation.y;
  }
  WorldMatrix = model * place;
}

void CVisualObject::ReleaseObject() {
  pLaidOn.reset();
  for (std::unique_ptr<CVisualObject>* w : {&pVOGun, &pVORocket, &pVOPlasma, &pVOBomb}) {
    if (*w) (*w)->ReleaseObject();
    w->reset();
  }
  for (EffectSlot& s : LifeEffect) s.Release();
  for (EffectSlot& s : DestroyEffect) s.Release();
  for (EffectSlot& s : FireEffect) s.Release();
}

float CVisualObject::MeshRadius() const {
  return pMesh ? ModelBoundingRadius(pMesh) : 0.0f;
}

bool CVisualObject::HealthBarVisible(float now) const {
  return LastHitTime > 0.0f && Strength > 0.0f && isEnemy && now - LastHitTime < kHealthBarSeconds;
}
