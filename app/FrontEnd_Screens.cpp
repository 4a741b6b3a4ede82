// The code-built front-end screens: pause menu, statistics and high scores,
// options (with the choice of language) and the continue prompt.
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/CMyD3DApplication.h"
#include "app/FrontEnd.h"
#include "app/InputActions.h"
#include "app/KeyBindings.h"
#include "app/MouseDevice.h"
#include "app/Replay.h"
#include "app/ScreenState.h"
#include "foundation/Settings.h"
#include "game/CGame.h"
#include "media/BitmapFont.h"
#include "media/COggManager.h"
#include "media/CSpriteManager.h"
#include "platform/Window.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

void PlayConfirmSound() {
  g_OggManager.PlaySound(g_OggManager.FindSoundEvent(kConfirmSound), 0, 1.0f);
}

void DrawBackground(const char* image, uint32_t flags) {
  g_SpriteManager.DrawSprite(g_SpriteManager.GetTexture(image), 0.5f, 0.5f, 1.0f, 1.0f, 0, 0.01f, 1, 1,
                             kWhite, flags);
}

void PrintCentred(float x, float y, float size, const char* key) {
  g_SpriteManager.PrintText(x, y, size, kWhite, TXT_CENTRE, key);
}

// The text always fits: "%f" writes six decimals, so 0.5 is stored as 0.500000, and the largest
// float with its sign takes 47 characters of the 64.
void WriteFloatSetting(const char* section, const char* key, float value) {
  char text[64];
  snprintf(text, sizeof text, "%f", static_cast<double>(value));
  WriteSetting(section, key, text);
}

// This and the three savers below read the live value back from its owner, not from the slider, so
// the setter has to run first or the old value is stored again.
void SaveBrightness() {
  WriteFloatSetting("VIDEO", "Brightness", g_SpriteManager.GetBrightness());
}
void SaveSfxVolume() {
  WriteFloatSetting("OPTIONS", "SfxVolume", g_OggManager.GetSfxVolume());
}
void SaveMusicVolume() {
  WriteFloatSetting("OPTIONS", "MusicVolume", g_OggManager.GetMusicVolume());
}
void SaveMouseSensitivity() {
  WriteFloatSetting("CONTROLS", "MouseSensitivity", GetMouseSensitivity());
}

// Copies the values in force into the sliders. PrepareOptions needs it on opening, and a reset
// needs it again because the values then change without the sliders being moved.
void SetOptionSliders() {
  g_optionsChildren[OPT_GAMMA].value = g_SpriteManager.GetBrightness();
  g_optionsChildren[OPT_SFX].value = g_OggManager.GetSfxVolume();
  g_optionsChildren[OPT_MUSIC].value = g_OggManager.GetMusicVolume();
  g_optionsChildren[OPT_MOUSE].value = GetMouseSensitivity();
}

// Makes child index of list the selected and highlighted one.
void SelectChild(CWidget* list, int index) {
  for (CWidget* child : list->children) child->highlighted = 0;
  // The index is stored even when it is out of range; in that case no child is highlighted.
  list->selected = index;
  if (index >= 0 && index < list->childCount) list->children[static_cast<size_t>(index)]->highlighted = 1;
}

}  // namespace

// --- The game ---

void StartNewGame() {
  if (!gp_Game) return;
  gp_Game->SetMission(1);
  gp_Game->NewGame();
}

void DrawGameScene(RenderDevice* device) {
  if (!gp_Game) return;
  gp_Game->SetDevice(device);
  if (PlaybackPaused())
    gp_Game->DrawStill();  // a paused replay shows its frame, with nothing moving on
  else
    gp_Game->DrawGame();
}

// --- Pause menu ---

void PreparePauseMenu() {
  g_pauseItems[0].SetText(GetLanguageText("Resume"));
  g_pauseItems[1].SetText(GetLanguageText("Exit"));
  // The widgets are global and this runs again for later pauses, so they are linked only while the
  // list is still empty; linking them again would add the same items twice.
  if (g_pauseList.childCount == 0) {
    for (CWidget& item : g_pauseItems) AttachChild(&g_pauseList, &item);
    AttachChild(&g_pauseScreen, &g_pauseList);
  }
  // Resume is chosen at the start, so an immediate Enter continues the game instead of ending it.
  SelectChild(&g_pauseList, 0);
  g_pauseList.highlighted = 1;
  g_pauseScreen.highlighted = 1;
}

void DrawPauseScreen(RenderDevice* device) {
  DrawGameScene(device);
  SetFont(0, false);
  g_SpriteManager.DrawSprite(nullptr, 0.5f, 0.45f, 0.38f, 0.32f, 0, 0, 1, 1, kPauseBoxColour, SPR_ALPHA);
  PrintCentred(0.5f, 0.35f, 0.052f, "PAUSE");
  DrawWidget(&g_pauseScreen);
  // Pausing saves nothing: the line says what it does.
  PrintCentred(0.5f, 0.58f, 0.028f, "(The mission waits for you)");
}

void PauseInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // The result is either a widget code or a plain key code. Space arrives as the latter and is
  // taken as a confirm.
  const int r = HandleInput(&g_pauseScreen, message, wParam, lParam);
  if (r == WIDGET_CONFIRM || r == VK_SPACE) {
    if (g_pauseList.selected == 1)
      EndGame();
    else if (g_pauseList.selected == 0 && gp_Game)
      gp_Game->SetPause(false);
  } else if (r == WIDGET_BACK && gp_Game) {
    gp_Game->SetPause(false);
  }
}

void EndGame() {
  if (gp_Game && gp_Game->EnterHighScore() == 1) {
    // The row's score, as the table took it: the total with the points of the mission in play.
    const SavedGameRecord& r = gp_Game->Record();
    const int64_t total = std::clamp<int64_t>(int64_t(r.totalScore) + r.missionScore, 0, INT32_MAX);
    KeepScoreRecording(int32_t(total), r.mission);
    SwitchScreen(SCREEN_STATISTICS);
    PrepareStatistics();
  } else {
    SwitchScreen(SCREEN_MAIN_MENU);
  }
}

// --- Statistics and high scores ---

void PrepareStatistics() {
  g_statisticsBack.SetText(GetLanguageText("Back"));
  if (g_statisticsList.childCount == 0) {
    AttachChild(&g_statisticsList, &g_statisticsBack);
    AttachChild(&g_statisticsScreen, &g_statisticsList);
  }
  g_statisticsList.highlighted = 1;
  g_statisticsScreen.highlighted = 1;
}

void DrawStatistics() {
  DrawBackground(kOptionsBackground, SPR_ALPHA);
  SetFont(0, false);
  PrintCentred(0.5f, 0.14f, 0.052f, "Statistics(Header)");
  DrawWidget(&g_statisticsScreen);
  SetFont(0, false);
  if (gp_Game) {
    gp_Game->Scores().SelectTable(0);
    gp_Game->Scores().DrawScores(kScoreTableY, kScoreTableSize, 0.18f, 0.23f, 0.7f, true);
    DrawScoreReplayMarks(kScoreTableY, kScoreTableSize);
  }
}

void StatisticsInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  int r = HandleInput(&g_statisticsList, message, wParam, lParam);
  if (message == WM_RBUTTONDOWN ||
      (message == WM_LBUTTONDOWN && HitTest(&g_statisticsBack, MouseLParamX(lParam), MouseLParamY(lParam))))
    r = WIDGET_BACK;
  if (message == WM_KEYDOWN) r = static_cast<int>(wParam);
  if (r != WIDGET_BACK) return;
  PlayConfirmSound();
  // Leaving keeps the row as shown; Esc dropped it before it got here.
  if (gp_Game) gp_Game->Scores().FinishNameEntry();
  SwitchScreen(SCREEN_MAIN_MENU);
}

// --- Options ---

// The vsync item says what is in force.
static void ShowVsyncState() {
  // Without an application object the item reads On.
  g_optionsChildren[OPT_VSYNC].SetText(gp_App && !gp_App->waitForRetrace ? "Vsync Off" : "Vsync On");
}

// --- Language ---

void NextLanguage(int step, char* out, int outSize) {
  if (out == nullptr || outSize <= 0) return;
  out[0] = '\0';
  char names[4096];
  const int count = GetLanguageNames(names, sizeof names);
  if (count <= 0) return;
  const char* list[64];
  int n = 0;
  for (const char* p = names; *p && n < 64; p += strlen(p) + 1) list[n++] = p;
  int current = -1;
  for (int i = 0; i < n && current < 0; ++i)
    if (strcasecmp(list[i], g_LanguageName) == 0) current = i;
  // From a language the file does not hold, forward leads to the first and back to the last.
  const int next = current < 0 ? (step < 0 ? n - 1 : 0) : ((current + (step < 0 ? -1 : 1)) % n + n) % n;
  snprintf(out, static_cast<size_t>(outSize), "%s", list[next]);
}

bool ApplyLanguage(const char* name) {
  char names[4096];
  const int count = GetLanguageNames(names, sizeof names);
  const char* found = nullptr;
  int i = 0;
  for (const char* p = names; i < count && *p; p += strlen(p) + 1, ++i)
    if (name != nullptr && strcasecmp(p, name) == 0) found = p;
  if (found == nullptr || !SetLanguageName(found)) return false;
  // The glyph table may differ from language to language; the texts are looked up as they are drawn.
  g_SpriteManager.ReloadGlyphTable();
  // config.ini keeps the bindings under their translated labels: store them under the new ones.
  RelabelKeyBindings();
  SaveKeyBindings();
  RefreshInputBindings();
  return true;
}

