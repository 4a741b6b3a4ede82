// libFuzzer target for the high-score record: every input is scores.ini; what
// loads has terminated names, takes a new score the way the game enters one,
// and saves and loads back to the same table.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "menus/CScores.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Scratch& scratch = fuzz::Scratch::Get();
  scratch.Write(kScoresFile, data, size);

  auto scores = std::make_unique<CScores>();
  if (scores->LoadScores() != 1) {
    for (uint32_t t = 0; t < kScoreTables; ++t)
      for (int i = 0; i < kScoresPerTable; ++i) FUZZ_CHECK(scores->Entry(t, i).score == 0);
    return 0;
  }
  for (uint32_t t = 0; t < kScoreTables; ++t)
    for (int i = 0; i < kScoresPerTable; ++i)
      FUZZ_CHECK(strlen(scores->Entry(t, i).name) < size_t(kScoreNameSize));

  scores->SelectTable(size % kScoreTables);
  (void)scores->InsertScore(uint32_t(size) * 97u, "fuzz");  // saves when it enters the table
  FUZZ_CHECK(scores->SaveScores() == 1);
  auto again = std::make_unique<CScores>();
  FUZZ_CHECK(again->LoadScores() == 1);
  FUZZ_CHECK(memcmp(again->data, scores->data, sizeof scores->data) == 0);
  return 0;
}
