// The recording file: what it keeps, and the files it refuses with a reason.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/Recording.h"

namespace {

Recording Sample() {
  Recording r;
  r.gameVersion = "1.2.3";
  r.mission = 7;
  for (int i = 0; i < 11; ++i) r.startRecord[i] = i * 3 - 4;
  r.seed = 0xDEADBEEF;
  r.mouseSensitivity = 57;
  r.viewportWidth = 1024;
  r.viewportHeight = 768;
  r.bindings[4 * 5] = 17;
  r.keysDown[1] = 1u << 5;  // code 37
  r.stickX = -32768;
  r.heldActions = 1u << 4;
  r.pressedActions = 1u << 6;
  r.lateral = -1.0f;
  r.finalScore = 1234;
  ReplayEvent e;
  e.kind = ReplayEventKind::Clock;
  e.value = 12.345;
  r.events.push_back(e);
  e = ReplayEvent();
  e.kind = ReplayEventKind::Message;
  e.message = 0x100;
  e.wParam = 37;
  e.lParam = -5;
  r.events.push_back(e);
  e = ReplayEvent();
  e.kind = ReplayEventKind::Mouse;
  e.message = 4;
  e.wParam = 0xFFFFFFFEu;
  r.events.push_back(e);
  e = ReplayEvent();
  e.kind = ReplayEventKind::Frame;
  r.events.push_back(e);
  e = ReplayEvent();
  e.kind = ReplayEventKind::Checksum;
  e.check = 0x0123456789ABCDEFull;
  r.events.push_back(e);
  return r;
}

TEST(Recording, EverythingItKeepsComesBack) {
  const Recording r = Sample();
  const std::vector<uint8_t> bytes = EncodeRecording(r);
  Recording back;
  char error[256] = {};
  ASSERT_TRUE(DecodeRecording(bytes.data(), bytes.size(), "1.2.3", &back, error, sizeof error)) << error;
  EXPECT_EQ(back.gameVersion, "1.2.3");
  EXPECT_EQ(back.mission, 7);
  EXPECT_EQ(memcmp(back.startRecord, r.startRecord, sizeof r.startRecord), 0);
  EXPECT_EQ(back.seed, 0xDEADBEEFu);
  EXPECT_EQ(back.mouseSensitivity, 57);
  EXPECT_EQ(back.viewportWidth, 1024);
  EXPECT_EQ(back.viewportHeight, 768);
  EXPECT_EQ(memcmp(back.bindings, r.bindings, sizeof r.bindings), 0);
  EXPECT_EQ(memcmp(back.keysDown, r.keysDown, sizeof r.keysDown), 0);
  EXPECT_EQ(back.stickX, -32768);
  EXPECT_EQ(back.heldActions, r.heldActions);
  EXPECT_EQ(back.pressedActions, r.pressedActions);
  EXPECT_EQ(back.lateral, -1.0f);
  EXPECT_EQ(back.finalScore, 1234);
  ASSERT_EQ(back.events.size(), 5u);
  EXPECT_EQ(back.events[0].value, 12.345);
  EXPECT_EQ(back.events[1].message, 0x100u);
  EXPECT_EQ(back.events[1].wParam, 37u);
  EXPECT_EQ(back.events[1].lParam, -5);
  EXPECT_EQ(back.events[2].message, 4u);
  EXPECT_EQ(back.events[2].wParam, 0xFFFFFFFEu);
  EXPECT_EQ(back.events[3].kind, ReplayEventKind::Frame);
  EXPECT_EQ(back.events[4].check, 0x0123456789ABCDEFull);
  EXPECT_EQ(back.FrameCount(), 1u);
}

TEST(Recording, FilesThatAreNotAWholeRecordingOfThisGameAreRefusedWithTheirReason) {
  const std::vector<uint8_t> good = EncodeRecording(Sample());
  std::vector<uint8_t> otherFormat = good;
  otherFormat[8] = 9;  // the format version follows the magic line
  std::vector<uint8_t> edited = good;
  edited[good.size() / 2] ^= 0x01;
  std::vector<uint8_t> cut(good.begin(), good.end() - 9);
  std::vector<uint8_t> magicOnly(good.begin(), good.begin() + 8);
  const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', '\n'};
  struct Case {
    const char* what;
    const std::vector<uint8_t>* bytes;
    const char* version;
    const char* reason;
  } cases[] = {
      {"another format", &otherFormat, "1.2.3", "format 9; this Kelvaran plays format 1"},
      {"a changed byte", &edited, "1.2.3", "was changed"},
      {"a cut file", &cut, "1.2.3", "cut short"},
      {"only the magic", &magicOnly, "1.2.3", "cut short"},
      {"not a recording", &text, "1.2.3", "not a Kelvaran recording"},
      {"another game version", &good, "1.2.4", "made by Kelvaran 1.2.3; this is Kelvaran 1.2.4"},
  };
  for (const Case& c : cases) {
    Recording out;
    out.mission = 99;
    char error[256] = {};
    EXPECT_FALSE(DecodeRecording(c.bytes->data(), c.bytes->size(), c.version, &out, error, sizeof error))
        << c.what;
    EXPECT_NE(std::string(error).find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(out.events.empty()) << c.what << ": nothing of a refused file is kept";
  }
}

}  // namespace
