// The shell's side of the game's host contract: the screen state machine, the
// front end's pause menu and end of a game, the application's mouse, its
// window's keys, its frame rate and its cheat-key switch. It holds no state of
// its own; the game object the application makes is handed g_AppGameHost.
#pragma once

#include "game/GameHost.h"

class AppGameHost final : public GameHost {
 public:
  void SwitchScreen(int state) override;
  void PreparePauseMenu() override;
  void EndGame() override;
  void SetMouseAcquired(bool on) override;
  [[nodiscard]] Mouse* MouseDevice() const override;
  [[nodiscard]] int MouseSensitivity() const override;
  [[nodiscard]] const Window* KeyWindow() const override;
  [[nodiscard]] float FramesPerSecond() const override;
  [[nodiscard]] bool CheatKeysEnabled() const override;
};

extern AppGameHost g_AppGameHost;
