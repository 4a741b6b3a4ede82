// The high-score table: the best ten scores with the players' names, the
// typing of a new record holder's name, the table's drawing on the statistics
// screen, and its record in scores.ini (section "HIGH SCORES", key "Data": the
// 3600-byte block of ten tables as hex digits plus a checksum).
//
// Caller rules: LoadScores once at start (SaveScores when it gives 0, so a
// missing or damaged file is replaced by an empty table), then SelectTable(0).
// InsertScore(score, "") starts name entry when the score qualifies; while
// entering, route key (0x100) and character (0x102) messages to
// HandleNameInput; the screen that shows the entry clears entering when left.
// The game uses table 0 only. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

constexpr int kScoreTables = 10;
constexpr int kScoresPerTable = 10;
constexpr int kScoreNameSize = 32;  // name field, terminator included
constexpr int kMaxTypedName = 16;   // characters a player can type
constexpr int kNoScoreRank = 10;    // rank when no entry is being entered
constexpr const char* kScoresFile = "scores.ini";
constexpr const char* kScoresSection = "HIGH SCORES";
constexpr const char* kScoresKey = "Data";

struct ScoreEntry {
  char name[kScoreNameSize];  // NUL-terminated
  uint32_t score;             // points; 0 in an empty entry
};
static_assert(sizeof(ScoreEntry) == 36, "a stored score entry is 36 bytes");

constexpr uint32_t kScoreRowColour = 0xFFFFFFFF;
constexpr uint32_t kScoreEnteringColour = 0xFFFF5555;  // the row whose name is being typed
constexpr float kScoreRowSpacing = 1.25f;              // row pitch in text heights

class CScores {
 public:
  CScores();
  virtual ~CScores() = default;
  CScores(const CScores&) = delete;
  CScores& operator=(const CScores&) = delete;

  // Reads the block from scores.ini; 1 when present with the right size and checksum, else zeros and 0.
  int LoadScores();
  // Writes the block to scores.ini; non-zero on success.
  int SaveScores();
  // Makes table t current; values above 9 are ignored.
  void SelectTable(uint32_t t);
  // Enters score into the current table below every entry it does not beat; 1 when it entered.
  // With typeName the name is typed next (entering); else the entry keeps name and is saved at once.
  int InsertScore(uint32_t score, const char* name, bool typeName);
  // The same, typing the name when name is empty.
  int InsertScore(uint32_t score, const char* name) {
    return InsertScore(score, name, name == nullptr || !*name);
  }
  // Name typing while entering: kind 0x100 with Esc, Enter or Backspace; kind 0x102 with a character
  // (a code point; only those the font can draw are typed).
  void HandleNameInput(uint32_t kind, uintptr_t code);
  // Name typing ends with the entry as shown: it is saved (leaving the screen other than by Esc).
  void FinishNameEntry();
  // Rank of the entry of the current table with this score and name, or -1.
  [[nodiscard]] int FindEntry(uint32_t score, const char* name) const;
  // Removes entry rank of the current table; those below move up and the last is emptied.
  void RemoveEntry(int rank);
  // True for a character code a name may hold: the space and what the bitmap font has a glyph for.
  [[nodiscard]] static bool NameCharacter(uintptr_t code);
  // Told of every new entry once it is saved with its name (the game keeps it as its own row).
  std::function<void(const ScoreEntry&)> onEntrySaved;
  // Draws the current table from y0, rows size high; xRank, xName, xScore are the column starts.
  void DrawScores(float y0, float size, float xRank, float xName, float xScore, bool header);

  // Entry i (0 = best) of table t; both must be in range.
  ScoreEntry& Entry(uint32_t t, int i) { return data[t][i]; }
  const ScoreEntry& Entry(uint32_t t, int i) const { return data[t][i]; }

  ScoreEntry data[kScoreTables][kScoresPerTable];  // the stored block, table t entry i at t*360 + i*36
  uint32_t table = 0;                              // current table
  int entering = 0;                                // a name is being typed into entry rank
  int rank = kNoScoreRank;                         // entry being entered

 private:
  // Saves the table and tells onEntrySaved of entry rank.
  void SaveEntry();
};
static_assert(sizeof(ScoreEntry[kScoreTables][kScoresPerTable]) == 3600, "the stored block is 3600 bytes");
