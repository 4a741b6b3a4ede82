/*
 * Runs a modal list dialog that is painted in software into a 32-bit pixel buffer. Run opens a
 * window and loops: it draws when something changed, waits for a message and passes it to
 * HandleMessage, which moves the selection or sets result_. Keys and clicks move the selection
 * through Select, which keeps the selected line inside the visible rows, and confirm it through
 * PressOk, which writes the setting. Once result_ leaves kResultOpen the loop ends, and further
 * messages change nothing until Open resets the dialog.
 */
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
// The frame takes one pixel at the top and bottom, so (162 - 2) / 16 gives 10 rows with nothing
// left over. A list height that leaves a remainder would let RowAt return a line that Draw does
// not show.
constexpr int kVisibleRows = (kListH - 2) / kRowHeight;
constexpr int kOkX = 95, kOkY = 212, kOkW = 70, kOkH = 26;
constexpr int kTextPixels = 12;

constexpr uint32_t kFaceColour = 0xFFD4D0C8;  // dialog background
constexpr uint32_t kShadow = 0xFF808080;
constexpr uint32_t kLight = 0xFFFFFFFF;
constexpr uint32_t kDark = 0xFF404040;
constexpr uint32_t kListBack = 0xFFFFFFFF;
constexpr uint32_t kHighlight = 0xFF0A246A;
constexpr uint32_t kText = 0xFF000000;

struct Canvas {
  uint32_t* pixels;
  // Clips pixel by pixel against the dialog size, so a box may reach past the edge; a zero or
  // negative width or height paints nothing.
  void Fill(int x, int y, int w, int h, uint32_t c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i)
        if (i >= 0 && j >= 0 && i < CVideoSetupDialog::kWidth && j < CVideoSetupDialog::kHeight)
          pixels[j * CVideoSetupDialog::kWidth + i] = c;
  }
  // The bottom and right edges are painted last, so the top right and bottom left corners take the
  // bottomRight colour.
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
    // Glyphs are gathered as 8-bit coverage in a box one row high and blended afterwards, which
    // also cuts off whatever would pass clipRight.
    std::vector<uint8_t> coverage(static_cast<size_t>(w) * h, 0);
    int pen = 0;
    // The cast below keeps bytes above 127 positive where char is signed.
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
        // Mixes the three colour channels by coverage: black text (0) on white (255) at a = 128
        // gives (0 + 255 * 127) / 255 = 127. Alpha is not mixed but set to 0xFF.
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

// The font is not opened here but by the first Draw, so a dialog driven by messages alone needs
// none.
CVideoSetupDialog::CVideoSetupDialog(const ModeText* modeTexts, int modeCount)
    : texts_(modeTexts), count_(modeCount) {}

CVideoSetupDialog::~CVideoSetupDialog() {
  if (face_) TrueTypeCloseFace(face_);
}

// Scroll and selection are cleared before Select, which returns early on an empty list or a
// negative index and would otherwise leave the state of an earlier showing.
void CVideoSetupDialog::Open(const char* configuredMode, const char* desktopMode) {
  result_ = kResultOpen;
  topRow_ = 0;
  selection_ = -1;
  Select(DialogDefaultSelection(texts_, count_, configuredMode, desktopMode));
}

void CVideoSetupDialog::Select(int index) {
  if (count_ == 0 || index < 0) return;
  if (index >= count_) index = count_ - 1;
  selection_ = index;
  if (selection_ < topRow_) topRow_ = selection_;
  if (selection_ >= topRow_ + kVisibleRows) topRow_ = selection_ - kVisibleRows + 1;
}

void CVideoSetupDialog::PressOk() {
  // Without a selected line OK does nothing and the dialog stays open.
  if (selection_ < 0) return;
  WriteSetting("VIDEO", "Mode", texts_[selection_]);
  result_ = kResultOk;
}

// Returns an index into the texts, not a row on screen: y = 63 with topRow_ 3 gives 3 + (63 - 30 -
// 1) / 16 = 5. The list's frame and the blank space under a short list give -1.
int CVideoSetupDialog::RowAt(int x, int y) const {
  if (!Inside(x, y, kListX + 1, kListY + 1, kListW - 2, kListH - 2)) return -1;
  int row = topRow_ + (y - kListY - 1) / kRowHeight;
  return row < count_ ? row : -1;
}

