// Hero control: steering by the bound keys, a pad's stick and mouse records,
// bank and pitch, firing, pause, the view, death and respawn, weapon levels
// and the weapon and armour bonuses.

#include <cmath>
#include <functional>

#include "app/InputActions.h"
#include "app/KeyBindings.h"
#include "app/MouseDevice.h"
#include "app/ScreenState.h"
#include "objects/ObjectProcs.h"
#include "platform/Mouse.h"
#include "platform/Window.h"
#include "tests/game/GameplayFixture.h"

namespace {

class HeroTest : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    ASSERT_TRUE(window.Create("hero test", 640, 480, false));
    ASSERT_FALSE(Failed(StartMouse(&window)));
    SetMouseAcquired(true);
    game->pInputWindow = &window;
    ResetKeyBindings();
    RefreshInputBindings();
    ReleaseAllInput();
  }
  void TearDown() override {
    ReleaseAllInput();
    ResetKeyBindings();
    RefreshInputBindings();
    ReleaseMouseDevice();
    window.Destroy();
    GameplayTest::TearDown();
  }
  // A key as the player's actions see it: through the window's messages, as the shell passes them on.
  void Key(int vk, bool down) {
    PushKeyEvent(vk, down);
    WindowMessage m;
    while (window.PeekMessage(&m)) InputMessage(m.message, m.wParam, m.lParam);
  }
  void StartFlying() {
    Start("");
    (void)game->UpdateGameMode(nullptr, GameClockNow());  // the first frame, without elapsed time
  }

  Window window;
};

TEST_F(HeroTest, HoldingRightMovesTwoHundredAndFortyUnitsASecond) {
  StartFlying();
  Key(VK_RIGHT, true);
  Frames(2);  // the key raises the command, the command becomes an input of 20 for the next frame
  for (int k = 0; k < 3; ++k) {
    const float x = Hero()->Position.x;
    Frame();
    EXPECT_NEAR(Hero()->Position.x - x, 240.0f * kStep, 1e-3f) << k;  // 4 units a sixtieth of a second
  }
  Key(VK_RIGHT, false);
  Frame();
  const float x = Hero()->Position.x;
  Frame();
  EXPECT_NEAR(Hero()->Position.x, x, 1e-3f);
}

TEST_F(HeroTest, MouseMotionSteersClampedAndScaledBySensitivity) {
  StartFlying();
  GetMouseDevice()->AddMotion(50, 0, 0);  // +50 counts at sensitivity 50
  GetMouseDevice()->AddMotion(0, 10, 0);  // towards the player: backward
  Frame();
  // The bank and pitch see the motion as an input per sixtieth of a second (this frame is 0.02 s).
  EXPECT_EQ(game->lateralInput, 42);
  EXPECT_EQ(game->forwardInput, -8);
  const float x = Hero()->Position.x;
  Frame();  // the hero goes 0.2 units a count, once
  EXPECT_NEAR(Hero()->Position.x - x, 10.0f, 1e-3f);
  EXPECT_EQ(game->lateralInput, 34) << "the input limit holds the bank";
  const float after = Hero()->Position.x;
  Frame();
  EXPECT_NEAR(Hero()->Position.x, after, 1e-3f) << "a held input does not move it again";
  // Without new motion the input lapses after 0.05 s.
  Frames(3);
  EXPECT_EQ(game->lateralInput, 0);
  // A flick beyond the input limit goes no faster than the limit's speed: 0.01 x 34 x 34 a sixtieth.
  GetMouseDevice()->AddMotion(500, 0, 0);
  Frame();
  const float before = Hero()->Position.x;
  Frame();
  EXPECT_NEAR(Hero()->Position.x - before, 11.56f * kStep * 60.0f, 1e-3f);
}

// The craft's screen box in pixels: points all over its bounding sphere, as the camera sees them.
struct ScreenBox {
  float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
};
ScreenBox CraftOnScreen(const CGame& game, const CVisualObject* hero) {
  ScreenBox box;
  const float r = hero->MeshRadius() * hero->ScaleFactor;
  constexpr int kPoints = 2000;
  for (int i = 0; i < kPoints; ++i) {
    // A spiral of evenly spread directions.
    const float y = 1.0f - 2.0f * (float(i) + 0.5f) / float(kPoints);
    const float ring = std::sqrt(1.0f - y * y);
    const float a = 2.3999632f * float(i);
    const Vec3 p = hero->Position + Vec3(ring * std::cos(a), y, ring * std::sin(a)) * r;
    const Vec3 s = game.ProjectPoint(p);
    box.left = std::min(box.left, s.x);
    box.right = std::max(box.right, s.x);
    box.top = std::min(box.top, s.y);
    box.bottom = std::max(box.bottom, s.y);
  }
  return box;
}

