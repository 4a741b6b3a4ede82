#include "platform/Mouse.h"

#include <algorithm>
#include <cstring>

#include "platform/Window.h"

Mouse::Mouse() = default;

Mouse::~Mouse() {
  Free();
}

HRESULT Mouse::Start(Window* window) {
  if (!window || !window->IsCreated()) return E_INVALIDARG;
  Free();
  window_ = window;
  window_->AttachMouse(this);
  count_ = 0;
  dataEvent_ = false;
  overflow_ = false;
  return S_OK;
}

HRESULT Mouse::Acquire() {
  if (!window_) return E_FAIL;
  if (acquired_) return S_FALSE;
  acquired_ = true;
  count_ = 0;
  overflow_ = false;
  dataEvent_ = false;
  window_->SetMouseCaptured(true);
  return S_OK;
}

HRESULT Mouse::Unacquire() {
  if (!acquired_) return S_FALSE;
  acquired_ = false;
  // What was buffered belongs to the acquisition that ended.
  count_ = 0;
  dataEvent_ = false;
  if (window_) window_->SetMouseCaptured(false);
  return S_OK;
}

bool Mouse::IsAcquired() const {
  return acquired_;
}

bool Mouse::PollDataEvent() {
  bool was = dataEvent_;
  dataEvent_ = false;
  return was;
}

HRESULT Mouse::GetDeviceData(MouseRecord* records, uint32_t* count) {
  if (!count) return E_INVALIDARG;
  if (!acquired_) {
    *count = 0;
    return MOUSEERR_NOTACQUIRED;
  }
  uint32_t n = std::min(*count, count_);
  // A null records pointer still removes the n oldest records, just without copying them. With 5
  // buffered and *count at 3, three leave and two move to the front.
  if (records && n > 0) {
    std::copy(records_, records_ + n, records);
  }
  // Records not taken stay in the buffer for the next read.
  std::copy(records_ + n, records_ + count_, records_);
  count_ -= n;
  *count = n;
  HRESULT hr = overflow_ ? MOUSE_BUFFEROVERFLOW : S_OK;
  overflow_ = false;
  return hr;
}

void Mouse::Free() {
  // Comes before window_ is cleared, because Unacquire releases the capture through it.
  Unacquire();
  if (window_) window_->AttachMouse(nullptr);
  window_ = nullptr;
  count_ = 0;
  dataEvent_ = false;
}

void Mouse::AddRecord(uint32_t offset, uint32_t data, uint32_t timeMs) {
  if (!acquired_) return;
  if (count_ >= kMouseBufferSize) {
    // A full buffer keeps the oldest records, as the buffered device does; the reader learns of the loss.
    overflow_ = true;
    return;
  }
  MouseRecord& r = records_[count_++];
  r.offset = offset;
  r.data = data;
  r.timeMs = timeMs;
  r.sequence = ++sequence_;
  dataEvent_ = true;
  if (listener_) listener_(offset, data);
}

void Mouse::Feed(uint32_t offset, uint32_t data, uint32_t timeMs) {
  AddRecord(offset, data, timeMs);
}

void Mouse::AddMotion(int relX, int relY, uint32_t timeMs) {
  if (windowHeld_) return;
  if (relX != 0) AddRecord(MOUSE_OFS_X, static_cast<uint32_t>(relX), timeMs);
  if (relY != 0) AddRecord(MOUSE_OFS_Y, static_cast<uint32_t>(relY), timeMs);
}

void Mouse::AddButton(int button, bool down, uint32_t timeMs) {
  if (button < 0 || button > 2) return;
  if (windowHeld_) {
    heldPress_ = heldPress_ || down;
    return;
  }
  AddRecord(MOUSE_OFS_BUTTON0 + static_cast<uint32_t>(button), down ? kMouseButtonDown : 0, timeMs);
}
