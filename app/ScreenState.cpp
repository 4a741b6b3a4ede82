#include "app/ScreenState.h"

#include <cstdio>
#include <cstring>

#include "app/CMyD3DApplication.h"
#include "app/FrontEnd.h"
#include "app/InputActions.h"
#include "app/MouseDevice.h"
#include "app/Replay.h"
#include "foundation/Shortcut.h"
#include "game/CGame.h"
#include "media/COggManager.h"
#include "media/CSpriteManager.h"
#include "platform/Window.h"

int g_screenState = SCREEN_LOGO;
int g_prevScreenState = SCREEN_LOGO;

namespace {

char g_lastMusic[256] = {};
int g_musicStarts = 0;

Window* AppWindow() {
  return gp_App ? gp_App->GetWindow() : nullptr;
}

// The routines of the screens that are more than one call.

GameSeconds s_frameClock = 0.0;  // the clock as read for the running frame

void UpdateGame(RenderDevice* device) {
  if (gp_Game) (void)gp_Game->UpdateGameMode(device, s_frameClock);
}

void DrawMainMenu(RenderDevice*) {
  DrawMenuBackground();  // the background and its flames
  if (gp_Game) gp_Game->Menu().DrawMenu();
}

// In the game the shell passes on only the key-down messages: to the cheat keys, and to the mission-end
// panel while it shows (a pad's buttons as the keys they stand for). The game reads its actions itself.
void GameKeys(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (WatchReplayInput(message, wParam, lParam)) return;  // the results panel's Watch replay
  if (message != WM_KEYDOWN || !gp_Game) return;
  gp_Game->CheckCheatKeys(static_cast<uint32_t>(wParam));
  if (!gp_Game->ResultsShown() || (lParam & (intptr_t(1) << 30)) != 0) return;
  int key = static_cast<int>(wParam);
  if (IsGamepadKey(key)) key = FrontEndPadKey(key, false);
  gp_Game->ResultsKey(key);
}

void MainMenuInput(uint32_t message, uintptr_t wParam, intptr_t) {
  int px = 0, py = 0;
  if (Window* window = AppWindow()) {
    WindowPoint p = window->ScreenToClient(window->GetCursorPos());
    px = p.x;
    py = p.y;
  }
  char action[256] = {};
  if (gp_Game)
    snprintf(action, sizeof action, "%s", gp_Game->Menu().HandleMenuInput(message, wParam, px, py));
  RunMainMenuAction(action);
}

void StatisticsScreenInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Name typing of the high-score table sees every message first; the Enter that ends it stays on the
  // screen, a later one leaves.
  if (ScoreReplayInput(message, wParam, lParam, kScoreTableY, kScoreTableSize)) return;
  const bool typing = gp_Game && gp_Game->Scores().entering;
  if (gp_Game) gp_Game->Scores().HandleNameInput(message, wParam);
  if (!typing && message == WM_KEYDOWN && wParam == static_cast<uintptr_t>(VK_RETURN))
    wParam = static_cast<uintptr_t>(VK_ESCAPE);
  StatisticsInput(message, wParam, lParam);
}

void PauseRunningMission() {
  if (gp_Game && gp_Game->Mode() == GM_RUNNING) gp_Game->SetPause(true);
}

// One screen: what runs, draws and takes the messages while it shows, and its rules.
struct ScreenRow {
  int state;
  void (*update)(RenderDevice* device);                                // once a frame; nullptr: nothing
  void (*draw)(RenderDevice* device);                                  // nullptr: nothing
  void (*input)(uint32_t message, uintptr_t wParam, intptr_t lParam);  // nullptr: takes no messages
  void (*resized)();                                                   // the window changed size
  bool gameMouse;                                                      // the mouse is acquired for the game
  bool keepsMusic;       // entering it leaves the music that plays alone
  bool gameMusic;        // the game's music plays here: leaving it for another screen starts the menu music
  bool cursorOnResults;  // the cursor shows only on the game's result screens
  bool rawPad = false;   // takes a pad's buttons as they are (else as the front end's keys)
  const char* music = nullptr;  // music of the screen's own, started on entering it
  void (*enter)() = nullptr;    // readies the screen as it is switched to
};

