// The game's picture on the headless device: the HUD's icons and health bar,
// the results panel over the scene, and the diagnostic log line. The HUD
// images are solid colours written by the test, so each checked pixel has one
// colour it can only have from one element.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppGameHost.h"
#include "tests/game/GameFixture.h"
#include "tests/support/HeadlessScreen.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;
constexpr uint32_t kMagenta = 0xFFFF00FF, kCyan = 0xFF00FFFF, kGrey = 0xFF808080, kOrange = 0xFFFF8000;
constexpr uint32_t kBlack = 0xFF000000;

int Channel(uint32_t c, int shift) {
  return int((c >> shift) & 0xFF);
}

// True when the pixels agree in every colour channel within tolerance.
bool Near(uint32_t a, uint32_t b, int tolerance = 3) {
  for (int shift : {16, 8, 0})
    if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
  return true;
}

std::string Hex(uint32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", c);
  return text;
}

class DrawTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_NE(screen.device(), nullptr) << "no headless render device";
    std::filesystem::create_directories(dir.File("Bitmaps/Common"));
    const struct {
      const char* file;
      uint32_t colour;
    } images[] = {{"QL_GUI_Health_Empty", kRed}, {"QL_GUI_Health_Full", kGreen}, {"QL_GUI_Icon01", kBlue},
                  {"QL_GUI_Icon03", kOrange},    {"QL_GUI_Icon04", kYellow},     {"QL_GUI_Icon05", kMagenta},
                  {"QL_GUI_Icon06", kCyan},      {"QL_GUI_Icon07", kGrey}};
    for (const auto& image : images)
      ASSERT_TRUE(WriteSolidPng(dir.File(std::string("Bitmaps/Common/") + image.file + ".png").c_str(), 16,
                                16, image.colour));
    Missions("LEVEL (1)\n{\nLandscape (32, 128) map32.bmp\nHero (16, 0, 0)\n}\n");
    game->SetDevice(screen.device());
    ASSERT_EQ(game->buildLevel(1), 1);
    hero = game->activeObjects[0];
    ASSERT_NE(hero, nullptr);
    game->gameMode = GM_RUNNING;
  }
  void TearDown() override { game.reset(); }

  // Pixel at screen fractions (x, y) of the frame.
  static uint32_t At(const Image& frame, float x, float y) {
    return frame.GetPixel(int(x * HeadlessScreen::kWidth), int(y * HeadlessScreen::kHeight)) | 0xFF000000u;
  }
  Image HudFrame() {
    Image frame;
    EXPECT_TRUE(screen.BeginFrame());
    game->DrawHud(screen.device());
    EXPECT_TRUE(screen.EndFrame(&frame));
    return frame;
  }
  Image GameFrame() {
    Image frame;
    EXPECT_TRUE(screen.BeginFrame());
    game->DrawGame();
    EXPECT_TRUE(screen.EndFrame(&frame));
    return frame;
  }

  HeadlessScreen screen{true};
  CVisualObject* hero = nullptr;
};

TEST_F(DrawTest, HudShowsTheWeaponsTheHeroHas) {
  struct Case {
    int16_t primary;
    int16_t rockets, bombs;
    float armour;
    uint32_t weapon, rocket, bomb, armourIcon;
  };
  const Case cases[] = {
      {0, 0, 0, 0.0f, kYellow, kBlack, kBlack, kBlack},    // the gun, nothing else
      {2, 8, 0, 0.0f, kMagenta, kCyan, kBlack, kBlack},    // plasma and rockets
      {0, 0, 3, 250.0f, kYellow, kBlack, kGrey, kOrange},  // bombs and armour
      {1, 0, 0, -1.0f, kBlack, kBlack, kBlack, kBlack},    // no primary weapon known
  };
  hero->pVORocket = std::make_unique<CVisualObject>();
  hero->pVOBomb = std::make_unique<CVisualObject>();
  for (const Case& c : cases) {
    hero->PrimaryWeapon = c.primary;
    hero->pVORocket->Ammo = c.rockets;
    hero->pVOBomb->Ammo = c.bombs;
    hero->Armour = c.armour;
    const Image frame = HudFrame();
    EXPECT_EQ(Hex(At(frame, 0.05f, 0.06f)), Hex(c.weapon)) << c.primary;
    EXPECT_EQ(Hex(At(frame, 0.13f, 0.06f)), Hex(c.rocket)) << c.rockets;
    EXPECT_EQ(Hex(At(frame, 0.21f, 0.06f)), Hex(c.bomb)) << c.bombs;
    EXPECT_EQ(Hex(At(frame, 0.29f, 0.06f)), Hex(c.armourIcon)) << c.armour;
    EXPECT_EQ(Hex(At(frame, 0.7f, 0.06f)), Hex(kBlue));  // the lives icon is always there
    EXPECT_EQ(Hex(At(frame, 0.5f, 0.06f)), Hex(kBlack));
  }
}

