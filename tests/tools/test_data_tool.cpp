// kelvaran-data run as a program on hand-written data files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/objects/DefTestDir.h"
#include "tests/support/ShellRun.h"

namespace {

// The tests run the built program through the shell and judge it by its exit code and, for the two
// dump verbs, by the JSON it writes to standard output. RunTool builds the command line and ByName
// picks one class out of the parsed array, so class checks don't depend on file order. The
// expected numbers belong to the files below kData and have to change with them.
const std::string kTool = KELVARAN_BINARY_DIR "/tools/kelvaran-data";
const std::string kData = KELVARAN_FIXTURES "/data-tool";

using ToolRun = ShellRun;

// Runs the tool in a fresh directory (the session log lands there).
ToolRun RunTool(const DefTestDir& dir, const std::string& args) {
  // Standard error is dropped, so messages can't mix with the JSON that is parsed from r.out. args
  // goes in as it stands, so callers put their own quotes around paths.
  return RunShell("cd '" + dir.Path() + "' && '" + kTool + "' " + args + " 2>/dev/null");
}

// The first match wins and is returned as a copy. A miss records a failure without ending the test
// and returns null; reading a key from that const null then throws.
nlohmann::json ByName(const nlohmann::json& array, const char* name) {
  for (const auto& item : array)
    if (item["name"] == name) return item;
  ADD_FAILURE() << "no class " << name;
  return {};
}

TEST(DataTool, DumpClassesShowsWhatEachKeyDoes) {
  DefTestDir dir;
  const ToolRun r = RunTool(dir, "dump classes '" + kData + "/Levels'");
  ASSERT_EQ(r.code, 0) << r.out;
  const nlohmann::json classes = nlohmann::json::parse(r.out);
  // A wrong count must end the test here, because classes[2] below reads that place unchecked.
  ASSERT_EQ(classes.size(), 4u);
  EXPECT_EQ(classes[2]["index"], 2);

  const auto tmpl = ByName(classes, "Template");
  EXPECT_EQ(tmpl["Strength"], 40);
  EXPECT_EQ(tmpl["Damage"], 40);  // Strength sets Damage while it is unset
  EXPECT_EQ(tmpl["isStatic"], 1);
  EXPECT_EQ(tmpl["Orientation"], 3);
  EXPECT_EQ(tmpl["BonusCreation"], 1);

  const auto bullet = ByName(classes, "bullet");
  EXPECT_EQ(bullet["isEnemy"], 1);  // from the template
  EXPECT_EQ(bullet["BulletsCreateProc"], "forward");
  EXPECT_EQ(bullet["BulletsMoveProc"], "straight");
  EXPECT_EQ(bullet["Orientation"], 1);

  const auto hero = ByName(classes, "Hero");
  // This is 2 to the power 31, one more than a signed 32-bit int holds, hence the unsigned
  // literal.
  EXPECT_EQ(hero["TypeCode"], 2147483648u);
  EXPECT_EQ(hero["MeshFilename"], "hero.x");
  EXPECT_EQ(hero["Strength"], 90);
  EXPECT_EQ(hero["Damage"], 40);
  EXPECT_EQ(hero["AnimationSpeed"], 5);  // MovementSpeed 10 / 2
  EXPECT_EQ(hero["isEnemy"], 0);
  EXPECT_EQ(hero["MovementProc"], "rot_Y_hero");
  EXPECT_EQ(hero["editor_hkey"], 'q');
  EXPECT_EQ(hero["BonusCreation"], 0);
  // Unused places of the list are dumped as empty strings, so the array keeps its five entries.
  EXPECT_EQ(hero["BonusList"], nlohmann::json({"life", "armour", "", "", ""}));
  const auto gun = hero["pVOGun"];
  ASSERT_TRUE(gun.is_object());
  EXPECT_EQ(gun["ClassID"], 1);
  EXPECT_EQ(gun["name"], "bullet");
  EXPECT_EQ(gun["Ammo"], 999);
  EXPECT_EQ(gun["FiringRate"], 4);
  EXPECT_EQ(gun["pVOGun"], nullptr);
  EXPECT_EQ(hero["pVORocket"], nullptr);
  const auto life = hero["LifeEffect"];
  ASSERT_EQ(life.size(), 3u);
  EXPECT_EQ(life[0]["name"], "smoke");
  EXPECT_EQ(life[0]["AlphaProc"], "fadeout");
  EXPECT_EQ(life[1]["name"], "spark");
  EXPECT_EQ(life[2], nullptr);

  const auto road = ByName(classes, "road");
  EXPECT_EQ(road["TypeCode"], 0x04000000u | 0x08000000u);
  EXPECT_EQ(road["LaidOn_Layer"], 2);
  EXPECT_EQ(road["MovementProc"], nullptr);  // unknown word
  EXPECT_EQ(road["ChildObjClass"], -1);      // named class missing
  EXPECT_EQ(road["Score"], 12);
  EXPECT_EQ(road["pVOGun"], nullptr);
}

TEST(DataTool, DumpEffects) {
  DefTestDir dir;
  // The directory ends in a slash here and has none in the classes test, so both spellings are
  // covered.
  const ToolRun r = RunTool(dir, "dump effects '" + kData + "/Levels/'");
  ASSERT_EQ(r.code, 0) << r.out;
  const nlohmann::json effects = nlohmann::json::parse(r.out);
  ASSERT_EQ(effects.size(), 3u);
  const auto smoke = effects[1];
  EXPECT_EQ(smoke["name"], "smoke");
  EXPECT_EQ(smoke["Color"], 0x80FFFFFFu);
  EXPECT_EQ(smoke["DispersionColor"], 0x00202020u);
  EXPECT_EQ(smoke["SizeStop"], 20);
  EXPECT_EQ(smoke["AnimationSpeed"], 0.5);
  EXPECT_EQ(smoke["CreateProc"], "randomXZ");
  EXPECT_EQ(smoke["MoveProc"], "sine");
  EXPECT_EQ(smoke["ChildEffect"], nlohmann::json({nullptr, nullptr, nullptr}));
  const auto spark = effects[2];
  EXPECT_EQ(spark["AlphaProc"], "fadeout");  // the commented word was refused
  EXPECT_EQ(spark["ChildEffect"][0]["name"], "smoke");
  EXPECT_EQ(spark["ChildEffect"][0]["MeshFilename"], "smoke_4.png");
}

TEST(DataTool, WrongCommandLinesGiveTheUsage) {
  DefTestDir dir;
  EXPECT_EQ(RunTool(dir, "dump").code, 2);
  EXPECT_EQ(RunTool(dir, "check").code, 2);
  // CheckVerb turns the unknown option into an empty directory name, and the valid path after it
  // can't replace that, so the result is still 2.
  EXPECT_EQ(RunTool(dir, "check --strict '" + dir.Path() + "'").code, 2);
}

}  // namespace
