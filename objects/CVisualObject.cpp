#include "objects/CVisualObject.h"

#include <cmath>
#include <cstring>

#include "foundation/Log.h"
#include "media/CSkinnedMesh.h"
#include "media/CSpriteManager.h"
#include "objects/CLaidOnGrid.h"
#include "objects/CVOClasses.h"
#include "objects/ObjectWorld.h"
#include "platform/RenderDevice.h"

namespace {

constexpr float kSideBank = 0.47123894f * 0.5f;  // 13.5 degrees per side step of flybysides
constexpr float kBarWidthOfRadius = 0.8f;
constexpr float kBarHeight = 3.0f;
constexpr const char* kBarTexture = "Bitmaps\\Game\\QL_power.jpg";
constexpr float kBarU0 = 0.578125f, kBarU1 = 0.609375f;
constexpr float kBarVTop = 0.63671875f, kBarVBottom = 0.65234375f;
const uint16_t kQuadStrip[6] = {0, 1, 2, 3, 2, 1};  // left top, right top, left bottom, right bottom

// Members must stay in this order, position then texture coordinates, to match the FVF_XYZ and
// FVF_TEX1 format set before drawing.
struct BarTexVertex {
  float x, y, z;
  float u, v;
};
struct BarColourVertex {
  float x, y, z;
  uint32_t colour;
};

bool IsFlyBySides(const CVisualObject* o) {
  return o->MovementProc == &Movement_flybysides;
}

}  // namespace

void LoadHealthBarTexture() {
  (void)g_SpriteManager.GetTexture(kBarTexture);
}

CVisualObject::CVisualObject() = default;
CVisualObject::~CVisualObject() {
  ReleaseObject();
}

void CVisualObject::SetMeshFilename(const char* name) {
  if (!name) name = "";
  if (strlen(name) >= static_cast<size_t>(kMeshFilenameSize))
    LogMessagef(0, "%s%s", "Warning: Meshfile name is too long - ", name);
  snprintf(MeshFilename, sizeof MeshFilename, "%s", name);
}

void CVisualObject::SetCommand(int command) {
  if (command >= 0 && command < kCommandCount) Commands[command] = 1;
}