TEST_F(DrawTest, HealthBarIsFilledByTheHerosShareOfItsClassStrength) {
  // The bar spans x 0.745 to 0.995; the full image covers the filled share from the left.
  struct Case {
    float strength;                   // of the class's 10
    uint32_t at20, at45, at70, at95;  // colours at 20, 45, 70 and 95 percent of the bar
  };
  const Case cases[] = {
      {10.0f, kGreen, kGreen, kGreen, kGreen},
      {5.0f, kGreen, kGreen, kRed, kRed},
      {0.0f, kRed, kRed, kRed, kRed},
      {-4.0f, kRed, kRed, kRed, kRed},          // a negative share shows empty
      {25.0f, kGreen, kGreen, kGreen, kGreen},  // never past the frame
  };
  for (const Case& c : cases) {
    hero->Strength = c.strength;
    const Image frame = HudFrame();
    const float x0 = 0.745f, w = 0.25f;
    EXPECT_EQ(Hex(At(frame, x0 + 0.20f * w, 0.06f)), Hex(c.at20)) << c.strength;
    EXPECT_EQ(Hex(At(frame, x0 + 0.45f * w, 0.06f)), Hex(c.at45)) << c.strength;
    EXPECT_EQ(Hex(At(frame, x0 + 0.70f * w, 0.06f)), Hex(c.at70)) << c.strength;
    EXPECT_EQ(Hex(At(frame, x0 + 0.95f * w, 0.06f)), Hex(c.at95)) << c.strength;
    EXPECT_EQ(Hex(At(frame, 0.998f, 0.06f)), Hex(kBlack)) << c.strength;
  }
}

TEST_F(DrawTest, ResultsPanelDarkensTheSceneInTheEndModesOnly) {
  const Image running = GameFrame();
  // The HUD is drawn over the scene.
  EXPECT_EQ(Hex(At(running, 0.7f, 0.06f)), Hex(kBlue));
  for (int mode : {GM_FAILED, GM_COMPLETE, GM_GAME_COMPLETE}) {
    game->gameMode = mode;
    const Image ended = GameFrame();
    // 0xAA222222 over the scene: a third of the scene plus 0x22 x 2/3.
    for (const float y : {0.26f, 0.5f, 0.78f}) {
      const uint32_t scene = At(running, 0.2f, y);
      uint32_t expected = 0xFF000000;
      for (int shift : {16, 8, 0}) {
        const int v = (Channel(scene, shift) * 0x55 + 0x22 * 0xAA) / 255;
        expected |= uint32_t(v) << shift;
      }
      EXPECT_TRUE(Near(At(ended, 0.2f, y), expected))
          << mode << " y " << y << " scene " << Hex(scene) << " got " << Hex(At(ended, 0.2f, y))
          << " expected " << Hex(expected);
    }
    // Outside the panel the scene stays as it was.
    EXPECT_EQ(Hex(At(ended, 0.1f, 0.5f)), Hex(At(running, 0.1f, 0.5f))) << mode;
    EXPECT_EQ(Hex(At(ended, 0.5f, 0.22f)), Hex(At(running, 0.5f, 0.22f))) << mode;
  }
}

// The briefing of a mission's first seconds sits on a dark plate (here over a white frame, as over
// snow), fades out in its last second and is gone after its time.
TEST_F(DrawTest, BriefingShowsOnAPlateAtTheStartAndFadesOut) {
  std::snprintf(game->levelTitle, sizeof game->levelTitle, "%s", "Frozen Relay");
  std::snprintf(game->instructions[0], sizeof game->instructions[0], "%s", "Knock out the relays.");
  std::snprintf(game->instructions[1], sizeof game->instructions[1], "%s", "Keep moving.");
  game->instructionCount = 2;
  const float seconds = CGame::BriefingSeconds(2);
  EXPECT_FLOAT_EQ(seconds, 7.0f);
  EXPECT_FLOAT_EQ(CGame::BriefingSeconds(10), 12.0f) << "never longer than 12 s";
  auto red = [&](float missionTime) {
    game->missionTime = missionTime;
    Image frame;
    EXPECT_TRUE(screen.BeginFrame());
    EXPECT_TRUE(Succeeded(screen.device()->Clear(CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0)));
    game->DrawBriefing();
    EXPECT_TRUE(screen.EndFrame(&frame));
    return Channel(At(frame, 0.5f, 0.3f), 16);
  };
  EXPECT_LT(red(1.0f), 100) << "dark plate at full strength";
  const int half = red(seconds - 0.5f);
  EXPECT_GT(half, 130);
  EXPECT_LT(half, 200) << "half faded";
  EXPECT_EQ(red(seconds + 0.1f), 255) << "gone";
  game->instructionCount = 0;
  game->levelTitle[0] = '\0';
  EXPECT_EQ(red(1.0f), 255) << "a mission with nothing to tell shows nothing";
}

