// The application's calls into the subsystems it drives: sound, sprites and
// fonts, the game object, the XML main menu and the front-end screens. The
// shell reaches them only through these few functions, so its order of work
// stays readable in one place and a subsystem that is not part of the build
// yet simply does nothing here (no screen is drawn in its place).
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Result.h"

class Window;
class RenderDevice;

constexpr const char* kMenuMusic = "Music\\quorlash_menu.ogg";

// --- Sound ---
void SoundInit();
void SoundFree();
void SoundStopAll();
// Plays a music file as a looping stream at full volume.
void SoundPlayMusic(const char* file);
// The music file the application last started ("" before any); for diagnostics and tests.
const char* SoundLastMusic();
// How many times the application started music.
int SoundMusicStarts();

// --- Sprites and fonts ---
void SpritesSetDevice(Window* window, RenderDevice* device);
void SpritesSetupLights(float level);
void SpritesSetBrightness(float brightness);
void SpritesDeleteAllTextures();
void SpritesSetForce32(bool on);
// Client-area size in pixels as the sprite manager sees it.
void SpritesScreenSize(int* width, int* height);
// Draws an image file as a sprite centred at (x, y) with size (w, h) in screen fractions, alpha-blended.
void SpritesDrawImage(const char* file, float x, float y, float w, float h, uint32_t colour);
void FontLoadSymbolWidths(const char* file);
// Creates gp_SystemFont with the face and pixel height and readies it on the device; false on failure.
bool SystemFontCreate(const char* face, int height, RenderDevice* device);
// Invalidates, deletes and destroys gp_SystemFont; it becomes null.
void SystemFontRelease();
// Prints text at pixel (x, y) with the system font (nothing without one).
void SystemFontPrint(int x, int y, uint32_t colour, const char* text, uint32_t flags);

// --- Game object ---
// Creates gp_Game (nothing when the game is not part of the build); true when it exists.
bool GameCreate();
// LoadScores (SaveScores when it gives 0), SelectTable(0).
void GameLoadScores();
// Loads the main-menu definition file into the game's menu.
void GameLoadMenu(const char* file);
// The game's mode (GM_*); GM_RUNNING when there is no game.
int GameMode();
void GameSetCursor(int x, int y);
void GameSetEditMode(bool on);
void GameSetDevice(RenderDevice* device);
HRESULT GameRestoreDeviceObjects();
void GameUpdate(RenderDevice* device);
void GameDraw(RenderDevice* device);
void GameSetPause(bool on);
void GameCheckCheatKeys(int virtualKey);
// The music file of the current mission.
const char* GameMusicName();
// Clears the mouse movement the game has gathered.
void GameResetMouseMovement();
void GameDeleteAllMeshes();
// True when a saved game of mission 2 or later exists (check only).
bool GameSavedGameExists();
// Starts a new game at mission 1 (switches to the game state).
void GameStartNewGame();
// Continues the saved game (LoadGame without peek), which switches to the game state.
void GameContinueSavedGame();

// --- XML main menu ---
void MenuDraw();
// Hands a message to the main menu; the action name of what acted goes to action ("" for none).
void MenuHandleInput(uint32_t message, uintptr_t wParam, int pointerX, int pointerY, char* action, size_t actionSize);

// --- Front-end screens ---
// Draws the front-end screen of a state (logo, menu background, instructions, pause, statistics, options, continue).
void FrontEndDraw(int screenState);
// Input routine of a state (3, 5, 6, 7, 10).
void FrontEndInput(int screenState, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Before the saved-game check or the statistics screen: missions reached and the difficulty.
void PrepareMissionData();
// Entering the options screen: slider values from the settings, the key table reset.
void PrepareOptions();
// Entering the statistics screen: the Back item.
void PrepareStatistics();
// Readies the pause menu's items before the switch to the pause screen.
void PreparePauseMenu();
// Leaving a game: offers the total score to the high-score table, then the statistics screen when
// it entered the table, else the main menu.
void EndGame();
