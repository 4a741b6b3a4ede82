// A small mission for the game-update, hero and hit tests: a 32 x 128 height
// map (800 units wide, about 2100 long), the classes below, the virtual clock
// stepping 0.02 s a frame, every class given one model of radius 10, and the
// camera's projection set as the device would set it. Scratch directory of
// its own; the game runs without a device.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppGameHost.h"
#include "app/InputActions.h"
#include "media/CSkinnedMesh.h"
#include "objects/CVOClasses.h"
#include "platform/Clock.h"
#include "tests/fixtures/levels/HeightMapWriter.h"
#include "tests/fixtures/levels/ScratchDir.h"
#include "tests/support/TestGame.h"

inline const char* const kGameplayClasses = R"(; Classes of the gameplay tests.
[Template]
MeshFilename = jib01.x
Strength = 10
isStatic = false

[machinegun1_weapon_Hero]
MeshFilename = bullet.x
FiringRate = 10
BulletsCount = 1
BulletsCreateProc = forward
BulletsMoveProc = straight
MovementSpeed = 600
Strength = 5

[machinegun2_weapon_Hero]
parent = machinegun1_weapon_Hero
FiringRate = 20

[plasma1_weapon_Hero]
parent = machinegun1_weapon_Hero
Strength = 8

[plasma2_weapon_Hero]
parent = plasma1_weapon_Hero

[plasma3_weapon_Hero]
parent = plasma1_weapon_Hero

[rocket1_weapon_Hero]
parent = machinegun1_weapon_Hero
Strength = 20

[rocket2_weapon_Hero]
parent = rocket1_weapon_Hero

[bomb_weapon_Hero]
parent = machinegun1_weapon_Hero
Strength = 50

[Hero]
MeshFilename = hero_01.x
isFlying = true
Orientation = horizontal
Strength = 100
MovementSpeed = 200
WeaponClass = machinegun1_weapon_Hero
PlasmaClass = plasma1_weapon_Hero
RocketClass = rocket1_weapon_Hero
BombClass = bomb_weapon_Hero

[TankWreck]
MeshFilename = tank_d.x
Strength = 0

[Tank]
MeshFilename = tank.x
isEnemy = true
Strength = 30
Score = 100
Destroyed2Class = TankWreck
BonusList = BonusLife,,BonusHealth
BonusCreation = dynamic

[TurretGun]
isEnemy = true
Strength = 15

[Tower]
isEnemy = true
Strength = 30
ChildObjClass = TurretGun
Destroyed2Class = TankWreck

[Crate]
isEnemy = true
Strength = 30
Score = 50
BonusList = BonusBomb
BonusCreation = static

[Mine]
isEnemy = true
Strength = 20

[Scout]
isEnemy = true
isFlying = true
Orientation = horizontal
ActivationRange = 300

[Sleeper]
ActivationDelay = 0.5

[Dormant]
ActivationDelay = -60

[Building]
isStatic = true
Strength = 50

[EnemyShot]
MeshFilename = shot.x
BulletsCount = 1
Strength = 40
ScaleFactor = 0.5

[Dud]
BulletsCount = 1

[BonusLife]
[BonusHealth]
[BonusAmmoGun]
[BonusAmmoRocket]
[BonusAmmoPlasma]
[BonusBomb]
[BonusArmor]
[BonusFreeze]
[BonusScore500]
Score = 500
[TeleporterExit]
)";

// Four points 10 units from their centre: a model of radius 10.
inline const char* const kRadiusTenModel = R"(xof 0303txt 0032
Mesh Cross {
  4;
  -10.0; 0.0; 0.0;,
  10.0; 0.0; 0.0;,
  0.0; 0.0; -10.0;,
  0.0; 0.0; 10.0;;
  2;
  3;0,1,2;,
  3;0,3,1;;
}
)";

inline uint8_t GameplayHeight(int i, int j) {
  return uint8_t(40 + (i % 16) + (j % 4));
}

class GameplayTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  void SetUp() override {
    ClockUseVirtual(100000);
    ReleaseAllInput();  // keys an earlier test left down hold nothing here
    std::filesystem::create_directories(dir.File("Levels"));
    dir.Write("Levels/classes.def", std::string(kGameplayClasses) + ExtraClasses());
    dir.Write("Levels/effects.def", "; no effects\n");
    dir.Write("config.ini", "[CAMERA]\ncam_dheight=8\ncam_range=600\nscene_min_dz=0.2\nscene_max_dz=1.0\n");
    ASSERT_TRUE(WriteHeightMap(dir.File("Levels/map32.bmp"), 32, 128, GameplayHeight));
    mesh = std::make_unique<CSkinnedMesh>(nullptr);
    const std::string x = kRadiusTenModel;
    ASSERT_EQ(mesh->ReadXFileMemory(reinterpret_cast<const uint8_t*>(x.data()), x.size()), S_OK);
    ASSERT_FLOAT_EQ(mesh->SphereRadius(), 10.0f);
    game = std::make_unique<TestGame>(host);
    for (int i = 0; i < gp_VOClasses->Count(); ++i) {
      CVisualObject* cls = gp_VOClasses->Class(i);
      cls->pMesh = mesh.get();
      for (CVisualObject* w :
           {cls->pVOGun.get(), cls->pVORocket.get(), cls->pVOPlasma.get(), cls->pVOBomb.get()})
        if (w) w->pMesh = mesh.get();
    }
    MatPerspectiveFovLH(&game->projection, 0.7853982f, 4.0f / 3.0f, 1.0f, 10000.0f);
  }

  void TearDown() override { ClockUseReal(); }
  // Classes a test adds to the file above.
  virtual std::string ExtraClasses() const { return ""; }

  // Writes mission 2 (mission 1 would show the instructions first) with the placements
  // after the hero at level (0, 0, 0), i.e. world (500, 286.6146, 500), and starts it.
  void Start(const std::string& placements) {
    dir.Write("Levels/missions.txt",
              "LEVEL (2)\n{\nLandscape (32, 128) map32.bmp\nHero (0, 0, 0) 1.5707964\n" + placements + "}\n");
    game->record.mission = 2;
    ASSERT_EQ(game->startLevel(), 1);
    for (int i = 0; i < game->levelObjectCount; ++i) Mesh(game->LevelObject(i));
  }

  void Mesh(CVisualObject* o) {
    if (o) o->pMesh = mesh.get();
  }

  // One frame at the fixed step: the game update, then the camera as the drawing moves it.
  void Frame() {
    ClockAdvance(kStep);
    (void)game->UpdateGameMode(nullptr, GameClockNow());
    game->UpdateCamera(nullptr, 0);
  }
  void Frames(int n) {
    for (int k = 0; k < n; ++k) Frame();
  }

  CVisualObject* Hero() const { return game->activeObjects[0]; }
  // Active entry of the first object of the class, or -1.
  int ActiveIndexOf(const char* className) const {
    for (int i = 0; i < game->activeCount; ++i)
      if (std::string(gp_VOClasses->NameOf(game->activeObjects[size_t(i)]->ClassID)) == className) return i;
    return -1;
  }
  CVisualObject* Active(const char* className) const {
    const int i = ActiveIndexOf(className);
    return i < 0 ? nullptr : game->activeObjects[size_t(i)];
  }
  // Adds an object of the class straight to the active list at (x, y, z), set up and in play.
  CVisualObject* Add(const char* className, float x, float y, float z, uint32_t type = 0) {
    if (game->AddActiveObject(type ? type : CGame::GetBonusType(className), className) == 0) return nullptr;
    CVisualObject* o = game->activeObjects[size_t(game->activeCount - 1)];
    o->Position = Vec3(x, y, z);
    o->isActive = 1;
    o->pMesh = mesh.get();
    return o;
  }
  int CountOf(const char* className) const {
    int n = 0;
    for (int i = 0; i < game->activeCount; ++i)
      if (std::string(gp_VOClasses->NameOf(game->activeObjects[size_t(i)]->ClassID)) == className) ++n;
    return n;
  }
  bool Logged(const std::string& text) const { return dir.Log().find(text) != std::string::npos; }

  ScratchDir dir;
  GameHost* host = &g_AppGameHost;  // a test may put its own before SetUp
  std::unique_ptr<CSkinnedMesh> mesh;
  std::unique_ptr<TestGame> game;
};
