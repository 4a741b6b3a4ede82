// The language checker: language.ini walked line by line as the settings reader
// sees it. Every language has the keys of ENGLISH (the texts the game asks for),
// a complete glyph table, and every letter its texts use in that table; the
// texts the menu shows exist in every language; config-default.ini names one.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/IniFile.h"
#include "tools/data/DataTool.h"

namespace {

// CheckLanguage reads language.ini into one Language per section, telling of repeated sections and
// keys as it meets them, and compares the collected sections afterwards. One language serves as
// the reference for which keys must exist; CheckGlyphs looks at each language by itself. Keys are
// compared in lower case throughout, while messages show them as written. The texts in
// context.textKeys have to be gathered before the call.
constexpr const char* kLanguageFile = "language.ini";
constexpr const char* kDefaultConfig = "config-default.ini";
constexpr const char* kReference = "ENGLISH";
constexpr int kMaxGlyphs = 255;
constexpr DataProblemLevel kError = DataProblemLevel::Error;
constexpr DataProblemLevel kWarning = DataProblemLevel::Warning;

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// letters from 0x80 up would be where char is signed.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return out;
}

struct Entry {
  std::string key;  // as written
  std::string value;
  int line = 0;
};

struct Language {
  std::string name;
  int line = 0;
  std::map<std::string, Entry> entries;  // by lower-case key
  [[nodiscard]] const Entry* Find(const char* key) const {
    auto it = entries.find(Lower(key));
    return it == entries.end() ? nullptr : &it->second;
  }
};

// The length test asks for at least one character between "line" and "_width", which make 10
// together: "Line01_Width" has 12 and passes, "line_width" doesn't. It also keeps the subtraction
// of 6 from going below zero.
bool IsGlyphKey(const std::string& key) {
  const std::string k = Lower(key);
  return k == "symbollist" || k == "symbols_in_row" || k == "symbols_in_col" ||
         (k.rfind("line", 0) == 0 && k.size() > 10 && k.compare(k.size() - 6, 6, "_width") == 0);
}

// One character of a message: itself when printable, else its code.
std::string Shown(unsigned char c) {
  // The longest result, such as "character 0xE9", takes 14 characters and the closing null, which
  // fits the 16.
  char text[16];
  if (c >= 0x20 && c < 0x7F)
    snprintf(text, sizeof text, "'%c'", c);
  else
    snprintf(text, sizeof text, "character 0x%02X", c);
  return text;
}

