#include "app/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/CMyD3DApplication.h"
#include "app/FrontEnd.h"
#include "app/InputActions.h"
#include "app/KeyBindings.h"
#include "app/MouseDevice.h"
#include "app/ScreenState.h"
#include "foundation/FilePlaces.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/Settings.h"
#include "foundation/Text.h"
#include "game/CGame.h"
#include "game/GameClock.h"
#include "media/BitmapFont.h"
#include "media/CSpriteManager.h"
#include "media/CSystemFont.h"
#include "menus/CScores.h"
#include "menus/CWidget.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Mouse.h"
#include "platform/Window.h"

#ifndef KELVARAN_VERSION
#define KELVARAN_VERSION "0.0.0"
#endif

namespace {

constexpr double kUnrecordedFrameSeconds = 1.0 / 60.0;  // the pace of a frame without a clock reading
constexpr double kLongestPacedFrame = 0.25;
constexpr float kBannerY = 0.16f;     // screen fraction of the banner's line
constexpr float kBannerSize = 0.05f;  // its letters' height

// Messages the game takes from the player; a recording hears them and a playback holds the player's back.
bool IsInputMessage(uint32_t message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR ||
         (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) || message == WM_PADAXIS ||
         message == WM_KILLFOCUS || message == WM_DEVICECHANGE || message == WM_SIZE;
}

struct Recorder {
  bool enabled = true;
  bool on = false;
  Recording rec;
  long long lastSecond = 0;
  std::string copyPath;  // --record FILE, for the next finished recording
};

struct Player {
  bool on = false;
  Recording rec;
  size_t at = 0;
  PlaybackKind kind = PlaybackKind::CommandLine;
  int returnScreen = SCREEN_MAIN_MENU;
  bool paused = false;
  bool doubleSpeed = false;
  bool finishing = false;  // quit from the results panel: the rest at full speed
  bool dispatching = false;
  long frame = 0;
  double lastClock = -1;
  int64_t lastFrameTicks = 0;
  // What the playback replaced, put back at its end.
  KeyBinding bindings[kKeyBindingCount] = {};
  int sensitivity = kDefaultMouseSensitivity;
};

Recorder g_recorder;
Player g_player;
char g_divergence[512] = {};
int64_t g_idleSinceTicks = 0;
bool g_demoRefused = false;

// A text in the player's language; the English one when the language has none.
std::string Said(const char* key, const char* english) {
  const char* text = GetLanguageText(key);
  return text[0] ? text : english;
}

Window* AppWindow() {
  return gp_App ? gp_App->GetWindow() : nullptr;
}

int64_t Ticks() {
  int64_t t = 0;
  (void)ClockQueryCounter(&t);
  return t;
}

double TicksToSeconds(int64_t ticks) {
  int64_t frequency = 0;
  if (!ClockQueryFrequency(&frequency) || frequency <= 0) return 0;
  return double(ticks) / double(frequency);
}

void RecordToArray(const SavedGameRecord& record, int32_t out[11]) {
  static_assert(sizeof(SavedGameRecord) == 11 * sizeof(int32_t));
  memcpy(out, &record, sizeof record);
}

SavedGameRecord RecordFromArray(const int32_t in[11]) {
  SavedGameRecord record;
  memcpy(static_cast<void*>(&record), in, sizeof record);
  return record;
}

// --- Recording ---

GameSeconds RecordClock(GameSeconds clock) {
  ReplayEvent e;
  e.kind = ReplayEventKind::Clock;
  e.value = double(clock);
  g_recorder.rec.events.push_back(e);
  return clock;
}

void RecordMouse(uint32_t offset, uint32_t data) {
  ReplayEvent e;
  e.kind = ReplayEventKind::Mouse;
  e.message = offset;
  e.wParam = data;
  g_recorder.rec.events.push_back(e);
}

bool EnsureReplayFolder(char* folder, size_t size) {
  return FilePlacePath(FilePlace::Saves, kReplayFolder, folder, size) && MakeDirectories(folder, 0700);
}

void FinishRecording() {
  if (!g_recorder.on) return;
  g_recorder.on = false;
  SetGameClockTap(nullptr);
  if (Mouse* mouse = GetMouseDevice()) mouse->SetRecordListener(nullptr);
  Recording& rec = g_recorder.rec;
  if (gp_Game) rec.finalScore = gp_Game->Record().missionScore;
  char folder[kMaxFullPath], path[kMaxFullPath];
  const size_t frames = rec.FrameCount();
  if (EnsureReplayFolder(folder, sizeof folder) && MissionRecordingPath(rec.mission, path, sizeof path)) {
    if (SaveRecording(path, rec))
      LogMessagef(0, "Recording of mission %d saved: %zu frames, '%s'", rec.mission, frames, path);
    else
      LogMessagef(0, "Recording of mission %d to '%s' FAILED", rec.mission, path);
  } else {
    LogMessagef(0, "Recording of mission %d FAILED: the replays folder cannot be made", rec.mission);
  }
  if (!g_recorder.copyPath.empty()) {
    if (!SaveRecording(g_recorder.copyPath.c_str(), rec))
      LogMessagef(0, "Recording to '%s' FAILED", g_recorder.copyPath.c_str());
    g_recorder.copyPath.clear();
  }
  rec.events.clear();
  rec.events.shrink_to_fit();
}

void StartRecording() {
  Recording rec;
  rec.gameVersion = ReplayGameVersion();
  const SavedGameRecord& start = gp_Game->Record();
  rec.mission = start.mission;
  RecordToArray(start, rec.startRecord);
  // A seed of its own for every mission: what the menus drew before does not matter.
  rec.seed = ClockMilliseconds() * 2654435761u ^ static_cast<uint32_t>(Ticks());
  SeedRandom(rec.seed);
  rec.mouseSensitivity = GetMouseSensitivityHundredths();
  if (gp_App) {
    rec.viewportWidth = int32_t(gp_App->backBufferWidth);
    rec.viewportHeight = int32_t(gp_App->backBufferHeight);
  }
  for (int a = 0; a < kKeyBindingCount; ++a)
    for (int s = 0; s < kBindingSlots; ++s) rec.bindings[a * kBindingSlots + s] = g_keyBindings[a].codes[s];
  const RawInputState raw = CurrentRawInput();
  memcpy(rec.keysDown, raw.keysDown, sizeof rec.keysDown);
  rec.stickX = raw.stickX;
  rec.stickY = raw.stickY;
  rec.heldActions = g_GameInput.HeldMask();
  rec.pressedActions = g_GameInput.PressedMask();
  rec.lateral = g_GameInput.Lateral();
  rec.forward = g_GameInput.Forward();
  g_recorder.rec = std::move(rec);
  g_recorder.on = true;
  g_recorder.lastSecond = -1;
  SetGameClockTap(RecordClock);
  if (Mouse* mouse = GetMouseDevice()) {
    // Records gathered before the start are read again as recorded ones.
    MouseRecord pending[kMouseBufferSize];
    uint32_t count = kMouseBufferSize;
    if (mouse->IsAcquired() && Succeeded(mouse->GetDeviceData(pending, &count))) {
      mouse->SetRecordListener(RecordMouse);
      for (uint32_t i = 0; i < count; ++i) mouse->Feed(pending[i].offset, pending[i].data, pending[i].timeMs);
    } else {
      mouse->SetRecordListener(RecordMouse);
    }
  }
  LogMessagef(0, "Recording mission %d (seed %u)", g_recorder.rec.mission, g_recorder.rec.seed);
}

// --- Playback ---

void EndPlayback(bool diverged);

void Diverge(const char* what) {
  snprintf(g_divergence, sizeof g_divergence,
           "The replay stopped: it no longer follows its recording (%s at frame %ld).", what, g_player.frame);
  LogMessagef(0, "%s", g_divergence);
  if (g_player.kind == PlaybackKind::CommandLine) fprintf(stderr, "kelvaran: %s\n", g_divergence);
  if (gp_App) gp_App->ShowNotice(g_divergence);
  // A demo that no longer plays is not tried again in this session.
  if (g_player.kind == PlaybackKind::Attract) g_demoRefused = true;
  EndPlayback(true);
}

// Hands the recorded messages and mouse records up to the next other event to the game.
void FeedInput() {
  Player& p = g_player;
  while (p.on && p.at < p.rec.events.size()) {
    const ReplayEvent& e = p.rec.events[p.at];
    if (e.kind == ReplayEventKind::Message) {
      ++p.at;
      p.dispatching = true;
      Window* window = AppWindow();
      // The cursor follows the recorded pointer: the screens that read it find it there.
      if (window && e.message >= WM_MOUSEMOVE && e.message <= WM_MBUTTONUP) {
        const WindowPoint screen =
            window->ClientToScreen({MouseLParamX(intptr_t(e.lParam)), MouseLParamY(intptr_t(e.lParam))});
        window->SetCursorPos(screen.x, screen.y);
      }
      if (e.message == WM_SIZE)
        ScreenResized();  // what the game heard of it; the window keeps its own size
      else if (gp_App)
        gp_App->HandleMessage(window, e.message, uintptr_t(e.wParam), intptr_t(e.lParam));
      p.dispatching = false;
    } else if (e.kind == ReplayEventKind::Mouse) {
      ++p.at;
      if (Mouse* mouse = GetMouseDevice()) mouse->Feed(e.message, uint32_t(e.wParam), ClockMilliseconds());
    } else {
      return;
    }
  }
}

GameSeconds PlaybackClock(GameSeconds clock) {
  Player& p = g_player;
  FeedInput();
  if (!p.on) return clock;
  if (p.at >= p.rec.events.size() || p.rec.events[p.at].kind != ReplayEventKind::Clock) {
    Diverge("the game read its clock where the recording did not");
    return clock;
  }
  const double value = p.rec.events[p.at++].value;
  p.lastClock = value;
  return GameSeconds(value);
}

void ApplyRecordingSettings(const Recording& rec) {
  memcpy(g_player.bindings, g_keyBindings, sizeof g_player.bindings);
  g_player.sensitivity = GetMouseSensitivityHundredths();
  for (int a = 0; a < kKeyBindingCount; ++a)
    for (int s = 0; s < kBindingSlots; ++s) g_keyBindings[a].codes[s] = rec.bindings[a * kBindingSlots + s];
  RefreshInputBindings();
  SetMouseSensitivity((float(rec.mouseSensitivity) + 0.5f) / 100.0f);
}

void RestoreSettings() {
  memcpy(g_keyBindings, g_player.bindings, sizeof g_player.bindings);
  RefreshInputBindings();
  SetMouseSensitivity((float(g_player.sensitivity) + 0.5f) / 100.0f);
}

void EndPlayback(bool diverged) {
  Player& p = g_player;
  if (!p.on) return;
  p.on = false;
  SetGameClockTap(nullptr);
  if (Mouse* mouse = GetMouseDevice()) mouse->HoldWindowInput(false);
  RestoreSettings();
  // The player's keys were held back: nothing of the recording stays held.
  ReleaseAllInput();
  if (gp_Game) gp_Game->SetPlayback(false);
  LogMessagef(0, "Playback %s after %ld frames", diverged ? "STOPPED" : "ended", p.frame);
  ResetAttractIdle();
  switch (p.kind) {
    case PlaybackKind::CommandLine:
      if (gp_App) {
        if (diverged) gp_App->SetExitCode(1);
        gp_App->RequestClose();
      }
      break;
    case PlaybackKind::Watch:
      // Played to its end from the results panel, the game is at that panel again.
      if (diverged || p.returnScreen != SCREEN_GAME) {
        if (p.returnScreen == SCREEN_STATISTICS) PrepareStatistics();
        SwitchScreen(diverged && p.returnScreen == SCREEN_GAME ? SCREEN_MAIN_MENU : p.returnScreen);
      }
      break;
    case PlaybackKind::Attract:
      SwitchScreen(SCREEN_MAIN_MENU);
      break;
  }
}

// The player's own input while a recording plays.
void PlaybackControl(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Player& p = g_player;
  const bool keyDown = message == WM_KEYDOWN && (lParam & (intptr_t(1) << 30)) == 0;
  const bool buttonDown = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
  if (p.kind == PlaybackKind::Attract) {
    const bool stick = message == WM_PADAXIS && std::fabs(StickShare(int(lParam))) > 0.0f;
    if (keyDown || buttonDown || stick) StopPlayback();
    return;
  }
  if (!keyDown) return;
  const int key = int(wParam);
  if (key == VK_F12) {
    if (gp_App) (void)gp_App->SaveScreenshotNow();
  } else if (key == VK_SPACE || key == 'P' || key == VK_GAMEPAD_MENU) {
    p.paused = !p.paused;
  } else if (key == VK_TAB || key == 'F' || key == VK_GAMEPAD_Y) {
    p.doubleSpeed = !p.doubleSpeed;
  } else if (key == VK_ESCAPE || key == VK_GAMEPAD_B || key == VK_GAMEPAD_VIEW) {
    if (p.kind == PlaybackKind::Watch && p.returnScreen == SCREEN_GAME) {
      p.finishing = true;  // the results panel comes back once the rest has run
      p.paused = false;
    } else {
      StopPlayback();
    }
  }
}

double NextFrameSeconds() {
  const Player& p = g_player;
  for (size_t i = p.at; i < p.rec.events.size(); ++i) {
    const ReplayEvent& e = p.rec.events[i];
    if (e.kind == ReplayEventKind::Frame) break;
    if (e.kind == ReplayEventKind::Clock)
      return p.lastClock < 0 ? kUnrecordedFrameSeconds
                             : std::clamp(e.value - p.lastClock, 0.0, kLongestPacedFrame);
  }
  return kUnrecordedFrameSeconds;
}

void CheckAttract() {
  if (g_screenState != SCREEN_MAIN_MENU || g_player.on || g_demoRefused) {
    if (g_screenState != SCREEN_MAIN_MENU) ResetAttractIdle();
    return;
  }
  const int64_t now = Ticks();
  if (g_idleSinceTicks == 0) g_idleSinceTicks = now;
  if (TicksToSeconds(now - g_idleSinceTicks) < kAttractIdleSeconds) return;
  char error[kMaxFullPath + 256];
  if (!StartPlaybackFile(kDemoRecording, PlaybackKind::Attract, SCREEN_MAIN_MENU, error, sizeof error)) {
    LogMessagef(0, "Attract mode FAILED: %s", error);
    g_demoRefused = true;  // said once; the menu stays
  }
}

}  // namespace