TEST_F(HeroTest, TheWholeCraftStaysOnTheScreenAtEveryEdgeAndResolution) {
  // The test model reaches 10 units; scaled, as far as the shipped hero's (about 36).
  struct Size {
    int width, height;
    float scale;
  };
  const int keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
  for (const Size& size : {Size{640, 480, 1.0f}, Size{1024, 768, 1.0f}, Size{1920, 1080, 1.0f},
                           Size{640, 480, 3.6f}, Size{1024, 768, 3.6f}, Size{1920, 1080, 3.6f}}) {
    for (const int key : keys) {
      StartFlying();
      game->headlessViewport = {0, 0, size.width, size.height, 0.0f, 1.0f};
      Hero()->ScaleFactor = size.scale;
      Key(key, true);
      ScreenBox most;
      for (int k = 0; k < int(3.0f / kStep); ++k) {
        Frame();
        const ScreenBox box = CraftOnScreen(*game, Hero());
        most.left = std::min(most.left, box.left);
        most.right = std::max(most.right, box.right);
        most.top = std::min(most.top, box.top);
        most.bottom = std::max(most.bottom, box.bottom);
      }
      Key(key, false);
      const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height) + " key " +
                             std::to_string(key) + " scale " + std::to_string(size.scale);
      EXPECT_GE(most.left, -0.5f) << at;
      EXPECT_LE(most.right, float(size.width) + 0.5f) << at;
      EXPECT_GE(most.top, -0.5f) << at;
      EXPECT_LE(most.bottom, float(size.height) + 0.5f) << at;
      // Held against a side edge, the craft reaches it.
      if (key == VK_LEFT) {
        EXPECT_LT(most.left, 2.0f) << at;
      }
      if (key == VK_RIGHT) {
        EXPECT_GT(most.right, float(size.width) - 2.0f) << at;
      }
    }
  }
}

// What half a second of the same input does at one frame rate: the distances the hero covers and the
// bank it shows on the way, and how high a mine bobs. The moments are whole frames at every rate.
struct OneSecond {
  float keys = 0, stick = 0, mouse = 0, flick = 0, forward = 0;
  float bankEarly = 0, bankHeld = 0, bankBack = 0;
  float mineTop = 0;
};

