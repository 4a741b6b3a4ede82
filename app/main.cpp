// Kelvaran's entry point: the command line, the start-up order, the run and
// the exit code. The current directory is the data directory.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/AccessibilityKeys.h"
#include "app/CMyD3DApplication.h"
#include "app/ScriptedRun.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "game/CGame.h"
#include "platform/Clock.h"

int main(int argc, char** argv) {
  RunOptions options;
  char error[1024] = {};
  if (!ParseRunOptions(argc - 1, argv + 1, &options, error, sizeof error)) {
    fprintf(stderr, "kelvaran: %s\n", error);
    return 2;
  }
  // A fixed step runs everything on the virtual clock, the log's times included.
  if (options.fixedStep > 0) ClockUseVirtual();

  static CMyD3DApplication app;  // starts a fresh log

  std::vector<ScriptMessage> script;
  if (options.scriptPath[0] && !LoadScript(options.scriptPath, &script, error, sizeof error)) {
    LogMessagef(0, "Script FAILED: %s", error);
    fprintf(stderr, "kelvaran: %s\n", error);
    return 2;
  }

  // "/setup" and "/edit" are compared as the whole command line, exactly.
  if (strcmp(options.commandLine, "/setup") == 0) {
    app.ChooseVideoMode(true);
    return 0;
  }
  char mode[kSettingTextSize] = {};
  if (!ReadSetting("VIDEO", "Mode", mode)) app.ChooseVideoMode(true);

  AccessibilityKeys keys;
  keys.Disable();

  app.SetRunOptions(options, std::move(script));
  if (Failed(app.Create(nullptr))) {
    keys.Restore();
    return 0;
  }
  if (strcmp(options.commandLine, "/edit") == 0 && gp_Game) gp_Game->SetEditMode(true);

  const long code = app.Run();
  keys.Restore();
  return static_cast<int>(code);
}
