// Window messages from injected SDL events: key codes, characters, mouse
// messages with client coordinates, the key state, the buffered mouse, and
// the window's own messages (create, size, quit).
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../support/TempDir.h"
#include "foundation/Log.h"
#include "platform/Mouse.h"
#include "platform/Window.h"

namespace {

// Pushes events into SDL's process-wide queue and checks the window messages, key state and mouse
// records that come out. The fixture gives its tests a created window with an emptied queue; a
// test injects events, calls Drain to pull the messages through PeekMessage, and usually filters
// them by kind. Two paths stay apart: Drain returns what was queued, without dispatching it, while
// sent records what reached the window procedure. The acquired-mouse test puts a Mouse between the
// events and the messages, and the last test makes its own two windows without the fixture.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before Create, because creation already sends messages to the procedure; set later, sent
    // would miss WM_CREATE. Each message is recorded first and then handled by DefaultProc as
    // usual.
    window.SetWindowProc([this](uint32_t m, uintptr_t w, intptr_t l) {
      sent.push_back({m, w, l});
      return window.DefaultProc(m, w, l);
    });
    ASSERT_TRUE(window.Create("window test", 320, 200, false));
    // Drops what creation queued, so a test counts only messages from its own events. sent is not
    // cleared and still holds the creation messages.
    Drain();
  }

  // Every message now queued, in order.
  std::vector<WindowMessage> Drain() {
    std::vector<WindowMessage> out;
    WindowMessage m;
    while (window.PeekMessage(&m)) out.push_back(m);
    return out;
  }

  static std::vector<WindowMessage> Only(const std::vector<WindowMessage>& all, uint32_t kind) {
    std::vector<WindowMessage> out;
    for (const WindowMessage& m : all)
      if (m.message == kind) out.push_back(m);
    return out;
  }

  // The event is zeroed first, so modifiers and the repeat count are 0. SDL_PushEvent returns 1
  // only when the event was queued; a failed ASSERT here leaves this helper but does not stop the
  // calling test.
  static void PushSdlKey(SDL_Keycode key, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  // Declared before window and so destroyed after it: the procedure can still append here if a
  // message is sent while the window is being destroyed.
  std::vector<WindowMessage> sent;
  Window window;
};

TEST_F(WindowTest, CreateSendsTheCreateMessage) {
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front().message, WM_CREATE);
  int w = 0, h = 0;
  window.GetClientSize(&w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  WindowRect r = window.GetClientRect();
  EXPECT_EQ(r.right, 320);
  EXPECT_EQ(r.bottom, 200);
}

TEST_F(WindowTest, KeyDownMessagesCarryVirtualKeyCodes) {
  struct Case {
    SDL_Keycode key;
    uintptr_t vk;
  };
  // Letters and digits use their upper-case character code, so SDLK_a gives 'A', 65. Left and
  // right Shift share 16, left and right Ctrl share 17, and the keypad Enter shares 13 with
  // Return. Each key is released before the next case, so keys with a shared code cannot disturb
  // each other.
  const Case cases[] = {{SDLK_a, 'A'},     {SDLK_c, 'C'},      {SDLK_p, 'P'},       {SDLK_x, 'X'},
                        {SDLK_z, 'Z'},     {SDLK_0, '0'},      {SDLK_9, '9'},       {SDLK_LEFT, 37},
                        {SDLK_UP, 38},     {SDLK_RIGHT, 39},   {SDLK_DOWN, 40},     {SDLK_RETURN, 13},
                        {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32},   {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9},
                        {SDLK_LSHIFT, 16}, {SDLK_RSHIFT, 16},  {SDLK_LCTRL, 17},    {SDLK_RCTRL, 17},
                        {SDLK_F1, 112},    {SDLK_KP_ENTER, 13}};
  for (const Case& c : cases) {
    PushSdlKey(c.key, true);
    // Filtered by kind because keys such as Enter and Tab also produce a WM_CHAR.
    std::vector<WindowMessage> downs = Only(Drain(), WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 1u) << SDL_GetKeyName(c.key);
    EXPECT_EQ(downs[0].wParam, c.vk) << SDL_GetKeyName(c.key);
    EXPECT_TRUE(window.IsKeyDown(static_cast<int>(c.vk))) << SDL_GetKeyName(c.key);
    // The top bit of the 16-bit state means the key is down now; the mask ignores the other bits.
    EXPECT_EQ(window.GetAsyncKeyState(static_cast<int>(c.vk)) & 0x8000, 0x8000);
    PushSdlKey(c.key, false);
    std::vector<WindowMessage> ups = Only(Drain(), WM_KEYUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].wParam, c.vk);
    EXPECT_FALSE(window.IsKeyDown(static_cast<int>(c.vk)));
  }
}

