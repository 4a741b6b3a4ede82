// The game object: one mission at a time, built from the mission file into the
// level table (every object of the mission in file order, the hero in slot 0)
// and played through the active list (the objects in play this frame, hero in
// entry 0, then opaque objects near to far, then transparent ones near to far).
//
// CGame owns the main menu, the high-score table, the popup messages, the
// landscape, the class table (reached through gp_VOClasses), the model
// collection, the effect scene, the two object tables and the saved-game record. It is created once at
// start-up and lives until the program ends (gp_Game). Objects of the level table belong to it and live from
// one buildLevel to the next; the active list only refers to them, except bullets and dropped bonuses, which
// exist only in the active list and are destroyed when they leave it. Main thread only.
//
// The class is split by theme: CGame.cpp (creation), CGame_Mission.cpp (the
// mission file), CGame_Level.cpp (the object tables, level building, mission
// start), CGame_Load.cpp (level resources and the loading screen),
// CGame_Update.cpp (the game modes, the frame, activation, the teleporter and
// the camera), CGame_Hero.cpp (input, hero movement, weapons, lives) and
// CGame_Hits.cpp (pickups, ramming, bullet hits, kills, wrecks), CGame_Draw.cpp
// (the frame's picture and the HUD), CGame_Results.cpp (the mission-end panel)
// and CGame_Save.cpp (the saved game, pause and cheat keys).
//
// The shell's services (screens, mouse, keys, the pause menu, the end of a game)
// reach the game through the GameHost it is made with; the object procedures see
// it as their ObjectWorld. The shell hands UpdateGameMode the frame's time.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

#include "game/GameClock.h"
#include "game/GameHost.h"
#include "game/GameInput.h"
#include "game/GameState.h"
#include "game/TargetGrid.h"
#include "landscape/CLandscape.h"
#include "menus/CMenu.h"
#include "menus/CPopupMsgList.h"
#include "menus/CScores.h"
#include "menus/CWidget.h"
#include "objects/CVisualObject.h"
#include "objects/ObjectWorld.h"
#include "platform/Math.h"

class CVOClasses;
class CModelCollection;
class CEffectScene;
class EffectSlot;
class Window;
class RenderDevice;

constexpr int kMaxInstructions = 10;
constexpr int kInstructionSize = 255;   // 254 characters and the terminator
constexpr int kMusicNameSize = 256;     // 255 characters and the terminator
constexpr int kMissionLineSize = 255;   // a mission-file line holds at most 254 characters
constexpr float kLevelScale = 5.0f;     // world units per level unit
constexpr float kLevelOrigin = 500.0f;  // world x and z of level (0, 0)
constexpr const char* kMissionPath = "Levels\\missions.txt";
constexpr const char* kLevelDirectory = "Levels\\";
constexpr const char* kModelDirectory = "Models\\";
constexpr float kMapEndRows = 5.0f;  // the mission is won once fewer map rows than this are left ahead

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

// Game update.
// The CAMERA keys when config.ini lacks them: the values the shipped config-default.ini gives. (A camera
// range of 95 with a height of -1.2 puts the eye ahead of the hero: the hero would play unseen below the
// screen.)
constexpr float kDefaultCamDHeight = 8.0f;   // CAMERA/cam_dheight when absent
constexpr float kDefaultCamRange = 600.0f;   // CAMERA/cam_range when absent
constexpr float kDefaultSceneMinDz = 0.32f;  // thousands of world units
constexpr float kDefaultSceneMaxDz = 0.55f;
constexpr float kScrollSpeed = 25.0f;  // world units per second along +z
constexpr float kCameraPointHeight = 166.66667f;
constexpr float kCameraLead = 120.0f;        // camera point ahead of the hero at a reset
constexpr float kEditCameraLead = 20.0f;     // in edit mode the camera follows the hero this close
constexpr float kTeleporterReach = 200.0f;   // the approach starts this close ahead of the hero
constexpr float kTeleporterArrival = 30.0f;  // the mission ends this close to the teleporter
constexpr int UPDATE_CAMERA_RESET = 1;       // UpdateCamera flag

