// Runs the built game for a number of frames in a fresh data directory of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "AppTestSupport.h"
#include "platform/Image.h"

namespace {

const std::string kBanner = std::string(74, '*') + "<BR>";

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ExecutableFrames, EachRunLeavesALogOfItsOwnSessionOnly) {
  ScopedDataDir dir;
  const GameHome home{dir.Path()};
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(home.Run("--windowed --frames 30 --fixed-step 0.02"), 0) << home.Stderr();
    const std::string log = home.LogText();
    // Starts with the session-start entry framed by asterisk rows...
    const std::string start = kBanner + "12:00:00 : *** SESSION STARTED ***<BR>" + kBanner;
    EXPECT_EQ(log.compare(0, start.size(), start), 0) << log.substr(0, 300);
    // ... and ends with the framed session-finished entry; one session only.
    const size_t end = log.rfind("*** Session finished ***<BR>" + kBanner);
    ASSERT_NE(end, std::string::npos) << log;
    EXPECT_EQ(end + std::string("*** Session finished ***<BR>").size() + kBanner.size(), log.size());
    EXPECT_EQ(Count(log, "*** SESSION STARTED ***"), 1u);
    EXPECT_EQ(Count(log, "*** Session finished ***"), 1u);
    EXPECT_NE(log.find("RestoreDeviceObjects(): FINISHED"), std::string::npos);
    EXPECT_NE(log.find("FreeDirectInput()"), std::string::npos);
  }
}

// Lit pixels (any colour channel above 32) in a rectangle of an image.
int LitPixels(const Image& image, int x0, int y0, int w, int h) {
  int lit = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const uint32_t p = image.GetPixel(x, y);
      lit += ((p >> 16) & 0xFF) > 32 || ((p >> 8) & 0xFF) > 32 || (p & 0xFF) > 32;
    }
  return lit;
}

TEST(ExecutableFrames, TheSameScriptGivesTheSameScreenshots) {
  ScopedDataDir dir;
  const GameHome home{dir.Path()};
  // F1 at frame 6 switches the frame-rate line on: white text at the top left.
  WriteTextFile(
      "input.txt",
      "3 mousemove 300 200\n6 keydown 112\n7 keyup 112\n10 mousemove 512 384\n12 lbuttondown 512 384\n");
  for (const char* name : {"a", "b"}) {
    const std::string args = std::string("--windowed --frames 16 --fixed-step 0.05 --script input.txt ") +
                             "--screenshot 4:" + name + "4.png --screenshot 16:" + name + "16.png";
    ASSERT_EQ(home.Run(args), 0) << home.Stderr();
  }
  for (const char* frame : {"4", "16"}) {
    Image a, b;
    ASSERT_TRUE(a.Load((dir.Path() / (std::string("a") + frame + ".png")).c_str())) << frame;
    ASSERT_TRUE(b.Load((dir.Path() / (std::string("b") + frame + ".png")).c_str())) << frame;
    EXPECT_EQ(a.Width(), 1024);
    EXPECT_EQ(a.Height(), 768);
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    EXPECT_EQ(memcmp(a.Pixels(), b.Pixels(), static_cast<size_t>(a.Width()) * a.Height() * 4), 0) << frame;
    const int lit = LitPixels(a, 0, 0, 200, 40);
    if (std::string(frame) == "4")
      EXPECT_EQ(lit, 0);
    else
      EXPECT_GT(lit, 20);
  }
}

}  // namespace
