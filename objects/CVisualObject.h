// The visual object: the one record behind every thing in a mission (hero,
// enemies, scenery, bonuses, weapon records, bullets) and behind each class
// prototype of the class table. The class attributes (MeshFilename to
// editor_hkey) are what classes.def sets (one row each in ClassKeys.h) and
// CopyDistinctAttrs copies; the rest is instance state. A record owns its weapon records, its nine effect
// slots' own copies and its laid-on grid; pChild, pParent, pMesh and textures are not owned. Call
// ReleaseObject (or destroy the record) to free what it owns.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>

#include "effects/CEffectClass.h"
#include "objects/ObjectProcs.h"
#include "platform/Math.h"

class CLaidOnGrid;
class CLandscape;
class CSkinnedMesh;
class CModelCollection;
class CVOClasses;
class RenderDevice;
class Texture;

constexpr uint32_t HERO_TYPE = 0x80000000u;
constexpr uint32_t TELEPORTER_TYPE = 201;
// glibc's <climits> defines LONG_BIT (bits in a long) under _GNU_SOURCE. It was
// included above, so its guard keeps it from coming back after this.
#undef LONG_BIT
constexpr uint32_t LONG_BIT = 0x04000000u;
constexpr uint32_t LAIDON_BIT = 0x08000000u;

constexpr int kMeshFilenameSize = 80;  // 79 characters and the terminator
constexpr int kBonusSlots = 5;
constexpr int kBonusNameSize = 60;  // 59 characters and the terminator
constexpr int kCommandCount = 8;

// Movement commands raised by SetCommand and consumed by the next motion step.
constexpr int CMD_TURN_NEG = 0;
constexpr int CMD_TURN_POS = 1;
constexpr int CMD_FORWARD = 2;
constexpr int CMD_BACKWARD = 3;
constexpr int CMD_LEFT = 4;
constexpr int CMD_RIGHT = 5;
constexpr int CMD_UP = 6;
constexpr int CMD_DOWN = 7;

// Orientation values of the object classes.
constexpr int16_t ORIENT_HORIZONTAL = 1;
constexpr int16_t ORIENT_CAMERA = 2;
constexpr int16_t ORIENT_SURFACE = 3;

constexpr float kHeroHeight = 286.6146f;   // the hero's flight, and that of horizontally flying classes
constexpr float kHealthBarSeconds = 3.0f;  // how long a hit shows the health bar

// What the health bar of a damaged enemy shows (see CVisualObject::MeasureHealthBar).
struct HealthBarMeasure {
  float width = 0.0f;      // world units
  float base = 0.0f;       // world height of the bar's lower edge
  float remaining = 0.0f;  // strength left, over every stage of a multi-stage enemy
  float full = 0.0f;       // strength at full health
};

// Private state of the movement procedures.
struct ProcStateData {
  int32_t state = -1;
  double timer = 0.0;  // game time, seconds
  float waypointX = 0.0f;
  float waypointZ = 0.0f;
};

class CVisualObject {
 public:
  CVisualObject();
  ~CVisualObject();
  CVisualObject(const CVisualObject&) = delete;
  CVisualObject& operator=(const CVisualObject&) = delete;

  // Stores name in MeshFilename (cut to 79 characters); warns when it has 80 or more.
  void SetMeshFilename(const char* name);
  // Raises movement command 0 to 7; any other value does nothing.
  void SetCommand(int command);
  // Recomputes WorldMatrix, and JunctionMatrix, WorldPosition, WorldYaw where they
  // apply. A child uses its parent's JunctionMatrix as it stands, so parents first.
  // editMode leaves out the banking terms.
  void UpdateWorldMatrix(bool editMode = false);
  // Frees the laid-on grid, the weapon records and the effect copies, clearing each reference.
  void ReleaseObject();

  // True for an object attached to a parent.
  [[nodiscard]] bool IsChild() const { return pParent != nullptr; }
  // True for a bullet (a record with a non-zero BulletsCount).
  [[nodiscard]] bool IsBullet() const { return BulletsCount != 0; }
  // Bounding-sphere radius of pMesh in model units; 0 without a model.
  [[nodiscard]] float MeshRadius() const;
  // Whether the health bar shows at game time now (hit less than 3 s ago, alive enemy).
  [[nodiscard]] bool HealthBarVisible(double now) const;
  // Size, height and fill of the health bar; classes gives the full strengths of
  // the object's class and, for a class named like boss_d3, of its later stages.
  [[nodiscard]] HealthBarMeasure MeasureHealthBar(const CVOClasses& classes) const;
  // Image sheet of an object drawn without a model: n x n frames when MeshFilename
  // ends like name_4.png, else 1.
  [[nodiscard]] int ImageSheetSide() const;
  // Frame of that sheet for the current AnimPhase: n x n x AnimPhase, truncated (at most the last).
  [[nodiscard]] int ImageFrame() const;
  // Draws the object (laid-on grid, image or model with its health bar), then its
  // child. landscape gives the ground for laid-on grids; now is the game time.
  void DrawObject(RenderDevice* device, const CLandscape* landscape, double now);