// Hero control.
constexpr int kFireFlags = 3;        // mouse buttons 0, 1, 2
constexpr int kKeySteering = 20;     // input that a held arrow key gives
constexpr float kInputHold = 0.05f;  // seconds a mouse input lasts without new motion (bank, pitch)
// The steering inputs are amounts per frame of this step; other frame times scale them.
constexpr float kReferenceStep = 1.0f / 60.0f;
constexpr float kMouseUnitsPerCount = 0.2f;  // world units per mouse count at sensitivity 50
constexpr float kSteeringLateral = 1152.0f;  // x 0.03: lateral input limit
constexpr float kSteeringForward = 921.6f;   // x 0.03: forward input limit
constexpr float kTiltLimit = 0.47123894f;    // 27 degrees of bank or pitch
constexpr float kDeathSeconds = 2.0f;        // from death to respawn or the end of the mission
constexpr int kMaxWeaponLevel = 9;
constexpr float kMaxArmour = 500.0f;
constexpr int kMouseReadCount = 64;
// The player's view: the zoom and camera actions swing and pull the eye around the camera point
// without touching the camera angle the objects steer by; every mission starts from the plain view.
constexpr float kViewTurnRate = 0.6f;   // radians per second
constexpr float kViewTurnLimit = 0.2f;  // radians either way
constexpr float kViewZoomRate = 0.5f;   // e-fold of the eye distance per second
constexpr float kViewZoomNear = 0.7f;   // of the configured distance
constexpr float kViewZoomFar = 1.1f;
// Pads shake when the hero is hit: strength 0..1, seconds.
constexpr float kBulletRumble = 0.45f;
constexpr float kBulletRumbleSeconds = 0.15f;
constexpr float kRamRumble = 0.9f;
constexpr float kRamRumbleSeconds = 0.3f;
constexpr int WEAPON_FIRE_PRIMARY = 0;  // HeroFire: gun or plasma
constexpr int WEAPON_FIRE_ROCKET = 1;
constexpr int WEAPON_FIRE_BOMB = 2;

// Drawing, HUD and mission results.
constexpr float kDiagnosticSeconds = 3.0f;  // mission time between two diagnostic log lines
constexpr float kResultsFadeRate = 0.5f;    // the statistics count up over two seconds
constexpr float kResultsFirstFade = 0.05f;  // fade after the first frame of the panel
constexpr float kScoreSoundStep = 0.05f;    // fade between two score ticks
constexpr const char* kSavedGameFile = "saved.ini";
constexpr const char* kSavedGameSection = "SAVED GAMES";
constexpr const char* kSavedGameKey = "Data";
constexpr const char* kGameRowKey = "ScoreRow";  // the saved game's high-score row (a 36-byte entry)
constexpr int kCheatHistory = 9;                 // most recent key codes kept, newest last
constexpr int kCheatShortLength = 4;
constexpr int kCheatLongLength = 7;
constexpr float kCheatDamageFactor = 0.0001f;
constexpr double kNotPaused = -100.0;  // pause start time while the game runs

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
  int32_t marker = 0;   // 1 for a game in progress, 0 erased
  int32_t mission = 1;  // the mission to play
  int32_t lives = 3;
  int32_t totalScore = 0;  // of the completed missions
  int32_t missionScore = 0;
  int32_t enemiesInMission = 0;
  int32_t enemiesDestroyed = 0;
  int32_t shotsFired = 0;
  int32_t hits = 0;
  int32_t difficulty = 0;     // 0 to 3
  float damageFactor = 0.0f;  // from the difficulty
};
static_assert(sizeof(SavedGameRecord) == 44, "saved-game record layout");

// a + b held to the int32_t range: scores, lives and counters never wrap.
[[nodiscard]] constexpr int32_t SaturatedAdd(int32_t a, int32_t b) {
  const int64_t sum = int64_t(a) + int64_t(b);
  return sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : int32_t(sum));
}
// Upper bounds of a stored record's values; a record outside them is refused.
constexpr int32_t kMaxStoredLives = 999;
constexpr int32_t kMaxDifficulty = 3;
// One life more, up to the most a record may hold.
[[nodiscard]] constexpr int32_t OneLifeMore(int32_t lives) {
  return lives < kMaxStoredLives ? lives + 1 : lives;
}
// Why a stored record cannot be continued with missionCount missions, or nullptr when it can.
[[nodiscard]] const char* StoredRecordProblem(const SavedGameRecord& record, int32_t missionCount);

