#include "menus/CWidget.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "media/BitmapFont.h"
#include "media/CSpriteManager.h"
#include "platform/Window.h"

const char* const kWidgetFonts[kWidgetFontCount] = {
    "Bitmaps\\Common\\font01.png",
    "Bitmaps\\Common\\font01a.png",
    "Bitmaps\\Common\\font01.png",
    "Bitmaps\\Common\\font01a.png",
};

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

char s_currentFont[kFontFileSize] = "";

void CopyText(char* out, size_t outSize, const char* text) {
  if (text == nullptr) text = "";
  size_t n = strlen(text);
  if (n > outSize - 1) n = outSize - 1;
  memmove(out, text, n);
  out[n] = '\0';
}

// A pixel coordinate truncated toward zero; values no int can hold saturate, NaN gives 0.
int TruncPixel(float v) {
  if (std::isnan(v)) return 0;
  // The largest int becomes 2147483648 as a float, so >= is needed: that value itself no longer
  // fits an int.
  if (v >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

void ScreenSize(float* W, float* H) {
  int iw = 0, ih = 0;
  g_SpriteManager.GetScreenSize(&iw, &ih);
  *W = static_cast<float>(iw);
  *H = static_cast<float>(ih);
}

void SetHighlight(CWidget* w, int on) {
  if (w != nullptr) w->highlighted = on;
}

CWidget* Child(const CWidget* w, int index) {
  return index >= 0 && index < w->childCount ? w->children[static_cast<size_t>(index)] : nullptr;
}

void DrawLabel(const CWidget* w) {
  SetFont(w->font, false);
  g_SpriteManager.PrintText(w->x, w->y, w->h, kWhite, w->flags, w->text);
}

void DrawItem(const CWidget* w) {
  SetFont(w->font, w->enabled && w->highlighted);
  const uint32_t colour = w->enabled ? kWhite : kWidgetDisabledColour;
  if (w->leftAligned) {
    g_SpriteManager.PrintText(w->x - w->w / 2, w->y, w->h, colour, 0, w->text);
  } else {
    g_SpriteManager.PrintText(w->x, w->y, w->h, colour, TXT_CENTRE, w->text);
  }
  // Returns to the normal font, because DrawSlider selects none and would otherwise print its text
  // in the highlighted one.
  SetFont(w->font, false);
}

void DrawSlider(const CWidget* s) {
  if (!(s->value >= 0.0f && s->value <= 1.0f)) return;
  const uint32_t colour = s->highlighted ? kWhite : kSliderIdleColour;
  g_SpriteManager.DrawSprite(g_SpriteManager.GetTexture(s->barImage), s->x, s->y, s->w, s->h, 0, 0, 1, 1,
                             colour, SPR_ALPHA);
  Texture* thumb = g_SpriteManager.GetTexture(s->thumbImage);
  // The thumb travels the bar's length less one thickness at each end, matching SliderClick. With
  // x 0.5, w 0.4 and h 0.05 it goes from 0.35 at value 0 to 0.65 at value 1.
  if (s->h < s->w) {
    g_SpriteManager.DrawSprite(thumb, s->x + (s->w - 2 * s->h) * (s->value - 0.5f), s->y - s->h / 4,
                               kSliderThumbWidth, kSliderThumbHeight, 0, 0, 1, 1, colour, SPR_ALPHA);
  } else {
    g_SpriteManager.DrawSprite(thumb, s->x - s->w / 4, s->y + (s->h - 2 * s->w) * (s->value - 0.5f),
                               kVerticalThumbSize, kVerticalThumbSize, 0, 0, 1, 1, colour, SPR_ALPHA);
  }
  if (s->text[0] != '\0')
    g_SpriteManager.PrintText(s->x - s->w / 2 - kSliderTextGap, s->y, kSliderTextScale * s->h, kWhite,
                              TXT_RIGHT, s->text);
}

// Labels and disabled items cannot be chosen; the keyboard passes over them.
bool Selectable(const CWidget* w) {
  return w != nullptr && w->kind != WIDGET_LABEL && w->enabled;
}

// Up and Down on an active list inside an active screen: the selection moves to the next child that can
// be chosen, stopping at the ends.
void MoveSelection(CWidget* w, int step) {
  if (w->parent == nullptr || w->childCount == 0 || !w->parent->highlighted || !w->highlighted) return;
  // Without a selection either key starts at the first child that can be chosen.
  if (w->selected < 0) step = 1;
  int next = w->selected;
  for (int i = w->selected + step; i >= 0 && i < w->childCount; i += step)
    if (Selectable(Child(w, i))) {
      next = i;
      break;
    }
  if (next < 0) return;  // nothing can be chosen
  SetHighlight(Child(w, w->selected), 0);
  w->selected = next;
  SetHighlight(Child(w, next), 1);
}

// Tab on a top-level screen: the next panel (wrapping) becomes the active one, with its own selection.
void CyclePanels(CWidget* w) {
  CWidget* old = Child(w, w->selected);
  if (old != nullptr) {
    old->highlighted = 0;
    SetHighlight(Child(old, old->selected), 0);
  }
  w->selected = (w->selected + 1) % w->childCount;
  if (w->selected < 0) w->selected = 0;
  CWidget* now = Child(w, w->selected);
  now->highlighted = 1;
  SetHighlight(Child(now, now->selected), 1);
}

}  // namespace

// Shared by the Init operations other than InitPanel. It drops the links to parent and children,
// so a widget must be initialised before it is attached: a child initialised later would still be
// listed by its panel but act as a top-level widget.
void CWidget::InitBase(float ax, float ay, float aw, float ah, const char* aText) {
  x = ax;
  y = ay;
  w = aw;
  h = ah;
  CopyText(text, sizeof text, aText);
  highlighted = 0;
  leftAligned = 0;
  parent = nullptr;
  children.clear();
  childCount = 0;
  enabled = 1;
  selected = -1;
}

void CWidget::InitPanel() {
  *this = CWidget();
  enabled = 1;
  selected = -1;
  kind = WIDGET_PANEL;
}

void CWidget::InitLabel(float ax, float ay, float aw, float ah, const char* aText, int aFont,
                        uint32_t aFlags) {
  InitBase(ax, ay, aw, ah, aText);
  font = aFont;
  flags = aFlags;
  kind = WIDGET_LABEL;
}

void CWidget::InitItem(float ax, float ay, float aw, float ah, const char* aText, int aFont) {
  InitBase(ax, ay, aw, ah, aText);
  font = aFont;
  kind = WIDGET_ITEM;
}

void CWidget::InitSlider(float ax, float ay, float aw, float ah, const char* aBar, const char* aThumb,
                         bool aEndSteps) {
  InitBase(ax, ay, aw, ah, nullptr);
  value = 0;
  CopyText(barImage, sizeof barImage, aBar);
  CopyText(thumbImage, sizeof thumbImage, aThumb);
  endSteps = aEndSteps ? 1 : 0;
  kind = WIDGET_SLIDER;
}

void CWidget::SetText(const char* newText) {
  CopyText(text, sizeof text, newText);
}

void AttachChild(CWidget* panel, CWidget* child) {
  if (panel == nullptr || child == nullptr) return;
  panel->children.push_back(child);
  panel->childCount = static_cast<int>(panel->children.size());
  child->parent = panel;
}

bool HitTest(const CWidget* widget, int px, int py) {
  float W = 0, H = 0;
  ScreenSize(&W, &H);
  const float left = widget->x - widget->w / 2, top = widget->y - widget->h / 2;
  // Both edges are excluded: on a screen 800 pixels wide, x 0.5 and w 0.25 give 300 and 500, so
  // 301 to 499 hit. A widget of zero size is never hit.
  return TruncPixel(W * left) < px && px < TruncPixel(W * (left + widget->w)) && TruncPixel(H * top) < py &&
         py < TruncPixel(H * (top + widget->h));
}

void DrawWidget(CWidget* widget) {
  if (widget == nullptr) return;
  switch (widget->kind) {
    case WIDGET_LABEL:
      DrawLabel(widget);
      break;
    case WIDGET_ITEM:
      DrawItem(widget);
      break;
    case WIDGET_SLIDER:
      DrawSlider(widget);
      break;
    case WIDGET_PANEL:
      for (CWidget* child : widget->children) DrawWidget(child);
      break;
    default:
      break;
  }
}

int SliderClick(CWidget* s, int px, int py) {
  float W = 0, H = 0;
  ScreenSize(&W, &H);
  if (W <= 0 || H <= 0) return 0;
  float e = 0, f = 0;
  if (s->h < s->w) {
    // e is the distance past the left end zone, which is as wide as the bar is thick, and f is the
    // same distance as a share of the thumb's travel. With x 0.5, w 0.4 and h 0.05, a click at
    // 0.425 gives e 0.075 and f 0.25.
    e = static_cast<float>(px) / W - (s->x - s->w / 2) - s->h;
    f = e / (s->w - 2 * s->h);
  } else {
    e = static_cast<float>(py) / H - (s->y - s->h / 2) - s->w;
    f = e / (s->h - 2 * s->w);
  }
  if (e < 0) {
    if (!s->endSteps) return 0;
    s->value = s->value - kSliderEndStep > 0 ? s->value - kSliderEndStep : 0;
    return WIDGET_CONFIRM;
  }
  if (f > 1) {
    if (!s->endSteps) return 0;
    s->value = s->value + kSliderEndStep < 1 ? s->value + kSliderEndStep : 1;
    return WIDGET_CONFIRM;
  }
  s->value = f;
  return WIDGET_CONFIRM;
}

int HandleInput(CWidget* widget, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (widget == nullptr) return 0;
  const int px = MouseLParamX(lParam), py = MouseLParamY(lParam);

  if (widget->highlighted) {
    for (int i = 0; i < widget->childCount; ++i) {
      CWidget* child = widget->children[static_cast<size_t>(i)];
      int code = 0;
      if (child->kind == WIDGET_SLIDER) {
        if (message == WM_LBUTTONDOWN && HitTest(child, px, py)) code = SliderClick(child, px, py);
      } else {
        code = HandleInput(child, message, wParam, lParam);
      }
      if (code == WIDGET_CONFIRM) return WIDGET_CONFIRM;
    }
  }

  int code = 0;
  switch (message) {
    case WM_MOUSEMOVE:
      // The pointer over a child that can be chosen selects it; anywhere else the selection and its
      // highlight stay, so what Enter does is always what the screen shows.
      if (widget->parent != nullptr) {
        for (int i = 0; i < widget->childCount; ++i) {
          if (!Selectable(Child(widget, i)) || !HitTest(Child(widget, i), px, py)) continue;
          if (i != widget->selected) SetHighlight(Child(widget, widget->selected), 0);
          widget->selected = i;
          SetHighlight(Child(widget, i), 1);
          break;
        }
      }
      return 0;
    case WM_LBUTTONDOWN:
      // A click confirms the child it lands on, which becomes the selection; labels and disabled
      // items take no clicks.
      for (int i = 0; i < widget->childCount; ++i) {
        CWidget* child = Child(widget, i);
        if (!HitTest(child, px, py)) continue;
        if (!Selectable(child)) break;
        widget->highlighted = 1;
        if (child->kind != WIDGET_PANEL && widget->parent != nullptr) {
          if (i != widget->selected) SetHighlight(Child(widget, widget->selected), 0);
          widget->selected = i;
          SetHighlight(child, 1);
        }
        code = WIDGET_CONFIRM;
        break;
      }
      break;
    case WM_RBUTTONDOWN:
      code = WIDGET_BACK;
      break;
    case WM_KEYDOWN:
      code = static_cast<int>(wParam);
      if (wParam == static_cast<uintptr_t>(VK_UP)) {
        MoveSelection(widget, -1);
      } else if (wParam == static_cast<uintptr_t>(VK_DOWN)) {
        MoveSelection(widget, +1);
      } else if (wParam == static_cast<uintptr_t>(VK_TAB)) {
        if (widget->parent != nullptr) return VK_TAB;
        if (widget->childCount > 1) CyclePanels(widget);
      }
      break;
    default:
      break;
  }

  if (widget->parent != nullptr) return code;
  if (code == WIDGET_BACK && widget->childCount > 0 && widget->selected != widget->childCount - 1) {
    SetHighlight(Child(widget, widget->selected), 0);
    widget->selected = widget->childCount - 1;
    SetHighlight(Child(widget, widget->selected), 1);
  }
  return code;
}

void SetFont(int index, bool highlighted) {
  // Each normal font is followed by its highlighted one: index 2 becomes entry 3 when highlighted.
  // The clamps keep an index outside 0 to 3 within the table.
  int entry = index + (highlighted ? 1 : 0);
  if (entry < 0) entry = 0;
  if (entry > kWidgetFontCount - 1) entry = kWidgetFontCount - 1;
  g_SpriteManager.LoadSymbolWidths(kWidgetFonts[entry]);
  CopyText(s_currentFont, sizeof s_currentFont, kWidgetFonts[entry]);
}

const char* GetWidgetFont() {
  return s_currentFont;
}
