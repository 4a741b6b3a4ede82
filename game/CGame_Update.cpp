// The running game: the game-mode dispatch, the frame clock and the order of
// one frame, the per-object activation and procedure calls, removal of what
// the scroll leaves behind, the teleporter at the end of a mission, and the
// camera that scrolls the scene.

#include <algorithm>
#include <cmath>

#include "effects/CEffectScene.h"
#include "foundation/Log.h"
#include "game/CGame.h"
#include "objects/Movement.h"
#include "platform/RenderDevice.h"

namespace {

constexpr float kNeverActivated = -50.0f;  // an ActivationDelay at or below this is never activated by time
constexpr float kHeroWindowBack = 100.0f;  // the window the hero stays in, from near z
constexpr float kBackwardStop = 141.0f;
constexpr float kPushForward = 135.0f;
constexpr float kForwardSlack = 110.0f;
constexpr float kWindowShare = 0.25f;  // of the scene depth ahead of the window's back
constexpr int kMinForwardInput = 10;
constexpr float kGunCutoff = 10.0f;  // behind near z by this, a gun never fires again
constexpr float kDeactivateBehind = 40.0f;
constexpr float kTeleporterSteer = 5.0f;  // lateral input per world unit to the teleporter

float Distance3(const Vec3& a, const Vec3& b) {
  const Vec3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

int CGame::UpdateGameMode(RenderDevice* device, GameSeconds time) {
  (void)device;  // the game draws and projects through the device it was given (SetDevice)
  switch (gameMode) {
    case GM_RUNNING:
      UpdateGame(time);
      return 1;
    case GM_START:
      (void)startLevel();
      return 1;
    case GM_FAILED:
    case GM_GAME_COMPLETE:
    case GM_COMPLETE:
      UpdateResults(time);
      return 1;
    default:
      LogMessage("GameMode not defined");
      return 0;
  }
}

int CGame::UpdateGame(GameSeconds time) {
  now = time;
  if (lastFrameTime < 0.0) lastFrameTime = now;
  // Differences of the double clock keep their precision in the float steps.
  frameTime = float(now - lastFrameTime);
  lastFrameTime = now;
  missionTime = float(now - missionStartTime);
  if (activeCount == 0 || activeObjects[0] == nullptr) return 1;  // no level: nothing to run
  scrollHeld = scrollHoldAsked && !editMode;
  scrollHoldAsked = false;

  ActivateObjects();
  UpdateObjects();
  HandleGameInput();

  CVisualObject* hero = activeObjects[0];
  if (pLandscape->RowsLeft(hero->Position.z) < kMapEndRows) {
    pHost->SetMouseAcquired(false);
    resultsFade = 0.0f;
    gameMode = GM_COMPLETE;
  }
  SortActiveObjects();

  if (!editMode) {
    // Entries are visited once each in the order they had before the loop; what the
    // resolution removes (chains, bullets, collected bonuses) is skipped, and what it
    // adds (dropped bonuses) waits for the next frame.
    CVisualObject* visit[kMaxLevelObjects];
    const int visits = activeCount;
    for (int k = 0; k < visits; ++k) visit[k] = activeObjects[size_t(k)];
    resolvingHits_ = true;
    targets_.Clear();
    int last = 0;  // where the entry visited before sits (or sat, when it went)
    for (int k = 1; k < visits; ++k) {
      const int i = FindActiveNear(visit[k], last + 1);
      if (i < 1) continue;
      last = i;
      CVisualObject* entry = activeObjects[size_t(i)];
      if (entry->IsChild()) continue;
      const int before = activeCount;
      const int removed = ResolveEntry(i);
      // Something else may sit at i now; the teleporter test is for the entry itself.
      if (activeCount == before && activeObjects[size_t(i)] == entry && TeleporterTest(i)) break;
      if (removed > 0 && activeObjects[size_t(i)] != entry) last = i - 1;  // the next entry moved up into i
    }
    resolvingHits_ = false;
    targets_.Clear();
    UpdateHeroLife();
    UpdateHeroTilt();
  }

  if (pEffectScene) pEffectScene->UpdateEffects(frameTime);
  popupMessages.Update(frameTime);
  for (int i = 0; i < activeCount; ++i) activeObjects[size_t(i)]->UpdateWorldMatrix(editMode);
  return 1;
}

int CGame::FindActiveNear(const CVisualObject* object, int from) const {
  // Removals and insertions since the last look move an entry a few places at most: the search
  // goes out from where it is expected, one step each way at a time.
  const int n = activeCount;
  if (n <= 1) return -1;
  from = std::clamp(from, 1, n - 1);
  for (int d = 0; from + d < n || from - d >= 1; ++d) {
    if (from + d < n && activeObjects[size_t(from + d)] == object) return from + d;
    if (d > 0 && from - d >= 1 && activeObjects[size_t(from - d)] == object) return from - d;
  }
  return -1;
}

bool CGame::TeleporterTest(int index) {
  CVisualObject* entry = activeObjects[size_t(index)];
  CVisualObject* hero = activeObjects[0];
  if (entry->TypeCode != TELEPORTER_TYPE) return false;
  const float ahead = entry->Position.z - hero->Position.z;
  if (!(ahead < kTeleporterReach)) return false;

  cameraHold = true;
  forwardInput = 0;
  for (int c : {CMD_FORWARD, CMD_BACKWARD, CMD_LEFT, CMD_RIGHT}) hero->Commands[c] = 0;
  lateralInput = int32_t((entry->Position.x - hero->Position.x) / kTeleporterSteer);
  // The teleporter steers now: what the mouse gave is dropped.
  lateralFromMouse = forwardFromMouse = false;
  mouseLateralMove = mouseForwardMove = 0.0f;
  const float t = ahead / kTeleporterReach;
  const float cruise = pHeroRecord ? pHeroRecord->Position.y : hero->Position.y;
  hero->Position.y = (1.0f - t) * entry->Position.y + t * cruise;
  if (Distance3(hero->Position, entry->Position) < kTeleporterArrival) {
    pHost->SetMouseAcquired(false);
    resultsFade = 0.0f;
    gameMode = GM_COMPLETE;
    return true;
  }
  return false;
}

void CGame::UpdateObjects() {
  const float dt = frameTime;
  for (int i = 0; i < activeCount; ++i) {
    CVisualObject* o = activeObjects[size_t(i)];
    const bool isHero = i == 0;

    // The hero is made active by its respawn alone: while it is down it stays out of play.
    if (!o->isActive && !isHero) {
      if (o->ActivationDelay >= 0.0f) o->ActivationDelay -= dt;
      if (o->ActivationDelay < 0.0f && o->ActivationDelay > kNeverActivated && !o->IsChild() &&
          (o->ActivationRange == 0.0f || o->ActivationRange > o->Position.z - g_NearZ - kHeroWindowBack))
        SetChainActive(o, 1);
    }
    if (editMode && !isHero) continue;

    if (isHero && !editMode) {
      const float z = o->Position.z;
      const float front = g_NearZ + kWindowShare * (g_FarZ - g_NearZ - kHeroWindowBack);
      // The mouse's distance obeys the window as its input does.
      if (o->Commands[CMD_BACKWARD] && z < g_NearZ + kBackwardStop) {
        o->Commands[CMD_BACKWARD] = 0;
        if (forwardInput < 0) forwardInput = 0;
        mouseForwardMove = std::max(mouseForwardMove, 0.0f);
      } else if (o->Commands[CMD_FORWARD] && z > front + kHeroWindowBack) {
        o->Commands[CMD_FORWARD] = 0;
        if (forwardInput > 0) forwardInput = 0;
        mouseForwardMove = std::min(mouseForwardMove, 0.0f);
      } else if (z < g_NearZ + kPushForward) {
        o->Commands[CMD_BACKWARD] = 0;
        if (forwardInput < kMinForwardInput) {
          forwardInput = kMinForwardInput;
          forwardFromMouse = false;
        }
      } else if (z > front + kForwardSlack) {
        o->Commands[CMD_FORWARD] = 0;
        if (forwardInput > 0) forwardInput = 0;
        mouseForwardMove = std::min(mouseForwardMove, 0.0f);
      }
    }

    if (o->IsBullet()) {
      o->StepStart = o->Position;
      o->StepTime = now;
    }
    if (MoveObject(o, dt, pLandscape.get(), editMode)) {
      i -= StepObject(i);
      continue;
    }
    if (o->IsBullet()) StartObjectEffects(o->DestroyEffect, o, Vec3(), Vec3(), false);
    if (!o->IsChild()) {
      SetChainActive(o, 0);
      i -= removeObject_helper(o);
      SortActiveObjects();
    }
  }
}

int CGame::StepObject(int index) {
  if (index < 0 || index >= activeCount) return 0;
  CVisualObject* o = activeObjects[size_t(index)];
  if (!o->IsChild()) {
    if (index != 0 && !InWindow(o, WINDOW_NOT_AHEAD | WINDOW_NOT_BEHIND)) return RemoveActiveObject(index);
    if (o->Position.z < g_NearZ - kGunCutoff && o->pVOGun) o->pVOGun->FiringRate = 0.0f;
    if (o->Position.z < g_NearZ - kDeactivateBehind) SetChainActive(o, 0);
  }
  if (!o->isActive) return 0;
  if (o->IsBullet()) {
    if (o->BulletMoveFunc != nullptr)
      o->BulletMoveFunc(this, index);
    else
      LogMessage("BulletMoveFunc==NULL, error");
  } else if (o->MovementProc != nullptr) {
    o->MovementProc(this, index);
  }
  return 0;
}

void CGame::UpdateCamera(RenderDevice* device, int flags) {
  const bool reset = (flags & UPDATE_CAMERA_RESET) != 0;
  const CVisualObject* hero = activeCount > 0 ? activeObjects[0] : nullptr;
  const float heroZ = hero ? hero->Position.z : 0.0f;
  if (cameraPointZ == 0.0f || reset) {
    cameraHold = false;
    cameraPointZ = heroZ + kCameraLead;
  }
  cameraPoint = Vec3(g_WorldWidth * 0.5f, kCameraPointHeight, cameraPointZ);
  if (editMode) {
    cameraPointZ = heroZ + kEditCameraLead;
    cameraPoint.z = cameraPointZ;
  } else if (!cameraHold && !scrollHeld && !reset) {
    cameraPointZ += kScrollSpeed * frameTime;
  }

  float angle = std::fmod(camAngle, kTwoPi);
  if (angle < 0.0f) angle += kTwoPi;
  camAngle = angle;
  const float viewAngle = angle + viewTurn;
  Vec3 d(std::cos(viewAngle) * 0.5f, -0.5f - 0.1f * camHeight, std::sin(viewAngle) * 0.5f);
  Vec3Normalize(&d, &d);
  cameraEye = cameraPoint - d * (camDistance * viewZoom);
  const Vec3 up(0.0f, 1.0f, 0.0f);
  MatLookAtLH(&view, &cameraEye, &cameraPoint, &up);
  if (device != nullptr) {
    device->SetTransform(TS_VIEW, view);
    device->SetRenderState(RS_CULLMODE, CULL_CCW);
  }
  if (pEffectScene) pEffectScene->SetCamera(cameraEye, viewAngle);
  pLandscape->SetSceneWindow(cameraPointZ, sceneDepthBefore, sceneDepthAfter);
}

Viewport CGame::CurrentViewport() const {
  if (pDevice == nullptr) return headlessViewport;
  Viewport vp;
  pDevice->GetViewport(&vp);
  return vp;
}

Vec3 CGame::ProjectPoint(const Vec3& world) const {
  const Viewport vp = CurrentViewport();
  Mat4 identity;
  Vec3 out;
  Vec3Project(&out, &world, &vp, &projection, &view, &identity);
  return out;
}

Vec3 CGame::UnprojectPoint(const Vec3& screen) const {
  const Viewport vp = CurrentViewport();
  Mat4 identity;
  Vec3 out;
  Vec3Unproject(&out, &screen, &vp, &projection, &view, &identity);
  return out;
}

void CGame::StartObjectEffects(const EffectSlot* slots, CVisualObject* host, const Vec3& rotation,
                               const Vec3& offset, bool sound) {
  if (!pEffectScene || slots == nullptr) return;
  for (int k = 0; k < kEffectSlots && slots[k]; ++k)
    (void)pEffectScene->StartEffect(slots[k].Get(), host, 1, rotation, offset, sound ? 1 : 0);
}

void CGame::DetachObjectEffects(const CVisualObject* host) {
  if (pEffectScene) pEffectScene->DetachEffects(host);
}
