// The Controls screen under Options: every action of the key-binding table
// in a row, its two keys, mouse button and two pad buttons in columns. A
// cell is changed by choosing it and pressing what it should be (Esc, or a
// pad's Back, cancels); a code bound elsewhere is swapped, and the screen
// says which; Delete empties a cell; Reset brings every default back. Each
// change is saved and in play at once. The arrows, Enter and Esc or a pad
// (d-pad, A, B) drive it as well as the mouse.
#include <cstdio>
#include <cstring>

#include "app/FrontEnd.h"
#include "app/InputActions.h"
#include "app/KeyBindings.h"
#include "app/ScreenState.h"
#include "foundation/Settings.h"
#include "media/BitmapFont.h"
#include "media/COggManager.h"
#include "media/CSpriteManager.h"
#include "platform/Window.h"

CWidget g_controlsBack, g_controlsReset;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kDimText = 0xFFBBBBBB;
constexpr uint32_t kSelectedCell = 0x66FFAA33;
constexpr uint32_t kCapturingCell = 0xCCFF5522;
constexpr float kFirstRowY = 0.25f;
constexpr float kRowStep = 0.047f;
constexpr float kHeaderY = 0.205f;
constexpr float kLabelX = 0.30f;
constexpr float kColumnX[kBindingSlots] = {0.385f, 0.50f, 0.615f, 0.73f, 0.845f};
constexpr float kCellW = 0.11f;
constexpr float kCellH = 0.04f;
constexpr float kCellText = 0.028f;
constexpr float kMessageY = 0.82f;
constexpr float kHelpY = 0.865f;
constexpr int kButtonsRow = kKeyBindingCount;  // the row of Back and Reset, under the table
constexpr const char* const kColumnKeys[kBindingSlots] = {"Key", "Key 2", "Mouse", "Pad", "Pad 2"};

int s_row = 0, s_column = 0;  // the chosen cell; in the buttons row column 0 is Back, 1 Reset
int s_capture = -1;           // the slot waiting for a press, -1 for none
char s_message[kWidgetTextSize] = {};

void PlayConfirmSound() {
  g_OggManager.PlaySound(g_OggManager.FindSoundEvent(kConfirmSound), 0, 1.0f);
}

// The translation of an English text, or the text itself when there is none.
void Translated(const char* key, char* out, size_t outSize) {
  const char* t = GetLanguageText(key);
  snprintf(out, outSize, "%s", t[0] != '\0' ? t : key);
}

// The translated template with %1 and %2 replaced by a and b (placeholders, never a printf format).
void Say(const char* templateKey, const char* a, const char* b = "") {
  char pattern[kWidgetTextSize];
  Translated(templateKey, pattern, sizeof pattern);
  size_t n = 0;
  for (const char* p = pattern; *p && n + 1 < sizeof s_message; ++p) {
    const char* insert = nullptr;
    if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) insert = p[1] == '1' ? a : b;
    if (insert == nullptr) {
      s_message[n++] = *p;
      continue;
    }
    for (const char* q = insert; *q && n + 1 < sizeof s_message; ++q) s_message[n++] = *q;
    ++p;
  }
  s_message[n] = '\0';
}

float RowY(int row) {
  return kFirstRowY + kRowStep * static_cast<float>(row);
}

int ColumnsOf(int row) {
  return row == kButtonsRow ? 2 : kBindingSlots;
}

void Choose(int row, int column) {
  s_row = row < 0 ? 0 : (row > kButtonsRow ? kButtonsRow : row);
  const int columns = ColumnsOf(s_row);
  s_column = column < 0 ? 0 : (column >= columns ? columns - 1 : column);
  g_controlsBack.highlighted = s_row == kButtonsRow && s_column == 0;
  g_controlsReset.highlighted = s_row == kButtonsRow && s_column == 1;
}

// The cell under a client pixel: true with its row and column.
bool CellAt(int px, int py, int* row, int* column) {
  int W = 0, H = 0;
  g_SpriteManager.GetScreenSize(&W, &H);
  if (W <= 0 || H <= 0) return false;
  const float x = static_cast<float>(px) / static_cast<float>(W);
  const float y = static_cast<float>(py) / static_cast<float>(H);
  for (int r = 0; r < g_keyBindingCount; ++r)
    for (int c = 0; c < kBindingSlots; ++c)
      if (x > kColumnX[c] - kCellW / 2 && x < kColumnX[c] + kCellW / 2 && y > RowY(r) - kCellH / 2 &&
          y < RowY(r) + kCellH / 2) {
        *row = r;
        *column = c;
        return true;
      }
  return false;
}

