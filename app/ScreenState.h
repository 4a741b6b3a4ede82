// Which screen is showing: the logo, the main menu, the instructions picture,
// the game, the pause menu, the statistics and high scores, the options or
// the continue prompt. SwitchScreen is the only way to change it after
// start-up; it also sets the mouse mode (acquired only in the game) and
// switches between the menu music and the mission music. Every screen is one
// row of the table in ScreenState.cpp: what runs, draws and takes the window
// messages while it shows, and its mouse, music and cursor rules. Main thread only.
#pragma once

#include <cstdint>

#include "game/CGame.h"     // the game modes (GM_*) the cursor rule looks at
#include "game/GameHost.h"  // the screen numbers (SCREEN_*)

class RenderDevice;

constexpr const char* kMenuMusic = "Music\\quorlash_menu.ogg";
constexpr const char* kCursorImage = "Bitmaps\\Common\\QL_cursor.png";
constexpr int kCursorPixels = 32;

extern int g_screenState;
extern int g_prevScreenState;

// Changes the screen: previous state, cursor nudge, mouse mode, music.
void SwitchScreen(int state);
// The screen before the last switch.
int GetPrevScreenState();

// The current screen's work of one frame (the game's update in the game state). It reads the game
// clock first, once: that is the frame's time for everything the frame does.
void UpdateScreen(RenderDevice* device);
// The game clock as UpdateScreen read it for the running frame.
GameSeconds FrameClock();
// Draws the current screen (between begin and end of the scene).
void DrawScreen(RenderDevice* device);
// The window changed size: a running mission pauses.
void ScreenResized();
// A pad was pulled out: a running mission pauses, so its player does not fly on unsteered.
void ScreenPadRemoved();
// Hands a window message to the input routine of the current screen; the front-end screens get a
// pad's buttons as the keys they stand for.
void ScreenInput(uint32_t message, uintptr_t wParam, intptr_t lParam);

// Whether the cursor sprite is drawn in this state with this game mode.
bool CursorVisible(int state, int gameMode);
// Sprite rectangle of the cursor (centre and size in screen fractions) for a cursor at
// client pixel (cx, cy) on a width x height client area.
void CursorSpriteRect(int cx, int cy, int width, int height, float* x, float* y, float* w, float* h);
// Draws the cursor sprite at the cursor's position when the state shows it.
void DrawScreenCursor();
// Runs a main-menu action by its whole name; unknown names do nothing. Returns true when it was one.
bool RunMainMenuAction(const char* action);

// Plays a music file as a looping stream at full volume.
void StartMusic(const char* file);
// The music file the shell last started ("" before any), and how many times it started one.
const char* LastStartedMusic();
int MusicStartCount();
