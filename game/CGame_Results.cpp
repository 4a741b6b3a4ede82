// The mission-end screen: the panel drawn over the frozen scene in the three
// end modes, its statistics counting up with the results fade, the end sounds,
// the progress it records (LastMission, the saved game) and its three buttons
// Restart, Menu and Next, clicked with the left mouse button (pressed and
// released over the same button while the panel shows) or chosen by keys.

#include <algorithm>
#include <cstdio>

#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "game/CGame.h"
#include "media/BitmapFont.h"
#include "media/COggManager.h"
#include "media/CSpriteManager.h"
#include "platform/Window.h"

// Carries a finished mission from its last frame to a restart, the next mission or the menu.
// UpdateResults moves resultsFade up to 1, has RefreshResults derive the figures and button states
// from it, then acts on the mouse; DrawResults shows what that pass left behind. A resultsFade of
// exactly 0 marks a newly entered screen, so code that ends a mission must zero it or the one-time
// work is skipped.
int32_t g_MissionsReached = 1;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kTitleColour = 0xFFFF0000;
constexpr uint32_t kPanelColour = 0xAA222222;
constexpr float kStatsTextSize = 0.03f;
constexpr float kLabelX = 0.25f;
constexpr float kValueX = 0.69f;
constexpr float kButtonX = 0.5f;
constexpr float kButtonW = 0.3f;
constexpr float kButtonH = 0.04f;

void PlayEvent(const char* name) {
  g_OggManager.PlaySound(g_OggManager.FindSoundEvent(name), 0, 1.0f);
}

// part of whole in whole percent, truncated; 0 when there is nothing to divide by. The counters only
// grow and count each kill and hit once, so part never passes whole; the bounds keep a shown figure
// within 0-100 whatever a record holds.
int64_t Percent(int32_t part, int32_t whole) {
  if (whole <= 0 || part <= 0) return 0;
  return std::min<int64_t>(int64_t(part) * 100 / whole, 100);
}

int32_t Scaled(int64_t value, float fade) {
  return int32_t(double(value) * double(fade));  // fade is at most 1: the product fits
}

}  // namespace

ResultsStatistics ComputeResultsStatistics(const SavedGameRecord& r, float fade) {
  ResultsStatistics s;
  s.destroyedPercent = Scaled(Percent(r.enemiesDestroyed, r.enemiesInMission), fade);
  s.accuracyPercent = Scaled(Percent(r.hits, r.shotsFired), fade);
  s.shotsShown = Scaled(r.shotsFired, fade);
  s.missionScore = r.missionScore;
  s.totalShown = SaturatedAdd(r.totalScore, r.missionScore);
  return s;
}

void CGame::InitResultsButtons() {
  restartButton.InitItem(kButtonX, 0.66f, kButtonW, kButtonH, "Restart", 0);
  menuButton.InitItem(kButtonX, 0.70f, kButtonW, kButtonH, "Menu", 0);
  nextButton.InitItem(kButtonX, 0.74f, kButtonW, kButtonH, "Next", 0);
}

// Next leads on to the next mission, or, once the last is won, to the ending.
bool CGame::NextWorks() const {
  return continueFlag || gameMode == GM_GAME_COMPLETE;
}

void CGame::RefreshResults() {
  statistics = ComputeResultsStatistics(record, resultsFade);
  nextButton.enabled = NextWorks() ? 1 : 0;
  CWidget* buttons[] = {&restartButton, &menuButton, &nextButton};
  for (int i = 0; i < 3; ++i)
    buttons[i]->highlighted = resultsKeyChoice >= 0 ? (i == resultsKeyChoice ? 1 : 0)
                                                    : (HitTest(buttons[i], cursorX, cursorY) ? 1 : 0);
}

int CGame::ResultsButtonAt(int x, int y) const {
  const CWidget* buttons[] = {&restartButton, &menuButton, &nextButton};
  const bool works[3] = {true, true, NextWorks()};
  for (int i = 0; i < 3; ++i)
    if (works[i] && HitTest(buttons[i], x, y)) return i;
  return -1;
}

void CGame::ResultsMouseButton(bool down, int x, int y) {
  // A press from play, or one that began before the panel showed, is no press on its buttons.
  if (!ResultsShown() || resultsFade == 0.0f) {
    resultsPressed = -1;
    return;
  }
  SetCursor(x, y);
  const int under = ResultsButtonAt(x, y);
  if (down) {
    resultsPressed = under;
  } else {
    if (under >= 0 && under == resultsPressed) resultsClicked = under;
    resultsPressed = -1;
  }
  RefreshResults();
}

void CGame::ResultsKey(int key) {
  if (!ResultsShown()) return;
  const bool works[3] = {true, true, NextWorks()};
  if (key == VK_RETURN || key == VK_SPACE) {
    if (resultsKeyChoice >= 0 && works[resultsKeyChoice]) resultsClicked = resultsKeyChoice;
  } else if (key == VK_ESCAPE) {
    resultsKeyChoice = 1;
  } else if (key == VK_UP || key == VK_LEFT || key == VK_DOWN || key == VK_RIGHT) {
    const int step = key == VK_UP || key == VK_LEFT ? -1 : 1;
    int next = resultsKeyChoice < 0 ? (step > 0 ? -1 : 3) : resultsKeyChoice;
    for (int i = next + step; i >= 0 && i < 3; i += step)
      if (works[i]) {
        next = i;
        break;
      }
    if (next >= 0 && next < 3) resultsKeyChoice = next;
  }
  RefreshResults();
}

