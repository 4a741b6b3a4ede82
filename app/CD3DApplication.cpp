#include "app/CD3DApplication.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/CVideoSetupDialog.h"
#include "foundation/AppTimer.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Window.h"

namespace {

constexpr uintptr_t kSizeMaxHide = 4;  // hidden because another window was maximised
// System commands with their low four bits clear, the form HandleMessage compares after masking.
constexpr uintptr_t kScSize = 0xF000, kScMove = 0xF010, kScMaximize = 0xF030, kScKeyMenu = 0xF100,
                    kScMonitorPower = 0xF170;
constexpr intptr_t kHitClient = 1;
constexpr uintptr_t kPowerQuerySuspend = 0, kPowerResumeSuspend = 7;

// Depth-stencil formats the OpenGL device can give a back buffer of any colour format.
bool DepthFormatSupported(int depthFormat, int, void*) {
  // The colour format and the user pointer are ignored; they are there to fit the callback that
  // ChooseDepthStencilFormat takes.
  return depthFormat == FMT_D16 || depthFormat == FMT_D24X8 || depthFormat == FMT_D24S8 ||
         depthFormat == FMT_D32;
}

// Colour formats the device renders full screen: all the display offers.
bool BackBufferFormatSupported(int format) {
  return format == FMT_R8G8B8 || format == FMT_A8R8G8B8 || format == FMT_X8R8G8B8 || format == FMT_R5G6B5 ||
         format == FMT_X1R5G5B5 || format == FMT_A1R5G5B5;
}

}  // namespace

CD3DApplication::CD3DApplication() = default;

CD3DApplication::~CD3DApplication() {
  // The device goes before the window it draws into.
  device_.reset();
  if (window_) window_->Destroy();
  window_.reset();
  ReleaseDisplay();
}

void CD3DApplication::ReleaseDisplay() {
  // The flag lets the failure paths, CleanupDisplay and the destructor all call this while the
  // display is closed once per opening.
  if (displayOpen_) DisplayClose();
  displayOpen_ = false;
}

D3DDeviceInfo* CD3DApplication::CurrentDevice() {
  D3DAdapterInfo* a = CurrentAdapter();
  // Null without an adapter or when it has no devices, so callers test the result before they use
  // a mode.
  return a && a->deviceCount ? &a->devices[a->currentDevice] : nullptr;
}

HRESULT CD3DApplication::AdjustWindowStyle() {
  // The platform window keeps its own style; full screen or a window is
  // decided when the device is created.
  return S_OK;
}

HRESULT CD3DApplication::CheckDevice(const DeviceChoiceCaps&, uint32_t, int) {
  // Accepts every combination, so the enumeration settles on the first behaviour it tries that the
  // device's capabilities allow.
  return S_OK;
}

void CD3DApplication::SetRunOptions(const RunOptions& options, std::vector<ScriptMessage> messages) {
  runOptions_ = options;
  script_ = std::move(messages);
  nextScriptMessage_ = 0;
  if (device_) device_->KeepPresentedFrames(!runOptions_.screenshots.empty());
}

void CD3DApplication::SetDisplayChoice(bool windowedRun, bool fullscreenRun) {
  // 1 is a window, 2 is full screen and 0 leaves it to the saved setting; a window wins when both
  // are asked for.
  displayChoice_ = windowedRun ? 1 : fullscreenRun ? 2 : 0;
}

void CD3DApplication::RequestClose() {
  // Does nothing before the window exists, which lets ShowDisplayError call it for failures early
  // in Create.
  if (window_ && window_->IsCreated()) window_->RequestClose();
}

HRESULT CD3DApplication::EnumerateDevices() {
  AdapterSource sources[kMaxAdapters];
  int count = DisplayAdapterCount();
  if (count > kMaxAdapters) count = kMaxAdapters;
  for (int a = 0; a < count; ++a) {
    AdapterSource& s = sources[a];
    DisplayAdapterName(a, s.description, sizeof s.description);
    DisplayModeDesc desktop;
    // If the desktop mode cannot be read, the source keeps its default one.
    if (DisplayDesktopMode(a, &desktop))
      s.desktopMode = {static_cast<uint32_t>(desktop.width), static_cast<uint32_t>(desktop.height),
                       desktop.format};
    std::vector<DisplayModeDesc> modes(512);
    int n = DisplayModes(a, modes.data(), static_cast<int>(modes.size()));
    for (int i = 0; i < n; ++i)
      s.modes.push_back(
          {static_cast<uint32_t>(modes[i].width), static_cast<uint32_t>(modes[i].height), modes[i].format});
    // The hardware device is the OpenGL device: transform and lighting in its
    // shaders, no pure device, renders in a window. The reference device is
    // Mesa's software rasteriser, with software vertex processing.
    s.deviceCaps[0] = {true, false, true};
    // The places 0 and 1 must match the order of kTypes in EnumerateDevicesFrom: hardware, then
    // reference.
    s.deviceCaps[1] = {false, false, true};
  }
  return EnumerateDevicesFrom(sources, count);
}

