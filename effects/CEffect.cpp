#include "effects/CEffect.h"

#include <cmath>
#include <cstring>

#include "effects/CEffectScene.h"
#include "effects/EffectProcs.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/Text.h"
#include "media/CModelCollection.h"
#include "media/COggManager.h"
#include "media/CSkinnedMesh.h"
#include "media/CSpriteManager.h"
#include "platform/RenderDevice.h"

namespace {

constexpr uint16_t kTotalDone = 65535;       // stored once the first burst used up the total
constexpr float kCameraSquareLift = 500.0f;  // eye height added when tilting squares to the camera
constexpr float kCameraSheetLift = 200.0f;   // the same for frames of an image sheet
constexpr float kModelSpinRate = -3.0f;      // radians per unit of age, even particles only
constexpr uint32_t kSquareFvf = FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEX1;
constexpr uint16_t kSquareIndices[6] = {0, 1, 2, 3, 2, 1};

// The member order has to match kSquareFvf: position, normal, diffuse colour, one pair of texture
// coordinates.
struct SquareVertex {
  float x, y, z;
  float nx, ny, nz;
  uint32_t diffuse;
  float u, v;
};

float ParticleSize(const CEffect& e, float age) {
  return (1.0f - age) * e.SizeStart + age * e.SizeStop;
}

// Copies the entry [begin, end) of a name list into out, without surrounding blanks.
void CopyEntry(char (&out)[kEffectNameSize], const char* begin, const char* end) {
  while (begin < end && *begin == ' ') ++begin;
  while (end > begin && end[-1] == ' ') --end;
  size_t n = size_t(end - begin);
  // Cut so that the terminator still fits.
  if (n >= sizeof out) n = sizeof out - 1;
  memcpy(out, begin, n);
  out[n] = '\0';
}

// Death is marked in localX alone; age, colour and world position keep their last values.
void KillParticles(CEffect* e) {
  for (EffectParticle& p : e->particles) p.localX = kDeadParticle;
}

}  // namespace

// Yields exactly 1.0 when the generator returns kRandMax, so a caller that scales it to an index
// has to guard the upper end.
float EffectRandomUnit() {
  return float(NextRandom()) / float(kRandMax);
}

float EffectRandomSpread(float r) {
  // A radius that no world holds (a mistyped or hostile effects.def) spreads over the most steps an
  // int can count instead of converting out of range; a negative or NaN radius has no steps.
  constexpr int kMostSteps = 1 << 30;
  const float scaled = 200.0f * r;
  const int steps = scaled > 0.0f ? (scaled < float(kMostSteps) ? int(scaled) : kMostSteps) : 0;
  return float(RandomInt(0, steps)) * 0.01f - r;
}

int CreateEffectParticles(CEffect* effect, void (*place)(const CEffect* effect, EffectParticle* particle)) {
  int made = 0;
  for (int i = 0; i < kMaxEffectParticles && made < effect->ParticlesCount; ++i) {
    EffectParticle& p = effect->particles[i];
    if (!p.IsDead()) continue;
    place(effect, &p);
    p.age = 0.0f;
    uint32_t colour = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
      const float base = float((effect->Color >> shift) & 0xFFu);
      const float spread = float((effect->DispersionColor >> shift) & 0xFFu);
      const int channel = int(base + (EffectRandomUnit() - 0.5f) * spread);
      colour |= (uint32_t(channel) & 0xFFu) << shift;
    }
    p.colour = colour;
    p.spin = effect->isRotationSpeedRandom ? (EffectRandomUnit() - 0.5f) * effect->RotationSpeed
                                           : effect->RotationSpeed;
    ++made;
    // The particle's birth position, so that it is drawn and hosts its children where it is
    // from the start rather than at its bare offset.
    if (effect->MoveProc) {
      effect->MoveProc(effect);
    } else {
      p.worldX = p.localX;
      p.worldY = p.localY;
      p.worldZ = p.localZ;
    }
    if (effect->pScene) {
      for (const EffectSlot& child : effect->ChildEffect) {
        if (!child) break;
        (void)effect->pScene->StartChildEffect(child.Get(), &p, effect);
      }
    }
  }
  return made;
}

