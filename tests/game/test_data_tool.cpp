// kelvaran-data's map and mission verbs and the missions checker, run as the tool itself.
#include <string>

#include "tests/game/GameFixture.h"
#include "tests/support/ShellRun.h"

namespace {

using ToolRun = ShellRun;

// Runs the built tool through the shell and gives back its exit code and standard output. Error
// output is dropped, so the tests can only match what the tool prints to standard output.
// Arguments go in unquoted, so a path with a space would split in two.
ToolRun RunTool(const std::string& args) {
  return RunShell(std::string(KELVARAN_BINARY_DIR) + "/tools/kelvaran-data " + args + " 2>/dev/null");
}

// Plain substring match: "columns": 32 would also be found in "columns": 320.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(GameTest, DumpMapPrintsSizeAndGroundHeights) {
  // The second point has a negative coordinate, which must not make the dump fail.
  const ToolRun run = RunTool("dump map " + dir.File("Levels/map32.bmp") + " 32 128 --at 75 50 --at -1 0");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(Has(run.out, "\"columns\": 32")) << run.out;
  EXPECT_TRUE(Has(run.out, "\"rows\": 128"));
  EXPECT_TRUE(Has(run.out, "\"worldWidth\": 800"));
  // Compared as text, so a change in the printed precision fails here too.
  EXPECT_TRUE(Has(run.out, "71.614586")) << run.out;
  // Exit code 1 is for a size that does not fit the 128-row map, 2 for an argument that is not a
  // number.
  EXPECT_EQ(RunTool("dump map " + dir.File("Levels/map32.bmp") + " 32 100").code, 1);
  EXPECT_EQ(RunTool("dump map " + dir.File("Levels/map32.bmp") + " 32 wide").code, 2);
}

TEST_F(GameTest, DumpMissionPrintsTheLevelTableAndCheckListsProblems) {
  // Mission 1 can be dumped despite its missing music file and unknown Ghost class. Number 2 is
  // skipped, yet missionCount is 3, the highest number. Turret3 is not named here; it comes with a
  // parent object.
  Missions(
      "LEVEL (1)\n{\nMusicSet tune.ogg\nInstruction \"Go\"\nLandscape (32, 128) map32.bmp\n"
      "Hero (0, 0, 0)\nTower (1, 0, 5) 1.5\nGhost (0, 0, 7)\n}\n"
      "LEVEL (3)\n{\nLandscape (32, 100) map32.bmp\nTank (0, 0, 1)\n");
  const ToolRun run = RunTool("dump mission 1 " + dir.path);
  ASSERT_EQ(run.code, 0) << run.out;
  for (const char* part :
       {"\"missionCount\": 3", "\"music\": \"tune.ogg\"", "\"Go\"", "\"levelObjectCount\": 4",
        "\"class\": \"Hero\"", "\"TypeCode\": 2147483648", "\"class\": \"Turret3\"", "\"parent\": 2",
        "\"parent\": null", "\"isActive\": true"})
    EXPECT_TRUE(Has(run.out, part)) << part << "\n" << run.out;
  EXPECT_TRUE(Logged("CGame::buildLevel(1)")) << "the session log lands in the data directory";

  EXPECT_EQ(RunTool("dump mission 3 " + dir.path).code, 1);

  const ToolRun check = RunTool("check " + dir.path);
  EXPECT_EQ(check.code, 1) << check.out;
  // The numbers count lines of the text above, so adding a line there shifts them. Faults of a
  // whole mission are reported at its LEVEL line, 10; the bad Landscape at its own, 12.
  for (const char* part : {"missions.txt:3: MusicSet: the music file tune.ogg is missing",
                           "missions.txt:8: no class 'Ghost' in classes.def; the object is not placed",
                           "missions.txt:10: mission 3 has no closing '}' line, so it has no end",
                           "missions.txt:10: mission 3 has no map (a Landscape line whose map loads)",
                           "missions.txt:12: Landscape: Levels/map32.bmp is 32 x 128 pixels, not the 32 x "
                           "100 the line states; it "
                           "must be an 8-bit palettised BMP of 32 x 100 pixels",
                           "missions.txt: there is no mission 2, though missions run up to 3"})
    EXPECT_TRUE(Has(check.out, part)) << part << "\n" << check.out;
}

}  // namespace
