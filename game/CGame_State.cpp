// The running game as plain figures (game/GameState.h) and its checksum.
#include <cstring>

#include "game/CGame.h"
#include "game/GameState.h"
#include "objects/CVOClasses.h"
#include "objects/Weapons.h"

namespace {

struct Fnv {
  uint64_t hash = 1469598103934665603ull;
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      hash ^= p[i];
      hash *= 1099511628211ull;
    }
  }
  void Float(float v) {
    uint32_t bits = 0;
    memcpy(&bits, &v, sizeof bits);
    Bytes(&bits, sizeof bits);
  }
  void Int(int64_t v) { Bytes(&v, sizeof v); }
};

}  // namespace

uint64_t GameStateChecksum(const GameStateSnapshot& s) {
  // The viewport and the hero's pixels are left out: they follow the window, not the run.
  Fnv f;
  f.Int(s.gameMode);
  f.Int(s.hasHero);
  for (float v : {s.cameraX, s.cameraY, s.cameraZ, s.heroX, s.heroY, s.heroZ, s.heroStrength, s.heroArmour})
    f.Float(v);
  for (int32_t v : {s.lives, s.gunLevel, s.plasmaLevel, s.rockets, s.bombs, s.ammo, s.missionNumber, s.score,
                    s.totalScore, s.enemiesTotal, s.enemiesKilled, s.shotsFired, s.shotsHit})
    f.Int(v);
  f.Int(static_cast<int64_t>(s.objects.size()));
  for (const GameStateObject& o : s.objects) {
    f.Bytes(o.className.data(), o.className.size());
    for (float v : {o.x, o.y, o.z, o.yaw, o.strength}) f.Float(v);
    f.Int(o.procState);
  }
  return f.hash;
}

void CGame::DrawStill() {
  // Placing the camera is part of the frame's step (the scene window follows it): the still frame
  // draws from the camera where it stands.
  drawingStill_ = true;
  DrawGame();
  drawingStill_ = false;
}

GameStateSnapshot CGame::Snapshot() const {
  GameStateSnapshot s;
  s.gameMode = gameMode;
  s.gameTime = double(now);
  s.cameraX = cameraEye.x;
  s.cameraY = cameraEye.y;
  s.cameraZ = cameraEye.z;
  s.lives = record.lives;
  s.missionNumber = record.mission;
  s.score = record.missionScore;
  s.totalScore = record.totalScore;
  s.enemiesTotal = record.enemiesInMission;
  s.enemiesKilled = record.enemiesDestroyed;
  s.shotsFired = record.shotsFired;
  s.shotsHit = record.hits;
  const Viewport vp = CurrentViewport();
  s.viewportWidth = int32_t(vp.width);
  s.viewportHeight = int32_t(vp.height);
  if (activeCount > 0 && activeObjects[0] != nullptr) {
    const CVisualObject* hero = activeObjects[0];
    s.hasHero = true;
    s.heroX = hero->Position.x;
    s.heroY = hero->Position.y;
    s.heroZ = hero->Position.z;
    const Vec3 screen = ProjectPoint(hero->Position);
    s.heroScreenX = screen.x;
    s.heroScreenY = screen.y;
    s.heroStrength = hero->Strength;
    s.heroArmour = hero->Armour;
    s.gunLevel = hero->pVOGun ? hero->pVOGun->WeaponLevel : 0;
    s.plasmaLevel = hero->pVOPlasma ? hero->pVOPlasma->WeaponLevel : 0;
    s.rockets = hero->pVORocket ? hero->pVORocket->Ammo : 0;
    s.bombs = hero->pVOBomb ? hero->pVOBomb->Ammo : 0;
    const CVisualObject* primary =
        hero->PrimaryWeapon == WEAPON_PLASMA ? hero->pVOPlasma.get() : hero->pVOGun.get();
    s.ammo = primary ? primary->Ammo : 0;
  }
  s.objects.reserve(size_t(activeCount));
  for (int i = 0; i < activeCount; ++i) {
    const CVisualObject* o = activeObjects[size_t(i)];
    if (o == nullptr) continue;
    GameStateObject entry;
    if (gp_VOClasses && o->ClassID >= 0 && o->ClassID < gp_VOClasses->Count())
      entry.className = gp_VOClasses->Name(o->ClassID);
    entry.x = o->Position.x;
    entry.y = o->Position.y;
    entry.z = o->Position.z;
    entry.yaw = o->Rotation.y;
    entry.strength = o->Strength;
    entry.procState = o->ProcState.state;
    s.objects.push_back(std::move(entry));
  }
  return s;
}