void LanguageCaption(char* out, int outSize) {
  if (out == nullptr || outSize <= 0) return;
  char word[kSettingTextSize];
  snprintf(word, sizeof word, "%s", GetLanguageText("Language"));
  if (word[0] == '\0') snprintf(word, sizeof word, "%s", "Language");
  const char* own = GetLanguageText("language.name");
  snprintf(out, static_cast<size_t>(outSize), "%s: %s", word, own[0] != '\0' ? own : g_LanguageName);
}

static void ShowLanguage() {
  char caption[kWidgetTextSize];
  LanguageCaption(caption, sizeof caption);
  g_optionsChildren[OPT_LANGUAGE].SetText(caption);
}

static void StepLanguage(int step) {
  char next[kSettingTextSize];
  NextLanguage(step, next, sizeof next);
  if (next[0] != '\0' && strcasecmp(next, g_LanguageName) != 0) (void)ApplyLanguage(next);
  ShowLanguage();
}

void PrepareOptions() {
  SetOptionSliders();
  ShowVsyncState();
  ShowLanguage();
  for (int i = OPT_GAMMA; i <= OPT_MOUSE; ++i) g_optionsChildren[i].SetText("");
  if (g_optionsList.childCount == 0) {
    for (CWidget& child : g_optionsChildren) AttachChild(&g_optionsList, &child);
    AttachChild(&g_optionsScreen, &g_optionsList);
  }
  SelectChild(&g_optionsList, OPT_BACK);
  g_optionsList.highlighted = 1;
  g_optionsScreen.highlighted = 1;
}

void DrawOptions() {
  DrawBackground(kOptionsBackground, 0);
  SetFont(0, false);
  PrintCentred(0.5f, 0.14f, 0.052f, "Options");
  DrawWidget(&g_optionsScreen);
}

// Left and Right: a chosen slider moves by a step and takes effect as a click would; between Back and
// Reset the choice moves across. True when the key did something.
bool OptionsSideways(int key) {
  const int selected = g_optionsList.selected;
  if (selected >= OPT_GAMMA && selected <= OPT_MOUSE) {
    CWidget& slider = g_optionsChildren[selected];
    const float v = slider.value + (key == VK_RIGHT ? kOptionsSliderKeyStep : -kOptionsSliderKeyStep);
    slider.value = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return true;
  }
  if (selected == OPT_LANGUAGE) {
    PlayConfirmSound();
    StepLanguage(key == VK_RIGHT ? 1 : -1);
    return false;
  }
  if (selected == OPT_BACK && key == VK_RIGHT) SelectChild(&g_optionsList, OPT_RESET);
  if (selected == OPT_RESET && key == VK_LEFT) SelectChild(&g_optionsList, OPT_BACK);
  return false;
}

void OptionsInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  int r = HandleInput(&g_optionsScreen, message, wParam, lParam);
  if (r == WIDGET_BACK) {
    PlayConfirmSound();
    SwitchScreen(SCREEN_MAIN_MENU);
    return;
  }
  if ((r == VK_LEFT || r == VK_RIGHT) && OptionsSideways(r)) r = WIDGET_CONFIRM;
  if (r != WIDGET_CONFIRM && r != VK_SPACE) return;
  PlayConfirmSound();
  CWidget* o = g_optionsChildren;
  if (g_optionsList.selected == OPT_BACK) {
    SaveKeyBindings();
    SwitchScreen(SCREEN_MAIN_MENU);
  } else if (g_optionsList.selected == OPT_CONTROLS) {
    SwitchScreen(SCREEN_CONTROLS);
    PrepareControls();
    return;
  } else if (g_optionsList.selected == OPT_VSYNC) {
    if (gp_App) gp_App->SetVsync(!gp_App->waitForRetrace);
    ShowVsyncState();
  } else if (g_optionsList.selected == OPT_LANGUAGE) {
    StepLanguage(1);
  } else if (o[OPT_GAMMA].highlighted) {
    g_SpriteManager.SetBrightness(o[OPT_GAMMA].value);
    SaveBrightness();
  } else if (o[OPT_SFX].highlighted) {
    g_OggManager.SetSfxVolume(o[OPT_SFX].value);
    SaveSfxVolume();
  } else if (o[OPT_MUSIC].highlighted) {
    g_OggManager.SetMusicVolume(o[OPT_MUSIC].value);
    SaveMusicVolume();
  } else if (o[OPT_MOUSE].highlighted) {
    SetMouseSensitivity(o[OPT_MOUSE].value);
    SaveMouseSensitivity();
  }
  if (g_optionsList.selected == OPT_RESET) {
    g_SpriteManager.SetBrightness(kDefaultBrightness);
    g_OggManager.SetSfxVolume(kDefaultSfxVolume);
    g_OggManager.SetMusicVolume(kDefaultMusicVolume);
    SetMouseSensitivity(static_cast<float>(kDefaultMouseSensitivity) / 100.0f);
    SaveBrightness();
    SaveSfxVolume();
    SaveMusicVolume();
    SaveMouseSensitivity();
    SetOptionSliders();
    ResetKeyBindings();
    SaveKeyBindings();
    RefreshInputBindings();
  }
}

