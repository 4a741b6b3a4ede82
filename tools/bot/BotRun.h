// The pilot's runs: the game made headless on a hidden offscreen window and
// its render device (the models, the projection and the hit tests as in
// play), the player's files in a scratch directory, the data directory as the
// current directory, the virtual clock stepping a fixed time a frame. Each
// mission is a new game started at that mission (three lives, the first
// weapons), as --mission starts it. Main thread only.
#pragma once

#include <memory>
#include <string>

struct BotOptions {
  double step = 1.0 / 60.0;       // seconds a frame
  int width = 160, height = 120;  // the hit tests and the pilot work in fractions of it: small draws fast
  double maxSeconds = 900.0;      // a mission that runs longer is given up
};

struct MissionOutcome {
  int mission = 0;
  bool built = false;     // the mission could be started
  bool finished = false;  // completed; otherwise lost (or given up)
  int lives = 0;          // left at the end
  int score = 0;          // of the mission
  int killsPercent = 0;   // enemies destroyed of those that appeared
  int enemies = 0, kills = 0;
  int difficulty = 0;
  int damagePercent = 0;      // strength the hero lost, in hundredths of its full strength
  double seconds = 0.0;       // mission time to the end
  double quietSeconds = 0.0;  // from the last enemy in view or enemy shot in the air to the end
};

class BotSession {
 public:
  BotSession();
  ~BotSession();
  BotSession(const BotSession&) = delete;
  BotSession& operator=(const BotSession&) = delete;

  // Enters dataDir and makes the window, the device and the game; false with the reason.
  bool Open(const std::string& dataDir, const BotOptions& options, std::string* error);
  // Missions in the data (0 before Open).
  [[nodiscard]] int MissionCount() const;
  // Plays mission n from a new game to its end (or until a stop is asked for).
  MissionOutcome Play(int mission);
  // Asks the running mission to stop after its frame; safe from a signal handler.
  static void RequestStop();
  [[nodiscard]] static bool StopRequested();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