  uint32_t TypeCode = 0;
  Vec3 Position;  // world position; for a child, in the parent's junction frame
  // Where a bullet was before this frame's move and the game time of that frame: its hit on the hero
  // tests the whole path between, so a fast shot cannot pass through the hero between two frames.
  Vec3 StepStart;
  double StepTime = -1.0;
  Vec3 StartPoint;    // origin of a laid-on grid, start of a long strip
  Vec3 EndPoint;      // end of a long strip
  Vec3 HeroTilt;      // hero banking angles (x and z)
  Vec3 HeroTiltRate;  // hero banking rates (x and z)
  Vec3 Rotation;      // pitch (x), yaw (y), roll (z), radians
  float PrevYaw = 0.0f;
  float TargetYaw = 0.0f;
  float StrideFraction = 0.0f;
  float DeathTimer = 0.0f;
  Vec3 StridePoint;
  float AnimPhase = 0.0f;                // 0..1
  std::unique_ptr<CLaidOnGrid> pLaidOn;  // exists exactly when isLaidOn is set

  // Class attributes.
  char MeshFilename[kMeshFilenameSize] = {};
  float ScaleFactor = 1.0f;
  float RotationX = 0.0f, RotationY = 0.0f, RotationZ = 0.0f;  // radians
  float JunctionX = 0.0f, JunctionY = 0.0f, JunctionZ = 0.0f;  // world units
  int32_t isStatic = 1;
  int32_t isLaidOn = 0;
  int16_t LaidOn_Layer = 0;
  int32_t isLong = 0;
  int32_t isLongTextured = 0;
  float AnimationSpeed = 0.0f;
  float MovementSpeed = 0.0f;  // world units per second
  int32_t isFlying = 0;
  int32_t isTransparent = 0;
  int32_t isEnemy = 0;
  float ActivationDelay = 0.0f;  // seconds
  float ActivationRange = 0.0f;  // world units; 0: no distance condition
  float Strength = 0.0f;
  float Damage = -1.0f;  // -1: not set
  std::unique_ptr<CVisualObject> pVOGun;
  std::unique_ptr<CVisualObject> pVORocket;
  std::unique_ptr<CVisualObject> pVOPlasma;
  float FiringRate = 0.0f;  // shots per second
  MovementProcFn MovementProc = nullptr;
  int16_t ChildObjClass = 0;  // 0: none; -1: named class was missing
  EffectSlot LifeEffect[kEffectSlots];
  char BonusList[kBonusSlots][kBonusNameSize] = {};
  int32_t BonusCreation = 1;  // 0 static, 1 dynamic
  float LifeEffect_RX = 0.0f, LifeEffect_RY = 0.0f, LifeEffect_RZ = 0.0f;
  Vec3 LifeEffectOffset;  // set on bullets when they are fired
  EffectSlot DestroyEffect[kEffectSlots];
  int16_t Destroyed2Class = 0;  // 0: none; -1: named class was missing
  int16_t Score = 0;
  BulletsCreateFn BulletsCreateFunc = nullptr;
  int32_t BulletsCount = 0;  // non-zero marks bullets
  BulletMoveFn BulletMoveFunc = nullptr;
  int16_t Orientation = ORIENT_SURFACE;
  EffectSlot FireEffect[kEffectSlots];
  float FireEffect_RX = 0.0f, FireEffect_RY = 0.0f, FireEffect_RZ = 0.0f;
  float FireEffect_X = 0.0f, FireEffect_Y = 0.0f, FireEffect_Z = 0.0f;  // muzzle offset
  char editor_hkey = 0;
  std::unique_ptr<CVisualObject> pVOBomb;

  // Instance state.
  int16_t ClassID = -1;
  CVisualObject* pChild = nullptr;  // not owned: a level object of its own
  CVisualObject* pParent = nullptr;
  Mat4 JunctionMatrix;  // placement handed to the child
  Mat4 WorldMatrix;
  float ScreenRect[6] = {};
  Vec3 WorldPosition;     // of a child: muzzle origin
  float WorldYaw = 0.0f;  // of a child
  int32_t isActive = 1;
  int32_t LifeEffectsStarted = 0;
  double LastHitTime = 0.0;  // game time, seconds
  int32_t KillCounted = 0;   // the mission's statistics have this enemy as destroyed
  float Armour = 0.0f;
  int16_t PrimaryWeapon = 0;  // 0 machine gun, 2 plasma
  double LastFireTime = -1000.0;
  int16_t Ammo = 0;
  int16_t WeaponLevel = 1;
  Texture* LaidOnTexture = nullptr;  // texture of a laid-on object, looked up at first draw
  uint32_t Commands[kCommandCount] = {};
  ProcStateData ProcState;
  CSkinnedMesh* pMesh = nullptr;
  CModelCollection* pMeshCollection = nullptr;

 private:
  void DrawHealthBar(RenderDevice* device, const CVOClasses& classes) const;
};

// Loads the texture of the health bars over damaged objects (with a level's device objects, so
// that the first bar drawn opens no file).
void LoadHealthBarTexture();

// Sets isActive of the object and its whole child chain.
void SetChainActive(CVisualObject* object, int value);
