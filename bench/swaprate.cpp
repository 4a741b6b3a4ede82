// A preloaded counter of buffer swaps: the frame rate of any GL program, taken from outside it.
//
//   LD_PRELOAD=libkelvaran-swaprate.so SWAPRATE_FILE=out.txt SWAPRATE_START=8 SWAPRATE_SECONDS=10 prog
//
// Swaps through SDL_GL_SwapWindow, glXSwapBuffers or eglSwapBuffers are counted (a swap made from inside
// another counted one, as SDL makes glXSwapBuffers, counts once). The window opens at the first swap
// SWAPRATE_START seconds after the program started and closes at the first swap SWAPRATE_SECONDS later;
// then one line goes to SWAPRATE_FILE:
//
//   fps=F frames=N seconds=S cpu_ms_per_frame=C swap_ms_per_frame=W delay_ms_per_frame=D slowest_second_fps=L
//
// where C is the process's CPU time (every thread) over the window per frame, W the time a frame spends
// inside the swap call, D the time it spends in SDL_Delay, and L the frame rate of the slowest whole second
// in the window. Without SWAPRATE_FILE the library only passes the swaps on.
//
// With SWAPRATE_NO_DELAY=1 the program's own calls of SDL_Delay return at once: a program that pauses for a
// fixed time each frame then runs at the rate its drawing allows.
//
// With SWAPRATE_FINISH=1 an SDL program's swaps are preceded by glFinish, timed apart and written as
// finish_ms_per_frame=F: the wait for the frame's drawing, apart from the swap's own work.
#include <dlfcn.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double Seconds(clockid_t clock) {
  timespec ts = {};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double EnvSeconds(const char* name, double fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  return (end && *end == '\0' && v >= 0) ? v : fallback;
}

struct Window {
  const char* file = nullptr;
  double loaded = 0, start = 5, length = 10;
  bool open = false, done = false, noDelay = false, finish = false;
  double first = 0, cpuFirst = 0;
  long frames = 0;
  double swapSeconds = 0, delaySeconds = 0;  // inside the swap calls and SDL_Delay while the window is open
  double finishSeconds = 0;                  // in the glFinish before each swap (SWAPRATE_FINISH)
  double secondStart = 0;                    // the whole second being counted, and its frames
  long secondFrames = 0;
  double slowestSecond = -1;
};

Window g_window;
thread_local int t_depth = 0;  // counted swaps this thread is inside

__attribute__((constructor)) void Load() {
  g_window.loaded = Seconds(CLOCK_MONOTONIC);
  g_window.file = std::getenv("SWAPRATE_FILE");
  g_window.start = EnvSeconds("SWAPRATE_START", g_window.start);
  g_window.length = EnvSeconds("SWAPRATE_SECONDS", g_window.length);
  if (g_window.length <= 0) g_window.length = 1;
  const char* noDelay = std::getenv("SWAPRATE_NO_DELAY");
  g_window.noDelay = noDelay && std::strcmp(noDelay, "1") == 0;
  const char* finish = std::getenv("SWAPRATE_FINISH");
  g_window.finish = finish && std::strcmp(finish, "1") == 0;
}

void Write(const Window& w, double now, double cpu) {
  std::FILE* f = std::fopen(w.file, "w");
  if (!f) {
    std::perror(w.file);
    return;
  }
  const double seconds = now - w.first;
  const double perFrame = w.frames > 0 ? 1000.0 / static_cast<double>(w.frames) : 0.0;
  std::fprintf(f,
               "fps=%.2f frames=%ld seconds=%.3f cpu_ms_per_frame=%.2f swap_ms_per_frame=%.2f "
               "delay_ms_per_frame=%.2f slowest_second_fps=%.0f",
               static_cast<double>(w.frames) / seconds, w.frames, seconds, (cpu - w.cpuFirst) * perFrame,
               w.swapSeconds * perFrame, w.delaySeconds * perFrame,
               w.slowestSecond < 0 ? static_cast<double>(w.frames) / seconds : w.slowestSecond);
  if (w.finish) std::fprintf(f, " finish_ms_per_frame=%.2f", w.finishSeconds * perFrame);
  std::fputc('\n', f);
  std::fclose(f);
}

// Called after each outermost swap, which began at swapStart.
void Count(double swapStart) {
  Window& w = g_window;
  if (!w.file || w.done) return;
  const double now = Seconds(CLOCK_MONOTONIC);
  if (w.open) w.swapSeconds += now - swapStart;
  if (!w.open) {
    if (now - w.loaded < w.start) return;
    w.open = true;
    w.first = w.secondStart = now;
    w.cpuFirst = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    return;
  }
  ++w.frames;
  ++w.secondFrames;
  if (now - w.secondStart >= 1.0) {
    const double rate = static_cast<double>(w.secondFrames) / (now - w.secondStart);
    if (w.slowestSecond < 0 || rate < w.slowestSecond) w.slowestSecond = rate;
    w.secondStart = now;
    w.secondFrames = 0;
  }
  if (now - w.first >= w.length) {
    w.done = true;
    Write(w, now, Seconds(CLOCK_PROCESS_CPUTIME_ID));
  }
}

template <typename Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

void SDL_GL_SwapWindow(void* window) {
  using Fn = void (*)(void*);
  static const Fn next = Next<Fn>("SDL_GL_SwapWindow");
  if (g_window.finish) {
    using GetProc = void* (*)(const char*);
    static const GetProc getProc = Next<GetProc>("SDL_GL_GetProcAddress");
    static const auto glFinish = reinterpret_cast<void (*)()>(getProc ? getProc("glFinish") : nullptr);
    const double start = Seconds(CLOCK_MONOTONIC);
    if (glFinish) glFinish();
    if (g_window.open && !g_window.done) g_window.finishSeconds += Seconds(CLOCK_MONOTONIC) - start;
  }
  const double start = Seconds(CLOCK_MONOTONIC);
  ++t_depth;
  if (next) next(window);
  if (--t_depth == 0) Count(start);
}

void glXSwapBuffers(void* display, unsigned long drawable) {
  using Fn = void (*)(void*, unsigned long);
  static const Fn next = Next<Fn>("glXSwapBuffers");
  const double start = Seconds(CLOCK_MONOTONIC);
  ++t_depth;
  if (next) next(display, drawable);
  if (--t_depth == 0) Count(start);
}

unsigned eglSwapBuffers(void* display, void* surface) {
  using Fn = unsigned (*)(void*, void*);
  static const Fn next = Next<Fn>("eglSwapBuffers");
  const double start = Seconds(CLOCK_MONOTONIC);
  ++t_depth;
  const unsigned ok = next ? next(display, surface) : 0u;
  if (--t_depth == 0) Count(start);
  return ok;
}

void SDL_Delay(uint32_t ms) {
  using Fn = void (*)(uint32_t);
  static const Fn next = Next<Fn>("SDL_Delay");
  if (g_window.noDelay || !next) return;
  const double start = Seconds(CLOCK_MONOTONIC);
  next(ms);
  if (g_window.open && !g_window.done) g_window.delaySeconds += Seconds(CLOCK_MONOTONIC) - start;
}

}  // extern "C"
