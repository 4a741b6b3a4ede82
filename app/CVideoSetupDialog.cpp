#include "app/CVideoSetupDialog.h"

#include <cstring>
#include <vector>

#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "platform/Display.h"
#include "platform/TrueType.h"
#include "platform/Window.h"

namespace {

// Layout in pixels.
constexpr int kGroupX = 10, kGroupY = 10, kGroupW = 240, kGroupH = 190;
constexpr int kListX = 22, kListY = 30, kListW = 216, kListH = 162;
constexpr int kRowHeight = 16;
constexpr int kVisibleRows = (kListH - 2) / kRowHeight;
constexpr int kOkX = 95, kOkY = 212, kOkW = 70, kOkH = 26;
constexpr int kTextPixels = 12;

constexpr uint32_t kFaceColour = 0xFFD4D0C8;   // dialog background
constexpr uint32_t kShadow = 0xFF808080;
constexpr uint32_t kLight = 0xFFFFFFFF;
constexpr uint32_t kDark = 0xFF404040;
constexpr uint32_t kListBack = 0xFFFFFFFF;
constexpr uint32_t kHighlight = 0xFF0A246A;
constexpr uint32_t kText = 0xFF000000;

struct Canvas {
  uint32_t* pixels;
  void Fill(int x, int y, int w, int h, uint32_t c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i)
        if (i >= 0 && j >= 0 && i < CVideoSetupDialog::kWidth && j < CVideoSetupDialog::kHeight)
          pixels[j * CVideoSetupDialog::kWidth + i] = c;
  }
  void Frame(int x, int y, int w, int h, uint32_t topLeft, uint32_t bottomRight) {
    Fill(x, y, w, 1, topLeft);
    Fill(x, y, 1, h, topLeft);
    Fill(x, y + h - 1, w, 1, bottomRight);
    Fill(x + w - 1, y, 1, h, bottomRight);
  }
  // Text with its line top-left at (x, y), clipped to the box [x, clipRight).
  void Text(TrueTypeFace* face, const char* text, int x, int y, int clipRight, uint32_t colour) {
    if (!face) return;
    const int w = clipRight - x, h = kRowHeight;
    if (w <= 0) return;
    std::vector<uint8_t> coverage(static_cast<size_t>(w) * h, 0);
    int pen = 0;
    for (const char* p = text; *p && pen < w; ++p)
      pen += TrueTypeDrawChar(face, static_cast<unsigned char>(*p), coverage.data(), w, h, w, pen, 0);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        int px = x + i, py = y + j;
        uint32_t a = coverage[static_cast<size_t>(j) * w + i];
        if (!a || px < 0 || py < 0 || px >= CVideoSetupDialog::kWidth || py >= CVideoSetupDialog::kHeight)
          continue;
        uint32_t& dst = pixels[py * CVideoSetupDialog::kWidth + px];
        uint32_t out = 0xFF000000;
        for (int shift = 0; shift < 24; shift += 8) {
          uint32_t s = (colour >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
          out |= ((s * a + d * (255 - a)) / 255) << shift;
        }
        dst = out;
      }
  }
};

bool Inside(int x, int y, int bx, int by, int bw, int bh) {
  return x >= bx && y >= by && x < bx + bw && y < by + bh;
}

}  // namespace

CVideoSetupDialog::CVideoSetupDialog(const ModeText* modeTexts, int modeCount)
    : texts(modeTexts), count(modeCount) {}

CVideoSetupDialog::~CVideoSetupDialog() {
  if (face) TrueTypeCloseFace(face);
}

void CVideoSetupDialog::Open(const char* configuredMode) {
  result = kResultOpen;
  topRow = 0;
  selection = -1;
  Select(DialogDefaultSelection(texts, count, configuredMode));
}

void CVideoSetupDialog::Select(int index) {
  if (count == 0 || index < 0) return;
  if (index >= count) index = count - 1;
  selection = index;
  if (selection < topRow) topRow = selection;
  if (selection >= topRow + kVisibleRows) topRow = selection - kVisibleRows + 1;
}

void CVideoSetupDialog::PressOk() {
  // Without a selected line OK does nothing and the dialog stays open.
  if (selection < 0) return;
  WriteSetting("VIDEO", "Mode", texts[selection]);
  result = kResultOk;
}

int CVideoSetupDialog::RowAt(int x, int y) const {
  if (!Inside(x, y, kListX + 1, kListY + 1, kListW - 2, kListH - 2)) return -1;
  int row = topRow + (y - kListY - 1) / kRowHeight;
  return row < count ? row : -1;
}