const char* ReplayGameVersion() {
  return KELVARAN_VERSION;
}

void ReplayBeforeUpdate() {
  CheckAttract();
  if (g_player.on) {
    g_player.lastFrameTicks = Ticks();
    FeedInput();
    return;
  }
  if (!gp_Game || gp_Game->EditMode()) return;
  const bool starting = g_screenState == SCREEN_GAME && gp_Game->Mode() == GM_START;
  if (starting && g_recorder.on) FinishRecording();  // the mission starts again
  if (starting && g_recorder.enabled) StartRecording();
}

void ReplayAfterUpdate() {
  if (g_player.on) {
    Player& p = g_player;
    FeedInput();
    if (!p.on) return;
    if (p.at >= p.rec.events.size() || p.rec.events[p.at].kind != ReplayEventKind::Frame) {
      Diverge("the recording read its clock once more in this frame");
      return;
    }
    ++p.at;
    ++p.frame;
    if (p.at < p.rec.events.size() && p.rec.events[p.at].kind == ReplayEventKind::Checksum) {
      const uint64_t expected = p.rec.events[p.at++].check;
      if (gp_Game && GameStateChecksum(gp_Game->Snapshot()) != expected) {
        Diverge("the game state differs");
        return;
      }
    }
    if (p.at >= p.rec.events.size()) EndPlayback(false);
    return;
  }
  if (!g_recorder.on || !gp_Game) return;
  Recording& rec = g_recorder.rec;
  ReplayEvent frame;
  frame.kind = ReplayEventKind::Frame;
  rec.events.push_back(frame);
  const GameStateSnapshot state = gp_Game->Snapshot();
  const long long second = static_cast<long long>(std::floor(state.gameTime));
  const bool ending = gp_Game->ResultsShown() ||
                      (g_screenState != SCREEN_GAME && g_screenState != SCREEN_PAUSE &&
                       g_screenState != SCREEN_INSTRUCTIONS) ||
                      rec.events.size() >= kMaxRecordingEvents - 16;
  if (second != g_recorder.lastSecond || ending) {
    g_recorder.lastSecond = second;
    ReplayEvent check;
    check.kind = ReplayEventKind::Checksum;
    check.check = GameStateChecksum(state);
    rec.events.push_back(check);
  }
  if (ending) FinishRecording();
}