void Saved() {
  SaveKeyBindings();
  RefreshInputBindings();
}

void StartCapture() {
  s_capture = s_column;
  const char* label = g_keyBindings[s_row].label;
  switch (KindOfSlot(s_column)) {
    case CODE_MOUSE:
      Say("Click a mouse button for %1 (Esc cancels)", label);
      break;
    case CODE_PAD:
      Say("Press a pad button for %1 (Back or Esc cancels)", label);
      break;
    default:
      Say("Press a key for %1 (Esc cancels)", label);
      break;
  }
}

void Cancel() {
  s_capture = -1;
  Say("Nothing changed", "");
}

void Apply(int code) {
  const int slot = s_capture;
  s_capture = -1;
  char name[kKeyNameSize];
  CodeName(code, name, sizeof name);
  const RebindResult r = Rebind(s_row, slot, code);
  const char* other = r.otherAction >= 0 ? g_keyBindings[r.otherAction].label : "";
  switch (r.status) {
    case REBIND_REFUSED:
      Say("%1 is kept for the game itself", name);
      return;
    case REBIND_SWAPPED:
      Say("%1 was on %2: the two swapped", name, other);
      break;
    case REBIND_MOVED:
      Say("%1 was on %2: it moved here", name, other);
      break;
    default:
      Say("%1: %2", g_keyBindings[s_row].label, name);
      break;
  }
  PlayConfirmSound();
  Saved();
}

void GoBack() {
  PlayConfirmSound();
  s_capture = -1;
  SwitchScreen(SCREEN_OPTIONS);
  PrepareOptions();
}

void ResetAll() {
  PlayConfirmSound();
  ResetKeyBindings();
  Saved();
  Say("All controls are back to their defaults", "");
}

void Confirm() {
  if (s_row < g_keyBindingCount) {
    StartCapture();
  } else if (s_column == 0) {
    GoBack();
  } else {
    ResetAll();
  }
}

// While a slot waits: the press that fills it, or the key that cancels.
void CaptureInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  const CodeKind kind = KindOfSlot(s_capture);
  if (message == WM_KEYDOWN) {
    if (lParam & (intptr_t(1) << 30)) return;  // the key that started it, repeating
    const int vk = static_cast<int>(wParam);
    if (vk == VK_ESCAPE || vk == VK_GAMEPAD_VIEW) {
      Cancel();
    } else if (KindOfCode(vk) == kind) {
      Apply(vk);
    } else if (IsGamepadKey(vk)) {
      Cancel();  // a pad cannot give a key or a mouse button: its press backs out
    }
    return;
  }
  if (kind != CODE_MOUSE) return;
  if (message == WM_LBUTTONDOWN) Apply(VK_LBUTTON);
  if (message == WM_RBUTTONDOWN) Apply(VK_RBUTTON);
  if (message == WM_MBUTTONDOWN) Apply(VK_MBUTTON);
}

void DrawCell(float x, float y, const char* text, bool selected) {
  if (selected)
    g_SpriteManager.DrawSprite(nullptr, x, y, kCellW, kCellH, 0, 0, 1, 1,
                               s_capture >= 0 ? kCapturingCell : kSelectedCell, SPR_ALPHA);
  g_SpriteManager.PrintText(x, y, kCellText, kWhite, TXT_CENTRE | TXT_LITERAL, text);
}

}  // namespace

void PrepareControls() {
  g_controlsBack.InitItem(0.32f, 0.9325f, 0.3f, 0.04f, "Back", 0);
  g_controlsReset.InitItem(0.68f, 0.9325f, 0.3f, 0.04f, "Reset", 0);
  g_controlsBack.SetText(GetLanguageText("Back"));
  g_controlsReset.SetText(GetLanguageText("Reset"));
  s_capture = -1;
  s_message[0] = '\0';
  Choose(0, 0);
}

bool ControlsCapturing() {
  return s_capture >= 0;
}

int ControlsSelectedRow() {
  return s_row;
}

int ControlsSelectedColumn() {
  return s_column;
}

