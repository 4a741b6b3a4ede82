// libFuzzer target for the saved-game record: every input is saved.ini, read
// the way Continue asks for it (a peek) and the way it loads the game; what
// loads is shown on the results panel, saved again and must load back the same.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzScratch.h"
#include "tests/support/TestGame.h"

namespace {

TestGame& Setup() {
  const fuzz::Scratch& scratch = fuzz::Scratch::Get();
  scratch.CopyGameData();
  static TestGame game;
  return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TestGame& game = Setup();
  fuzz::Scratch::Get().Write(kSavedGameFile, data, size);

  game.record = SavedGameRecord{};
  const int peek = game.LoadGame(true);
  const int32_t peekMission = game.record.mission;
  game.record = SavedGameRecord{};
  const int loaded = game.LoadGame(false);
  FUZZ_CHECK(peek == loaded);
  if (!loaded) return 0;
  FUZZ_CHECK(game.record.mission == peekMission && game.record.mission > 1);
  // Only a record within its ranges loads.
  FUZZ_CHECK(game.record.mission <= game.MissionCount() && game.record.lives >= 1 &&
             game.record.lives <= kMaxStoredLives && game.record.totalScore >= 0);
  (void)ComputeResultsStatistics(game.record, 0.5f);

  const SavedGameRecord kept = game.record;
  FUZZ_CHECK(game.SaveGame(false) == 1);
  game.record = SavedGameRecord{};
  FUZZ_CHECK(game.LoadGame(false) == 1);
  FUZZ_CHECK(game.record.mission == kept.mission && game.record.lives == kept.lives &&
             game.record.totalScore == kept.totalScore && game.record.marker == kept.marker);
  return 0;
}