TEST_F(HeroTest, TheSameInputCoversTheSameGroundAtEveryFrameRate) {
  const auto play = [&](double step) {
    OneSecond out;
    const auto frames = [&](double seconds, const std::function<void(int)>& before) {
      const int n = int(std::lround(seconds / step));
      for (int k = 0; k < n; ++k) {
        if (before) before(k);
        ClockAdvance(step);
        (void)game->UpdateGameMode(nullptr, GameClockNow());
        game->UpdateCamera(nullptr, 0);
      }
    };
    // A held key: the distance across and the bank after 1/6 s, at its limit, and 1/6 s after release.
    StartFlying();
    const float x0 = Hero()->Position.x;
    Key(VK_RIGHT, true);
    frames(1.0 / 6.0, nullptr);
    out.bankEarly = Hero()->HeroTilt.x;
    frames(0.5 - 1.0 / 6.0, nullptr);
    out.bankHeld = Hero()->HeroTilt.x;
    out.keys = Hero()->Position.x - x0;
    Key(VK_RIGHT, false);
    frames(1.0 / 6.0, nullptr);
    out.bankBack = Hero()->HeroTilt.x;

    // The stick half pushed.
    StartFlying();
    const float x1 = Hero()->Position.x;
    InputMessage(WM_PADAXIS, PAD_AXIS_LEFTX, 20479);
    frames(0.5, nullptr);
    InputMessage(WM_PADAXIS, PAD_AXIS_LEFTX, 0);
    out.stick = Hero()->Position.x - x1;

    // The mouse moved 300 counts in half a second, cut into however many frames there are.
    StartFlying();
    const float x2 = Hero()->Position.x;
    int sent = 0;
    frames(0.5, [&](int k) {
      const int due = int(std::lround(600.0 * double(k + 1) * step));
      GetMouseDevice()->AddMotion(due - sent, 0, 0);
      sent = due;
    });
    frames(1.0 / 6.0, nullptr);  // the last motion is taken in the frame after it
    out.mouse = Hero()->Position.x - x2;

    // The mouse flicked 100 counts within one frame: farther than the speed limit lets a frame go at the
    // higher rates.
    StartFlying();
    const float x3 = Hero()->Position.x;
    GetMouseDevice()->AddMotion(100, 0, 0);
    frames(0.25, nullptr);
    out.flick = Hero()->Position.x - x3;

    // Forward, beyond the scroll.
    StartFlying();
    const float z0 = Hero()->Position.z;
    Key(VK_UP, true);
    frames(0.5, nullptr);
    Key(VK_UP, false);
    out.forward = Hero()->Position.z - z0 - kScrollSpeed * 0.5f;

    // A mine's highest bob within its first two seconds.
    StartFlying();
    CVisualObject* mine = Add("Mine", 500.0f, 200.0f, Hero()->Position.z + 400.0f);
    mine->MovementProc = &Movement_mine;
    frames(2.0, [&](int) { out.mineTop = std::max(out.mineTop, mine->Position.y - 200.0f); });
    return out;
  };

  const OneSecond at60 = play(1.0 / 60.0);
  // At 60 frames a second the hero goes as it always has: 4 units a frame for a held key.
  EXPECT_NEAR(at60.keys, 4.0f * 29.0f, 1e-2f) << "the first frame raises the input";
  EXPECT_NEAR(at60.mouse, 300.0f * kMouseUnitsPerCount, 1e-2f);
  EXPECT_NEAR(at60.flick, 100.0f * kMouseUnitsPerCount, 1e-2f);
  EXPECT_NEAR(at60.mineTop, 60.0f, 1.0f);
  for (const double fps : {30.0, 144.0, 300.0}) {
    const OneSecond o = play(1.0 / fps);
    const auto near = [&](float a, float b) { return std::fabs(a - b) <= 0.05f * std::fabs(b); };
    EXPECT_TRUE(near(o.keys, at60.keys)) << fps << " fps: " << o.keys << " against " << at60.keys;
    EXPECT_TRUE(near(o.stick, at60.stick)) << fps << " fps: " << o.stick << " against " << at60.stick;
    EXPECT_TRUE(near(o.mouse, at60.mouse)) << fps << " fps: " << o.mouse << " against " << at60.mouse;
    EXPECT_TRUE(near(o.flick, at60.flick)) << fps << " fps: " << o.flick << " against " << at60.flick;
    EXPECT_TRUE(near(o.forward, at60.forward)) << fps << " fps: " << o.forward << " against " << at60.forward;
    EXPECT_TRUE(near(o.bankEarly, at60.bankEarly))
        << fps << " fps: " << o.bankEarly << " against " << at60.bankEarly;
    EXPECT_TRUE(near(o.bankHeld, at60.bankHeld)) << fps << " fps";
    EXPECT_TRUE(near(o.bankBack, at60.bankBack))
        << fps << " fps: " << o.bankBack << " against " << at60.bankBack;
    EXPECT_TRUE(near(o.mineTop, at60.mineTop)) << fps << " fps: " << o.mineTop << " against " << at60.mineTop;
  }
}

TEST_F(HeroTest, AFailedMouseReadIsLogged) {
  StartFlying();
  // The data event is up but the records have gone by the time the game reads.
  GetMouseDevice()->AddMotion(5, 0, 0);
  MouseRecord drained[4];
  uint32_t n = 4;
  ASSERT_FALSE(Failed(GetMouseDevice()->GetDeviceData(drained, &n)));
  ASSERT_EQ(n, 1u);
  Frame();
  EXPECT_TRUE(Logged("Mouse-&gt;GetDeviceData failed!!!"));  // as the log escapes it
  EXPECT_EQ(game->lateralInput, 0);
}

