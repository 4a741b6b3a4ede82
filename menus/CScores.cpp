#include "menus/CScores.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/Settings.h"
#include "media/BitmapFont.h"
#include "media/CSpriteManager.h"
#include "menus/BoundedCopy.h"
#include "platform/Clock.h"
#include "platform/Window.h"

namespace {
constexpr double kCursorBlink =
    0.5;  // seconds: the name cursor shows for one half second, hides for the next
}  // namespace

CScores::CScores() {
  memset(data, 0, sizeof data);
}

int CScores::LoadScores() {
  if (!ReadRecord(kScoresSection, kScoresKey, data, sizeof data, kScoresFile)) {
    memset(data, 0, sizeof data);
    return 0;
  }
  // A record with a valid checksum may still hold a name without its terminator.
  for (auto& t : data)
    for (ScoreEntry& e : t) e.name[kScoreNameSize - 1] = '\0';
  return 1;
}

int CScores::SaveScores() {
  return WriteRecord(kScoresSection, kScoresKey, data, sizeof data, kScoresFile) ? 1 : 0;
}

void CScores::SelectTable(uint32_t t) {
  if (t < kScoreTables) table = t;
}

int CScores::InsertScore(uint32_t score, const char* name, bool typeName) {
  if (name == nullptr) name = "";
  ScoreEntry* entries = data[table];
  rank = kNoScoreRank;
  for (int i = kScoresPerTable - 1; i >= 0; --i) {
    if (entries[i].score < score) rank = i;
  }
  if (rank > kScoresPerTable - 1) return 0;

  for (int i = kScoresPerTable - 1; i > rank; --i) entries[i] = entries[i - 1];
  memset(&entries[rank], 0, sizeof entries[rank]);
  CopyBounded(entries[rank].name, sizeof entries[rank].name, name);
  entries[rank].score = score;

  if (!typeName) {
    entering = 0;
    SaveEntry();
  } else {
    entering = 1;  // saved once the typed name is confirmed
  }
  return 1;
}

void CScores::SaveEntry() {
  SaveScores();
  if (onEntrySaved && rank >= 0 && rank < kScoresPerTable) onEntrySaved(data[table][rank]);
}

void CScores::FinishNameEntry() {
  if (!entering) return;
  entering = 0;
  SaveEntry();
}

int CScores::FindEntry(uint32_t score, const char* name) const {
  for (int i = 0; i < kScoresPerTable; ++i)
    if (data[table][i].score == score && strncmp(data[table][i].name, name, kScoreNameSize) == 0) return i;
  return -1;
}

void CScores::RemoveEntry(int r) {
  if (r < 0 || r >= kScoresPerTable) return;
  ScoreEntry* entries = data[table];
  for (int i = r; i < kScoresPerTable - 1; ++i) entries[i] = entries[i + 1];
  memset(&entries[kScoresPerTable - 1], 0, sizeof entries[kScoresPerTable - 1]);
}

bool CScores::NameCharacter(uintptr_t code) {
  if (code == ' ') return true;
  // Names are stored a byte a character, as the font's character list is written.
  if (code < 0x20 || code > 0xFF || (code >= 0x7F && code < 0xA0)) return false;
  // Before a font is loaded (a run without the front end) plain ASCII is what any font has.
  if (!g_SpriteManager.HasSymbolList()) return code < 0x7F;
  return g_SpriteManager.SymbolIndex(static_cast<char>(static_cast<unsigned char>(code))) >= 0;
}

void CScores::HandleNameInput(uint32_t kind, uintptr_t code) {
  if (!entering || rank < 0 || rank >= kScoresPerTable) return;
  char* name = data[table][rank].name;
  const size_t length = strlen(name);
  if (kind == WM_KEYDOWN) {
    if (code == static_cast<uintptr_t>(VK_ESCAPE)) {
      entering = 0;
      LoadScores();  // the new entry is dropped: the table is as stored
    } else if (code == static_cast<uintptr_t>(VK_RETURN)) {
      if (length > 0) {
        entering = 0;
        SaveEntry();
      }
    } else if (code == static_cast<uintptr_t>(VK_BACK)) {
      if (length > 0) name[length - 1] = '\0';
    }
  } else if (kind == WM_CHAR) {
    if (!NameCharacter(code)) return;  // Tab, Enter, Backspace, and what the font cannot draw
    const char c = static_cast<char>(static_cast<unsigned char>(code));
    if (length < static_cast<size_t>(kMaxTypedName)) {
      name[length] = c;
      name[length + 1] = '\0';
    }
  }
}

void CScores::DrawScores(float y0, float size, float xRank, float xName, float xScore, bool header) {
  if (header) {
    g_SpriteManager.PrintText(xRank, y0, size, kScoreRowColour, 0, "#");
    g_SpriteManager.PrintText(xName, y0, size, kScoreRowColour, 0, "Name");
    g_SpriteManager.PrintText(xScore, y0, size, kScoreRowColour, 0, "Score");
  }
  const ScoreEntry* entries = data[table];
  for (int r = 1; r <= kScoresPerTable; ++r) {
    const float y = y0 + static_cast<float>(r) * size * kScoreRowSpacing;
    const bool typing = entering && r - 1 == rank;
    const uint32_t colour = typing ? kScoreEnteringColour : kScoreRowColour;
    char text[kScoreNameSize + 2];
    snprintf(text, sizeof text, "%d", r);
    g_SpriteManager.PrintText(xRank, y, size, colour, 0, text);
    if (typing) {
      const char cursor = std::fmod(ClockSeconds(), 2.0 * kCursorBlink) < kCursorBlink ? '_' : ' ';
      snprintf(text, sizeof text, "%s%c", entries[r - 1].name, cursor);
    } else {
      CopyBounded(text, sizeof text, entries[r - 1].name);
    }
    g_SpriteManager.PrintText(xName, y, size, colour, TXT_LITERAL, text);
    snprintf(text, sizeof text, "%u", static_cast<unsigned>(entries[r - 1].score));
    g_SpriteManager.PrintText(xScore, y, size, colour, 0, text);
  }
}