// The symbol list is measured against the grid of cells, then against the width rows, and last the
// texts are held against the list. A missing list or an impossible grid ends the check early,
// since the later steps build on both.
void CheckGlyphs(CheckReport& report, const Language& lang) {
  const Entry* symbols = lang.Find("SymbolList");
  if (!symbols) {
    report.Add(kLanguageFile, lang.line, kError,
               "[%s] has no SymbolList, so none of its letters can be drawn", lang.name.c_str());
    return;
  }
  int row = 16, col = 8;  // the game's counts until both are read
  const Entry* rowEntry = lang.Find("SYMBOLS_IN_ROW");
  const Entry* colEntry = lang.Find("SYMBOLS_IN_COL");
  // Both numbers are read into r and c first, so one that can't be read leaves the pair at 16 x 8
  // rather than mixing a new count with an old one.
  int r = 0, c = 0;
  if (rowEntry && colEntry && sscanf(rowEntry->value.c_str(), "%d", &r) == 1 &&
      sscanf(colEntry->value.c_str(), "%d", &c) == 1) {
    row = r;
    col = c;
  } else if (rowEntry || colEntry) {
    report.Add(kLanguageFile, (rowEntry ? rowEntry : colEntry)->line, kError,
               "SYMBOLS_IN_ROW and SYMBOLS_IN_COL both need a whole number, or neither is used");
  }
  // A grid of 15 x 17 has 255 cells and passes; 16 x 16 has 256 and is one too many.
  if (row < 1 || col < 1 || row * col > kMaxGlyphs) {
    report.Add(kLanguageFile, rowEntry ? rowEntry->line : lang.line, kError,
               "the font holds %d x %d cells; it may hold at most %d glyphs", row, col, kMaxGlyphs);
    return;
  }
  // Size counts bytes, which equals letters as long as the file holds one byte per letter.
  const int count = int(symbols->value.size());
  if (count > row * col)
    report.Add(kLanguageFile, symbols->line, kError,
               "SymbolList has %d characters, but the font has only %d x %d cells", count, row, col);
  for (int line = 1; line <= col && (line - 1) * row < count; ++line) {
    char key[32];
    // Numbers below 10 are padded to two digits: Line09_Width, then Line10_Width.
    snprintf(key, sizeof key, line < 10 ? "Line0%d_Width" : "Line%d_Width", line);
    const Entry* widths = lang.Find(key);
    const int letters = count - (line - 1) * row < row ? count - (line - 1) * row : row;
    if (!widths) {
      report.Add(kLanguageFile, lang.line, kError, "[%s] has no %s for the %d letters of cell row %d",
                 lang.name.c_str(), key, letters, line);
      continue;
    }
    int given = 0;
    const char* p = widths->value.c_str();
    // Reading stops after a full row, so further widths are ignored, and a comma at the very end
    // adds no width.
    while (given < row && *p) {
      float w = 0.0f;
      if (sscanf(p, "%f", &w) != 1) {
        report.Add(kLanguageFile, widths->line, kError,
                   "%s: width %d is not a number; the rest of the row stays 0", key, given + 1);
        break;
      }
      ++given;
      const char* comma = strchr(p, ',');
      if (!comma) break;
      p = comma + 1;
    }
    // Extra widths are fine, too few are not. After an unreadable width, given holds just those
    // before it, so this message may follow that one.
    if (given < letters)
      report.Add(kLanguageFile, widths->line, kError, "%s gives %d widths for the %d letters of its row", key,
                 given, letters);
  }
  // Glyph settings and values that name an image are not held against SymbolList.
  for (const auto& [lower, e] : lang.entries) {
    if (IsGlyphKey(e.key) || e.value.find(".png") != std::string::npos ||
        e.value.find(".tga") != std::string::npos)
      continue;
    std::string missing;
    bool utf8 = false;
    for (size_t i = 0; i < e.value.size(); ++i) {
      const unsigned char ch = static_cast<unsigned char>(e.value[i]);
      // A space passes even when SymbolList lacks it.
      if (ch == ' ' || symbols->value.find(char(ch)) != std::string::npos) continue;
      const unsigned char next = i + 1 < e.value.size() ? static_cast<unsigned char>(e.value[i + 1]) : 0;
      // A lead byte from 0xC2 to 0xDF followed by one from 0x80 to 0xBF is a two-byte UTF-8
      // letter, such as C3 A9 for an accented e. At the end of the text next is 0, which fails the
      // test. One such pair is enough for the hint.
      utf8 = utf8 || (ch >= 0xC2 && ch <= 0xDF && next >= 0x80 && next <= 0xBF);
      const std::string shown = Shown(ch);
      // A character is listed once, however often the text uses it.
      if (missing.find(shown) == std::string::npos) missing += (missing.empty() ? "" : ", ") + shown;
    }
    if (!missing.empty())
      report.Add(kLanguageFile, e.line, kError,
                 "the text of '%s' uses %s, which SymbolList lacks; drawn as a gap%s", e.key.c_str(),
                 missing.c_str(),
                 utf8 ? " (the file holds one byte per letter, Latin-1; this text looks like UTF-8)" : "");
  }
}

// Whether a (lower-case) key is a title or instruction text of the missions: the game asks for it,
// though ENGLISH, where it is shown as written, need not hold it.
bool IsMissionText(const CheckContext& context, const std::string& lower) {
  for (const NamedAt& text : context.missionTexts)
    if (Lower(text.name) == lower) return true;
  return false;
}

}  // namespace

