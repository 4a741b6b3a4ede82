// The attribute block of an effect: what effects.def sets for an effect class,
// and what every running effect starts with (a running effect copies a block
// with CopyEffectAttrs). A block is a plain record; its three child slots either
// refer to an effect class of the table (not owned) or hold a block of their own.
#pragma once

#include <cstdint>
#include <memory>

class CEffect;  // running effect; its first part is a CEffectClass

// Effect procedures picked by word from effects.def (EffectProcTables.h).
using EffectCreateFn = void (*)(CEffect* effect);                         // makes one burst of particles
using EffectMoveFn = void (*)(CEffect* effect);                           // places the living particles
using EffectAlphaFn = uint32_t (*)(const CEffect* effect, int particle);  // colour of one particle

constexpr int kEffectNameSize = 80;  // file and class names, terminator included
constexpr int kChildEffectSlots = 3;
constexpr int kEffectSlots = 3;  // the effects of one kind a visual object starts (life, fire, destroy)

constexpr uint8_t kOrientHorizontal = 1;
constexpr uint8_t kOrientCamera = 2;
constexpr uint8_t kOrientSurface = 3;

struct CEffectClass;

// One effect slot: empty, a reference to an effect class, or an owned block.
// An owned block is kept as a spare when the slot is emptied, so refilling a slot
// that once held a copy does not allocate again.
class EffectSlot {
 public:
  EffectSlot();
  ~EffectSlot();
  EffectSlot(const EffectSlot&) = delete;
  EffectSlot& operator=(const EffectSlot&) = delete;

  // The effect in this slot (class or own copy), or nullptr when empty.
  [[nodiscard]] const CEffectClass* Get() const;
  // True when the slot refers to a class of the table rather than holding a copy.
  [[nodiscard]] bool IsReference() const { return ref_ != nullptr; }
  // Refers to an effect class (not owned); nullptr empties the slot.
  void Refer(const CEffectClass* cls);
  // Makes the slot hold a block of its own (a new one when it has none) and returns it.
  CEffectClass* Own();
  // Empties the slot; an own block stays allocated as a spare.
  void Clear();
  // Empties the slot and frees its own block.
  void Release();

  explicit operator bool() const { return Get() != nullptr; }

 private:
  const CEffectClass* ref_ = nullptr;
  std::unique_ptr<CEffectClass> own_;
  bool ownInUse_ = false;
};

struct CEffectClass {
  char SoundFilename[kEffectNameSize] = {};
  char MeshFilename[kEffectNameSize] = {};
  float SizeStart = 10.0f;        // world units
  float SizeStop = 10.0f;         // world units
  uint32_t Color = 0xFFFFFFFFu;   // ARGB
  uint32_t DispersionColor = 0;   // one byte per channel
  uint8_t BitmapFramesCount = 1;  // side n of an n x n frame sheet
  uint8_t Orientation = kOrientHorizontal;
  int32_t AlwaysOnTop = 0;
  uint16_t TotalParticlesCount = 1;  // 0: no limit
  uint8_t ParticlesCount = 1;        // per burst
  EffectAlphaFn AlphaProc = nullptr;
  float RadiusStart = 0.0f;  // world units
  float RadiusStop = 0.0f;   // world units
  float AnimationSpeed = 1.0f;
  float MovementSpeed = 1.0f;  // ageing rate, per second
  float RotationSpeed = 0.0f;  // turns per second
  float CreatePeriod = 0.0f;   // seconds; 0: a single burst
  int32_t isCreatePeriodRandom = 0;
  int32_t isRotationSpeedRandom = 0;
  EffectCreateFn CreateProc = nullptr;
  EffectMoveFn MoveProc = nullptr;
  EffectSlot ChildEffect[kChildEffectSlots];
  float ChildEffect_X = 0.0f, ChildEffect_Y = 0.0f, ChildEffect_Z = 0.0f;  // stored only, never copied

  CEffectClass() = default;
  CEffectClass(const CEffectClass&) = delete;
  CEffectClass& operator=(const CEffectClass&) = delete;
  ~CEffectClass() = default;
};

// Copies the attribute block of source into target (not ChildEffect_X/Y/Z); each
// child slot of the target gets its own copy of the source's child, or is emptied.
// Copying a block onto itself changes nothing. Returns target.
CEffectClass* CopyEffectAttrs(CEffectClass* target, const CEffectClass* source);
