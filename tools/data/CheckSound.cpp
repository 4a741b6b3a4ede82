// The sound checker: sound.ini read by the game's sound manager, then walked line
// by line for what the manager passes over: keys it does not know, files that are
// missing, names cut to their field, and events beyond its table.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/IniFile.h"
#include "platform/Files.h"
#include "tools/data/DataTool.h"

namespace {

// Loads sound.ini into a COggManager that stays in the context after this check, then walks the
// same file again with IniWalk to judge each line. Sections become EventLines records in file
// order, and an entry belongs to the last one. What depends on a whole event has to wait: gaps in
// its file numbers are told when the next section starts or the walk ends, and a missing file0
// after the walk.
constexpr const char* kSoundFile = "sound.ini";
constexpr DataProblemLevel kError = DataProblemLevel::Error;
constexpr DataProblemLevel kWarning = DataProblemLevel::Warning;

bool SameNoCase(std::string_view a, std::string_view b) {
  // Equal sizes are settled first, so the loop can index both views with one i.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The file number of a "fileN" key (0 to 9), or -1 for another key.
int FileNumber(std::string_view key) {
  // The digit test makes "file3" give 3, while "file10" fails on its length and "files" on its
  // last character.
  if (key.size() != 5 || !SameNoCase(key.substr(0, 4), "file") || key[4] < '0' || key[4] > '9') return -1;
  return key[4] - '0';
}

// One section of the file. The arrays are indexed by what FileNumber returns, so they need a slot
// for each digit 0 to 9.
struct EventLines {
  std::string name;
  int line = 0;
  bool files[kMaxEventFiles] = {};
  int fileLines[kMaxEventFiles] = {};
};

}  // namespace

void CheckSound(CheckContext& context) {
  CheckReport& report = context.report;
  context.sound = std::make_unique<COggManager>();
  context.sound->LoadSoundEvents(kSoundFile);
  std::vector<EventLines> events;
  // Finds the first unused number, then reports each used one above it. With file0, file1 and
  // file3, first is 2 and file3 is reported at its own line.
  auto gaps = [&](const EventLines& e) {
    int first = 0;
    while (first < kMaxEventFiles && e.files[first]) ++first;
    if (first == 0) return;  // told as an event without file0
    for (int j = first + 1; j < kMaxEventFiles; ++j)
      if (e.files[j])
        report.Add(kSoundFile, e.fileLines[j], kError,
                   "file%d is never read: the files of an event end at the first number missing (file%d)", j,
                   first);
  };
  const bool found = IniWalk(kSoundFile, [&](const IniLine& l) {
    switch (l.kind) {
      case IniLine::Kind::Section: {
        // A new section closes the previous event, whose keys are now all known.
        if (!events.empty()) gaps(events.back());
        // Runs before the new event is added, so it is compared with earlier ones only.
        for (const EventLines& e : events)
          if (SameNoCase(e.name, l.section))
            report.Add(kSoundFile, l.number, kError,
                       "the event [%.*s] is defined at line %d already; the keys of this one are never read",
                       int(l.section.size()), l.section.data(), e.line);
        events.push_back({std::string(l.section), l.number, {}, {}});
        // Equality, not greater-than, so the limit is told once, at the first event beyond it.
        if (int(events.size()) == kMaxSoundEvents + 1)
          report.Add(kSoundFile, l.number, kError,
                     "the game takes at most %d sound events; this one and those after it are unknown",
                     kMaxSoundEvents);
        if (l.section.size() >= size_t(kSoundNameSize))
          report.Add(kSoundFile, l.number, kError,
                     "the event name is longer than %d characters and is cut, so nothing finds it",
                     kSoundNameSize - 1);
        break;
      }
      case IniLine::Kind::Entry: {
        if (events.empty()) {
          report.Add(kSoundFile, l.number, kWarning,
                     "this key comes before the first [event] and is ignored");
          break;
        }
        EventLines& event = events.back();
        const std::string value(l.value);
        const int n = FileNumber(l.key);
        if (n >= 0) {
          event.files[n] = true;
          event.fileLines[n] = l.number;
          // A name as long as the field leaves no room for the terminator. The existence test is
          // skipped then, since the game would look for the cut path.
          if (value.size() >= size_t(kSoundNameSize))
            report.Add(kSoundFile, l.number, kError, "the path is longer than %d characters and is cut",
                       kSoundNameSize - 1);
          else if (!FileExists(value.c_str()))
            report.Add(kSoundFile, l.number, kError, "the sound file %s is missing", value.c_str());
        } else if (SameNoCase(l.key, "volume")) {
          char* end = nullptr;
          const double v = strtod(value.c_str(), &end);
          // strtod leaves end at the start when it finds no number at all.
          if (end == value.c_str())
            report.Add(kSoundFile, l.number, kError,
                       "volume needs a number from 0 to 1, not '%s'; it reads as 0", value.c_str());
          else if (v < 0.0 || v > 1.0)
            report.Add(kSoundFile, l.number, kWarning, "volume %s lies outside 0 to 1", value.c_str());
        } else {
          const std::string key(l.key);
          NearestName nearest(key.c_str());
          nearest.Offer("volume");
          for (const char* f :
               {"file0", "file1", "file2", "file3", "file4", "file5", "file6", "file7", "file8", "file9"})
            nearest.Offer(f);
          // When there is no near name, all three pieces are empty strings, so no null reaches %s.
          report.Add(kSoundFile, l.number, kError, "unknown key '%s'%s%s%s; the line is ignored", key.c_str(),
                     nearest.Best() ? " (did you mean '" : "", nearest.Best() ? nearest.Best() : "",
                     nearest.Best() ? "'?)" : "");
        }
        break;
      }
      case IniLine::Kind::Other:
        report.Add(kSoundFile, l.number, kError,
                   "this line is neither an [event] nor a key=value line; it is ignored");
        break;
      case IniLine::Kind::Skip:
        break;
    }
  });
  // No section follows the last event, so its gaps are told here.
  if (!events.empty()) gaps(events.back());
  if (!found) report.Add(kSoundFile, 0, kError, "the file is missing: every sound event is unknown");
  for (const EventLines& e : events) {
    // Covers events without any file as well as those that start at file1 or later, which gaps
    // passed over.
    if (!e.files[0])
      report.Add(kSoundFile, e.line, kError, "the event [%s] has no file0, so it plays nothing",
                 e.name.c_str());
  }
}
