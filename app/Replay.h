// Recordings of missions and their playback.
//
// Every mission the player starts is recorded (app/Recording.h): from the
// frame that builds it to the frame its results panel first shows, or to the
// player leaving it, or to the program closing. The recording goes to the
// replays folder of the player's data directory, one file per mission (the
// last recording of each), and the recordings of the games in the high-score
// table are kept beside them; other files there are removed.
//
// A playback starts the recorded mission from its record and seed with the
// recording's bindings and mouse sensitivity, and then gives the game, frame by
// frame, the recorded clock readings, messages and mouse records, while the
// player's own input only steers the playback: Space or P pauses, Tab or F
// doubles the speed, Esc quits (from the results panel it runs on to the end at
// full speed, so the panel is there again). Every second the game state's
// checksum is compared with the recorded one; a playback that no longer follows
// its recording stops with a message. In the attract mode any key, button or
// pad input ends it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/Recording.h"

class Window;

enum class PlaybackKind {
  CommandLine,  // kelvaran --replay FILE: the program ends with the playback
  Watch,        // from the results panel or the high-score table: back where it was asked for
  Attract,      // the main menu's demo: back to the main menu
};

constexpr const char* kReplayFolder = "replays";              // in the player's data directory
constexpr const char* kDemoRecording = "Replays\\demo.krec";  // in the game's data
constexpr double kAttractIdleSeconds = 30.0;

// The game's version the recordings carry.
const char* ReplayGameVersion();

// The application's frame: before and after the screen's update.
void ReplayBeforeUpdate();
void ReplayAfterUpdate();
// The program is closing: a recording in progress is finished and written.
void ReplayRunEnding();
// Every window message, before anything else sees it. True when the playback took it (the player's
// input while a recording plays); a message the recording needs is heard.
bool ReplayTakesMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
// A recorded message is being handed to the game (the window's own keys leave it alone).
bool ReplayDispatching();
// Whether the application's next frame is due (a playback keeps the recorded pace).
bool ReplayFrameDue();
// The playback's banner over the game.
void DrawReplayBanner();

// Starts playing a recording. returnScreen: the screen a Watch playback goes back to. False with the reason.
bool StartPlayback(const Recording& recording, PlaybackKind kind, int returnScreen, char* error,
                   size_t errorSize);
// Loads and starts a file.
bool StartPlaybackFile(const char* path, PlaybackKind kind, int returnScreen, char* error, size_t errorSize);
bool PlaybackActive();
bool PlaybackPaused();
bool PlaybackDoubleSpeed();
PlaybackKind ActivePlaybackKind();
// Ends a playback at once (its return rules apply).
void StopPlayback();
// The last playback's divergence message, "" when it followed its recording.
const char* PlaybackDivergence();

// Recordings are made (on by default).
void SetRecordingEnabled(bool on);
bool RecordingActive();
// The next finished recording is also written to path (--record FILE); "" for none.
void SetRecordingCopyPath(const char* path);
// The file of the last recording of a mission, in the replays folder; false when the path does not fit.
bool MissionRecordingPath(int mission, char* out, size_t outSize);
// The file a high-score row's recording is kept in (by the row's score).
bool ScoreRecordingPath(int32_t score, char* out, size_t outSize);
// Keeps the last recording of the game that just entered the high-score table as its row's recording, and
// removes the recordings of rows no longer in the table.
void KeepScoreRecording(int32_t score, int lastMission);
void PruneRecordings();

// The results panel's "Watch replay" button (under the panel's own), while the mission has a recording.
void DrawWatchReplayButton();
// The high-score table marks the rows that have a recording ("Watch replay"); the table's rows start at
// y0 with text height size, as the statistics screen draws them.
void DrawScoreReplayMarks(float y0, float size);
// A message of the game screen (the results panel) or of the statistics screen: true when it started a
// playback (a click on the button or a mark; R on the results panel; on the table a row's number, 0 for
// the tenth, or R for the best row with a recording).
bool WatchReplayInput(uint32_t message, uintptr_t wParam, intptr_t lParam);
bool ScoreReplayInput(uint32_t message, uintptr_t wParam, intptr_t lParam, float y0, float size);
// The main menu's idle time, for the attract mode (any input starts it again).
void ResetAttractIdle();
