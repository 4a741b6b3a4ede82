// "dump mission N DIR": builds mission N of DIR/Levels/missions.txt the way the
// game does, without a display, and prints the mission and its level table as
// JSON. Also the missions checker of "check": the sections of missions.txt and
// every mission built, with the problems the build logs.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "game/CGame.h"
#include "objects/CVOClasses.h"
#include "platform/Files.h"
#include "tools/data/DataTool.h"

namespace {

constexpr const char* kLogFile = "applog.htm";
constexpr const char* kMissionFileName = "Levels\\missions.txt";

void WriteVec(JsonWriter& json, const char* key, const Vec3& v) {
  json.Key(key);
  json.BeginArray();
  json.Float(v.x);
  json.Float(v.y);
  json.Float(v.z);
  json.EndArray();
}

void WriteMission(JsonWriter& json, const CGame& game) {
  json.BeginObject();
  json.Key("missionCount");
  json.Int(game.MissionCount());
  json.Key("music");
  json.String(game.MusicName());
  json.Key("instructions");
  json.BeginArray();
  for (int i = 0; i < game.InstructionCount(); ++i) json.String(game.Instruction(i));
  json.EndArray();
  json.Key("levelObjectCount");
  json.Int(game.LevelObjectCount());
  json.Key("levelTable");
  json.BeginArray();
  for (int slot = 0; slot < game.LevelObjectCount(); ++slot) {
    const CVisualObject* o = game.LevelObject(slot);
    if (o == nullptr) continue;
    json.BeginObject();
    json.Key("slot");
    json.Int(slot);
    json.Key("class");
    json.String(gp_VOClasses ? gp_VOClasses->NameOf(o->ClassID) : nullptr);
    json.Key("ClassID");
    json.Int(o->ClassID);
    json.Key("TypeCode");
    json.Unsigned(o->TypeCode);
    WriteVec(json, "Position", o->Position);
    WriteVec(json, "StartPoint", o->StartPoint);
    WriteVec(json, "EndPoint", o->EndPoint);
    WriteVec(json, "Rotation", o->Rotation);
    json.Key("isActive");
    json.Bool(o->isActive != 0);
    json.Key("parent");
    const int parent = game.LevelSlotOf(o->pParent);
    if (parent >= 0)
      json.Int(parent);
    else
      json.Null();
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  json.Finish();
}

long LogSize() {
  FILE* f = OpenFile(kLogFile, "rb");
  if (!f) return 0;
  fseek(f, 0, SEEK_END);
  const long size = ftell(f);
  fclose(f);
  return size;
}

// Log messages written since offset that report a problem, without markup and time stamps.
std::vector<std::string> LoggedProblemsSince(long offset) {
  std::vector<std::string> out;
  FILE* f = OpenFile(kLogFile, "rb");
  if (!f) return out;
  std::string text;
  if (fseek(f, offset, SEEK_SET) == 0) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  }
  fclose(f);
  static const char* kMarks[] = {"rror",     "FAIL",    "WARNING",       "not found",
                                 "too many", "skipped", "does not exist"};
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("<BR>", pos);
    if (end == std::string::npos) end = text.size();
    std::string entry;
    for (size_t i = pos; i < end; ++i) {
      if (text[i] == '<') {
        const size_t close = text.find('>', i);
        if (close == std::string::npos || close > end) break;
        i = close;
        continue;
      }
      entry += text[i];
    }
    pos = end + 4;
    const size_t stamp = entry.find(" : ");
    if (stamp != std::string::npos && stamp <= 8) entry.erase(0, stamp + 3);
    for (const char* mark : kMarks) {
      if (entry.find(mark) != std::string::npos) {
        out.push_back(entry);
        break;
      }
    }
  }
  return out;
}

// Runs in the data directory as the game does and comes back afterwards.
class InDirectory {
 public:
  explicit InDirectory(const char* dir) { ok_ = GetCurrentDir(old_, sizeof old_) && SetCurrentDir(dir); }
  ~InDirectory() {
    if (ok_) (void)SetCurrentDir(old_);
  }
  [[nodiscard]] bool Ok() const { return ok_; }

