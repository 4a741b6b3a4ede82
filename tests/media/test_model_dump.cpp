// kelvaran-data dump model: the JSON of a loaded model, posed with --at, and the
// exit code and log lines of a file that does not load.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "XFileWriter.h"
#include "tests/support/ShellRun.h"

namespace {

// Runs the tool through the shell and returns its exit code. Its stdout replaces whatever *out
// held, so one string can serve several runs; stderr is dropped and never reaches the checks. The
// arguments are pasted in unquoted, so the shell splits them at spaces.
int RunDataTool(const std::string& arguments, std::string* out) {
  ShellRun run =
      RunShell(std::string(KELVARAN_BINARY_DIR) + "/tools/kelvaran-data " + arguments + " 2>/dev/null");
  *out = std::move(run.out);
  return run.code;
}

// The text of the JSON array that follows key, from the first '[' to its ']' (no nesting needed here).
std::string ArrayAfter(const std::string& json, size_t from, const char* key) {
  // The search starts at from because frames repeat the same keys: passing the offset of a frame's
  // name picks the array that follows that name. A missing key gives "", which matches no expected
  // list.
  const size_t at = json.find(key, from);
  if (at == std::string::npos) return "";
  const size_t open = json.find('[', at), close = json.find(']', at);
  std::string numbers;
  // Dropping blanks and newlines makes the comparison independent of the JSON's layout: "[0, 2,
  // 0]" becomes "0,2,0".
  for (size_t i = open + 1; i < close; ++i)
    if (json[i] != ' ' && json[i] != '\n') numbers += json[i];
  return numbers;
}

}  // namespace

TEST(DumpModel, FramesMeshesTracksAndSpherePosedAtAPosition) {
  ScratchDir dir;
  std::string json;
  ASSERT_EQ(RunDataTool("dump model " + Fixture("skin2.x") + " --at 0.75", &json), 0);
  // These offsets serve as starting points below, which relies on a frame's name being written
  // before its parent and matrices.
  const size_t bone1 = json.find("\"name\": \"Bone1\"");
  const size_t bone2 = json.find("\"name\": \"Bone2\"");
  ASSERT_NE(bone1, std::string::npos) << json;
  ASSERT_NE(bone2, std::string::npos);
  EXPECT_NE(json.find("\"parent\": \"Bone1\"", bone2), std::string::npos);
  // Rows are written one after another with the translation in the last, so 0,2,0,1 puts Bone2 two
  // units above its parent.
  EXPECT_EQ(ArrayAfter(json, bone2, "\"fileMatrix\""), "1,0,0,0,0,1,0,0,0,0,1,0,0,2,0,1");
  // At 0.75 (T = 7.5): Bone1 takes its later matrix key, Bone2 has turned by -67.5 degrees.
  EXPECT_EQ(ArrayAfter(json, bone1, "\"localMatrix\""), "1,0,0,0,0,1,0,0,0,0,1,0,1,0,0,1");
  // The first ten characters are the first matrix element, the cosine of 67.5 degrees (about
  // 0.3827), compared as printed text and not within a tolerance.
  EXPECT_EQ(ArrayAfter(json, bone2, "\"localMatrix\"").substr(0, 10), "0.38268316");
  EXPECT_NE(json.find("\"frame\": \"Root\""), std::string::npos);
  EXPECT_NE(json.find("\"vertices\": 6"), std::string::npos);
  EXPECT_NE(json.find("\"faces\": 4"), std::string::npos);
  EXPECT_NE(json.find("\"skinned\": true"), std::string::npos);
  EXPECT_NE(json.find("\"bones\": 2"), std::string::npos);
  EXPECT_NE(json.find("\"matrix\": 2"), std::string::npos);
  EXPECT_NE(json.find("\"lastKeyTime\": 10"), std::string::npos);
  EXPECT_EQ(ArrayAfter(json, 0, "\"centre\""), "0,2,0");
  // The square root of 5: the distance from the centre to a point 1 to the side and 2 up or down.
  EXPECT_NE(json.find("\"radius\": 2.236068"), std::string::npos);

  // Without --at there is no local matrix.
  ASSERT_EQ(RunDataTool("dump model " + Fixture("sphere.x"), &json), 0);
  EXPECT_EQ(json.find("localMatrix"), std::string::npos);
  EXPECT_NE(json.find("\"fileMatrix\""), std::string::npos);
}

TEST(DumpModel, FileThatDoesNotLoadExitsNonZeroAfterTheLogLines) {
  ScratchDir dir;
  // The mesh announces 9 vertices and supplies none, so loading fails.
  WriteText(dir.File("broken.x"), "xof 0302txt 0032\nFrame A { Mesh { 9; } }\n");
  std::string json;
  EXPECT_EQ(RunDataTool("dump model broken.x", &json), 1);
  // A failed load must leave stdout empty, with no partial JSON.
  EXPECT_EQ(json, "");
  const std::string log = dir.Log();
  const size_t first = log.find("failed to load Xfile");
  ASSERT_NE(first, std::string::npos) << log;
  // 20 is the length of "failed to load Xfile", so the file name has to come after that message.
  EXPECT_NE(log.find("broken.x", first + 20), std::string::npos);
  EXPECT_NE(log.find("X-model loading: broken.x ... FAILED"), std::string::npos);
  EXPECT_NE(RunDataTool("dump model", &json), 0);
  EXPECT_NE(RunDataTool("dump model broken.x --at fast", &json), 0);
}

TEST(DumpModel, CheckReadsEveryModelAndItsTextures) {
  ScratchDir dir;
  // The skins directory starts out empty, so the crate's texture is missing in the first run.
  std::filesystem::create_directories(dir.File("data/Models/skins"));
  std::filesystem::copy_file(Fixture("crate.x"), dir.File("data/Models/crate.x"));
  std::filesystem::copy_file(Fixture("skin2.x"), dir.File("data/Models/skin2.x"));
  WriteText(dir.File("data/Models/bad.x"), "xof 0302txt 0032\nMesh { 2; }\n");
  std::string out;
  EXPECT_EQ(RunDataTool("check " + dir.File("data"), &out), 1);
  // The 2 after the path is the line of the Mesh in bad.x, and the quotes are empty because that
  // mesh has no name.
  EXPECT_NE(out.find("/Models/bad.x:2: the game cannot read this model: Mesh '': more vertices than data"),
            std::string::npos)
      << out;
  EXPECT_NE(
      out.find("/Models/crate.x: mesh 'CrateMesh' names the texture 'skins\\crate.png', which is not in "
               "Models/"),
      std::string::npos);
  // A model without problems is not mentioned at all.
  EXPECT_EQ(out.find("skin2.x"), std::string::npos);

  std::filesystem::remove(dir.File("data/Models/bad.x"));
  std::filesystem::copy_file(Fixture("skins/crate.png"), dir.File("data/Models/skins/crate.png"));
  // This overwrites the first report, so the search below sees only what is said once the texture
  // is in place.
  RunDataTool("check " + dir.File("data"), &out);
  EXPECT_EQ(out.find("Models/crate.x"), std::string::npos) << out;
}