constexpr ScreenRow kScreens[] = {
    {SCREEN_LOGO, nullptr, [](RenderDevice*) { DrawLogoScreen(); }, nullptr, nullptr, false, false, false,
     true},
    {SCREEN_MAIN_MENU, nullptr, DrawMainMenu, MainMenuInput, nullptr, false, false, false, false},
    {SCREEN_INSTRUCTIONS, nullptr, [](RenderDevice*) { DrawInstructions(); },
     [](uint32_t message, uintptr_t wParam, intptr_t) { InstructionsInput(message, wParam); }, nullptr, false,
     true, false, false},
    {SCREEN_GAME, UpdateGame, DrawGameScene, GameKeys, PauseRunningMission, true, true, true, true, true},
    {SCREEN_PAUSE, nullptr, DrawPauseScreen, PauseInput, nullptr, false, true, true, false},
    {SCREEN_STATISTICS, nullptr, [](RenderDevice*) { DrawStatistics(); }, StatisticsScreenInput, nullptr,
     false, false, false, false},
    {SCREEN_OPTIONS, nullptr, [](RenderDevice*) { DrawOptions(); }, OptionsInput, nullptr, false, false,
     false, false},
    {SCREEN_CONTINUE, nullptr, [](RenderDevice*) { DrawContinuePrompt(); }, ContinueInput, nullptr, false,
     false, false, false},
    {SCREEN_CONTROLS, nullptr, [](RenderDevice*) { DrawControls(); }, ControlsInput, nullptr, false, false,
     false, false, true},
    // Its music is its own: leaving it starts the menu music again.
    {SCREEN_ENDING, nullptr, [](RenderDevice*) { DrawEnding(); },
     [](uint32_t message, uintptr_t wParam, intptr_t) { EndingInput(message, wParam); }, nullptr, false,
     false, true, false, false, kEndingMusic, PrepareEnding},
};

// No other state is ever set; one would show nothing and take no input.
constexpr ScreenRow kNoScreen = {-1, nullptr, nullptr, nullptr, nullptr, false, false, false, false};

const ScreenRow& Row(int state) {
  for (const ScreenRow& row : kScreens)
    if (row.state == state) return row;
  return kNoScreen;
}

}  // namespace

void SwitchScreen(int state) {
  g_prevScreenState = g_screenState;
  g_screenState = state;

  // A one-pixel nudge makes the platform send a mouse move, so the new
  // screen's widgets update their highlight at once.
  if (Window* window = AppWindow()) {
    WindowPoint p = window->GetCursorPos();
    window->SetCursorPos(p.x, p.y + 1);
  }

  const ScreenRow& to = Row(state);
  SetMouseAcquired(to.gameMouse);
  if (state == SCREEN_GAME) ClearInputPresses();
  if (to.enter) to.enter();
  if (to.music) {
    g_OggManager.StopAllSounds();
    StartMusic(to.music);
    return;
  }
  if (to.keepsMusic) {
    // The instructions shown before the first mission lead into the mission's music.
    if (state == SCREEN_GAME && g_prevScreenState == SCREEN_INSTRUCTIONS) {
      g_OggManager.StopAllSounds();
      StartMusic(gp_Game ? gp_Game->MusicName() : "");
    }
    return;
  }
  if (Row(g_prevScreenState).gameMusic) {
    g_OggManager.StopAllSounds();
    StartMusic(kMenuMusic);
  }
}

int GetPrevScreenState() {
  return g_prevScreenState;
}

void UpdateScreen(RenderDevice* device) {
  // The one read of the clock a frame: the game and the front end take this frame's time from here.
  s_frameClock = GameClockNow();
  if (const auto update = Row(g_screenState).update) update(device);
}

GameSeconds FrameClock() {
  return s_frameClock;
}

void DrawScreen(RenderDevice* device) {
  if (const auto draw = Row(g_screenState).draw) draw(device);
}

void ScreenResized() {
  if (const auto resized = Row(g_screenState).resized) resized();
}

