// Kelvaran's application object: the start-up order of every subsystem, the
// per-frame update and drawing, the device-object steps and the window
// messages of the game. The shell reaches it through gp_App; the game never
// does (it asks its GameHost, app/AppGameHost).
#pragma once

#include "app/CD3DApplication.h"

class CGame;
class CSystemFont;

class CMyD3DApplication : public CD3DApplication {
 public:
  CMyD3DApplication();
  ~CMyD3DApplication() override;

  HRESULT CheckDevice(const DeviceChoiceCaps& caps, uint32_t behaviour, int format) override;
  HRESULT InitOnce() override;
  HRESULT InitDeviceObjects() override;
  HRESULT RestoreDeviceObjects() override;
  HRESULT UpdateFrame() override;
  HRESULT DrawFrame() override;
  HRESULT InvalidateDeviceObjects() override;
  HRESULT FinalCleanup() override;
  bool SaveStateDump(const char* path, long frame) override;
  void RunEnding() override;
  bool FrameDue() override;
  intptr_t HandleMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  // Null until the first RestoreDeviceObjects has run, then the window.
  Window* FirstRestoreMarker() const { return firstRestoreMarker_; }

  // A line of text shown at the bottom of every screen for a few seconds (the last one wins).
  void ShowNotice(const char* text);
  const char* Notice() const { return notice_; }
  // Full screen or a window (Alt+Enter, F11), remembered as VIDEO/Fullscreen.
  HRESULT ToggleFullscreen();
  // Saves the last presented frame as a PNG into the user's screenshots folder and says so on
  // screen; false (said too) when it cannot. path, when given, receives the file's path.
  bool SaveScreenshotNow(char* path = nullptr, size_t pathSize = 0);
  // Vsync on or off (VIDEO/Vsync); off, frames are capped at VIDEO/FrameCap a second.
  void SetVsync(bool on);

 private:
  Window* firstRestoreMarker_ = nullptr;
  char notice_[512] = {};
  double noticeUntil_ = 0;  // seconds of the frame clock
};

extern CMyD3DApplication* gp_App;
// gp_Game (game/CGame.h) and gp_SystemFont (media/CSystemFont.h) are set here:
// the game object in InitOnce, the system font at every device restoration.
extern float g_fps;
extern bool g_showFps;
extern bool g_cheatKeysEnabled;  // set by the constructor, never changed

constexpr const char* kFontImage = "Bitmaps\\Common\\font01.png";
constexpr const char* kMainMenuFile = "menu-main.xml";
constexpr float kSystemFontHeight = 0.016f;  // of the client-area height
constexpr int kDefaultFrameCap = 300;        // frames a second with vsync off
constexpr double kNoticeSeconds = 4.0;
constexpr const char* kScreenshotFolder = "screenshots";  // in the saves place
