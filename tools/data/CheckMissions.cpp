// The missions checker: the sections of Levels\missions.txt (headers, their
// closing lines, numbers missing or given twice), then every mission built the
// way the game builds it, while the mission reader tells what it meets.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "game/CGame.h"
#include "platform/Files.h"
#include "tools/data/DataTool.h"

namespace {

// Walks the mission file once, keeping each numbered LEVEL header with its line, and reports bad
// headers, sections left open and numbers used twice. It then looks for holes up to the highest
// number. Last, one game object builds each distinct mission numbered 1 or more, with the problem
// listener back in place to hear the reader.
struct Section {
  int mission = 0;
  int line = 0;
};

}  // namespace

void CheckMissions(CheckContext& context) {
  CheckReport& report = context.report;
  constexpr DataProblemLevel kError = DataProblemLevel::Error;
  FILE* file = OpenFile(kMissionPath, "r");
  if (!file) {
    report.Add(kMissionPath, 0, kError, "the mission file is missing");
    return;
  }
  std::vector<Section> sections;
  char line[kMissionLineSize];
  bool cut = false;
  int lineNumber = 0, highest = 0;
  Section open;
  while (ReadMissionLine(file, line, &cut)) {
    ++lineNumber;
    // The texts a mission shows the player are looked up in language.ini like every other text.
    if (strncmp(line, "LevelTitle", 10) == 0 || strncmp(line, "Instruction", 11) == 0) {
      const char* open = strchr(line, '"');
      const char* close = open ? strchr(open + 1, '"') : nullptr;
      if (close && close > open + 1)
        context.missionTexts.push_back({std::string(open + 1, close), kMissionPath, lineNumber});
    }
    if (strncmp(line, "LEVEL", 5) == 0) {
      int n = 0;
      if (sscanf(line, "LEVEL (%d)", &n) != 1) {
        report.Add(kMissionPath, lineNumber, kError,
                   "a LEVEL line needs its mission number in brackets: LEVEL (1); this one is not found");
        continue;
      }
      if (n < 1)
        report.Add(kMissionPath, lineNumber, kError, "mission numbers start at 1; mission %d is never played",
                   n);
      if (open.mission)
        report.Add(
            kMissionPath, open.line, kError,
            "mission %d has no closing '}' line before mission %d (line %d), so the game reads on into "
            "that mission",
            open.mission, n, lineNumber);
      for (const Section& s : sections)
        if (s.mission == n)
          report.Add(kMissionPath, lineNumber, kError,
                     "mission %d is defined at line %d already; the game plays that one and never this", n,
                     s.line);
      sections.push_back({n, lineNumber});
      open = sections.back();
      if (n > highest) highest = n;
    } else if (line[0] == '}') {
      open = Section{};
    }
  }
  fclose(file);
  if (open.mission)
    report.Add(
        kMissionPath, open.line, kError,
        "mission %d has no closing '}' line, so it has no end; the game reads on to the end of the file",
        open.mission);
  for (int n = 1; n <= highest; ++n) {
    bool found = false;
    for (const Section& s : sections) found = found || s.mission == n;
    if (!found)
      report.Add(kMissionPath, 0, kError,
                 "there is no mission %d, though missions run up to %d: a player who reaches it cannot go on",
                 n, highest);
  }

  // The class tables were heard by the class checker already.
  DataProblemListener* listener = SetDataProblemListener(nullptr);
  auto game = std::make_unique<CGame>();
  SetDataProblemListener(listener);
  std::vector<int> built;
  for (const Section& s : sections) {
    bool seen = false;
    for (int d : built) seen = seen || d == s.mission;
    if (seen || s.mission < 1) continue;
    built.push_back(s.mission);
    (void)game->buildLevel(s.mission);
  }
}
