#include "app/FrontEnd.h"

#include <cmath>
#include <cstdio>

#include "app/CMyD3DApplication.h"
#include "app/ScreenState.h"
#include "foundation/Settings.h"
#include "game/CGame.h"
#include "media/BitmapFont.h"
#include "media/CModelCollection.h"
#include "media/COggManager.h"
#include "media/CSpriteManager.h"
#include "platform/Clock.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"

CWidget g_pauseScreen, g_pauseList, g_pauseItems[kPauseItems];
CWidget g_statisticsScreen, g_statisticsList, g_statisticsBack;
CWidget g_optionsScreen, g_optionsList, g_optionsChildren[OPT_COUNT];
CWidget g_continueButtons[kContinueButtons];

bool g_logoStarted = false;
GameSeconds g_logoStartTime = 0.0;
float g_logoTargetBrightness = kDefaultBrightness;
bool g_logoDone = false;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

bool s_missionDataRead = false;  // LastMission is read once per run

GameSeconds Now() {
  return FrameClock();
}

void LayOutWidgets() {
  g_pauseScreen.InitPanel();
  g_pauseList.InitPanel();
  g_pauseItems[0].InitItem(0.5f, 0.485f, 0.3f, 0.04f, nullptr, 0);
  g_pauseItems[1].InitItem(0.5f, 0.535f, 0.3f, 0.04f, nullptr, 0);

  g_statisticsScreen.InitPanel();
  g_statisticsList.InitPanel();
  g_statisticsBack.InitItem(0.5f, 0.93f, 0.3f, 0.04f, nullptr, 0);

  g_optionsScreen.InitPanel();
  g_optionsList.InitPanel();
  CWidget* o = g_optionsChildren;
  o[OPT_GAMMA].InitSlider(0.65f, 0.36f, 0.51f, 0.024f, kSliderBar, kSliderThumb, true);
  o[OPT_SFX].InitSlider(0.65f, 0.48f, 0.51f, 0.024f, kSliderBar, kSliderThumb, true);
  o[OPT_MUSIC].InitSlider(0.65f, 0.54f, 0.51f, 0.024f, kSliderBar, kSliderThumb, true);
  o[OPT_MOUSE].InitSlider(0.65f, 0.66f, 0.51f, 0.024f, kSliderBar, kSliderThumb, true);
  o[OPT_VIDEO_LABEL].InitLabel(0.5f, 0.30f, 0.51f, 0.045f, "VIDEO", 0, TXT_CENTRE);
  o[OPT_GAMMA_LABEL].InitLabel(0.38f, 0.36f, 0.51f, 0.03f, "Gamma", 0, TXT_RIGHT);
  o[OPT_SOUND_LABEL].InitLabel(0.5f, 0.42f, 0.51f, 0.045f, "SOUND", 0, TXT_CENTRE);
  o[OPT_SFX_LABEL].InitLabel(0.38f, 0.48f, 0.51f, 0.03f, "SFX Volume", 0, TXT_RIGHT);
  o[OPT_MUSIC_LABEL].InitLabel(0.38f, 0.54f, 0.51f, 0.03f, "Music Volume", 0, TXT_RIGHT);
  o[OPT_CONTROLS_LABEL].InitLabel(0.5f, 0.60f, 0.51f, 0.045f, "CONTROLS", 0, TXT_CENTRE);
  o[OPT_MOUSE_LABEL].InitLabel(0.38f, 0.66f, 0.51f, 0.03f, "Mouse Sensitivity", 0, TXT_RIGHT);
  o[OPT_CONTROLS].InitItem(0.5f, 0.73f, 0.4f, 0.04f, "Change controls", 0);
  o[OPT_BACK].InitItem(0.32f, 0.9325f, 0.3f, 0.04f, "Back", 0);
  o[OPT_RESET].InitItem(0.68f, 0.9325f, 0.3f, 0.04f, "Reset", 0);
  o[OPT_VSYNC].InitItem(0.5f, 0.80f, 0.3f, 0.04f, "Vsync On", 0);
  o[OPT_LANGUAGE].InitItem(0.5f, 0.865f, 0.4f, 0.04f, "Language", 0);

  g_continueButtons[0].InitItem(0.5f, 0.50f, 0.3f, 0.04f, "CONTINUE GAME", 0);
  g_continueButtons[1].InitItem(0.5f, 0.55f, 0.3f, 0.04f, "START NEW GAME", 0);
  g_continueButtons[2].InitItem(0.5f, 0.60f, 0.3f, 0.04f, "BACK", 0);
}

