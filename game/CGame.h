// The game object: one mission at a time, built from the mission file into the
// level table (every object of the mission in file order, the hero in slot 0)
// and played through the active list (the objects in play this frame, hero in
// entry 0, then opaque objects near to far, then transparent ones near to far).
//
// CGame owns the main menu, the high-score table, the popup messages, the
// landscape, the class table (reached through gp_VOClasses), the model
// collection, the effect scene, the two object tables and the saved-game record. It is created once at start-up and lives until the program ends
// (gp_Game). Objects of the level table belong to it and live from one
// buildLevel to the next; the active list only refers to them, except bullets
// and dropped bonuses, which exist only in the active list and are destroyed
// when they leave it. Main thread only.
//
// The class is split by theme: CGame.cpp (creation), CGame_Mission.cpp (the
// mission file), CGame_Level.cpp (the object tables, level building, mission
// start), CGame_Load.cpp (level resources and the loading screen); the game
// update, hero control, drawing, saved game and hits live in satellites of their own.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "app/CPopupMsgList.h"
#include "landscape/CLandscape.h"
#include "menus/CMenu.h"
#include "menus/CScores.h"
#include "objects/CVisualObject.h"
#include "platform/Math.h"

class CVOClasses;
class CModelCollection;
class CEffectScene;
class RenderDevice;

constexpr int kMaxLevelObjects = 1024;   // level table and active list
constexpr int kMaxInstructions = 10;
constexpr int kInstructionSize = 255;    // 254 characters and the terminator
constexpr int kMusicNameSize = 256;      // 255 characters and the terminator
constexpr int kMissionLineSize = 255;    // a mission-file line holds at most 254 characters
constexpr float kFlyingHeight = 246.6146f;  // placement height of horizontally flying classes
constexpr float kLevelScale = 5.0f;         // world units per level unit
constexpr float kLevelOrigin = 500.0f;      // world x and z of level (0, 0)
constexpr float kCameraAngle = 1.5707964f;  // the camera looks along +z
constexpr const char* kMissionPath = "Levels\\missions.txt";
constexpr const char* kLevelDirectory = "Levels\\";

// Bonus type codes of the mission objects (TypeCode).
constexpr uint32_t BONUS_FREEZE = 203;
constexpr uint32_t BONUS_SHIELD = 204;
constexpr uint32_t BONUS_LIFE = 205;
constexpr uint32_t BONUS_HEALTH = 206;
constexpr uint32_t BONUS_AMMO_GUN = 207;
constexpr uint32_t BONUS_AMMO_ROCKET = 208;
constexpr uint32_t BONUS_AMMO_PLASMA = 209;
constexpr uint32_t BONUS_BOMB = 210;
constexpr uint32_t BONUS_ARMOR = 211;
constexpr uint32_t BONUS_INVISIBILITY = 212;
constexpr uint32_t BONUS_RESERVED = 213;  // nothing produces it
constexpr uint32_t BONUS_SPEED = 214;
constexpr uint32_t BONUS_SCORE = 215;

// InWindow tests.
constexpr int WINDOW_NOT_AHEAD = 1;   // the object is not ahead of the far edge
constexpr int WINDOW_NOT_BEHIND = 2;  // the object is not behind the near edge

enum GameMode : int32_t {
  GM_FAILED = 0,
  GM_GAME_COMPLETE = 1,
  GM_RUNNING = 2,
  GM_START = 3,
  GM_COMPLETE = 4,
};

// The saved-game record, stored as it stands (44 bytes, little-endian).
struct SavedGameRecord {
  int32_t marker = 0;          // 1 for a game in progress, 0 erased
  int32_t mission = 1;         // the mission to play
  int32_t lives = 3;
  int32_t totalScore = 0;      // of the completed missions
  int32_t missionScore = 0;
  int32_t enemiesInMission = 0;
  int32_t enemiesDestroyed = 0;
  int32_t shotsFired = 0;
  int32_t hits = 0;
  int32_t difficulty = 0;      // 0 to 3
  float damageFactor = 0.0f;   // from the difficulty
};
static_assert(sizeof(SavedGameRecord) == 44, "saved-game record layout");

// One parsed placement line of a mission section (level units).
struct MissionPlacement {
  char className[kMissionLineSize] = "";
  Vec3 start;         // x, y, z as written
  Vec3 end;           // second point; 0 for a one-point line
  float heading = 0;  // yaw in radians; 0 when absent or not a number
  bool twoPoints = false;
};

// Difficulty band of a mission number: 0, 1, 2 for missions 1-15, 16-30, 31-45; current otherwise.
[[nodiscard]] int DifficultyForMission(int mission, int current);
// Damage factor of a difficulty: 0.4, 0.8, 1.2, 2.0 for 0 to 3, else 0.
[[nodiscard]] float DamageFactorForDifficulty(int difficulty);
// Reads one mission-file line of at most 254 characters into buf (kMissionLineSize bytes), without
// its line break; the rest of a longer line is skipped and *cut set. False at the end of the file.
bool ReadMissionLine(FILE* file, char* buf, bool* cut);
// Parses a placement line; false when it has fewer than four fields of the one-point form.
[[nodiscard]] bool ParseMissionPlacement(const char* line, MissionPlacement* out);

class CGame {
 public:
  CGame();
  ~CGame();
  CGame(const CGame&) = delete;
  CGame& operator=(const CGame&) = delete;

  // Device used for the terrain, the loading screen and level resources; nullptr runs headless.
  void SetDevice(RenderDevice* device) { pDevice = device; }