TEST_F(HeroTest, BankIsLimitedAndReturnsAtOneRadianASecond) {
  StartFlying();
  Key(VK_LEFT, true);
  float most = 0.0f;
  for (int k = 0; k < 100; ++k) {
    Frame();
    most = std::max(most, std::fabs(Hero()->HeroTilt.x));
    // Stay clear of the screen edge.
    Hero()->Position.x = 500.0f;
  }
  EXPECT_FLOAT_EQ(most, 0.47123894f);
  EXPECT_LT(Hero()->HeroTilt.x, 0.0f);
  Key(VK_LEFT, false);
  Frame();
  const float start = Hero()->HeroTilt.x;
  Frames(10);
  EXPECT_NEAR(Hero()->HeroTilt.x, start + 10 * kStep, 2e-3f);
  Frames(30);
  EXPECT_EQ(Hero()->HeroTilt.x, 0.0f);
  EXPECT_EQ(Hero()->HeroTiltRate.x, 0.0f);
}

TEST_F(HeroTest, FiringFollowsTheRateAndCameraHoldIgnoresTheButtons) {
  StartFlying();
  Key(VK_CONTROL, true);
  Frames(50);  // one second at 10 shots a second
  Key(VK_CONTROL, false);
  EXPECT_GE(game->record.shotsFired, 8);
  EXPECT_LE(game->record.shotsFired, 11);
  EXPECT_EQ(Hero()->pVOGun->Ammo, 999 - game->record.shotsFired);

  const int shots = game->record.shotsFired;
  game->cameraHold = true;
  GetMouseDevice()->AddButton(0, true, 0);
  Frames(20);
  EXPECT_FALSE(game->fireFlags[0]);
  EXPECT_EQ(game->record.shotsFired, shots);
  game->cameraHold = false;
  GetMouseDevice()->AddButton(0, true, 0);
  Frames(20);
  EXPECT_TRUE(game->fireFlags[0]);
  EXPECT_GT(game->record.shotsFired, shots);
}

TEST_F(HeroTest, PauseKeyPausesOncePerPress) {
  StartFlying();
  game->fireFlags[0] = game->fireFlags[1] = true;
  Key('P', true);
  Frame();
  EXPECT_EQ(g_screenState, SCREEN_PAUSE);
  EXPECT_TRUE(game->cameraHold);
  EXPECT_FALSE(game->fireFlags[0]);
  EXPECT_FALSE(game->fireFlags[1]);
  EXPECT_FALSE(GetMouseDevice()->IsAcquired());
  EXPECT_TRUE(Logged("Pause mode: ON"));
  EXPECT_FALSE(game->pauseKeyArmed);
  Frame();  // still held: no second pause
  EXPECT_FALSE(game->pauseKeyArmed);
  Key('P', false);
  Frame();
  EXPECT_TRUE(game->pauseKeyArmed);
}

TEST_F(HeroTest, PauseComesBackWhileSteeringIsHeld) {
  StartFlying();
  Key(VK_UP, true);
  Key('P', true);
  Frame();
  ASSERT_EQ(g_screenState, SCREEN_PAUSE);
  game->SetPause(false);
  Key('P', false);
  Frame();
  Key('P', true);
  Frame();
  EXPECT_EQ(g_screenState, SCREEN_PAUSE) << "holding forward must not block the next pause";
  Key('P', false);
  Key(VK_UP, false);
}

TEST_F(HeroTest, OnlyTheBoundKeysAct) {
  StartFlying();
  ASSERT_EQ(Rebind(ACTION_PRIMARY, BIND_KEY, 'F').status, REBIND_SET);
  RefreshInputBindings();
  Key(VK_CONTROL, true);
  Frames(20);
  Key(VK_CONTROL, false);
  EXPECT_EQ(game->record.shotsFired, 0) << "Ctrl fires no more";
  Key('F', true);
  Frames(20);
  Key('F', false);
  EXPECT_GT(game->record.shotsFired, 0);

  // The mouse buttons follow their column too: with fire on the right button the left one no longer fires
  // the gun (the swap gave it the rockets).
  ASSERT_EQ(Rebind(ACTION_PRIMARY, BIND_MOUSE, VK_RBUTTON).status, REBIND_SWAPPED);
  RefreshInputBindings();
  Frames(10);
  const int shots = game->record.shotsFired;
  GetMouseDevice()->AddButton(0, true, 0);
  Frames(10);
  GetMouseDevice()->AddButton(0, false, 0);
  Frame();
  EXPECT_EQ(game->record.shotsFired, shots);
  GetMouseDevice()->AddButton(1, true, 0);
  Frames(10);
  GetMouseDevice()->AddButton(1, false, 0);
  Frame();
  EXPECT_GT(game->record.shotsFired, shots);

  // WASD steers beside the arrows, each key its own way.
  struct Case {
    int vk;
    float dx, dz;  // sign of the move beyond the scroll
  } cases[] = {{'A', -1, 0}, {'D', 1, 0}, {'W', 0, 1}, {'S', 0, -1}};
  for (const Case& c : cases) {
    Hero()->Position.x = 500.0f;
    Frame();
    const Vec3 before = Hero()->Position;
    const float scroll = 25.0f * 3 * kStep;
    Key(c.vk, true);
    Frames(3);
    Key(c.vk, false);
    const float dx = Hero()->Position.x - before.x, dz = Hero()->Position.z - before.z - scroll;
    EXPECT_GT(dx * c.dx + dz * c.dz, 1.0f) << char(c.vk);
    Frames(5);
  }
}

