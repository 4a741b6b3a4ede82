// The level table and the active list: building a mission into objects, moving
// them into play as they enter the scene window, removing them, keeping the
// active list in drawing order, and starting a mission.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "effects/CEffectScene.h"
#include "foundation/DataProblems.h"
#include "foundation/Log.h"
#include "game/CGame.h"
#include "media/CModelCollection.h"
#include "media/COggManager.h"
#include "media/CSpriteManager.h"
#include "objects/CLaidOnGrid.h"
#include "objects/CVOClasses.h"
#include "platform/Memory.h"

namespace {

constexpr const char* kCommonBitmaps = "Bitmaps\\Common\\";
constexpr const char* kFontFile = "Bitmaps\\Common\\font01.png";
constexpr int kChainLimit = kMaxLevelObjects;  // a chain never holds more objects than a table

constexpr int kMissionsPerDifficulty = 15;
// Missions beyond this one keep the difficulty that was already set.
constexpr int kBandedMissions = 45;
constexpr float kDamageFactors[] = {0.4f, 0.8f, 1.2f, 2.0f};

// The point an object is ordered by: the far end of a transparent long strip, else its position.
const Vec3& SortKey(const CVisualObject* o) {
  // EndPoint stands in for Position in both z and x, so a long transparent strip is ordered as if
  // it lay wholly at its far end.
  return o->isLong && o->isTransparent ? o->EndPoint : o->Position;
}

// Equal keys give false both ways, as the sort requires, and the stable sort then keeps such
// objects in their order from frame to frame.
bool NearerFirst(const CVisualObject* a, const CVisualObject* b) {
  const Vec3& ka = SortKey(a);
  const Vec3& kb = SortKey(b);
  if (ka.z != kb.z) return ka.z < kb.z;
  return ka.x < kb.x;
}

}  // namespace

// Integer division makes the bands: missions 1 to 15 give 0, 16 to 30 give 1 and 31 to 45 give 2.
// Mission 46 returns current unchanged.
int DifficultyForMission(int mission, int current) {
  if (mission < 1 || mission > kBandedMissions) return current;
  return (mission - 1) / kMissionsPerDifficulty;
}

float DamageFactorForDifficulty(int difficulty) {
  if (difficulty < 0 || difficulty > 3) return 0.0f;
  return kDamageFactors[difficulty];
}

// The table keeps ownership, so the pointer is good only until the slot is reset.
CVisualObject* CGame::LevelObject(int slot) const {
  if (slot < 0 || slot >= kMaxLevelObjects) return nullptr;
  return levelObjects[size_t(slot)].get();
}

int CGame::LevelSlotOf(const CVisualObject* object) const {
  if (object == nullptr) return -1;
  // Slot 0 is looked at even while the count is 0, so a hero there is still found.
  const int n = std::max(levelObjectCount, 1);
  for (int i = 0; i < n && i < kMaxLevelObjects; ++i)
    if (levelObjects[size_t(i)].get() == object) return i;
  return -1;
}

// This decides ownership: an object in the table is freed by DestroyLevel, any other active object
// by whoever takes it out of the active list.
bool CGame::InLevelTable(const CVisualObject* object) const {
  return LevelSlotOf(object) >= 0;
}

// Returns how many objects were made, the whole chain included, or 0 on failure. Callers use that
// number to find the chain's first object.
int CGame::AddLevelObject(uint32_t type, const char* className) {
  if (levelObjectCount == 0 && type != HERO_TYPE) levelObjectCount = 1;  // slot 0 stays the hero's
  if (gp_VOClasses == nullptr) {
    LogMessage("addLevelObject_helper error: expecting gp_VOClasses!=NULL");
    return 0;
  }
  const int index = gp_VOClasses->getClassID(className);
  if (index < 0) return 0;  // getClassID has logged the name; no object without a class
  const int added = addLevelObject_helper(nullptr, index);
  if (added > 0 && type != 0) {
    // With 5 slots used, a chain of 3 fills slots 5 to 7 and the count becomes 8, so 8 - 3 finds
    // the first. A hero filling the reserved slot 0 does not raise the count, so this sum would
    // miss it and slot 0 is named outright.
    CVisualObject* first =
        type == HERO_TYPE ? levelObjects[0].get() : levelObjects[size_t(levelObjectCount - added)].get();
    // Type 0 means the placement has no type of its own, and the code left by the class stays.
    if (first != nullptr) first->TypeCode = type;
  }
  return added;
}

