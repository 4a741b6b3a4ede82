// The "Video Setup" dialog: a list of the mode texts with an OK button.
// OK stores the selected text as VIDEO/Mode; Esc or the close box cancels
// and stores nothing. The dialog's behaviour (selection, keys, clicks, what
// is written) lives here and is driven by window messages, so it works the
// same on a screen and in tests; Run shows it in a window of its own.
#pragma once

#include <cstdint>

#include "app/VideoModes.h"

struct TrueTypeFace;

class CVideoSetupDialog {
 public:
  static constexpr int kWidth = 260;  // window size in pixels
  static constexpr int kHeight = 250;
  static constexpr int kResultOpen = 0;
  static constexpr int kResultOk = 1;
  static constexpr int kResultCancel = 2;

  // texts stay owned by the caller and must outlive the dialog.
  CVideoSetupDialog(const ModeText* texts, int count);
  ~CVideoSetupDialog();

  // Fills the list and selects the configured mode, else the desktop's, else a fallback text.
  void Open(const char* configuredMode, const char* desktopMode = "");
  // Handles one window message; returns the result (kResultOpen while it stays open).
  int HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Draws the dialog into kWidth x kHeight pixels of 0xAARRGGBB.
  void Draw(uint32_t* pixels);

  int Selection() const { return selection_; }
  int Result() const { return result_; }

  // Shows the dialog modally in a window of its own; returns its result
  // (kResultCancel when no window can be opened or nobody can answer it).
  int Run(const char* configuredMode, const char* desktopMode = "");

 private:
  void Select(int index);
  void PressOk();
  int RowAt(int x, int y) const;

  const ModeText* texts_;
  int count_;
  int selection_ = -1;
  int topRow_ = 0;
  int result_ = kResultOpen;
  TrueTypeFace* face_ = nullptr;
};
