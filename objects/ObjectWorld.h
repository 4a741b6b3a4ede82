// The world the movement procedures, the weapons and the bullets act in: the
// active list of the running mission, the game clock of the frame, the
// direction the camera looks and the terrain. The game object provides it;
// objects/ sees nothing else of the game. Main thread only.
#pragma once

#include <cstdint>

#include "platform/Math.h"

class CLandscape;
class CVisualObject;

constexpr int kMaxLevelObjects = 1024;   // the level table and the active list
constexpr float kCameraAngle = kHalfPi;  // the camera looks along +z

class ObjectWorld {
 public:
  // Entries of the active list; entry 0 is the hero.
  [[nodiscard]] virtual int ActiveCount() const = 0;
  // Active entry index (0 <= index < ActiveCount()).
  [[nodiscard]] virtual CVisualObject* ActiveObject(int index) const = 0;
  // Appends an object of the class with the type code to the active list; the new entry, or nullptr
  // when the list is full or the class is unknown (both logged).
  virtual CVisualObject* AppendActiveObject(uint32_t type, const char* className) = 0;
  // Game time of the running frame, seconds.
  [[nodiscard]] virtual double Now() const = 0;
  // Seconds since the previous frame.
  [[nodiscard]] virtual float FrameTime() const = 0;
  // Yaw the camera looks along, radians.
  [[nodiscard]] virtual float CameraAngle() const = 0;
  // The terrain of the mission.
  [[nodiscard]] virtual CLandscape* Landscape() const = 0;
  // The hero fired count bullets: the mission's statistics count them.
  virtual void CountShotsFired(int count) = 0;
  // Something stands in the way (a boss): the scroll, and the hero's drift with it, stop in the
  // next frame. Asked again every frame for as long as it holds.
  virtual void HoldScroll() = 0;

 protected:
  ~ObjectWorld() = default;
};

// The world of the running game; set and cleared by the game object. MoveObject reads its clock and camera.
extern ObjectWorld* gp_ObjectWorld;
