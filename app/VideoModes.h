// Video-mode rules of the display setup: which display modes are offered,
// in what order, which one a device starts at, how a mode is named in
// config.ini (VIDEO/Mode) and which line the Video Setup dialog preselects.
// Pure functions over plain records, so the rules can be checked without a
// display.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/RenderDevice.h"

// Vertex-processing behaviours of a device.
constexpr uint32_t kBehaviourPure = 0x10;
constexpr uint32_t kBehaviourSoftware = 0x20;
constexpr uint32_t kBehaviourHardware = 0x40;
constexpr uint32_t kBehaviourMixed = 0x80;
constexpr uint32_t kBehaviourPureHardware = kBehaviourPure | kBehaviourHardware;

constexpr int kMaxAdapterModes = 100;  // distinct modes kept per adapter
constexpr int kMaxDeviceModes = 150;   // modes of one device
constexpr int kModeTextSize = 255;     // one mode text, terminator included
constexpr uint32_t kMinModeWidth = 640;
constexpr uint32_t kMinModeHeight = 400;

struct ModeInfo {
  uint32_t width = 0, height = 0;
  int format = FMT_UNKNOWN;  // SurfaceFormat number
};

struct DeviceMode {
  uint32_t width = 0, height = 0;
  int format = FMT_UNKNOWN;
  uint32_t behaviour = 0;
  int depthStencilFormat = FMT_UNKNOWN;
};

typedef char ModeText[kModeTextSize];

// 32 for the 24- and 32-bit colour formats, 16 for every other one.
int FormatColourDepth(int format);
// "%d x %d - %d bit" of the mode, cut to kModeTextSize - 1.
void FormatModeText(const DeviceMode& mode, char* out, size_t outSize);

// Keeps the modes of at least 640 x 400, one per width, height and format
// (refresh rates are not distinguished), at most kMaxAdapterModes, sorted by
// format number descending, then width, then height ascending. Returns the count.
int CollectAdapterModes(const ModeInfo* raw, int rawCount, ModeInfo* out);
// Index of the mode a device starts at: the first 640 x 480 mode with a 16-bit
// format, else the last 640 x 480 mode, else 0.
int ChooseStartMode(const DeviceMode* modes, int count);
// The first depth-stencil format, in the design's order, that the depth and
// stencil minimums allow and supported(format, modeFormat) accepts; FMT_UNKNOWN when none.
int ChooseDepthStencilFormat(uint32_t minDepthBits, uint32_t minStencilBits, int modeFormat,
                             bool (*supported)(int depthFormat, int modeFormat, void* user), void* user);

// Index of the mode text equal to configured (exact, case-sensitive; the last
// of several equal texts wins), or -1.
int FindConfiguredMode(const ModeText* texts, int count, const char* configured);
// The line the Video Setup dialog selects on opening: the first text equal to
// configured, else the desktop's mode, else the first of the fallback texts
// found, else the first line (so OK works at once); -1 only for an empty list.
int DialogDefaultSelection(const ModeText* texts, int count, const char* configured,
                           const char* desktop = "");
