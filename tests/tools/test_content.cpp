// The shipped content: every file the game names exists after the build, the
// hand-written classes, effects, missions, sound events and texts fit together
// and make a complete campaign, and the generators repeat their bytes. The
// data are read with the game's own readers through kelvaran-data.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "foundation/IniFile.h"
#include "menus/CMenu.h"
#include "tests/objects/DefTestDir.h"
#include "tests/support/ShellRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Ends in a slash, so relative names are appended directly. The dumps get either this directory
// itself (missions) or its Levels directory (classes and effects).
const std::string kData = KELVARAN_SOURCE_DIR "/data/";
const std::string kTool = KELVARAN_BINARY_DIR "/tools/kelvaran-data";
// A prefix, not a program: GeneratorsRepeatTheirBytes appends a name, so "maps" gives
// kelvaran-gen-maps.
const std::string kGen = KELVARAN_BINARY_DIR "/tools/gen/kelvaran-gen-";

// The data write paths with backslashes, as in Sound\boom.wav, which a POSIX file system takes for
// ordinary characters of one long name. The argument is a copy, so the caller's string stays as it
// was.
std::string Native(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// An empty name leaves only the data directory, which is not a regular file, so an INI value that
// came back empty fails this check as well.
bool Exists(const std::string& relative) {
  return fs::is_regular_file(kData + Native(relative));
}

// Runs a command in the current (temporary) directory; its standard output, or "" on failure.
std::string RunCommand(const std::string& command, int* code = nullptr) {
  // Error output is dropped so that the text returned is standard output alone, which Dump hands
  // to the JSON parser. Callers that care about failure pass a pointer and look at the exit code.
  ShellRun run = RunShell(command + " 2>/dev/null");
  if (code) *code = run.code;
  // A member of a local is not moved on return by itself; without std::move the whole dump would
  // be copied.
  return std::move(run.out);
}

// The arguments go to the shell as they are, so callers put their own quotes round paths. A failed
// run records a test failure and returns null, which callers catch with is_array or is_object
// before they index into it.
json Dump(const std::string& args) {
  int code = -1;
  const std::string out = RunCommand("'" + kTool + "' dump " + args, &code);
  EXPECT_EQ(code, 0) << "kelvaran-data dump " << args;
  // Parsing with exceptions off turns malformed output into a discarded value, which is neither
  // array nor object and so stops the caller at the same assertion as a failed run.
  return code == 0 ? json::parse(out, nullptr, false) : json();
}

// Items are copied, so the map may outlive the list, as it does where a Dump result is passed in
// directly. If two items share a name, the later one replaces the earlier. A null list gives an
// empty map.
std::map<std::string, json> ByName(const json& list) {
  std::map<std::string, json> m;
  for (const auto& item : list) m[item["name"].get<std::string>()] = item;
  return m;
}

// Goes through the game's own INI reader, so a test finds a key just as the game would. Callers
// take an empty result to mean that there is no such value. At most 255 characters come back,
// since the buffer also holds the terminator.
std::string Ini(const std::string& file, const char* section, const char* key) {
  char value[256] = "";
  IniReadString((kData + file).c_str(), section, key, value, sizeof value);
  return value;
}

// A file that cannot be opened as Ogg Vorbis counts as 0 seconds, so the checks for at least 60
// seconds also catch missing and damaged tracks.
double OggSeconds(const std::string& relative) {
  OggVorbis_File vf;
  if (ov_fopen((kData + Native(relative)).c_str(), &vf) != 0) return 0.0;
  // The index -1 asks for the length of the whole file instead of one logical stream in it.
  const double seconds = ov_time_total(&vf, -1);
  ov_clear(&vf);
  return seconds;
}

// What the mission reader passes over but a test needs, read from missions.txt by
// section: the map's rows, the ground texture and the texts (title, briefings).
struct MissionLines {
  // The second number of the Landscape line; it stays 0 when the mission has no such line.
  int rows = 0;
  std::string ground;
  std::vector<std::string> texts;
};

// Walks the file once, with n holding the mission of the last LEVEL line. Each later line is tried
// against the patterns below and credited to that mission; lines before the first LEVEL line are
// skipped because n is still 0.
std::map<int, MissionLines> ReadMissionLines() {
  std::map<int, MissionLines> out;
  std::ifstream in(kData + "Levels/missions.txt", std::ios::binary);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // The file is opened in binary, so the carriage return of a CRLF line end is still there and
    // has to be cut off by hand.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    int value = 0, width = 0;
    char name[128] = "";
    if (std::sscanf(line.c_str(), "LEVEL (%d)", &value) == 1) n = value;
    if (n == 0) continue;
    // The entry is created by the LEVEL line itself, so a mission without any of the lines wanted
    // here still appears in the map, with 0 rows and no texts.
    MissionLines& m = out[n];
    // "Landscape (40, 70)" gives a width of 40, which is dropped, and 70 rows.
    if (std::sscanf(line.c_str(), "Landscape (%d, %d)", &width, &value) == 2) m.rows = value;
    // The starred conversions skip the keyword and the two numbers and do not count in the result,
    // so a full match returns 1. The limit of 127 leaves room for the terminator in name.
    if (line.rfind("LandTexture1", 0) == 0 && std::sscanf(line.c_str(), "%*s (%*f, %*f) %127s", name) == 1)
      m.ground = name;
    if (line.rfind("LevelTitle", 0) == 0 || line.rfind("Instruction", 0) == 0) {
      // In LevelTitle "Ash" the quotes are at 11 and 15, so 15 - 11 - 1 = 3 characters are taken.
      // Without an opening quote, open + 1 wraps to 0 and the second search finds nothing either,
      // so the line is passed over.
      const size_t open = line.find('"'), close = line.find('"', open + 1);
      if (open != std::string::npos && close != std::string::npos)
        m.texts.push_back(line.substr(open + 1, close - open - 1));
    }
  }
  return out;
}

