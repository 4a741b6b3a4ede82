/*
 * Checks the input path from settings text to player actions: mouse sensitivity storage, the table
 * of five codes per action, its labels and its saving and loading, and the window messages that
 * are turned into held or tapped actions. The table, the language name and the input state are
 * globals, so the fixtures put them into a known state before each test and again after it. Text
 * files go into a temporary data directory, and ReloadSettingFiles must follow a direct write
 * before the settings are read. After a change to the table, RefreshInputBindings must run before
 * messages follow the new codes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "AppTestSupport.h"
#include "app/InputActions.h"
#include "app/KeyBindings.h"
#include "app/MouseDevice.h"
#include "foundation/Settings.h"
#include "platform/Window.h"

namespace {

TEST(MouseSensitivity, StoredInHundredthsTruncatedTowardZero) {
  struct Case {
    float value;
    // The float 0.57f is really about 0.56999999, so times 100 it lies just under 57 and truncates
    // to 56. The product has to be taken in double: rounded to float it would become 57, and 0.29f
    // would likewise give 29 instead of 28.
    int hundredths;
  } cases[] = {{0.57f, 56}, {0.5f, 50}, {1.0f, 100}, {0.0f, 0}, {0.29f, 28}, {0.999f, 99}, {0.75f, 75}};
  for (const Case& c : cases) {
    SetMouseSensitivity(c.value);
    EXPECT_EQ(GetMouseSensitivityHundredths(), c.hundredths) << c.value;
    EXPECT_FLOAT_EQ(GetMouseSensitivity(), c.hundredths / 100.0f) << c.value;
  }
  // The sensitivity outlives this test, so it is not left at the last case's 0.75.
  SetMouseSensitivity(0.5f);
}

TEST(MouseDevice, WithoutADeviceAcquiringDoesNothing) {
  // An earlier test in the same process may have left a device, so it is released before the null
  // check.
  ReleaseMouseDevice();
  ASSERT_EQ(GetMouseDevice(), nullptr);
  EXPECT_EQ(SetMouseAcquired(true), 1);
  EXPECT_EQ(SetMouseAcquired(false), 1);
}

// A data directory with an English language file for the binding labels.
class BindingsTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteTextFile("config.ini", "[LANGUAGE]\nName=TEST\n");
    WriteTextFile("language.ini",
                  "[TEST]\nLeft=Left\nRight=Right\nForward=Forward\nBackward=Backward\nPrimary=Primary\n"
                  "Secondary=Secondary\nBomb=Bomb\nZoom in=Zoom in\nZoom out=Zoom out\n"
                  "Camera left=Camera left\nCamera right=Camera right\nPause game=Pause\n");
    // Names the section of language.ini that the labels come from, so it has to be set before
    // ResetKeyBindings builds them.
    snprintf(g_LanguageName, sizeof g_LanguageName, "%s", "TEST");
    ReloadSettingFiles();
    ResetKeyBindings();
  }
  void TearDown() override {
    // Runs while the language name is still set and the data directory still exists; the directory
    // goes only when the fixture is destroyed.
    ResetKeyBindings();
    g_LanguageName[0] = '\0';
  }
  static uint16_t Code(int action, int slot) { return g_keyBindings[action].codes[slot]; }
  ScopedDataDir dir;
};

TEST_F(BindingsTest, DefaultsAreArrowsAndWasdMouseButtonsAndThePad) {
  ASSERT_EQ(g_keyBindingCount, kKeyBindingCount);
  struct Row {
    int action;
    uint16_t key, key2, mouse, pad, pad2;
  } rows[] = {
      {ACTION_LEFT, 37, 'A', 0, VK_GAMEPAD_DPAD_LEFT, 0},
      {ACTION_RIGHT, 39, 'D', 0, VK_GAMEPAD_DPAD_RIGHT, 0},
      {ACTION_FORWARD, 38, 'W', 0, VK_GAMEPAD_DPAD_UP, 0},
      {ACTION_BACKWARD, 40, 'S', 0, VK_GAMEPAD_DPAD_DOWN, 0},
      {ACTION_PRIMARY, 17, 0, VK_LBUTTON, VK_GAMEPAD_A, VK_GAMEPAD_RIGHT_TRIGGER},
      {ACTION_SECONDARY, 16, 0, VK_RBUTTON, VK_GAMEPAD_B, VK_GAMEPAD_RIGHT_SHOULDER},
      {ACTION_BOMB, 32, 0, VK_MBUTTON, VK_GAMEPAD_X, VK_GAMEPAD_LEFT_SHOULDER},
      {ACTION_ZOOM_IN, 'Q', 0, 0, VK_GAMEPAD_RIGHT_THUMBSTICK_UP, 0},
      {ACTION_ZOOM_OUT, 'Z', 0, 0, VK_GAMEPAD_RIGHT_THUMBSTICK_DOWN, 0},
      {ACTION_CAMERA_LEFT, 'X', 0, 0, VK_GAMEPAD_RIGHT_THUMBSTICK_LEFT, 0},
      {ACTION_CAMERA_RIGHT, 'C', 0, 0, VK_GAMEPAD_RIGHT_THUMBSTICK_RIGHT, 0},
      {ACTION_PAUSE, VK_ESCAPE, 'P', 0, VK_GAMEPAD_MENU, 0},
  };
  for (const Row& r : rows) {
    // Must stay in the order of the slot indices: key, second key, mouse, pad, second pad.
    const uint16_t want[kBindingSlots] = {r.key, r.key2, r.mouse, r.pad, r.pad2};
    for (int s = 0; s < kBindingSlots; ++s) EXPECT_EQ(Code(r.action, s), want[s]) << r.action << "/" << s;
  }
  // No code acts for two actions.
  for (int a = 0; a < kKeyBindingCount; ++a)
    for (int s = 0; s < kBindingSlots; ++s)
      for (int b = 0; b < kKeyBindingCount; ++b)
        for (int t = 0; t < kBindingSlots; ++t)
          if ((a != b || s != t) && Code(a, s) != 0) {
            // Each slot is compared with every slot but itself, including the others of its own
            // action. Zero is skipped above because it marks an empty slot and may repeat.
            EXPECT_NE(Code(a, s), Code(b, t)) << a << s << b << t;
          }
}

TEST_F(BindingsTest, ResetUsesTranslationsAndSaveWritesEverySlotInOrder) {
  // No translation for "Bomb": its label is empty.
  WriteTextFile("language.ini",
                "[TEST]\nLeft=Links\nRight=Rechts\nForward=Vor\nBackward=Zurueck\nPrimary=Feuer\n"
                "Secondary=Rakete\nZoom in=Naeher\nZoom out=Weiter\nCamera left=KL\nCamera right=KR\n"
                "Pause game=Halt\n");
  ReloadSettingFiles();
  ResetKeyBindings();
  // In the order of the action indices; the empty string stands at ACTION_BOMB.
  const char* labels[] = {"Links", "Rechts", "Vor",    "Zurueck", "Feuer", "Rakete",
                          "",      "Naeher", "Weiter", "KL",      "KR",    "Halt"};
  for (int i = 0; i < kKeyBindingCount; ++i) EXPECT_STREQ(g_keyBindings[i].label, labels[i]) << i;

  SaveKeyBindings();
  char value[kSettingTextSize];
  // A setting's name is the translated label plus a suffix for the slot, and the first key has no
  // suffix. The value is the code in decimal, so 'A' in the second key slot of "Links" is stored
  // as 65.
  ASSERT_TRUE(ReadSetting("CONTROLS", "Links", value));
  EXPECT_STREQ(value, "37");
  ASSERT_TRUE(ReadSetting("CONTROLS", "Links (2)", value));
  EXPECT_STREQ(value, "65");
  ASSERT_TRUE(ReadSetting("CONTROLS", "Feuer (mouse)", value));
  EXPECT_STREQ(value, "1");
  ASSERT_TRUE(ReadSetting("CONTROLS", "Feuer (pad 2)", value));
  EXPECT_EQ(atoi(value), VK_GAMEPAD_RIGHT_TRIGGER);
  ASSERT_TRUE(ReadSetting("CONTROLS", "BindingsVersion", value));
  EXPECT_STREQ(value, "2");
  std::string ini = ReadTextFile("config.ini");
  // Left comes before Primary in the table, so its line must come first in the file as well.
  EXPECT_LT(ini.find("Links=37"), ini.find("Feuer=17"));
  EXPECT_NE(ini.find("\n=32"), std::string::npos) << ini;  // the untranslated "Bomb"
}

TEST_F(BindingsTest, LoadReadsTheTableBackAndKeepsDefaultsForWhatIsNoCode) {
  WriteTextFile("config.ini",
                "[LANGUAGE]\nName=TEST\n[CONTROLS]\nBindingsVersion=2\nPrimary=70\nPrimary (mouse)=0\n"
                "Left (2)=74\nZoom in=65\n"
                // no number, a code out of range, a key in a pad slot, a pad button in a key slot
                "Bomb=abc\nSecondary=300\nBomb (pad)=65\nRight=195\n");
  ReloadSettingFiles();
  LoadKeyBindings();
  EXPECT_EQ(Code(ACTION_PRIMARY, BIND_KEY), 'F');
  // Zero in the file is a valid value that empties the slot, unlike the unusable values below,
  // which leave the default in place.
  EXPECT_EQ(Code(ACTION_PRIMARY, BIND_MOUSE), 0);
  EXPECT_EQ(Code(ACTION_LEFT, BIND_KEY2), 'J');
  // 65 is also the default second key of ACTION_LEFT, but this file gives that slot 74, so the two
  // do not collide.
  EXPECT_EQ(Code(ACTION_ZOOM_IN, BIND_KEY), 'A') << "a file of today's table is taken as it is";
  EXPECT_EQ(Code(ACTION_BOMB, BIND_KEY), VK_SPACE);
  EXPECT_EQ(Code(ACTION_SECONDARY, BIND_KEY), VK_SHIFT);
  EXPECT_EQ(Code(ACTION_BOMB, BIND_PAD), VK_GAMEPAD_X);
  EXPECT_EQ(Code(ACTION_RIGHT, BIND_KEY), VK_RIGHT);
  // Each value that was turned down is logged with its section, name and text, so a player can
  // find the line.
  const std::string log = ReadTextFile("applog.htm");
  for (const char* key : {"CONTROLS/Bomb = 'abc'", "CONTROLS/Secondary = '300'", "CONTROLS/Bomb (pad) = '65'",
                          "CONTROLS/Right = '195'"})
    EXPECT_NE(log.find(key), std::string::npos) << key;

  // What is saved reads back the same.
  Rebind(ACTION_PAUSE, BIND_PAD, VK_GAMEPAD_Y);
  SaveKeyBindings();
  KeyBinding saved[kKeyBindingCount];
  memcpy(saved, g_keyBindings, sizeof saved);
  // Back to the defaults first, so that the pad button rebound above can only come from the file.
  // The comparison below covers the whole entries, labels included.
  ResetKeyBindings();
  LoadKeyBindings();
  EXPECT_EQ(memcmp(saved, g_keyBindings, sizeof saved), 0);
}

TEST_F(BindingsTest, AnOldOneKeyTableTakesTodaysDefaultsWhereItHeldTheOldOnes) {
  // Written by the options screen before there were five slots: all eleven keys, defaults included.
  WriteTextFile("config.ini",
                "[LANGUAGE]\nName=TEST\n[CONTROLS]\nLeft=37\nRight=39\nForward=38\nBackward=40\n"
                "Primary=70\nSecondary=16\nBomb=32\nZoom in=65\nZoom out=90\nCamera left=88\n"
                "Camera right=67\n");
  ReloadSettingFiles();
  // There is no BindingsVersion in this file, which marks it as the old table. Its Zoom in=65
  // equals the old default and gives way to 'Q', while Primary=70 differs from the old default and
  // is kept.
  LoadKeyBindings();
  EXPECT_EQ(Code(ACTION_ZOOM_IN, BIND_KEY), 'Q') << "A belongs to WASD now";
  EXPECT_EQ(Code(ACTION_LEFT, BIND_KEY2), 'A');
  EXPECT_EQ(Code(ACTION_PRIMARY, BIND_KEY), 'F') << "a key the player chose stays";
  EXPECT_EQ(Code(ACTION_ZOOM_OUT, BIND_KEY), 'Z');
}

// The cases run in order on one table, so each starts from what the previous ones left. Primary
// gets 'F' first; asking for 'W' then hands that 'F' to Forward's second key, a swap. Bomb's
// second key is empty when it takes Space, so there is nothing to hand back and the first key
// becomes 0, a move.
TEST_F(BindingsTest, RebindSetsSwapsMovesOrRefuses) {
  struct Case {
    int action, slot, code;
    RebindStatus status;
    int otherAction, otherSlot;
    uint16_t otherNow;  // the other slot's code afterwards
  } cases[] = {
      {ACTION_PRIMARY, BIND_KEY, 'F', REBIND_SET, -1, -1, 0},
      {ACTION_PRIMARY, BIND_KEY, 'W', REBIND_SWAPPED, ACTION_FORWARD, BIND_KEY2, 'F'},
      {ACTION_BOMB, BIND_KEY2, VK_SPACE, REBIND_MOVED, ACTION_BOMB, BIND_KEY, 0},
      {ACTION_PRIMARY, BIND_PAD, VK_GAMEPAD_A, REBIND_SAME, -1, -1, 0},
      {ACTION_PAUSE, BIND_KEY, VK_F1, REBIND_REFUSED, -1, -1, 0},
      {ACTION_PAUSE, BIND_KEY, VK_F12, REBIND_REFUSED, -1, -1, 0},
      {ACTION_PRIMARY, BIND_MOUSE, 'A', REBIND_REFUSED, -1, -1, 0},
      {ACTION_PRIMARY, BIND_KEY, VK_GAMEPAD_Y, REBIND_REFUSED, -1, -1, 0},
      {ACTION_SECONDARY, BIND_PAD, VK_GAMEPAD_VIEW, REBIND_REFUSED, -1, -1, 0},
      {ACTION_ZOOM_IN, BIND_MOUSE, VK_LBUTTON, REBIND_MOVED, ACTION_PRIMARY, BIND_MOUSE, 0},
  };
  for (const Case& c : cases) {
    // Read before the call, because a refused rebinding must leave the slot exactly as it was.
    const uint16_t before = Code(c.action, c.slot);
    const RebindResult r = Rebind(c.action, c.slot, c.code);
    EXPECT_EQ(r.status, c.status) << c.action << "/" << c.slot << " " << c.code;
    EXPECT_EQ(r.otherAction, c.otherAction) << c.code;
    EXPECT_EQ(r.otherSlot, c.otherSlot) << c.code;
    EXPECT_EQ(Code(c.action, c.slot), c.status == REBIND_REFUSED ? before : c.code) << c.code;
    // -1 means no other slot was touched, and it must not be used as an index.
    if (c.otherAction >= 0) {
      EXPECT_EQ(Code(c.otherAction, c.otherSlot), c.otherNow) << c.code;
    }
  }
  ClearBinding(ACTION_LEFT, BIND_KEY2);
  EXPECT_EQ(Code(ACTION_LEFT, BIND_KEY2), 0);
}

TEST(KeyNames, EveryKindOfCodeHasAName) {
  struct Case {
    int code;
    const char* name;
  } cases[] = {{0, ""},
               {'W', "W"},
               {'7', "7"},
               {VK_CONTROL, "Ctrl"},
               {VK_SPACE, "Space"},
               {VK_ESCAPE, "Esc"},
               {VK_LEFT, "Left"},
               {VK_F1 + 10, "F11"},
               {VK_NUMPAD0 + 3, "Num 3"},
               {VK_OEM_COMMA, ","},
               {VK_LBUTTON, "Left button"},
               {VK_MBUTTON, "Middle button"},
               {VK_GAMEPAD_RIGHT_TRIGGER, "RT"},
               {VK_GAMEPAD_MENU, "Start"},
               {VK_GAMEPAD_DPAD_LEFT, "D-pad left"},
               {VK_GAMEPAD_RIGHT_THUMBSTICK_UP, "RS up"},
               {0xE8, "Key 232"}};
  // A code without a name of its own falls back to "Key" and its decimal value, so 0xE8 gives "Key
  // 232".
  for (const Case& c : cases) {
    char name[kKeyNameSize];
    CodeName(c.code, name, sizeof name);
    EXPECT_STREQ(name, c.name) << c.code;
  }
  EXPECT_EQ(KindOfCode(VK_RBUTTON), CODE_MOUSE);
  EXPECT_EQ(KindOfCode(VK_GAMEPAD_B), CODE_PAD);
  EXPECT_EQ(KindOfCode('K'), CODE_KEY);
  EXPECT_EQ(KindOfCode(0), CODE_NONE);
}

// The player's actions from window messages, through the bindings.
class ActionsTest : public BindingsTest {
 protected:
  void SetUp() override {
    BindingsTest::SetUp();
    // Has to follow the base SetUp, which resets the table; releasing everything afterwards drops
    // keys or presses left by an earlier test.
    RefreshInputBindings();
    ReleaseAllInput();
  }
  void TearDown() override {
    ReleaseAllInput();
    BindingsTest::TearDown();
    // The base TearDown has just restored the default table, so the input side is brought back in
    // line with it for later tests.
    RefreshInputBindings();
  }
  static void Key(int vk, bool down) {
    // The low bits hold a repeat count of 1. Bit 30 says the key was down before and bit 31 that
    // it is being released, so a key-up sets both and a fresh key-down neither.
    InputMessage(down ? WM_KEYDOWN : WM_KEYUP, uintptr_t(vk), down ? 1 : (intptr_t(3) << 30) | 1);
  }
};

TEST_F(ActionsTest, KeysActThroughTheirBindingsAndATapBetweenFramesCounts) {
  Key(VK_CONTROL, true);
  EXPECT_TRUE(g_GameInput.Held(ACTION_PRIMARY));
  Key(VK_CONTROL, false);
  EXPECT_FALSE(g_GameInput.Held(ACTION_PRIMARY));
  EXPECT_TRUE(g_GameInput.Active(ACTION_PRIMARY)) << "pressed and let go before the frame: it still acts";
  // Ends the frame as far as taps are concerned: Active also counts presses remembered since the
  // last call, while Held looks only at what is down now.
  g_GameInput.TakePresses();
  EXPECT_FALSE(g_GameInput.Active(ACTION_PRIMARY));

  // Either key of an action holds it; it is let go with the last.
  Key(VK_LEFT, true);
  Key('A', true);
  Key(VK_LEFT, false);
  EXPECT_TRUE(g_GameInput.Held(ACTION_LEFT));
  Key('A', false);
  EXPECT_FALSE(g_GameInput.Held(ACTION_LEFT));

  // A held key's repeats are no new presses.
  Key(VK_SPACE, true);
  // Forgets the real press, so only the repeat sent next could make the action active after the
  // key is released.
  g_GameInput.TakePresses();
  // Bit 30 set on a key-down marks an automatic repeat of a key that is already down.
  InputMessage(WM_KEYDOWN, VK_SPACE, 1 | (intptr_t(1) << 30));
  Key(VK_SPACE, false);
  EXPECT_FALSE(g_GameInput.Active(ACTION_BOMB));

  // The focus going away lets everything go.
  Key(VK_SHIFT, true);
  InputMessage(WM_KILLFOCUS, 0, 0);
  // Active rather than Held, so the press remembered from before the focus was lost must be gone
  // too.
  EXPECT_FALSE(g_GameInput.Active(ACTION_SECONDARY));
}

TEST_F(ActionsTest, ARebindingMovesTheActionToTheNewCode) {
  ASSERT_EQ(Rebind(ACTION_PRIMARY, BIND_KEY, 'F').status, REBIND_SET);
  // The right button belonged to Secondary, so Secondary receives the left button in exchange.
  ASSERT_EQ(Rebind(ACTION_PRIMARY, BIND_MOUSE, VK_RBUTTON).status, REBIND_SWAPPED);
  RefreshInputBindings();
  Key(VK_CONTROL, true);
  EXPECT_FALSE(g_GameInput.Active(ACTION_PRIMARY));
  Key('F', true);
  EXPECT_TRUE(g_GameInput.Held(ACTION_PRIMARY));
  // The argument is a button index, not a code: 0 is left, 1 right and 2 middle.
  EXPECT_EQ(g_GameInput.MouseAction(1), ACTION_PRIMARY);
  EXPECT_EQ(g_GameInput.MouseAction(0), ACTION_SECONDARY);
  EXPECT_EQ(g_GameInput.MouseAction(2), ACTION_BOMB);

  // Pad buttons work the same way.
  Key(VK_GAMEPAD_RIGHT_TRIGGER, true);
  // The trigger went down before 'F' is let go, so from here the pad alone holds the action.
  Key('F', false);
  EXPECT_TRUE(g_GameInput.Held(ACTION_PRIMARY));
}

TEST_F(ActionsTest, TheLeftStickSteersByHowFarItIsPushedPastTheDeadZone) {
  struct Case {
    int value;
    float share;
  } cases[] = {{0, 0.0f}, {8000, 0.0f}, {-8191, 0.0f}, {32767, 1.0f}, {-32768, -1.0f}, {20479, 0.5f}};
  // The share grows from the edge of the dead zone, not from the centre. With an edge near 8192,
  // 20479 gives (20479 - 8192) / (32767 - 8192), about 0.5.
  for (const Case& c : cases) EXPECT_NEAR(StickShare(c.value), c.share, 0.01f) << c.value;

  InputMessage(WM_PADAXIS, PAD_AXIS_LEFTX, -32768);
  // The vertical axis is negative when pushed away, while Forward is positive, so the sign is
  // turned round.
  InputMessage(WM_PADAXIS, PAD_AXIS_LEFTY, -20479);  // pushed away from the player
  EXPECT_FLOAT_EQ(g_GameInput.Lateral(), -1.0f);
  EXPECT_NEAR(g_GameInput.Forward(), 0.5f, 0.01f);
  // A value inside the dead zone must replace the earlier full push with zero rather than be
  // ignored.
  InputMessage(WM_PADAXIS, PAD_AXIS_LEFTX, 5000);
  EXPECT_FLOAT_EQ(g_GameInput.Lateral(), 0.0f);
}

TEST(FrontEndPad, TheDpadAndStickMoveAConfirmsBGoesBack) {
  struct Case {
    int pad;
    bool pause;
    int key;
  } cases[] = {{VK_GAMEPAD_DPAD_UP, false, VK_UP},
               {VK_GAMEPAD_LEFT_THUMBSTICK_DOWN, false, VK_DOWN},
               {VK_GAMEPAD_DPAD_LEFT, false, VK_LEFT},
               {VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT, false, VK_RIGHT},
               {VK_GAMEPAD_A, false, VK_RETURN},
               {VK_GAMEPAD_B, false, VK_ESCAPE},
               {VK_GAMEPAD_MENU, false, VK_RETURN},
               {VK_GAMEPAD_MENU, true, VK_ESCAPE},
               {VK_GAMEPAD_X, false, 0},
               {VK_GAMEPAD_RIGHT_TRIGGER, false, 0}};
  // The pause flag matters for the Start button: it confirms in the menus but acts as Escape when
  // paused. A result of 0 means the button does nothing there.
  for (const Case& c : cases) EXPECT_EQ(FrontEndPadKey(c.pad, c.pause), c.key) << c.pad;
}

}  // namespace
