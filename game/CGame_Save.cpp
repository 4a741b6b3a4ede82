// The game's progress and its interruptions: the saved-game record in
// saved.ini (written whole, 44 bytes with a checksum; only the marker, the
// mission, the lives and the total score are taken back), new and continued
// games, pausing a mission without the pause counting as mission time, and
// the cheat keys watched in the keys typed during a mission.

#include <algorithm>
#include <cstdio>

#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "game/CGame.h"
#include "media/COggManager.h"

namespace {

// Mission skip, extra life, near-invulnerability until the next mission, and
// the level jump that the two digits typed before it choose ("07KVLEVEL").
// Letters only, and never P, which pauses.
constexpr uint32_t kCheatSkip[kCheatShortLength] = {'K', 'V', 'S', 'K'};
constexpr uint32_t kCheatLife[kCheatShortLength] = {'K', 'V', 'L', 'F'};
constexpr uint32_t kCheatArmour[kCheatShortLength] = {'K', 'V', 'G', 'D'};
constexpr uint32_t kCheatJump[kCheatLongLength] = {'K', 'V', 'L', 'E', 'V', 'E', 'L'};
constexpr int32_t kSkipPenalty = 200;
constexpr int32_t kLifePenalty = 50;

// True when the newest codes of the history are the sequence.
template <size_t N>
bool Matches(const std::array<uint32_t, kCheatHistory>& history, const uint32_t (&sequence)[N]) {
  return std::equal(sequence, sequence + N, history.end() - long(N));
}

void ConfirmSound() {
  g_OggManager.PlaySound(g_OggManager.FindSoundEvent("menu_choose_01"), 0, 1.0f);
}

void LowerScore(int32_t* score, int32_t by) {
  if (*score > by) *score -= by;
}

}  // namespace

int CGame::SaveGame(bool erase) {
  // A recording played again is the player's past: it never touches the saved game.
  if (playback_) return 1;
  SavedGameRecord copy = record;
  if (erase) {
    copy = SavedGameRecord{};
    copy.mission = 0;
    copy.lives = 0;
  }
  if (!WriteRecord(kSavedGameSection, kSavedGameKey, &copy, sizeof copy, kSavedGameFile)) {
    LogMessage("SaveGame(): FAILED");
    return 0;
  }
  return 1;
}

int CGame::LoadGame(bool peek) {
  SavedGameRecord stored;
  if (!ReadRecord(kSavedGameSection, kSavedGameKey, &stored, sizeof stored, kSavedGameFile)) {
    LogMessage("LoadGame(): FAILED");
    return 0;
  }
  if (stored.mission <= 1) return 0;
  record.mission = stored.mission;
  record.totalScore = stored.totalScore;
  if (peek) return 1;
  NewGame();
  record.marker = stored.marker;
  record.lives = stored.lives;
  record.totalScore = stored.totalScore;
  return 1;
}

void CGame::NewGame() {
  record.marker = 1;
  record.lives = 3;
  record.totalScore = 0;
  pHost->SwitchScreen(SCREEN_GAME);
  resultsFade = 0.0f;
  gameMode = GM_START;
}

void CGame::StartRecordedMission(const SavedGameRecord& start) {
  record = start;
  pauseStartTime = kNotPaused;
  cameraHold = editMode;
  pHost->SwitchScreen(SCREEN_GAME);
  resultsFade = 0.0f;
  gameMode = GM_START;
}

void CGame::SetPause(bool on) {
  if (on) {
    pHost->PreparePauseMenu();
    cameraHold = true;
    pHost->SwitchScreen(SCREEN_PAUSE);
    pauseStartTime = GameClockNow();
    LogMessage("Pause mode: ON");
    return;
  }
  pHost->SwitchScreen(SCREEN_GAME);
  cameraHold = editMode;
  // Leaving a pause that never began must not move the mission clock.
  if (pauseStartTime != kNotPaused) missionStartTime += GameClockNow() - pauseStartTime;
  pauseStartTime = kNotPaused;
  lastFrameTime = -1.0;
  LogMessage("Pause mode: OFF");
}

void CGame::CheckCheatKeys(uint32_t code) {
  if (!pHost->CheatKeysEnabled()) return;
  std::rotate(cheatHistory.begin(), cheatHistory.begin() + 1, cheatHistory.end());
  cheatHistory.back() = code;

  if (Matches(cheatHistory, kCheatSkip)) {
    ConfirmSound();
    pHost->SetMouseAcquired(false);
    resultsFade = 0.0f;
    gameMode = GM_COMPLETE;
    LowerScore(&record.totalScore, kSkipPenalty);
  }
  if (Matches(cheatHistory, kCheatLife)) {
    ConfirmSound();
    ++record.lives;
    LowerScore(&record.totalScore, kLifePenalty);
  }
  if (Matches(cheatHistory, kCheatArmour)) {
    ConfirmSound();
    record.damageFactor = kCheatDamageFactor;
  }
  if (Matches(cheatHistory, kCheatJump)) {
    // Key codes above 255 are no characters: they end the text like a terminator.
    char digits[3] = {};
    for (int k = 0; k < 2; ++k) {
      const uint32_t c = cheatHistory[size_t(k)];
      digits[k] = c < 256 ? char(c) : '\0';
    }
    int n = 0;
    if (std::sscanf(digits, "%d", &n) == 1 && n >= 1 && n <= missionCount) {
      LogMessagef(0, "%s%d", "Cheat code activated, go to level: ", n);
      ConfirmSound();
      pHost->SetMouseAcquired(false);
      resultsFade = 0.0f;
      record.mission = n - 1;
      gameMode = GM_COMPLETE;
      LowerScore(&record.totalScore, kSkipPenalty);
    }
  }
}