// The first dump tells how many missions there are, and the rest follow in order, so element n - 1
// is mission n. A later dump that fails still takes its place, which keeps the numbering right; if
// the first one fails the result is empty.
std::vector<json> DumpAllMissions() {
  std::vector<json> all;
  const json first = Dump("mission 1 '" + kData + "'");
  if (!first.is_object()) return all;
  all.push_back(first);
  const int count = first["missionCount"];
  for (int n = 2; n <= count; ++n) all.push_back(Dump("mission " + std::to_string(n) + " '" + kData + "'"));
  return all;
}

// The three difficulty bands of the campaign: missions 1-15, 16-30 and 31-45.
constexpr int kBands = 3, kBandLength = 15;
// Counts bands from 0: mission 15 gives 14 / 15 = 0, mission 16 gives 1 and mission 45 gives 2. A
// mission above 45 would index past the arrays of kBands entries, so the campaign test asserts the
// number of missions first.
int BandOf(int mission) {
  return (mission - 1) / kBandLength;
}

// At the scroll speed below, the screen passes 1.5 rows a second.
constexpr double kRowLength = 1000.0 / 60.0;  // world units between map rows
constexpr double kScrollSpeed = 25.0;         // world units per second

// Every file the game opens by a fixed name.
TEST(Content, EveryFileTheGameNamesIsThere) {
  const char* files[] = {"config-default.ini",
                         "language.ini",
                         "sound.ini",
                         "Menu/menu-main.xml",
                         "Levels/classes.def",
                         "Levels/effects.def",
                         "Levels/missions.txt",
                         "Bitmaps/Common/font01.png",
                         "Bitmaps/Common/font01a.png",
                         "Bitmaps/Common/QL_cursor.png",
                         "Bitmaps/Common/QL_GUI_Health_Empty.png",
                         "Bitmaps/Common/QL_GUI_Health_Full.png",
                         "Bitmaps/Common/QL_GUI_Icon01.png",
                         "Bitmaps/Common/QL_GUI_Icon03.png",
                         "Bitmaps/Common/QL_GUI_Icon04.png",
                         "Bitmaps/Common/QL_GUI_Icon05.png",
                         "Bitmaps/Common/QL_GUI_Icon06.png",
                         "Bitmaps/Common/QL_GUI_Icon07.png",
                         "Bitmaps/Common/QL_ef_flame01_4.jpg",
                         "Bitmaps/Menu/QL_Screen.jpg",
                         "Bitmaps/Menu/QL_Title02.png",
                         "Bitmaps/Menu/QL_Options.jpg",
                         "Bitmaps/Menu/QL_polzun01.png",
                         "Bitmaps/Menu/QL_polzun02.png",
                         "Bitmaps/Game/QL_Instructions.jpg",
                         "Bitmaps/Game/QL_power.jpg",
                         "Models/hero_01.x",
                         "Models/hero_02.x",
                         "Models/hero_01_d.x",
                         "Music/quorlash_menu.ogg"};
  // EXPECT, not ASSERT, so that one run lists all the missing files.
  for (const char* f : files) EXPECT_TRUE(Exists(f)) << f;
  for (int i = 1; i <= 9; ++i) EXPECT_TRUE(Exists("Models/jib0" + std::to_string(i) + ".x")) << i;
  for (int i = 1; i <= 3; ++i)
    EXPECT_TRUE(Exists("Models/bonus_skeleton_head" + std::to_string(i) + ".x")) << i;
  // Every armour pickup raises the digit of the hero's model name; all nine looks exist.
  for (int i = 2; i <= 9; ++i) EXPECT_TRUE(Exists("Models/hero_0" + std::to_string(i) + ".x")) << i;
  // The vendor logo of the start-up screen.
  EXPECT_TRUE(Exists(Ini("config-default.ini", "LOGO", "logo_vendor.name")));
  // Only the presence of the camera settings is tested, not their values.
  for (const char* key : {"cam_dheight", "cam_range", "scene_min_dz", "scene_max_dz"})
    EXPECT_FALSE(Ini("config-default.ini", "CAMERA", key).empty()) << key;
  EXPECT_GE(OggSeconds("Music/quorlash_menu.ogg"), 60.0);
}

