// The shipped content: every file the game names exists after the build, the
// hand-written classes, effects, missions, sound events and texts fit together
// and make a complete campaign, and the generators repeat their bytes. The
// data are read with the game's own readers through kelvaran-data.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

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

const std::string kData = KELVARAN_SOURCE_DIR "/data/";
const std::string kTool = KELVARAN_BINARY_DIR "/tools/kelvaran-data";
const std::string kGen = KELVARAN_BINARY_DIR "/tools/gen/kelvaran-gen-";

std::string Native(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

bool Exists(const std::string& relative) {
  return fs::is_regular_file(kData + Native(relative));
}

// Runs a command in the current (temporary) directory; its standard output, or "" on failure.
std::string RunCommand(const std::string& command, int* code = nullptr) {
  ShellRun run = RunShell(command + " 2>/dev/null");
  if (code) *code = run.code;
  return std::move(run.out);
}

json Dump(const std::string& args) {
  int code = -1;
  const std::string out = RunCommand("'" + kTool + "' dump " + args, &code);
  EXPECT_EQ(code, 0) << "kelvaran-data dump " << args;
  return code == 0 ? json::parse(out, nullptr, false) : json();
}

std::map<std::string, json> ByName(const json& list) {
  std::map<std::string, json> m;
  for (const auto& item : list) m[item["name"].get<std::string>()] = item;
  return m;
}

std::string Ini(const std::string& file, const char* section, const char* key) {
  char value[256] = "";
  IniReadString((kData + file).c_str(), section, key, value, sizeof value);
  return value;
}

double OggSeconds(const std::string& relative) {
  OggVorbis_File vf;
  if (ov_fopen((kData + Native(relative)).c_str(), &vf) != 0) return 0.0;
  const double seconds = ov_time_total(&vf, -1);
  ov_clear(&vf);
  return seconds;
}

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
  for (const char* f : files) EXPECT_TRUE(Exists(f)) << f;
  for (int i = 1; i <= 9; ++i) EXPECT_TRUE(Exists("Models/jib0" + std::to_string(i) + ".x")) << i;
  for (int i = 1; i <= 3; ++i)
    EXPECT_TRUE(Exists("Models/bonus_skeleton_head" + std::to_string(i) + ".x")) << i;
  // Every armour pickup raises the digit of the hero's model name; all nine looks exist.
  for (int i = 2; i <= 9; ++i) EXPECT_TRUE(Exists("Models/hero_0" + std::to_string(i) + ".x")) << i;
  // The vendor logo of the start-up screen.
  EXPECT_TRUE(Exists(Ini("config-default.ini", "LOGO", "logo_vendor.name")));
  for (const char* key : {"cam_dheight", "cam_range", "scene_min_dz", "scene_max_dz"})
    EXPECT_FALSE(Ini("config-default.ini", "CAMERA", key).empty()) << key;
  EXPECT_GE(OggSeconds("Music/quorlash_menu.ogg"), 60.0);
}