// The widgets exist with their layouts before the program runs.
struct FrontEndLayout {
  // Runs during static initialisation. Objects in one source file are built in the order of their
  // definitions, so s_layout has to stay below the widgets it lays out.
  FrontEndLayout() { LayOutWidgets(); }
} s_layout;

// A logo of the LOGO section: prefix is "logo_vendor." or "logo_distributor.".
void DrawLogo(const char* prefix) {
  char key[64];
  char path[kSettingTextSize];
  snprintf(key, sizeof key, "%sname", prefix);
  snprintf(path, sizeof path, "%s", GetSettingText("LOGO", key));
  // A logo without a configured name, or one whose texture is not available, is left out and the
  // sequence goes on.
  if (path[0] == '\0') return;
  Texture* texture = g_SpriteManager.GetTexture(path);
  if (texture == nullptr) return;
  float v[4];
  const char* fields[4] = {"xc", "yc", "width", "height"};
  for (int i = 0; i < 4; ++i) {
    // For "logo_vendor." this builds logo_vendor.xc, then yc, width and height, the order in which
    // DrawSprite takes them.
    snprintf(key, sizeof key, "%s%s", prefix, fields[i]);
    v[i] = GetSettingFloat("LOGO", key);
  }
  g_SpriteManager.DrawSprite(texture, v[0], v[1], v[2], v[3], 0, 0, 1, 1, kWhite, SPR_ALPHA);
}

}  // namespace

void ResetFrontEnd() {
  LayOutWidgets();
  g_logoStarted = false;
  g_logoStartTime = 0.0;
  g_logoTargetBrightness = kDefaultBrightness;
  g_logoDone = false;
  s_missionDataRead = false;
}

void PrepareMissionData() {
  if (!s_missionDataRead) {
    s_missionDataRead = true;
    int reached = 0;
    if (ReadSettingInt("GAMEPLAY", "LastMission", &reached)) {
      g_MissionsReached = reached;
    } else {
      // With no stored value, the current g_MissionsReached is written out as the first one.
      char value[32];
      snprintf(value, sizeof value, "%d", static_cast<int>(g_MissionsReached));
      WriteSetting("GAMEPLAY", "LastMission", value);
    }
  }
  // Without a game only the LastMission part is done; the difficulty waits for a later call made
  // with a game.
  if (gp_Game == nullptr) return;
  // Difficulty 1 is set first, so a missing setting does not leave the game at the difficulty of
  // an earlier call.
  gp_Game->SetDifficulty(1);
  int difficulty = 0;
  // The same key text is used by the write below. Changing it would leave values already stored
  // under it unread.
  if (ReadSettingInt("GAMEPLAY", "Difficultly", &difficulty)) {
    gp_Game->SetDifficulty(difficulty);
  } else {
    char value[32];
    snprintf(value, sizeof value, "%d", static_cast<int>(gp_Game->Record().difficulty));
    WriteSetting("GAMEPLAY", "Difficultly", value);
  }
}

void DrawLogoScreen() {
  if (!g_logoStarted) {
    g_logoStarted = true;
    g_logoStartTime = Now();
    g_logoTargetBrightness = g_SpriteManager.GetBrightness();
  }
  const float t = static_cast<float>(Now() - g_logoStartTime);
  if (g_logoDone) {
    SwitchScreen(SCREEN_MAIN_MENU);
    g_SpriteManager.SetBrightness(g_logoTargetBrightness);
    return;
  }
  if (t < kLogoSeconds) {
    const float k = t / kLogoSeconds;
    g_SpriteManager.SetBrightness((1 - k) * kLogoStartBrightness + k * g_logoTargetBrightness);
  } else {
    // Every sound loads while the logos stay on screen; the next frame shows the menu.
    g_logoDone = true;
    g_OggManager.LoadSoundDirectory(kSoundDirectory);
  }
  DrawLogo("logo_vendor.");
  DrawLogo("logo_distributor.");
}

uint32_t FlameColour(uint32_t colour, float t) {
  const float k = 0.25f * std::sin(t) + 0.75f;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float channel = static_cast<float>((colour >> shift) & 0xFF) * k;
    out |= (static_cast<uint32_t>(channel) & 0xFF) << shift;
  }
  return out;
}