// Follows each name from where it is written to what it must lead to: effects to images, models
// and sound events, events to sound files, classes to models, wrecks and bonuses. Sound events are
// first gathered in a set, so one shared by several effects is checked once.
TEST(Content, ClassesAndEffectsNameWhatExists) {
  DefTestDir dir;
  const json classes = Dump("classes '" + kData + "Levels'");
  const json effects = Dump("effects '" + kData + "Levels'");
  // A failed dump is null, and looping over null would run no checks at all, so the test stops
  // here instead.
  ASSERT_TRUE(classes.is_array());
  ASSERT_TRUE(effects.is_array());
  const auto cls = ByName(classes);

  // Effects: images in Bitmaps/Common, models in Models, sound events in sound.ini with their files.
  std::set<std::string> events;
  for (const auto& e : effects) {
    const std::string mesh = e["MeshFilename"];
    std::string item;
    // MeshFilename may hold a list separated by commas. The loop runs one step past the end so
    // that the end closes the last item like a comma: "a.png,b.x" yields a.png at index 5 and b.x
    // at index 9, the size. The test for the end comes first and keeps mesh[i] within the string.
    for (size_t i = 0; i <= mesh.size(); ++i) {
      if (i == mesh.size() || mesh[i] == ',') {
        // Covers an effect without a mesh, and doubled or trailing commas.
        if (!item.empty()) {
          EXPECT_TRUE(Exists((item.find(".x") != std::string::npos ? "Models/" : "Bitmaps/Common/") + item))
              << e["name"] << ": " << item;
        }
        item.clear();
      } else {
        item += mesh[i];
      }
    }
    const std::string sound = e["SoundFilename"];
    if (!sound.empty()) events.insert(sound);
  }
  // These events are added by name so that they are checked even if no effect plays them.
  for (const char* e :
       {"menu_choose_01", "mission_complete_01", "mission_failed_01", "game_complete_01", "level_score_01"})
    events.insert(e);
  for (const std::string& e : events) {
    const std::string file = Ini("sound.ini", e.c_str(), "file0");
    EXPECT_FALSE(file.empty()) << "sound event " << e;
    // An event may list up to ten variants, file0 to file9. The first gap ends the list, so the
    // numbers have to run on without a hole.
    for (int i = 0; i < 10; ++i) {
      const std::string f = Ini("sound.ini", e.c_str(), ("file" + std::to_string(i)).c_str());
      if (f.empty()) break;
      // Spelled as the Sound\ directory is loaded, so that both share one sample.
      EXPECT_EQ(f.rfind("Sound\\", 0), 0u) << f;
      EXPECT_TRUE(Exists(f)) << f;
    }
  }

  // Between them the effects use every creation, movement and colour procedure.
  std::set<std::string> procs;
  for (const auto& e : effects)
    for (const char* key : {"CreateProc", "MoveProc", "AlphaProc"})
      if (e[key].is_string()) procs.insert(e[key].get<std::string>());
  for (const char* p : {"center", "center_low", "center_middle", "center_top", "randomXZ", "randomYsteam",
                        "randomYsparks", "randomfire", "link2host", "sine", "straight", "ballistic", "fade",
                        "fadein", "fadeout", "blink", "blinkrandom"})
    EXPECT_TRUE(procs.count(p)) << "no effect uses " << p;

  // Classes: models in Models, laid-on images in Bitmaps/Game.
  for (const auto& c : classes) {
    // A class may do without a model; nothing is looked up for it.
    const std::string mesh = c["MeshFilename"];
    if (mesh.empty()) continue;
    // The flag decides the directory: laid-on classes name a flat image, the others a model.
    EXPECT_TRUE(Exists((c["isLaidOn"].get<int>() ? "Bitmaps/Game/" : "Models/") + mesh))
        << c["name"] << ": " << mesh;
  }
  // The names the program looks up.
  for (const char* family : {"machinegun", "rocket", "plasma"})
    for (int level = 1; level <= 3; ++level)
      EXPECT_TRUE(cls.count(family + std::to_string(level) + "_weapon_Hero")) << family << level;
  for (const char* name : {"Hero", "skeleton1_constraint", "skeleton2_constraint", "skeleton3_constraint",
                           "skeleton4_constraint", "Fighter3a_flyon", "Fighter4a_flyon", "Teleporter"})
    EXPECT_TRUE(cls.count(name)) << name;
  // Hero has to be known before cls.at below, which throws for a missing name.
  ASSERT_TRUE(cls.count("Hero"));
  for (const char* weapon : {"pVOGun", "pVORocket", "pVOPlasma", "pVOBomb"})
    EXPECT_FALSE(cls.at("Hero")[weapon].is_null()) << weapon;

  // A killed object keeps its class until it is turned into its wreck: every target
  // that can be killed needs one, or it would go on moving and firing.
  for (const auto& c : classes) {
    // Leaves the classes that count as killable targets: Strength above 0 and BulletsCount exactly
    // 0. A class with Strength 5 and BulletsCount 1 is passed over.
    if (c["Strength"].get<double>() <= 0 || c["BulletsCount"].get<int>() != 0) continue;
    const std::string name = c["name"];
    if (name == "Hero") continue;
    // Destroyed2Class holds the index of another class, and 0 or less counts as none. The Hero is
    // exempt.
    EXPECT_GT(c["Destroyed2Class"].get<int>(), 0) << name << " has no wreck class";
    // Slots of the list may be empty; the filled ones must name a class.
    for (const auto& b : c["BonusList"]) {
      const std::string bonus = b;
      if (!bonus.empty()) {
        EXPECT_TRUE(cls.count(bonus)) << name << " drops " << bonus;
      }
    }
  }
}

