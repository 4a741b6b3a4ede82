// A small world for motion, procedure and firing tests: a scratch data
// directory with its own classes.def and effects.def, a game object (which sets
// gp_Game, gp_VOClasses and gp_EffectScene), the sphere fixture model for every
// object that needs a radius, and a fixed-step loop that runs the motion step
// and then the movement or bullet procedure of every active object.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "effects/CEffectScene.h"
#include "landscape/CLandscape.h"
#include "media/CSkinnedMesh.h"
#include "objects/CVOClasses.h"
#include "objects/CVisualObject.h"
#include "objects/Movement.h"
#include "tests/fixtures/levels/ScratchDir.h"
#include "tests/support/TestGame.h"

namespace movement_world {

// Tests add this to a gun's FireEffect_Z to predict where a bullet starts: 4.07 + 5 = 9.07 in
// front of the hero. It has to change together with the fixture model.
constexpr float kSphereRadius = 4.0697051f;  // sqrt(16.5625), the fixture model's radius

// Effects: "trail" and "flash" start (they have a create procedure).
inline const char* const kEffects =
    "[default]\n"
    "ParticlesCount = 1\n"
    "TotalParticlesCount = 1\n"
    "MovementSpeed = 1\n"
    "\n"
    "[trail]\n"
    "MeshFilename = ef_trail.png\n"
    "CreateProc = center\n"
    "MoveProc = link2host\n"
    "\n"
    "[flash]\n"
    "MeshFilename = ef_flash.png\n"
    "CreateProc = center\n"
    "MoveProc = link2host\n";

// A section takes over its parent's keys and then overrides some of them, so hero_plasma keeps
// hero_gun's speed of 400 but fires three bullets at rate 2. The tests work with these numbers
// directly: rate 4 means a quarter second between shots, and the offsets 3, 2 and 5 are the
// muzzle's side, height and forward distances. A changed value here shifts expected positions and
// times in the tests that use it.
inline const char* const kClasses =
    "[Template]\n"
    "MeshFilename = sphere.x\n"
    "ScaleFactor = 1\n"
    "Strength = 10\n"
    "isStatic = 0\n"
    "\n"
    "[hero_gun]\n"
    "MovementSpeed = 400\n"
    "FiringRate = 4\n"
    "BulletsCreateProc = forward\n"
    "BulletsCount = 1\n"
    "BulletsMoveProc = straight\n"
    "FireEffect = flash\n"
    "LifeEffect = trail\n"
    "FireEffect_X = 3\n"
    "FireEffect_Y = 2\n"
    "FireEffect_Z = 5\n"
    "\n"
    "[hero_plasma]\n"
    "parent = hero_gun\n"
    "FiringRate = 2\n"
    "BulletsCount = 3\n"
    "BulletsCreateProc = fan\n"
    "\n"
    "[hero_rocket]\n"
    "parent = hero_gun\n"
    "MovementSpeed = 200\n"
    "FiringRate = 0\n"
    "\n"
    "[hero_bomb]\n"
    "parent = hero_gun\n"
    "MovementSpeed = 100\n"
    "\n"
    "[Hero]\n"
    "isFlying = 1\n"
    "Orientation = horizontal\n"
    "MovementSpeed = 100\n"
    "WeaponClass = hero_gun\n"
    "PlasmaClass = hero_plasma\n"
    "RocketClass = hero_rocket\n"
    "BombClass = hero_bomb\n"
    "\n"
    "[enemy_gun]\n"
    "parent = hero_gun\n"
    "FiringRate = 1\n"
    "FireEffect_X = 4\n"
    "FireEffect_Y = 0\n"
    "FireEffect_Z = 0\n"
    "\n"
    "[Walker]\n"
    "MovementSpeed = 20\n"
    "AnimationSpeed = 4\n"
    "isEnemy = 1\n"
    "WeaponClass = enemy_gun\n"
    "\n"
    "[Flyer]\n"
    "isFlying = 1\n"
    "Orientation = horizontal\n"
    "MovementSpeed = 100\n"
    "AnimationSpeed = 10\n"
    "isEnemy = 1\n"
    "WeaponClass = enemy_gun\n"
    "\n"
    "[Straight]\n"
    "parent = Walker\n"
    "MovementProc = straight\n"
    "[Gradient]\n"
    "parent = Walker\n"
    "MovementProc = gradient\n"
    "[Constraint]\n"
    "parent = Walker\n"
    "MovementProc = constraintwalk\n"
    "[Rock]\n"
    "Strength = 50\n"
    "isStatic = 1\n"
    "AnimationSpeed = 0\n"
    "[FlyStraight]\n"
    "parent = Flyer\n"
    "MovementProc = flystraight\n"
    "[FlyDiagonal]\n"
    "parent = Flyer\n"
    "MovementProc = flydiagonal\n"
    "[FlyThrough]\n"
    "parent = Flyer\n"
    "MovementProc = flythrough\n"
    "[FlyBySides]\n"
    "parent = Flyer\n"
    "MovementProc = flybysides\n"
    "[Transport]\n"
    "parent = Flyer\n"
    "Orientation = surface\n"
    "MovementSpeed = 90\n"
    "MovementProc = flytransport\n"
    "[skeleton1_constraint]\n"
    "parent = Constraint\n"
    "[skeleton2_constraint]\n"
    "parent = Constraint\n"
    "[skeleton3_constraint]\n"
    "parent = Constraint\n"
    "[skeleton4_constraint]\n"
    "parent = Constraint\n"
    "[Boss]\n"
    "MovementProc = bigboss\n"
    "isStatic = 1\n"
    "[Fighter3a_flyon]\n"
    "parent = FlyStraight\n"
    "[Fighter4a_flyon]\n"
    "parent = FlyStraight\n"
    "[Mine]\n"
    "parent = Flyer\n"
    "MovementProc = mine\n"
    "[TurretHead]\n"
    "MovementProc = rot_Y_hero\n"
    "WeaponClass = enemy_gun\n"
    "[TurretBase]\n"
    "ChildObjClass = TurretHead\n"
    "[Gunner]\n"
    "MovementProc = fire\n"
    "WeaponClass = enemy_gun\n"
    "[Bonus]\n"
    "MovementProc = bonus\n";

class World : public ::testing::Test {
 protected:
  // The def files have to be on disk before the game is constructed, because constructing it sets
  // up the class table and the effect scene from them. Everything after that resets shared
  // globals, so a test does not inherit what an earlier one left behind.
  void SetUp() override {
    dir.Write("Levels/classes.def", kClasses);
    dir.Write("Levels/effects.def", kEffects);
    game = std::make_unique<TestGame>();
    ASSERT_NE(gp_VOClasses, nullptr);
    ASSERT_GE(sphere.LoadXFile(KELVARAN_FIXTURES "/models/sphere.x"), 0);
    g_NearZ = 0.0f;
    g_FarZ = 1400.0f;
    g_WorldWidth = 1000.0f;
    // The clock starts well above zero, and together with the LastFireTime of -1000 set in Add
    // this makes a weapon with a nonzero rate ready for its first shot.
    game->now = 100.0f;
    game->frameTime = 0.0f;
    SetHeroMotion(nullptr);
  }
  void TearDown() override { SetHeroMotion(nullptr); }