// Has to run before FinishStart puts the image directory in front of MeshFilename, since models
// are looked up by the bare name.
void CEffect::PickModelNames() {
  if (strchr(MeshFilename, ',') == nullptr) {
    for (EffectParticle& p : particles) CopyText(p.modelName, MeshFilename);
    return;
  }
  // Each entry runs to the next comma; entries after the tenth are not offered.
  const char* starts[kMaxModelChoices];
  int count = 0;
  starts[count++] = MeshFilename;
  for (const char* c = MeshFilename; *c && count < kMaxModelChoices; ++c)
    if (*c == ',') starts[count++] = c + 1;
  for (EffectParticle& p : particles) {
    int index = int(EffectRandomUnit() * float(count));
    // A random value of exactly 1.0 would give an index one past the last entry.
    if (index >= count) index = count - 1;
    const char* begin = starts[index];
    // Only the starts were stored, so the end is searched for again; the last entry ends with the
    // string.
    const char* stop = strchr(begin, ',');
    if (stop == nullptr) stop = begin + strlen(begin);
    CopyEntry(p.modelName, begin, stop);
  }
}

void CEffect::BeginStart() {
  ++starts;
  KillParticles(this);
  PickModelNames();
  elapsed = 0.0f;
  createTimer = 0.0f;
  nextPeriod = CreatePeriod;
  if (playSound && SoundFilename[0] != '\0')
    (void)g_OggManager.PlaySound(g_OggManager.FindSoundEvent(SoundFilename), 0, 1.0f);
}

int CEffect::FinishStart() {
  // Active before the first burst, so that the child effects it starts cannot take this record.
  active = 1;
  // Cleared so that DrawImages fetches the image that belongs to the new name.
  texture = nullptr;
  pMeshObject = nullptr;
  CreateProc(this);
  // Zero means no limit. Otherwise the first burst is charged here: a total of 10 in bursts of 4
  // leaves 6, and Update then makes 4 and a last 2.
  if (TotalParticlesCount != 0) {
    TotalParticlesCount = uint16_t(TotalParticlesCount - ParticlesCount);
    if (TotalParticlesCount == 0) TotalParticlesCount = kTotalDone;
  }
  const size_t len = strlen(MeshFilename);
  // Reads the sheet size from a name such as "smoke_4.png": the digit before a three-letter
  // extension makes it 4 by 4 frames. The length test comes first because the subtraction is
  // unsigned.
  if (len >= 6 && MeshFilename[len - 6] == '_') {
    const char digit = MeshFilename[len - 5];
    if (digit >= '1' && digit <= '9') BitmapFramesCount = uint8_t(digit - '0');
  }
  isModelEffect = strstr(MeshFilename, ".x") != nullptr;
  char name[kEffectNameSize];
  // The name is saved first because the directory is written over the same buffer.
  CopyText(name, MeshFilename);
  const size_t dirLen = CopyText(MeshFilename, kEffectImageDir);
  CopyText(MeshFilename + dirLen, sizeof MeshFilename - dirLen, name);
  return 1;
}

int CEffect::Start1(EffectHost followed, int followHost, const Vec3& rotOffset, const Vec3& posOffset) {
  if (active) LogMessage("Error: CEffect::Start1 called in active effect!");
  follow = followHost;
  host = followed;
  pHostParticle = nullptr;
  pHostEffect = nullptr;
  isChildEffect = 0;
  rotationOffset = rotOffset;
  positionOffset = posOffset;
  hostRotation = host ? *host.rotation : Vec3();
  origin = (host ? *host.position : Vec3()) + positionOffset;
  orientation = hostRotation + rotationOffset;
  BeginStart();
  if (CreateProc == nullptr) {
    active = 0;
    return 0;
  }
  return FinishStart();
}

int CEffect::Start2(const EffectParticle* hostParticle, const CEffect* hostEffect) {
  if (active) LogMessage("Error: CEffect::Start1 called in active effect!");
  follow = 1;
  host = nullptr;
  pHostParticle = hostParticle;
  pHostEffect = hostEffect;
  hostStarts = hostEffect ? hostEffect->starts : 0;
  isChildEffect = 1;
  rotationOffset = Vec3();
  positionOffset = Vec3();
  hostRotation = Vec3();
  origin = hostParticle ? hostParticle->World() : Vec3();
  orientation = Vec3();
  if (isRotationSpeedRandom && isCreatePeriodRandom) {
    const float yaw = EffectRandomUnit() * kTwoPi;
    rotationOffset.y = yaw;
    orientation.y = yaw;
  }
  BeginStart();
  if (CreateProc == nullptr) {
    active = 0;
    return 0;
  }
  FinishStart();
  return active;
}

