// The screens around the game: the logo sequence, the main menu's background
// (the menu itself is the XML menu), the instructions picture, the pause menu,
// the statistics and high-score screen, the options screen with the Controls
// screen under it, and the continue prompt; plus the two steps the main-menu actions and the game call around
// a game: preparing the mission data and ending a game.
//
// Each screen is a drawing routine and an input routine that the screen state
// machine calls for its state; the input routines take raw window messages.
// The widgets are process-wide objects laid out before the program runs; the
// prepare routines attach their children on the first call (a panel without
// children is not filled yet) and only refresh texts, values and selection
// afterwards. Drawing needs the sprite manager's device; input needs only its
// window (for the hit tests). Main thread only.
#pragma once

class Texture;

#include <cstdint>

#include "game/GameClock.h"
#include "menus/CWidget.h"

class RenderDevice;

constexpr const char* kConfirmSound = "menu_choose_01";
constexpr const char* kWidgetFontImage = "Bitmaps\\Common\\font01.png";
constexpr const char* kHighlightFontImage = "Bitmaps\\Common\\font01a.png";
constexpr const char* kMenuBackground = "Bitmaps\\Menu\\QL_Screen.jpg";
constexpr const char* kMenuTitle = "Bitmaps\\Menu\\QL_Title02.png";
constexpr const char* kFlameSheet = "Bitmaps\\Common\\QL_ef_flame01_4.jpg";
constexpr const char* kOptionsBackground = "Bitmaps\\Menu\\QL_Options.jpg";
constexpr const char* kInstructionsPicture = "Bitmaps\\Game\\QL_Instructions.jpg";
constexpr const char* kEndingPicture = "Bitmaps\\Game\\QL_Ending.jpg";  // where a language names none
constexpr const char* kEndingMusic = "Music\\kelvaran_ending.ogg";
constexpr int kMaxEndingLines = 12;       // ending.line1, ending.line2, ... up to the first missing one
constexpr uint32_t kEndingGuardMs = 250;  // input is ignored this long after the ending comes up
constexpr const char* kSliderBar = "Bitmaps\\Menu\\QL_polzun01.png";
constexpr const char* kSliderThumb = "Bitmaps\\Menu\\QL_polzun02.png";
constexpr const char* kSoundDirectory = "Sound\\";

constexpr float kLogoSeconds = 1.5f;               // the fade-in of the logo screen
constexpr float kLogoStartBrightness = 0.3f;       // brightness of the first logo frame
constexpr uint32_t kFlameColour = 0xBBBBBBBB;      // flames behind the title
constexpr uint32_t kFlameOverColour = 0x44444444;  // dimmer flames over the title
constexpr int kFlameCount = 11;
constexpr uint32_t kPauseBoxColour = 0xAA222222;

// The brightness of a first start; "Reset" restores it with the sound manager's default
// volumes and the mouse's default sensitivity.
constexpr float kDefaultBrightness = 0.5f;

// Children of the options list, in attachment order.
enum OptionsChild : int {
  OPT_GAMMA = 0,
  OPT_SFX = 1,
  OPT_MUSIC = 2,
  OPT_MOUSE = 3,
  OPT_VIDEO_LABEL = 4,
  OPT_GAMMA_LABEL = 5,
  OPT_SOUND_LABEL = 6,
  OPT_SFX_LABEL = 7,
  OPT_MUSIC_LABEL = 8,
  OPT_CONTROLS_LABEL = 9,
  OPT_MOUSE_LABEL = 10,
  OPT_CONTROLS = 11,  // opens the Controls screen
  OPT_VSYNC = 12,     // "Vsync On" / "Vsync Off": pressing it switches
  OPT_LANGUAGE = 13,  // the language in force; pressing it (or Left and Right) goes to the next one
  OPT_BACK = 14,
  OPT_RESET = 15,
  OPT_COUNT = 16,
};
constexpr float kOptionsSliderKeyStep = 0.05f;  // Left or Right on a slider
constexpr int kPauseItems = 2;
constexpr int kContinueButtons = 3;

// The widget instances of the screens, laid out at program start.
extern CWidget g_pauseScreen, g_pauseList, g_pauseItems[kPauseItems];
extern CWidget g_statisticsScreen, g_statisticsList, g_statisticsBack;
extern CWidget g_optionsScreen, g_optionsList, g_optionsChildren[OPT_COUNT];
extern CWidget g_continueButtons[kContinueButtons];
extern CWidget g_controlsBack, g_controlsReset;

// The logo sequence's state: started on its first frame, done once the sounds are loaded.
extern bool g_logoStarted;
extern GameSeconds g_logoStartTime;   // seconds of the game clock
extern float g_logoTargetBrightness;  // the brightness the fade ends at
extern bool g_logoDone;