TEST_F(HeroTest, ATapBetweenTwoFramesActsInTheNextFrame) {
  StartFlying();
  Key(VK_CONTROL, true);
  Key(VK_CONTROL, false);
  Frame();
  EXPECT_EQ(game->record.shotsFired, 1);
  Frames(10);
  EXPECT_EQ(game->record.shotsFired, 1) << "one tap, one shot";

  // A click whose release comes in the same mouse read fires too.
  GetMouseDevice()->AddButton(0, true, 0);
  GetMouseDevice()->AddButton(0, false, 0);
  Frame();
  EXPECT_EQ(game->record.shotsFired, 2);

  Key('P', true);
  Key('P', false);
  Frame();
  EXPECT_EQ(g_screenState, SCREEN_PAUSE);
}

TEST_F(HeroTest, TheStickSteersByHowFarItIsPushed) {
  StartFlying();
  // Speed beyond the scroll over a few frames, the stick at a share of its travel to the right.
  auto speed = [&](int raw) {
    InputMessage(WM_PADAXIS, PAD_AXIS_LEFTX, raw);
    Hero()->Position.x = 500.0f;
    Frames(3);
    const float x = Hero()->Position.x;
    Frames(5);
    const float moved = Hero()->Position.x - x;
    InputMessage(WM_PADAXIS, PAD_AXIS_LEFTX, 0);
    Frames(3);
    return moved / 5.0f;
  };
  const float full = speed(32767);
  EXPECT_NEAR(full, 4.8f, 1e-3f) << "a stick pushed all the way steers as a key does";
  EXPECT_NEAR(speed(20479) / full, 0.5f, 0.06f);  // half its travel past the dead zone
  EXPECT_EQ(speed(6000), 0.0f) << "inside the dead zone";
}

TEST_F(HeroTest, ZoomAndCameraKeysMoveTheViewAndNotTheGame) {
  StartFlying();
  auto distance = [&] {
    const Vec3 d = game->cameraEye - game->cameraPoint;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  };
  EXPECT_NEAR(distance(), 600.0f, 0.5f);
  Key('Q', true);
  Frames(100);
  Key('Q', false);
  EXPECT_NEAR(distance(), 600.0f * kViewZoomNear, 0.5f) << "zoom in stops at its nearest";
  Key('Z', true);
  Frames(20);  // 0.4 s
  Key('Z', false);
  EXPECT_NEAR(distance(), 600.0f * kViewZoomNear * std::exp(kViewZoomRate * 0.4f), 1.0f);

  Key('X', true);
  Frames(100);
  Key('X', false);
  EXPECT_LT(game->cameraEye.x, game->cameraPoint.x - 25.0f) << "camera left: the eye swings to the left";
  EXPECT_FLOAT_EQ(game->CameraAngle(), kCameraAngle) << "objects steer by the camera angle, which stays";

  Start("");  // a new mission starts from the plain view
  game->UpdateCamera(nullptr, 0);
  EXPECT_NEAR(distance(), 600.0f, 0.5f);
  EXPECT_NEAR(game->cameraEye.x, game->cameraPoint.x, 1e-3f);
}

