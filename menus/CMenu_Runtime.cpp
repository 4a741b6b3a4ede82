// The menu at run time: drawing every frame, hover and click tracking, toggles
// and radio groups, slider thumbs, edit-box typing, and the config.ini mirror
// of toggle states and slider values.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "foundation/Settings.h"
#include "media/BitmapFont.h"
#include "media/COggManager.h"
#include "media/CSpriteManager.h"
#include "menus/BoundedCopy.h"
#include "menus/CMenu.h"
#include "platform/Clock.h"
#include "platform/Window.h"

namespace {

constexpr const char* kOptionsSection = "OPTIONS";
constexpr const char kNoAction[] = "";
constexpr double kCursorBlink =
    0.5;  // seconds: the edit cursor shows for one half second, hides for the next

bool IsWord(const char* value, const char* word) {
  return strcmp(value, word) == 0;
}

// Text flags of an align word: "left" starts at x, "right" ends at x, anything else is centred.
uint32_t AlignFlags(const char* align) {
  if (IsWord(align, "left")) return 0;
  if (IsWord(align, "right")) return TXT_RIGHT;
  return TXT_CENTRE;
}

uint32_t StretchTextFlags(const char* stretch) {
  return IsWord(stretch, "no") ? TXT_TEXEL_SIZE : 0;
}

// A pixel coordinate truncated toward zero; values no int can hold saturate, NaN gives 0.
int TruncPixel(float v) {
  // The NaN test comes first because NaN fails both range comparisons below and would reach the
  // cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  // INT_MAX as a float rounds up to 2147483648, so ">=" stops the first value the cast cannot
  // hold.
  if (v >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Strictly inside the box (left, top, w, h in screen fractions) on a W x H screen.
bool InsideBox(float left, float top, float w, float h, int px, int py, float W, float H) {
  // Both edges are truncated to pixels and excluded. With W 800, left 0.25 and w 0.5, the edges
  // are 200 and 600, so px 201 to 599 hits. A box of zero width or height can never be hit.
  return TruncPixel(W * left) < px && px < TruncPixel(W * (left + w)) && TruncPixel(H * top) < py &&
         py < TruncPixel(H * (top + h));
}

// The cursor character of edit boxes: "_" during even half seconds of the clock, a blank during odd ones.
char CursorCharacter() {
  return std::fmod(ClockSeconds(), 2.0 * kCursorBlink) < kCursorBlink ? '_' : ' ';
}

// The texture of an image name; no lookup (and no failed load) for an empty name.
Texture* ImageTexture(const char* name) {
  return name[0] != '\0' ? g_SpriteManager.GetTexture(name) : nullptr;
}

void ScreenSize(float* w, float* h) {
  int iw = 0, ih = 0;
  g_SpriteManager.GetScreenSize(&iw, &ih);
  *w = static_cast<float>(iw);
  *h = static_cast<float>(ih);
}

}  // namespace

uint32_t CMenu::DrawColour() const {
  // The top byte of colour is its alpha. 0xFFFFFFFF with fade 0.5 gives 127.5, cut to 127, so the
  // result is 0x7FFFFFFF.
  float alpha = static_cast<float>(colour >> 24) * fade;
  // Written as a negated ">" so that a NaN product also becomes 0 before the cast to an integer.
  if (!(alpha > 0.0f)) alpha = 0.0f;
  if (alpha > 255.0f) alpha = 255.0f;
  return (static_cast<uint32_t>(alpha) << 24) | (colour & 0x00FFFFFFu);
}

void CMenu::DrawMenu() {
  const uint32_t c = DrawColour();

  if (bgImage[0] != '\0') {
    if (Texture* t = g_SpriteManager.GetTexture(bgImage))
      g_SpriteManager.DrawSprite(t, xc, yc, width, height, 0, 0, 1, 1, c, SPR_ALPHA);
  }

  for (int i = 0; i < imageCount; ++i) {
    const MenuImage& m = images[i];
    Texture* t = ImageTexture(m.img);
    if (t == nullptr) continue;  // a missing image draws nothing, not a blank quad
    const uint32_t flags = IsWord(m.stretch, "no") ? (SPR_ALPHA | SPR_TEXEL_SIZE) : SPR_ALPHA;
    g_SpriteManager.DrawSprite(t, m.xc, m.yc, m.width, m.height, 0, 0, 1, 1, c, flags);
  }

  for (int i = 0; i < textCount; ++i) {
    const MenuText& t = texts[i];
    if (t.text[0] == '\0') continue;
    const uint32_t flags = AlignFlags(t.align) | StretchTextFlags(t.stretch);
    if (t.font[0] != '\0') {
      // The font name is copied before the switch, so that the restore below does not depend on
      // what the manager reports after loading t.font.
      char remembered[kFontFileSize];
      CopyBounded(remembered, sizeof remembered, g_SpriteManager.GetFontFile());
      g_SpriteManager.LoadFont(t.font);
      g_SpriteManager.PrintText(t.xc, t.yc, t.size, c, flags, t.text);
      g_SpriteManager.LoadFont(remembered);
    } else {
      g_SpriteManager.PrintText(t.xc, t.yc, t.size, c, flags, t.text);
    }
  }

  for (int i = 0; i < editCount; ++i) {
    const MenuEdit& e = edits[i];
    // One byte more than the text field: 99 characters of content, the cursor and the terminator
    // fit exactly.
    char shown[kMenuLongTextSize + 1];
    snprintf(shown, sizeof shown, "%s%c", e.text, CursorCharacter());
    // Edit content is what the player typed, not a language key, so it carries TXT_LITERAL, unlike
    // the texts and button labels.
    const uint32_t flags = AlignFlags(e.align) | StretchTextFlags(e.stretch) | TXT_LITERAL;
    g_SpriteManager.PrintText(e.xc, e.yc, e.size, c, flags, shown);
  }

  DrawButtons(c);
  DrawSliders(c);
}

void CMenu::DrawButtons(uint32_t c) {
  char remembered[kFontFileSize];
  CopyBounded(remembered, sizeof remembered, g_SpriteManager.GetFontFile());
  float W = 0, H = 0;
  ScreenSize(&W, &H);

  for (int i = 0; i < buttonCount; ++i) {
    MenuButton& b = buttons[i];
    const char* image = b.outImg;
    const char* font = buttonFont;
    // The state with both flags must be tested first, or the plain hover branch would take it. A
    // checked button uses buttonOverFont even without the pointer on it.
    if (b.hover && b.checked) {
      image = b.overImgChecked;
      font = buttonOverFont;
    } else if (b.hover) {
      image = b.overImg;
      font = buttonOverFont;
    } else if (b.checked) {
      image = b.outImgChecked;
      font = buttonOverFont;
    }
    // The font stays switched for the following buttons; the one before the buttons comes back at the end.
    if (font[0] != '\0') g_SpriteManager.LoadFont(font);
    Texture* texture = ImageTexture(image);

    const bool texelSize = IsWord(b.stretch, "no");
    // Set again on each draw; only a texel-sized button on a screen of known size replaces it
    // below.
    b.textSize = kMenuButtonTextSize;
    uint32_t spriteFlags = SPR_ALPHA;
    uint32_t textFlags = 0;
    if (texelSize) {
      spriteFlags |= SPR_TEXEL_SIZE;
      textFlags |= TXT_TEXEL_SIZE;
      // Guards the divisions by the screen size. While the size is unknown the button keeps its
      // earlier width and height.
      if (W > 0 && H > 0) {
        // The click area follows the image, and the label uses the font's own cell height.
        int tw = 0, th = 0;
        CSpriteManager::GetTextureSize(texture, &tw, &th);
        // Pixels become screen fractions: an image 160 pixels wide on an 800 pixel screen gives
        // 0.2. HitButton reads these values, which is why drawing has to come before clicking.
        b.width = static_cast<float>(tw) / W;
        b.height = static_cast<float>(th) / H;
        int fw = 0, fh = 0;
        CSpriteManager::GetTextureSize(g_SpriteManager.GetFontTexture(), &fw, &fh);
        // Texture height divided by the cells in a column gives one cell in pixels, then a screen
        // fraction: 256 / 16 / 600 is about 0.027. It measures the font loaded for this button, so
        // it must follow the LoadFont above.
        b.textSize = static_cast<float>(fh) / static_cast<float>(g_SymbolsInCol) / H;
      }
    }
    if (texture != nullptr)
      g_SpriteManager.DrawSprite(texture, b.xc, b.yc, b.width, b.height, 0, 0, 1, 1, c, spriteFlags);

    if (b.text[0] != '\0') {
      float x = b.xc;
      if (IsWord(b.align, "left")) {
        // xc is the centre of the box, so the label starts half a width beyond the right edge.
        // With xc 0.5 and width 0.2 the box ends at 0.6 and the text starts at 0.7; "right"
        // mirrors this.
        x = b.xc + b.width;
      } else if (IsWord(b.align, "right")) {
        x = b.xc - b.width;
        textFlags |= TXT_RIGHT;
      } else {
        textFlags |= TXT_CENTRE;
      }
      g_SpriteManager.PrintText(x, b.yc, b.textSize, c, textFlags, b.text);
    }
  }
  g_SpriteManager.LoadFont(remembered);
}

void CMenu::DrawSliders(uint32_t c) {
  float W = 0, H = 0;
  ScreenSize(&W, &H);
  for (int i = 0; i < sliderCount; ++i) {
    MenuSlider& s = sliders[i];
    Texture* bar = ImageTexture(s.hover ? s.overSliderImg : s.outSliderImg);
    Texture* thumb = ImageTexture(s.hover ? s.overThumbImg : s.outThumbImg);
    if (W <= 0 || H <= 0) continue;
    int tw = 0, th = 0;
    CSpriteManager::GetTextureSize(bar, &tw, &th);
    // Bar and thumb sizes are refreshed on each draw from the image in use; SliderPosition relies
    // on the bar size.
    s.barWidth = static_cast<float>(tw) / W;
    s.barHeight = static_cast<float>(th) / H;
    CSpriteManager::GetTextureSize(thumb, &tw, &th);
    s.thumbWidth = static_cast<float>(tw) / W;
    s.thumbHeight = static_cast<float>(th) / H;
    const uint32_t flags = SPR_ALPHA | SPR_TEXEL_SIZE;
    if (bar != nullptr)
      g_SpriteManager.DrawSprite(bar, s.xc, s.yc, s.barWidth, s.barHeight, 0, 0, 1, 1, c, flags);
    // The value runs from the bar's left edge to its right edge. With xc 0.5, barWidth 0.4 and
    // value 0.75 the thumb centre is 0.5 - 0.2 + 0.3 = 0.6. SliderPosition is the inverse.
    const float thumbX = s.xc - s.barWidth / 2 + s.barWidth * s.value;
    if (thumb != nullptr)
      g_SpriteManager.DrawSprite(thumb, thumbX, s.yc, s.thumbWidth, s.thumbHeight, 0, 0, 1, 1, c, flags);
  }
}

bool CMenu::HitButton(const MenuButton& button, int px, int py) const {
  float W = 0, H = 0;
  ScreenSize(&W, &H);
  // xc and yc are the centre, while InsideBox takes the left top corner, hence the half sizes.
  return InsideBox(button.xc - button.width / 2, button.yc - button.height / 2, button.width, button.height,
                   px, py, W, H);
}

float CMenu::SliderPosition(const MenuSlider& slider, int px, int py) const {
  float W = 0, H = 0;
  ScreenSize(&W, &H);
  const float left = slider.xc - slider.barWidth / 2;
  const float top = slider.yc - slider.barHeight / 2;
  // A barWidth of 0, as before the first draw, counts as a miss and also keeps the division below
  // from dividing by zero.
  if (W <= 0 || slider.barWidth <= 0 ||
      !InsideBox(left, top, slider.barWidth, slider.barHeight, px, py, W, H))
    return -1.0f;
  return (static_cast<float>(px) / W - left) / slider.barWidth;
}

void CMenu::ApplyRadioGroup(int i) {
  if (i < 0 || i >= kMaxMenuButtons || i >= buttonCount) return;
  const char* group = buttons[i].radioGroup;
  // Without this return, all buttons with an empty group name would match each other below and be
  // unchecked.
  if (group[0] == '\0') return;
  // HandleMenuInput flips a toggle before calling this, so a click on an already checked member
  // goes 1, 0, 1 and the group keeps its choice.
  buttons[i].checked = 1;
  for (int j = 0; j < buttonCount; ++j) {
    if (j != i && strcmp(buttons[j].radioGroup, group) == 0) buttons[j].checked = 0;
  }
}

void CMenu::PlayMenuSound(const char* file) {
  if (file[0] != '\0') g_OggManager.PlaySound(g_OggManager.GetSample(file), 0, 1.0f);
}

bool CMenu::LeftButtonHeld() const {
  // Bit 0x8000 of the key state means the button is down at this moment.
  return keyStateWindow_ != nullptr && (keyStateWindow_->GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
}

void CMenu::StoreChecked(const MenuButton& button) {
  // The same two conditions under which LoadMenu reads the state back; keep them in step.
  if (button.outImgChecked[0] == '\0' || button.name[0] == '\0') return;
  char value[16];
  snprintf(value, sizeof value, "%d", button.checked);
  WriteSetting(kOptionsSection, button.name, value);  // a failing write is ignored
}

const char* CMenu::PressButton(int i) {
  MenuButton& b = buttons[i];
  PlayMenuSound(clickSound);
  // Remember the group's states so that every toggle the click changed is stored as shown.
  int before[kMaxMenuButtons];
  for (int j = 0; j < buttonCount; ++j) before[j] = buttons[j].checked;
  if (b.outImgChecked[0] != '\0') b.checked = !b.checked;
  ApplyRadioGroup(i);
  for (int j = 0; j < buttonCount; ++j) {
    if (j == i ? b.outImgChecked[0] != '\0' : buttons[j].checked != before[j]) StoreChecked(buttons[j]);
  }
  return b.action;
}

const char* CMenu::SetSliderValue(int i, float value) {
  MenuSlider& s = sliders[i];
  s.value = value;
  if (s.name[0] != '\0') {
    char text[32];
    snprintf(text, sizeof text, "%f", s.value);
    WriteSetting(kOptionsSection, s.name, text);
  }
  return s.action;
}

const char* CMenu::HandleNavigationKey(uintptr_t key) {
  const bool up = key == static_cast<uintptr_t>(VK_UP), down = key == static_cast<uintptr_t>(VK_DOWN);
  const bool left = key == static_cast<uintptr_t>(VK_LEFT), right = key == static_cast<uintptr_t>(VK_RIGHT);
  if (!up && !down && !left && !right && key != static_cast<uintptr_t>(VK_RETURN)) return nullptr;

  // The items the highlight visits, top to bottom, then left to right.
  struct Item {
    bool slider;
    int index;
    float x, y;
  };
  Item items[kMaxMenuButtons + kMaxMenuSliders];
  int count = 0;
  for (int i = 0; i < buttonCount; ++i)
    if (buttons[i].action[0] != '\0') items[count++] = {false, i, buttons[i].xc, buttons[i].yc};
  for (int i = 0; i < sliderCount; ++i) items[count++] = {true, i, sliders[i].xc, sliders[i].yc};
  if (count == 0) return kNoAction;
  std::stable_sort(items, items + count,
                   [](const Item& a, const Item& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
  int current = -1;
  for (int k = 0; k < count && current < 0; ++k)
    if (items[k].slider ? sliders[items[k].index].hover : buttons[items[k].index].hover) current = k;

  if (current >= 0 && items[current].slider && (left || right)) {
    const float v = sliders[items[current].index].value + (right ? kMenuSliderKeyStep : -kMenuSliderKeyStep);
    PlayMenuSound(clickSound);
    return SetSliderValue(items[current].index, std::clamp(v, 0.0f, 1.0f));
  }
  if (key == static_cast<uintptr_t>(VK_RETURN))
    return current >= 0 && !items[current].slider ? PressButton(items[current].index) : kNoAction;

  const int step = up || left ? -1 : 1;
  const int next = current < 0 ? (step > 0 ? 0 : count - 1) : (current + step + count) % count;
  for (int i = 0; i < buttonCount; ++i) buttons[i].hover = 0;
  for (int i = 0; i < sliderCount; ++i) sliders[i].hover = 0;
  if (items[next].slider)
    sliders[items[next].index].hover = 1;
  else
    buttons[items[next].index].hover = 1;
  PlayMenuSound(overSound);
  return kNoAction;
}

const char* CMenu::HandleMenuInput(uint32_t kind, uintptr_t code, int px, int py) {
  if (kind != WM_MOUSEMOVE && kind != WM_LBUTTONDOWN && kind != WM_KEYDOWN && kind != WM_CHAR)
    return kNoAction;

  for (int i = 0; i < buttonCount; ++i) {
    MenuButton& b = buttons[i];
    const bool hit = HitButton(b, px, py);
    if (kind == WM_MOUSEMOVE) {
      if (hit) {
        if (!b.hover) PlayMenuSound(overSound);
        b.hover = 1;
      } else {
        b.hover = 0;
      }
    } else if (kind == WM_LBUTTONDOWN && hit) {
      return PressButton(i);
    }
  }

  for (int i = 0; i < sliderCount; ++i) {
    MenuSlider& s = sliders[i];
    if (kind != WM_MOUSEMOVE && kind != WM_LBUTTONDOWN) break;
    const float p = SliderPosition(s, px, py);
    const bool onBar = p >= 0.0f && p <= 1.0f;
    if (kind == WM_MOUSEMOVE) {
      if (!onBar) {
        s.hover = 0;
        continue;
      }
      if (!s.hover) PlayMenuSound(overSound);
      s.hover = 1;
      if (!LeftButtonHeld()) continue;
    } else {
      if (!onBar) continue;
      PlayMenuSound(clickSound);
    }
    return SetSliderValue(i, p);
  }

  if (kind == WM_KEYDOWN) {
    if (const char* action = HandleNavigationKey(code)) return action;
  }
  if (kind == WM_KEYDOWN && code == static_cast<uintptr_t>(VK_BACK)) {
    for (int i = 0; i < editCount; ++i) {
      size_t length = strlen(edits[i].text);
      if (length > 0) {
        edits[i].text[length - 1] = '\0';
        break;
      }
    }
  } else if (kind == WM_CHAR && code > 0 && code <= 0xFF) {
    const char ch = static_cast<char>(code);
    const bool drawable = g_SpriteManager.SymbolIndex(ch) >= 0 || ch == ' ';
    for (int i = 0; i < editCount && drawable; ++i) {
      MenuEdit& e = edits[i];
      const size_t length = strlen(e.text);
      const float maxlen = e.maxlen;
      const size_t limit = maxlen > 0 ? static_cast<size_t>(TruncPixel(maxlen)) : 0;
      if (strchr(e.blockedchars, ch) != nullptr || length >= static_cast<size_t>(kMaxEditTyped) ||
          length >= limit)
        continue;
      e.text[length] = ch;
      e.text[length + 1] = '\0';
    }
  }
  return kNoAction;
}
