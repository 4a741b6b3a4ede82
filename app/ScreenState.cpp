#include "app/ScreenState.h"

#include <cstring>

#include "app/AppLinks.h"
#include "app/CMyD3DApplication.h"
#include "app/MouseDevice.h"
#include "foundation/Shortcut.h"
#include "platform/Window.h"

int g_screenState = SCREEN_LOGO;
int g_prevScreenState = SCREEN_LOGO;

namespace {

Window* AppWindow() { return gp_App ? gp_App->GetWindow() : nullptr; }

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

  if (state == SCREEN_GAME) {
    SetMouseAcquired(true);
    if (g_prevScreenState == SCREEN_INSTRUCTIONS) {
      SoundStopAll();
      SoundPlayMusic(GameMusicName());
    }
    return;
  }
  SetMouseAcquired(false);
  // The game's music plays on under the pause menu and the instructions picture.
  if (state == SCREEN_PAUSE || state == SCREEN_INSTRUCTIONS) return;
  if (g_prevScreenState == SCREEN_GAME || g_prevScreenState == SCREEN_PAUSE) {
    SoundStopAll();
    SoundPlayMusic(kMenuMusic);
  }
}

int GetPrevScreenState() { return g_prevScreenState; }

void DrawScreen(RenderDevice* device) {
  switch (g_screenState) {
    case SCREEN_GAME:
      GameDraw(device);
      break;
    case SCREEN_MAIN_MENU:
      FrontEndDraw(SCREEN_MAIN_MENU);  // the background and its flames
      MenuDraw();
      break;
    default:
      FrontEndDraw(g_screenState);
      break;
  }
}

bool CursorVisible(int state, int gameMode) {
  if (state == SCREEN_LOGO || state == SCREEN_GAME)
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
  if (!CursorVisible(g_screenState, GameMode())) return;
  Window* window = AppWindow();
  if (!window) return;
  int width = 0, height = 0;
  SpritesScreenSize(&width, &height);
  if (width <= 0 || height <= 0) return;
  WindowPoint cursor = window->ScreenToClient(window->GetCursorPos());
  float x, y, w, h;
  CursorSpriteRect(cursor.x, cursor.y, width, height, &x, &y, &w, &h);
  SpritesDrawImage(kCursorImage, x, y, w, h, 0xFFFFFFFF);
}

void ScreenInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (g_screenState) {
    case SCREEN_MAIN_MENU: {
      int px = 0, py = 0;
      if (Window* window = AppWindow()) {
        WindowPoint p = window->ScreenToClient(window->GetCursorPos());
        px = p.x;
        py = p.y;
      }
      char action[256] = {};
      MenuHandleInput(message, wParam, px, py, action, sizeof action);
      RunMainMenuAction(action);
      break;
    }
    case SCREEN_INSTRUCTIONS:
    case SCREEN_PAUSE:
    case SCREEN_STATISTICS:
    case SCREEN_OPTIONS:
    case SCREEN_CONTINUE:
      FrontEndInput(g_screenState, message, wParam, lParam);
      break;
    default:
      break;  // the logo takes no input; the game reads its own
  }
}

bool RunMainMenuAction(const char* action) {
  if (strcmp(action, "procStart") == 0) {
    PrepareMissionData();
    if (GameSavedGameExists())
      SwitchScreen(SCREEN_CONTINUE);
    else
      GameStartNewGame();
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