void CGame::RecordMissionProgress() {
  // The saved game goes first: a stop before LastMission follows leaves a saved game ahead of it,
  // which Continue takes up; the other way round Continue would replay the mission just won.
  SavedGameRecord next = record;
  next.mission = SaturatedAdd(record.mission, 1);
  next.totalScore = SaturatedAdd(record.totalScore, record.missionScore);
  next.missionScore = 0;
  if (!editMode) (void)StoreGame(next, true);
  if (next.mission > g_MissionsReached) {
    g_MissionsReached = next.mission;
    char value[16];
    std::snprintf(value, sizeof value, "%d", int(g_MissionsReached));
    WriteSetting("GAMEPLAY", "LastMission", value);
  }
}

void CGame::UpdateResults(GameSeconds time) {
  cameraHold = true;
  if (gameMode == GM_COMPLETE && record.mission == missionCount) {
    pHost->SetMouseAcquired(false);
    resultsFade = 0.0f;
    gameMode = GM_GAME_COMPLETE;
  }
  // The game's frame clock stands still on this screen; the panel counts its own
  // time, from 0 on its first frame.
  const GameSeconds t = time;
  if (resultsFade == 0.0f || resultsLastTime < 0.0) resultsLastTime = t;
  const float dt = float(t - resultsLastTime);
  resultsLastTime = t;
  continueFlag = gameMode == GM_COMPLETE && record.mission < missionCount;
  if (resultsFade == 0.0f) {
    resultsFade = kResultsFirstFade;
    scoreSoundTime = 0.0f;
    // The campaign's end offers its way on at once: Enter (or a pad's A) presses Next.
    resultsKeyChoice = gameMode == GM_GAME_COMPLETE ? 2 : -1;
    resultsPressed = -1;  // a button held down from play is no click
    resultsClicked = -1;
    if (gameMode == GM_COMPLETE)
      PlayEvent("mission_complete_01");
    else if (gameMode == GM_FAILED)
      PlayEvent("mission_failed_01");
    else if (gameMode == GM_GAME_COMPLETE)
      PlayEvent("game_complete_01");
    if (continueFlag) RecordMissionProgress();
  }

  resultsFade += kResultsFadeRate * dt;
  if (resultsFade < 0.0f) resultsFade = 0.0f;
  if (resultsFade > 1.0f) resultsFade = 1.0f;

  RefreshResults();

  const int clicked = resultsClicked;
  resultsClicked = -1;
  if (clicked >= 0) resultsKeyChoice = -1;  // the next panel starts without a keyboard highlight
  if (clicked == 0) {
    pHost->SetMouseAcquired(true);
    resultsFade = 0.0f;
    record.lives = 3;
    gameMode = GM_START;
    return;
  }
  if (clicked == 1) {
    record.totalScore = SaturatedAdd(record.totalScore, record.missionScore);
    record.missionScore = 0;  // counted in the total now: leaving the game does not count it again
    if (continueFlag) {
      const int32_t mission = record.mission;
      record.mission = SaturatedAdd(mission, 1);
      (void)SaveGame(false);
      record.mission = mission;
    } else {
      (void)SaveGame(true);
    }
    pHost->SetMouseAcquired(false);
    pHost->EndGame();
    return;
  }
  if (clicked == 2 && gameMode == GM_GAME_COMPLETE) {
    // The last mission is won: the game is finished, so nothing is left to continue; the ending
    // shows, and leaving it offers the total to the high-score table.
    record.totalScore = SaturatedAdd(record.totalScore, record.missionScore);
    record.missionScore = 0;
    (void)SaveGame(true);
    pHost->SetMouseAcquired(false);
    pHost->SwitchScreen(SCREEN_ENDING);
    return;
  }
  if (clicked == 2 && continueFlag) {
    record.totalScore = SaturatedAdd(record.totalScore, record.missionScore);
    record.missionScore = 0;
    record.mission = SaturatedAdd(record.mission, 1);
    pHost->SetMouseAcquired(true);
    resultsFade = 0.0f;
    gameMode = GM_START;
    return;
  }

  if (resultsFade - scoreSoundTime > kScoreSoundStep) {
    scoreSoundTime = resultsFade;
    PlayEvent("level_score_01");
  }
}

void CGame::DrawResults() {
  g_SpriteManager.DrawSprite(nullptr, 0.5f, 0.52f, 0.65f, 0.55f, 0, 0, 1, 1, kPanelColour, SPR_ALPHA);

  const char* title = gameMode == GM_GAME_COMPLETE ? "Game Complete"
                      : gameMode == GM_COMPLETE    ? "Mission Complete"
                                                   : "Mission Failed";
  g_SpriteManager.PrintText(0.5f, 0.3f, 0.06f, kTitleColour, TXT_CENTRE, title);
  SetFont(0, false);
  if (gameMode == GM_COMPLETE)
    g_SpriteManager.PrintText(0.5f, 0.77f, 0.025f, kWhite, TXT_CENTRE, "(Your game will be saved)");

  struct Row {
    const char* label;
    const char* format;
    int32_t value;
    float y;
  };
  const Row rows[] = {
      {"Shots fired:", "%d", statistics.shotsShown, 0.375f},
      {"Enemies destroyed:", "%d%%", statistics.destroyedPercent, 0.42f},
      {"Accuracy:", "%d%%", statistics.accuracyPercent, 0.465f},
      {"Mission score:", "%d", statistics.missionScore, 0.51f},
      {"Total score:", "%d", statistics.totalShown, 0.555f},
  };
  char text[32];
  for (const Row& row : rows) {
    g_SpriteManager.PrintText(kLabelX, row.y, kStatsTextSize, kWhite, 0, row.label);
    std::snprintf(text, sizeof text, row.format, int(row.value));
    g_SpriteManager.PrintText(kValueX, row.y, kStatsTextSize, kWhite, TXT_LITERAL, text);
  }

  DrawWidget(&restartButton);
  DrawWidget(&menuButton);
  DrawWidget(&nextButton);
}