  // Appends an object of the class to the active list at p, with the sphere model.
  CVisualObject* Add(const char* className, Vec3 p, uint32_t type = 0, bool model = true) {
    // A refused add gives null. Callers that use the result directly rely on the class name being
    // known and the list having room.
    if (!game->AddActiveObject(type, className)) return nullptr;
    // The new object is taken from the end of the active list, which holds as long as
    // AddActiveObject appends.
    CVisualObject* o = game->activeObjects[size_t(game->activeCount - 1)];
    o->Position = p;
    // StridePoint is moved along with Position, so that placing the object does not look like
    // distance already walked.
    o->StridePoint = p;
    // The mesh is lent, not owned: objects given a model share the fixture's one sphere. Passing
    // model = false leaves null, which is how a test reaches the path for a shooter without a
    // model.
    o->pMesh = model ? &sphere : nullptr;
    for (CVisualObject* w : {o->pVOGun.get(), o->pVOPlasma.get(), o->pVORocket.get(), o->pVOBomb.get()})
      if (w) {
        w->pMesh = model ? &sphere : nullptr;
        // At clock 100 this is 1100 seconds ago, longer than the one-second interval of the
        // slowest gun here that fires at all.
        w->LastFireTime = -1000.0f;
      }
    return o;
  }
  // Fixtures add the hero first, so it sits at index 0 of the active list, the index that tests
  // pass to the firing functions.
  CVisualObject* AddHero(Vec3 p = Vec3(500, kHeroHeight, 100)) { return Add("Hero", p, HERO_TYPE); }