void CheckLanguage(CheckContext& context) {
  CheckReport& report = context.report;
  std::vector<Language> languages;
  const bool found = IniWalk(kLanguageFile, [&](const IniLine& l) {
    switch (l.kind) {
      case IniLine::Kind::Section:
        for (const Language& lang : languages)
          if (Lower(lang.name) == Lower(l.section))
            report.Add(kLanguageFile, l.number, kError,
                       "[%.*s] is defined at line %d already; the texts of this one are never read",
                       int(l.section.size()), l.section.data(), lang.line);
        languages.push_back({std::string(l.section), l.number, {}});
        break;
      case IniLine::Kind::Entry: {
        if (languages.empty()) {
          report.Add(kLanguageFile, l.number, kWarning,
                     "this text comes before the first [language] and is ignored");
          break;
        }
        Language& lang = languages.back();
        const std::string lower = Lower(l.key);
        auto it = lang.entries.find(lower);
        if (it != lang.entries.end())
          report.Add(kLanguageFile, l.number, kWarning,
                     "'%.*s' is given at line %d already; this one is never read", int(l.key.size()),
                     l.key.data(), it->second.line);
        else
          lang.entries[lower] = {std::string(l.key), std::string(l.value), l.number};
        break;
      }
      case IniLine::Kind::Other:
        report.Add(kLanguageFile, l.number, kError,
                   "this line is neither a [language] nor a key=text line; it is ignored");
        break;
      case IniLine::Kind::Skip:
        break;
    }
  });
  if (!found) {
    report.Add(kLanguageFile, 0, kError,
               "the file is missing: every text is shown as its key, and no letter is drawn");
    return;
  }
  const Language* reference = nullptr;
  for (const Language& lang : languages)
    if (!reference && Lower(lang.name) == Lower(kReference)) reference = &lang;
  if (!reference && !languages.empty()) reference = &languages.front();
  if (!reference) {
    report.Add(kLanguageFile, 0, kError, "the file holds no [language] section");
    return;
  }

  for (const Language& lang : languages) {
    CheckGlyphs(report, lang);
    if (&lang == reference) continue;
    for (const auto& [lower, e] : reference->entries)
      if (!lang.entries.count(lower))
        report.Add(kLanguageFile, lang.line, kError,
                   "[%s] has no '%s' (%s, line %d); the key itself is shown", lang.name.c_str(),
                   e.key.c_str(), reference->name.c_str(), e.line);
    for (const auto& [lower, e] : lang.entries)
      if (!reference->entries.count(lower) && !IsMissionText(context, lower))
        report.Add(kLanguageFile, e.line, kWarning,
                   "'%s' is not a key of [%s], so the game never asks for it", e.key.c_str(),
                   reference->name.c_str());
  }
  for (const NamedAt& key : context.textKeys)
    for (const Language& lang : languages)
      if (!lang.Find(key.name.c_str()))
        report.Add(key.file.c_str(), key.line, kError,
                   "the text '%s' has no translation in [%s]; the key itself is shown", key.name.c_str(),
                   lang.name.c_str());

  // A mission text is written in English and is its own key: without a translation another language
  // shows it in English, a warning (a new mission is often written before it is translated).
  for (const NamedAt& text : context.missionTexts)
    for (const Language& lang : languages)
      if (&lang != reference && !lang.Find(text.name.c_str()))
        report.Add(text.file.c_str(), text.line, kWarning,
                   "the mission text '%s' has no translation in [%s]; it is shown as written here",
                   text.name.c_str(), lang.name.c_str());

  char name[256] = "";
  if (IniReadString(kDefaultConfig, "LANGUAGE", "Name", name, sizeof name) == 0)
    snprintf(name, sizeof name, "%s", kReference);
  bool named = false;
  for (const Language& lang : languages) named = named || Lower(lang.name) == Lower(name);
  if (!named)
    report.Add(kDefaultConfig, 0, kError,
               "LANGUAGE Name '%s' is no section of language.ini, so every text is empty", name);
}