// One parsed placement line of a mission section (level units).
struct MissionPlacement {
  char className[kMissionLineSize] = "";
  Vec3 start;         // x, y, z as written
  Vec3 end;           // second point; 0 for a one-point line
  float heading = 0;  // yaw in radians; 0 when absent or not a number
  bool twoPoints = false;
};

// A bonus class name and the type code its placements and drops get.
struct BonusTypeName {
  const char* name;
  uint32_t type;
};
// The bonus names matched whole; any name starting with kBonusScorePrefix is BONUS_SCORE.
[[nodiscard]] std::span<const BonusTypeName> BonusTypeNames();
constexpr const char* kBonusScorePrefix = "BonusScore";

// Where the mission reader is, for the problems it tells a listening data checker.
struct MissionReadPosition {
  int line = 0;                // line of the mission file being handled
  int headerLine = 0;          // line of the section's LEVEL header
  bool landscapeSeen = false;  // the section's Landscape line has been read
  float lastZ = -1e30f;        // level z of the placement before
  int lastZLine = 0;           // and its line
};

// What the results panel shows; fade is the results fade (0 to 1).
struct ResultsStatistics {
  int32_t shotsShown = 0;        // shots fired x fade
  int32_t destroyedPercent = 0;  // of the mission's enemies, x fade
  int32_t accuracyPercent = 0;   // hits per shot fired, x fade
  int32_t missionScore = 0;
  int32_t totalShown = 0;  // total score + mission score
};
// The panel's statistics of a record at a fade (unsigned integer divisions; 0 for nothing to divide by).
[[nodiscard]] ResultsStatistics ComputeResultsStatistics(const SavedGameRecord& record, float fade);

// The highest mission the player has reached (GAMEPLAY/LastMission), raised when a mission is completed.
extern int32_t g_MissionsReached;

// Difficulty band of a mission number: 0, 1, 2 for missions 1-15, 16-30, 31-45; current otherwise.
[[nodiscard]] int DifficultyForMission(int mission, int current);
// Damage factor of a difficulty: 0.4, 0.8, 1.2, 2.0 for 0 to 3, else 0.
[[nodiscard]] float DamageFactorForDifficulty(int difficulty);
// Reads one mission-file line of at most 254 characters into buf (kMissionLineSize bytes), without
// its line break; the rest of a longer line is skipped and *cut set. False at the end of the file.
bool ReadMissionLine(FILE* file, char* buf, bool* cut);
// Parses a placement line; false when it has fewer than four fields of the one-point form.
[[nodiscard]] bool ParseMissionPlacement(const char* line, MissionPlacement* out);

class CGame : public ObjectWorld {
 public:
  // host: the shell the game asks for screens, the mouse and the keys; nullptr runs headless.
  explicit CGame(GameHost* host = nullptr);
  virtual ~CGame();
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
  // The same, giving the new entry or nullptr (the object procedures' way in).
  CVisualObject* AppendActiveObject(uint32_t type, const char* className) override;
  // Moves level objects that entered the scene window to the active list, in file order.
  void ActivateObjects();
  // Range test against the scene window; tests: WINDOW_NOT_AHEAD | WINDOW_NOT_BEHIND.
  [[nodiscard]] bool InWindow(const CVisualObject* object, int tests) const;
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
  // Releases the models and textures the level build did not ask for (the last level's own).
  void ReleaseUnusedResources();

  // Game update.
  // One frame of the game mode at game time `time`: start a mission, run it, or run the mission-end
  // screen; 0 for an unknown mode.
  int UpdateGameMode(RenderDevice* device, GameSeconds time);
  // One frame of a running mission at game time `time`; 1.
  int UpdateGame(GameSeconds time);
  // Activation, motion step and procedure of every active object.
  void UpdateObjects();
  // Range check and procedure call of active entry index; the number of entries removed.
  int StepObject(int index);
  // Places the camera (flags: UPDATE_CAMERA_RESET), sets the view and the scene window.
  void UpdateCamera(RenderDevice* device, int flags);
  // Index of the object in the active list from entry 1 on, looked for outwards from index from; -1.
  [[nodiscard]] int FindActiveNear(const CVisualObject* object, int from) const;
  // The teleporter approach for active entry index; true when the hero arrived (the mission is complete).
  bool TeleporterTest(int index);