void ReplayRunEnding() {
  if (g_player.on) g_player.on = false;  // the run ends with its playback; nothing to put back
  FinishRecording();
}

bool ReplayTakesMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!IsInputMessage(message)) return false;
  const bool press = (message == WM_KEYDOWN || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
                      message == WM_MBUTTONDOWN || message == WM_PADAXIS);
  if (press) ResetAttractIdle();
  if (g_player.on) {
    // The window's size is the window's: it goes on, only the game does not hear it.
    if (g_player.dispatching || message == WM_SIZE) return false;
    PlaybackControl(message, wParam, lParam);
    return true;
  }
  if (g_recorder.on) {
    ReplayEvent e;
    e.kind = ReplayEventKind::Message;
    e.message = message;
    e.wParam = wParam;
    e.lParam = lParam;
    g_recorder.rec.events.push_back(e);
  }
  return false;
}

bool ReplayDispatching() {
  return g_player.on && g_player.dispatching;
}

bool ReplayFrameDue() {
  Player& p = g_player;
  if (!p.on) return true;
  if (Mouse* mouse = GetMouseDevice(); mouse && p.kind == PlaybackKind::Attract && mouse->TakeHeldPress()) {
    StopPlayback();
    return true;
  }
  if (p.finishing || p.paused || ClockIsVirtual()) return true;
  double due = NextFrameSeconds();
  if (p.doubleSpeed) due *= 0.5;
  return TicksToSeconds(Ticks() - p.lastFrameTicks) >= due;
}

