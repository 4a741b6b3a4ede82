#include "app/AppLinks.h"

#include <cstdio>

#include "app/CMyD3DApplication.h"
#include "app/ScreenState.h"
#include "media/COggManager.h"
#include "platform/Window.h"

namespace {

char g_lastMusic[256] = {};
int g_musicStarts = 0;

}  // namespace

// --- Sound ---

void SoundInit() { g_OggManager.InitSound(); }

void SoundFree() { g_OggManager.FreeMusicManager(); }

void SoundStopAll() { g_OggManager.StopAllSounds(); }

void SoundPlayMusic(const char* file) {
  snprintf(g_lastMusic, sizeof g_lastMusic, "%s", file);
  ++g_musicStarts;
  g_OggManager.PlaySound(g_OggManager.GetStream(file), 1, 1.0f);
}

const char* SoundLastMusic() { return g_lastMusic; }

int SoundMusicStarts() { return g_musicStarts; }

// --- Sprites and fonts ---
// The sprite manager and the system font are connected here once they are
// part of the build; until then nothing 2D is drawn.

void SpritesSetDevice(Window*, RenderDevice*) {}
void SpritesSetupLights(float) {}
void SpritesSetBrightness(float) {}
void SpritesDeleteAllTextures() {}
void SpritesSetForce32(bool) {}

void SpritesScreenSize(int* width, int* height) {
  *width = 0;
  *height = 0;
  if (gp_App && gp_App->GetWindow()) gp_App->GetWindow()->GetClientSize(width, height);
}

void SpritesDrawImage(const char*, float, float, float, float, uint32_t) {}
void FontLoadSymbolWidths(const char*) {}
bool SystemFontCreate(const char*, int, RenderDevice*) { return false; }
void SystemFontRelease() { gp_SystemFont = nullptr; }
void SystemFontPrint(int, int, uint32_t, const char*, uint32_t) {}

// --- Game object ---
// CGame is connected here once it is part of the build; until then there is
// no game object, and the frame draws nothing.

bool GameCreate() { return gp_Game != nullptr; }
void GameLoadScores() {}
void GameLoadMenu(const char*) {}
int GameMode() { return GM_RUNNING; }
void GameSetCursor(int, int) {}
void GameSetEditMode(bool) {}
void GameSetDevice(RenderDevice*) {}
HRESULT GameRestoreDeviceObjects() { return S_OK; }
void GameUpdate(RenderDevice*) {}
void GameDraw(RenderDevice*) {}
void GameSetPause(bool) {}
void GameCheckCheatKeys(int) {}
const char* GameMusicName() { return ""; }
void GameResetMouseMovement() {}
void GameDeleteAllMeshes() {}
bool GameSavedGameExists() { return false; }
void GameStartNewGame() {}

// --- XML main menu ---

void MenuDraw() {}

void MenuHandleInput(uint32_t, uintptr_t, int, int, char* action, size_t actionSize) {
  if (actionSize) action[0] = '\0';
}

// --- Front-end screens ---

void FrontEndDraw(int) {}
void FrontEndInput(int, uint32_t, uintptr_t, intptr_t) {}
void PrepareMissionData() {}
void PrepareOptions() {}
void PrepareStatistics() {}
