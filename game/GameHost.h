// What the game asks of the shell that runs it: the screens, the mouse, the
// player's actions, the pads' rumble, the pause menu and the end of a game. The application
// implements it and hands it to CGame when it makes the game, so game/
// includes nothing of the shell. A game made without a host runs headless: it
// shows no screens and reads no input (the data tool, tests of the object
// rules). Main thread only.
#pragma once

class GameInput;
class Mouse;
class Window;

// The shell's screens by their fixed numbers.
constexpr int SCREEN_LOGO = 0;
constexpr int SCREEN_MAIN_MENU = 1;
constexpr int SCREEN_INSTRUCTIONS = 3;
constexpr int SCREEN_GAME = 4;
constexpr int SCREEN_PAUSE = 5;
constexpr int SCREEN_STATISTICS = 6;
constexpr int SCREEN_OPTIONS = 7;
constexpr int SCREEN_CONTROLS = 8;  // under the options: the key, mouse and pad bindings
constexpr int SCREEN_CONTINUE = 10;
constexpr int SCREEN_ENDING = 11;  // the campaign won: the ending's picture and texts, then the scores

class GameHost {
 public:
  virtual ~GameHost() = default;

  // Shows screen state (SCREEN_*); the shell records the previous one and sets the mouse mode and the music.
  virtual void SwitchScreen(int state) = 0;
  // Readies the pause menu's items; called before the switch to the pause screen.
  virtual void PreparePauseMenu() = 0;
  // The player leaves the game: the total score goes to the high-score table and the shell shows what
  // follows.
  virtual void EndGame() = 0;
  // Acquires (true) or releases (false) the mouse; with a mouse, the movement the game gathered is cleared.
  virtual void SetMouseAcquired(bool on) = 0;
  // The buffered mouse the game polls during a mission; nullptr without one.
  [[nodiscard]] virtual Mouse* MouseDevice() const = 0;
  // The mouse sensitivity in hundredths.
  [[nodiscard]] virtual int MouseSensitivity() const = 0;
  // The window whose key state the game polls; nullptr without one.
  [[nodiscard]] virtual const Window* KeyWindow() const = 0;
  // The player's actions, gathered from the window's messages by the key bindings; nullptr without input.
  [[nodiscard]] virtual GameInput* Input() const = 0;
  // Shakes the player's pads at strength 0..1 for a while, where a pad can.
  virtual void Rumble(float strength, float seconds) = 0;
  // The frame rate last measured, for the game's diagnostic log line.
  [[nodiscard]] virtual float FramesPerSecond() const = 0;
  // Whether the cheat keys are on for this run.
  [[nodiscard]] virtual bool CheatKeysEnabled() const = 0;
};