const char* ControlsMessage() {
  return s_message;
}

void ControlsCellCentre(int row, int column, float* x, float* y) {
  *x = column >= 0 && column < kBindingSlots ? kColumnX[column] : 0.0f;
  *y = RowY(row);
}

void DrawControls() {
  g_SpriteManager.DrawSprite(g_SpriteManager.GetTexture(kOptionsBackground), 0.5f, 0.5f, 1.0f, 1.0f, 0, 0.01f,
                             1, 1, kWhite, 0);
  SetFont(0, false);
  g_SpriteManager.PrintText(0.5f, 0.14f, 0.052f, kWhite, TXT_CENTRE, "CONTROLS");
  for (int c = 0; c < kBindingSlots; ++c)
    g_SpriteManager.PrintText(kColumnX[c], kHeaderY, kCellText, kDimText, TXT_CENTRE, kColumnKeys[c]);
  for (int r = 0; r < g_keyBindingCount; ++r) {
    const float y = RowY(r);
    g_SpriteManager.PrintText(kLabelX, y, kCellText, kWhite, TXT_RIGHT | TXT_LITERAL, g_keyBindings[r].label);
    for (int c = 0; c < kBindingSlots; ++c) {
      char name[kKeyNameSize];
      CodeName(g_keyBindings[r].codes[c], name, sizeof name);
      const bool selected = r == s_row && c == s_column;
      DrawCell(kColumnX[c], y, selected && s_capture >= 0 ? "?" : (name[0] ? name : "-"), selected);
    }
  }
  g_SpriteManager.PrintText(0.5f, kMessageY, kCellText, kWhite, TXT_CENTRE | TXT_LITERAL, s_message);
  char help[kWidgetTextSize];
  Translated("Arrows choose, Enter changes, Delete clears, Esc goes back", help, sizeof help);
  g_SpriteManager.PrintText(0.5f, kHelpY, 0.024f, kDimText, TXT_CENTRE | TXT_LITERAL, help);
  Translated("The left stick always steers", help, sizeof help);
  g_SpriteManager.PrintText(0.5f, kHelpY + 0.03f, 0.024f, kDimText, TXT_CENTRE | TXT_LITERAL, help);
  DrawWidget(&g_controlsBack);
  DrawWidget(&g_controlsReset);
  SetFont(0, false);
}

void ControlsInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (s_capture >= 0) {
    CaptureInput(message, wParam, lParam);
    return;
  }
  const int px = MouseLParamX(lParam), py = MouseLParamY(lParam);
  int row = 0, column = 0;
  switch (message) {
    case WM_MOUSEMOVE:
      if (CellAt(px, py, &row, &column))
        Choose(row, column);
      else if (HitTest(&g_controlsBack, px, py))
        Choose(kButtonsRow, 0);
      else if (HitTest(&g_controlsReset, px, py))
        Choose(kButtonsRow, 1);
      break;
    case WM_LBUTTONDOWN:
      if (CellAt(px, py, &row, &column) || HitTest(&g_controlsBack, px, py) ||
          HitTest(&g_controlsReset, px, py)) {
        ControlsInput(WM_MOUSEMOVE, 0, lParam);
        Confirm();
      }
      break;
    case WM_RBUTTONDOWN:
      GoBack();
      break;
    case WM_KEYDOWN: {
      int vk = static_cast<int>(wParam);
      if (IsGamepadKey(vk)) vk = FrontEndPadKey(vk, false);
      switch (vk) {
        case VK_UP:
          Choose(s_row - 1, s_column);
          break;
        case VK_DOWN:
          Choose(s_row + 1, s_row + 1 == kButtonsRow ? (s_column >= kBindingSlots / 2 ? 1 : 0) : s_column);
          break;
        case VK_LEFT:
          Choose(s_row, s_column - 1);
          break;
        case VK_RIGHT:
          Choose(s_row, s_column + 1);
          break;
        case VK_RETURN:
        case VK_SPACE:
          Confirm();
          break;
        case VK_DELETE:
        case VK_BACK:
          if (s_row < g_keyBindingCount) {
            ClearBinding(s_row, s_column);
            Saved();
            Say("%1: cleared", g_keyBindings[s_row].label);
          }
          break;
        case VK_ESCAPE:
          GoBack();
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
}
