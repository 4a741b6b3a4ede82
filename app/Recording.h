// A recording of one mission: what the game needs to play it again exactly.
// It holds the mission number, the saved-game record and the random seed the
// mission started from, the settings that turn input into play (the key
// bindings, the mouse sensitivity), the actions held at the start, and then,
// frame by frame, every reading of the game clock and every input the game
// consumed (window messages, the buffered mouse's records), with a checksum of
// the game's state every second of game time.
//
// The file is small, binary and little-endian: a magic line, the format
// version, the game's version, the header, the events, and an FNV-1a checksum
// of every byte before it, so that a truncated or changed file is refused with
// a message rather than played wrongly. Reading never trusts a count or a
// length of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kRecordingVersion = 1;
constexpr int kRecordingBindingCodes = 12 * 5;  // actions x slots of the key-binding table
constexpr size_t kMaxRecordingEvents = 8u << 20;
constexpr const char* kRecordingExtension = ".krec";

enum class ReplayEventKind : uint8_t {
  Frame = 1,     // one frame of the application ends
  Clock = 2,     // the game clock was read: value
  Message = 3,   // a window message: message, wParam, lParam
  Mouse = 4,     // a record of the buffered mouse: offset (message), data (wParam)
  Checksum = 5,  // the game state's checksum after this frame: check
};

struct ReplayEvent {
  ReplayEventKind kind = ReplayEventKind::Frame;
  uint32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  double value = 0;
  uint64_t check = 0;
};

struct Recording {
  std::string gameVersion;  // of the Kelvaran that made it
  int32_t mission = 1;
  int32_t startRecord[11] = {};  // the saved-game record's fields in their order (the factor by its bits)
  uint32_t seed = 0;
  int32_t mouseSensitivity = 50;  // hundredths
  int32_t viewportWidth = 0, viewportHeight = 0;
  uint16_t bindings[kRecordingBindingCodes] = {};
  // The input at the start: keys and pad buttons held (a bit per code), the left stick, and the actions
  // held and pressed (a bit per action) as the game will read them.
  uint32_t keysDown[8] = {};
  int32_t stickX = 0, stickY = 0;
  uint32_t heldActions = 0, pressedActions = 0;
  float lateral = 0, forward = 0;
  int32_t finalScore = 0;  // the mission's score at the recording's end
  std::vector<ReplayEvent> events;

  // Frames in the events.
  [[nodiscard]] size_t FrameCount() const;
};

// The FNV-1a checksum a file ends with, over the bytes before it.
[[nodiscard]] uint64_t RecordingChecksum(const uint8_t* data, size_t size);
// The bytes of a recording's file.
[[nodiscard]] std::vector<uint8_t> EncodeRecording(const Recording& recording);
// Reads a file's bytes; false with the reason in error ("... is cut short", "... was changed", another
// version) when the bytes are not a whole recording of this format and of this game's version.
[[nodiscard]] bool DecodeRecording(const uint8_t* data, size_t size, const char* gameVersion, Recording* out,
                                   char* error, size_t errorSize);
// The same from a file.
[[nodiscard]] bool LoadRecording(const char* path, const char* gameVersion, Recording* out, char* error,
                                 size_t errorSize);
// Writes the file whole (a temporary file renamed over it); false when it cannot.
[[nodiscard]] bool SaveRecording(const char* path, const Recording& recording);
