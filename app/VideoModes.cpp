/*
 * Reduces raw display modes to a sorted list without duplicates, formats them as text, and picks
 * modes and depth formats by fixed preferences. Nothing is kept between calls; callers own the
 * arrays. Text lookups compare whole strings, so a configured mode matches only in the exact
 * spelling of the list.
 */
#include "app/VideoModes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int FormatColourDepth(int format) {
  return (format == FMT_R8G8B8 || format == FMT_A8R8G8B8 || format == FMT_X8R8G8B8) ? 32 : 16;
}

void FormatModeText(const DeviceMode& mode, char* out, size_t outSize) {
  snprintf(out, outSize, "%d x %d - %d bit", static_cast<int>(mode.width), static_cast<int>(mode.height),
           FormatColourDepth(mode.format));
}

int CollectAdapterModes(const ModeInfo* raw, int rawCount, ModeInfo* out) {
  int count = 0;
  for (int i = 0; i < rawCount; ++i) {
    const ModeInfo& m = raw[i];
    if (m.width < kMinModeWidth || m.height < kMinModeHeight) continue;
    bool seen = false;
    for (int j = 0; j < count && !seen; ++j)
      seen = out[j].width == m.width && out[j].height == m.height && out[j].format == m.format;
    // Once the output holds kMaxAdapterModes entries, further modes are dropped in raw order,
    // before sorting.
    if (seen || count == kMaxAdapterModes) continue;
    out[count++] = m;
  }
  // Descending format numbers put the 16-bit formats before the 32-bit ones.
  std::stable_sort(out, out + count, [](const ModeInfo& a, const ModeInfo& b) {
    if (a.format != b.format) return a.format > b.format;
    if (a.width != b.width) return a.width < b.width;
    return a.height < b.height;
  });
  return count;
}

int ChooseStartMode(const DeviceMode* modes, int count) {
  int last640 = -1;
  for (int i = 0; i < count; ++i) {
    if (modes[i].width != 640 || modes[i].height != 480) continue;
    if (FormatColourDepth(modes[i].format) == 16) return i;
    last640 = i;
  }
  // Without a 16-bit 640 x 480 mode the last 640 x 480 one is taken. The final 0 is also returned
  // for an empty list, so it does not prove that a mode exists.
  return last640 >= 0 ? last640 : 0;
}

int ChooseDepthStencilFormat(uint32_t minDepthBits, uint32_t minStencilBits, int modeFormat,
                             bool (*supported)(int depthFormat, int modeFormat, void* user), void* user) {
  struct Candidate {
    int format;
    uint32_t depthBits, stencilBits;
  };
  // The order is the preference: the first candidate that meets both minimums and is supported
  // wins. Asking for 16 depth and 8 stencil bits leaves only FMT_D24S8.
  static constexpr Candidate kCandidates[] = {
      {FMT_D16, 16, 0},   {FMT_D15S1, 15, 1},   {FMT_D24X8, 24, 0},
      {FMT_D24S8, 24, 8}, {FMT_D24X4S4, 24, 4}, {FMT_D32, 32, 0},
  };
  for (const Candidate& c : kCandidates) {
    if (minDepthBits > c.depthBits || minStencilBits > c.stencilBits) continue;
    if (supported(c.format, modeFormat, user)) return c.format;
  }
  return FMT_UNKNOWN;
}

int FindConfiguredMode(const ModeText* texts, int count, const char* configured) {
  int found = -1;
  // The loop runs on after a match, so among equal texts the last index is returned, unlike the
  // dialog's lookup, which takes the first.
  for (int i = 0; i < count; ++i)
    if (strcmp(texts[i], configured) == 0) found = i;
  return found;
}

int DialogDefaultSelection(const ModeText* texts, int count, const char* configured, const char* desktop) {
  static constexpr const char* kFallbacks[] = {"800 x 600 - 16 bit", "1024 x 768 - 16 bit",
                                               "800 x 600 - 32 bit", "1024 x 768 - 32 bit"};
  auto first = [&](const char* text) {
    for (int i = 0; i < count; ++i)
      if (strcmp(texts[i], text) == 0) return i;
    return -1;
  };
  int sel = configured[0] ? first(configured) : -1;
  if (sel < 0 && desktop && desktop[0]) sel = first(desktop);
  for (const char* fallback : kFallbacks) {
    if (sel >= 0) break;
    sel = first(fallback);
  }
  // With no match the first entry is selected; an empty list gives -1.
  return sel < 0 && count > 0 ? 0 : sel;
}
