// The XML-defined main menu: images, texts, buttons (plain, toggle and radio),
// sliders and edit boxes read from one file into fixed tables, drawn every
// frame and fed every window message of the main-menu screen. The menu answers
// a message with the action text of the button or slider that acted; the
// application decides what an action does, the menu never changes screens.
// Toggle states and slider values are mirrored in config.ini, section OPTIONS.
//
// Caller rules: LoadMenu once at scene initialisation (a failed load keeps the
// earlier tables); DrawMenu and HandleMenuInput on the main thread, with the
// sprite manager's window set (the screen size comes from it). Slider dragging
// reads the left mouse button from the window given to SetKeyStateWindow.
// Sizes of texel-sized buttons and of slider bars are known only after the
// first DrawMenu, so until then such elements cannot be hit.
#pragma once

#include <cstdint>

class Window;

constexpr int kMaxMenuButtons = 30;
constexpr int kMaxMenuSliders = 5;
constexpr int kMaxMenuEdits = 3;
constexpr int kMaxMenuImages = 20;
constexpr int kMaxMenuTexts = 45;

// Field sizes: the longest value a field holds plus its terminator; longer values are cut.
constexpr int kMenuNameSize = 40;  // names, groups, align/stretch words, actions, button labels
constexpr int kMenuFileSize = 80;  // image and sound paths, blocked characters
constexpr int kMenuButtonFontSize = 70;
constexpr int kMenuTextFontSize = 72;
constexpr int kMenuLongTextSize = 100;  // Text labels and edit contents

constexpr int kMaxEditTyped = 20;             // an edit box takes a typed character only below this length
constexpr float kMenuButtonTextSize = 0.04f;  // label height of a stretched button (screen fraction)
constexpr float kDefaultSliderValue = 0.75f;

struct MenuButton {
  char name[kMenuNameSize] = {};                // config.ini key of a toggle's state
  char radioGroup[kMenuNameSize] = {};          // buttons sharing a non-empty group form a radio group
  char text[kMenuNameSize] = {};                // language key of the label
  char align[kMenuNameSize] = {};               // "left", "right", else centred
  char stretch[kMenuNameSize] = {};             // "no": image and label at their own pixel size
  float xc = 0, yc = 0, width = 0, height = 0;  // box, screen fractions (also the click area)
  char outImg[kMenuFileSize] = {};
  char overImg[kMenuFileSize] = {};
  char outImgChecked[kMenuFileSize] = {};  // non-empty: the button is a toggle
  char overImgChecked[kMenuFileSize] = {};
  char action[kMenuNameSize] = {};
  float textSize = 0;  // label height, set at draw time
  int hover = 0;
  int checked = 0;
  int active = 1;
  int translated = 1;
};

struct MenuSlider {
  char name[kMenuNameSize] = {};  // config.ini key of the value
  float xc = 0, yc = 0;           // centre of the bar
  char outSliderImg[kMenuFileSize] = {};
  char overSliderImg[kMenuFileSize] = {};
  char outThumbImg[kMenuFileSize] = {};
  char overThumbImg[kMenuFileSize] = {};
  char action[kMenuNameSize] = {};
  float barWidth = 0, barHeight = 0;      // screen fractions, set at draw time from the bar image
  float thumbWidth = 0, thumbHeight = 0;  // likewise from the thumb image
  int hover = 0;
  int active = 1;
  float value = kDefaultSliderValue;  // 0..1
};

struct MenuEdit {
  char name[kMenuNameSize] = {};
  char text[kMenuLongTextSize] = {};  // content
  char align[kMenuNameSize] = {};
  char stretch[kMenuNameSize] = {};
  char blockedchars[kMenuFileSize] = {};  // characters that cannot be typed
  float xc = 0, yc = 0;                   // anchor of the text
  float size = 0;                         // text height, screen fraction
  float maxlen = 0;                       // maximum length, used as an integer
  int active = 1;
};

struct MenuImage {
  char stretch[kMenuNameSize] = {};
  float xc = 0, yc = 0, width = 0, height = 0;
  char img[kMenuFileSize] = {};
};

struct MenuText {
  char stretch[kMenuNameSize] = {};
  char name[kMenuNameSize] = {};
  char text[kMenuLongTextSize] = {};  // language key; empty: never drawn
  char align[kMenuNameSize] = {};
  float xc = 0, yc = 0;
  float size = 0;
  char font[kMenuTextFontSize] = {};  // empty: the current font
};

class CMenu {
 public:
  CMenu() = default;
  virtual ~CMenu() = default;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  // Reads the menu file (backslash path); 1 on success, 0 (logged, tables kept) when it cannot be loaded or
  // parsed.
  [[nodiscard]] int LoadMenu(const char* path);
  // Draws background, images, texts, edit boxes, buttons and sliders, in that order.
  void DrawMenu();
  // Handles one window message (0x200 move, 0x201 left button, 0x100 key, 0x102 character);
  // the action of the button or slider that acted, else "" (never null).
  const char* HandleMenuInput(uint32_t kind, uintptr_t code, int px, int py);
  // True when the client pixel (px, py) is strictly inside the button's box.
  bool HitButton(const MenuButton& button, int px, int py) const;
  // Position 0..1 along the slider's bar, -1.0 when the pointer is outside it.
  float SliderPosition(const MenuSlider& slider, int px, int py) const;
  // Checks button i and unchecks every other member of its radio group (no group: nothing).
  void ApplyRadioGroup(int i);
  // Window whose left mouse button state drags sliders (not owned; null: never held).
  void SetKeyStateWindow(const Window* window) { keyStateWindow_ = window; }

  // Screen attributes.
  float xc = 0, yc = 0, width = 0, height = 0;  // box of the background image
  char bgImage[kMenuFileSize] = {};
  char clickSound[kMenuFileSize] = {};
  char overSound[kMenuFileSize] = {};
  char buttonFont[kMenuButtonFontSize] = {};
  char buttonOverFont[kMenuButtonFontSize] = {};

  MenuButton buttons[kMaxMenuButtons];
  int buttonCount = 0;
  MenuText texts[kMaxMenuTexts];
  int textCount = 0;
  MenuImage images[kMaxMenuImages];
  int imageCount = 0;
  MenuSlider sliders[kMaxMenuSliders];
  int sliderCount = 0;
  MenuEdit edits[kMaxMenuEdits];
  int editCount = 0;

  uint32_t colour = 0xFFFFFFFF;  // ARGB of every menu draw
  float fade = 1.0f;             // factor on the colour's alpha at draw time

 private:
  // The draw colour: colour with its alpha scaled by fade.
  uint32_t DrawColour() const;
  void DrawButtons(uint32_t c);
  void DrawSliders(uint32_t c);
  // Plays a sample file when its name is not empty.
  static void PlayMenuSound(const char* file);
  bool LeftButtonHeld() const;
  // Stores a toggle's checked state under its name.
  static void StoreChecked(const MenuButton& button);

  const Window* keyStateWindow_ = nullptr;
};
