// A scripted pilot that plays a mission as a player would: it looks at what
// the game shows (the objects in play, their positions and the camera's
// projection), holds the player's actions (steer, fire the gun, rockets and
// bombs) and nothing else; it never changes the game's state. Each frame it
// weighs a few steering choices against the enemy shots and the enemies that
// would ram the hero over the next moments, lines the hero up under the
// target it picked, and goes for bonuses when nothing threatens. Main thread only.
#pragma once

#include <unordered_map>

#include "platform/Math.h"

class CGame;
class CVisualObject;
class GameInput;

class BotPilot {
 public:
  // Forgets what it saw of the mission before (a new mission starts).
  void Reset();
  // Reads the frame the game last ran and sets the actions held for the next one.
  void Decide(const CGame& game, GameInput* input);

  // What the pilot saw last frame, for the run's report.
  [[nodiscard]] bool EnemyInView() const { return enemyInView_; }

 private:
  struct Seen {
    Vec3 position;
    Vec3 velocity;
    float time = 0.0f;
  };
  // Velocity of the object from its positions in earlier frames (0 for one seen the first time).
  Vec3 Velocity(const CVisualObject* object, float now);

  std::unordered_map<const CVisualObject*, Seen> seen_;
  float lastNow_ = -1.0f;
  int lateral_ = 0;  // the steering held last frame: -1 left, 0, +1 right
  int forward_ = 0;  // -1 back, 0, +1 forward
  bool enemyInView_ = false;
};