  // n frames of dt: motion step, then the procedure, of every active object.
  void Run(int n, float dt) {
    // Motion runs before the procedure, so a speed that a procedure sets takes effect one frame
    // later. A fresh bullet therefore covers nine steps in Run(10, dt), not ten.
    for (int k = 0; k < n; ++k) {
      game->now += dt;
      game->frameTime = dt;
      // The count is read again on each pass, so an object appended by a procedure still gets its
      // own step within the same frame.
      for (int i = 0; i < game->activeCount; ++i) {
        CVisualObject* o = game->activeObjects[size_t(i)];
        // A zero result from the motion step skips the procedure for this frame.
        if (!MoveObject(o, dt, landscape, false)) continue;
        // Bullets are driven by BulletMoveFunc and other objects by MovementProc. Either may be
        // null, and then the object just gets its motion step.
        if (o->IsBullet()) {
          if (o->BulletMoveFunc) o->BulletMoveFunc(game.get(), i);
        } else if (o->MovementProc) {
          o->MovementProc(game.get(), i);
        }
      }
    }
  }

  // Active objects of the class.
  int CountOf(const char* className) const {
    // Matching is by exact class id, so a Straight does not count as a Walker although Walker is
    // its parent.
    const int id = gp_VOClasses->FindClass(className);
    int n = 0;
    for (int i = 0; i < game->activeCount; ++i)
      if (game->activeObjects[size_t(i)]->ClassID == id) ++n;
    return n;
  }
  // Counts bullets of both sides. A test that needs one shooter's share clears the list or
  // compares counts before and after.
  int Bullets() const {
    int n = 0;
    for (int i = 0; i < game->activeCount; ++i)
      if (game->activeObjects[size_t(i)]->IsBullet()) ++n;
    return n;
  }
  // Removes every bullet from the active list.
  void ClearBullets() {
    // Runs from the end because removal changes the list under the loop. Going down, an entry
    // moved into the gap is one that was already looked at, so no bullet is skipped.
    for (int i = game->activeCount - 1; i >= 0; --i)
      if (game->activeObjects[size_t(i)]->IsBullet())
        (void)game->removeObject_helper(game->activeObjects[size_t(i)]);
  }
  // Needs a list that is not empty. Right after a shot or a spawn this is the newest object.
  CVisualObject* Last() const { return game->activeObjects[size_t(game->activeCount - 1)]; }
  // Compares addresses, not classes, and gives -1 for an object that is not in the active list.
  int IndexOf(const CVisualObject* o) const {
    for (int i = 0; i < game->activeCount; ++i)
      if (game->activeObjects[size_t(i)] == o) return i;
    return -1;
  }
  // Searches the whole log so far, not just the latest entry. The log is HTML, so a '>' in a
  // message has to be looked for as "&gt;".
  bool Logged(const std::string& text) const { return dir.Log().find(text) != std::string::npos; }
  // Gives -1 when there is no scene, which keeps that case apart from a scene with nothing
  // running.
  int Effects() const { return gp_EffectScene ? gp_EffectScene->ActiveCount() : -1; }

  // Declared before the game so that it is destroyed after it: the directory is still there while
  // the game shuts down.
  ScratchDir dir;
  std::unique_ptr<TestGame> game;
  CSkinnedMesh sphere{nullptr};
  CLandscape* landscape = nullptr;  // no map: the off-map height everywhere
};

}  // namespace movement_world
