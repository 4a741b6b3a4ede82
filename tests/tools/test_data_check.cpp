// kelvaran-data check run as an author would: a small clean data set passes, and
// each usual mistake made in a copy of it is listed as file:line: message with an
// exit code of 1. The shipped data pass it too.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/fixtures/levels/HeightMapWriter.h"
#include "tests/objects/DefTestDir.h"
#include "tests/support/ShellRun.h"

namespace {

namespace fs = std::filesystem;

const std::string kTool = KELVARAN_BINARY_DIR "/tools/kelvaran-data";

// A copy of the clean data set with its model and its 40 x 70 height map.
class CheckData {
 public:
  // Builds a complete data directory that belongs to this object alone, so an edit in one test
  // cannot reach another. The parameters exist to write a height map that contradicts the
  // Landscape line, which states 40 x 70.
  explicit CheckData(const HeightMapOptions& map = {}, int mapRows = 70) {
    fs::copy(KELVARAN_FIXTURES "/data-check", dir_.Path(), fs::copy_options::recursive);
    // copy_file does not create directories, so Models has to exist first.
    fs::create_directories(dir_.Path() + "/Models");
    fs::copy_file(KELVARAN_FIXTURES "/models/sphere.x", dir_.Path() + "/Models/sphere.x");
    // The heights run from 30 to 30 + 19 + 2 = 51, well within a byte.
    EXPECT_TRUE(WriteHeightMap(
        dir_.Path() + "/Levels/map01.bmp", 40, mapRows,
        [](int i, int j) { return uint8_t(30 + i % 20 + j % 3); }, map));
  }
  // Replaces the first from in file by to.
  void Edit(const std::string& file, const std::string& from, const std::string& to) {
    // Works on the whole text, so from and to may span lines or delete one. An edit that changes
    // the number of lines shifts the line numbers the checker reports after it.
    std::string text = dir_.Read(file);
    const size_t at = text.find(from);
    // Without this a changed fixture would leave the data clean, and the test would fail later
    // with a puzzling message. ASSERT leaves only Edit, not the calling test.
    ASSERT_NE(at, std::string::npos) << from;
    dir_.Write(file, text.replace(at, from.size(), to));
  }
  // Joins error output to standard output, so messages are found whichever stream the tool uses.
  ShellRun Check(const std::string& options = "") const {
    return RunShell("'" + kTool + "' check " + options + " '" + dir_.Path() + "' 2>&1");
  }
  [[nodiscard]] std::string Path() const { return dir_.Path(); }

