#include "app/CMyD3DApplication.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/AppGameHost.h"
#include "app/FrontEnd.h"
#include "app/InputActions.h"
#include "app/KeyBindings.h"
#include "app/MouseDevice.h"
#include "app/Replay.h"
#include "app/ScreenState.h"
#include "app/StateDump.h"
#include "foundation/AppTimer.h"
#include "foundation/FilePlaces.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/Settings.h"
#include "foundation/Shortcut.h"
#include "foundation/Text.h"
#include "game/CGame.h"
#include "media/CModelCollection.h"
#include "media/COggManager.h"
#include "media/CSpriteManager.h"
#include "media/CSystemFont.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Window.h"

CMyD3DApplication* gp_App = nullptr;
float g_fps = 0.0f;
bool g_showFps = false;
bool g_cheatKeysEnabled = false;

namespace {

// Invalidates, deletes and destroys gp_SystemFont; it becomes null.
void ReleaseSystemFont() {
  if (!gp_SystemFont) return;
  gp_SystemFont->InvalidateDeviceObjects();
  gp_SystemFont->DeleteDeviceObjects();
  delete gp_SystemFont;
  gp_SystemFont = nullptr;
}

// Makes gp_SystemFont with the face and pixel height and readies it on the device. Without the
// face (or the atlas) the font still exists and draws nothing.
void CreateSystemFont(const char* face, int height, RenderDevice* device) {
  ReleaseSystemFont();
  auto font = std::make_unique<CSystemFont>(face, static_cast<uint32_t>(height > 0 ? height : 1), 0);
  if (Succeeded(font->InitDeviceObjects(device))) (void)font->RestoreDeviceObjects();
  gp_SystemFont = font.release();
}

}  // namespace

CMyD3DApplication::CMyD3DApplication() {
  // Every run starts a fresh log, which takes the platform's messages too.
  LogMessage("*** SESSION STARTED ***", LOG_NEWFILE | LOG_BANNER);
  ConnectPlatformLog();
  snprintf(windowTitle, sizeof windowTitle, "%s", "Kelvaran");
  creationWidth = 1024;
  creationHeight = 768;
  useDepthBuffer = true;
  minDepthBits = 15;
  minStencilBits = 0;
  showCursorFullscreen = false;
  windowed = false;
  waitForRetrace = false;
  frameMoving = true;
  singleStep = false;
  g_cheatKeysEnabled = true;
  gp_App = this;
}

CMyD3DApplication::~CMyD3DApplication() {
  // The mouse holds on to the window, which the base class is about to drop.
  ReleaseMouseDevice();
  if (gp_App == this) gp_App = nullptr;
}

HRESULT CMyD3DApplication::CheckDevice(const DeviceChoiceCaps&, uint32_t behaviour, int) {
  // Hardware vertex processing (pure or not) is refused: mixed processing on
  // cards with transform and lighting, software otherwise.
  return (behaviour & kBehaviourHardware) ? E_FAIL : S_OK;
}

HRESULT CMyD3DApplication::InitOnce() {
  windowed = false;
  // Vsync is on unless the player switched it off; then the frame cap paces the loop.
  int vsync = 1, cap = kDefaultFrameCap;
  ReadSettingInt("VIDEO", "Vsync", &vsync);
  ReadSettingInt("VIDEO", "FrameCap", &cap);
  waitForRetrace = vsync != 0;
  SetFrameCap(cap > 0 ? cap : 0);
  SeedRandom(ClockMilliseconds());

  char language[kSettingTextSize] = {};
  if (ReadSetting("LANGUAGE", "Name", language)) {
    snprintf(g_LanguageName, sizeof g_LanguageName, "%s", language);
  } else {
    snprintf(g_LanguageName, sizeof g_LanguageName, "%s", "ENGLISH");
    WriteSetting("LANGUAGE", "Name", g_LanguageName);
  }

  SwitchScreen(SCREEN_LOGO);
  if (!gp_Game) new CGame(&g_AppGameHost);  // lives until the process ends; sets gp_Game
  if (gp_Game->Scores().LoadScores() == 0) gp_Game->Scores().SaveScores();
  gp_Game->Scores().SelectTable(0);
  LoadKeyBindings();
  RefreshInputBindings();
  char menuFile[kSettingTextSize];
  snprintf(menuFile, sizeof menuFile, "Menu\\%s", kMainMenuFile);
  // Sliders follow the left button while it is held in this window.
  gp_Game->Menu().SetKeyStateWindow(GetWindow());
  (void)gp_Game->Menu().LoadMenu(menuFile);
  return S_OK;
}

