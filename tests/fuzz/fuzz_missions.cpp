// libFuzzer target for the mission file: every input is read as missions.txt,
// its missions are counted and the highest is built into the level table with
// its height map, as a mission start does (headless, without a device). The
// shipped class and effect files and the generated maps sit beside it.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "game/CGame.h"
#include "objects/CVOClasses.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {

CGame& Setup() {
  const fuzz::Scratch& scratch = fuzz::Scratch::Get();
  scratch.CopyGameData();
  // The height maps are made by the build; the fuzz build makes its own copy.
  for (const auto& entry : std::filesystem::directory_iterator(KELVARAN_FUZZ_MEDIA "/Levels"))
    if (entry.path().extension() == ".bmp")
      scratch.CopyFrom(entry.path().string(), "Levels/" + entry.path().filename().string());
  static CGame game;
  return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CGame& game = Setup();
  fuzz::Scratch::Get().Write("Levels/missions.txt", data, size);
  // Terrain settings outlive a mission; start every input from the defaults and no map.
  CLandscape* land = game.Landscape();
  for (int n = 1; n <= kTextureLayers; ++n) land->SetTextureLayer(n, "", 1.0f, 1.0f);
  for (int n = 1; n <= kHeightLimits; ++n) land->SetHeightLimit(n, 0.0f);
  for (int n = 1; n <= kBandColours; ++n) land->SetBandColour(n, 0);
  (void)land->LoadMap(nullptr, 2, 2, "Levels\\", "none.bmp");

  const int count = game.CountMissions();
  FUZZ_CHECK(count >= 0);
  if (game.buildLevel(count > 0 ? count : 1) == 1) {
    // A built level has its map and its hero in slot 0, and every object has a class.
    FUZZ_CHECK(land->HasMap());
    FUZZ_CHECK(game.LevelObject(0) != nullptr && game.LevelObject(0)->TypeCode == HERO_TYPE);
    FUZZ_CHECK(game.LevelObjectCount() >= 1 && game.LevelObjectCount() <= kMaxLevelObjects);
    for (int i = 0; i < game.LevelObjectCount(); ++i) {
      const CVisualObject* object = game.LevelObject(i);
      FUZZ_CHECK(object != nullptr && gp_VOClasses->ClassOf(object->ClassID) != nullptr);
    }
  } else {
    FUZZ_CHECK(game.LevelObjectCount() == 0);
  }
  game.DestroyLevel();
  return 0;
}