// Works from the given list alone, without asking the display. For each device it settles
// behaviour and depth format once per colour format, then copies the modes whose format passed.
// Devices without modes and adapters without devices are dropped, and the first device that can
// draw in a window becomes the current one.
HRESULT CD3DApplication::EnumerateDevicesFrom(const AdapterSource* sources, int count) {
  adapterCount_ = 0;
  currentAdapter_ = 0;
  bool anyHardware = false, hardwareWithModes = false, hardwareWindowed = false, hardwareDesktop = false;
  for (int a = 0; a < count && a < kMaxAdapters; ++a) {
    const AdapterSource& s = sources[a];
    // The slot is claimed only by the count at the end of the loop, so an adapter with no usable
    // device is overwritten by the next one.
    D3DAdapterInfo& info = adapters_[adapterCount_];
    info = D3DAdapterInfo();
    snprintf(info.description, sizeof info.description, "%s", s.description);
    info.desktopMode = s.desktopMode;

    ModeInfo kept[kMaxAdapterModes];
    int keptCount = CollectAdapterModes(s.modes.data(), static_cast<int>(s.modes.size()), kept);
    // Collects the distinct formats in order of appearance: modes of formats A, A, B give A, B.
    // There can be no more formats than modes, so the array is large enough.
    int formats[kMaxAdapterModes];
    int formatCount = 0;
    for (int i = 0; i < keptCount; ++i) {
      bool seen = false;
      for (int j = 0; j < formatCount && !seen; ++j) seen = formats[j] == kept[i].format;
      if (!seen) formats[formatCount++] = kept[i].format;
    }

    static constexpr int kTypes[kMaxDevicesPerAdapter] = {kDeviceHardware, kDeviceReference};
    static constexpr const char* kNames[kMaxDevicesPerAdapter] = {"HAL", "REF"};
    for (int t = 0; t < kMaxDevicesPerAdapter; ++t) {
      if (!s.hasDevice[t]) continue;
      if (kTypes[t] == kDeviceHardware) anyHardware = true;
      // As with adapters, the slot counts only once the device turns out to have modes.
      D3DDeviceInfo& dev = info.devices[info.deviceCount];
      dev = D3DDeviceInfo();
      dev.deviceType = kTypes[t];
      dev.description = kNames[t];
      dev.caps = s.deviceCaps[t];

      // These three arrays run parallel to formats: entry f holds the outcome for formats[f].
      uint32_t behaviours[kMaxAdapterModes] = {};
      int depthFormats[kMaxAdapterModes] = {};
      bool formatOk[kMaxAdapterModes] = {};
      for (int f = 0; f < formatCount; ++f) {
        if (!BackBufferFormatSupported(formats[f])) continue;
        uint32_t behaviour = 0;
        // Tries pure hardware, hardware and mixed processing in that order and keeps the first
        // that CheckDevice accepts.
        if (dev.caps.hardwareTransformAndLight) {
          if (dev.caps.pureDevice && Succeeded(CheckDevice(dev.caps, kBehaviourPureHardware, formats[f])))
            behaviour = kBehaviourPureHardware;
          else if (Succeeded(CheckDevice(dev.caps, kBehaviourHardware, formats[f])))
            behaviour = kBehaviourHardware;
          else if (Succeeded(CheckDevice(dev.caps, kBehaviourMixed, formats[f])))
            behaviour = kBehaviourMixed;
        }
        // Zero means nothing was chosen yet: the device lacks hardware transform, or every
        // hardware variant was refused. If software is refused too, the format stays marked as
        // unusable.
        if (behaviour == 0) {
          if (Failed(CheckDevice(dev.caps, kBehaviourSoftware, formats[f]))) continue;
          behaviour = kBehaviourSoftware;
        }
        int depth = FMT_UNKNOWN;
        if (useDepthBuffer) {
          depth = ChooseDepthStencilFormat(minDepthBits, minStencilBits, formats[f], DepthFormatSupported,
                                           nullptr);
          // Without a depth buffer that fits, the format is left out and its modes go with it.
          if (depth == FMT_UNKNOWN) continue;
        }
        formatOk[f] = true;
        behaviours[f] = behaviour;
        depthFormats[f] = depth;
      }
      for (int i = 0; i < keptCount && dev.modeCount < kMaxDeviceModes; ++i) {
        // The search needs no bound, because every format in kept was put into formats above.
        int f = 0;
        while (formats[f] != kept[i].format) ++f;
        if (!formatOk[f]) continue;
        DeviceMode& m = dev.modes[dev.modeCount++];
        m.width = kept[i].width;
        m.height = kept[i].height;
        m.format = kept[i].format;
        m.behaviour = behaviours[f];
        m.depthStencilFormat = depthFormats[f];
      }
      dev.currentMode = ChooseStartMode(dev.modes, dev.modeCount);

      // A window draws in the desktop's colour format, so being able to use a window depends on
      // that format and not on the mode list.
      bool desktopOk = false;
      for (int f = 0; f < formatCount; ++f)
        desktopOk = desktopOk || (formatOk[f] && formats[f] == s.desktopMode.format);
      // A desktop format the full-screen list lacks still renders in a window.
      if (!desktopOk) desktopOk = BackBufferFormatSupported(s.desktopMode.format);
      if (desktopOk && dev.caps.canRenderWindowed) {
        dev.canDoWindowed = true;
        dev.windowed = true;
      }
      // These flags record how far any hardware device got; they supply the reason shown when the
      // reference device is taken.
      if (kTypes[t] == kDeviceHardware) {
        if (dev.modeCount > 0) hardwareWithModes = true;
        if (dev.caps.canRenderWindowed) hardwareWindowed = true;
        if (dev.canDoWindowed) hardwareDesktop = true;
      }
      if (dev.modeCount > 0) ++info.deviceCount;
    }
    if (info.deviceCount > 0) ++adapterCount_;
  }
  if (adapterCount_ == 0) return D3DAPPERR_NOCOMPATIBLEDEVICES;

  // Adapters come first and devices second, so hardware beats the reference device on the same
  // adapter, but a reference device on adapter 0 is taken before hardware on adapter 1.
  for (int a = 0; a < adapterCount_; ++a)
    for (int d = 0; d < adapters_[a].deviceCount; ++d)
      if (adapters_[a].devices[d].canDoWindowed) {
        currentAdapter_ = a;
        adapters_[a].currentDevice = d;
        windowed = adapters_[a].devices[d].windowed;
        if (adapters_[a].devices[d].deviceType == kDeviceReference) {
          // Gives the first stage at which hardware failed. If hardware exists and has modes but
          // none can draw in a window, the code is D3DAPPERR_NOWINDOWEDHAL.
          HRESULT why = !anyHardware         ? D3DAPPERR_NOHARDWAREDEVICE
                        : !hardwareWithModes ? D3DAPPERR_HALNOTCOMPATIBLE
                        : !hardwareWindowed  ? D3DAPPERR_NOWINDOWEDHAL
                        : !hardwareDesktop   ? D3DAPPERR_NODESKTOPHAL
                                             : D3DAPPERR_NOHALTHISMODE;
          ShowDisplayError(why, MSGWARN_SWITCHEDTOREF);
        }
        return S_OK;
      }
  // This ends the start even for a full-screen run, since the current device is picked by its
  // ability to use a window.
  return D3DAPPERR_NOWINDOWABLEDEVICES;
}

