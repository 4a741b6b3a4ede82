// Creation and destruction of the game object.

#include "game/CGame.h"

#include <cstdio>

#include "effects/CEffectScene.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "media/CModelCollection.h"
#include "objects/CVOClasses.h"
#include "objects/Movement.h"

CGame* gp_Game = nullptr;

namespace {

float CameraSetting(const char* key, float fallback, bool required) {
  float value = fallback;
  // An absent key leaves value untouched, so the fallback stands; only a required key is worth a
  // warning.
  if (!ReadSettingFloat("CAMERA", key, &value) && required)
    LogMessagef(0, "WARNING: CAMERA/%s missing from config.ini, using %f", key, double(fallback));
  return value;
}

// The host of a game made without a shell: no screens, no mouse, no keys.
class HeadlessHost final : public GameHost {
 public:
  void SwitchScreen(int) override {}
  void PreparePauseMenu() override {}
  void EndGame() override {}
  void SetMouseAcquired(bool) override {}
  Mouse* MouseDevice() const override { return nullptr; }
  int MouseSensitivity() const override { return 0; }
  const Window* KeyWindow() const override { return nullptr; }
  GameInput* Input() const override { return nullptr; }
  void Rumble(float, float) override {}
  float FramesPerSecond() const override { return 0.0f; }
  bool CheatKeysEnabled() const override { return false; }
};

// Static, so a game made without a shell can hold a plain pointer to it.
HeadlessHost g_headlessHost;

// The hero's part of the motion step belongs to the game that owns the hero.
int MoveGameHero(CVisualObject* hero, float dt, CLandscape*, bool) {
  // With no game set, nothing moves and the result is 1, the same value MoveHero returns.
  return gp_Game ? gp_Game->MoveHero(hero, dt) : 1;
}

}  // namespace

CGame::CGame(GameHost* host) : pHost(host ? host : &g_headlessHost) {
  DestroyLevel();
  camDHeight = CameraSetting("cam_dheight", kDefaultCamDHeight, false);
  camRange = CameraSetting("cam_range", kDefaultCamRange, false);
  sceneDepthBefore = CameraSetting("scene_min_dz", kDefaultSceneMinDz, true);
  sceneDepthAfter = CameraSetting("scene_max_dz", kDefaultSceneMaxDz, true);
  camHeight = camDHeight;
  camDistance = camDistance2 = camRange;
  record.marker = 1;
  record.mission = 1;
  instructionCount = 0;
  std::snprintf(missionPath, sizeof missionPath, "%s", kMissionPath);
  pVOClasses = std::make_unique<CVOClasses>(kLevelDirectory);
  gp_VOClasses = pVOClasses.get();
  FindMaxWeaponLevels();
  SetHeroMotion(MoveGameHero);
  pLandscape = std::make_unique<CLandscape>();
  pModelCollection = std::make_unique<CModelCollection>();
  gp_ModelCollection = pModelCollection.get();
  pEffectScene = std::make_unique<CEffectScene>();
  gp_EffectScene = pEffectScene.get();
  gp_ObjectWorld = this;
  InitResultsButtons();
  scores.onEntrySaved = [this](const ScoreEntry& row) { KeepGameRow(row); };
  gameMode = GM_RUNNING;
  lastFrameTime = -1.0;
  editMode = false;
  gp_Game = this;
}

CGame::~CGame() {
  // The level's objects go first, while the class table, models and effects still exist; those
  // members are freed only after this body ends.
  DestroyLevel();
  // Each global is cleared only if it still refers to this game's own part, so destroying an older
  // game leaves a newer one's pointers in place.
  if (gp_VOClasses == pVOClasses.get()) gp_VOClasses = nullptr;
  if (gp_ModelCollection == pModelCollection.get()) gp_ModelCollection = nullptr;
  if (gp_EffectScene == pEffectScene.get()) gp_EffectScene = nullptr;
  if (gp_ObjectWorld == this) gp_ObjectWorld = nullptr;
  if (gp_Game == this) gp_Game = nullptr;
}
