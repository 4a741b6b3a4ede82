// The generic application: device enumeration, the window, device creation
// and reset, the message and frame loop, pause and timing. A game derives
// from it and overrides the numbered operations; every operation returns an
// HRESULT-style code (negative is failure) and one that a game does not
// override does nothing and succeeds. One instance per process, on the main
// thread; the window procedure forwards every message to HandleMessage.
//
// Scripted runs (tests, benchmarks, the data checker) add: a virtual clock
// stepped once per frame, window input injected at given frames, screenshots
// of given frames and a frame limit after which the run closes itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/ScriptedRun.h"
#include "app/VideoModes.h"
#include "platform/RenderDevice.h"
#include "platform/Result.h"

class Window;

// Display errors.
constexpr HRESULT D3DAPPERR_NODIRECT3D = static_cast<HRESULT>(0x82000001u);
constexpr HRESULT D3DAPPERR_NOWINDOW = static_cast<HRESULT>(0x82000002u);
constexpr HRESULT D3DAPPERR_NOCOMPATIBLEDEVICES = static_cast<HRESULT>(0x82000003u);
constexpr HRESULT D3DAPPERR_NOWINDOWABLEDEVICES = static_cast<HRESULT>(0x82000004u);
constexpr HRESULT D3DAPPERR_NOHARDWAREDEVICE = static_cast<HRESULT>(0x82000005u);
constexpr HRESULT D3DAPPERR_HALNOTCOMPATIBLE = static_cast<HRESULT>(0x82000006u);
constexpr HRESULT D3DAPPERR_NOWINDOWEDHAL = static_cast<HRESULT>(0x82000007u);
constexpr HRESULT D3DAPPERR_NODESKTOPHAL = static_cast<HRESULT>(0x82000008u);
constexpr HRESULT D3DAPPERR_NOHALTHISMODE = static_cast<HRESULT>(0x82000009u);
constexpr HRESULT D3DAPPERR_NONZEROREFCOUNT = static_cast<HRESULT>(0x8200000Au);
constexpr HRESULT D3DAPPERR_MEDIANOTFOUND = static_cast<HRESULT>(0x8200000Bu);
constexpr HRESULT D3DAPPERR_RESIZEFAILED = static_cast<HRESULT>(0x8200000Cu);

// The window's icon, in the data directory (the desktop's own icons are installed beside it).
constexpr const char* kWindowIconFile = "Icons\\kelvaran-64.png";

// Kinds of ShowDisplayError.
constexpr int MSGERR_APPMUSTEXIT = 1;
constexpr int MSGWARN_SWITCHEDTOREF = 2;

constexpr int kDeviceHardware = 1;
constexpr int kDeviceReference = 2;
constexpr int kMaxAdapters = 8;
constexpr int kMaxDevicesPerAdapter = 2;

// The parts of a device's capabilities that the choice of device and behaviour looks at.
struct DeviceChoiceCaps {
  bool hardwareTransformAndLight = false;
  bool pureDevice = false;
  bool canRenderWindowed = false;
};

struct D3DDeviceInfo {
  int deviceType = kDeviceHardware;
  const char* description = "";
  DeviceChoiceCaps caps;
  bool canDoWindowed = false;
  DeviceMode modes[kMaxDeviceModes];
  int modeCount = 0;
  int currentMode = 0;
  bool windowed = false;  // the windowed choice
};

struct D3DAdapterInfo {
  char description[256] = {};
  ModeInfo desktopMode;
  D3DDeviceInfo devices[kMaxDevicesPerAdapter];
  int deviceCount = 0;
  int currentDevice = 0;
};

// What one adapter offers, as the enumeration reads it (from the display, or from a test).
struct AdapterSource {
  char description[256] = {};
  ModeInfo desktopMode;
  std::vector<ModeInfo> modes;                         // as reported, refresh rates included
  DeviceChoiceCaps deviceCaps[kMaxDevicesPerAdapter];  // hardware, reference
  bool hasDevice[kMaxDevicesPerAdapter] = {true, true};
};

class CD3DApplication {
 public:
  CD3DApplication();
  virtual ~CD3DApplication();
  CD3DApplication(const CD3DApplication&) = delete;
  CD3DApplication& operator=(const CD3DApplication&) = delete;

  // The operations a game overrides, in slot order.
  virtual HRESULT AdjustWindowStyle();
  virtual HRESULT CheckDevice(const DeviceChoiceCaps& caps, uint32_t behaviour, int format);
  virtual HRESULT InitOnce() { return S_OK; }
  virtual HRESULT InitDeviceObjects() { return S_OK; }
  virtual HRESULT RestoreDeviceObjects() { return S_OK; }
  virtual HRESULT UpdateFrame() { return S_OK; }
  virtual HRESULT DrawFrame() { return S_OK; }
  virtual HRESULT InvalidateDeviceObjects() { return S_OK; }
  virtual HRESULT DeleteDeviceObjects() { return S_OK; }
  virtual HRESULT FinalCleanup() { return S_OK; }
  // Writes the game's state after frame to path (a scripted run's --dump-state); false when it could not.
  virtual bool SaveStateDump(const char*, long) { return false; }
  // The run ends (its window is closing, the device still stands): what must outlive it is written.
  virtual void RunEnding() {}
  // Whether the next frame is due now (a playback keeps its recording's pace); the loop waits a little.
  virtual bool FrameDue() { return true; }
  // Enumerates devices, creates the window, runs InitOnce, picks the mode, creates the device.
  virtual HRESULT Create(void* instance);
  // The message and frame loop; returns the quit code.
  virtual long Run();
  virtual intptr_t HandleMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Counted pause: no frames while the count is above 0.
  virtual HRESULT Pause(bool on);