TEST_F(DrawTest, DiagnosticLineEveryThreeSecondsOfMissionTime) {
  const std::string line = "//------- [Visual Objects = 1 (LainOn = 0 / Meshes = 1)], [Effects = 0], [FPS=0]";
  auto count = [&] {
    const std::string log = dir.Log();
    int n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  };
  const struct {
    float missionTime;
    int expected;
  } steps[] = {{0.0f, 0}, {2.9f, 0}, {3.0f, 1}, {5.9f, 1}, {6.1f, 2}, {0.5f, 2}, {3.4f, 2}, {3.6f, 3}};
  for (const auto& s : steps) {
    game->missionTime = s.missionTime;
    (void)GameFrame();
    EXPECT_EQ(count(), s.expected) << s.missionTime;
  }
}

// Two laid-on strips on the same ground: whichever has the higher LaidOn_Layer is
// drawn later and covers the other, whatever their order in the active list.
TEST_F(DrawTest, LaidOnObjectsAreDrawnLayerByLayer) {
  game.reset();
  dir.Write(
      "Levels/classes.def",
      "[Template]\nMeshFilename = jib01.x\nStrength = 10\n\n"
      "[Hero]\nMeshFilename = hero_01.x\nisFlying = true\nOrientation = horizontal\n\n"
      "[StripRed]\nMeshFilename = red.png\nisLaidOn = true\nisLong = true\nisLongTextured = true\n\n"
      "[StripGreen]\nMeshFilename = green.png\nisLaidOn = true\nisLong = true\nisLongTextured = true\n");
  std::filesystem::create_directories(dir.File("Bitmaps/Game"));
  ASSERT_TRUE(WriteSolidPng(dir.File("Bitmaps/Game/red.png").c_str(), 16, 16, kRed));
  ASSERT_TRUE(WriteSolidPng(dir.File("Bitmaps/Game/green.png").c_str(), 16, 16, kGreen));
  Missions(
      "LEVEL (1)\n{\nLandscape (32, 128) map32.bmp\nHero (-20, 0, 0)\n"
      "StripRed (-20, 0, 10)-(-20, 0, 60)\nStripGreen (-20, 0, 10)-(-20, 0, 60)\n}\n");
  game = std::make_unique<TestGame>(&g_AppGameHost);
  game->SetDevice(screen.device());
  ASSERT_EQ(game->buildLevel(1), 1);
  game->gameMode = GM_RUNNING;
  game->ActivateObjects();
  CVisualObject* red = nullptr;
  CVisualObject* green = nullptr;
  for (int i = 0; i < game->activeCount; ++i) {
    CVisualObject* o = game->activeObjects[size_t(i)];
    if (o->isLaidOn && !red)
      red = o;
    else if (o->isLaidOn)
      green = o;
  }
  ASSERT_NE(red, nullptr);
  ASSERT_NE(green, nullptr);
  if (std::strstr(red->MeshFilename, "green")) std::swap(red, green);

  // Pixels below the HUD (whose full health bar is green) where red or green clearly dominate.
  auto count = [](const Image& frame, int shiftA, int shiftB) {
    int n = 0;
    for (int y = frame.Height() / 5; y < frame.Height(); ++y)
      for (int x = 0; x < frame.Width(); ++x) {
        const uint32_t c = frame.GetPixel(x, y);
        if (Channel(c, shiftA) > 80 && Channel(c, shiftA) > 3 * Channel(c, shiftB)) ++n;
      }
    return n;
  };
  for (const int redLayer : {1, 0}) {
    red->LaidOn_Layer = int16_t(redLayer);
    green->LaidOn_Layer = int16_t(1 - redLayer);
    const Image frame = GameFrame();
    const int reds = count(frame, 16, 8), greens = count(frame, 8, 16);
    if (redLayer == 1) {
      EXPECT_GT(reds, 500) << "the strip is on screen";
      EXPECT_LT(greens, reds / 50) << "green lies below";
    } else {
      EXPECT_GT(greens, 500);
      EXPECT_LT(reds, greens / 50) << "red lies below";
    }
  }
}

}  // namespace