TEST_F(WindowTest, CharacterMessagesFromTextAndControlKeys) {
  // Text input gives the characters themselves; Enter, Esc, Backspace and Tab give their control codes.
  SDL_Event e = {};
  // One text event may carry several characters and must give one WM_CHAR for each, here four.
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, "aZ7 ", sizeof e.text.text);
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  PushSdlKey(SDLK_RETURN, true);
  PushSdlKey(SDLK_ESCAPE, true);
  PushSdlKey(SDLK_BACKSPACE, true);
  PushSdlKey(SDLK_TAB, true);
  PushSdlKey(SDLK_LEFT, true);  // no character
  std::vector<WindowMessage> all = Drain();
  std::vector<WindowMessage> chars = Only(all, WM_CHAR);
  std::vector<uintptr_t> codes;
  for (const WindowMessage& m : chars) codes.push_back(m.wParam);
  EXPECT_EQ(codes, (std::vector<uintptr_t>{'a', 'Z', '7', ' ', 13, 27, 8, 9}));
  // A control character follows its key-down message, as translated Win32 messages do.
  for (size_t i = 0; i + 1 < all.size(); ++i) {
    // Looks at each neighbouring pair for the Enter character, 13. Writing the bound as i + 1 <
    // size keeps it valid for an empty list, where size - 1 would wrap round.
    if (all[i + 1].message == WM_CHAR && all[i + 1].wParam == 13) {
      EXPECT_EQ(all[i].message, WM_KEYDOWN);
    }
  }
}

TEST_F(WindowTest, MouseMessagesCarryClientCoordinates) {
  SDL_Event e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 30;
  e.motion.y = 40;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  // SDL_Event is a union, so the motion fields must be wiped before the same memory becomes a
  // button event.
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = 31;
  e.button.y = 41;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  // Only the button and position change; the type and state are still those of a press, and the
  // left button is never released.
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 300;
  e.button.y = 190;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  std::vector<WindowMessage> all = Drain();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].message, 0x200u);
  // x sits in the low 16 bits and y in the next 16: 30 + 40 * 65536 = 2621470.
  EXPECT_EQ(all[0].lParam, 30 | (40 << 16));
  EXPECT_EQ(all[1].message, 0x201u);
  EXPECT_EQ(MouseLParamX(all[1].lParam), 31);
  EXPECT_EQ(MouseLParamY(all[1].lParam), 41);
  EXPECT_EQ(all[2].message, 0x204u);
  EXPECT_EQ(all[2].lParam, 300 | (190 << 16));
  EXPECT_TRUE(all[2].wParam & MK_LBUTTON);  // left is still held
  EXPECT_TRUE(window.IsKeyDown(VK_LBUTTON));
  EXPECT_TRUE(window.IsKeyDown(VK_RBUTTON));
  // The cursor follows, and screen and client positions convert both ways.
  WindowPoint screen = window.GetCursorPos();
  WindowPoint client = window.ScreenToClient(screen);
  // The last event was a button press, not a motion, so a press must move the cursor position too.
  EXPECT_EQ(client.x, 300);
  EXPECT_EQ(client.y, 190);
  WindowPoint back = window.ClientToScreen(client);
  EXPECT_EQ(back.x, screen.x);
  EXPECT_EQ(back.y, screen.y);
}