void DrawReplayBanner() {
  if (!g_player.on || !gp_App) return;
  const Player& p = g_player;
  // The banner in the HUD's lettering (the HUD, drawn just before, chose its font), the keys in small
  // type below it.
  std::string banner, keys;
  if (p.kind == PlaybackKind::Attract) {
    banner = Said("PRESS ANY KEY", "PRESS ANY KEY");
  } else {
    banner = Said("REPLAY", "REPLAY");
    if (p.finishing)
      banner += " - " + Said("to the end", "to the end");
    else if (p.paused)
      banner += " - " + Said("PAUSED", "PAUSED");
    else if (p.doubleSpeed)
      banner += " X2";
    keys = Said("Replay keys", "Space pause - Tab x2 - Esc quit");
  }
  const uint32_t colour = p.kind == PlaybackKind::Attract ? 0xFFFFE060 : 0xFFFF5050;
  g_SpriteManager.PrintText(0.5f, kBannerY, kBannerSize, colour, TXT_CENTRE | TXT_LITERAL, banner.c_str());
  if (keys.empty() || !gp_SystemFont) return;
  TextExtent extent;
  float width = 0;
  if (Succeeded(gp_SystemFont->GetTextExtent(keys.c_str(), &extent))) width = float(extent.cx);
  const float x = (float(gp_App->backBufferWidth) - width) * 0.5f;
  const float y = float(gp_App->backBufferHeight) * (kBannerY + kBannerSize * 0.8f);
  gp_SystemFont->DrawText(x + 1.0f, y + 1.0f, 0xFF000000, keys.c_str(), 0);
  gp_SystemFont->DrawText(x, y, 0xFFFFFFFF, keys.c_str(), 0);
}