  // Mission file.
  // Builds mission n: reads its section and fills the level table; 1 when the level has its hero.
  [[nodiscard]] int buildLevel(int mission);
  // Highest n of all LEVEL (n) headers of the mission file (logged); 0 when the file is missing.
  int CountMissions();
  // Bonus type code of a class name (203 to 215), 0 for other names.
  [[nodiscard]] static uint32_t GetBonusType(const char* name);
  // Type code that a placement of the class name gets (hero, teleporter, bonus, else 0).
  [[nodiscard]] static uint32_t GetPlacementType(const char* name);

  // Object tables.
  // Builds the mission of the saved-game record and starts it; 0 when it could not be built.
  int startLevel();
  // Adds one object of the class and its child chain to the level table; the number added.
  int AddLevelObject(uint32_t type, const char* className);
  // Creates one object of class index (0: the parent's child class) and its chain; the number created.
  int addLevelObject_helper(CVisualObject* parent, int classIndex);
  // Appends one object of the class to the active list; 1, or 0 when full or unknown.
  int AddActiveObject(uint32_t type, const char* className);
  // Moves level objects that entered the scene window to the active list, in file order.
  void ActivateObjects();
  // Range test against the scene window; tests: WINDOW_NOT_AHEAD | WINDOW_NOT_BEHIND.
  [[nodiscard]] bool InWindow(const CVisualObject* object, int tests) const;
  // Sets isActive of the object and its whole child chain.
  static void SetChainActive(CVisualObject* object, int value);
  // Removes the object and its chain from the active list; the number of entries removed.
  // An object that only the active list held (bullet, dropped bonus) is destroyed: do not use it afterwards.
  int removeObject_helper(CVisualObject* object);
  // Deactivates and removes active entry index with its chain, then re-sorts; the number removed.
  int RemoveActiveObject(int index);
  // Hero first, then opaque objects, then transparent ones, each by ascending z, then x.
  void SortActiveObjects();
  // Destroys every object of the mission and empties both tables.
  void DestroyLevel();

  // Level resources.
  // Draws and presents the loading screen; 0.
  int ShowLoadingMsg();
  // Loads what the current level needs: class meshes, projection, terrain and level textures, meshes.
  void RestoreDeviceObjects();

  // Access for the other parts of the game and for tools.
  [[nodiscard]] CLandscape* Landscape() const { return pLandscape.get(); }
  [[nodiscard]] CEffectScene* EffectScene() const { return pEffectScene.get(); }
  [[nodiscard]] CVisualObject* LevelObject(int slot) const;
  [[nodiscard]] int LevelSlotOf(const CVisualObject* object) const;  // -1 when not a level object
  [[nodiscard]] CVisualObject* HeroRecord() const { return pHeroRecord.get(); }
  [[nodiscard]] const char* Instruction(int n) const { return instructions[n]; }

  // Created first, in this order: the main menu, the high-score table, the popup messages.
  CMenu menu;
  CScores scores;
  CPopupMsgList popupMessages;

  // Level table: slot 0 is the hero.
  std::array<std::unique_ptr<CVisualObject>, kMaxLevelObjects> levelObjects;
  int32_t levelObjectCount = 0;
  int32_t nextLevelIndex = 1;  // first level index not yet moved to the active list
  // Active list: entry 0 is the hero.
  std::array<CVisualObject*, kMaxLevelObjects> activeObjects = {};
  int32_t activeCount = 0;

  SavedGameRecord record;
  int32_t missionCount = 0;
  int32_t gameMode = GM_RUNNING;
  bool editMode = false;
  char missionPath[kMissionLineSize] = "";
  char musicName[kMusicNameSize] = "";
  char instructions[kMaxInstructions][kInstructionSize] = {};
  int32_t instructionCount = 0;

  // Camera and scene window (the update loop moves them).
  float camDHeight = -1.2f;      // CAMERA/cam_dheight
  float camRange = 95.0f;        // CAMERA/cam_range
  float camHeight = -1.2f;       // height parameter of the running mission
  float camDistance = 95.0f;
  float camDistance2 = 95.0f;
  float camAngle = kCameraAngle; // radians
  float sceneDepthBefore = 0.2f; // CAMERA/scene_min_dz, thousands of world units
  float sceneDepthAfter = 1.2f;  // CAMERA/scene_max_dz
  float lastFrameTime = -1.0f;   // negative: no previous frame
  float now = 0.0f;              // game time of the running frame, seconds
  float frameTime = 0.0f;        // dt: seconds since the previous frame
  float missionStartTime = 0.0f;
  float resultsFade = 0.0f;
  Mat4 projection;               // set with the device objects

 private:
  void ReadMissionSection(int mission);
  void HandleMissionLine(const char* line, bool* sectionEnd);
  void PlaceObject(const MissionPlacement& placement);
  [[nodiscard]] float PlacementHeight(const char* className, uint32_t type, const CVisualObject* cls, float x,
                                      float z) const;
  [[nodiscard]] bool InLevelTable(const CVisualObject* object) const;
  void ReleaseActiveOnly();
  void LoadObjectMeshes(CVisualObject* object);

  RenderDevice* pDevice = nullptr;
  std::unique_ptr<CLandscape> pLandscape;
  std::unique_ptr<CVOClasses> pVOClasses;
  std::unique_ptr<CModelCollection> pModelCollection;
  std::unique_ptr<CEffectScene> pEffectScene;  // also reachable through gp_EffectScene
  std::unique_ptr<CVisualObject> pHeroRecord;
};

extern CGame* gp_Game;