 private:
  // Holds the copy for as long as the object lives; Check has to run before it goes.
  DefTestDir dir_;
};

TEST(DataCheck, TheCleanDataSetPasses) {
  const CheckData data;
  const ShellRun run = data.Check("--warnings-as-errors");
  EXPECT_EQ(run.code, 0) << run.out;
  // The exact output is compared, so a stray message fails even when the exit code is 0.
  EXPECT_EQ(run.out, data.Path() + ": no problems\n");
}

// One mistake made in a copy of the clean data set, and the line the checker must list for it.
struct Mistake {
  // A label for failure messages only; it plays no part in the check.
  const char* what;
  const char* file;
  // Must occur in the file, and its first occurrence is the one replaced, so it needs enough
  // context to hit the right place.
  const char* from;
  const char* to;
  const char* expected;  // below the data directory
};

// Takes the array by reference so that N is deduced and a new mistake needs no count to be
// updated.
template <size_t N>
void ExpectListed(const Mistake (&mistakes)[N]) {
  for (const Mistake& m : mistakes) {
    // A fresh copy for each entry keeps mistakes from adding up.
    CheckData data;
    data.Edit(m.file, m.from, m.to);
    const ShellRun run = data.Check();
    EXPECT_EQ(run.code, 1) << m.what << "\n" << run.out;
    // Searches for the message behind the full path and allows other lines beside it, since one
    // mistake may cause several messages.
    EXPECT_NE(run.out.find(data.Path() + "/" + m.expected), std::string::npos) << m.what << "\n" << run.out;
  }
}

TEST(DataCheck, EachUsualMistakeIsListedWithItsFileAndLine) {
  // Line numbers are those of the edited file. The missing model is searched together with the
  // start of the next line, which picks the class whose mesh is followed by MovementSpeed instead
  // of just the first use of sphere.x.
  const Mistake mistakes[] = {
      {"a misspelt key", "Levels/classes.def", "MovementSpeed = 35", "MovmentSpeed = 35",
       "Levels/classes.def:18: unknown key 'MovmentSpeed' (did you mean 'MovementSpeed'?); the line is "
       "ignored"},
      {"a missing model", "Levels/classes.def", "MeshFilename = sphere.x\nMovementSpeed",
       "MeshFilename = tank.x\nMovementSpeed",
       "Levels/classes.def:17: MeshFilename: the model Models/tank.x is missing; objects of this class are "
       "invisible"},
      {"a placement of an unknown class", "Levels/missions.txt", "Tank1 (", "Tnak1 (",
       "Levels/missions.txt:11: no class 'Tnak1' in classes.def (did you mean 'Tank1'?); the object is not "
       "placed"},
      {"a mission without a hero", "Levels/missions.txt", "Hero (0.0, 0, -50.0) 1.5707964\n", "",
       "Levels/missions.txt:2: mission 1 has no Hero placement"},
      {"a mission without an end", "Levels/missions.txt", "}\n", "",
       "Levels/missions.txt:2: mission 1 has no closing '}' line, so it has no end"},
  };
  ExpectListed(mistakes);
}

TEST(DataCheck, NamesAcrossFilesAndTheOtherFileKindsAreChecked) {
  const Mistake mistakes[] = {
      {"a misspelt mission keyword", "Levels/missions.txt", "MusicSet", "MusikSet",
       "Levels/missions.txt:4: 'MusikSet' is not understood (did you mean 'MusicSet'?); the line is ignored"},
      {"a missing terrain texture", "Levels/missions.txt", "grass.png", "gras.png",
       "Levels/missions.txt:5: LandTexture1: the texture Bitmaps/Game/gras.png is missing"},
      {"an effect without a CreateProc", "Levels/effects.def", "CreateProc", "CreatProc",
       "Levels/effects.def:5: warning: the effect 'smoke' has no CreateProc, so it never shows where it is "
       "used "
       "(Levels/classes.def line 10 and 1 more)"},
      {"a sound event that sound.ini lacks", "Levels/effects.def", "SoundFilename = boom",
       "SoundFilename = bom",
       "Levels/effects.def:6: SoundFilename: no sound event 'bom' in sound.ini (did you mean 'boom'?)"},
      {"a missing sound file", "sound.ini", "Sound\\boom.wav", "Sound\\bom.wav",
       "sound.ini:3: the sound file Sound\\bom.wav is missing"},
      {"a misspelt sound key", "sound.ini", "volume", "volum",
       "sound.ini:4: unknown key 'volum' (did you mean 'volume'?); the line is ignored"},
      {"a letter the font lacks", "language.ini", "menu.start=START", "menu.start=ST\xC4RT",
       "language.ini:8: the text of 'menu.start' uses character 0xC4, which SymbolList lacks; drawn as a "
       "gap"},
      {"a language without a key of ENGLISH", "language.ini", "menu.start=START\n",
       "menu.start=START\n[DEUTSCH]\nSymbolList=ABC\nLine01_Width=8,8,8\n",
       "language.ini:9: [DEUTSCH] has no 'menu.start' (ENGLISH, line 8); the key itself is shown"},
      {"a misspelt menu attribute", "Menu/menu-main.xml", "outImg=", "outImage=",
       "Menu/menu-main.xml:5: Button has no attribute 'outImage' (did you mean 'outImg'?); it is ignored"},
      {"a missing menu image", "Menu/menu-main.xml", "button.png", "buton.png",
       "Menu/menu-main.xml:5: Button outImg: the file Bitmaps\\Menu\\buton.png is missing"},
      {"a menu text without a translation", "Menu/menu-main.xml", "menu.start", "menu.begin",
       "Menu/menu-main.xml:4: the text 'menu.begin' has no translation in [ENGLISH]; the key itself is "
       "shown"},
  };
  ExpectListed(mistakes);
}

TEST(DataCheck, AMapOfTheWrongDepthOrSizeIsToldAtItsLandscapeLine) {
  // Only the depth is wrong here; the size still matches the line, so the message can have no
  // other cause.
  HeightMapOptions deep;
  deep.bitsPerPixel = 24;
  // The temporary lives until the end of the statement, long enough for the run. Its path is gone
  // afterwards, so the expected text starts at /Levels.
  const ShellRun wrongDepth = CheckData(deep).Check();
  EXPECT_EQ(wrongDepth.code, 1);
  EXPECT_NE(
      wrongDepth.out.find("/Levels/missions.txt:8: Landscape: Levels/map01.bmp is a 24-bit BMP of 40 x 70 "
                          "pixels; it must be an 8-bit palettised BMP of 40 x 70 pixels\n"),
      std::string::npos)
      << wrongDepth.out;

  // Default options keep the map at the right depth while 60 rows contradict the 70 stated.
  const ShellRun wrongSize = CheckData({}, 60).Check();
  EXPECT_EQ(wrongSize.code, 1);
  EXPECT_NE(wrongSize.out.find(
                "/Levels/missions.txt:8: Landscape: Levels/map01.bmp is 40 x 60 pixels, not the 40 x "
                "70 the line states"),
            std::string::npos)
      << wrongSize.out;
}

TEST(DataCheck, WarningsFailOnlyWhenAskedTo) {
  CheckData data;
  // Moves the bonus from z 40 to 10, behind the placement at z 20 on the line before, which breaks
  // the z order but is only a warning.
  data.Edit("Levels/missions.txt", "BonusLife (0.0, 0, 40.0)", "BonusLife (0.0, 0, 10.0)");
  const ShellRun run = data.Check();
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_NE(
      run.out.find("/Levels/missions.txt:12: warning: 'BonusLife' at z 10 comes after a placement at z 20 "
                   "(line 11)"),
      std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(": 0 errors, 1 warning\n"), std::string::npos) << run.out;
  // The same unchanged data now give exit code 1, so the option alone makes the difference.
  EXPECT_EQ(data.Check("--warnings-as-errors").code, 1);
}

// A mission's title and instruction texts are English and their own keys: a language other than
// ENGLISH that lacks one shows it in English, a warning at the text's line.
TEST(DataCheck, MissionTextsWithoutATranslationAreWarnings) {
  CheckData data;
  data.Edit("Levels/missions.txt", "{\n", "{\nLevelTitle \"START\"\nInstruction \"Fly low.\"\n");
  data.Edit("language.ini", "menu.start=START\n",
            "menu.start=START\n[DEUTSCH]\nSymbolList=ABCDEFGHIJKLMNOPQRSTUVWXYZ\nSYMBOLS_IN_ROW=16\nSYMBOLS_"
            "IN_COL=8\n"
            "Line01_Width=8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8\nLine02_Width=8,8,8,8,8,8,8,8,8,8\n"
            "menu.start=START\nSTART=START\n");
  const ShellRun run = data.Check();
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find(data.Path() +
                         "/Levels/missions.txt:5: warning: the mission text 'Fly low.' has no translation in "
                         "[DEUTSCH]; it is shown as written here\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(": 0 errors, 1 warning\n"), std::string::npos)
      << "nothing for ENGLISH, nor for the title DEUTSCH holds\n"
      << run.out;
  EXPECT_EQ(data.Check("--warnings-as-errors").code, 1);
}

// Past the map's last row only what flies comes into play, and only as far as the scene window reaches
// before the mission ends there; what stands there, or flies beyond that reach, is never met.
TEST(DataCheck, PlacementsPastTheMapsEndAreToldWhenTheyAreNeverMet) {
  CheckData data;
  data.Edit("Levels/classes.def", "[Road1]",
            "[Flyer1]\nisEnemy = 1\nisFlying = 1\nOrientation = horizontal\n\n[Road1]");
  data.Edit(
      "Levels/missions.txt", "BonusLife (0.0, 0, 40.0)\n",
      "BonusLife (0.0, 0, 40.0)\nFlyer1 (0.0, 0, 200.0)\nTank1 (0.0, 0, 210.0)\nFlyer1 (0.0, 0, 2000.0)\n");
  const ShellRun run = data.Check();
  EXPECT_EQ(run.out.find("missions.txt:13:"), std::string::npos) << "a flyer the scene reaches:\n" << run.out;
  EXPECT_NE(run.out.find("/Levels/missions.txt:14: warning: 'Tank1' at z 210 lies beyond the end of the map "
                         "(z 133.333): it is never reached"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("/Levels/missions.txt:15: warning: 'Flyer1' at z 2000 lies beyond what the scene "
                         "reaches before the mission ends"),
            std::string::npos)
      << run.out;
}

TEST(DataCheck, TheShippedDataPass) {
  // Checks the source directory in place, without a copy, and lets warnings fail too, so the
  // shipped data must meet the same standard as the clean set.
  const ShellRun run =
      RunShell("'" + kTool + "' check --warnings-as-errors '" KELVARAN_SOURCE_DIR "/data' 2>&1");
  EXPECT_EQ(run.code, 0) << run.out;
}

}  // namespace
