// HRESULT-style result codes of the platform services: zero or positive is
// success, negative is failure. The numbers follow the ones the game's design
// reports in its messages (out of memory, out of video memory).
#pragma once

#include <cstdint>

using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
// Render device.
constexpr HRESULT DEVERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT DEVERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT DEVERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
constexpr HRESULT DEVERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT DEVERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
// Buffered mouse.
constexpr HRESULT MOUSEERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT MOUSEERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT MOUSE_BUFFEROVERFLOW = 1;  // success, but records were dropped

constexpr bool Succeeded(HRESULT hr) {
  return hr >= 0;
}
constexpr bool Failed(HRESULT hr) {
  return hr < 0;
}