// Works in two passes. The first goes through the missions, checks each one and collects per band
// the classes placed and the ground textures. The second judges each band on those sets: its
// variety of movement, what it has that earlier bands lack, and its closing boss.
TEST(Content, TheCampaignRunsInThreeBandsThatEachEndWithABoss) {
  DefTestDir dir;
  const auto cls = ByName(Dump("classes '" + kData + "Levels'"));
  const std::vector<json> missions = DumpAllMissions();
  const std::map<int, MissionLines> lines = ReadMissionLines();
  // Everything below relies on exactly 45 missions: BandOf indexes arrays of three, and the last
  // mission of each band is fetched by its number.
  ASSERT_EQ(missions.size(), size_t(kBands * kBandLength));
  ASSERT_EQ(missions[0]["missionCount"], kBands * kBandLength);
  std::set<std::string> used[kBands], grounds[kBands];
  int teleporterMissions = 0;
  for (int n = 1; n <= int(missions.size()); ++n) {
    const json& m = missions[size_t(n - 1)];
    ASSERT_TRUE(m.is_object()) << "mission " << n;
    const json& table = m["levelTable"];
    // Also makes sure that table[0], read next, exists.
    ASSERT_GT(table.size(), 20u) << "mission " << n;
    EXPECT_EQ(table[0]["class"], "Hero") << "mission " << n;
    EXPECT_TRUE(Exists(m["music"].get<std::string>())) << "mission " << n;
    EXPECT_GE(OggSeconds(m["music"].get<std::string>()), 60.0) << m["music"];
    ASSERT_TRUE(lines.count(n)) << "mission " << n;
    EXPECT_TRUE(Exists("Bitmaps/Game/" + lines.at(n).ground)) << "mission " << n;
    // Map names have two digits: mission 7 uses map07.bmp and mission 12 map12.bmp.
    EXPECT_TRUE(Exists("Levels/map" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".bmp")) << n;
    grounds[BandOf(n)].insert(lines.at(n).ground);
    bool teleporter = false;
    float lastZ = -1e9f;
    for (const auto& o : table) {
      const std::string name = o["class"];
      ASSERT_TRUE(cls.count(name)) << "mission " << n << " places " << name;
      used[BandOf(n)].insert(name);
      teleporter = teleporter || name == "Teleporter";
      // Objects attached to a parent take no part in the z order. The class and teleporter checks
      // above come before this line and so cover them too.
      if (!o["parent"].is_null()) continue;
      const float z = o["StartPoint"][2];
      // Equal z is allowed; only a step back fails.
      EXPECT_GE(z, lastZ) << "mission " << n << ": " << name << " is out of z order";
      lastZ = z;
    }
    // The flag counts as 0 or 1, so a mission adds one however many teleporters it places. The two
    // checks after the loop ask for missions with a teleporter and missions without.
    teleporterMissions += teleporter;
  }
  EXPECT_GT(teleporterMissions, 0);
  EXPECT_LT(teleporterMissions, int(missions.size()));

  // The classes placed in the bands already judged; it grows at the end of each band's check for
  // new enemies.
  std::set<std::string> earlier;
  for (int band = 0; band < kBands; ++band) {
    SCOPED_TRACE("band " + std::to_string(band + 1));
    std::set<std::string> procs;
    // A class whose MovementProc is not a string adds nothing.
    for (const std::string& name : used[band])
      if (cls.at(name)["MovementProc"].is_string()) procs.insert(cls.at(name)["MovementProc"]);
    // Transports drop the skeleton walkers, bosses launch the two fly-on fighters.
    std::set<std::string> spawned;
    // The dropped classes need not stand in a levelTable, so their movement is credited to the
    // band as soon as it places something that can drop them. The same goes for what a boss
    // launches.
    if (procs.count("flytransport"))
      spawned.insert(
          {"skeleton1_constraint", "skeleton2_constraint", "skeleton3_constraint", "skeleton4_constraint"});
    if (procs.count("bigboss")) spawned.insert({"Fighter3a_flyon", "Fighter4a_flyon"});
    // A spawned class missing from classes.def is passed over here;
    // ClassesAndEffectsNameWhatExists reports it by name.
    for (const std::string& name : spawned)
      if (cls.count(name) && cls.at(name)["MovementProc"].is_string())
        procs.insert(cls.at(name)["MovementProc"]);
    for (const char* p :
         {"straight", "gradient", "constraintwalk", "flystraight", "flydiagonal", "flythrough",
          "flytransport", "flybysides", "bigboss", "mine", "rot_Y_hero", "fire", "bonus"})
      EXPECT_TRUE(procs.count(p)) << "no mission of the band uses " << p;
    // Each band brings enemies of its own and grounds of its own.
    int fresh = 0;
    // Each class counts once, however often it is placed, and only if no earlier band used it. In
    // the first band earlier is empty, so every enemy class counts.
    for (const std::string& name : used[band])
      fresh += cls.at(name)["isEnemy"].get<int>() && !earlier.count(name);
    EXPECT_GE(fresh, 10);
    // Must follow the count above: done before it, no class of the band would be new.
    earlier.insert(used[band].begin(), used[band].end());
    // Comparing only with lower bands covers each pair of bands once.
    for (int other = 0; other < band; ++other)
      for (const std::string& g : grounds[band])
        EXPECT_FALSE(grounds[other].count(g)) << g << " is also in band " << other + 1;

    // The band's last mission: a boss of three stages (_d3, _d2, _d1, then a wreck)
    // that launches fighters and stands at most five seconds before the exit.
    const int last = (band + 1) * kBandLength;
    const json& table = missions[size_t(last - 1)]["levelTable"];
    std::string boss;
    float bossZ = 0, exitZ = 0;
    for (const auto& o : table) {
      const std::string name = o["class"];
      // Only the first stage, _d3, is looked for. The length test keeps size() - 3 from wrapping
      // round for short names, which would make compare throw.
      if (cls.at(name)["MovementProc"] == "bigboss" && name.size() > 3 &&
          name.compare(name.size() - 3, 3, "_d3") == 0) {
        boss = name;
        bossZ = o["StartPoint"][2];
      }
      // Without a teleporter exitZ stays 0, so a boss at a positive z fails the check that the
      // exit lies beyond it.
      if (name == "Teleporter") exitZ = o["StartPoint"][2];
    }
    ASSERT_FALSE(boss.empty()) << "mission " << last << " has no boss";
    EXPECT_GT(exitZ, bossZ) << "the boss of mission " << last << " does not guard a teleporter";
    // Five seconds at 25 units make 125, and the descent begins 200 units before the teleporter,
    // so the limit is 325: a boss at z 1000 needs its teleporter above 1000 and below 1325.
    EXPECT_LT(exitZ - bossZ, 5 * kScrollSpeed + 200) << "mission " << last;
    std::string stage = boss;
    // Rewrites the last character of the name to go from _d3 to _d2 to _d1. Each stage must be an
    // enemy class and must turn into another class when destroyed.
    for (char d = '3'; d >= '1'; --d) {
      stage.back() = d;
      ASSERT_TRUE(cls.count(stage)) << stage;
      EXPECT_TRUE(cls.at(stage)["isEnemy"].get<int>()) << stage;
      const int next = cls.at(stage)["Destroyed2Class"];
      ASSERT_GT(next, 0) << stage;
      // Stages 3 and 2 must lead to exactly the next lower stage. Stage 1 has none below it, so
      // the check for a positive index is enough for its wreck.
      if (d > '1') {
        std::string lower = stage;
        lower.back() = char(d - 1);
        EXPECT_EQ(next, cls.at(lower)["index"]) << stage;
      }
    }
  }
  for (const char* b : {"BonusFreeze", "BonusShield", "BonusLife", "BonusHealth", "BonusAmmoGun",
                        "BonusAmmoRocket", "BonusAmmoPlasma", "BonusBomb", "BonusArmor", "BonusInvisibility",
                        "BonusSpeed", "BonusScore", "Road1", "Track1"})
    EXPECT_TRUE(used[0].count(b) || used[1].count(b) || used[2].count(b)) << "no mission places " << b;
}

