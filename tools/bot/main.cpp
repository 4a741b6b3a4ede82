// kelvaran-bot: the scripted pilot plays missions headless and prints, per
// mission, whether it finished or lost, the lives left, the score, the share
// of enemies destroyed, the band, the mission's seconds, the seconds from the
// last enemy in view to the end, and the strength the hero lost (100% is one
// full health bar).
//
//   kelvaran-bot [--data DIR] [--step SECONDS] [--size WxH] [--band N | MISSION | FIRST-LAST]...
//
// The game runs on a hidden window of WxH pixels (160x120), one frame of SECONDS
// (1/60) at a time, drawing every frame as it does in play.
// A band is 15 missions (band 1: missions 1-15). Exit code 0 when every
// mission was played (finished or not), 1 when the game could not start or
// the run was stopped (Ctrl+C, a kill),
// 2 for a bad command line.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/bot/BotRun.h"

namespace {

constexpr int kBandLength = 15;

void Usage(FILE* to) {
  std::fputs(
      "usage: kelvaran-bot [--data DIR] [--step SECONDS] [--size WxH] [--band N | MISSION | FIRST-LAST]...\n"
      "Plays the missions headless with the scripted pilot and prints each one's result.\n",
      to);
}

bool ParseNumber(const char* text, long* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v <= 0 || v > 100000) return false;
  *out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data = KELVARAN_SOURCE_DATA;
  BotOptions options;
  std::vector<int> missions;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(a, "--help") == 0) {
      Usage(stdout);
      return 0;
    }
    if (std::strcmp(a, "--data") == 0 && hasValue) {
      data = argv[++i];
      continue;
    }
    if (std::strcmp(a, "--step") == 0 && hasValue) {
      char* end = nullptr;
      options.step = std::strtod(argv[++i], &end);
      if (*end != '\0' || !(options.step > 0.0 && options.step <= 0.1)) {
        std::fprintf(stderr, "kelvaran-bot: --step takes seconds above 0 and at most 0.1\n");
        return 2;
      }
      continue;
    }
    if (std::strcmp(a, "--size") == 0 && hasValue) {
      int w = 0, h = 0;
      char tail = 0;
      if (std::sscanf(argv[++i], "%dx%d%c", &w, &h, &tail) != 2 || w < 160 || h < 120 || w > 4096 ||
          h > 4096) {
        std::fprintf(stderr, "kelvaran-bot: --size takes WIDTHxHEIGHT, from 160x120 to 4096x4096\n");
        return 2;
      }
      options.width = w;
      options.height = h;
      continue;
    }
    long first = 0, last = 0;
    if (std::strcmp(a, "--band") == 0 && hasValue) {
      if (!ParseNumber(argv[++i], &first) || first > 3) {
        std::fprintf(stderr, "kelvaran-bot: --band takes 1, 2 or 3\n");
        return 2;
      }
      for (long m = (first - 1) * kBandLength + 1; m <= first * kBandLength; ++m) missions.push_back(int(m));
      continue;
    }
    const char* dash = std::strchr(a, '-');
    std::string head = dash && dash != a ? std::string(a, size_t(dash - a)) : std::string(a);
    if (ParseNumber(head.c_str(), &first) && (!dash || dash == a || ParseNumber(dash + 1, &last))) {
      if (!dash || dash == a) last = first;
      if (last < first) {
        std::fprintf(stderr, "kelvaran-bot: %s: the last mission comes before the first\n", a);
        return 2;
      }
      for (long m = first; m <= last; ++m) missions.push_back(int(m));
      continue;
    }
    std::fprintf(stderr, "kelvaran-bot: unknown argument '%s'\n\n", a);
    Usage(stderr);
    return 2;
  }
  if (missions.empty()) {
    for (int m = 1; m <= kBandLength; ++m) missions.push_back(m);
  }

  BotSession session;
  // Ctrl+C or a kill ends the run after the frame, and the scratch directory goes with it.
  std::signal(SIGINT, [](int) { BotSession::RequestStop(); });
  std::signal(SIGTERM, [](int) { BotSession::RequestStop(); });
  std::string error;
  if (!session.Open(data, options, &error)) {
    std::fprintf(stderr, "kelvaran-bot: %s\n", error.c_str());
    return 1;
  }
  const int count = session.MissionCount();
  std::printf("%-8s %-9s %5s %7s %7s %6s %8s %7s %7s\n", "mission", "result", "lives", "score", "kills",
              "band", "seconds", "quiet", "damage");
  std::fflush(stdout);
  int finished = 0, played = 0;
  for (int m : missions) {
    if (m > count) {
      std::fprintf(stderr, "kelvaran-bot: mission %d: the data has missions 1 to %d\n", m, count);
      return 2;
    }
    const MissionOutcome o = session.Play(m);
    if (BotSession::StopRequested()) {
      std::fprintf(stderr, "kelvaran-bot: stopped during mission %d\n", m);
      return 1;
    }
    ++played;
    if (!o.built) {
      std::printf("%-8d %-9s\n", m, "not built");
      continue;
    }
    finished += o.finished;
    std::printf("%-8d %-9s %5d %7d %6d%% %6d %8.1f %7.1f %6d%%\n", m, o.finished ? "finished" : "lost",
                o.lives, o.score, o.killsPercent, o.difficulty + 1, o.seconds, o.quietSeconds,
                o.damagePercent);
    std::fflush(stdout);
  }
  std::printf("finished %d of %d\n", finished, played);
  return 0;
}