  // Hero control.
  // Mouse and the player's actions of one frame: steering inputs, fire, pause, the view.
  void HandleGameInput();
  // The hero's displacement in its motion step: inputs or commands, the scroll, the window and
  // the screen bounds; 1. MoveObject calls it for the hero and finishes the step.
  int MoveHero(CVisualObject* hero, float dt);
  // Death, the 2-second wait, respawn or the end of the mission.
  void UpdateHeroLife();
  // Commands to inputs, then bank and pitch.
  void UpdateHeroTilt();
  // Highest levels of the hero's gun, rocket and plasma classes (1 to 9, 0 without level 1).
  void FindMaxWeaponLevels();
  // Weapon bonuses and armour (gun, plasma, rockets, bombs, armour).
  void UpgradeGun();
  void UpgradePlasma();
  void UpgradeRocket();
  void AddBombs();
  void ApplyArmour();
  // One fire control of the hero this frame (WEAPON_FIRE_*).
  void HeroFire(int which);
  // Pause from the keyboard: camera hold, the pause screen, the pause start time.
  void EnterPause();
  // Strength of the hero's class (full health).
  [[nodiscard]] float HeroClassStrength() const;
  // Clears the inputs and fire flags gathered from the mouse.
  void ResetMouseMovement();
  // Mesh file name of the hero with its armour digit moved by delta (the third character from the end).
  static void ShiftArmourLook(CVisualObject* hero, int delta);

  // Hits, damage and pickups.
  // Pickup, ramming and bullet of active entry index; the number of entries removed from the list.
  int ResolveEntry(int index);
  // Active index of the first object the bullet crosses on screen this frame, or -1.
  int HitTestBullet(int bulletIndex);
  // What the enemy bullet at bulletIndex hits: the first entry in list order, the hero or a standing
  // static object, whose centre is within reach of the bullet; nullptr for none.
  [[nodiscard]] CVisualObject* EnemyBulletTarget(int bulletIndex);
  // True when the bullet has fallen to the ground level (tips the bomb as it falls).
  bool BombHitsGround(int bulletIndex);
  // Projected bounds of the object into its ScreenRect.
  void ComputeScreenRect(CVisualObject* target);
  // True when the 2D segments intersect (parallel or degenerate segments never do).
  [[nodiscard]] static bool SegmentsCross(Vec2 a1, Vec2 a2, Vec2 b1, Vec2 b2);
  // Damage of bullet at bulletIndex on target, kill, score, wreck; removes the bullet.
  void BulletHit(int bulletIndex, CVisualObject* target);
  // Bomb at bulletIndex on the ground: damage within 200 units; removes the bomb.
  void AreaDamage(int bulletIndex);
  // A bonus from the killed object's BonusList, maybe.
  void DropBonus(const CVisualObject* killed);
  // Turns the object into its Destroyed2Class.
  void TransformToWreck(CVisualObject* object);
  // The mission's statistics: an enemy (no bullet, no part of another) that appeared in play, and one
  // that was destroyed, each counted once for every appearance.
  void CountAppearance(const CVisualObject* object);
  void CountKill(CVisualObject* object);
  // Effect of a collected bonus on the hero and the record.
  void ApplyBonus(const CVisualObject* bonus);
  // Radius in the hit tests: mesh radius x ScaleFactor (0 without a mesh).
  [[nodiscard]] static float Radius(const CVisualObject* object);

  // Effects of objects (the scene of running effects).
  // Starts the up to three effects of slots on host (following it) with the rotation and position offsets.
  void StartObjectEffects(const EffectSlot* slots, CVisualObject* host, const Vec3& rotation,
                          const Vec3& offset, bool sound);
  // Effects attached to host stop following it and fade out where they are.
  void DetachObjectEffects(const CVisualObject* host);
  // Projects a world point through the camera (world identity) with the viewport in use.
  Vec3 ProjectPoint(const Vec3& world) const;
  Vec3 UnprojectPoint(const Vec3& screen) const;
  [[nodiscard]] Viewport CurrentViewport() const;
  // Screen pixels of a sphere's sides as the camera sees it: along x (axis 0) left and right, along y
  // (axis 1) top and bottom; false when the sphere holds the eye or lies behind it.
  bool ScreenSpan(const Vec3& centre, float radius, int axis, float* low, float* high) const;