TEST_F(WindowTest, SettingTheCursorDeliversOneMouseMove) {
  WindowPoint target = window.ClientToScreen({12, 34});
  // The step of one is added after the conversion to screen units, so the client y becomes 34 + 1
  // = 35 while x stays 12.
  window.SetCursorPos(target.x, target.y + 1);
  std::vector<WindowMessage> moves = Only(Drain(), WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(MouseLParamX(moves[0].lParam), 12);
  EXPECT_EQ(MouseLParamY(moves[0].lParam), 35);
  EXPECT_EQ(window.ScreenToClient(window.GetCursorPos()).y, 35);
}

TEST_F(WindowTest, InjectionHelpersTakeTheEventPath) {
  PushKeyEvent(VK_F1, true);
  PushKeyEvent('Q', true);
  // The character comes from this event alone: the 'Q' key-down before it yields no WM_CHAR, so
  // exactly one is expected.
  PushTextEvent("q");
  PushMouseMotionEvent(5, 6, 1, 1);
  PushMouseButtonEvent(1, true, 5, 6);
  std::vector<WindowMessage> all = Drain();
  std::vector<uint32_t> kinds;
  for (const WindowMessage& m : all) kinds.push_back(m.message);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_MOUSEMOVE, WM_LBUTTONDOWN}));
  EXPECT_EQ(all[0].wParam, uintptr_t(VK_F1));
  EXPECT_EQ(all[1].wParam, uintptr_t('Q'));
  EXPECT_EQ(all[2].wParam, uintptr_t('q'));
  EXPECT_TRUE(window.IsKeyDown(VK_F1));
}

TEST_F(WindowTest, SizeMinimiseFocusAndCloseBecomeMessages) {
  // One size change becomes three messages, with WM_SIZE between the enter and exit pair. That is
  // why the checks below find the new size at index 1, the minimise at 3 and the restore at 4.
  PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 400, 300);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED, 0, 0);
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED, 0, 0);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0);
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0);
  std::vector<WindowMessage> all = Drain();
  std::vector<uint32_t> kinds;
  for (const WindowMessage& m : all) kinds.push_back(m.message);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{WM_ENTERSIZEMOVE, WM_SIZE, WM_EXITSIZEMOVE, WM_SIZE, WM_SIZE,
                                          WM_SETFOCUS, WM_ACTIVATE, WM_CLOSE}));
  EXPECT_EQ(all[1].wParam, SIZE_RESTORED);
  EXPECT_EQ(all[1].lParam, 400 | (300 << 16));
  EXPECT_EQ(all[3].wParam, SIZE_MINIMIZED);
  EXPECT_EQ(all[4].wParam, SIZE_RESTORED);
  EXPECT_EQ(all[6].wParam, WA_ACTIVE);
}

TEST_F(WindowTest, FocusLossReleasesHeldKeys) {
  PushSdlKey(SDLK_LCTRL, true);
  Drain();
  ASSERT_TRUE(window.IsKeyDown(VK_CONTROL));
  // No key-up event is pushed, so only the loss of focus can clear the held key.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 0, 0);
  Drain();
  EXPECT_FALSE(window.IsKeyDown(VK_CONTROL));
}

TEST_F(WindowTest, QuitEndsTheMessageLoopAndDispatchReachesTheProcedure) {
  window.PostMessage(WM_PAINT, 0, 0);
  window.PostQuitMessage(7);
  WindowMessage m;
  // Cleared after posting and before dispatching, so the single entry expected below can only come
  // from DispatchMessage.
  sent.clear();
  ASSERT_TRUE(window.GetMessage(&m));
  EXPECT_EQ(m.message, WM_PAINT);
  window.DispatchMessage(m);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].message, WM_PAINT);
  // GetMessage returns false for the quit message but still fills m, and the earlier posted
  // WM_PAINT comes out first.
  EXPECT_FALSE(window.GetMessage(&m));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(window.QuitCode(), 7);
}

TEST_F(WindowTest, MessageBoxWithoutDisplayReturnsAtOnce) {
  TempDir dir;  // the text also goes to the session log in the current directory
  ConnectPlatformLog();
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox(&window, "Something failed", "Kelvaran", MB_ICONERROR), IDOK);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Something failed"), std::string::npos);
  EXPECT_NE(dir.Read("applog.htm").find("Something failed"), std::string::npos);
}

