/*
 * Shows short messages that rise and fade from a point in the 3D world. Add projects the point
 * once and keeps only the screen position, so a message does not follow later camera moves. Update
 * advances each age from 0 towards 1 and drops finished messages; Draw derives fade and rise from
 * that age. The live messages fill the first count slots, oldest first.
 */
#include "menus/CPopupMsgList.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "media/CSpriteManager.h"
#include "media/CSystemFont.h"
#include "platform/RenderDevice.h"

int CPopupMsgList::Add(RenderDevice* device, Mat4 projection, Mat4 view, float worldX, float worldY,
                       float worldZ, const char* text) {
  // A full list refuses the new message and keeps the old ones.
  if (count >= kMaxPopupMessages) return 0;
  Viewport viewport;
  if (device != nullptr) device->GetViewport(&viewport);
  Mat4 world;
  MatIdentity(&world);
  const Vec3 point(worldX, worldY, worldZ);
  Vec3 screen;
  Vec3Project(&screen, &point, &viewport, &projection, &view, &world);

  PopupMessage& m = messages[count];
  m.x = screen.x;
  m.y = screen.y;
  if (text == nullptr) text = "";
  size_t n = strlen(text);
  if (n > sizeof m.text - 1) n = sizeof m.text - 1;
  memcpy(m.text, text, n);
  m.text[n] = '\0';
  m.age = 0;
  m.lifetime = kPopupLifetime;
  ++count;
  return 1;
}

void CPopupMsgList::Update(float dt) {
  int i = 0;
  while (i < count) {
    PopupMessage& m = messages[i];
    if (m.lifetime == 0) break;
    // Age is a fraction of the lifetime: dt 0.5 with lifetime 2 adds 0.25.
    m.age += dt / m.lifetime;
    if (m.age >= 1) {
      // Shifting down keeps the order and leaves no gap.
      for (int j = i; j + 1 < count; ++j) messages[j] = messages[j + 1];
      --count;
      continue;  // the next message now sits at i
    }
    ++i;
  }
}

void CPopupMsgList::Draw(RenderDevice* device) {
  if (device == nullptr) return;
  SetAlphaBlendTextureTimesDiffuse(device);

  int W = 0, H = 0;
  g_SpriteManager.GetScreenSize(&W, &H);
  for (int i = 0; i < count && gp_SystemFont != nullptr; ++i) {
    const PopupMessage& m = messages[i];
    TextExtent extent;
    if (Failed(gp_SystemFont->GetTextExtent(m.text, &extent))) continue;
    float fade = (1 - m.age) * 255;
    if (!(fade > 0)) fade = 0;
    if (fade > 255) fade = 255;
    const uint32_t colour = (static_cast<uint32_t>(fade) << 24) | 0x00FFFFFFu;
    const float x = m.x - static_cast<float>(extent.cx / 2);
    // Screen y grows downward, so subtracting moves the text up, by kPopupRise of the screen
    // height over a full life.
    const float y = m.y - kPopupRise * m.age * static_cast<float>(H);
    gp_SystemFont->DrawText(x, y, colour, m.text, kPopupTextFlags);
  }
  device->SetRenderState(RS_ALPHABLENDENABLE, 0);
}