  // Drawing, HUD and mission results.
  // Draws one frame of the game state on the game's device (nothing without one).
  void DrawGame();
  // The head-up display: mission, health, score, lives, weapons, armour.
  void DrawHud(RenderDevice* device);
  // The briefing of a running mission's first seconds: its title and instruction texts on a plate, in
  // the player's language, fading out at the end.
  void DrawBriefing();
  // How long the briefing of a mission with this many instruction texts shows (seconds).
  [[nodiscard]] static float BriefingSeconds(int instructionTexts);
  // The mission-end panel: box, title, statistics, buttons.
  void DrawResults();
  // One frame of the mission-end screen at game time `time`: end sound, progress, statistics, buttons.
  void UpdateResults(GameSeconds time);
  // Statistics and the buttons' hover states from the record, the fade and the cursor.
  void RefreshResults();
  // The left mouse button went down or up at client pixel (x, y): a button of the mission-end panel
  // acts, in the panel's next frame, when it was pressed and released over it while the panel showed.
  void ResultsMouseButton(bool down, int x, int y);
  // Whether the Next button works: another mission follows, or the campaign is won (the ending).
  [[nodiscard]] bool NextWorks() const;
  // A key on the mission-end panel: Up, Down, Left and Right move the highlight over the buttons that
  // work, Enter or Space presses the highlighted one (in the panel's next frame), Esc highlights Menu.
  void ResultsKey(int key);
  [[nodiscard]] bool ResultsShown() const {
    return gameMode == GM_FAILED || gameMode == GM_GAME_COMPLETE || gameMode == GM_COMPLETE;
  }

  // Saved game, pause and cheat keys.
  // Writes the record to saved.ini, or an all-zero record when erase is set; 1, or 0 on failure.
  int SaveGame(bool erase);
  // 1 when a saved game of mission 2 or later exists; without peek it is also continued.
  [[nodiscard]] int LoadGame(bool peek);
  // A new game of the record's mission: three lives, no score, the game state, GM_START. The game has
  // no high-score row yet.
  void NewGame();
  // The mission of a recording, from the record it started with: the game state, GM_START.
  void StartRecordedMission(const SavedGameRecord& start);
  // While a recording plays, nothing of the player's progress is written (the saved game).
  void SetPlayback(bool on) { playback_ = on; }
  [[nodiscard]] bool Playback() const { return playback_; }
  // The game ends (left from the pause menu or the results panel): its total with the points of a
  // mission in play goes to the high-score table. A game has one row: the first time its name is
  // typed, afterwards (also when it was continued) its row is raised. 1 when the table took the score.
  int EnterHighScore();
  // Enters (the pause screen, camera hold) or leaves (the mission clock skips the pause) pause.
  void SetPause(bool on);
  // Watches every key typed in the game state for the cheat sequences.
  void CheckCheatKeys(uint32_t code);

  // The world the object procedures act in.
  [[nodiscard]] int ActiveCount() const override { return activeCount; }
  [[nodiscard]] CVisualObject* ActiveObject(int index) const override { return activeObjects[size_t(index)]; }
  [[nodiscard]] double Now() const override { return now; }
  [[nodiscard]] float FrameTime() const override { return frameTime; }
  [[nodiscard]] float CameraAngle() const override { return camAngle; }
  [[nodiscard]] CLandscape* Landscape() const override { return pLandscape.get(); }
  void CountShotsFired(int count) override { record.shotsFired = SaturatedAdd(record.shotsFired, count); }
  void HoldScroll() override { scrollHoldAsked = true; }

  // Access for the other parts of the game and for tools.
  [[nodiscard]] CEffectScene* EffectScene() const { return pEffectScene.get(); }
  [[nodiscard]] CVisualObject* LevelObject(int slot) const;
  [[nodiscard]] int LevelSlotOf(const CVisualObject* object) const;  // -1 when not a level object
  [[nodiscard]] CVisualObject* HeroRecord() const { return pHeroRecord.get(); }
  [[nodiscard]] const char* Instruction(int n) const { return instructions[n]; }
  [[nodiscard]] int32_t InstructionCount() const { return instructionCount; }
  // The mission's title as its LevelTitle line writes it (an English text, translated as shown); "" for none.
  [[nodiscard]] const char* LevelTitle() const { return levelTitle; }
  [[nodiscard]] int32_t LevelObjectCount() const { return levelObjectCount; }
  [[nodiscard]] int32_t MissionCount() const { return missionCount; }  // of the mission file, once counted
  [[nodiscard]] const char* MusicName() const { return musicName; }    // of the mission last read

