#include "tools/bot/BotRun.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "foundation/FilePlaces.h"
#include "game/CGame.h"
#include "game/GameHost.h"
#include "game/GameInput.h"
#include "landscape/CLandscape.h"
#include "media/CSpriteManager.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"
#include "tools/bot/BotPilot.h"

namespace {

namespace fs = std::filesystem;

// The shell as the pilot plays it: no screens to show, no mouse, no pads; the actions are the pilot's.
class BotHost final : public GameHost {
 public:
  void SwitchScreen(int state) override { screen = state; }
  void PreparePauseMenu() override {}
  void EndGame() override {}
  void SetMouseAcquired(bool on) override { (void)on; }
  [[nodiscard]] Mouse* MouseDevice() const override { return nullptr; }
  [[nodiscard]] int MouseSensitivity() const override { return 50; }
  [[nodiscard]] const Window* KeyWindow() const override { return nullptr; }
  [[nodiscard]] GameInput* Input() const override { return &input; }
  void Rumble(float strength, float seconds) override { (void)strength, (void)seconds; }
  [[nodiscard]] float FramesPerSecond() const override { return 0.0f; }
  [[nodiscard]] bool CheatKeysEnabled() const override { return false; }

  int screen = SCREEN_LOGO;
  mutable GameInput input;
};

volatile std::sig_atomic_t g_stop = 0;

bool IsOver(int mode) {
  return mode == GM_FAILED || mode == GM_COMPLETE || mode == GM_GAME_COMPLETE;
}

}  // namespace

struct BotSession::State {
  BotOptions options;
  fs::path scratch;
  BotHost host;
  Window window;
  bool windowOk = false;
  std::unique_ptr<RenderDevice> device;
  std::unique_ptr<CGame> game;
  BotPilot pilot;
};

BotSession::BotSession() : state_(std::make_unique<State>()) {}

BotSession::~BotSession() {
  State& s = *state_;
  s.game.reset();
  g_SpriteManager.DeleteAllTextures();
  g_SpriteManager.SetDevice(nullptr, nullptr);
  s.device.reset();
  if (s.windowOk) s.window.Destroy();
  ClockUseReal();
  for (FilePlace p : {FilePlace::Config, FilePlace::Saves, FilePlace::Log}) (void)SetFilePlace(p, "");
  std::error_code ec;
  if (!s.scratch.empty()) fs::remove_all(s.scratch, ec);
}

bool BotSession::Open(const std::string& dataDir, const BotOptions& options, std::string* error) {
  State& s = *state_;
  s.options = options;
  // Headless: an offscreen window on the software renderer, no sound device.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("LP_NUM_THREADS", "2", 0);          // the software renderer shares the machine
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);  // Ctrl+C and kill stop the run

  std::error_code ec;
  const fs::path data = fs::absolute(dataDir, ec);
  if (ec || !fs::is_regular_file(data / "Levels" / "missions.txt")) {
    *error = "no mission file in the data directory " + dataDir;
    return false;
  }
  // The player's files (settings made from the shipped defaults, saves, the log) in a scratch directory.
  char pattern[] = "/tmp/kelvaran-bot-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (made == nullptr) {
    *error = "cannot make a scratch directory in /tmp";
    return false;
  }
  s.scratch = made;
  fs::copy_file(data / "config-default.ini", s.scratch / "config.ini", ec);
  if (ec) {
    *error = "cannot copy config-default.ini: " + ec.message();
    return false;
  }
  for (FilePlace p : {FilePlace::Config, FilePlace::Saves, FilePlace::Log})
    if (!SetFilePlace(p, s.scratch.c_str())) {
      *error = "the scratch directory's path is too long";
      return false;
    }
  if (!SetCurrentDir(data.c_str())) {
    *error = "cannot enter the data directory " + data.string();
    return false;
  }
  ClockUseVirtual();

  s.windowOk = s.window.Create("kelvaran-bot", options.width, options.height, false);
  if (!s.windowOk) {
    *error = "no offscreen window";
    return false;
  }
  PresentParameters pp;
  pp.backBufferWidth = uint32_t(options.width);
  pp.backBufferHeight = uint32_t(options.height);
  pp.enableAutoDepthStencil = true;
  if (Failed(RenderDevice::Create(&s.window, pp, &s.device))) {
    s.device.reset();
    *error = "no OpenGL 3.3 render device on the offscreen window";
    return false;
  }
  g_SpriteManager.SetDevice(&s.window, s.device.get());
  s.game = std::make_unique<CGame>(&s.host);
  s.game->SetDevice(s.device.get());
  (void)s.game->CountMissions();
  return true;
}

void BotSession::RequestStop() {
  g_stop = 1;
}

bool BotSession::StopRequested() {
  return g_stop != 0;
}

int BotSession::MissionCount() const {
  return state_->game ? state_->game->MissionCount() : 0;
}

MissionOutcome BotSession::Play(int mission) {
  State& s = *state_;
  MissionOutcome out;
  out.mission = mission;
  if (!s.game) return out;
  CGame& game = *s.game;
  s.pilot.Reset();
  s.host.input.Clear();
  game.SetMission(mission);
  game.NewGame();
  ClockAdvance(s.options.step);
  (void)game.UpdateGameMode(s.device.get(), GameClockNow());
  if (game.Mode() != GM_RUNNING) return out;
  out.built = true;
  out.difficulty = game.Record().difficulty;
  game.RestartMissionClock();  // the instructions of the first mission would be read here

  const GameSeconds start = GameClockNow();
  GameSeconds lastEncounter = start;
  const float fullStrength = game.ActiveCount() > 0 ? game.ActiveObject(0)->Strength : 0.0f;
  float strength = fullStrength, lost = 0.0f;
  RenderDevice* device = s.device.get();
  while (!IsOver(game.Mode())) {
    s.pilot.Decide(game, &s.host.input);
    ClockAdvance(s.options.step);
    const GameSeconds now = GameClockNow();
    (void)game.UpdateGameMode(device, now);
    // The frame's picture: the game puts each object's own model in place as it draws.
    (void)device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    if (Succeeded(device->BeginScene())) {
      game.DrawGame();
      (void)device->EndScene();
    }
    bool encounter = s.pilot.EnemyInView();
    for (int i = 1; i < game.ActiveCount() && !encounter; ++i) {
      const CVisualObject* o = game.ActiveObject(i);
      encounter = o->IsBullet() && o->isEnemy && o->Position.z >= g_NearZ && o->Position.z <= g_FarZ;
    }
    if (encounter) lastEncounter = now;
    if (game.ActiveCount() > 0) {
      const float now_strength = game.ActiveObject(0)->Strength;
      if (strength > 0.0f && now_strength < strength) lost += strength - std::max(now_strength, 0.0f);
      strength = now_strength;
    }
    if (now - start > s.options.maxSeconds || g_stop) break;
  }
  const GameSeconds end = GameClockNow();
  const SavedGameRecord& r = game.Record();
  out.finished = game.Mode() == GM_COMPLETE || game.Mode() == GM_GAME_COMPLETE;
  out.lives = r.lives;
  out.score = r.missionScore;
  out.enemies = r.enemiesInMission;
  out.kills = r.enemiesDestroyed;
  out.killsPercent = r.enemiesInMission > 0 ? int(100LL * r.enemiesDestroyed / r.enemiesInMission) : 0;
  out.seconds = double(end - start);
  out.damagePercent = fullStrength > 0.0f ? int(100.0f * lost / fullStrength + 0.5f) : 0;
  out.quietSeconds = double(end - lastEncounter);
  return out;
}
