/*
 * Connects the application to its subsystems through thin free functions that forward to the
 * global sound, sprite, font, model and game objects. The game calls test gp_Game first and fall
 * back to a neutral result, so the shell can call them before GameCreate. The system font is
 * created and destroyed here, and gp_SystemFont is its sole owner. FrontEndDraw and FrontEndInput
 * pick the routine for a screen state, while the XML main menu gets its input through
 * MenuHandleInput.
 */
#include "app/AppLinks.h"

#include <cstdio>
#include <memory>

#include "app/AppGameHost.h"
#include "app/CMyD3DApplication.h"
#include "app/FrontEnd.h"
#include "app/ScreenState.h"
#include "game/CGame.h"
#include "media/CSpriteManager.h"
#include "media/CSystemFont.h"
#include "media/CModelCollection.h"
#include "media/COggManager.h"
#include "platform/Window.h"

namespace {

// Holds a copy of the name, so the caller's string need not outlive the call; names over 255
// characters are cut.
char g_lastMusic[256] = {};
int g_musicStarts = 0;

}  // namespace

// --- Sound ---

void SoundInit() { g_OggManager.InitSound(); }

void SoundFree() { g_OggManager.FreeMusicManager(); }

void SoundStopAll() { g_OggManager.StopAllSounds(); }

void SoundPlayMusic(const char* file) {
  // Name and count are recorded before the stream is looked up, so they tell what was asked for,
  // even if the file cannot be played.
  snprintf(g_lastMusic, sizeof g_lastMusic, "%s", file);
  ++g_musicStarts;
  g_OggManager.PlaySound(g_OggManager.GetStream(file), 1, 1.0f);
}

const char* SoundLastMusic() { return g_lastMusic; }

int SoundMusicStarts() { return g_musicStarts; }

// --- Sprites and fonts ---

void SpritesSetDevice(Window* window, RenderDevice* device) { g_SpriteManager.SetDevice(window, device); }
void SpritesSetupLights(float level) { g_SpriteManager.SetupLights(level); }
void SpritesSetBrightness(float brightness) { g_SpriteManager.SetBrightness(brightness); }
void SpritesDeleteAllTextures() { g_SpriteManager.DeleteAllTextures(); }
void SpritesSetForce32(bool on) { g_SpriteManager.force32 = on ? 1 : 0; }
void SpritesScreenSize(int* width, int* height) { g_SpriteManager.GetScreenSize(width, height); }

void SpritesDrawImage(const char* file, float x, float y, float w, float h, uint32_t colour) {
  // The texture coordinates 0, 0 to 1, 1 take in the whole image.
  g_SpriteManager.DrawSprite(g_SpriteManager.GetTexture(file), x, y, w, h, 0, 0, 1, 1, colour, SPR_ALPHA);
}

void FontLoadSymbolWidths(const char* file) { g_SpriteManager.LoadSymbolWidths(file); }

bool SystemFontCreate(const char* face, int height, RenderDevice* device) {
  // Frees the previous font first; otherwise the assignments below would lose the only pointer to
  // it.
  SystemFontRelease();
  // The height becomes unsigned here, so 0 or a negative value is raised to 1 instead of wrapping
  // to a huge size.
  auto font = std::make_unique<CSystemFont>(face, static_cast<uint32_t>(height > 0 ? height : 1), 0);
  // Without the face (or the atlas) the font still exists and draws nothing.
  if (Failed(font->InitDeviceObjects(device)) || Failed(font->RestoreDeviceObjects())) {
    // Ownership passes to the global on failure too, so SystemFontRelease frees this font like any
    // other.
    gp_SystemFont = font.release();
    return false;
  }
  gp_SystemFont = font.release();
  return true;
}

void SystemFontRelease() {
  if (!gp_SystemFont) return;
  // The device objects go in the reverse order of their creation, and before the font object that
  // holds them.
  gp_SystemFont->InvalidateDeviceObjects();
  gp_SystemFont->DeleteDeviceObjects();
  delete gp_SystemFont;
  gp_SystemFont = nullptr;
}

void SystemFontPrint(int x, int y, uint32_t colour, const char* text, uint32_t flags) {
  if (gp_SystemFont) gp_SystemFont->DrawText(static_cast<float>(x), static_cast<float>(y), colour, text, flags);
}

// --- Game object ---
// The game's update, drawing, pause, cheat keys, scores, menu, meshes and
// saved game are connected here as those parts of CGame become part of the
// build; until then they do nothing.

bool GameCreate() {
  // A second call keeps the existing game.
  if (!gp_Game) new CGame(&g_AppGameHost);  // lives until the process ends; sets gp_Game
  return gp_Game != nullptr;
}

void GameLoadScores() {
  if (!gp_Game) return;
  if (gp_Game->Scores().LoadScores() == 0) gp_Game->Scores().SaveScores();
  gp_Game->Scores().SelectTable(0);
}

