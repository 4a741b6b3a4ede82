// The buffered mouse, standing in for an exclusive, foreground DirectInput
// mouse. While acquired, the window's mouse motion and the first three
// buttons stop producing window messages and are kept here as records (at
// most kMouseBufferSize; later ones are dropped until the game reads), the
// system cursor is hidden and held (SDL relative mouse mode), and a
// data-ready flag is raised that the game polls without waiting. Rules: Start
// after the window exists; everything runs on the main thread; records are
// only gathered while the window pumps its events.
#pragma once

#include <cstdint>

#include "platform/Result.h"

class Window;

constexpr uint32_t kMouseBufferSize = 64;

// Record offsets (the axis or button a record reports).
constexpr uint32_t MOUSE_OFS_X = 0;
constexpr uint32_t MOUSE_OFS_Y = 4;
constexpr uint32_t MOUSE_OFS_Z = 8;
constexpr uint32_t MOUSE_OFS_BUTTON0 = 12;  // left
constexpr uint32_t MOUSE_OFS_BUTTON1 = 13;  // right
constexpr uint32_t MOUSE_OFS_BUTTON2 = 14;  // middle
constexpr uint32_t MOUSE_OFS_BUTTON3 = 15;
constexpr uint32_t kMouseButtonDown = 0x80;  // button record value while pressed (low byte non-zero)

struct MouseRecord {
  uint32_t offset = 0;    // MOUSE_OFS_*
  uint32_t data = 0;      // axes: relative movement as a signed 32-bit value; buttons: 0x80 down, 0 up
  uint32_t timeMs = 0;    // event time
  uint32_t sequence = 0;  // increasing record number
};

class Mouse {
 public:
  Mouse();
  ~Mouse();
  Mouse(const Mouse&) = delete;
  Mouse& operator=(const Mouse&) = delete;

  // Attaches to the window with a buffer of kMouseBufferSize records; S_OK or a negative code.
  [[nodiscard]] HRESULT Start(Window* window);
  // Takes the mouse exclusively (relative mode, cursor held); S_OK, or S_FALSE when already acquired.
  HRESULT Acquire();
  // Gives the mouse back to the window; S_OK, or S_FALSE when not acquired.
  HRESULT Unacquire();
  bool IsAcquired() const;
  // The data-ready flag: true once after new records arrived (reading it resets it, like an auto-reset
  // event).
  bool PollDataEvent();
  // Moves up to *count records out of the buffer (oldest first); *count becomes the number read.
  // MOUSEERR_NOTACQUIRED when not acquired, MOUSE_BUFFEROVERFLOW when records were dropped since the last
  // read.
  [[nodiscard]] HRESULT GetDeviceData(MouseRecord* records, uint32_t* count);
  // Releases the mouse and detaches from the window.
  void Free();

  // Called by the window's event pump while acquired.
  void AddMotion(int relX, int relY, uint32_t timeMs);
  void AddButton(int button, bool down, uint32_t timeMs);  // 0 left, 1 right, 2 middle

  // A recording hears every record that is kept (offset and data), as it is kept; nullptr: nobody.
  using RecordListener = void (*)(uint32_t offset, uint32_t data);
  void SetRecordListener(RecordListener listener) { listener_ = listener; }
  // While held, the window's motion and buttons are not kept: a playback keeps its own through Feed.
  void HoldWindowInput(bool held) { windowHeld_ = held; }
  // Keeps a record as the window's pump would, held or not (while acquired).
  void Feed(uint32_t offset, uint32_t data, uint32_t timeMs);
  // Whether a button went down while the window's input was held (once; reading it resets it).
  bool TakeHeldPress() {
    const bool was = heldPress_;
    heldPress_ = false;
    return was;
  }

 private:
  void AddRecord(uint32_t offset, uint32_t data, uint32_t timeMs);

  Window* window_ = nullptr;
  bool acquired_ = false;
  bool dataEvent_ = false;
  bool overflow_ = false;
  MouseRecord records_[kMouseBufferSize];
  uint32_t count_ = 0;
  uint32_t sequence_ = 0;
  RecordListener listener_ = nullptr;
  bool windowHeld_ = false;
  bool heldPress_ = false;
};
