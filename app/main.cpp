// Kelvaran's entry point: the command line, the data and user directories,
// the start-up order, the run and the exit code (0 after a normal run, 1 when
// the game cannot start, 2 for a bad command line). The game runs with its
// data directory as the current directory; it writes only to the user's.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/AccessibilityKeys.h"
#include "app/CMyD3DApplication.h"
#include "app/CommandLine.h"
#include "app/FrontEnd.h"
#include "app/Installation.h"
#include "app/Replay.h"
#include "app/ScriptedRun.h"
#include "foundation/FilePlaces.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "game/CGame.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/Window.h"

namespace {

constexpr int kExitStartFailed = 1;

// A start that cannot go on: the reason on standard error, in a message box on a desktop.
int FailStart(const char* text) {
  MessageBox(nullptr, text, "Kelvaran", MB_ICONERROR);
  return kExitStartFailed;
}

}  // namespace

int main(int argc, char** argv) {
  MemoryReturnLargeBlocks();
  CommandLine command;
  char error[kMaxFullPath * 2] = {};
  if (!ParseCommandLine(argc - 1, argv + 1, &command, error, sizeof error)) {
    fprintf(stderr, "kelvaran: %s\n\n%s", error, UsageText());
    return kExitUsage;
  }
  if (command.help) {
    fputs(UsageText(), stdout);
    return 0;
  }
  if (command.version) {
    printf("%s\n", VersionText());
    return 0;
  }
  // A fixed step runs everything on the virtual clock, the log's times included.
  if (command.run.fixedStep > 0) ClockUseVirtual();

  char dataDir[kMaxFullPath];
  if (!FindDataDirectory(command.dataDir, dataDir, sizeof dataDir, error, sizeof error) ||
      !CheckRequiredDataFiles(dataDir, error, sizeof error))
    return FailStart(error);
  // Files named on the command line are the caller's, relative to where the game was started.
  if (!MakeRunPathsAbsolute(&command.run, error, sizeof error)) {
    fprintf(stderr, "kelvaran: %s\n", error);
    return kExitUsage;
  }
  char warning[2048] = {};
  PrepareUserDirectories(dataDir, warning, sizeof warning);
  if (!SetCurrentDir(dataDir)) {
    snprintf(error, sizeof error, "Kelvaran cannot enter its data directory %s.", dataDir);
    return FailStart(error);
  }

  static CMyD3DApplication app;  // starts a fresh log
  LogMessagef(0, "Data directory: '%s'", dataDir);
  LogMessagef(0, "User files: settings in '%s', saves in '%s', log in '%s'",
              FilePlaceDirectory(FilePlace::Config), FilePlaceDirectory(FilePlace::Saves),
              FilePlaceDirectory(FilePlace::Log));
  if (warning[0]) {
    LogMessagef(0, "WARNING: %s", warning);
    fprintf(stderr, "kelvaran: warning: %s\n", warning);
    app.ShowNotice(warning);
  }

  std::vector<ScriptMessage> script;
  if (command.run.scriptPath[0] && !LoadScript(command.run.scriptPath, &script, error, sizeof error)) {
    LogMessagef(0, "Script FAILED: %s", error);
    fprintf(stderr, "kelvaran: %s\n", error);
    return kExitUsage;
  }

  if (command.setup) {
    app.ChooseVideoMode(true);
    return 0;
  }

  AccessibilityKeys keys;
  keys.Disable();

  if (command.fullscreen) command.run.windowed = false;
  app.SetRunOptions(command.run, std::move(script));
  app.SetDisplayChoice(command.run.windowed, command.fullscreen);
  if (Failed(app.Create(nullptr))) {
    keys.Restore();
    return kExitStartFailed;
  }
  if (command.edit && gp_Game) gp_Game->SetEditMode(true);
  if (command.run.recordPath[0]) SetRecordingCopyPath(command.run.recordPath);
  if (command.run.replayPath[0]) {
    if (!StartPlaybackFile(command.run.replayPath, PlaybackKind::CommandLine, SCREEN_MAIN_MENU, error,
                           sizeof error)) {
      fprintf(stderr, "kelvaran: --replay: %s\n", error);
      LogMessagef(0, "--replay FAILED: %s", error);
      app.RequestClose();
      app.Run();
      keys.Restore();
      return kExitStartFailed;
    }
  }
  if (command.mission > 0 && gp_Game) {
    PrepareMissionData();
    const int count = gp_Game->CountMissions();
    if (command.mission > count) {
      fprintf(stderr, "kelvaran: --mission %ld: the data has missions 1 to %d\n", command.mission, count);
      LogMessagef(0, "--mission %ld FAILED: the data has missions 1 to %d", command.mission, count);
      app.RequestClose();
      app.Run();
      keys.Restore();
      return kExitUsage;
    }
    gp_Game->SetMission(static_cast<int>(command.mission));
    gp_Game->NewGame();
  }

  const long code = app.Run();
  keys.Restore();
  return static_cast<int>(code);
}