// Makes one object, links it to its parent, then calls itself for the child class until a class
// has none. If the table fills up midway, the inner call returns 0 and the chain stays shorter,
// with the count still right.
int CGame::addLevelObject_helper(CVisualObject* parent, int classIndex) {
  if (levelObjectCount >= kMaxLevelObjects) {
    LogMessage("addLevelObject_helper: too many objects");
    return 0;
  }
  if (gp_VOClasses == nullptr) {
    LogMessage("addLevelObject_helper error: expecting gp_VOClasses!=NULL");
    return 0;
  }
  // Class 0 together with a parent means the parent's own child class.
  const int index = (parent != nullptr && classIndex == 0) ? parent->ChildObjClass : classIndex;
  const CVisualObject* cls = gp_VOClasses->ClassOf(index);
  if (cls == nullptr) {
    LogMessagef(0, "addLevelObject_helper error: no class %d, object not created", index);
    return 0;
  }

  // The hero goes to slot 0 whenever it is free, wherever in the mission file it is listed.
  const bool toHeroSlot = !levelObjects[0] && cls->TypeCode == HERO_TYPE;
  const int slot = toHeroSlot ? 0 : levelObjectCount;
  levelObjects[size_t(slot)] = std::make_unique<CVisualObject>();
  CVisualObject* object = levelObjects[size_t(slot)].get();
  gp_VOClasses->SetDistinctAttrs2(object, index);
  if (parent != nullptr) {
    object->pParent = parent;
    parent->pChild = object;
  }
  // Filling the reserved slot 0 later adds nothing, because AddLevelObject has already counted
  // that slot.
  if (!toHeroSlot || levelObjectCount == 0) ++levelObjectCount;

  if (object->ChildObjClass != 0) return 1 + addLevelObject_helper(object, 0);
  return 1;
}

int CGame::AddActiveObject(uint32_t type, const char* className) {
  if (activeCount >= kMaxLevelObjects) {
    LogMessage("Level error: too many objects.");
    return 0;
  }
  if (gp_VOClasses == nullptr) return 0;
  const int index = gp_VOClasses->getClassID(className);
  if (index < 0) return 0;  // logged by the lookup; no object without a class
  // The new entry may stand in a bullet's way, and it moves the entries of the sorted list.
  targets_.Clear();
  auto* object = new CVisualObject();
  object->TypeCode = type;
  gp_VOClasses->SetDistinctAttrs2(object, index);
  activeObjects[size_t(activeCount++)] = object;
  return 1;
}

CVisualObject* CGame::AppendActiveObject(uint32_t type, const char* className) {
  if (!AddActiveObject(type, className)) return nullptr;
  CVisualObject* object = activeObjects[size_t(activeCount - 1)];
  CountAppearance(object);  // an enemy a procedure drops or launches (bullets are not counted)
  return object;
}

// Tests x against the world's width and z against the near and far limits, widened by the object's
// radius. The flags choose which z limits count.
bool CGame::InWindow(const CVisualObject* o, int tests) const {
  float r = o->MeshRadius() * o->ScaleFactor;
  // An object laid on the terrain gets its size from its scale, with the fraction cut off: scale
  // 3.4 gives 4 after adding 1 and truncating, so r is 30.
  if (o->isLaidOn) r = 7.5f * float(int16_t(int(o->ScaleFactor + 1.0f)));
  const Vec3& p = o->Position;
  if (p.x < 0.0f || p.x > g_WorldWidth) return false;
  if (o->isLong) {
    // A long object is behind only when both of its ends are, and below it is near enough as soon
    // as one end is.
    if ((tests & WINDOW_NOT_BEHIND) && p.z < g_NearZ - r && o->EndPoint.z < g_NearZ - r) return false;
    if (tests & WINDOW_NOT_AHEAD) return p.z <= g_FarZ + r || o->EndPoint.z <= g_FarZ + r;
    return true;
  }
  if ((tests & WINDOW_NOT_BEHIND) && p.z < g_NearZ - r) return false;
  if ((tests & WINDOW_NOT_AHEAD) && p.z > g_FarZ + r) return false;
  return true;
}

