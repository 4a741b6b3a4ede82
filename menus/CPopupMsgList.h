// Short-lived texts that rise from points of the 3D scene ("+500", "Extra
// life"): each message is projected to the screen once when it is raised,
// then rises by 15 % of the screen height and fades out over 2.5 seconds,
// drawn with the system font. At most 20 messages live at a time; a message
// raised while 20 are alive is dropped.
//
// Caller rules: owned by the game object; Add and Update from the game update,
// Draw from the game's drawing, all on the main thread. Texts longer than 255
// characters are cut.
#pragma once

#include "platform/Math.h"

class RenderDevice;

constexpr int kMaxPopupMessages = 20;
constexpr int kPopupTextSize = 256;
constexpr float kPopupLifetime = 2.5f;   // seconds
constexpr float kPopupRise = 0.15f;      // screen heights risen over a lifetime
constexpr unsigned kPopupTextFlags = 1;  // system-font DrawText flags

struct PopupMessage {
  float x = 0, y = 0;  // screen pixels of the world point it was raised at
  char text[kPopupTextSize] = {};
  float age = 0;       // 0 at creation, 1 at the end of life
  float lifetime = 0;  // seconds
};

class CPopupMsgList {
 public:
  CPopupMsgList() = default;
  virtual ~CPopupMsgList() = default;

  // Raises text at the world point, projected through the device's viewport and the matrices;
  // 0 when 20 messages exist already, else 1.
  int Add(RenderDevice* device, Mat4 projection, Mat4 view, float worldX, float worldY, float worldZ,
          const char* text);
  // Ages every message by dt seconds and removes those at the end of their life, keeping the order.
  void Update(float dt);
  // Draws every message, alpha-blended, with the system font (nothing without one).
  void Draw(RenderDevice* device);

  int count = 0;  // the used messages are the first count, oldest first
  PopupMessage messages[kMaxPopupMessages];
};