HRESULT CMyD3DApplication::InitDeviceObjects() {
  g_SpriteManager.SetDevice(window_.get(), device_.get());
  // The options' sliders show these: a hand-edited value outside 0..1 is held to it.
  float sensitivity = 0;
  if (ReadSettingFraction("CONTROLS", "MouseSensitivity", &sensitivity)) SetMouseSensitivity(sensitivity);

  float brightness = kDefaultBrightness;
  if (!ReadSettingFraction("VIDEO", "Brightness", &brightness)) {
    char text[kSettingTextSize] = {};
    snprintf(text, sizeof text, "%1.7f", static_cast<double>(kDefaultBrightness));
    WriteSetting("VIDEO", "Brightness", text);
  }
  g_SpriteManager.SetBrightness(brightness);
  return S_OK;
}

HRESULT CMyD3DApplication::RestoreDeviceObjects() {
  LogMessage("RestoreDeviceObjects(): STARTED");
  const char* driver = device_ ? device_->GetAdapterDescription() : nullptr;
  if (!device_ || !driver) return E_FAIL;
  DeviceCaps caps;
  device_->GetDeviceCaps(&caps);

  device_->SetRenderState(RS_ALPHATESTENABLE, 1);
  device_->SetRenderState(RS_ALPHAREF, 4);
  device_->SetRenderState(RS_ALPHAFUNC, CMP_GREATEREQUAL);
  device_->SetRenderState(RS_ZENABLE, 1);
  device_->SetRenderState(RS_ZFUNC, CMP_LESSEQUAL);
  device_->SetRenderState(RS_LIGHTING, 1);
  device_->SetRenderState(RS_DITHERENABLE, 1);
  device_->SetRenderState(RS_COLORVERTEX, 0);
  device_->SetRenderState(RS_SPECULARENABLE, 1);
  device_->SetRenderState(RS_NORMALIZENORMALS, 1);
  for (uint32_t stage = 0; stage < 2; ++stage) {
    device_->SetTextureStageState(stage, TSS_MAGFILTER, TEXF_ANISOTROPIC);
    device_->SetTextureStageState(stage, TSS_MINFILTER, TEXF_ANISOTROPIC);
    device_->SetTextureStageState(stage, TSS_MAXANISOTROPY, caps.maxAnisotropy);
  }

  if (gp_Game) gp_Game->SetDevice(device_.get());
  g_SpriteManager.SetDevice(window_.get(), device_.get());
  g_SpriteManager.SetupLights(1.0f);

  if (!firstRestoreMarker_) {
    char mode[kSettingTextSize] = {};
    ReadSetting("VIDEO", "Mode", mode);
    LogMessagef(LOG_BANNER, "Graphics card: '%s', Video Mode: '%s'", driver, mode);
    // The screen stays black while loading goes on.
    (void)device_->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    (void)device_->Present();
    g_SpriteManager.LoadSymbolWidths(kFontImage);
    g_SpriteManager.force32 = 1;
    firstRestoreMarker_ = window_.get();
    g_OggManager.InitSound();
    StartMusic(kMenuMusic);
  }

  if (gp_Game) gp_Game->RestoreDeviceObjects();

  int width = 0, height = 0;
  g_SpriteManager.GetScreenSize(&width, &height);
  CreateSystemFont("Arial", static_cast<int>(static_cast<float>(height) * kSystemFontHeight), device_.get());

  // The screens draw their own cursor.
  window_->ShowCursor(false);
  LogMessage("RestoreDeviceObjects(): FINISHED");
  return S_OK;
}

HRESULT CMyD3DApplication::InvalidateDeviceObjects() {
  LogMessage("Invalidate Device Objects...");
  ReleaseSystemFont();
  return S_OK;
}