// --- Continue prompt ---

void ContinuePromptLine(char* out, int outSize, int mission, int score) {
  // With nowhere to write, out is left untouched. Otherwise the line reads like (Mission: 3,
  // Score: 1200), with both words translated, and is cut to fit outSize.
  if (out == nullptr || outSize <= 0) return;
  // The 16 extra bytes hold the colon and space, up to 11 characters of number and the ending
  // zero, 14 in all.
  char missionPart[kSettingTextSize + 16];
  char scorePart[kSettingTextSize + 16];
  snprintf(missionPart, sizeof missionPart, "%s: %d", GetLanguageText("Mission"), mission);
  snprintf(scorePart, sizeof scorePart, "%s: %d", GetLanguageText("Score"), score);
  snprintf(out, static_cast<size_t>(outSize), "(%s, %s)", missionPart, scorePart);
}

void DrawContinuePrompt() {
  DrawBackground(kOptionsBackground, 0);
  PrintCentred(0.5f, 0.15f, 0.04f, "Would you like to continue");
  PrintCentred(0.5f, 0.20f, 0.04f, "from your last saved game?");
  // Two full parts with brackets, comma, space and ending zero need at most 2 * kSettingTextSize +
  // 35 bytes, so the line is not cut here.
  char line[2 * kSettingTextSize + 48];
  ContinuePromptLine(line, sizeof line, gp_Game ? gp_Game->Record().mission : 0,
                     gp_Game ? gp_Game->Record().totalScore : 0);
  PrintCentred(0.5f, 0.25f, 0.03f, line);
  for (const CWidget& button : g_continueButtons) {
    // The buttons are printed directly, each at its own height h, so the font for a highlighted or
    // plain one is loaded here before its text.
    g_SpriteManager.LoadSymbolWidths(button.highlighted ? kHighlightFontImage : kWidgetFontImage);
    PrintCentred(button.x, button.y, button.h, button.text);
  }
  // The last button may have been the highlighted one; this puts the plain font back for whatever
  // is printed next.
  g_SpriteManager.LoadSymbolWidths(kWidgetFontImage);
}

namespace {

// The index follows the button order: load the saved game, start a new one, and anything else
// returns to the main menu.
void ContinueChoose(int i) {
  if (i == 0) {
    if (gp_Game) (void)gp_Game->LoadGame(false);
  } else if (i == 1) {
    StartNewGame();
  } else {
    SwitchScreen(SCREEN_MAIN_MENU);
  }
}

// Up and Down move the highlight over the three buttons (from none: the first), Enter or Space
// chooses the highlighted one, Esc goes back to the menu.
void ContinueKey(int key) {
  // Stays -1 when no button is highlighted, in which case Enter and Space do nothing.
  int current = -1;
  for (int i = 0; i < kContinueButtons && current < 0; ++i)
    if (g_continueButtons[i].highlighted) current = i;
  if (key == VK_UP || key == VK_DOWN) {
    int next = current < 0 ? 0 : current + (key == VK_DOWN ? 1 : -1);
    // The ends stop the highlight instead of wrapping: Up on button 0 gives -1, brought back to 0,
    // and Down on the last one stays there.
    next = next < 0 ? 0 : (next >= kContinueButtons ? kContinueButtons - 1 : next);
    for (int i = 0; i < kContinueButtons; ++i) g_continueButtons[i].highlighted = i == next ? 1 : 0;
  } else if ((key == VK_RETURN || key == VK_SPACE) && current >= 0) {
    ContinueChoose(current);
  } else if (key == VK_ESCAPE) {
    // Esc takes the last button's path, so that button has to remain the one that leads to the
    // menu.
    ContinueChoose(kContinueButtons - 1);
  }
}

}  // namespace

void ContinueInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Keys are handled first because their lParam carries repeat and state bits, not a mouse
  // position.
  if (message == WM_KEYDOWN) {
    ContinueKey(static_cast<int>(wParam));
    return;
  }
  const int px = MouseLParamX(lParam), py = MouseLParamY(lParam);
  for (int i = 0; i < kContinueButtons; ++i) {
    CWidget& button = g_continueButtons[i];
    if (message == WM_MOUSEMOVE) {
      button.highlighted = HitTest(&button, px, py) ? 1 : 0;
    } else if (message == WM_LBUTTONDOWN && button.highlighted) {
      ContinueChoose(i);
    }
  }
}