int CEffect::Update(float dt) {
  if (follow) {
    if (host) {
      hostRotation = *host.rotation;
      origin = *host.position + positionOffset;
      orientation = *host.rotation + rotationOffset;
    } else if (pHostParticle) {
      // A host record that ended, or started again on its slot, no longer holds this child's
      // particle, though a new particle may live where it was.
      const bool hostGone = pHostEffect && (!pHostEffect->active || pHostEffect->starts != hostStarts);
      if (hostGone || pHostParticle->IsDead()) {
        // Its own particles go with it, so that effects riding on them stop as well.
        KillParticles(this);
        active = 0;
        return 0;
      }
      origin = pHostParticle->World();
    }
  }

  createTimer += dt;
  if (CreatePeriod != 0.0f) {
    const float period = isCreatePeriodRandom ? nextPeriod : CreatePeriod;
    if (createTimer > period) {
      if (isCreatePeriodRandom) nextPeriod = float(NextRandom()) * CreatePeriod / float(kRandMax);
      createTimer -= CreatePeriod;
      if (CreateProc) {
        if (TotalParticlesCount == 0) {
          CreateProc(this);
        } else if (TotalParticlesCount > ParticlesCount) {
          TotalParticlesCount = uint16_t(TotalParticlesCount - ParticlesCount);
          CreateProc(this);
        } else {
          CreatePeriod = 0.0f;
          ParticlesCount = uint8_t(TotalParticlesCount);
          TotalParticlesCount = kTotalDone;
          CreateProc(this);
        }
      }
    }
  }

  elapsed += dt;
  int living = 0;
  for (EffectParticle& p : particles) {
    if (p.IsDead()) continue;
    p.age += dt * MovementSpeed;
    if (p.age > 1.0f) {
      p.localX = kDeadParticle;
    } else {
      ++living;
    }
  }
  if (living == 0 && CreatePeriod == 0.0f) {
    active = 0;
    return 0;
  }

  if (MoveProc) {
    MoveProc(this);
  } else {
    for (EffectParticle& p : particles) {
      if (p.IsDead()) continue;
      p.worldX = p.localX;
      p.worldY = p.localY;
      p.worldZ = p.localZ;
    }
  }
  return 1;
}

void CEffect::Detach() {
  follow = 0;
  CreatePeriod = 0.0f;
  // The host may be gone soon; what drawing needs of it is kept in hostRotation.
  host = nullptr;
  pHostParticle = nullptr;
  pHostEffect = nullptr;
  if (MovementSpeed == 0.0f) active = 0;
}

int CEffect::LivingParticles() const {
  int n = 0;
  for (const EffectParticle& p : particles)
    if (!p.IsDead()) ++n;
  return n;
}

void CEffect::Draw(RenderDevice* device) {
  if (device == nullptr) return;
  if (isModelEffect) {
    DrawModels(device);
  } else {
    DrawImages(device);
  }
}

void CEffect::DrawModels(RenderDevice* device) {
  if (isChildEffect) {
    LogMessage("Unsupported mesh child effect!");
    KillParticles(this);
    active = 0;
    return;
  }
  for (int i = 0; i < kMaxEffectParticles; ++i) {
    const EffectParticle& p = particles[i];
    if (p.IsDead()) continue;
    pMeshObject = gp_ModelCollection ? gp_ModelCollection->GetModel(p.modelName) : nullptr;
    if (pMeshObject == nullptr) continue;
    const float radius = pMeshObject->SphereRadius();
    // Written as a negation so that a NaN radius is skipped too.
    if (!(radius > 0.0f)) continue;  // a model without extent has nothing to scale
    const float a = p.age;
    // The model's bounding sphere gets twice the particle size as its radius: size 10 with radius
    // 5 scales by 4.
    const float s = 2.0f * ParticleSize(*this, a) / radius;
    const float k = (i % 2 == 0) ? kModelSpinRate : 0.0f;
    Mat4 rx, rz, scale, move;
    MatRotationX(&rx, a * k);
    MatRotationZ(&rz, a * k);
    MatScaling(&scale, s, s, s);
    MatTranslation(&move, p.worldX, p.worldY, p.worldZ);
    device->SetTransform(TS_WORLD, rx * rz * scale * move);
    SetAlphaBlendTextureTimesDiffuse(device);
    (void)pMeshObject->RenderObject(a);
    device->SetRenderState(RS_ALPHABLENDENABLE, 0);
  }
}

// Places a square that lies flat in the XZ plane.
Mat4 CEffect::SquareWorldMatrix(int i, const EffectCamera& camera) const {
  const EffectParticle& p = particles[i];
  Mat4 world, step;
  if (Orientation == kOrientCamera) {
    if (orientation.y != 0.0f) world = world * *MatRotationY(&step, rotationOffset.y);
    // Straight below or above the eye the square stays flat, and it tilts more with distance along
    // z. An eye at height 300 and a particle at height 0, 800 away, give atan2(800, 800), or 45
    // degrees. Sideways distance is ignored.
    const float tilt = std::atan2(p.worldZ - camera.eye.z, camera.eye.y + kCameraSquareLift - p.worldY);
    world = world * *MatRotationX(&step, -tilt);
  } else {
    if (orientation.x != 0.0f) world = world * *MatRotationX(&step, orientation.x);
    if (orientation.y != 0.0f) world = world * *MatRotationY(&step, orientation.y);
    if (orientation.z != 0.0f) world = world * *MatRotationZ(&step, orientation.z);
  }
  return world * *MatTranslation(&step, p.worldX, p.worldY, p.worldZ);
}