  // What the shell and the front end read and set.
  [[nodiscard]] CMenu& Menu() { return menu; }
  [[nodiscard]] CScores& Scores() { return scores; }
  [[nodiscard]] int32_t Mode() const { return gameMode; }  // GM_*
  [[nodiscard]] bool EditMode() const { return editMode; }
  void SetEditMode(bool on) { editMode = on; }
  // The cursor in client pixels, from the window's mouse moves (the results buttons follow it).
  void SetCursor(int x, int y) {
    if (x != cursorX || y != cursorY) resultsKeyChoice = -1;  // the mouse takes the highlight back
    cursorX = x;
    cursorY = y;
  }
  [[nodiscard]] const SavedGameRecord& Record() const { return record; }
  // Draws the frame again without moving anything on (the camera stays): a paused playback's picture.
  void DrawStill();
  // The running game in plain figures, for state dumps and the checks of a recording's playback.
  [[nodiscard]] GameStateSnapshot Snapshot() const;
  // The mission the next start or new game builds.
  void SetMission(int32_t mission) { record.mission = mission; }
  void SetDifficulty(int32_t difficulty) { record.difficulty = difficulty; }
  // The mission clock starts again now (the instructions shown before the first mission are left).
  void RestartMissionClock() { missionStartTime = GameClockNow(); }

 protected:
  // The running game's state: the game's own parts work on it directly; it is no part of the
  // interface (the game's tests reach it through a subclass).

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
  char levelTitle[kInstructionSize] = "";

  // Camera and scene window (the update loop moves them).
  float camDHeight = kDefaultCamDHeight;  // CAMERA/cam_dheight
  float camRange = kDefaultCamRange;      // CAMERA/cam_range
  float camHeight = kDefaultCamDHeight;   // height parameter of the running mission
  float camDistance = kDefaultCamRange;
  float camDistance2 = kDefaultCamRange;
  float camAngle = kCameraAngle;                // radians
  float sceneDepthBefore = kDefaultSceneMinDz;  // CAMERA/scene_min_dz, thousands of world units
  float sceneDepthAfter = kDefaultSceneMaxDz;   // CAMERA/scene_max_dz
  GameSeconds lastFrameTime = -1.0;             // negative: no previous frame
  GameSeconds now = 0.0;                        // game time of the running frame
  float frameTime = 0.0f;                       // dt: seconds since the previous frame
  GameSeconds missionStartTime = 0.0;
  float resultsFade = 0.0f;
  Mat4 projection;  // set with the device objects

  // Frame clock and camera.
  float missionTime = 0.0f;   // now - mission start time
  bool cameraHold = false;    // the camera point stops and the mouse buttons are ignored
  float cameraPointZ = 0.0f;  // 0 until the camera is first placed
  Vec3 cameraPoint;
  Vec3 cameraEye;
  Mat4 view;
  Viewport headlessViewport = {0, 0, 640, 480, 0.0f, 1.0f};  // used without a device

  // A boss holds the scroll this frame: the camera and the hero's drift stop. What the procedures
  // ask during one frame holds the next.
  bool scrollHeld = false;
  bool scrollHoldAsked = false;

  // Hero control.
  bool fireFlags[kFireFlags] = {};
  int32_t forwardInput = 0;
  // Mouse motion moves the hero by the distance it covered: world units still to move, taken by the
  // next motion step. While an input holds the mouse's motion (for the bank and pitch, as an input
  // per reference frame) it moves the hero only through these.
  float mouseLateralMove = 0.0f;
  float mouseForwardMove = 0.0f;
  bool lateralFromMouse = false;
  bool forwardFromMouse = false;
  int32_t lateralInput = 0;
  GameSeconds lastLateralMotionTime = 0.0;
  GameSeconds lastForwardMotionTime = 0.0;
  int32_t maxGunLevel = 0;
  int32_t maxRocketLevel = 0;
  int32_t maxPlasmaLevel = 0;
  float steeringLateral = kSteeringLateral;  // x 0.03: the lateral input limit
  float steeringForward = kSteeringForward;  // x 0.03: the forward input limit
  bool pauseKeyArmed = true;
  Window* pInputWindow = nullptr;   // the window whose keys are polled; nullptr: the application's
  bool mouseTaps[kFireFlags] = {};  // a button went down in this frame's records (it may be up again)
  float lateralAmount = 1.0f;       // share of full key steering this frame (a pad's stick: less)
  float forwardAmount = 1.0f;
  float viewTurn = 0.0f;  // radians added to the camera angle for the eye only
  float viewZoom = 1.0f;  // factor on the eye's distance
  GameSeconds pauseStartTime = kNotPaused;