 private:
  char old_[kMaxPath] = "";
  bool ok_ = false;
};

struct Section {
  int mission = 0;
  int line = 0;
};

}  // namespace

int DumpMissionVerb(int argc, char** argv) {
  char* end = nullptr;
  errno = 0;
  const long mission = argc == 2 ? strtol(argv[0], &end, 10) : 0;
  if (argc != 2 || errno != 0 || end == argv[0] || *end != '\0' || mission < 1 || mission > 1000000) {
    fputs("usage: kelvaran-data dump mission N DIR\n", stderr);
    return 2;
  }
  InDirectory in(argv[1]);
  if (!in.Ok()) {
    fprintf(stderr, "kelvaran-data: cannot enter %s\n", argv[1]);
    return 1;
  }
  LogMessage("*** SESSION STARTED ***", LOG_NEWFILE | LOG_BANNER);
  auto game = std::make_unique<CGame>();
  game->SetMission(int(mission));
  const int built = game->buildLevel(int(mission));
  JsonWriter json(stdout);
  WriteMission(json, *game);
  if (!built) {
    fprintf(stderr, "kelvaran-data: mission %ld was not built, see %s/applog.htm\n", mission, argv[1]);
    return 1;
  }
  return 0;
}

bool CheckMissions(const char* dataDir, CheckReport& report) {
  InDirectory in(dataDir[0] ? dataDir : ".");
  if (!in.Ok()) {
    report.Add(kMissionFileName, 0, "cannot enter the data directory");
    return false;
  }
  FILE* file = OpenFile(kMissionPath, "r");
  if (!file) {
    report.Add(kMissionFileName, 0, "file not found");
    return false;
  }
  std::vector<Section> sections;
  char line[kMissionLineSize];
  bool cut = false;
  int lineNumber = 0, open = 0, highest = 0;
  while (ReadMissionLine(file, line, &cut)) {
    ++lineNumber;
    if (cut) report.Add(kMissionFileName, lineNumber, "line longer than 254 characters, the rest is ignored");
    if (strncmp(line, "LEVEL", 5) == 0) {
      int n = 0;
      if (sscanf(line, "LEVEL (%d)", &n) != 1) {
        report.Add(kMissionFileName, lineNumber, "LEVEL header without a mission number");
        continue;
      }
      char text[160];
      if (open) {
        snprintf(text, sizeof text, "mission %d has no closing }, its reader runs on into mission %d", open,
                 n);
        report.Add(kMissionFileName, lineNumber, text);
      }
      for (const Section& s : sections) {
        if (s.mission == n) {
          snprintf(text, sizeof text, "mission %d defined again (line %d is used)", n, s.line);
          report.Add(kMissionFileName, lineNumber, text);
        }
      }
      sections.push_back({n, lineNumber});
      open = n;
      if (n > highest) highest = n;
    } else if (line[0] == '}') {
      open = 0;
    }
  }
  fclose(file);
  if (open) {
    char text[96];
    snprintf(text, sizeof text, "mission %d has no closing }", open);
    report.Add(kMissionFileName, lineNumber, text);
  }
  for (int n = 1; n <= highest; ++n) {
    bool found = false;
    for (const Section& s : sections) found = found || s.mission == n;
    if (!found) {
      char text[64];
      snprintf(text, sizeof text, "mission %d has no section", n);
      report.Add(kMissionFileName, 0, text);
    }
  }

  auto game = std::make_unique<CGame>();
  std::vector<int> done;
  for (const Section& s : sections) {
    bool seen = false;
    for (int d : done) seen = seen || d == s.mission;
    if (seen || s.mission < 1) continue;
    done.push_back(s.mission);
    const long offset = LogSize();
    (void)game->buildLevel(s.mission);
    for (const std::string& problem : LoggedProblemsSince(offset)) {
      char text[1200];
      snprintf(text, sizeof text, "mission %d: %s", s.mission, problem.c_str());
      report.Add(kMissionFileName, s.line, text);
    }
  }
  return true;
}
