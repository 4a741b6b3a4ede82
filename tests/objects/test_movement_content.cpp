// The shipped classes.def against the procedures: the classes they spawn exist,
// every weapon record can fire and move its bullets, and a transport of the
// shipped data flown through the game's own object update drops its walkers,
// whose shots leave the list once they leave the scene window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "landscape/CLandscape.h"
#include "objects/CVOClasses.h"
#include "objects/Movement.h"
#include "objects/ObjectProcs.h"
#include "tests/fixtures/levels/ScratchDir.h"
#include "tests/support/TestGame.h"

namespace {

class ShippedClasses : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(dir.File("Levels"));
    for (const char* f : {"classes.def", "effects.def"})
      fs::copy_file(std::string(KELVARAN_SOURCE_DIR) + "/data/Levels/" + f,
                    dir.File(std::string("Levels/") + f));
    game = std::make_unique<TestGame>();
    ASSERT_NE(gp_VOClasses, nullptr);
  }
  ScratchDir dir;
  std::unique_ptr<TestGame> game;
};

TEST_F(ShippedClasses, SpawnedClassesExistAndEveryWeaponCanFire) {
  for (const char* name : {"skeleton1_constraint", "skeleton2_constraint", "skeleton3_constraint",
                           "skeleton4_constraint", "Fighter3a_flyon", "Fighter4a_flyon"})
    EXPECT_GE(gp_VOClasses->FindClass(name), 0) << name;
  for (int i = 0; i < gp_VOClasses->Count(); ++i) {
    const CVisualObject* cls = gp_VOClasses->Class(i);
    for (const CVisualObject* w :
         {cls->pVOGun.get(), cls->pVORocket.get(), cls->pVOPlasma.get(), cls->pVOBomb.get()}) {
      if (!w) continue;
      SCOPED_TRACE(gp_VOClasses->Name(i));
      EXPECT_NE(w->BulletsCreateFunc, nullptr);
      EXPECT_GT(w->BulletsCount, 0);
      EXPECT_NE(w->BulletMoveFunc, nullptr);
      EXPECT_GT(w->MovementSpeed, 0.0f);
    }
  }
}

TEST_F(ShippedClasses, ATransportDropsItsWalkersInTheGameUpdate) {
  g_WorldWidth = 1000;
  g_NearZ = 0;
  g_FarZ = 1400;
  ASSERT_EQ(game->AddActiveObject(HERO_TYPE, "Hero"), 1);
  CVisualObject* hero = game->activeObjects[0];
  hero->Position = Vec3(500, kHeroHeight, 150);
  ASSERT_EQ(game->AddActiveObject(0, "Transport1"), 1);
  CVisualObject* transport = game->activeObjects[1];
  transport->Position = Vec3(340, kFlyingHeight, 900);  // its diagonal crosses the drop zone
  ASSERT_EQ(transport->MovementProc, &Movement_flytransport);

  const int skeleton1 = gp_VOClasses->FindClass("skeleton1_constraint");
  std::set<const CVisualObject*> dropped;
  int shotsSeen = 0;
  const float dt = 0.02f;
  game->now = 50;
  for (int k = 0; k < 1000; ++k) {
    game->now += dt;
    game->frameTime = dt;
    game->UpdateObjects();
    game->SortActiveObjects();
    int bullets = 0;
    for (int i = 0; i < game->activeCount; ++i) {
      const CVisualObject* o = game->activeObjects[size_t(i)];
      if (o->IsBullet()) {
        ++bullets;
        EXPECT_TRUE(game->InWindow(o, WINDOW_NOT_AHEAD | WINDOW_NOT_BEHIND));
      } else if (o->ClassID >= skeleton1 && o->ClassID < skeleton1 + 4) {
        dropped.insert(o);  // walkers stay in the window for the whole run
      }
    }
    shotsSeen = std::max(shotsSeen, bullets);
    g_NearZ += 25 * dt;
    g_FarZ += 25 * dt;
    hero->Position.z = g_NearZ + 150;
    hero->Strength = 100;  // the hero stays up so that the walkers keep shooting
  }
  EXPECT_EQ(dropped.size(), 4u);
  EXPECT_GT(shotsSeen, 0);
  EXPECT_LT(game->activeCount, 200);
}

}  // namespace