// Takes table entries in order and stops at the first one outside the window, so an object waits
// for all those listed before it. The table must therefore run roughly by rising z.
void CGame::ActivateObjects() {
  int skip = 0;
  while (nextLevelIndex + skip < levelObjectCount) {
    CVisualObject* entry = levelObjects[size_t(nextLevelIndex + skip)].get();
    if (entry == nullptr) break;
    // Children are passed over here because they enter together with their parent.
    if (entry->IsChild()) {
      ++skip;
      continue;
    }
    if (!InWindow(entry, WINDOW_NOT_AHEAD | WINDOW_NOT_BEHIND)) break;
    int chain = 0;
    for (CVisualObject* c = entry->pChild; c != nullptr && chain < kChainLimit; c = c->pChild) ++chain;
    // A full list takes the object on a later frame, once entries have left.
    if (activeCount + 1 + chain > kMaxLevelObjects) break;
    // Entering the list does not make an object active: the flag is cleared here for the object
    // and its chain.
    entry->isActive = 0;
    activeObjects[size_t(activeCount++)] = entry;
    int n = 0;
    for (CVisualObject* c = entry->pChild; c != nullptr && n < chain; c = c->pChild, ++n) {
      c->isActive = 0;
      activeObjects[size_t(activeCount++)] = c;
    }
    nextLevelIndex += 1 + chain;
    // Keeps the scan on the next slot. With a parent at 1 and children at 2 and 3, nextLevelIndex
    // becomes 4 and skip -2, so the scan goes on at 2, passes both children and reaches 4 with
    // skip back at 0.
    skip -= chain;
  }
}

int CGame::removeObject_helper(CVisualObject* object) {
  int index = -1;
  if (activeCount > 0 && activeObjects[0] == object) index = 0;
  for (int i = 1; index < 0 && i < activeCount; ++i)
    if (activeObjects[size_t(i)] == object) index = i;
  if (object == nullptr || index < 0) {
    LogMessage("removeObject_helper error");
    return 0;
  }
  DetachObjectEffects(object);  // its effects fade out where they are
  // An object that goes may have been a bullet's target; bullets and child objects never are.
  if (!object->IsBullet() && !object->IsChild()) targets_.Clear();
  std::copy(activeObjects.begin() + index + 1, activeObjects.begin() + activeCount,
            activeObjects.begin() + index);
  activeObjects[size_t(--activeCount)] = nullptr;

  const bool levelObject = InLevelTable(object);
  if (object->IsBullet()) {
    if (!levelObject) delete object;
    return 1;
  }
  CVisualObject* child = object->pChild;
  // A dropped bonus lives only in the active list: nothing refers to it once it has left.
  if (!levelObject) delete object;
  if (child != nullptr) return 1 + removeObject_helper(child);
  return 1;
}

// Removal and sorting both move entries, so any index the caller holds is stale afterwards. An
// index out of range removes nothing.
int CGame::RemoveActiveObject(int index) {
  if (index < 0 || index >= activeCount) return 0;
  CVisualObject* object = activeObjects[size_t(index)];
  SetChainActive(object, 0);
  const int removed = removeObject_helper(object);
  SortActiveObjects();
  return removed;
}

void CGame::SortActiveObjects() {
  if (activeCount < 2) return;
  if (ActiveListInOrder()) return;  // most calls follow a removal, which keeps the order
  // Transparent entries go behind the opaque ones; entry 0 (the hero) never moves.
  int back = activeCount - 1;
  for (int i = 1; i < back; ++i) {
    if (!activeObjects[size_t(i)]->isTransparent) continue;
    while (back > i && activeObjects[size_t(back)]->isTransparent) --back;
    if (back <= i) break;
    std::swap(activeObjects[size_t(i)], activeObjects[size_t(back)]);
    --back;
  }
  // back now ends the opaque run unless it stopped on a transparent entry.
  while (back >= 1 && activeObjects[size_t(back)]->isTransparent) --back;
  auto* begin = activeObjects.data();
  if (back >= 2) std::stable_sort(begin + 1, begin + back + 1, NearerFirst);
  if (activeCount - (back + 1) >= 2) std::stable_sort(begin + back + 1, begin + activeCount, NearerFirst);
}