void CEffect::DrawImages(RenderDevice* device) {
  static const EffectCamera kNoCamera;
  const EffectCamera& camera = pScene ? pScene->Camera() : kNoCamera;
  const bool cameraFacing = Orientation == kOrientCamera;
  const int n = BitmapFramesCount;

  device->SetVertexFormat(kSquareFvf);
  if (texture == nullptr) texture = g_SpriteManager.GetTexture(MeshFilename);
  device->SetTexture(0, texture);
  device->SetRenderState(RS_LIGHTING, 0);
  device->SetRenderState(RS_COLORVERTEX, 1);
  // Without depth writes the overlapping squares do not hide one another, while the depth test
  // still applies.
  device->SetRenderState(RS_ZWRITEENABLE, 0);
  if (AlwaysOnTop) device->SetRenderState(RS_ZFUNC, CMP_ALWAYS);
  device->SetRenderState(RS_ALPHABLENDENABLE, 1);
  if (Color == 0xFFFFFFFFu || n == 1) {
    device->SetRenderState(RS_SRCBLEND, BLEND_ONE);
    device->SetRenderState(RS_DESTBLEND, BLEND_ONE);
  } else {
    device->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    device->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    SetStage0TextureTimesDiffuse(device);
  }

  const bool linked = MoveProc == &EffectMove_link2host;
  const Mat4 identity;
  for (int i = 0; i < kMaxEffectParticles; ++i) {
    const EffectParticle& p = particles[i];
    if (p.IsDead()) continue;
    const uint32_t colour = AlphaProc ? AlphaProc(this, i) : Color;
    const float a = p.age;
    const float size = ParticleSize(*this, a);
    if (n > 1) {
      float ax = orientation.x;
      float ay = p.spin * kTwoPi * elapsed + orientation.y;
      float az = orientation.z;
      if (linked) {
        // orientation already contains the host's rotation; taking it off leaves the effect's own
        // offset.
        ax -= hostRotation.x;
        ay -= hostRotation.y;
        az -= hostRotation.z;
      }
      if (cameraFacing) {
        // Facing the camera replaces the x and y angles, the spin included; only the z angle is
        // kept.
        ax = -std::atan2(p.worldZ - camera.eye.z, camera.eye.y + kCameraSheetLift - p.worldY);
        ay = -camera.angle;
      }
      const int cells = n * n;
      int frame = int(a * float(cells));
      // Age 1.0 is still alive and would give frame 16 of a 4 by 4 sheet, whose last is 15.
      if (frame >= cells) frame = cells - 1;
      g_SpriteManager.quadColour = colour;
      g_SpriteManager.DrawWorldQuad(texture, p.worldX, p.worldY, p.worldZ, ax, ay, az, size, frame, n);
      continue;
    }
    // The square's corners go through its world matrix here, so that the device sees one
    // unchanged world transform and can send the squares of an effect as one draw.
    const Mat4 world = SquareWorldMatrix(i, camera);
    const float h = size * 0.5f;
    const Vec3 corners[4] = {{-h, 0, +h}, {+h, 0, +h}, {-h, 0, -h}, {+h, 0, -h}};
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    Vec3 normal;
    const Vec3 up(0, 1, 0);
    Vec3TransformNormal(&normal, &up, &world);
    SquareVertex v[4];
    for (int k = 0; k < 4; ++k) {
      Vec3 at;
      Vec3TransformCoord(&at, &corners[k], &world);
      v[k] = {at.x, at.y, at.z, normal.x, normal.y, normal.z, colour, uv[k][0], uv[k][1]};
    }
    device->SetTransform(TS_WORLD, identity);
    (void)device->DrawIndexedPrimitiveUP(PT_TRIANGLESTRIP, 0, 4, 2, kSquareIndices, v, sizeof(SquareVertex));
  }

  // The tint is shared by users of the sprite manager, so it goes back to opaque white.
  if (n > 1) g_SpriteManager.quadColour = 0xFFFFFFFFu;
  // The states return to fixed values, not to those found on entry, so a caller with other
  // settings has to set them again.
  device->SetRenderState(RS_ALPHABLENDENABLE, 0);
  if (AlwaysOnTop) device->SetRenderState(RS_ZFUNC, CMP_LESSEQUAL);
  device->SetRenderState(RS_ZWRITEENABLE, 1);
  device->SetRenderState(RS_COLORVERTEX, 0);
  device->SetRenderState(RS_LIGHTING, 1);
}