void DrawFlames(uint32_t colour) {
  const GameSeconds t = Now();
  const uint32_t scaled = FlameColour(colour, static_cast<float>(std::fmod(t, 2.0 * kPi)));
  Texture* sheet = g_SpriteManager.GetTexture(kFlameSheet);
  for (int i = 0; i < kFlameCount; ++i) {
    const float u = std::sin(static_cast<float>(i) / 10.0f * kPi);
    const int frame = static_cast<int>(static_cast<int64_t>(3.0 * i + 10.0 * t) % 16);
    g_SpriteManager.DrawSpriteFrame(sheet, 0.195f + 0.04f * static_cast<float>(i), 0.19f - 0.03f * u, 0.12f,
                                    0.16f + 0.06f * u, SPR_PHASE | SPR_ADDITIVE, 4, 4,
                                    static_cast<float>(frame) / 15.0f, scaled);
  }
}

void DrawMenuBackground() {
  if (g_SpriteManager.GetTextureCount() == 0) {
    // A level's textures were released: start the menu from an empty table with the font reloaded.
    if (RenderDevice* device = gp_App ? gp_App->GetDevice() : nullptr) {
      (void)device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
      (void)device->Present();
    }
    // Both deletes come before the font is loaded, so that they cannot throw out what the load
    // brings in.
    g_SpriteManager.DeleteAllTextures();
    if (gp_ModelCollection) gp_ModelCollection->DeleteAllMeshes();
    g_SpriteManager.LoadSymbolWidths(kWidgetFontImage);
  }
  g_SpriteManager.DrawSprite(g_SpriteManager.GetTexture(kMenuBackground), 0.5f, 0.5f, 1.0f, 1.0f, 0, 0.01f, 1,
                             1, kWhite, 0);
  DrawFlames(kFlameColour);
  Texture* title = g_SpriteManager.GetTexture(kMenuTitle);
  int tw = 0, th = 0;
  CSpriteManager::GetTextureSize(title, &tw, &th);
  // The height is fixed at 0.25 and the width follows the picture's proportions: 400 by 200 pixels
  // gives 400 * 0.25 / 200 = 0.5. The test on th keeps the division from meeting zero.
  if (title != nullptr && th > 0)
    g_SpriteManager.DrawSprite(title, 0.39f, 0.18f, static_cast<float>(tw) * 0.25f / static_cast<float>(th),
                               0.25f, 0, 0.01f, 1, 1, kWhite, SPR_ALPHA);
  DrawFlames(kFlameOverColour);
  SetFont(0, false);
}

void DrawInstructions() {
  // Each language letters a picture of its own; the shipped one where a language names none.
  Texture* texture = LanguagePicture("instructions.picture", kInstructionsPicture);
  g_SpriteManager.DrawSprite(texture, 0.5f, 0.5f, 1.0f, 1.0f, 0, 0, 1, 1, kWhite, 0);
  g_SpriteManager.PrintText(0.5f, 0.95f, 0.04f, kWhite, TXT_CENTRE, "Click to continue");
}

Texture* LanguagePicture(const char* key, const char* fallback) {
  char picture[kSettingTextSize];
  snprintf(picture, sizeof picture, "%s", GetLanguageText(key));
  Texture* texture = picture[0] != '\0' ? g_SpriteManager.GetTexture(picture) : nullptr;
  return texture != nullptr ? texture : g_SpriteManager.GetTexture(fallback);
}

bool IsContinuePress(uint32_t message, uintptr_t wParam) {
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) return true;
  return message == WM_KEYDOWN &&
         (wParam == static_cast<uintptr_t>(VK_RETURN) || wParam == static_cast<uintptr_t>(VK_ESCAPE) ||
          wParam == static_cast<uintptr_t>(VK_SPACE));
}

void InstructionsInput(uint32_t message, uintptr_t wParam) {
  if (!IsContinuePress(message, wParam)) return;
  g_OggManager.PlaySound(g_OggManager.FindSoundEvent(kConfirmSound), 0, 1.0f);
  if (GetPrevScreenState() == SCREEN_MAIN_MENU) {
    SwitchScreen(SCREEN_MAIN_MENU);
    return;
  }
  // Shown before the first mission: its clock starts now.
  if (gp_Game) gp_Game->RestartMissionClock();
  SwitchScreen(SCREEN_GAME);
}