void CD3DApplication::SelectConfiguredMode() {
  D3DDeviceInfo* dev = CurrentDevice();
  // Cleared before the early return, so that texts of an earlier list are not offered.
  modeTextCount = 0;
  if (!dev) return;
  // Text i describes mode i, which is why the index of a matching text can serve as currentMode
  // below. Without a match the mode picked by the enumeration stays.
  for (int i = 0; i < dev->modeCount; ++i) FormatModeText(dev->modes[i], modeTexts[i], sizeof modeTexts[i]);
  modeTextCount = dev->modeCount;
  char configured[kSettingTextSize] = {};
  ReadSetting("VIDEO", "Mode", configured);
  for (int i = 0; i < modeTextCount; ++i)
    if (strcmp(modeTexts[i], configured) == 0) {
      dev->currentMode = i;  // several equal texts: the last one wins
      dev->windowed = windowed;
    }
}

// With the dialog it opens the display and lists the devices itself, and closes the display again
// at the end. Without it, as Create calls it, the display and the list must already be there.
HRESULT CD3DApplication::ChooseVideoMode(bool showDialog) {
  bool ownDisplay = false;
  if (showDialog) {
    if (!DisplayOpen()) return E_FAIL;
    ownDisplay = true;
    HRESULT hr = EnumerateDevices();
    if (Failed(hr)) {
      DisplayClose();
      ShowDisplayError(hr, MSGERR_APPMUSTEXIT);
      return hr;
    }
  }
  SelectConfiguredMode();
  if (showDialog) {
    char configured[kSettingTextSize] = {};
    ReadSetting("VIDEO", "Mode", configured);
    // The desktop's mode is the line to start from when none was chosen.
    char desktop[kModeTextSize] = {};
    const D3DDeviceInfo* dev = CurrentDevice();
    // SelectDesktopMode moves currentMode, so the present choice is noted here and put back once
    // the desktop's text is copied. If no mode fits the desktop, that text stays empty.
    const int chosen = dev ? dev->currentMode : -1;
    if (SelectDesktopMode() && dev) snprintf(desktop, sizeof desktop, "%s", modeTexts[dev->currentMode]);
    if (dev && chosen >= 0) CurrentDevice()->currentMode = chosen;
    CVideoSetupDialog dialog(modeTexts, modeTextCount);
    dialog.Run(configured, desktop);
  }
  if (ownDisplay) DisplayClose();
  return S_OK;
}