int CVideoSetupDialog::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (result_ != kResultOpen) return result_;
  // x is in the low 16 bits and y in the next 16. They are read as unsigned, so a negative
  // coordinate becomes a large number and misses every box.
  const int x = static_cast<int>(lParam & 0xFFFF), y = static_cast<int>((lParam >> 16) & 0xFFFF);
  switch (message) {
    case WM_CLOSE:
      result_ = kResultCancel;
      break;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_RETURN:
          PressOk();
          break;
        case VK_ESCAPE:
          result_ = kResultCancel;
          break;
        case VK_UP:
          Select(selection_ < 0 ? 0 : selection_ > 0 ? selection_ - 1 : 0);
          break;
        case VK_DOWN:
          // With nothing selected this is -1 + 1, the first line; on the last line Select clamps
          // the step.
          Select(selection_ + 1);
          break;
        case VK_PRIOR:
          Select(selection_ - kVisibleRows < 0 ? 0 : selection_ - kVisibleRows);
          break;
        case VK_NEXT:
          Select(selection_ < 0 ? 0 : selection_ + kVisibleRows);
          break;
        case VK_HOME:
          Select(0);
          break;
        case VK_END:
          Select(count_ - 1);
          break;
        default:
          break;
      }
      break;
    case WM_LBUTTONDOWN: {
      int row = RowAt(x, y);
      if (row >= 0) {
        Select(row);
        // Select has already moved to the clicked line, so PressOk stores that one.
        if (wParam == 2) PressOk();  // double click
      } else if (Inside(x, y, kOkX, kOkY, kOkW, kOkH)) {
        PressOk();
      }
      break;
    }
    default:
      break;
  }
  return result_;
}

void CVideoSetupDialog::Draw(uint32_t* pixels) {
  // The font stays open until the destructor. If no face opens or the size is refused, face_ stays
  // null, Text draws nothing and the next Draw tries again.
  if (!face_) {
    // The classic dialog font first; its metric stand-ins otherwise.
    static constexpr const char* kFaces[] = {"MS Sans Serif", "Arial", "DejaVu Sans"};
    for (const char* name : kFaces)
      if (!face_) face_ = TrueTypeOpenFace(name, false, false);
    if (face_ && !TrueTypeSetPixelHeight(face_, kTextPixels)) {
      TrueTypeCloseFace(face_);
      face_ = nullptr;
    }
  }
  Canvas c{pixels};
  c.Fill(0, 0, kWidth, kHeight, kFaceColour);

  // Group box "Video Mode": an etched frame with its caption over the top edge.
  c.Frame(kGroupX, kGroupY, kGroupW, kGroupH, kShadow, kShadow);
  c.Frame(kGroupX + 1, kGroupY + 1, kGroupW, kGroupH, kLight, kLight);
  c.Fill(kGroupX + 6, kGroupY - 6, face_ ? TrueTypeTextWidth(face_, "Video Mode") + 6 : 60, 14, kFaceColour);
  c.Text(face_, "Video Mode", kGroupX + 9, kGroupY - 7, kGroupX + kGroupW - 8, kText);

  // The list box.
  c.Fill(kListX, kListY, kListW, kListH, kListBack);
  c.Frame(kListX, kListY, kListW, kListH, kShadow, kLight);
  for (int r = 0; r < kVisibleRows && topRow_ + r < count_; ++r) {
    int index = topRow_ + r, y = kListY + 1 + r * kRowHeight;
    bool selected = index == selection_;
    if (selected) c.Fill(kListX + 1, y, kListW - 2, kRowHeight, kHighlight);
    c.Text(face_, texts_[index], kListX + 4, y + 1, kListX + kListW - 2, selected ? kLight : kText);
  }

  // The OK button.
  c.Frame(kOkX, kOkY, kOkW, kOkH, kLight, kDark);
  c.Frame(kOkX + 1, kOkY + 1, kOkW - 2, kOkH - 2, kFaceColour, kShadow);
  int okWidth = face_ ? TrueTypeTextWidth(face_, "OK") : 0;
  c.Text(face_, "OK", kOkX + (kOkW - okWidth) / 2, kOkY + 6, kOkX + kOkW - 2, kText);
}

int CVideoSetupDialog::Run(const char* configuredMode, const char* desktopMode) {
  // Open sets result_ to kResultOpen, so it has to come before the early exits, which replace that
  // with kResultCancel.
  Open(configuredMode, desktopMode);
  if (!DisplayIsInteractive()) {
    LogMessage("Video Setup: no interactive display, the dialog is skipped");
    result_ = kResultCancel;
    return result_;
  }
  DialogWindow* window = DialogWindowOpen("Video Setup", kWidth, kHeight);
  if (!window) {
    LogMessage("Video Setup: the dialog window could not be opened");
    result_ = kResultCancel;
    return result_;
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  bool dirty = true;
  while (result_ == kResultOpen) {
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
    // The list scrolls only inside Select, to keep the selected line in view, so comparing the
    // selection is enough to notice a change in the picture.
    int before = selection_;
    HandleMessage(message, wParam, lParam);
    dirty = dirty || selection_ != before;
  }
  DialogWindowClose(window);
  return result_;
}