// The world must not run out on screen, nor go quiet long before the end: a mission
// ends at its teleporter (the descent starts 200 units before it) or where its map
// ends (five rows before the last). Every enemy is in sight from the moment the scene
// window's front edge reaches it, which runs scene_max_dz thousand units ahead of a
// camera point that leads the hero by about 120, and a player shoots it from there;
// flyers come at the hero as soon as they enter. So the last thing to fight comes into
// sight within a few seconds of the exit: a closing wave of flyers, or the boss, which
// holds the scroll from 350 units inside the scene window until it falls. Flyers may
// start beyond the map's last row as long as the scene reaches them before the end;
// nothing else stands beyond the ground, and a teleporter's map goes on far enough
// that the screen never looks past its last row.
TEST(Content, EveryMissionEndsSoonAfterItsLastEncounter) {
  DefTestDir dir;
  const auto cls = ByName(Dump("classes '" + kData + "Levels'"));
  const std::vector<json> missions = DumpAllMissions();
  const std::map<int, MissionLines> lines = ReadMissionLines();
  ASSERT_FALSE(missions.empty());
  const double sceneAhead = 1000.0 * std::stod(Ini("config-default.ini", "CAMERA", "scene_max_dz")) + 120.0;
  // How far behind a boss that holds the scroll the hero can come: the boss stands 350 inside the scene
  // window's front edge, the hero's window ends 17.5 short of the camera point.
  const double bossHold = sceneAhead - 120.0 - 350.0 + 17.5;
  const std::set<std::string> approaching = {"flystraight", "flydiagonal", "flythrough", "flytransport"};
  for (int n = 1; n <= int(missions.size()); ++n) {
    SCOPED_TRACE("mission " + std::to_string(n));
    ASSERT_TRUE(missions[size_t(n - 1)].is_object());
    const json& table = missions[size_t(n - 1)]["levelTable"];
    const int rows = lines.at(n).rows;
    const double lastRow = (rows - 1) * kRowLength;
    double teleporter = -1, lastSight = -1e9, lastGround = -1e9, lastPlaced = -1e9, lastFlyer = -1e9;
    for (const auto& o : table) {
      const std::string name = o["class"];
      const double z = o["StartPoint"][2].get<double>();
      const json& c = cls.at(name);
      const std::string proc = c["MovementProc"].is_string() ? c["MovementProc"].get<std::string>() : "";
      const bool flyingIn = approaching.count(proc) != 0;
      if (flyingIn)
        lastFlyer = std::max(lastFlyer, z);
      else
        lastPlaced = std::max(lastPlaced, std::max(z, o["EndPoint"][2].get<double>()));
      if (name == "Teleporter") teleporter = z;
      if (!o["parent"].is_null() || !c["isEnemy"].get<int>()) continue;
      lastSight = std::max(lastSight, proc == "bigboss" ? z - bossHold : z - sceneAhead);
      if (!c["isFlying"].get<int>()) lastGround = std::max(lastGround, z);
    }
    const double exit = teleporter >= 0 ? teleporter - 200 : (rows - 5) * kRowLength;
    EXPECT_LE(exit - lastSight, 6 * kScrollSpeed) << "a long quiet stretch before the exit";
    EXPECT_GE(exit - lastSight, 0.0) << "something comes into sight after the exit";
    EXPECT_LE(lastGround - exit, 200.0) << "an enemy stands beyond the exit";
    if (teleporter >= 0) {
      EXPECT_GE(lastRow, teleporter + 450) << "the screen would look past the end of the map";
    }
    EXPECT_LE(lastPlaced, lastRow + 1) << "something stands beyond the ground";
    EXPECT_LE(lastFlyer, exit + sceneAhead) << "a flyer the scene never reaches";
  }
}