bool StartPlayback(const Recording& recording, PlaybackKind kind, int returnScreen, char* error,
                   size_t errorSize) {
  if (!gp_Game || !gp_App) {
    snprintf(error, errorSize, "the game is not running");
    return false;
  }
  if (g_player.on) EndPlayback(false);
  FinishRecording();
  PrepareMissionData();
  const int missions = gp_Game->CountMissions();
  if (recording.mission > missions) {
    snprintf(error, errorSize, "the recording plays mission %d; the data has missions 1 to %d",
             recording.mission, missions);
    return false;
  }
  g_divergence[0] = '\0';
  Player& p = g_player;
  p.rec = recording;
  p.at = 0;
  p.kind = kind;
  p.returnScreen = returnScreen;
  p.paused = p.doubleSpeed = p.finishing = p.dispatching = false;
  p.frame = 0;
  p.lastClock = -1;
  p.lastFrameTicks = Ticks();
  ApplyRecordingSettings(recording);
  if (recording.viewportWidth != int32_t(gp_App->backBufferWidth) ||
      recording.viewportHeight != int32_t(gp_App->backBufferHeight))
    LogMessagef(0, "WARNING: the recording was made at %d x %d, it plays at %u x %u", recording.viewportWidth,
                recording.viewportHeight, gp_App->backBufferWidth, gp_App->backBufferHeight);
  gp_Game->SetPlayback(true);
  gp_Game->StartRecordedMission(RecordFromArray(recording.startRecord));
  // The input stands as it stood when the recording began; the player's own is held back.
  ReleaseAllInput();
  RawInputState raw;
  memcpy(raw.keysDown, recording.keysDown, sizeof raw.keysDown);
  raw.stickX = recording.stickX;
  raw.stickY = recording.stickY;
  RestoreRawInput(raw);
  g_GameInput.SetMasks(recording.heldActions, recording.pressedActions);
  g_GameInput.SetSteering(recording.lateral, recording.forward);
  if (Mouse* mouse = GetMouseDevice()) {
    MouseRecord drop[kMouseBufferSize];
    uint32_t count = kMouseBufferSize;
    if (mouse->IsAcquired()) (void)mouse->GetDeviceData(drop, &count);
    mouse->HoldWindowInput(true);
    (void)mouse->TakeHeldPress();
  }
  SeedRandom(recording.seed);
  SetGameClockTap(PlaybackClock);
  p.on = true;
  LogMessagef(0, "Playing a recording of mission %d: %zu frames", recording.mission, recording.FrameCount());
  return true;
}

