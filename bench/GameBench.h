// What the game benches share: the shipped data seen through a scratch
// directory (every file linked, the mission file the bench's own or the
// shipped one, the player's files and the log in the scratch directory, so a
// run never writes into data/), a headless window and render device as the
// game uses them, a game object with its running state open, and the clock
// and the statistics the figures are taken with.
#pragma once

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/FilePlaces.h"
#include "foundation/Log.h"
#include "game/CGame.h"
#include "media/CSpriteManager.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"

namespace gamebench {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The shipped data through a scratch directory, made current for the life of the object.
class ScratchData {
 public:
  // missions: the text of Levels/missions.txt; empty copies the shipped file.
  explicit ScratchData(const std::string& missions = "") {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/kelvaran-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) return;
    root_ = made;
    const fs::path data = KELVARAN_DATA_DIR;
    const fs::path here = root_ / "data";
    std::error_code ec;
    fs::create_directories(here / "Levels", ec);
    for (const auto& entry : fs::directory_iterator(data, ec))
      if (entry.path().filename() != "Levels")
        fs::create_symlink(entry.path(), here / entry.path().filename(), ec);
    for (const auto& entry : fs::directory_iterator(data / "Levels", ec))
      if (entry.path().filename() != "missions.txt")
        fs::create_symlink(entry.path(), here / "Levels" / entry.path().filename(), ec);
    SetMissions(missions.empty() ? ReadWhole(data / "Levels" / "missions.txt") : missions);
    fs::copy_file(data / "config-default.ini", root_ / "config.ini", ec);
    for (FilePlace place : {FilePlace::Config, FilePlace::Saves, FilePlace::Log})
      (void)SetFilePlace(place, root_.c_str());
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) previous_ = cwd;
    ok_ = chdir(here.c_str()) == 0;
  }
  ~ScratchData() {
    CloseLog();
    for (FilePlace place : {FilePlace::Config, FilePlace::Saves, FilePlace::Log})
      (void)SetFilePlace(place, "");
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) {
    }
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  ScratchData(const ScratchData&) = delete;
  ScratchData& operator=(const ScratchData&) = delete;

  [[nodiscard]] bool ok() const { return ok_; }
  // Replaces Levels/missions.txt (the game reads it at every level build).
  void SetMissions(const std::string& text) const {
    std::ofstream(root_ / "data" / "Levels" / "missions.txt", std::ios::binary | std::ios::trunc) << text;
  }

 private:
  std::filesystem::path root_;
  std::string previous_;
  bool ok_ = false;
};

// A headless window and render device handed to the sprite manager, as the application sets them up.
class HeadlessDevice {
 public:
  HeadlessDevice() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    windowOk_ = window_.Create("bench", kWidth, kHeight, false);
    if (windowOk_) {
      PresentParameters pp;
      pp.backBufferWidth = kWidth;
      pp.backBufferHeight = kHeight;
      pp.enableAutoDepthStencil = true;
      if (Failed(RenderDevice::Create(&window_, pp, &device_))) device_.reset();
    }
    g_SpriteManager.SetDevice(windowOk_ ? &window_ : nullptr, device_.get());
    if (device_) g_SpriteManager.SetupLights(1.0f);
  }
  ~HeadlessDevice() {
    g_SpriteManager.DeleteAllTextures();
    g_SpriteManager.SetDevice(nullptr, nullptr);
    device_.reset();
    if (windowOk_) window_.Destroy();
  }
  HeadlessDevice(const HeadlessDevice&) = delete;
  HeadlessDevice& operator=(const HeadlessDevice&) = delete;

  [[nodiscard]] RenderDevice* device() const { return device_.get(); }

 private:
  Window window_;
  std::unique_ptr<RenderDevice> device_;
  bool windowOk_ = false;
};

// The game object with the running state the benches set up and read.
class BenchGame final : public CGame {
 public:
  BenchGame() : CGame(nullptr) {}
  using CGame::activeCount;
  using CGame::activeObjects;
  using CGame::levelObjectCount;
  using CGame::record;
};

// Seconds of CPU time this thread has used (the simulation is one thread: its own core's time).
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

}  // namespace gamebench