TEST_F(WindowTest, AcquiredMouseBuffersMotionAndButtonsInsteadOfMessages) {
  Mouse mouse;
  ASSERT_EQ(mouse.Start(&window), S_OK);
  uint32_t n = 8;
  // Eight slots more than the mouse keeps, so a read can ask for more records than can exist.
  MouseRecord rec[kMouseBufferSize + 8];
  EXPECT_EQ(mouse.GetDeviceData(rec, &n), MOUSEERR_NOTACQUIRED);
  ASSERT_EQ(mouse.Acquire(), S_OK);
  EXPECT_FALSE(mouse.PollDataEvent());
  // A motion gives one record per axis that moved, holding the relative step and not the position.
  // Two axes and three button changes make the five records expected below.
  PushMouseMotionEvent(10, 10, 5, -3);
  PushMouseButtonEvent(1, true, 10, 10);  // left -> button 0
  PushMouseButtonEvent(3, true, 10, 10);  // right -> button 1
  PushMouseButtonEvent(1, false, 10, 10);
  std::vector<WindowMessage> msgs = Drain();
  EXPECT_TRUE(Only(msgs, WM_MOUSEMOVE).empty());
  EXPECT_TRUE(Only(msgs, WM_LBUTTONDOWN).empty());
  EXPECT_TRUE(window.IsKeyDown(VK_RBUTTON));  // the key state still follows the buttons
  ASSERT_TRUE(mouse.PollDataEvent());
  EXPECT_FALSE(mouse.PollDataEvent());  // the flag resets once read
  // n goes in as the room in rec and comes back as the number of records written, so it must be
  // set again before each read.
  n = kMouseBufferSize;
  ASSERT_EQ(mouse.GetDeviceData(rec, &n), S_OK);
  ASSERT_EQ(n, 5u);
  EXPECT_EQ(rec[0].offset, MOUSE_OFS_X);
  EXPECT_EQ(static_cast<int32_t>(rec[0].data), 5);
  EXPECT_EQ(rec[1].offset, MOUSE_OFS_Y);
  // The data field is unsigned; the cast turns the stored bits back into -3.
  EXPECT_EQ(static_cast<int32_t>(rec[1].data), -3);
  EXPECT_EQ(rec[2].offset, MOUSE_OFS_BUTTON0);
  EXPECT_NE(rec[2].data & 0xFF, 0u);
  EXPECT_EQ(rec[3].offset, MOUSE_OFS_BUTTON1);
  EXPECT_EQ(rec[4].offset, MOUSE_OFS_BUTTON0);
  EXPECT_EQ(rec[4].data & 0xFF, 0u);

  // At most 64 records are kept; the reader hears of the overflow and gets the oldest.
  for (int i = 0; i < 70; ++i) PushMouseMotionEvent(0, 0, i + 1, 0);
  Drain();
  n = kMouseBufferSize + 8;
  EXPECT_EQ(mouse.GetDeviceData(rec, &n), MOUSE_BUFFEROVERFLOW);
  EXPECT_EQ(n, kMouseBufferSize);
  EXPECT_EQ(static_cast<int32_t>(rec[0].data), 1);
  EXPECT_EQ(static_cast<int32_t>(rec[63].data), 64);

  // A partial read leaves the rest for the next one.
  PushMouseMotionEvent(0, 0, 1, 0);
  PushMouseMotionEvent(0, 0, 2, 0);
  Drain();
  n = 1;
  // S_OK here also shows that the overflow was reported once and then cleared by that read.
  ASSERT_EQ(mouse.GetDeviceData(rec, &n), S_OK);
  EXPECT_EQ(static_cast<int32_t>(rec[0].data), 1);
  n = 4;
  ASSERT_EQ(mouse.GetDeviceData(rec, &n), S_OK);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(static_cast<int32_t>(rec[0].data), 2);

  // Released: mouse input is window messages again.
  ASSERT_EQ(mouse.Unacquire(), S_OK);
  PushMouseMotionEvent(7, 8, 1, 1);
  EXPECT_EQ(Only(Drain(), WM_MOUSEMOVE).size(), 1u);
  // Records have arrived since the last poll, so this also shows that no stale flag survives the
  // reads and the release.
  EXPECT_FALSE(mouse.PollDataEvent());
}

}  // namespace

TEST(WindowLifeTest, ClosingOneWindowLeavesAnotherWorking) {
  // Held by pointer so it can be destroyed while second is still alive.
  auto first = std::make_unique<Window>();
  ASSERT_TRUE(first->Create("first", 100, 80, false));
  Window second;
  ASSERT_TRUE(second.Create("second", 120, 90, false));
  first.reset();
  // Pushed after the first window is gone, so the message shows that event delivery did not end
  // with it.
  PushKeyEvent('K', true);
  WindowMessage m;
  bool got = false;
  while (second.PeekMessage(&m)) got = got || (m.message == WM_KEYDOWN && m.wParam == 'K');
  EXPECT_TRUE(got);
  int w = 0, h = 0;
  second.GetClientSize(&w, &h);
  EXPECT_EQ(w, 120);
}