// language.ini read as the INI reader sees it: section -> key (lower case, as keys
// match without regard to case) -> value, with the keys in file order.
struct LanguageFile {
  // Section names in the order of the file. A section enters values only with its first entry, so
  // one that has a header but no keys is listed here alone.
  std::vector<std::string> sections;
  std::map<std::string, std::map<std::string, std::string>> values;
};

// Parses the file itself because the game's reader only answers for keys it is asked for, while
// the language test has to go through all of them.
LanguageFile ReadLanguages() {
  LanguageFile f;
  std::ifstream in(kData + "language.ini", std::ios::binary);
  std::string line, section;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // In "[DEUTSCH]" the bracket closes at 8, so 7 characters are taken from index 1.
      section = line.substr(1, line.find(']') - 1);
      f.sections.push_back(section);
      continue;
    }
    // Splits at the first equals sign; later ones belong to the value. Blanks round key and value
    // are kept.
    const size_t eq = line.find('=');
    if (section.empty() || eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    // The bytes are ISO 8859-1, and tolower is undefined for the negative values that letters
    // above 127 have where char is signed.
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    // A key given twice in a section keeps its last value.
    f.values[section][key] = line.substr(eq + 1);
  }
  return f;
}

bool IsGlyphTableKey(const std::string& key) {
  // Expects a key in lower case, as ReadLanguages stores it. Picks out entries that describe the
  // font and are not drawn as text, such as line01_width; the glyph check skips them. The size
  // test keeps size() - 6 from wrapping round.
  return key == "symbollist" || key == "symbols_in_row" || key == "symbols_in_col" ||
         (key.rfind("line", 0) == 0 && key.size() > 6 && key.compare(key.size() - 6, 6, "_width") == 0);
}

// Every language has every text the game, the menu and the missions ask for, a glyph
// for each character it uses (one byte per character, ISO 8859-1, as SymbolList
// lists them), and its own instructions and ending pictures.
TEST(Content, EveryLanguageHasEveryTextAndAGlyphForEachCharacter) {
  const LanguageFile lang = ReadLanguages();
  ASSERT_GE(lang.sections.size(), 2u);
  ASSERT_TRUE(lang.values.count("ENGLISH"));
  ASSERT_TRUE(lang.values.count("DEUTSCH"));
  const char* keys[] = {"Click to continue",
                        "PAUSE",
                        "(Your game will be saved)",
                        "(The mission waits for you)",
                        "Resume",
                        "Exit",
                        "Back",
                        "Statistics(Header)",
                        "Options",
                        "VIDEO",
                        "Gamma",
                        "SOUND",
                        "SFX Volume",
                        "Music Volume",
                        "CONTROLS",
                        "Mouse Sensitivity",
                        "Reset",
                        "CONTINUE GAME",
                        "START NEW GAME",
                        "BACK",
                        "Would you like to continue",
                        "from your last saved game?",
                        "Mission",
                        "Score",
                        "Name",
                        "FPS",
                        "Left",
                        "Right",
                        "Forward",
                        "Backward",
                        "Primary",
                        "Secondary",
                        "Bomb",
                        "Zoom in",
                        "Zoom out",
                        "Camera left",
                        "Camera right",
                        "Pause game",
                        "Change controls",
                        "Key",
                        "Key 2",
                        "Mouse",
                        "Pad",
                        "Pad 2",
                        "Press a key for %1 (Esc cancels)",
                        "%1 was on %2: the two swapped",
                        "SCORE:",
                        "Loading...",
                        "Game Complete",
                        "Mission Complete",
                        "Mission Failed",
                        "Shots fired:",
                        "Enemies destroyed:",
                        "Accuracy:",
                        "Mission score:",
                        "Total score:",
                        "Restart",
                        "Menu",
                        "Next",
                        "Language",
                        "language.name",
                        "ending.title",
                        "ending.line1",
                        "ending.line6"};
  std::vector<std::string> missionTexts;
  for (const auto& m : ReadMissionLines())
    missionTexts.insert(missionTexts.end(), m.second.texts.begin(), m.second.texts.end());
  EXPECT_GE(missionTexts.size(), 45u * 2);
  const auto& english = lang.values.at("ENGLISH");
  for (const std::string& section : lang.sections) {
    SCOPED_TRACE(section);
    const auto& texts = lang.values.at(section);
    for (const auto& kv : english) EXPECT_TRUE(texts.count(kv.first)) << "no " << kv.first;
    for (const auto& kv : texts) EXPECT_TRUE(english.count(kv.first)) << kv.first << " is not an English key";
    // The game's reader finds them (a key starting with '#' is a comment to it).
    for (const char* k : keys) EXPECT_FALSE(Ini("language.ini", section.c_str(), k).empty()) << k;
    for (const std::string& t : missionTexts)
      EXPECT_FALSE(Ini("language.ini", section.c_str(), t.c_str()).empty()) << t;

    const std::string symbols = Ini("language.ini", section.c_str(), "SymbolList");
    const int perRow = std::stoi(Ini("language.ini", section.c_str(), "SYMBOLS_IN_ROW"));
    const int rows = std::stoi(Ini("language.ini", section.c_str(), "SYMBOLS_IN_COL"));
    EXPECT_GE(symbols.size(), 94u);  // every printable ASCII character but the blank, and more
    EXPECT_LE(int(symbols.size()), perRow * rows);
    for (int r = 1; r <= rows; ++r) {
      char key[16];
      snprintf(key, sizeof key, r < 10 ? "Line0%d_Width" : "Line%d_Width", r);
      const std::string widths = Ini("language.ini", section.c_str(), key);
      EXPECT_EQ(std::count(widths.begin(), widths.end(), ','), perRow - 1) << key;
    }
    for (const auto& kv : texts) {
      if (IsGlyphTableKey(kv.first)) continue;
      for (const char c : kv.second)
        EXPECT_TRUE(c == ' ' || symbols.find(c) != std::string::npos)
            << kv.first << ": no glyph for byte " << int(static_cast<unsigned char>(c)) << " in \""
            << kv.second << "\"";
    }
    for (const char* picture : {"instructions.picture", "ending.picture"})
      EXPECT_TRUE(Exists(Ini("language.ini", section.c_str(), picture))) << picture;
  }
  // The ending's music.
  EXPECT_GE(OggSeconds("Music/kelvaran_ending.ogg"), 60.0);
}