// Lays every widget out again and forgets the logo sequence and the mission data (as at program
// start); for tests, which run many screens in one process.
void ResetFrontEnd();

// Reads GAMEPLAY/LastMission on the first call of the run and GAMEPLAY/Difficultly on every call.
void PrepareMissionData();
// A new game from mission 1 (the game switches to the game screen); nothing without a game.
void StartNewGame();
// The game's picture on device, in the game state and under the pause box; nothing without a game.
void DrawGameScene(RenderDevice* device);

// State 0: fades the logos in over 1.5 s, then loads the sounds; the frame after, the main menu.
void DrawLogoScreen();
// State 1, before the menu: background, flames and title (reloads the font after a level's release).
void DrawMenuBackground();
// Eleven animated flames in an arch, colour pulsing with the clock.
void DrawFlames(uint32_t colour);
// Each 8-bit channel of colour times the pulse of the flames at time t (seconds).
[[nodiscard]] uint32_t FlameColour(uint32_t colour, float t);

// The full-screen picture the player's language names under key, or the shipped fallback.
[[nodiscard]] Texture* LanguagePicture(const char* key, const char* fallback);
// Whether the message is Enter, Esc or Space pressed, or a mouse button: what leaves a "click to
// continue" screen.
[[nodiscard]] bool IsContinuePress(uint32_t message, uintptr_t wParam);

// State 3.
void DrawInstructions();
// Enter, Esc, Space or a mouse button: back to the menu, or into the game when shown before a mission.
void InstructionsInput(uint32_t message, uintptr_t wParam);

// State 5: fills the pause items and selects "Resume" (called by the game before it switches).
void PreparePauseMenu();
// The frozen game scene under the pause box.
void DrawPauseScreen(RenderDevice* device);
void PauseInput(uint32_t message, uintptr_t wParam, intptr_t lParam);
// Leaving a game: its score (with the points of a mission left from the pause menu) to the high-score
// table, as the game's one row; the statistics screen when the table took it, else the menu.
void EndGame();

// State 6.
void PrepareStatistics();
// Where the statistics screen puts the high-score table: its top and its text height.
constexpr float kScoreTableY = 0.32f;
constexpr float kScoreTableSize = 0.036f;
void DrawStatistics();
// Back (Esc, right click, a click on Back, or Enter when no name is typed) ends name entry and returns to
// the menu.
void StatisticsInput(uint32_t message, uintptr_t wParam, intptr_t lParam);

// State 7 (called after the switch): slider values from the current settings, the key table reset.
void PrepareOptions();
void DrawOptions();
// A slider click (or Left and Right on a chosen slider) applies and saves its value at once; Back saves
// the key table; Reset restores defaults; the Controls item opens the Controls screen.
void OptionsInput(uint32_t message, uintptr_t wParam, intptr_t lParam);

// The languages: the one after (step 1) or before (step -1) the language in force, in language.ini's
// order and cycling, into out; "" when the file holds none.
void NextLanguage(int step, char* out, int outSize);
// Makes name the player's language at once (texts, menu captions, the font's glyph table, the labels
// of the controls, kept with their codes) and remembers it in config.ini; false for a name that is no
// language of language.ini.
bool ApplyLanguage(const char* name);
// What the language item shows: "<Language>: <the language's own name>", in the language in force.
void LanguageCaption(char* out, int outSize);

// State 8 (called after the switch): the first cell chosen, nothing waiting.
void PrepareControls();
void DrawControls();
// Arrows, Enter, Delete and Esc (or a pad's d-pad, A, B) and the mouse: a chosen cell takes the next press.
void ControlsInput(uint32_t message, uintptr_t wParam, intptr_t lParam);
// What the screen shows: a cell waiting for a press, the chosen row (the buttons row after the table)
// and column, and the line that says what the last change did.
[[nodiscard]] bool ControlsCapturing();
[[nodiscard]] int ControlsSelectedRow();
[[nodiscard]] int ControlsSelectedColumn();
[[nodiscard]] const char* ControlsMessage();
// Centre of a cell of the table in screen fractions.
void ControlsCellCentre(int row, int column, float* x, float* y);

// State 11, the campaign won (called by the switch): the ending's picture, title and lines in the
// player's language; Enter, Esc, Space, a mouse button or a pad's A or B end the game (EndGame).
void PrepareEnding();
void DrawEnding();
void EndingInput(uint32_t message, uintptr_t wParam);
// How many ending lines the language holds (ending.line1 on, up to the first missing one).
[[nodiscard]] int EndingLineCount();

// State 10: continue the saved game, start a new one, or back; by the mouse, or Up, Down, Enter and Esc.
void DrawContinuePrompt();
void ContinueInput(uint32_t message, uintptr_t wParam, intptr_t lParam);
// The line under the question: "(Mission: m, Score: s)" with the translated words.
void ContinuePromptLine(char* out, int outSize, int mission, int score);