bool StartPlaybackFile(const char* path, PlaybackKind kind, int returnScreen, char* error, size_t errorSize) {
  Recording rec;
  if (!LoadRecording(path, ReplayGameVersion(), &rec, error, errorSize)) return false;
  return StartPlayback(rec, kind, returnScreen, error, errorSize);
}

bool PlaybackActive() {
  return g_player.on;
}

bool PlaybackPaused() {
  return g_player.on && g_player.paused;
}

bool PlaybackDoubleSpeed() {
  return g_player.on && g_player.doubleSpeed;
}

PlaybackKind ActivePlaybackKind() {
  return g_player.kind;
}

void StopPlayback() {
  EndPlayback(false);
}

const char* PlaybackDivergence() {
  return g_divergence;
}

void SetRecordingEnabled(bool on) {
  g_recorder.enabled = on;
  if (!on) FinishRecording();
}

bool RecordingActive() {
  return g_recorder.on;
}

void SetRecordingCopyPath(const char* path) {
  g_recorder.copyPath = path ? path : "";
}

bool MissionRecordingPath(int mission, char* out, size_t outSize) {
  char name[64];
  snprintf(name, sizeof name, "%s/mission-%02d%s", kReplayFolder, mission, kRecordingExtension);
  return FilePlacePath(FilePlace::Saves, name, out, outSize);
}