void ScreenPadRemoved() {
  if (g_screenState == SCREEN_GAME) PauseRunningMission();
}

void ScreenInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  const ScreenRow& row = Row(g_screenState);
  if (!row.input) return;
  // A held Enter or Esc repeats; on a screen it must not go on to act on the next one.
  const bool repeat = message == WM_KEYDOWN && (lParam & (intptr_t(1) << 30)) != 0;
  if (repeat && g_screenState != SCREEN_GAME &&
      (wParam == uintptr_t(VK_RETURN) || wParam == uintptr_t(VK_ESCAPE) || wParam == uintptr_t(VK_SPACE)))
    return;
  if (!row.rawPad && (message == WM_KEYDOWN || message == WM_KEYUP) && IsGamepadKey(int(wParam))) {
    const int key = FrontEndPadKey(int(wParam), g_screenState == SCREEN_PAUSE);
    if (key == 0) return;
    wParam = uintptr_t(key);
  }
  row.input(message, wParam, lParam);
}

bool CursorVisible(int state, int gameMode) {
  if (Row(state).cursorOnResults)
    return gameMode == GM_FAILED || gameMode == GM_GAME_COMPLETE || gameMode == GM_COMPLETE;
  return true;
}

void CursorSpriteRect(int cx, int cy, int width, int height, float* x, float* y, float* w, float* h) {
  // The image's top-left corner is the hot spot.
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  *x = static_cast<float>(cx + kCursorPixels / 2) / W;
  *y = static_cast<float>(cy + kCursorPixels / 2) / H;
  *w = static_cast<float>(kCursorPixels) / W;
  *h = static_cast<float>(kCursorPixels) / H;
}

void DrawScreenCursor() {
  if (!CursorVisible(g_screenState, gp_Game ? gp_Game->Mode() : GM_RUNNING)) return;
  Window* window = AppWindow();
  if (!window) return;
  int width = 0, height = 0;
  g_SpriteManager.GetScreenSize(&width, &height);
  if (width <= 0 || height <= 0) return;
  WindowPoint cursor = window->ScreenToClient(window->GetCursorPos());
  float x, y, w, h;
  CursorSpriteRect(cursor.x, cursor.y, width, height, &x, &y, &w, &h);
  g_SpriteManager.DrawSprite(g_SpriteManager.GetTexture(kCursorImage), x, y, w, h, 0, 0, 1, 1, 0xFFFFFFFF,
                             SPR_ALPHA);
}

bool RunMainMenuAction(const char* action) {
  if (strcmp(action, "procStart") == 0) {
    PrepareMissionData();
    if (gp_Game && gp_Game->LoadGame(true) == 1)
      SwitchScreen(SCREEN_CONTINUE);
    else
      StartNewGame();
  } else if (strcmp(action, "procOptions") == 0) {
    SwitchScreen(SCREEN_OPTIONS);
    PrepareOptions();
  } else if (strcmp(action, "procHighScores") == 0) {
    PrepareStatistics();
    PrepareMissionData();
    SwitchScreen(SCREEN_STATISTICS);
  } else if (strcmp(action, "procInstructions") == 0) {
    SwitchScreen(SCREEN_INSTRUCTIONS);
  } else if (strcmp(action, "procExit") == 0) {
    if (gp_App) gp_App->RequestClose();
  } else if (strcmp(action, "procLogo") == 0) {
    OpenShortcut("website.url");
  } else if (strcmp(action, "procMoreGames") == 0) {
    OpenShortcut("moregames.url");
  } else if (strcmp(action, "procTellAFriend") == 0) {
    OpenShortcut("tellafriend.url");
  } else if (strcmp(action, "procSubscribe") == 0) {
    OpenShortcut("subscribe.url");
  } else {
    return false;
  }
  return true;
}

void StartMusic(const char* file) {
  snprintf(g_lastMusic, sizeof g_lastMusic, "%s", file);
  ++g_musicStarts;
  g_OggManager.PlaySound(g_OggManager.GetStream(file), 1, 1.0f);
}

const char* LastStartedMusic() {
  return g_lastMusic;
}

int MusicStartCount() {
  return g_musicStarts;
}