bool CGame::ActiveListInOrder() const {
  for (int i = 1; i < activeCount; ++i) {
    const CVisualObject* b = activeObjects[size_t(i)];
    const Vec3& key = SortKey(b);
    if (std::isnan(key.z) || std::isnan(key.x)) return false;  // no order to trust: the sort decides
    if (i == 1) continue;
    const CVisualObject* a = activeObjects[size_t(i - 1)];
    const bool ta = a->isTransparent != 0, tb = b->isTransparent != 0;
    if (ta && !tb) return false;
    if (ta == tb && NearerFirst(b, a)) return false;
  }
  return true;
}

// Empties the active list, deleting what the list alone owns. The level table must still be
// filled, since it tells which objects not to delete.
void CGame::ReleaseActiveOnly() {
  for (int i = 0; i < activeCount; ++i) {
    CVisualObject* o = activeObjects[size_t(i)];
    if (o != nullptr && !InLevelTable(o)) {
      o->ReleaseObject();
      delete o;
    }
    activeObjects[size_t(i)] = nullptr;
  }
  activeCount = 0;
}

void CGame::DestroyLevel() {
  // No running effect may outlive the objects it rides on.
  if (pEffectScene) pEffectScene->ResetEffects();
  // Must come before the table is cleared: with an empty table, level objects would pass for
  // active-only ones and be deleted twice.
  ReleaseActiveOnly();
  for (auto& object : levelObjects) {
    if (object) object->ReleaseObject();
    object.reset();
  }
  levelObjectCount = 0;
  // Slot 0 is skipped because buildLevel puts the hero into the active list itself.
  nextLevelIndex = 1;
  activeObjects.fill(nullptr);
  activeCount = 0;
  pHeroRecord.reset();
}

int CGame::buildLevel(int mission) {
  for (bool& f : fireFlags) f = false;
  steeringLateral = kSteeringLateral;
  steeringForward = kSteeringForward;
  // The loading screen shows first; its pictures are the front end's, so they count as asked for by
  // no mission and go again with the rest of what the mission does not use.
  ShowLoadingMsg();
  // What the new mission asks for again stays loaded: from here on every model and texture counts
  // as unused until the build asks for it, and the rest is released once the mission's are in.
  if (gp_ModelCollection != nullptr) gp_ModelCollection->MarkAllUnused();
  g_SpriteManager.MarkTexturesUnused();
  if (pDevice != nullptr) {
    for (int mode = 1; (g_SpriteManager.PreloadImages(kCommonBitmaps, mode) & 0xFF) != 0; mode = 2) {
    }
    g_SpriteManager.LoadSymbolWidths(kFontFile);
  }
  std::snprintf(missionPath, sizeof missionPath, "%s", kMissionPath);
  instructionCount = 0;
  levelTitle[0] = '\0';
  if (levelObjectCount != 0) DestroyLevel();
  levelObjects[0].reset();
  // The placements copy their class's stand-in model; the level's own come with the device objects.
  if (pDevice != nullptr && gp_ModelCollection != nullptr) {
    gp_ModelCollection->SetDevice(pDevice);
    gp_ModelCollection->SetModelDirectory(kModelDirectory);
    if (gp_VOClasses != nullptr) gp_VOClasses->SetClassMeshes(gp_ModelCollection);
  }

  LogMessagef(LOG_BANNER, "CGame::buildLevel(%d)", mission);
  CountMissions();
  ReadMissionSection(mission);

  CVisualObject* hero = levelObjects[0].get();
  if (!pLandscape->HasMap()) {
    // Without its map a mission would end at once: the end of the map is already behind the hero.
    LogMessagef(0, "Error in buildLevel: mission %d has no map, the level is not started", mission);
    if (reading_.headerLine > 0)
      TellDataProblem(
          missionPath, reading_.headerLine, DataProblemLevel::Error,
          "mission %d has no map (a Landscape line whose map loads), so it has no end; the game does "
          "not start it",
          mission);
    DestroyLevel();
    ReleaseUnusedResources();
    return 0;
  }
  if (hero == nullptr) {
    // A level never runs without its hero: everything placed is thrown away again.
    LogMessagef(0, "Error in buildLevel: mission %d has no hero, the level is not started", mission);
    if (reading_.headerLine > 0)
      TellDataProblem(
          missionPath, reading_.headerLine, DataProblemLevel::Error,
          "mission %d has no Hero placement (Hero (0.0, 0, -50.0) 1.5707964); the game does not start "
          "it",
          mission);
    DestroyLevel();
    ReleaseUnusedResources();
    return 0;
  }
  if (pLandscape->RowsLeft(hero->Position.z) < kMapEndRows)
    TellDataProblem(
        missionPath, reading_.headerLine, DataProblemLevel::Error,
        "mission %d: the Hero starts within %g rows of the end of its map, so the mission ends at once",
        mission, double(kMapEndRows));
  pHeroRecord = std::make_unique<CVisualObject>();
  pHeroRecord->SetMeshFilename(hero->MeshFilename);
  pHeroRecord->pMesh = hero->pMesh;
  pHeroRecord->pMeshCollection = hero->pMeshCollection;
  pHeroRecord->Rotation = hero->Rotation;
  pHeroRecord->Position = hero->Position;
  RestoreDeviceObjects();
  ReleaseUnusedResources();

  activeObjects.fill(nullptr);
  activeObjects[0] = hero;
  activeCount = 1;
  nextLevelIndex = 1;
  SortActiveObjects();
  LogMessagef(0, "levelObjectCount=%d", levelObjectCount);
  // The same mission built again holds the same memory: the soak compares this line between loops. The
  // driver first finishes the frames still queued, so what it holds for them does not count.
  if (pDevice != nullptr) pDevice->WaitUntilIdle();
  LogMessagef(0, "Heap in use: %zu KiB", MemoryHeapInUse() / 1024);
  LogMessagef(LOG_BANNER, "playLevel(%d)", mission);
  return 1;
}