  // Draws and presents one frame (or resets a device that needs it).
  HRESULT RenderFrame();
  // Invalidates, resets the device and restores.
  HRESULT ResetDisplay();
  // The same with other presentation parameters (a switch between full screen and a window, vsync).
  HRESULT ResetDisplayWith(const PresentParameters& pp);
  // Switches between full screen (the current mode) and a window of the creation size.
  HRESULT SwitchDisplay(bool toWindowed);
  // Releases the device and runs FinalCleanup.
  void CleanupDisplay();
  // Builds the device list from the display and picks the current device.
  HRESULT EnumerateDevices();
  // Builds the device list from given adapters (the display's, or a test's).
  HRESULT EnumerateDevicesFrom(const AdapterSource* adapters, int count);
  // Mode texts, configured mode, and optionally the Video Setup dialog.
  HRESULT ChooseVideoMode(bool showDialog);
  // Builds the mode texts of the current device and selects the VIDEO/Mode one.
  void SelectConfiguredMode();
  // Makes the mode of the desktop's size the current one; false when the device has none.
  bool SelectDesktopMode();
  // Creates the window (its create message starts the mouse); false on failure.
  bool CreateAppWindow();
  // Creates the device for the current adapter, device and mode.
  HRESULT InitDisplay();
  // Message box for a display error; returns the code.
  HRESULT ShowDisplayError(HRESULT code, int kind);
  // The text ShowDisplayError shows for a code and kind.
  static void DisplayErrorText(HRESULT code, int kind, char* out, size_t outSize);

  // Asks the window to close (the close message).
  void RequestClose();
  Window* GetWindow() const { return window_.get(); }
  RenderDevice* GetDevice() const { return device_.get(); }
  D3DAdapterInfo* CurrentAdapter() { return adapterCount_ ? &adapters_[currentAdapter_] : nullptr; }
  D3DDeviceInfo* CurrentDevice();
  int PauseCount() const { return pauseCount; }
  // The process's exit code: 1 once a fatal display error was shown, else 0.
  int ExitCode() const { return exitCode_; }
  void SetExitCode(int code) { exitCode_ = code; }

  // Scripted runs: options and the script's messages (before Create).
  void SetRunOptions(const RunOptions& options, std::vector<ScriptMessage> script);
  // The command line's display choice (before Create): a window, full screen, or neither
  // (then VIDEO/Fullscreen decides, full screen when absent).
  void SetDisplayChoice(bool windowedRun, bool fullscreenRun);
  // Frames a second at most while vsync is off (0: no cap).
  void SetFrameCap(int framesPerSecond) { frameCap_ = framesPerSecond; }
  // Frames presented by RenderFrame so far.
  long PresentedFrames() const { return presentedFrames_; }

  char windowTitle[256] = {};
  uint32_t creationWidth = 400, creationHeight = 300;
  bool useDepthBuffer = false;
  uint32_t minDepthBits = 16;
  uint32_t minStencilBits = 0;
  bool showCursorFullscreen = true;
  bool windowed = false;
  bool waitForRetrace = true;
  bool frameMoving = true;
  bool singleStep = false;
  bool active = false;
  bool ready = false;
  float appTime = 0, elapsedTime = 0;
  uint32_t backBufferWidth = 0, backBufferHeight = 0;
  float aspectRatio = 1.0f;

  ModeText modeTexts[kMaxDeviceModes] = {};
  int modeTextCount = 0;

 protected:
  std::unique_ptr<Window> window_;
  std::unique_ptr<RenderDevice> device_;
  bool displayOpen_ = false;  // the display services stand in for the Direct3D object

  D3DAdapterInfo adapters_[kMaxAdapters];
  int adapterCount_ = 0;
  int currentAdapter_ = 0;
  int pauseCount = 0;
  int clientWidth_ = 0, clientHeight_ = 0;  // saved client size of the window

 private:
  void ReleaseDisplay();
  bool WaitForFrameCap();  // true while the next frame is not due yet (after waiting a little)
  bool BeforeFrame();
  void AfterFrame();
  void EndRun();  // the end-of-run dumps and RunEnding, once

  RunOptions runOptions_;
  std::vector<ScriptMessage> script_;
  size_t nextScriptMessage_ = 0;
  long presentedFrames_ = 0;
  bool closeRequested_ = false;
  int exitCode_ = 0;
  bool cleanedUp_ = false;
  bool runEnded_ = false;
  int displayChoice_ = 0;  // 0 configured, 1 a window, 2 full screen
  int frameCap_ = 0;
  int64_t lastFrameTicks_ = 0;
  int lastCursorX_ = 0, lastCursorY_ = 0;
};