TEST(Content, ClassesAndEffectsNameWhatExists) {
  DefTestDir dir;
  const json classes = Dump("classes '" + kData + "Levels'");
  const json effects = Dump("effects '" + kData + "Levels'");
  ASSERT_TRUE(classes.is_array());
  ASSERT_TRUE(effects.is_array());
  const auto cls = ByName(classes);

  // Effects: images in Bitmaps/Common, models in Models, sound events in sound.ini with their files.
  std::set<std::string> events;
  for (const auto& e : effects) {
    const std::string mesh = e["MeshFilename"];
    std::string item;
    for (size_t i = 0; i <= mesh.size(); ++i) {
      if (i == mesh.size() || mesh[i] == ',') {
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
  for (const char* e :
       {"menu_choose_01", "mission_complete_01", "mission_failed_01", "game_complete_01", "level_score_01"})
    events.insert(e);
  for (const std::string& e : events) {
    const std::string file = Ini("sound.ini", e.c_str(), "file0");
    EXPECT_FALSE(file.empty()) << "sound event " << e;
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
    const std::string mesh = c["MeshFilename"];
    if (mesh.empty()) continue;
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
  ASSERT_TRUE(cls.count("Hero"));
  for (const char* weapon : {"pVOGun", "pVORocket", "pVOPlasma", "pVOBomb"})
    EXPECT_FALSE(cls.at("Hero")[weapon].is_null()) << weapon;

  // A killed object keeps its class until it is turned into its wreck: every target
  // that can be killed needs one, or it would go on moving and firing.
  for (const auto& c : classes) {
    if (c["Strength"].get<double>() <= 0 || c["BulletsCount"].get<int>() != 0) continue;
    const std::string name = c["name"];
    if (name == "Hero") continue;
    EXPECT_GT(c["Destroyed2Class"].get<int>(), 0) << name << " has no wreck class";
    for (const auto& b : c["BonusList"]) {
      const std::string bonus = b;
      if (!bonus.empty()) {
        EXPECT_TRUE(cls.count(bonus)) << name << " drops " << bonus;
      }
    }
  }
  // A multi-stage boss: _d3 turns into _d2, then _d1, then a wreck.
  ASSERT_TRUE(cls.count("Boss1_d3") && cls.count("Boss1_d2") && cls.count("Boss1_d1"));
  EXPECT_EQ(cls.at("Boss1_d3")["Destroyed2Class"], cls.at("Boss1_d2")["index"]);
  EXPECT_EQ(cls.at("Boss1_d2")["Destroyed2Class"], cls.at("Boss1_d1")["index"]);
}

TEST(Content, TheCampaignUsesEveryKindOfThing) {
  DefTestDir dir;
  const auto cls = ByName(Dump("classes '" + kData + "Levels'"));
  std::set<std::string> used, procs;
  int teleporterMissions = 0, missions = 0;
  const json first = Dump("mission 1 '" + kData + "'");
  ASSERT_TRUE(first.is_object());
  missions = first["missionCount"];
  EXPECT_GE(missions, 12);
  for (int n = 1; n <= missions; ++n) {
    const json m = n == 1 ? first : Dump("mission " + std::to_string(n) + " '" + kData + "'");
    ASSERT_TRUE(m.is_object()) << "mission " << n;
    const json& table = m["levelTable"];
    ASSERT_GT(table.size(), 20u) << "mission " << n;
    EXPECT_EQ(table[0]["class"], "Hero") << "mission " << n;
    EXPECT_TRUE(Exists(m["music"].get<std::string>())) << "mission " << n;
    EXPECT_GE(OggSeconds(m["music"].get<std::string>()), 60.0) << m["music"];
    bool teleporter = false;
    float lastZ = -1e9f;
    for (const auto& o : table) {
      const std::string name = o["class"];
      used.insert(name);
      teleporter = teleporter || name == "Teleporter";
      if (!o["parent"].is_null()) continue;
      const float z = o["StartPoint"][2];
      EXPECT_GE(z, lastZ) << "mission " << n << ": " << name << " is out of z order";
      lastZ = z;
    }
    teleporterMissions += teleporter;
  }
  EXPECT_GT(teleporterMissions, 0);
  EXPECT_LT(teleporterMissions, missions);
  // What the campaign places, plus what transports and the boss bring in.
  for (const char* spawned : {"skeleton1_constraint", "skeleton2_constraint", "skeleton3_constraint",
                              "skeleton4_constraint", "Fighter3a_flyon", "Fighter4a_flyon"})
    used.insert(spawned);
  for (const std::string& name : used)
    if (cls.count(name) && cls.at(name)["MovementProc"].is_string())
      procs.insert(cls.at(name)["MovementProc"]);
  for (const char* p : {"straight", "gradient", "constraintwalk", "flystraight", "flydiagonal", "flythrough",
                        "flytransport", "flybysides", "bigboss", "mine", "rot_Y_hero", "fire", "bonus"})
    EXPECT_TRUE(procs.count(p)) << "no mission uses " << p;
  for (const char* b : {"BonusFreeze", "BonusShield", "BonusLife", "BonusHealth", "BonusAmmoGun",
                        "BonusAmmoRocket", "BonusAmmoPlasma", "BonusBomb", "BonusArmor", "BonusInvisibility",
                        "BonusSpeed", "BonusScore", "Road1", "Track1", "Turret1", "Transport1", "Boss1_d3"})
    EXPECT_TRUE(used.count(b)) << "no mission places " << b;
}

TEST(Content, LanguageHasEveryTextAndTheGlyphTable) {
  const char* keys[] = {"Click to continue",
                        "PAUSE",
                        "(Your game will be saved)",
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
                        "Next"};
  for (const char* k : keys) EXPECT_FALSE(Ini("language.ini", "ENGLISH", k).empty()) << k;
  const std::string symbols = Ini("language.ini", "ENGLISH", "SymbolList");
  const int perRow = std::stoi(Ini("language.ini", "ENGLISH", "SYMBOLS_IN_ROW"));
  const int rows = std::stoi(Ini("language.ini", "ENGLISH", "SYMBOLS_IN_COL"));
  EXPECT_GE(symbols.size(), 94u);  // every printable ASCII character but the blank
  EXPECT_LE(int(symbols.size()), perRow * rows);
  for (int r = 1; r <= rows; ++r) {
    char key[16];
    snprintf(key, sizeof key, r < 10 ? "Line0%d_Width" : "Line%d_Width", r);
    const std::string widths = Ini("language.ini", "ENGLISH", key);
    EXPECT_EQ(std::count(widths.begin(), widths.end(), ','), perRow - 1) << key;
  }
}

TEST(Content, MainMenuOffersEveryActionWithItsImagesFontsAndSounds) {
  DefTestDir dir;
  CMenu menu;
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
  DefTestDir dir;
  for (const char* gen : {"maps", "models", "sounds"}) {
    for (const char* out : {"a", "b"}) {
      int code = -1;
      RunCommand("'" + kGen + gen + "' '" + dir.Path() + "/" + out + "'", &code);
      ASSERT_EQ(code, 0) << gen;
    }
  }
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir.Path() + "/a")) {
    if (!entry.is_regular_file()) continue;
    const std::string rel = fs::relative(entry.path(), dir.Path() + "/a");
    std::ifstream a(entry.path(), std::ios::binary), b(dir.Path() + "/b/" + rel, std::ios::binary);
    const std::string ta((std::istreambuf_iterator<char>(a)), {}),
        tb((std::istreambuf_iterator<char>(b)), {});
    EXPECT_EQ(ta, tb) << rel;
    ++files;
  }
  EXPECT_GT(files, 100u);
}

}  // namespace