// Builds two matrices. model holds the fixed turns, banking and scale; place holds the object's
// own turn, its offset and the parent's placement. Vectors are rows, so the left factor acts first
// and the translation sits in row 3.
void CVisualObject::UpdateWorldMatrix(bool editMode) {
  Mat4 t;
  Mat4 model;
  if (RotationX != 0.0f) model = model * *MatRotationX(&t, RotationX);
  if (RotationY != 0.0f) model = model * *MatRotationY(&t, RotationY);
  if (RotationZ != 0.0f) model = model * *MatRotationZ(&t, RotationZ);
  if (!editMode) {
    if (TypeCode == HERO_TYPE) model = model * *MatRotationX(&t, HeroTilt.x);
    // For this movement WeaponLevel acts as a signed side step: 2 banks the model by -27 degrees,
    // -1 by 13.5, and 0 needs no turn.
    if (IsFlyBySides(this) && isFlying && BulletsCount == 0 && WeaponLevel != 0)
      model = model * *MatRotationX(&t, -WeaponLevel * kSideBank);
  }
  if (ScaleFactor != 1.0f) model = model * *MatScaling(&t, ScaleFactor, ScaleFactor, ScaleFactor);

  Mat4 place;
  const float pitch = Rotation.x;
  if (pitch != 0.0f) {
    if (BulletsCount != 0 && pMesh) {
      // A bullet with a model pitches about z instead of x, then shifts by sin(pitch) times its
      // scaled radius: with pitch 0.5, radius 10 and scale 1 it rises about 4.8 units.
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

  // The child gets place without model, so it follows the parent's turn and position but not its
  // scale, fixed turns or banking.
  if (pChild) JunctionMatrix = place;
  if (pParent) {
    WorldPosition = Vec3(place.m[3][0], place.m[3][1], place.m[3][2]);
    // Yaws are summed by hand over at most two ancestors; a longer chain would need its further
    // yaws added here.
    WorldYaw = Rotation.y - kHalfPi + pParent->Rotation.y;
    if (pParent->pParent) WorldYaw += pParent->pParent->Rotation.y;
  }
  WorldMatrix = model * place;
}

// Also run by the destructor. The owning pointers are null after the first run, so a second one
// skips the weapon records.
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
  return pMesh ? pMesh->SphereRadius() : 0.0f;
}

bool CVisualObject::HealthBarVisible(double now) const {
  return LastHitTime > 0.0f && Strength > 0.0f && isEnemy && now - LastHitTime < kHealthBarSeconds;
}

HealthBarMeasure CVisualObject::MeasureHealthBar(const CVOClasses& classes) const {
  HealthBarMeasure bar;
  const float radius = MeshRadius();
  bar.width = radius * ScaleFactor * kBarWidthOfRadius;
  bar.remaining = Strength;
  const CVisualObject* cls = classes.ClassOf(ClassID);
  bar.full = cls ? cls->Strength : Strength;
  const char* name = classes.NameOf(ClassID);
  const size_t len = name ? strlen(name) : 0;
  if (len >= 3 && name[len - 3] == '_' && name[len - 2] == 'd') {
    // Every later stage counts; a chain of Destroyed2Class that loops is walked
    // at most once per class.
    int next = cls ? cls->Destroyed2Class : 0;
    for (int steps = 0; next != 0 && steps < classes.Count(); ++steps) {
      const CVisualObject* stage = classes.ClassOf(next);
      if (!stage) break;
      if (stage->Strength > 0.0f && stage->isEnemy) bar.remaining += stage->Strength;
      next = stage->Destroyed2Class;
    }
    bar.full += bar.remaining - Strength;
    // The stages before this one are lost already but belong to the whole: the classes that turn
    // into this one when destroyed, walked back at most once per class.
    int current = ClassID;
    for (int steps = 0; steps < classes.Count(); ++steps) {
      int previous = -1;
      for (int k = 1; k < classes.Count() && previous < 0; ++k) {
        const CVisualObject* c = classes.ClassOf(k);
        if (k != current && c && c->Destroyed2Class == current) previous = k;
      }
      if (previous < 0 || previous == ClassID) break;
      const CVisualObject* stage = classes.ClassOf(previous);
      if (stage->Strength > 0.0f && stage->isEnemy) bar.full += stage->Strength;
      current = previous;
    }
    bar.base = Position.y + radius * ScaleFactor;
  } else {
    bar.base = Position.y + 2.0f * ScaleFactor * radius;
  }
  return bar;
}

int CVisualObject::ImageSheetSide() const {
  const size_t len = strlen(MeshFilename);
  // The length test keeps len - 6 from wrapping below zero. In name_4.png, index 4 is the
  // underscore and index 5 the digit, so the extension must have three letters.
  if (len > 5 && MeshFilename[len - 6] == '_') {
    const char digit = MeshFilename[len - 5];
    if (digit >= '1' && digit <= '9') return digit - '0';
  }
  return 1;
}

int CVisualObject::ImageFrame() const {
  const int n = ImageSheetSide();
  const float phase = AnimPhase > 0.0f ? AnimPhase : 0.0f;  // also NaN
  // With a 4 x 4 sheet, phase 0.53 gives 16 x 0.53 = 8.48, so frame 8. Clamping the phase first
  // keeps the conversion to int in range.
  int frame = static_cast<int>(static_cast<float>(n * n) * (phase < 1.0f ? phase : 1.0f));
  if (frame >= n * n) frame = n * n - 1;  // a phase of exactly 1 shows the last frame
  return frame;
}

void CVisualObject::DrawObject(RenderDevice* device, const CLandscape* landscape, double now) {
  if (!device) return;
  device->SetTransform(TS_WORLD, WorldMatrix);
  if (isLaidOn && pLaidOn) {
    if (pLaidOn->IsDirty()) pLaidOn->Rebuild(landscape);
    pLaidOn->Draw(device);
    return;
  }
  if (!pMesh) {
    Texture* texture = g_SpriteManager.GetTexture(MeshFilename);
    const int n = ImageSheetSide();
    const int frame = ImageFrame();
    const uint32_t colourVertex = device->GetRenderState(RS_COLORVERTEX);
    device->SetRenderState(RS_COLORVERTEX, 1);
    device->SetRenderState(RS_ZWRITEENABLE, 0);
    device->SetRenderState(RS_COLORWRITEENABLE,
                           COLORWRITE_RED | COLORWRITE_GREEN | COLORWRITE_BLUE | COLORWRITE_ALPHA);
    g_SpriteManager.DrawWorldQuad(texture, Position.x, Position.y, Position.z, Rotation.x, Rotation.y - kPi,
                                  0.0f, ScaleFactor, frame, n);
    device->SetRenderState(RS_ZWRITEENABLE, 1);
    device->SetRenderState(RS_COLORVERTEX, colourVertex);
  } else {
    (void)pMesh->RenderObject(AnimPhase);
    if (HealthBarVisible(now) && gp_VOClasses) DrawHealthBar(device, *gp_VOClasses);
  }
  if (pChild) pChild->DrawObject(device, landscape, now);
}

void CVisualObject::DrawHealthBar(RenderDevice* device, const CVOClasses& classes) const {
  const HealthBarMeasure bar = MeasureHealthBar(classes);
  // Written as a negation so that NaN is refused along with zero and negatives, before full is
  // used as a divisor.
  if (!(bar.full > 0.0f)) return;
  const float w = bar.width;
  float f = w * bar.remaining / bar.full;
  if (f > w) f = w;
  if (f < 0.0f) f = 0.0f;
  Mat4 t;
  // A translation alone, so the bar keeps to the world axes and does not turn or scale with the
  // object.
  device->SetTransform(TS_WORLD, *MatTranslation(&t, Position.x, bar.base, Position.z));
  const uint32_t lighting = device->GetRenderState(RS_LIGHTING);
  device->SetRenderState(RS_LIGHTING, 0);

  const float left = -w / 2.0f;
  // The texture coordinates do not depend on f, so a shorter bar squeezes the image rather than
  // cropping it.
  const BarTexVertex filled[4] = {
      {left, kBarHeight, 0.0f, kBarU0, kBarVTop},
      {left + f, kBarHeight, 0.0f, kBarU1, kBarVTop},
      {left, 0.0f, 0.0f, kBarU0, kBarVBottom},
      {left + f, 0.0f, 0.0f, kBarU1, kBarVBottom},
  };
  device->SetVertexFormat(FVF_XYZ | FVF_TEX1);
  device->SetTexture(0, g_SpriteManager.GetTexture(kBarTexture));
  (void)device->DrawIndexedPrimitiveUP(PT_TRIANGLESTRIP, 0, 4, 2, kQuadStrip, filled, sizeof(BarTexVertex));

  const float right = w / 2.0f;
  // Starts at right - (w - f), which equals left + f, so the two parts meet without gap or
  // overlap.
  const BarColourVertex missing[4] = {
      {right - (w - f), kBarHeight, 0.0f, 0u},
      {right, kBarHeight, 0.0f, 0u},
      {right - (w - f), 0.0f, 0.0f, 0u},
      {right, 0.0f, 0.0f, 0u},
  };
  device->SetVertexFormat(FVF_XYZ | FVF_DIFFUSE);
  device->SetTexture(0, nullptr);
  (void)device->DrawIndexedPrimitiveUP(PT_TRIANGLESTRIP, 0, 4, 2, kQuadStrip, missing,
                                       sizeof(BarColourVertex));

  device->SetRenderState(RS_LIGHTING, lighting);
}

void SetChainActive(CVisualObject* object, int value) {
  // A chain never holds more objects than a table; the bound also stops a looped chain.
  for (int n = 0; object != nullptr && n < kMaxLevelObjects; object = object->pChild, ++n)
    object->isActive = value;
}