void CGame::ReleaseUnusedResources() {
  // Models first: a model that goes no longer asks for its textures.
  if (gp_ModelCollection != nullptr) (void)gp_ModelCollection->DeleteUnusedMeshes();
  (void)g_SpriteManager.DeleteUnusedTextures();
}

int CGame::startLevel() {
  if (pEffectScene) pEffectScene->ResetEffects();
  LogMessage("startLevel called buildLevel");
  if (buildLevel(record.mission) == 0) {
    LogMessagef(0, "startLevel: mission %d could not be built, not started", record.mission);
    gameMode = GM_FAILED;
    return 0;
  }
  record.difficulty = DifficultyForMission(record.mission, record.difficulty);
  LogMessagef(0, "%s%d", "Game difficulty = ", record.difficulty);
  record.damageFactor = DamageFactorForDifficulty(record.difficulty);
  lastFrameTime = -1.0;
  // The frame that builds the mission draws it without moving the camera by the last mission's step.
  frameTime = 0.0f;
  scrollHeld = scrollHoldAsked = false;  // a boss of the mission before holds nothing here

  // Every enemy placed counts; those that transports drop, bosses launch and boss stages add
  // themselves as they appear.
  record.enemiesInMission = 0;
  for (int i = 0; i < levelObjectCount; ++i)
    if (levelObjects[size_t(i)]) CountAppearance(levelObjects[size_t(i)].get());
  record.enemiesDestroyed = 0;
  record.shotsFired = 0;
  record.hits = 0;
  record.missionScore = 0;

  UpdateCamera(pDevice, UPDATE_CAMERA_RESET);
  camHeight = camDHeight;
  camDistance = camRange;
  camDistance2 = camRange;
  camAngle = kCameraAngle;
  viewTurn = 0.0f;
  viewZoom = 1.0f;

  gameMode = GM_RUNNING;
  resultsFade = 0.0f;
  missionStartTime = GameClockNow();  // after the loading: it does not count
  if (record.mission > 1 && !editMode) (void)SaveGame(false);
  pHost->SwitchScreen(SCREEN_GAME);
  if (record.mission == 1 && !editMode) {
    pHost->SwitchScreen(SCREEN_INSTRUCTIONS);
  } else {
    g_OggManager.StopAllSounds();
    g_OggManager.PlaySound(g_OggManager.GetStream(musicName), 1, 1.0f);
  }
  return 1;
}
