// The widget toolkit of the code-built screens (pause menu, options,
// statistics, continue prompt, mission results): panels holding children,
// text labels, selectable text items and sliders, placed in screen fractions,
// drawn with the bitmap font and sprites, and driven by raw window messages.
// Hover highlights, a left click confirms (13), a right click or Esc means
// back (27), the arrow keys move a panel's selection without wrapping (passing
// over labels and disabled items) and Tab cycles the panels of a top-level
// screen.
//
// Caller rules: widgets are process-wide objects, initialised once with an
// Init operation and never destroyed before exit; a child is attached to one
// panel only, and children are not owned by the panel. A panel's highlighted
// flag means active: only an active panel passes input to its children. The
// screen size for hit tests comes from the sprite manager's window. Texts
// longer than 255 characters are cut. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

constexpr int WIDGET_PANEL = 0;
constexpr int WIDGET_LABEL = 1;
constexpr int WIDGET_ITEM = 2;
constexpr int WIDGET_SLIDER = 4;

// Input codes of HandleInput besides the virtual key of any other key pressed.
constexpr int WIDGET_CONFIRM = 13;
constexpr int WIDGET_BACK = 27;

constexpr int kWidgetTextSize = 256;
constexpr int kWidgetImageSize = 255;
constexpr int kWidgetFontCount = 4;
constexpr uint32_t kWidgetDisabledColour = 0xFF808080;  // items that are not enabled: greyed
constexpr uint32_t kSliderIdleColour = 0xDDDDDDDD;      // sliders that are not highlighted
constexpr float kSliderEndStep = 0.1f;                  // value step of a slider's end zones
constexpr float kSliderThumbWidth = 0.045f;             // horizontal slider thumb, screen fractions
constexpr float kSliderThumbHeight = 0.06f;
constexpr float kVerticalThumbSize = 0.06f;
constexpr float kSliderTextGap = 0.02f;    // gap between a slider's text and its bar
constexpr float kSliderTextScale = 0.75f;  // slider text height in bar heights

// The font files of the widget font indices: index 0 and 2 normal, 1 and 3 highlighted.
extern const char* const kWidgetFonts[kWidgetFontCount];

class CWidget {
 public:
  // Every field zero, enabled 1, selected -1, a panel.
  void InitPanel();
  // A label printed at (x, y) with text height h and PrintText flags.
  void InitLabel(float x, float y, float w, float h, const char* text, int font, uint32_t flags);
  // A selectable text item; h is also the text height.
  void InitItem(float x, float y, float w, float h, const char* text, int font);
  // A slider (horizontal when h < w) with value 0 and no text; endSteps: the end zones step by 0.1.
  void InitSlider(float x, float y, float w, float h, const char* barImage, const char* thumbImage,
                  bool endSteps);
  // Replaces the text (cut at 255 characters).
  void SetText(const char* newText);

  float x = 0, y = 0;               // centre, screen fractions
  float w = 0, h = 0;               // size, screen fractions; text kinds: h is the text height
  char text[kWidgetTextSize] = {};  // language key or literal text, empty for none
  int highlighted = 0;              // leaf: under the pointer or chosen by the keyboard; panel: active
  int enabled = 0;                  // 1 after initialisation; a disabled item is drawn grey
  int leftAligned = 0;              // items: text starts at the left edge
  int selected = -1;                // index of the selected child, -1 for none
  int kind = WIDGET_PANEL;
  CWidget* parent = nullptr;       // set when attached; null for a top-level screen
  std::vector<CWidget*> children;  // attached widgets, not owned
  int childCount = 0;
  int font = 0;                            // labels and items: widget font index
  float value = 0;                         // sliders: 0..1
  uint32_t flags = 0;                      // labels: PrintText flags
  char barImage[kWidgetImageSize] = {};    // sliders
  char thumbImage[kWidgetImageSize] = {};  // sliders
  int endSteps = 0;                        // sliders

 private:
  void InitBase(float ax, float ay, float aw, float ah, const char* aText);
};

// Appends child to panel's children and makes panel its parent.
void AttachChild(CWidget* panel, CWidget* child);
// True when the client pixel (px, py) lies strictly inside the widget's box.
bool HitTest(const CWidget* widget, int px, int py);
// Draws a label, item or slider; a panel draws its children in order.
void DrawWidget(CWidget* widget);
// Feeds one window message to the widget tree; 13 confirm, 27 back, the virtual key of another key, else 0.
int HandleInput(CWidget* widget, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The click on a slider at (px, py), which must be inside it: moves the value, 13 when it moved, else 0.
int SliderClick(CWidget* slider, int px, int py);
// Selects widget font index (+1 when highlighted) with the bitmap font and remembers it.
void SetFont(int index, bool highlighted);
// File name of the widget font selected last ("" before the first SetFont).
const char* GetWidgetFont();
