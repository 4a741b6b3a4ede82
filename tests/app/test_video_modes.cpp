/*
 * Pins the rules that turn an adapter's raw mode list into a start mode, menu texts and a depth
 * buffer format. Modes are filtered and sorted first; later choices work on indices into a mode or
 * text list, with -1 when nothing fits. The texts double as the stored setting, so their exact
 * spelling matters when a configured mode is looked up.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/VideoModes.h"

namespace {

TEST(VideoModes, CollectKeepsLargeDistinctModesSortedByFormatThenSize) {
  const ModeInfo raw[] = {
      {1024, 768, FMT_X8R8G8B8}, {640, 480, FMT_X8R8G8B8}, {800, 600, FMT_R5G6B5},
      {800, 600, FMT_R5G6B5},                             // second refresh rate of the same mode
      {320, 240, FMT_R5G6B5},    {640, 350, FMT_R5G6B5},  // too small
      {640, 400, FMT_X1R5G5B5},  {1024, 768, FMT_R5G6B5},  {640, 480, FMT_R5G6B5},
      {800, 600, FMT_X8R8G8B8},  {800, 500, FMT_X8R8G8B8},
  };
  ModeInfo kept[kMaxAdapterModes];
  // Eleven raw modes become eight: one duplicate and the two small ones go. 640 x 400 stays while
  // 640 x 350 does not.
  int n = CollectAdapterModes(raw, static_cast<int>(std::size(raw)), kept);
  // X1R5G5B5 (24) first, then R5G6B5 (23), then X8R8G8B8 (22); by width, then height.
  const ModeInfo expect[] = {
      {640, 400, FMT_X1R5G5B5}, {640, 480, FMT_R5G6B5},   {800, 600, FMT_R5G6B5},   {1024, 768, FMT_R5G6B5},
      {640, 480, FMT_X8R8G8B8}, {800, 500, FMT_X8R8G8B8}, {800, 600, FMT_X8R8G8B8}, {1024, 768, FMT_X8R8G8B8},
  };
  // Has to stop the test on a mismatch, since n indexes both arrays below.
  ASSERT_EQ(n, static_cast<int>(std::size(expect)));
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(kept[i].width, expect[i].width) << i;
    EXPECT_EQ(kept[i].height, expect[i].height) << i;
    EXPECT_EQ(kept[i].format, expect[i].format) << i;
  }
}

TEST(VideoModes, CollectStopsAtTheAdapterTable) {
  // Every width differs, so removing duplicates cannot shorten the list and only the table limit
  // can. The output array has exactly that many entries; one more would be written past its end.
  ModeInfo raw[kMaxAdapterModes + 20];
  for (int i = 0; i < kMaxAdapterModes + 20; ++i)
    raw[i] = {static_cast<uint32_t>(640 + i), 480, FMT_X8R8G8B8};
  ModeInfo kept[kMaxAdapterModes];
  EXPECT_EQ(CollectAdapterModes(raw, kMaxAdapterModes + 20, kept), kMaxAdapterModes);
}

TEST(VideoModes, StartModeRules) {
  auto mode = [](uint32_t w, uint32_t h, int f) {
    DeviceMode m;
    m.width = w;
    m.height = h;
    m.format = f;
    return m;
  };
  // The first 640 x 480 with a 16-bit format.
  const DeviceMode a[] = {mode(800, 600, FMT_R5G6B5), mode(640, 480, FMT_X8R8G8B8),
                          mode(640, 480, FMT_X1R5G5B5), mode(640, 480, FMT_R5G6B5)};
  // Entry 1 has the size but 32 bits; entries 2 and 3 both qualify and the earlier one is taken.
  EXPECT_EQ(ChooseStartMode(a, 4), 2);
  // No 16-bit 640 x 480: the last 640 x 480.
  const DeviceMode b[] = {mode(640, 480, FMT_X8R8G8B8), mode(800, 600, FMT_R5G6B5),
                          mode(640, 480, FMT_A8R8G8B8), mode(1024, 768, FMT_X8R8G8B8)};
  // Entries 0 and 2 have the size, both with 32 bits; unlike the 16-bit rule, the later one wins.
  EXPECT_EQ(ChooseStartMode(b, 4), 2);
  // No 640 x 480 at all: the first mode.
  const DeviceMode c[] = {mode(800, 600, FMT_X8R8G8B8), mode(1024, 768, FMT_X8R8G8B8)};
  EXPECT_EQ(ChooseStartMode(c, 2), 0);
}

TEST(VideoModes, ModeTextsNameTheColourDepth) {
  // Only two depths are ever named: the 24-bit R8G8B8 counts as 32 bit, and the 15-bit formats
  // count as 16.
  struct Case {
    int format;
    const char* text;
  } cases[] = {
      {FMT_R8G8B8, "1024 x 768 - 32 bit"},   {FMT_A8R8G8B8, "1024 x 768 - 32 bit"},
      {FMT_X8R8G8B8, "1024 x 768 - 32 bit"}, {FMT_R5G6B5, "1024 x 768 - 16 bit"},
      {FMT_X1R5G5B5, "1024 x 768 - 16 bit"}, {FMT_A1R5G5B5, "1024 x 768 - 16 bit"},
  };
  for (const Case& c : cases) {
    DeviceMode m;
    m.width = 1024;
    m.height = 768;
    m.format = c.format;
    char text[kModeTextSize];
    FormatModeText(m, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.format;
  }
}

TEST(VideoModes, ConfiguredModeMatchesExactlyAndTheLastEqualTextWins) {
  const ModeText texts[] = {"640 x 480 - 16 bit", "800 x 600 - 16 bit", "800 x 600 - 16 bit",
                            "1024 x 768 - 32 bit"};
  EXPECT_EQ(FindConfiguredMode(texts, 4, "800 x 600 - 16 bit"), 2);
  EXPECT_EQ(FindConfiguredMode(texts, 4, "1024 x 768 - 32 bit"), 3);
  // One capital letter, a leading space or an empty text is enough to miss.
  EXPECT_EQ(FindConfiguredMode(texts, 4, "1024 x 768 - 32 Bit"), -1);
  EXPECT_EQ(FindConfiguredMode(texts, 4, " 1024 x 768 - 32 bit"), -1);
  EXPECT_EQ(FindConfiguredMode(texts, 4, ""), -1);
}

TEST(VideoModes, DialogPreselectsTheConfiguredTextThenTheFallbacks) {
  const ModeText all[] = {"640 x 480 - 16 bit",  "800 x 600 - 16 bit", "800 x 600 - 16 bit",
                          "1024 x 768 - 16 bit", "800 x 600 - 32 bit", "1024 x 768 - 32 bit"};
  EXPECT_EQ(DialogDefaultSelection(all, 6, "1024 x 768 - 32 bit"), 5);
  EXPECT_EQ(DialogDefaultSelection(all, 6, "800 x 600 - 16 bit"), 1);  // the first equal line
  EXPECT_EQ(DialogDefaultSelection(all, 6, "1600 x 1200 - 32 bit"), 1);
  EXPECT_EQ(DialogDefaultSelection(all, 6, ""), 1);
  const ModeText no800x16[] = {"640 x 480 - 16 bit", "800 x 600 - 32 bit", "1024 x 768 - 16 bit"};
  // The fallbacks prefer 16 bit over size: 1024 x 768 at 16 bit beats 800 x 600 at 32 bit,
  // although the latter is listed earlier.
  EXPECT_EQ(DialogDefaultSelection(no800x16, 3, "nothing"), 2);
  const ModeText only32[] = {"640 x 480 - 32 bit", "1024 x 768 - 32 bit", "800 x 600 - 32 bit"};
  // Among 32-bit modes 800 x 600 comes before 1024 x 768, whatever their order in the list.
  EXPECT_EQ(DialogDefaultSelection(only32, 3, "nothing"), 2);
  const ModeText last[] = {"640 x 480 - 32 bit", "1024 x 768 - 32 bit"};
  EXPECT_EQ(DialogDefaultSelection(last, 2, "nothing"), 1);
  // Without a chosen mode the desktop's comes before the fallbacks; with nothing at all, the first
  // line, so OK works at once.
  EXPECT_EQ(DialogDefaultSelection(all, 6, "", "1024 x 768 - 16 bit"), 3);
  // A configured text that is found beats the desktop's mode.
  EXPECT_EQ(DialogDefaultSelection(all, 6, "1024 x 768 - 32 bit", "1024 x 768 - 16 bit"), 5);
  const ModeText none[] = {"640 x 480 - 32 bit", "1280 x 1024 - 32 bit"};
  EXPECT_EQ(DialogDefaultSelection(none, 2, "nothing"), 0);
  EXPECT_EQ(DialogDefaultSelection(none, 0, "nothing"), -1);
}

TEST(VideoModes, DepthStencilFormatIsTheFirstAllowedAndSupported) {
  struct Support {
    int formats[6];
    int count;
  };
  // Captures nothing; the list of supported formats arrives through the user pointer instead.
  auto supported = [](int depth, int, void* user) {
    const Support* s = static_cast<const Support*>(user);
    for (int i = 0; i < s->count; ++i)
      if (s->formats[i] == depth) return true;
    return false;
  };
  Support all{{FMT_D16, FMT_D15S1, FMT_D24X8, FMT_D24S8, FMT_D24X4S4, FMT_D32}, 6};
  // The first two arguments are the least depth and stencil bits wanted, so 15 without stencil is
  // already met by D16.
  EXPECT_EQ(ChooseDepthStencilFormat(15, 0, FMT_X8R8G8B8, supported, &all), FMT_D16);
  EXPECT_EQ(ChooseDepthStencilFormat(15, 1, FMT_X8R8G8B8, supported, &all), FMT_D15S1);
  // D15S1 has a stencil bit but one depth bit too few, so the choice moves on to D24S8.
  EXPECT_EQ(ChooseDepthStencilFormat(16, 1, FMT_X8R8G8B8, supported, &all), FMT_D24S8);
  EXPECT_EQ(ChooseDepthStencilFormat(24, 0, FMT_X8R8G8B8, supported, &all), FMT_D24X8);
  EXPECT_EQ(ChooseDepthStencilFormat(32, 0, FMT_X8R8G8B8, supported, &all), FMT_D32);
  // D32 is the only format deep enough and it has no stencil, so no format is left.
  EXPECT_EQ(ChooseDepthStencilFormat(32, 8, FMT_X8R8G8B8, supported, &all), FMT_UNKNOWN);
  Support deep{{FMT_D24S8, FMT_D32}, 2};
  // The numbers are minimums: a format with unrequested stencil bits is accepted, and D24S8 is
  // tried before D32.
  EXPECT_EQ(ChooseDepthStencilFormat(15, 0, FMT_X8R8G8B8, supported, &deep), FMT_D24S8);
}

}  // namespace