bool CD3DApplication::SelectDesktopMode() {
  D3DAdapterInfo* adapter = CurrentAdapter();
  D3DDeviceInfo* dev = CurrentDevice();
  if (!adapter || !dev) return false;
  const ModeInfo& desktop = adapter->desktopMode;
  // The first mode of the desktop's size is taken, and a later one replaces it only if its depth
  // equals the desktop's. On a 32-bit desktop with 16-bit and 32-bit modes of that size, in this
  // order, the second wins; with the 16-bit one alone, that one stays.
  int best = -1;
  for (int i = 0; i < dev->modeCount; ++i) {
    const DeviceMode& m = dev->modes[i];
    if (m.width != desktop.width || m.height != desktop.height) continue;
    // The desktop's own colour depth first, then the deepest.
    if (best < 0 || FormatColourDepth(m.format) == FormatColourDepth(desktop.format)) best = i;
  }
  // The current mode is untouched when no mode has the desktop's size.
  if (best < 0) return false;
  dev->currentMode = best;
  return true;
}

HRESULT CD3DApplication::Create(void*) {
  HRESULT hr = S_OK;
  if (!DisplayOpen()) {
    hr = D3DAPPERR_NODIRECT3D;
  } else {
    // Set before the enumeration, so that ReleaseDisplay closes the display if that fails.
    displayOpen_ = true;
    hr = EnumerateDevices();
  }
  if (Failed(hr)) {
    ReleaseDisplay();
    // ShowDisplayError gives back the code it was passed, so the caller still sees the failure.
    return ShowDisplayError(hr, MSGERR_APPMUSTEXIT);
  }

  if (!CreateAppWindow()) {
    ReleaseDisplay();
    return ShowDisplayError(D3DAPPERR_NOWINDOW, MSGERR_APPMUSTEXIT);
  }

  // The window exists by now but the device does not, so InitOnce must not use the device.
  hr = InitOnce();
  if (Failed(hr)) {
    ReleaseDisplay();
    return ShowDisplayError(hr, MSGERR_APPMUSTEXIT);
  }
  // Our additions for players and tests: --windowed and --fullscreen, else the last choice.
  if (runOptions_.windowed) displayChoice_ = 1;
  if (displayChoice_ != 0) {
    windowed = displayChoice_ == 1;
  } else {
    char fullscreen[kSettingTextSize] = {};
    // Only a saved value that reads as 0 gives a window. A missing entry or "1" gives full screen;
    // text that does not begin with a number also reads as 0.
    windowed = ReadSetting("VIDEO", "Fullscreen", fullscreen) && atoi(fullscreen) == 0;
  }

  ChooseVideoMode(false);
  // Without a chosen mode (or one this display lacks) the game takes the desktop's, so the first
  // start needs no dialog and full screen is the desktop itself, not a mode switch.
  char configured[kSettingTextSize] = {};
  ReadSetting("VIDEO", "Mode", configured);
  if (FindConfiguredMode(modeTexts, modeTextCount, configured) < 0) SelectDesktopMode();
  // SelectConfiguredMode sets this only when a mode text matched, and InitDisplay takes its choice
  // from the device entry, so it is set here for every case.
  if (D3DDeviceInfo* dev = CurrentDevice()) dev->windowed = windowed;

  hr = InitDisplay();
  if (Failed(hr)) {
    ReleaseDisplay();
    return ShowDisplayError(hr, MSGERR_APPMUSTEXIT);
  }

  // The timer starts after all loading is done, and ready is set last because Run draws no frame
  // without it.
  AppTimer(TIME_START);
  ready = true;
  return S_OK;
}

bool CD3DApplication::CreateAppWindow() {
  // The window procedure only forwards to the application.
  window_ = std::make_unique<Window>();
  // The window is stored before Create is called on it, so messages that arrive during creation
  // find a valid pointer. The handler keeps a bare this, which holds because the application owns
  // the window.
  window_->SetWindowProc([this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return HandleMessage(window_.get(), message, wParam, lParam);
  });
  if (!window_->Create(windowTitle, static_cast<int>(creationWidth), static_cast<int>(creationHeight),
                       false)) {
    window_.reset();
    return false;
  }
  // Kept so that WM_EXITSIZEMOVE can tell a real change of size from a mere move.
  window_->GetClientSize(&clientWidth_, &clientHeight_);
  if (!window_->SetIcon(kWindowIconFile))
    LogMessagef(0, "Window icon '%s' WARNING: not loaded", kWindowIconFile);
  return true;
}

