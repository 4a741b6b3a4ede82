// The frame rate of a busy frame of mission 8 against a plain GL program.
//
// The game runs in this process on the virtual clock at 1024 x 768: mission 8
// starts, the hero fires from the second frame on, and after kWarmFrames
// frames of play (enemies in the scene, shots and effects in flight, the HUD)
// the picture is held still and drawn again and again. The reference is a
// plain GL 3.3 program in a window of its own in the same process: a lit,
// indexed grid of 32,768 triangles with one mipmapped texture filling the
// screen, the terrain's size without any of the game's device. It runs twice
// a round: paced as the device paces the game's frames (at most two in flight;
// the ratio is against this one), and unpaced, every frame queued until the
// round's end. Rounds alternate game and reference; each figure is the median
// of the rounds.
//
// Before that, the built game plays a scripted run into mission 8 in a child
// process, and its peak resident memory is printed: off screen, and in a window
// on the X display too when the bench runs on one (DISPLAY set).
//
//   bench_frame [--rounds N] [--frames N] [--no-memory] [--shot FILE]
//
// --no-memory leaves out the child run; --shot writes the held frame as PNG, for comparing pictures between
// builds.
#include <SDL.h>
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CMyD3DApplication.h"
#include "app/FrontEnd.h"
#include "app/Installation.h"
#include "game/CGame.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Window.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kMission = 8;
constexpr double kStep = 1.0 / 60.0;
constexpr int kWarmFrames = 300;  // five seconds of play before the frame is held
constexpr int kFireKey = 17;      // Ctrl
constexpr int kGridCells = 128;   // 128 x 128 cells, two triangles each: 32,768 triangles
constexpr int kRssFrames = 600;

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// A home of its own for the game: XDG directories under a fresh temporary directory, with a
// configuration that asks for the bench's mode.
std::string MakeHome() {
  char pattern[] = "/tmp/kelvaran-bench-frame-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) {
    std::perror("bench_frame: mkdtemp");
    std::exit(1);
  }
  const std::string home = dir;
  std::filesystem::create_directories(home + "/config/kelvaran");
  std::ofstream(home + "/config/kelvaran/config.ini") << "[VIDEO]\nMode=1024 x 768 - 32 bit\n";
  setenv("HOME", (home + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/share").c_str(), 1);
  setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
  return home;
}

// Peak resident memory (MB) of the built game playing kRssFrames frames of mission 8 with the gun
// held, through SDL's video driver videoDriver; -1 when it could not run.
double GameRunPeakRssMb(const std::string& home, const char* videoDriver) {
  const std::string script = home + "/fire.txt";
  std::ofstream(script) << "2 keydown " << kFireKey << "\n";
  const std::string binary = KELVARAN_BINARY_DIR "/kelvaran";
  const std::string frames = std::to_string(kRssFrames), mission = std::to_string(kMission);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    setenv("SDL_VIDEODRIVER", videoDriver, 1);
    execl(binary.c_str(), binary.c_str(), "--windowed", "--mission", mission.c_str(), "--frames",
          frames.c_str(), "--fixed-step", "0.016666667", "--script", script.c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  rusage usage = {};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Pumps the window's messages as the application's loop does.
void Pump(CMyD3DApplication& app) {
  WindowMessage msg;
  while (app.GetWindow()->PeekMessage(&msg)) {
    if (msg.message == WM_QUIT) return;
    app.GetWindow()->DispatchMessage(msg);
  }
}

GLuint Compile(GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    std::fprintf(stderr, "bench_frame: reference shader: %s\n", log);
    std::exit(1);
  }
  return s;
}

// The plain GL reference: one window, one program, one indexed draw of the grid.
class Reference {
 public:
  bool Create(const Image& texture) {
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("reference", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    if (!window_) return false;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return false;
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(0);
    const char* vs = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTex;
uniform mat4 uMvp;
out vec2 vTex;
out vec3 vColour;
void main() {
  gl_Position = uMvp * vec4(aPosition, 1.0);
  vColour = vec3(0.35) + vec3(0.65) * max(dot(aNormal, normalize(vec3(0.3, 1.0, -0.4))), 0.0);
  vTex = aTex;
})";
    const char* fs = R"(#version 330 core
in vec2 vTex;
in vec3 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = vec4(vColour, 1.0) * texture(uTexture, vTex); })";
    program_ = glCreateProgram();
    glAttachShader(program_, Compile(GL_VERTEX_SHADER, vs));
    glAttachShader(program_, Compile(GL_FRAGMENT_SHADER, fs));
    glLinkProgram(program_);

    // A rolling grid 1000 units wide and 1000 deep, seen from above and behind as the game's camera
    // sees the terrain; the ground texture repeats four times across, as the ground layer does.
    std::vector<float> vertices;
    const int n = kGridCells + 1;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        const float x = 1000.0f * j / kGridCells, z = 1000.0f * i / kGridCells;
        const float y = 30.0f * std::sin(x * 0.02f) * std::cos(z * 0.015f);
        const float dx = 0.6f * std::cos(x * 0.02f) * std::cos(z * 0.015f);
        const float dz = -0.45f * std::sin(x * 0.02f) * std::sin(z * 0.015f);
        const float len = std::sqrt(dx * dx + 1.0f + dz * dz);
        vertices.insert(vertices.end(), {x, y, z, -dx / len, 1.0f / len, -dz / len, 4.0f * j / kGridCells,
                                         4.0f * i / kGridCells});
      }
    }
    std::vector<uint32_t> indices;
    for (int i = 0; i < kGridCells; ++i) {
      for (int j = 0; j < kGridCells; ++j) {
        const uint32_t a = uint32_t(i * n + j), b = a + 1, c = a + uint32_t(n), d = c + 1;
        indices.insert(indices.end(), {a, c, b, b, c, d});
      }
    }
    indexCount_ = static_cast<GLsizei>(indices.size());
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.Pixels());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    // Eye above and behind the grid's near edge, looking down the grid at about 40 degrees.
    const float eye[3] = {500.0f, 420.0f, -120.0f}, at[3] = {500.0f, 0.0f, 380.0f};
    LookAtPerspective(eye, at, 45.0f * 3.14159265f / 180.0f, float(kWidth) / float(kHeight), 10.0f, 3000.0f);
    glUseProgram(program_);
    glUniformMatrix4fv(glGetUniformLocation(program_, "uMvp"), 1, GL_FALSE, mvp_);
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    return glGetError() == GL_NO_ERROR;
  }

  void MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

  // One frame; paced, at most two frames are in flight, as the game's device allows.
  void Frame(bool paced = true) {
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
    SDL_GL_SwapWindow(window_);
    if (!paced) return;
    GLsync& slot = fences_[next_];
    if (slot) {
      glClientWaitSync(slot, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
      glDeleteSync(slot);
    }
    slot = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    next_ = (next_ + 1) % 2;
  }

  // The share of the screen the grid covers (it should be all of it).
  double Coverage() {
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    SDL_GL_SwapWindow(window_);
    size_t background = 0;
    for (size_t p = 0; p < rgba.size(); p += 4)
      if (rgba[p] == 51 && rgba[p + 1] == 77 && rgba[p + 2] == 102) ++background;
    return 1.0 - double(background) / double(kWidth * kHeight);
  }

 private:
  // Column-major GL matrix of a right-handed look-at and perspective projection.
  void LookAtPerspective(const float* eye, const float* at, float fovY, float aspect, float zn, float zf) {
    float f[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    const float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (float& c : f) c /= fl;
    const float up[3] = {0, 1, 0};
    float s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
    const float sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (float& c : s) c /= sl;
    const float u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    float view[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0, 0, 0, 0, 1};
    view[12] = -(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]);
    view[13] = -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]);
    view[14] = f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2];
    const float t = 1.0f / std::tan(fovY / 2);
    const float proj[16] = {
        t / aspect, 0, 0, 0, 0, t, 0, 0, 0, 0, (zf + zn) / (zn - zf), -1, 0, 0, 2 * zf * zn / (zn - zf), 0};
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) {
        float v = 0;
        for (int k = 0; k < 4; ++k) v += proj[k * 4 + r] * view[c * 4 + k];
        mvp_[c * 4 + r] = v;
      }
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GLuint program_ = 0, vao_ = 0, texture_ = 0;
  GLsizei indexCount_ = 0;
  GLsync fences_[2] = {};
  int next_ = 0;
  float mvp_[16] = {};
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3, frames = 40;
  bool memory = true;
  std::string shot;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--frames" && i + 1 < argc)
      frames = std::max(1, std::atoi(argv[++i]));
    else if (a == "--no-memory")
      memory = false;
    else if (a == "--shot" && i + 1 < argc)
      shot = std::filesystem::absolute(argv[++i]).string();
    else {
      std::fprintf(stderr, "usage: bench_frame [--rounds N] [--frames N] [--no-memory] [--shot FILE]\n");
      return 2;
    }
  }
  // A display the bench was started on is where a player's game runs: the memory is measured there as well.
  const char* display = std::getenv("DISPLAY");
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string home = MakeHome();

  // Off screen the frames go to a pbuffer whose swap waits for nothing, so up to two frames queue behind
  // the one being drawn; a window's swap on the X server waits for its frame.
  struct Place {
    const char* driver;
    std::string where;
  };
  std::vector<Place> places;
  if (memory) places.push_back({"offscreen", "off screen"});
  if (memory && display != nullptr && display[0] != '\0')
    places.push_back({"x11", std::string("in a window on X display ") + display});
  for (const Place& place : places) {
    const double rss = GameRunPeakRssMb(home, place.driver);
    if (rss < 0)
      std::printf("peak resident memory, %d frames into mission %d %s: the game did not run\n", kRssFrames,
                  kMission, place.where.c_str());
    else
      std::printf("peak resident memory, %d frames into mission %d %s: %.1f MB\n", kRssFrames, kMission,
                  place.where.c_str(), rss);
    std::fflush(stdout);  // before the next child: it would write out what stdio still holds
  }

  char dataDir[kMaxFullPath], error[kMaxFullPath * 2] = {}, warning[2048] = {};
  if (!FindDataDirectory(KELVARAN_SOURCE_DATA, dataDir, sizeof dataDir, error, sizeof error) ||
      !CheckRequiredDataFiles(dataDir, error, sizeof error)) {
    std::fprintf(stderr, "bench_frame: %s\n", error);
    return 1;
  }
  PrepareUserDirectories(dataDir, warning, sizeof warning);
  if (!SetCurrentDir(dataDir)) return 1;

  ClockUseVirtual();
  static CMyD3DApplication app;
  RunOptions options;
  options.windowed = true;
  app.SetRunOptions(options, {});
  app.SetDisplayChoice(true, false);
  if (Failed(app.Create(nullptr)) || !gp_Game) {
    std::fprintf(stderr, "bench_frame: the game did not start\n");
    return 1;
  }
  PrepareMissionData();
  gp_Game->SetMission(kMission);
  gp_Game->NewGame();
  for (int f = 1; f <= kWarmFrames; ++f) {
    if (f == 2) PushKeyEvent(kFireKey, true);
    Pump(app);
    ClockAdvance(kStep);
    if (Failed(app.RenderFrame())) {
      std::fprintf(stderr, "bench_frame: frame %d failed\n", f);
      return 1;
    }
  }
  // The picture is held: frames are drawn and presented without moving the game on.
  app.frameMoving = false;
  app.GetDevice()->KeepPresentedFrames(!shot.empty());  // the game keeps no frame unless one is saved
  (void)app.RenderFrame();
  app.GetDevice()->KeepPresentedFrames(false);
  if (!shot.empty()) {
    if (Failed(app.GetDevice()->SaveScreenshot(shot.c_str())))
      std::fprintf(stderr, "bench_frame: screenshot to %s failed\n", shot.c_str());
    else
      std::printf("held frame of mission %d after %d frames: %s\n", kMission, kWarmFrames, shot.c_str());
  }
  const RenderDevice::Stats stats = app.GetDevice()->GetLastFrameStats();
  SDL_GLContext gameContext = SDL_GL_GetCurrentContext();
  SDL_Window* gameWindow = SDL_GL_GetCurrentWindow();

  Image ground;
  if (!ground.Load("Bitmaps/Game/ground_snow.jpg")) {
    std::fprintf(stderr, "bench_frame: no ground texture for the reference\n");
    return 1;
  }
  Reference reference;
  if (!reference.Create(ground)) {
    std::fprintf(stderr, "bench_frame: the reference did not start\n");
    return 1;
  }
  const double coverage = reference.Coverage();

  std::vector<double> gameFps, referenceFps, unpacedFps;
  for (int r = 0; r < rounds; ++r) {
    SDL_GL_MakeCurrent(gameWindow, gameContext);
    (void)app.RenderFrame();
    glFinish();
    auto t0 = Clock::now();
    for (int f = 0; f < frames; ++f) (void)app.RenderFrame();
    glFinish();
    gameFps.push_back(frames / std::chrono::duration<double>(Clock::now() - t0).count());

    reference.MakeCurrent();
    reference.Frame();
    glFinish();
    t0 = Clock::now();
    for (int f = 0; f < frames; ++f) reference.Frame();
    glFinish();
    referenceFps.push_back(frames / std::chrono::duration<double>(Clock::now() - t0).count());

    t0 = Clock::now();
    for (int f = 0; f < frames; ++f) reference.Frame(false);
    glFinish();
    unpacedFps.push_back(frames / std::chrono::duration<double>(Clock::now() - t0).count());
  }
  SDL_GL_MakeCurrent(gameWindow, gameContext);
  const double g = Median(gameFps), ref = Median(referenceFps), unpaced = Median(unpacedFps);
  std::printf("busy frame of mission %d at %dx%d: %u draw calls, %u GL draws\n", kMission, kWidth, kHeight,
              stats.drawCalls, stats.glDraws);
  std::printf("reference: %d triangles, one texture, %.0f%% of the screen\n", 2 * kGridCells * kGridCells,
              100.0 * coverage);
  std::printf("game      %8.1f fps (median of %d rounds of %d frames)\n", g, rounds, frames);
  std::printf("reference %8.1f fps (unpaced %.1f fps, ratio to it %.3f)\n", ref, unpaced,
              unpaced > 0 ? g / unpaced : 0.0);
  std::printf("ratio     %8.3f\n", ref > 0 ? g / ref : 0.0);
  std::fflush(stdout);
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  std::_Exit(0);
}