bool ScoreRecordingPath(int32_t score, char* out, size_t outSize) {
  char file[96];
  snprintf(file, sizeof file, "%s/score-%d%s", kReplayFolder, int(score), kRecordingExtension);
  return FilePlacePath(FilePlace::Saves, file, out, outSize);
}

void KeepScoreRecording(int32_t score, int lastMission) {
  char from[kMaxFullPath], to[kMaxFullPath];
  if (!MissionRecordingPath(lastMission, from, sizeof from) || !ScoreRecordingPath(score, to, sizeof to))
    return;
  Recording rec;
  char error[kMaxFullPath + 256];
  if (!LoadRecording(from, ReplayGameVersion(), &rec, error, sizeof error)) {
    LogMessagef(0, "No recording kept for the score %d: %s", int(score), error);
  } else if (!SaveRecording(to, rec)) {
    LogMessagef(0, "Keeping the recording of the score %d FAILED", int(score));
  }
  PruneRecordings();
}

void PruneRecordings() {
  char folder[kMaxFullPath];
  if (!gp_Game || !FilePlacePath(FilePlace::Saves, kReplayFolder, folder, sizeof folder) ||
      !DirectoryExists(folder))
    return;
  struct Visit {
    std::vector<std::string> names;
  } visit;
  EnumerateFiles(
      folder, "score-*.krec",
      [](const char* name, void* data) { static_cast<Visit*>(data)->names.emplace_back(name); }, &visit);
  CScores& scores = gp_Game->Scores();
  for (const std::string& name : visit.names) {
    bool kept = false;
    for (uint32_t t = 0; t < kScoreTables && !kept; ++t)
      for (int i = 0; i < kScoresPerTable && !kept; ++i) {
        const ScoreEntry& e = scores.Entry(t, i);
        char path[kMaxFullPath];
        if (e.score == 0 || !ScoreRecordingPath(int32_t(e.score), path, sizeof path)) continue;
        const char* slash = strrchr(path, '/');
        kept = name == (slash ? slash + 1 : path);
      }
    if (kept) continue;
    char path[kMaxFullPath];
    if (JoinPath(folder, name.c_str(), path, sizeof path) && RemoveFile(path))
      LogMessagef(0, "Recording '%s' removed: its game left the high-score table", name.c_str());
  }
}

namespace {

CWidget g_watchButton;
constexpr float kWatchButtonY = 0.61f;  // between the results panel's figures and its buttons
constexpr float kMarkX = 0.82f;         // the high-score rows' marks, right of the scores

bool MissionRecordingExists(char* path, size_t size) {
  return gp_Game && MissionRecordingPath(gp_Game->Record().mission, path, size) && FileExists(path);
}

bool WatchButtonShown() {
  char path[kMaxFullPath];
  return !g_player.on && g_screenState == SCREEN_GAME && gp_Game && gp_Game->ResultsShown() &&
         !gp_Game->EditMode() && MissionRecordingExists(path, sizeof path);
}

void Watch(const char* path, int returnScreen) {
  char error[kMaxFullPath + 256];
  if (!StartPlaybackFile(path, PlaybackKind::Watch, returnScreen, error, sizeof error)) {
    LogMessagef(0, "Watch replay FAILED: %s", error);
    if (gp_App) gp_App->ShowNotice(error);
  }
}

}  // namespace