HRESULT CD3DApplication::InitDisplay() {
  D3DAdapterInfo* adapter = CurrentAdapter();
  D3DDeviceInfo* dev = CurrentDevice();
  if (!adapter || !dev || dev->modeCount == 0) return D3DAPPERR_NOCOMPATIBLEDEVICES;
  const DeviceMode& mode = dev->modes[dev->currentMode];

  AdjustWindowStyle();
  windowed = dev->windowed;
  PresentParameters pp;
  pp.windowed = windowed;
  if (windowed) {
    pp.backBufferWidth = creationWidth;
    pp.backBufferHeight = creationHeight;
    pp.backBufferFormat = static_cast<SurfaceFormat>(adapter->desktopMode.format);
  } else {
    pp.backBufferWidth = mode.width;
    pp.backBufferHeight = mode.height;
    pp.backBufferFormat = static_cast<SurfaceFormat>(mode.format);
  }
  pp.enableAutoDepthStencil = useDepthBuffer;
  if (useDepthBuffer) pp.autoDepthStencilFormat = static_cast<SurfaceFormat>(mode.depthStencilFormat);
  // Vsync holds in a window too: the frame cap or the display paces every frame.
  pp.waitForRetrace = waitForRetrace;

  // The reference device is Mesa's software rasteriser.
  if (dev->deviceType == kDeviceReference) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  HRESULT hr = RenderDevice::Create(window_.get(), pp, &device_);
  if (Succeeded(hr)) {
    // Frames go straight into the window unless a run saves some of them.
    device_->KeepPresentedFrames(!runOptions_.screenshots.empty());
    SurfaceDesc desc;
    device_->GetBackBufferDesc(&desc);
    backBufferWidth = desc.width;
    backBufferHeight = desc.height;
    aspectRatio =
        backBufferHeight ? static_cast<float>(backBufferWidth) / static_cast<float>(backBufferHeight) : 1.0f;
    hr = InitDeviceObjects();
    if (Succeeded(hr)) hr = RestoreDeviceObjects();
    if (Succeeded(hr)) {
      active = true;
      return S_OK;
    }
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
    device_.reset();
  }

  if (dev->deviceType == kDeviceHardware) {
    // Fall back to the first reference device of adapter 0.
    D3DAdapterInfo& first = adapters_[0];
    for (int d = 0; d < first.deviceCount; ++d)
      if (first.devices[d].deviceType == kDeviceReference) {
        ShowDisplayError(hr, MSGWARN_SWITCHEDTOREF);
        currentAdapter_ = 0;
        first.currentDevice = d;
        first.devices[d].windowed = windowed;
        return InitDisplay();
      }
  }
  return hr;
}

void CD3DApplication::DisplayErrorText(HRESULT code, int kind, char* out, size_t outSize) {
  // The design's codes, in the words of what this program needs on this system.
  const char* msg;
  // The codes have their top bit set and HRESULT is signed, so the cast is needed for the
  // comparison with unsigned constants.
  switch (static_cast<uint32_t>(code)) {
    case 0x82000001u:
      msg =
          "Kelvaran could not open a display.\nIt needs a graphical desktop (X11 or Wayland):\n"
          "check that DISPLAY or WAYLAND_DISPLAY is set.";
      break;
    case 0x82000002u:
      msg = "Kelvaran could not open its window on this display.";
      break;
    case 0x82000003u:
      msg = "No display offers a video mode Kelvaran can use\n(at least 640 x 400, 16 or 32 bit).";
      break;
    case 0x82000004u:
      msg = "Kelvaran cannot draw into a window with the\ndesktop's current colour format.";
      break;
    // The reasons for hardware being unusable differ only in the log's code; the player sees one
    // text for all five.
    case 0x82000005u:
    case 0x82000006u:
    case 0x82000007u:
    case 0x82000008u:
    case 0x82000009u:
      msg = "The graphics driver could not draw the game\nwith OpenGL 3.3 in hardware.";
      break;
    case 0x8200000Au:
      msg = "Graphics objects were still in use at the end\n(they were not properly cleaned up).";
      break;
    case 0x8200000Bu:
      msg = "Could not load required media.";
      break;
    case 0x8200000Cu:
      msg = "Could not resize the game's picture to the window.";
      break;
    case 0x8876086Au:  // no OpenGL 3.3 core context
      msg =
          "Kelvaran needs OpenGL 3.3 (core profile), which this\nsystem's graphics driver does not offer."
          "\nUpdating the driver (Mesa 10.0 or later) helps.";
      break;
    case 0x8007000Eu:
      msg = "Not enough memory.";
      break;
    case 0x8876017Cu:
      msg = "Not enough video memory.";
      break;
    default:
      msg = "The graphics device failed. The session log\n(applog.htm) says more.";
      break;
  }
  // The ending follows from kind alone, so the same code can end the program or just announce the
  // slower renderer.
  const char* tail =
      kind == MSGERR_APPMUSTEXIT ? "\n\nKelvaran will now exit."
      : kind == MSGWARN_SWITCHEDTOREF
          ? "\n\nSwitching to Mesa's software renderer, which draws\nthe whole game, but slowly."
          : "";
  snprintf(out, outSize, "%s%s", msg, tail);
}