void GameLoadMenu(const char* file) {
  if (!gp_Game) return;
  // Sliders follow the left button while it is held in this window.
  gp_Game->Menu().SetKeyStateWindow(gp_App ? gp_App->GetWindow() : nullptr);
  (void)gp_Game->Menu().LoadMenu(file);
}
int GameMode() { return gp_Game ? gp_Game->Mode() : GM_RUNNING; }
void GameSetCursor(int x, int y) {
  if (!gp_Game) return;
  gp_Game->SetCursor(x, y);
}

void GameSetEditMode(bool on) {
  if (gp_Game) gp_Game->SetEditMode(on);
}

void GameSetDevice(RenderDevice* device) {
  if (gp_Game) gp_Game->SetDevice(device);
}

HRESULT GameRestoreDeviceObjects() {
  if (gp_Game) gp_Game->RestoreDeviceObjects();
  return S_OK;
}

void GameUpdate(RenderDevice* device) {
  if (gp_Game) (void)gp_Game->UpdateGameMode(device, GameClockNow());
}
void GameDraw(RenderDevice* device) {
  if (!gp_Game) return;
  // The device is handed over before every drawing, so the game draws on the one the caller uses
  // now.
  gp_Game->SetDevice(device);
  gp_Game->DrawGame();
}
void GameSetPause(bool on) {
  if (gp_Game) gp_Game->SetPause(on);
}
void GameCheckCheatKeys(int virtualKey) {
  if (gp_Game) gp_Game->CheckCheatKeys(static_cast<uint32_t>(virtualKey));
}
// Without a game this is an empty string, not null, so callers can use it as text.
const char* GameMusicName() { return gp_Game ? gp_Game->MusicName() : ""; }
void GameResetMouseMovement() {
  if (gp_Game) gp_Game->ResetMouseMovement();
}
void GameDeleteAllMeshes() {
  if (gp_ModelCollection) gp_ModelCollection->DeleteAllMeshes();
}
// The argument true only checks for a saved game; GameContinueSavedGame passes false to load it.
bool GameSavedGameExists() { return gp_Game && gp_Game->LoadGame(true) == 1; }
void GameStartNewGame() {
  if (!gp_Game) return;
  // The mission is set first, so that NewGame starts from mission 1 and not from the one last
  // played.
  gp_Game->SetMission(1);
  gp_Game->NewGame();
}
void GameContinueSavedGame() {
  if (gp_Game) (void)gp_Game->LoadGame(false);
}

// --- XML main menu ---

void MenuDraw() {
  if (gp_Game) gp_Game->Menu().DrawMenu();
}

void MenuHandleInput(uint32_t message, uintptr_t wParam, int pointerX, int pointerY, char* action,
                     size_t actionSize) {
  // With no room even for the terminator, nothing may be written and the message does not reach
  // the menu.
  if (actionSize == 0) return;
  // Covers the case without a game, where no name is written below.
  action[0] = '\0';
  if (gp_Game) snprintf(action, actionSize, "%s", gp_Game->Menu().HandleMenuInput(message, wParam, pointerX, pointerY));
}

// --- Front-end screens ---

void FrontEndDraw(int screenState) {
  switch (screenState) {
    case SCREEN_LOGO:
      DrawLogoScreen();
      break;
    case SCREEN_MAIN_MENU:
      DrawMenuBackground();
      break;
    case SCREEN_INSTRUCTIONS:
      DrawInstructions();
      break;
    case SCREEN_PAUSE:
      DrawPauseScreen(gp_App ? gp_App->GetDevice() : nullptr);
      break;
    case SCREEN_STATISTICS:
      DrawStatistics();
      break;
    case SCREEN_OPTIONS:
      DrawOptions();
      break;
    case SCREEN_CONTINUE:
      DrawContinuePrompt();
      break;
    // States without a front-end screen, such as the running game, draw nothing here.
    default:
      break;
  }
}

// The logo and the main menu have no case here, so their messages are ignored.
void FrontEndInput(int screenState, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (screenState) {
    case SCREEN_INSTRUCTIONS:
      InstructionsInput(message, wParam);
      break;
    case SCREEN_PAUSE:
      PauseInput(message, wParam, lParam);
      break;
    case SCREEN_STATISTICS:
      // Name typing of the high-score table sees every message first.
      if (gp_Game) gp_Game->Scores().HandleNameInput(message, wParam);
      // Runs whatever the name typing did with the message, so one key can reach both.
      StatisticsInput(message, wParam, lParam);
      break;
    case SCREEN_OPTIONS:
      OptionsInput(message, wParam, lParam);
      break;
    case SCREEN_CONTINUE:
      ContinueInput(message, wParam, lParam);
      break;
    default:
      break;
  }
}