HRESULT CMyD3DApplication::UpdateFrame() {
  g_fps = MeasureFps();
  // A paused replay draws its frame again and runs nothing.
  if (PlaybackPaused()) return S_OK;
  ReplayBeforeUpdate();
  UpdateScreen(device_.get());
  ReplayAfterUpdate();
  return S_OK;
}

HRESULT CMyD3DApplication::DrawFrame() {
  if (!gp_Game) return S_OK;
  (void)device_->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device_->SetRenderState(RS_FOGENABLE, 0);
  if (Failed(device_->BeginScene())) return S_OK;
  device_->SetRenderState(RS_LIGHTING, 0);
  DrawScreen(device_.get());
  DrawReplayBanner();
  DrawWatchReplayButton();
  if (g_showFps) {
    char label[kSettingTextSize];
    snprintf(label, sizeof label, "%s", GetLanguageText("FPS"));
    char line[kSettingTextSize + 32];
    snprintf(line, sizeof line, "%s: %d", label, static_cast<int>(g_fps));
    if (gp_SystemFont) gp_SystemFont->DrawText(2.0f, 2.0f, 0xFFFFFFFF, line, 0);
  }
  if (notice_[0] && ClockSeconds() < noticeUntil_ && gp_SystemFont) {
    // On the bottom line, below the front end's buttons; a dark copy under it keeps it readable.
    const float y = static_cast<float>(backBufferHeight) * (1.0f - 1.7f * kSystemFontHeight);
    gp_SystemFont->DrawText(9.0f, y + 1.0f, 0xFF000000, notice_, 0);
    gp_SystemFont->DrawText(8.0f, y, 0xFFFFFF80, notice_, 0);
  }
  DrawScreenCursor();
  (void)device_->EndScene();
  return S_OK;
}

HRESULT CMyD3DApplication::FinalCleanup() {
  g_SpriteManager.DeleteAllTextures();
  if (gp_ModelCollection) gp_ModelCollection->DeleteAllMeshes();
  FreeDirectInput();
  g_OggManager.FreeMusicManager();
  LogMessage("FinalCleanup(): Opening URL if defined...");
  OpenShortcut("play.url");
  LogMessage("*** Session finished ***", LOG_BANNER);
  return S_OK;
}

bool CMyD3DApplication::SaveStateDump(const char* path, long frame) {
  return WriteStateDump(path, frame);
}

void CMyD3DApplication::RunEnding() {
  ReplayRunEnding();
}

bool CMyD3DApplication::FrameDue() {
  return ReplayFrameDue();
}

void CMyD3DApplication::ShowNotice(const char* text) {
  CopyText(notice_, text);
  // One line: the notice's own line breaks would run off the bottom of the screen.
  for (char* p = notice_; *p; ++p)
    if (*p == '\n') *p = ' ';
  noticeUntil_ = ClockSeconds() + kNoticeSeconds;
}

HRESULT CMyD3DApplication::ToggleFullscreen() {
  const HRESULT hr = SwitchDisplay(!windowed);
  if (Failed(hr)) {
    LogMessage("Switching between full screen and a window FAILED");
    return hr;
  }
  WriteSetting("VIDEO", "Fullscreen", windowed ? "0" : "1");
  LogMessage(windowed ? "Display: a window" : "Display: full screen");
  return S_OK;
}

void CMyD3DApplication::SetVsync(bool on) {
  waitForRetrace = on;
  WriteSetting("VIDEO", "Vsync", on ? "1" : "0");
  if (!device_) return;
  PresentParameters pp = device_->GetPresentParameters();
  pp.waitForRetrace = on;
  if (Failed(ResetDisplayWith(pp))) LogMessage("Vsync change FAILED");
}