void DrawWatchReplayButton() {
  if (!WatchButtonShown()) return;
  if (g_watchButton.text[0] == '\0')
    g_watchButton.InitItem(0.5f, kWatchButtonY, 0.3f, 0.04f, "Watch replay", 0);
  if (Window* window = AppWindow()) {
    const WindowPoint cursor = window->ScreenToClient(window->GetCursorPos());
    g_watchButton.highlighted = HitTest(&g_watchButton, cursor.x, cursor.y) ? 1 : 0;
  }
  DrawWidget(&g_watchButton);
}

bool WatchReplayInput(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!WatchButtonShown()) return false;
  const bool click = message == WM_LBUTTONDOWN && g_watchButton.text[0] != '\0' &&
                     HitTest(&g_watchButton, MouseLParamX(lParam), MouseLParamY(lParam));
  const bool key = message == WM_KEYDOWN && wParam == uintptr_t('R') && (lParam & (intptr_t(1) << 30)) == 0;
  if (!click && !key) return false;
  char path[kMaxFullPath];
  if (!MissionRecordingExists(path, sizeof path)) return false;
  Watch(path, SCREEN_GAME);
  return true;
}

void DrawScoreReplayMarks(float y0, float size) {
  if (!gp_Game) return;
  CScores& scores = gp_Game->Scores();
  for (int r = 1; r <= kScoresPerTable; ++r) {
    const ScoreEntry& e = scores.Entry(0, r - 1);
    char path[kMaxFullPath];
    if (e.score == 0 || !ScoreRecordingPath(int32_t(e.score), path, sizeof path) || !FileExists(path))
      continue;
    const float y = y0 + float(r) * size * kScoreRowSpacing;
    g_SpriteManager.PrintText(kMarkX, y, size * 0.7f, 0xFFFF8080, 0, "Watch replay");
  }
}

bool ScoreReplayInput(uint32_t message, uintptr_t wParam, intptr_t lParam, float y0, float size) {
  if (!gp_Game || !gp_App || gp_Game->Scores().entering) return false;
  auto watchRow = [](int r) {
    const ScoreEntry& e = gp_Game->Scores().Entry(0, r - 1);
    char path[kMaxFullPath];
    if (e.score == 0 || !ScoreRecordingPath(int32_t(e.score), path, sizeof path) || !FileExists(path))
      return false;
    Watch(path, SCREEN_STATISTICS);
    return true;
  };
  // From the keyboard: a row's number (0 for the tenth), or R for the best row that has a recording.
  if (message == WM_KEYDOWN && (lParam & (intptr_t(1) << 30)) == 0) {
    if (wParam >= uintptr_t('1') && wParam <= uintptr_t('9')) return watchRow(int(wParam - '0'));
    if (wParam == uintptr_t('0')) return watchRow(10);
    if (wParam == uintptr_t('R'))
      for (int r = 1; r <= kScoresPerTable; ++r)
        if (watchRow(r)) return true;
    return false;
  }
  if (message != WM_LBUTTONDOWN) return false;
  const float x = float(MouseLParamX(lParam)) / float(std::max(1u, gp_App->backBufferWidth));
  const float y = float(MouseLParamY(lParam)) / float(std::max(1u, gp_App->backBufferHeight));
  if (x < kMarkX - 0.01f) return false;
  for (int r = 1; r <= kScoresPerTable; ++r) {
    const float top = y0 + float(r) * size * kScoreRowSpacing;
    if (y >= top - size * 0.2f && y <= top + size * 1.05f) return watchRow(r);
  }
  return false;
}

void ResetAttractIdle() {
  g_idleSinceTicks = 0;
}
