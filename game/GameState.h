// What the running game is, in plain figures: the hero, the mission's counters,
// the camera and every active object. Scripted runs write it out as JSON after
// given frames, and a recording carries a checksum of it every second so that
// its playback can tell when it no longer follows the run it recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GameStateObject {
  std::string className;  // "" for a record without a class (a bullet's own copy)
  float x = 0, y = 0, z = 0;
  float yaw = 0;  // radians
  float strength = 0;
  int32_t procState = 0;  // the movement procedure's own state
};

struct GameStateSnapshot {
  int32_t gameMode = 0;
  double gameTime = 0;                          // seconds of the game clock at the running frame
  float cameraX = 0, cameraY = 0, cameraZ = 0;  // the eye
  bool hasHero = false;
  float heroX = 0, heroY = 0, heroZ = 0;
  float heroScreenX = 0, heroScreenY = 0;  // pixels of the viewport
  float heroStrength = 0, heroArmour = 0;
  int32_t lives = 0;
  int32_t gunLevel = 0, plasmaLevel = 0;  // 0 without the weapon
  int32_t rockets = 0, bombs = 0;
  int32_t ammo = 0;  // of the primary weapon in use
  int32_t missionNumber = 0, score = 0, totalScore = 0;
  int32_t enemiesTotal = 0, enemiesKilled = 0, shotsFired = 0, shotsHit = 0;
  int32_t viewportWidth = 0, viewportHeight = 0;
  std::vector<GameStateObject> objects;  // the active list in its order
};

// A 64-bit FNV-1a checksum over every figure of the snapshot (the floats by their bits).
[[nodiscard]] uint64_t GameStateChecksum(const GameStateSnapshot& state);