bool CMyD3DApplication::SaveScreenshotNow(char* pathOut, size_t pathOutSize) {
  char folder[kMaxFullPath], path[kMaxFullPath] = "";
  bool ok = FilePlacePath(FilePlace::Saves, kScreenshotFolder, folder, sizeof folder) &&
            MakeDirectories(folder, 0700);
  if (ok) {
    const LocalTime t = ClockLocalTime();
    char name[96];
    ok = false;
    // A second shot in the same second gets a number instead of replacing the first.
    for (int n = 1; n < 100 && !ok; ++n) {
      snprintf(name, sizeof name, "kelvaran-%04d%02d%02d-%02d%02d%02d%s%.0d.png", t.year, t.month, t.day,
               t.hour, t.minute, t.second, n > 1 ? "-" : "", n > 1 ? n : 0);
      ok = JoinPath(folder, name, path, sizeof path) && !FileExists(path);
    }
  }
  // A frame that went straight into the window is gone: the same frame is drawn again, kept.
  const bool redraw = ok && device_ && !device_->KeepsPresentedFrames();
  if (redraw) {
    device_->KeepPresentedFrames(true);
    (void)DrawFrame();
    (void)device_->Present();
  }
  ok = ok && device_ && Succeeded(device_->SaveScreenshot(path));
  if (redraw) device_->KeepPresentedFrames(false);
  char line[kMaxFullPath + 64];
  if (ok) {
    snprintf(line, sizeof line, "Screenshot saved: %s", path);
  } else {
    snprintf(line, sizeof line, "Screenshot FAILED: %s cannot be written", folder);
  }
  LogMessage(line);
  // The log keeps the English line; the player reads it in the chosen language.
  const char* shownKey = ok ? "Screenshot saved: %1" : "Screenshot FAILED: %1 cannot be written";
  char shown[kMaxFullPath + 256];
  const char* pattern = GetLanguageText(shownKey);
  snprintf(shown, sizeof shown, "%s", pattern[0] != '\0' ? pattern : shownKey);
  if (char* at = strstr(shown, "%1")) {
    char rest[sizeof shown];
    snprintf(rest, sizeof rest, "%s", at + 2);
    snprintf(at, sizeof shown - static_cast<size_t>(at - shown), "%s%s", ok ? path : folder, rest);
  }
  ShowNotice(shown);
  if (pathOut && pathOutSize) snprintf(pathOut, pathOutSize, "%s", ok ? path : "");
  return ok;
}

intptr_t CMyD3DApplication::HandleMessage(Window* w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // A playback holds the player's input back (it steers the playback); a recording hears it.
  if (ReplayTakesMessage(message, wParam, lParam)) return 0;
  // The player's actions follow every key, also while no screen takes input.
  InputMessage(message, wParam, lParam);
  // The window's own keys work in every screen and never reach the screens.
  if (message == WM_KEYDOWN && active && ready && device_ && !ReplayDispatching()) {
    const bool altEnter = wParam == static_cast<uintptr_t>(VK_RETURN) && w && w->IsKeyDown(VK_MENU);
    if (altEnter || wParam == static_cast<uintptr_t>(VK_F11)) {
      (void)ToggleFullscreen();
      return 0;
    }
    if (wParam == static_cast<uintptr_t>(VK_F12)) {
      (void)SaveScreenshotNow();
      return 0;
    }
  }
  switch (message) {
    case WM_CREATE:
      if (Failed(StartMouse(w))) {
        MessageBox(w, "Error Initializing DirectInput", "Kelvaran", MB_ICONERROR);
        return 0;  // the game runs on without a mouse device
      }
      LogMessage("DirectInput initialized OK.");
      break;
    case WM_SIZE:
      LogMessage("WM_SIZE command");
      if (!PlaybackActive() || ReplayDispatching()) ScreenResized();
      break;
    case WM_SETFOCUS:
      LogMessage("WM_SETFOCUS command");
      break;
    case WM_KILLFOCUS:
      // Another window took the keys: a running mission pauses, in a window as in full screen.
      ScreenResized();
      break;
    case WM_ACTIVATE:
      return 0;
    case WM_MOUSEMOVE:
      if (gp_Game) gp_Game->SetCursor(MouseLParamX(lParam), MouseLParamY(lParam));
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      if (gp_Game)
        gp_Game->ResultsMouseButton(message == WM_LBUTTONDOWN, MouseLParamX(lParam), MouseLParamY(lParam));
      break;
    case WM_DEVICECHANGE:
      if (wParam == DBT_DEVICEREMOVECOMPLETE) ScreenPadRemoved();
      break;
    default:
      break;
  }

  if (active && ready) {
    if (message == WM_KEYDOWN && wParam == static_cast<uintptr_t>(VK_F1)) g_showFps = !g_showFps;
    ScreenInput(message, wParam, lParam);
  }
  return CD3DApplication::HandleMessage(w, message, wParam, lParam);
}