HRESULT CD3DApplication::ShowDisplayError(HRESULT code, int kind) {
  char text[1024];
  DisplayErrorText(code, kind, text, sizeof text);
  // The code goes to the log as well; the box itself shows only the text.
  LogMessagef(0, "Display error 0x%08X: %s", static_cast<unsigned>(code),
              kind == MSGERR_APPMUSTEXIT ? "FAILED, the program ends" : "WARNING");
  // Failures before the window exists show the box without a parent.
  MessageBox(window_ && window_->IsCreated() ? window_.get() : nullptr, text, windowTitle,
             kind == MSGERR_APPMUSTEXIT ? MB_ICONERROR : MB_ICONWARNING);
  // The exit code reaches Run's result through WM_CLOSE. When there is no window yet, the returned
  // code is what stops the start.
  if (kind == MSGERR_APPMUSTEXIT) {
    exitCode_ = 1;
    RequestClose();
  }
  return code;
}

// True means it has waited and the loop should look at messages and the time again; false means
// the frame may be drawn now.
bool CD3DApplication::WaitForFrameCap() {
  // Without vsync nothing else paces the frames; a scripted run on the virtual clock needs no pace.
  if (waitForRetrace || frameCap_ <= 0 || runOptions_.fixedStep > 0) return false;
  int64_t now = 0, frequency = 0;
  // If the clock cannot be read, frames are drawn without a cap.
  if (!ClockQueryCounter(&now) || !ClockQueryFrequency(&frequency) || frequency <= 0) return false;
  // Ticks per frame: at 1,000,000 ticks a second and a cap of 60 this is 16,666.
  const int64_t interval = frequency / frameCap_;
  const int64_t due = lastFrameTicks_ + interval;
  // Zero marks the first frame, which never waits.
  if (lastFrameTicks_ != 0 && now < due) {
    // Waiting for a message keeps input at once; the loop comes back to check the time.
    const int64_t ms = (due - now) * 1000 / frequency;
    // A rest under a millisecond is not waited for. With 900 of 1,000,000 ticks left, ms is 0 and
    // the frame is drawn slightly early; the schedule still moves on to due, so the average rate
    // holds.
    if (ms >= 1) {
      window_->WaitMessage(static_cast<uint32_t>(ms));
      return true;
    }
  }
  // Late frames do not pile up a debt: the next one is due an interval after this one.
  lastFrameTicks_ = (lastFrameTicks_ != 0 && now - due < interval) ? due : now;
  return false;
}

// Returns true only when a frame should be drawn now; on false Run goes back to its messages.
bool CD3DApplication::BeforeFrame() {
  // Frames count from 1, so a script message for frame 1 is injected before anything has been
  // presented.
  const long frame = presentedFrames_ + 1;
  // A negative limit means no limit, and 0 ends the run before the first frame. The flag keeps the
  // request from being repeated while the close is still under way.
  if (runOptions_.frames >= 0 && presentedFrames_ >= runOptions_.frames) {
    // The run ends as a close request from the system would end it.
    if (!closeRequested_) RequestClose();
    closeRequested_ = true;
    return false;
  }
  // Input for this frame goes through the normal event path, so the key
  // state and the buffered mouse see it as well as the window messages.
  bool injected = false;
  // The comparison also picks up messages whose frame has already passed, so none is left behind.
  while (nextScriptMessage_ < script_.size() && script_[nextScriptMessage_].frame <= frame) {
    const ScriptMessage& m = script_[nextScriptMessage_++];
    const int x = MouseLParamX(m.lParam), y = MouseLParamY(m.lParam);
    injected = true;
    switch (m.message) {
      case WM_KEYDOWN:
        PushKeyEvent(static_cast<int>(m.wParam), true);
        break;
      case WM_KEYUP:
        PushKeyEvent(static_cast<int>(m.wParam), false);
        break;
      case WM_CHAR: {
        char text[2] = {static_cast<char>(m.wParam), 0};
        PushTextEvent(text);
        break;
      }
      case WM_MOUSEMOVE:
        // The mouse gets the way moved since the last scripted position: from (100, 50) to (110,
        // 45) is 10 and -5.
        PushMouseMotionEvent(x, y, x - lastCursorX_, y - lastCursorY_);
        lastCursorX_ = x;
        lastCursorY_ = y;
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP: {
        // A click somewhere else is preceded by a move, so that the summed movement still agrees
        // with the position of the click.
        if (x != lastCursorX_ || y != lastCursorY_)
          PushMouseMotionEvent(x, y, x - lastCursorX_, y - lastCursorY_);
        lastCursorX_ = x;
        lastCursorY_ = y;
        const bool left = m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP;
        const bool down = m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN;
        PushMouseButtonEvent(left ? 1 : 3, down, x, y);
        break;
      }
      default:
        // Messages other than keys, text, mouse moves and these buttons have no input event here
        // and go straight to the window's queue.
        window_->PostMessage(m.message, m.wParam, m.lParam);
        break;
    }
  }
  // Injected input is handled first; the frame comes once the queue is empty.
  if (injected) return false;
  // The virtual clock moves only when a frame follows, so passes that merely inject input take no
  // game time.
  if (runOptions_.fixedStep > 0) ClockAdvance(runOptions_.fixedStep);
  return true;
}

