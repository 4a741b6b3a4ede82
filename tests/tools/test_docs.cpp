// The documents of docs/: those written by kelvaran-data doc are what it writes
// now (run make docs after changing a reader's table), and the walk-through's
// enemy and mission, added to a copy of the shipped data, pass the checker.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/objects/DefTestDir.h"
#include "tests/support/ShellRun.h"

namespace {

namespace fs = std::filesystem;

const std::string kTool = KELVARAN_BINARY_DIR "/tools/kelvaran-data";
const std::string kDocs = KELVARAN_SOURCE_DIR "/docs/";
const std::string kData = KELVARAN_SOURCE_DIR "/data/";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Docs, TheCommittedDocumentsAreWhatTheToolWrites) {
  DefTestDir dir;
  ASSERT_EQ(RunShell("'" + kTool + "' doc all '" + dir.Path() + "'").code, 0);
  int written = 0;
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    if (name == "applog.htm") continue;
    ++written;
    EXPECT_EQ(ReadFile(kDocs + name), ReadFile(entry.path()))
        << "docs/" << name << " is stale: run make docs";
  }
  EXPECT_EQ(written, 9);
  EXPECT_EQ(RunShell("'" + kTool + "' doc nothing 2>/dev/null").code, 2);
}

// The blocks of the walk-through marked "<!-- append to FILE -->", in order.
std::vector<std::pair<std::string, std::string>> Appends(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> blocks;
  const std::string mark = "<!-- append to ";
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
    const size_t nameEnd = text.find(" -->", at);
    const size_t open = text.find("```\n", nameEnd);
    const size_t close = text.find("```\n", open + 4);
    blocks.emplace_back(text.substr(at + mark.size(), nameEnd - at - mark.size()),
                        text.substr(open + 4, close - open - 4));
  }
  return blocks;
}

// The lines of mission 1 from its first terrain line to its Landscape line.
std::string TerrainOfMissionOne(const std::string& missions, int* highest) {
  std::istringstream in(missions);
  std::string line, terrain;
  bool inFirst = false, done = false;
  *highest = 0;
  while (std::getline(in, line)) {
    int n = 0;
    if (sscanf(line.c_str(), "LEVEL (%d)", &n) == 1) {
      *highest = std::max(*highest, n);
      inFirst = n == 1;
    }
    if (!inFirst || done) continue;
    for (const char* key : {"MusicSet", "LandTexture", "TextureLimit", "TextureColor", "Landscape"})
      if (line.rfind(key, 0) == 0) terrain += line + "\n";
    done = line.rfind("Landscape", 0) == 0;
  }
  return terrain;
}

TEST(Docs, TheWalkThroughsEnemyAndMissionPassTheChecker) {
  DefTestDir dir;
  const std::string data = dir.Path() + "/data";
  fs::create_directories(data);
  for (const char* copied : {"Levels", "Menu", "sound.ini", "language.ini", "config-default.ini"})
    fs::copy(kData + copied, data + "/" + copied, fs::copy_options::recursive);
  for (const char* linked : {"Models", "Music", "Sound", "Bitmaps"})
    fs::create_directory_symlink(kData + linked, data + "/" + linked);

  const auto blocks = Appends(ReadFile(kDocs + "add-an-enemy-and-a-mission.md"));
  ASSERT_EQ(blocks.size(), 3u);  // the enemy, the mission and its texts in German
  for (auto [file, block] : blocks) {
    std::string text = ReadFile(data + "/" + file);
    if (file == "Levels/missions.txt") {
      // As the walk-through says: the next free number, and mission 1's terrain lines for the comment.
      int highest = 0;
      const std::string terrain = TerrainOfMissionOne(text, &highest);
      block.replace(block.find("LEVEL (13)"), 10, "LEVEL (" + std::to_string(highest + 1) + ")");
      const std::string comment = "; (the terrain lines of mission 1 go here)\n";
      block.replace(block.find(comment), comment.size(), terrain);
    }
    std::ofstream(data + "/" + file, std::ios::binary) << text << "\n" << block;
  }
  const ShellRun run = RunShell("'" + kTool + "' check --warnings-as-errors '" + data + "' 2>&1");
  EXPECT_EQ(run.code, 0) << run.out;
}

}  // namespace