  // Drawing and mission results.
  float lastDiagnosticTime = 0.0f;     // mission time of the last diagnostic log line
  ResultsStatistics statistics;        // refreshed every frame of the results panel
  bool continueFlag = false;           // a completed mission that is not the last: Next works
  float scoreSoundTime = 0.0f;         // fade at the last score tick
  GameSeconds resultsLastTime = -1.0;  // game time of the panel's previous frame
  int32_t cursorX = 0, cursorY = 0;    // client pixels, from the window's mouse moves
  CWidget restartButton, menuButton, nextButton;
  int resultsKeyChoice = -1;  // button the keys highlighted (0 Restart, 1 Menu, 2 Next), -1: the mouse's
  int resultsPressed = -1;    // button the left mouse button went down over on the panel, -1: none
  int resultsClicked = -1;    // button clicked or chosen by Enter, acted on in the panel's next frame

  // Cheat keys.
  std::array<uint32_t, kCheatHistory> cheatHistory = {};

  // The game's high-score row (the table's entry it made), and whether saved.ini holds this game.
  ScoreEntry gameRow = {};
  bool hasGameRow = false;
  bool gameStored = false;

  // Hit resolution of a frame: while it runs positions stand still, so enemy bullets look their
  // targets up in a grid (built at the first such bullet, cleared by whatever changes the list).
  bool resolvingHits_ = false;
  CTargetGrid targets_;

 private:
  void InitResultsButtons();
  // Writes the game's high-score row, then the record, to saved.ini; false when a write failed (logged).
  bool StoreGame(const SavedGameRecord& stored, bool withRow);
  // The table saved the game's row under its name.
  void KeepGameRow(const ScoreEntry& row);
  // The working results button at client pixel (x, y): 0 Restart, 1 Menu, 2 Next; -1 for none.
  [[nodiscard]] int ResultsButtonAt(int x, int y) const;
  // A completed mission that is not the last: the saved game of the next mission, then LastMission.
  void RecordMissionProgress();
  // The action is asked for this frame: held, pressed since the last frame, or its mouse button.
  [[nodiscard]] bool ActionOn(const GameInput& input, int action) const;
  void SteerAndFire(CVisualObject* hero, const GameInput& input);
  // The zoom and camera actions move the view by the frame's time.
  void MoveView(const GameInput& input);
  void ReadMissionSection(int mission);
  void HandleMissionLine(const char* line, bool* sectionEnd);
  void PlaceObject(const MissionPlacement& placement);
  // The checks of a placement that only a listening data checker hears (DataProblems.h).
  void TellPlacement(const MissionPlacement& placement, const CVisualObject* cls);
  // After a Landscape line: what was wrong with its map, for a listening data checker.
  void TellMapFile(int width, int height, const char* name) const;
  [[nodiscard]] float PlacementHeight(const char* className, uint32_t type, const CVisualObject* cls, float x,
                                      float z) const;
  [[nodiscard]] bool InLevelTable(const CVisualObject* object) const;
  // True when entries 1 on already stand as SortActiveObjects would leave them.
  [[nodiscard]] bool ActiveListInOrder() const;
  void ReleaseActiveOnly();
  void LoadObjectMeshes(CVisualObject* object);

  GameHost* pHost;  // never null: the shell's, or a headless one
  RenderDevice* pDevice = nullptr;
  std::unique_ptr<CLandscape> pLandscape;
  std::unique_ptr<CVOClasses> pVOClasses;
  std::unique_ptr<CModelCollection> pModelCollection;
  std::unique_ptr<CEffectScene> pEffectScene;  // also reachable through gp_EffectScene
  std::unique_ptr<CVisualObject> pHeroRecord;
  MissionReadPosition reading_;
  bool playback_ = false;
  bool drawingStill_ = false;  // DrawStill: the camera is not placed again
};

extern CGame* gp_Game;