void CD3DApplication::AfterFrame() {
  for (const ScreenshotRequest& shot : runOptions_.screenshots)
    if (shot.frame == presentedFrames_ && device_) {
      if (Failed(device_->SaveScreenshot(shot.path)))
        LogMessagef(0, "Screenshot of frame %ld to '%s' FAILED", shot.frame, shot.path);
    }
  for (const StateDumpRequest& dump : runOptions_.stateDumps)
    if (dump.frame == presentedFrames_) (void)SaveStateDump(dump.path, presentedFrames_);
}

void CD3DApplication::EndRun() {
  if (runEnded_) return;
  runEnded_ = true;
  for (const StateDumpRequest& dump : runOptions_.stateDumps)
    if (dump.frame == kDumpAtEnd) (void)SaveStateDump(dump.path, presentedFrames_);
  RunEnding();
}

long CD3DApplication::Run() {
  WindowMessage msg;
  for (;;) {
    bool got;
    if (active) {
      got = window_->PeekMessage(&msg);
    } else {
      // A minimised window waits for messages and uses no processor time.
      if (!window_->GetMessage(&msg)) break;
      got = true;
    }
    if (got) {
      if (msg.message == WM_QUIT) break;
      window_->DispatchMessage(msg);
      continue;
    }
    if (active && ready) {
      if (WaitForFrameCap()) continue;
      if (!FrameDue()) {
        window_->WaitMessage(1);
        continue;
      }
      if (!BeforeFrame()) continue;
      const long before = presentedFrames_;
      if (Failed(RenderFrame())) RequestClose();
      if (presentedFrames_ != before) AfterFrame();
    } else {
      window_->WaitMessage(10);
    }
  }
  return window_->QuitCode();
}

HRESULT CD3DApplication::RenderFrame() {
  HRESULT hr = device_->TestCooperativeLevel();
  if (Failed(hr)) {
    if (hr == DEVERR_DEVICELOST) return S_OK;  // try again at the next idle moment
    if (hr == DEVERR_DEVICENOTRESET) {
      if (windowed) {
        D3DAdapterInfo* adapter = CurrentAdapter();
        if (adapter) {
          DisplayModeDesc desktop;
          // The desktop's colour format may have changed while the device was lost, and a window's
          // back buffer has to follow it.
          if (DisplayDesktopMode(currentAdapter_, &desktop)) adapter->desktopMode.format = desktop.format;
        }
      }
      // This pass only resets the device; drawing resumes with the next one.
      return ResetDisplay();
    }
    return hr;
  }

  const float t = AppTimer(TIME_APP);
  const float dt = AppTimer(TIME_ELAPSED);
  if (dt == 0.0f && frameMoving) return S_OK;  // a frame with no elapsed time is skipped

  // While the game stands still, a single step still allows one update, so that a picture made
  // after a reset is up to date.
  if (frameMoving || singleStep) {
    appTime = t;
    elapsedTime = dt;
    hr = UpdateFrame();
    if (Failed(hr)) return hr;
    // Cleared only after a successful update, so a failed one does not use up the step.
    singleStep = false;
  }
  hr = DrawFrame();
  if (Failed(hr)) return hr;
  hr = device_->Present();
  // Only pictures that were shown are counted, as scripts, screenshots and the frame limit all
  // rely on this number. A failed Present is not passed on; the device test of the next frame
  // deals with it.
  if (Succeeded(hr)) ++presentedFrames_;
  return S_OK;
}

HRESULT CD3DApplication::ResetDisplay() {
  // Starts from the parameters in use, so a full-screen reset repeats them unchanged, while a
  // window takes the current size and the desktop's format.
  PresentParameters pp = device_->GetPresentParameters();
  if (windowed) {
    pp.backBufferWidth = backBufferWidth;
    pp.backBufferHeight = backBufferHeight;
    if (D3DAdapterInfo* adapter = CurrentAdapter())
      pp.backBufferFormat = static_cast<SurfaceFormat>(adapter->desktopMode.format);
  }
  return ResetDisplayWith(pp);
}

HRESULT CD3DApplication::SwitchDisplay(bool toWindowed) {
  D3DAdapterInfo* adapter = CurrentAdapter();
  D3DDeviceInfo* dev = CurrentDevice();
  if (!device_ || !adapter || !dev || dev->modeCount == 0) return E_FAIL;
  PresentParameters pp = device_->GetPresentParameters();
  pp.windowed = toWindowed;
  if (toWindowed) {
    pp.backBufferWidth = creationWidth;
    pp.backBufferHeight = creationHeight;
    pp.backBufferFormat = static_cast<SurfaceFormat>(adapter->desktopMode.format);
  } else {
    const DeviceMode& mode = dev->modes[dev->currentMode];
    pp.backBufferWidth = mode.width;
    pp.backBufferHeight = mode.height;
    pp.backBufferFormat = static_cast<SurfaceFormat>(mode.format);
  }
  const bool wasWindowed = windowed;
  // Set before the reset, so that hooks run by it see the new state; it is put back if the reset
  // fails.
  windowed = toWindowed;
  HRESULT hr = ResetDisplayWith(pp);
  if (Failed(hr)) {
    windowed = wasWindowed;
    return hr;
  }
  // Changed only on success, to keep the device entry in step with what is on screen.
  dev->windowed = toWindowed;
  // Without the new size, the next WM_EXITSIZEMOVE would take the switch for a resize and reset
  // the device again.
  if (window_) window_->GetClientSize(&clientWidth_, &clientHeight_);
  return S_OK;
}

