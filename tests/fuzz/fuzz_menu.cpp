// libFuzzer target for the XML menu: every input is read as a menu file and
// the menu is then drawn and driven the way the main-menu screen drives it:
// the pointer over and a click on every button and slider, typing into the
// edit boxes. A headless window gives the screen its size; there is no
// device, so nothing is drawn or loaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "media/CSpriteManager.h"
#include "menus/CMenu.h"
#include "platform/Window.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

Window* Setup() {
  fuzz::Scratch::Get();
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // Kept open to the end: closing it unloads the GL driver, whose start-up
  // allocations would then be reported as leaks of ours.
  static Window* window = new Window;
  if (!window->Create("fuzz", kWidth, kHeight, false)) return nullptr;
  g_SpriteManager.SetDevice(window, nullptr);
  return window;
}

// A client pixel for a screen fraction; the window only reports pixels inside its client area.
int Pixel(float fraction, int size) {
  const float p = fraction * float(size);
  return p > 0.0f ? (p < float(size - 1) ? int(p) : size - 1) : 0;
}

void Point(CMenu& menu, float x, float y) {
  const int px = Pixel(x, kWidth), py = Pixel(y, kHeight);
  const char* action = menu.HandleMenuInput(WM_MOUSEMOVE, 0, px, py);
  FUZZ_CHECK(action != nullptr);
  action = menu.HandleMenuInput(WM_LBUTTONDOWN, 1, px, py);
  FUZZ_CHECK(action != nullptr && strlen(action) < size_t(kMenuNameSize));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Window* window = Setup();
  fuzz::Scratch::Get().Write("Menu/menu.xml", data, size);

  auto menu = std::make_unique<CMenu>();
  menu->SetKeyStateWindow(window);
  if (menu->LoadMenu("Menu\\menu.xml") != 1) return 0;
  FUZZ_CHECK(menu->buttonCount >= 0 && menu->buttonCount <= kMaxMenuButtons);
  FUZZ_CHECK(menu->sliderCount >= 0 && menu->sliderCount <= kMaxMenuSliders);
  FUZZ_CHECK(menu->editCount >= 0 && menu->editCount <= kMaxMenuEdits);
  FUZZ_CHECK(menu->imageCount >= 0 && menu->imageCount <= kMaxMenuImages);
  FUZZ_CHECK(menu->textCount >= 0 && menu->textCount <= kMaxMenuTexts);

  menu->DrawMenu();
  for (int i = 0; i < menu->buttonCount; ++i) Point(*menu, menu->buttons[i].xc, menu->buttons[i].yc);
  for (int i = 0; i < menu->sliderCount; ++i) Point(*menu, menu->sliders[i].xc, menu->sliders[i].yc);
  for (uintptr_t c : {uintptr_t('a'), uintptr_t(' '), uintptr_t('7'), uintptr_t(0xE9)})
    (void)menu->HandleMenuInput(WM_CHAR, c, 0, 0);
  (void)menu->HandleMenuInput(WM_KEYDOWN, VK_BACK, 0, 0);
  for (int i = 0; i < menu->editCount; ++i)
    FUZZ_CHECK(strlen(menu->edits[i].text) < size_t(kMenuLongTextSize));
  return 0;
}