int CVideoSetupDialog::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (result != kResultOpen) return result;
  const int x = static_cast<int>(lParam & 0xFFFF), y = static_cast<int>((lParam >> 16) & 0xFFFF);
  switch (message) {
    case WM_CLOSE:
      result = kResultCancel;
      break;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_RETURN: PressOk(); break;
        case VK_ESCAPE: result = kResultCancel; break;
        case VK_UP: Select(selection < 0 ? 0 : selection > 0 ? selection - 1 : 0); break;
        case VK_DOWN: Select(selection + 1); break;
        case VK_PRIOR: Select(selection - kVisibleRows < 0 ? 0 : selection - kVisibleRows); break;
        case VK_NEXT: Select(selection < 0 ? 0 : selection + kVisibleRows); break;
        case VK_HOME: Select(0); break;
        case VK_END: Select(count - 1); break;
        default: break;
      }
      break;
    case WM_LBUTTONDOWN: {
      int row = RowAt(x, y);
      if (row >= 0) {
        Select(row);
        if (wParam == 2) PressOk();  // double click
      } else if (Inside(x, y, kOkX, kOkY, kOkW, kOkH)) {
        PressOk();
      }
      break;
    }
    default:
      break;
  }
  return result;
}

void CVideoSetupDialog::Draw(uint32_t* pixels) {
  if (!face) {
    // The classic dialog font first; its metric stand-ins otherwise.
    static constexpr const char* kFaces[] = {"MS Sans Serif", "Arial", "DejaVu Sans"};
    for (const char* name : kFaces)
      if (!face) face = TrueTypeOpenFace(name, false, false);
    if (face && !TrueTypeSetPixelHeight(face, kTextPixels)) {
      TrueTypeCloseFace(face);
      face = nullptr;
    }
  }
  Canvas c{pixels};
  c.Fill(0, 0, kWidth, kHeight, kFaceColour);

  // Group box "Video Mode": an etched frame with its caption over the top edge.
  c.Frame(kGroupX, kGroupY, kGroupW, kGroupH, kShadow, kShadow);
  c.Frame(kGroupX + 1, kGroupY + 1, kGroupW, kGroupH, kLight, kLight);
  c.Fill(kGroupX + 6, kGroupY - 6, face ? TrueTypeTextWidth(face, "Video Mode") + 6 : 60, 14, kFaceColour);
  c.Text(face, "Video Mode", kGroupX + 9, kGroupY - 7, kGroupX + kGroupW - 8, kText);

  // The list box.
  c.Fill(kListX, kListY, kListW, kListH, kListBack);
  c.Frame(kListX, kListY, kListW, kListH, kShadow, kLight);
  for (int r = 0; r < kVisibleRows && topRow + r < count; ++r) {
    int index = topRow + r, y = kListY + 1 + r * kRowHeight;
    bool selected = index == selection;
    if (selected) c.Fill(kListX + 1, y, kListW - 2, kRowHeight, kHighlight);
    c.Text(face, texts[index], kListX + 4, y + 1, kListX + kListW - 2, selected ? kLight : kText);
  }

  // The OK button.
  c.Frame(kOkX, kOkY, kOkW, kOkH, kLight, kDark);
  c.Frame(kOkX + 1, kOkY + 1, kOkW - 2, kOkH - 2, kFaceColour, kShadow);
  int okWidth = face ? TrueTypeTextWidth(face, "OK") : 0;
  c.Text(face, "OK", kOkX + (kOkW - okWidth) / 2, kOkY + 6, kOkX + kOkW - 2, kText);
}

int CVideoSetupDialog::Run(const char* configuredMode) {
  Open(configuredMode);
  if (!DisplayIsInteractive()) {
    LogMessage("Video Setup: no interactive display, the dialog is skipped");
    result = kResultCancel;
    return result;
  }
  DialogWindow* window = DialogWindowOpen("Video Setup", kWidth, kHeight);
  if (!window) {
    LogMessage("Video Setup: the dialog window could not be opened");
    result = kResultCancel;
    return result;
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  bool dirty = true;
  while (result == kResultOpen) {
    if (dirty) {
      Draw(pixels.data());
      DialogWindowPresent(window, pixels.data());
      dirty = false;
    }
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    if (!DialogWindowNextMessage(window, &message, &wParam, &lParam, 250)) continue;
    if (message == 0x000F) dirty = true;  // paint
    int before = selection;
    HandleMessage(message, wParam, lParam);
    dirty = dirty || selection != before;
  }
  DialogWindowClose(window);
  return result;
}