HRESULT CD3DApplication::ResetDisplayWith(const PresentParameters& pp) {
  // Objects tied to the old back buffer must be released before the reset, and
  // RestoreDeviceObjects may run only once the new size is known.
  InvalidateDeviceObjects();
  HRESULT hr = device_->Reset(pp);
  if (Failed(hr)) return hr;
  SurfaceDesc desc;
  device_->GetBackBufferDesc(&desc);
  backBufferWidth = desc.width;
  backBufferHeight = desc.height;
  aspectRatio =
      backBufferHeight ? static_cast<float>(backBufferWidth) / static_cast<float>(backBufferHeight) : 1.0f;
  hr = RestoreDeviceObjects();
  if (Failed(hr)) return hr;
  if (!frameMoving) {
    // Exactly one updated frame is drawn.
    singleStep = true;
    // Starting and stopping at once refreshes the timer but leaves it stopped, as it was.
    AppTimer(TIME_START);
    AppTimer(TIME_STOP);
  }
  return S_OK;
}

HRESULT CD3DApplication::Pause(bool on) {
  // Pauses nest: after two calls with true and one with false the count is 1 and ready stays
  // false. Calls must be paired, since a count of -1 keeps ready false as well.
  pauseCount += on ? 1 : -1;
  ready = pauseCount == 0;
  if (frameMoving) {
    // The clock stops only on the step from 0 to 1 and starts only on the return to 0, so inner
    // pauses leave it alone.
    if (on && pauseCount == 1) AppTimer(TIME_STOP);
    if (!on && pauseCount == 0) AppTimer(TIME_START);
  }
  return S_OK;
}

void CD3DApplication::CleanupDisplay() {
  // The system may ask twice (the window's close and the session's quit); the clean-up runs once.
  if (cleanedUp_) return;
  // Set before the work starts, so a call that comes in during the clean-up returns at once.
  cleanedUp_ = true;
  // Both flags go off first, so that Run draws nothing on a device that is being taken down.
  active = false;
  ready = false;
  if (device_) {
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
    device_.reset();
  }
  ReleaseDisplay();
  // The device and the display are gone by now, so FinalCleanup must not use them.
  FinalCleanup();
}

intptr_t CD3DApplication::HandleMessage(Window* w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_SIZE:
      if (wParam == SIZE_MINIMIZED || wParam == kSizeMaxHide) {
        active = false;
        if (w) w->ShowCursor(true);
      } else {
        active = true;
      }
      break;
    case WM_PAINT:
      if (device_ && !ready && windowed) (void)device_->Present();
      break;
    case WM_CLOSE:
      EndRun();
      CleanupDisplay();
      if (w) {
        w->Destroy();
        w->PostQuitMessage(exitCode_);
      }
      return 0;
    case WM_SETCURSOR:
      if (active && ready && !windowed && !showCursorFullscreen) return 1;
      break;
    case WM_GETMINMAXINFO:
      // The platform window has a fixed size; nothing to set (minimum 100 x 100).
      break;
    case WM_SYSCOMMAND:
      if (!windowed) {
        const uintptr_t command = wParam & 0xFFF0;
        if (command == kScSize || command == kScMove || command == kScMaximize || command == kScKeyMenu ||
            command == kScMonitorPower)
          return 1;
      }
      break;
    case WM_NCHITTEST:
      if (!windowed) return kHitClient;
      break;
    case WM_ENTERMENULOOP:
      Pause(true);
      break;
    case WM_EXITMENULOOP:
      Pause(false);
      break;
    case WM_POWERBROADCAST:
      if (wParam == kPowerQuerySuspend || wParam == kPowerResumeSuspend) return 1;
      break;
    case WM_ENTERSIZEMOVE:
      if (frameMoving) AppTimer(TIME_STOP);
      break;
    case WM_EXITSIZEMOVE:
      if (frameMoving) AppTimer(TIME_START);
      if (windowed && w && device_) {
        int cw = 0, ch = 0;
        w->GetClientSize(&cw, &ch);
        if (cw != clientWidth_ || ch != clientHeight_) {
          clientWidth_ = cw;
          clientHeight_ = ch;
          ready = false;
          backBufferWidth = static_cast<uint32_t>(cw);
          backBufferHeight = static_cast<uint32_t>(ch);
          if (Failed(ResetDisplay())) {
            ShowDisplayError(D3DAPPERR_RESIZEFAILED, MSGERR_APPMUSTEXIT);
            return 0;
          }
          ready = true;
        }
      }
      break;
    default:
      break;
  }
  return w ? w->DefaultProc(message, wParam, lParam) : 0;
}