// Bonus capsules are told apart by shape and by colour, also by players with a
// colour-vision deficiency: each kind has a model of its own (its emblem), and the
// shells' colours stay apart under simulated protanopia, deuteranopia and tritanopia.
TEST(Content, BonusCapsulesDifferByEmblemAndByColourForEveryEye) {
  // Reads each capsule's shell colour from its model file, passes it through four views of colour
  // and measures in Lab how far apart each pair stays.
  DefTestDir dir;
  const auto cls = ByName(Dump("classes '" + kData + "Levels'"));
  struct Lab {
    double l, a, b;
  };
  // Undoes the sRGB transfer curve, because the matrices below work on linear light.
  auto toLinear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  // Goes from linear RGB through XYZ to CIE Lab, where distance roughly follows what the eye sees.
  // Each axis is divided by its value for white, so (1, 1, 1) gives L 100 with a and b at 0, and
  // black gives L 0.
  auto toLab = [](double r, double g, double b) {
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.9505,
                 y = 0.2126 * r + 0.7152 * g + 0.0722 * b, z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.089;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return Lab{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
  };
  // Full-severity simulations on linear RGB (Machado, Oliveira and Fernandes), and none.
  const double sims[4][9] = {
      {1, 0, 0, 0, 1, 0, 0, 0, 1},
      {0.152286, 1.052583, -0.204868, 0.114503, 0.786281, 0.099216, -0.003882, -0.048116, 1.051998},
      {0.367322, 0.860646, -0.227968, 0.280085, 0.672501, 0.047413, -0.011820, 0.042940, 0.968881},
      {1.255528, -0.076749, -0.178779, -0.078411, 0.930809, 0.147602, 0.004733, 0.691367, 0.303900}};
  // Keyed by model file, so two bonuses with the same model show up as a key already present.
  std::map<std::string, std::array<double, 3>> shells;
  for (const char* bonus :
       {"BonusLife", "BonusHealth", "BonusAmmoGun", "BonusAmmoRocket", "BonusAmmoPlasma", "BonusBomb",
        "BonusArmor", "BonusInvisibility", "BonusSpeed", "BonusScore", "BonusFreeze", "BonusShield"}) {
    ASSERT_TRUE(cls.count(bonus)) << bonus;
    const std::string model = cls.at(bonus)["MeshFilename"];
    EXPECT_FALSE(shells.count(model)) << bonus << " shares its model";
    // The shell is the model's first material: "Material { r; g; b; a;; ...".
    std::ifstream in(kData + "Models/" + model);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The search text has 10 characters, hence the offset of 10 in the sscanf below, which starts
    // reading just behind the brace. The blank in its format also skips line breaks.
    const size_t at = text.find("Material {");
    ASSERT_NE(at, std::string::npos) << model;
    std::array<double, 3> rgb{};
    ASSERT_EQ(std::sscanf(text.c_str() + at + 10, " %lf;%lf;%lf;", &rgb[0], &rgb[1], &rgb[2]), 3) << model;
    shells[model] = rgb;
  }
  // Each matrix is stored row by row. The first is the identity, so normal sight has to pass the
  // same limit as the three deficiencies.
  for (const auto& sim : sims) {
    std::map<std::string, Lab> seen;
    for (const auto& s : shells) {
      double lin[3], out[3];
      for (int i = 0; i < 3; ++i) lin[i] = toLinear(s.second[size_t(i)]);
      // The matrices have negative entries and can leave the displayable range: pure blue gives a
      // red of -0.204868 in the second one, which is clamped to 0.
      for (int i = 0; i < 3; ++i)
        out[i] =
            std::clamp(sim[i * 3] * lin[0] + sim[i * 3 + 1] * lin[1] + sim[i * 3 + 2] * lin[2], 0.0, 1.0);
      seen[s.first] = toLab(out[0], out[1], out[2]);
    }
    // Starting b behind a takes each pair once and no model against itself, 66 pairs for twelve
    // models.
    for (auto a = seen.begin(); a != seen.end(); ++a)
      for (auto b = std::next(a); b != seen.end(); ++b) {
        // The straight-line distance between the two colours in Lab; under 12 they count as too
        // much alike.
        const double d =
            std::hypot(a->second.l - b->second.l, a->second.a - b->second.a, a->second.b - b->second.b);
        EXPECT_GE(d, 12.0) << a->first << " and " << b->first << " look alike (simulation " << (&sim - sims)
                           << ")";
      }
  }
}

// Loads the shipped menu with the game's own CMenu, then follows each file name and text key it
// now holds.
TEST(Content, MainMenuOffersEveryActionWithItsImagesFontsAndSounds) {
  DefTestDir dir;
  CMenu menu;
  // The rest reads what LoadMenu filled in, so a failed load stops the test.
  ASSERT_EQ(menu.LoadMenu((kData + "Menu/menu-main.xml").c_str()), 1);
  for (const char* file : {menu.clickSound, menu.overSound, menu.buttonFont, menu.buttonOverFont}) {
    EXPECT_NE(file[0], '\0');
    EXPECT_TRUE(Exists(file)) << file;
  }
  std::set<std::string> actions;
  for (int i = 0; i < menu.buttonCount; ++i) {
    const MenuButton& b = menu.buttons[i];
    actions.insert(b.action);
    EXPECT_TRUE(Exists(b.outImg)) << b.outImg;
    EXPECT_TRUE(Exists(b.overImg)) << b.overImg;
    // A button may show its image alone. ENGLISH is enough here, since the language test demands
    // the same keys of every section.
    if (b.text[0]) {
      EXPECT_FALSE(Ini("language.ini", "ENGLISH", b.text).empty()) << b.text;
    }
  }
  for (const char* a :
       {"procStart", "procOptions", "procHighScores", "procInstructions", "procExit", "procLogo"})
    EXPECT_TRUE(actions.count(a)) << a;
  for (int i = 0; i < menu.imageCount; ++i) EXPECT_TRUE(Exists(menu.images[i].img)) << menu.images[i].img;
  for (int i = 0; i < menu.textCount; ++i) {
    const MenuText& t = menu.texts[i];
    // An empty text or font is allowed; only those given must lead somewhere.
    if (t.text[0]) {
      EXPECT_FALSE(Ini("language.ini", "ENGLISH", t.text).empty()) << t.text;
    }
    if (t.font[0]) {
      EXPECT_TRUE(Exists(t.font)) << t.font;
    }
  }
}

// The same generator run twice gives the same bytes.
TEST(Content, GeneratorsRepeatTheirBytes) {
  // Runs each generator into two directories, a and b, and compares the results file by file. The
  // loops keep the same order for both, so each directory has seen the same earlier generators
  // when the next one runs.
  DefTestDir dir;
  // The font generator letters the instructions from language.ini and writes its glyph table there.
  for (const char* out : {"a", "b"}) {
    fs::create_directories(dir.Path() + "/" + out);
    fs::copy_file(kData + "language.ini", dir.Path() + "/" + out + "/language.ini");
  }
  for (const char* gen : {"maps", "models", "sounds", "images", "font", "music"}) {
    for (const char* out : {"a", "b"}) {
      int code = -1;
      // One music track stands for all: they share the synthesiser.
      const std::string extra = std::string(gen) == "music" ? " 11" : "";
      RunCommand("'" + kGen + gen + "' '" + dir.Path() + "/" + out + "'" + extra, &code);
      // A generator that fails ends the test, because comparing two incomplete directories could
      // succeed by chance.
      ASSERT_EQ(code, 0) << gen;
    }
  }
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir.Path() + "/a")) {
    if (!entry.is_regular_file()) continue;
    // The path below a is used to find the counterpart below b.
    const std::string rel = fs::relative(entry.path(), dir.Path() + "/a");
    // A file missing from b reads as empty and so differs from any file in a that has content.
    // Binary mode keeps the bytes untouched.
    std::ifstream a(entry.path(), std::ios::binary), b(dir.Path() + "/b/" + rel, std::ios::binary);
    const std::string ta((std::istreambuf_iterator<char>(a)), {}),
        tb((std::istreambuf_iterator<char>(b)), {});
    EXPECT_EQ(ta, tb) << rel;
    ++files;
  }
  // Shows that the loop really compared a full set of output; with empty directories it would pass
  // without checking anything.
  EXPECT_GT(files, 100u);
}

}  // namespace
