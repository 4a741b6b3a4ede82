// The game's progress and its interruptions: the saved-game record in
// saved.ini (written whole, 44 bytes with a checksum; only the marker, the
// mission, the lives and the total score are taken back, and only from a
// record whose values are all in range) beside the game's high-score row, new
// and continued games, the game's one row in the high-score table, pausing a
// mission without the pause counting as mission time, and the cheat keys
// watched in the keys typed during a mission.

#include <algorithm>
#include <cstdio>
#include <cstring>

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

bool CGame::StoreGame(const SavedGameRecord& stored, bool withRow) {
  // The row goes first: a stop between the two leaves the stored game without a row (its next end
  // types a name again) rather than with another game's row.
  ScoreEntry row = {};
  if (withRow && hasGameRow) row = gameRow;
  const bool rowWritten = WriteRecord(kSavedGameSection, kGameRowKey, &row, sizeof row, kSavedGameFile);
  if (!rowWritten || !WriteRecord(kSavedGameSection, kSavedGameKey, &stored, sizeof stored, kSavedGameFile)) {
    LogMessage("SaveGame(): FAILED");
    return false;
  }
  gameStored = withRow;
  return true;
}

int CGame::SaveGame(bool erase) {
  // A recording played again is the player's past: it never touches the saved game.
  if (playback_) return 1;
  SavedGameRecord copy = record;
  if (erase) {
    copy = SavedGameRecord{};
    copy.mission = 0;
    copy.lives = 0;
  }
  return StoreGame(copy, !erase) ? 1 : 0;
}

void CGame::KeepGameRow(const ScoreEntry& row) {
  gameRow = row;
  hasGameRow = true;
  // Stored with the saved game only when saved.ini holds this game; another game's record keeps its own.
  if (gameStored && !WriteRecord(kSavedGameSection, kGameRowKey, &gameRow, sizeof gameRow, kSavedGameFile))
    LogMessage("SaveGame(): FAILED");
}

int CGame::EnterHighScore() {
  const int32_t total = SaturatedAdd(record.totalScore, record.missionScore);
  const uint32_t score = total > 0 ? uint32_t(total) : 0u;
  scores.SelectTable(0);
  if (hasGameRow) {
    const int rank = scores.FindEntry(gameRow.score, gameRow.name);
    if (rank >= 0) {
      if (score <= gameRow.score) return 0;  // the game's row holds as much already
      char name[kScoreNameSize];
      std::memcpy(name, gameRow.name, sizeof name);
      name[kScoreNameSize - 1] = '\0';
      scores.RemoveEntry(rank);
      return scores.InsertScore(score, name, false);  // its own place is free: it enters
    }
  }
  return scores.InsertScore(score, "", true);
}

const char* StoredRecordProblem(const SavedGameRecord& r, int32_t missionCount) {
  if (r.marker != 0 && r.marker != 1) return "its marker is neither 0 nor 1";
  if (r.mission < 1 || r.mission > missionCount) return "its mission is not one of the mission file";
  if (r.lives < 1 || r.lives > kMaxStoredLives) return "its lives are out of range";
  if (r.totalScore < 0) return "its total score is negative";
  if (r.missionScore < 0) return "its mission score is negative";
  if (r.difficulty < 0 || r.difficulty > kMaxDifficulty) return "its difficulty is not 0 to 3";
  return nullptr;
}

int CGame::LoadGame(bool peek) {
  SavedGameRecord stored;
  if (!ReadRecord(kSavedGameSection, kSavedGameKey, &stored, sizeof stored, kSavedGameFile)) {
    LogMessage("LoadGame(): FAILED");
    return 0;
  }
  // An erased record, or the first mission, is no game to continue.
  if (stored.mission <= 1 && stored.marker == 0) return 0;
  if (missionCount <= 0) CountMissions();  // the menu asks before any mission was built
  if (const char* problem = StoredRecordProblem(stored, missionCount)) {
    LogMessagef(0,
                "LoadGame(): the saved game is refused, %s (marker %d, mission %d of %d, lives %d, "
                "total score %d, mission score %d, difficulty %d)",
                problem, int(stored.marker), int(stored.mission), int(missionCount), int(stored.lives),
                int(stored.totalScore), int(stored.missionScore), int(stored.difficulty));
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
  gameStored = true;
  // The continued game's high-score row, when it has one.
  ScoreEntry row = {};
  if (ReadRecord(kSavedGameSection, kGameRowKey, &row, sizeof row, kSavedGameFile) && row.score > 0) {
    row.name[kScoreNameSize - 1] = '\0';
    gameRow = row;
    hasGameRow = true;
  }
  return 1;
}

void CGame::NewGame() {
  hasGameRow = false;
  gameRow = ScoreEntry{};
  gameStored = false;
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

  // Skipping and jumping end a mission in play; a mission that has ended stays as it ended.
  const bool playing = gameMode == GM_RUNNING;
  if (playing && Matches(cheatHistory, kCheatSkip)) {
    ConfirmSound();
    pHost->SetMouseAcquired(false);
    resultsFade = 0.0f;
    gameMode = GM_COMPLETE;
    LowerScore(&record.totalScore, kSkipPenalty);
  }
  if (Matches(cheatHistory, kCheatLife)) {
    ConfirmSound();
    record.lives = OneLifeMore(record.lives);
    LowerScore(&record.totalScore, kLifePenalty);
  }
  if (Matches(cheatHistory, kCheatArmour)) {
    ConfirmSound();
    record.damageFactor = kCheatDamageFactor;
  }
  if (playing && Matches(cheatHistory, kCheatJump)) {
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