TEST_F(HeroTest, ThreeLivesGiveTwoRespawnsThenTheMissionFails) {
  StartFlying();
  EXPECT_EQ(game->record.lives, 3);
  for (int death = 1; death <= 3; ++death) {
    Hero()->Strength = 0.0f;
    Hero()->Armour = 40.0f;
    Frame();
    EXPECT_EQ(game->record.lives, 3 - death);
    EXPECT_EQ(Hero()->isActive, 0);
    EXPECT_EQ(Hero()->Armour, 0.0f);
    EXPECT_STREQ(Hero()->MeshFilename, "hero_01_d.x");
    Frames(95);  // 1.9 s
    EXPECT_EQ(Hero()->isActive, 0);
    EXPECT_EQ(game->gameMode, GM_RUNNING);
    Frames(10);
    if (death < 3) {
      EXPECT_EQ(Hero()->isActive, 1) << death;
      EXPECT_EQ(Hero()->Strength, 100.0f);
      EXPECT_EQ(Hero()->DeathTimer, 0.0f);
      EXPECT_STREQ(Hero()->MeshFilename, "hero_01.x");
    }
  }
  EXPECT_EQ(game->gameMode, GM_FAILED);
  EXPECT_EQ(game->record.lives, 0);
}

TEST_F(HeroTest, DeathInAFrameWithoutElapsedTimeCostsOneLife) {
  StartFlying();
  Hero()->Strength = -3.0f;
  game->lastFrameTime = -1.0f;  // as after a pause
  (void)game->UpdateGameMode(nullptr, GameClockNow());
  (void)game->UpdateGameMode(nullptr, GameClockNow());
  EXPECT_EQ(game->record.lives, 2);
}

TEST_F(HeroTest, WeaponLevelsAndBonuses) {
  StartFlying();
  EXPECT_EQ(game->maxGunLevel, 2);
  EXPECT_EQ(game->maxPlasmaLevel, 3);
  EXPECT_EQ(game->maxRocketLevel, 2);
  CVisualObject* hero = Hero();
  CVisualObject* gun = hero->pVOGun.get();
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->Ammo, 999);
  EXPECT_EQ(gun->WeaponLevel, 1);

  game->UpgradeGun();
  EXPECT_EQ(gun->WeaponLevel, 2);
  EXPECT_EQ(gun->FiringRate, 20.0f);  // machinegun2_weapon_Hero
  EXPECT_EQ(gun->Ammo, 1998);
  game->UpgradeGun();
  EXPECT_EQ(gun->WeaponLevel, 2);  // the highest level
  EXPECT_EQ(gun->Ammo, 2997);

  CVisualObject* plasma = hero->pVOPlasma.get();
  plasma->WeaponLevel = 3;
  game->UpgradePlasma();  // from the gun: plasma at level 1, whatever it had
  EXPECT_EQ(hero->PrimaryWeapon, 2);
  EXPECT_EQ(plasma->WeaponLevel, 1);
  EXPECT_EQ(plasma->Ammo, 999);
  game->UpgradePlasma();
  EXPECT_EQ(plasma->WeaponLevel, 2);
  game->UpgradeGun();  // back to the gun, at level 1
  EXPECT_EQ(hero->PrimaryWeapon, 0);
  EXPECT_EQ(gun->WeaponLevel, 1);
  EXPECT_EQ(gun->FiringRate, 10.0f);

  CVisualObject* rocket = hero->pVORocket.get();
  rocket->WeaponLevel = 2;
  game->UpgradeRocket();  // empty: level 1
  EXPECT_EQ(rocket->WeaponLevel, 1);
  EXPECT_EQ(rocket->Ammo, 8);
  game->UpgradeRocket();
  EXPECT_EQ(rocket->WeaponLevel, 2);
  EXPECT_EQ(rocket->Ammo, 16);
  EXPECT_EQ(hero->PrimaryWeapon, 0);

  game->AddBombs();
  EXPECT_EQ(hero->pVOBomb->Ammo, 3);

  game->ApplyArmour();
  EXPECT_EQ(hero->Armour, kMaxArmour);
  EXPECT_STREQ(hero->MeshFilename, "hero_02.x");
  hero->Armour = 120.0f;
  game->ApplyArmour();  // refilled; the look is already armoured
  EXPECT_EQ(hero->Armour, kMaxArmour);
  EXPECT_STREQ(hero->MeshFilename, "hero_02.x");

  // Ammunition stops at the largest count the record holds.
  gun->Ammo = 32000;
  game->UpgradeGun();
  EXPECT_EQ(gun->Ammo, 32767);
}

}  // namespace
