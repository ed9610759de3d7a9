// Injected input: clicks and mouse activation, double clicks on the virtual
// clock, capture, key state, the translation of keys, typed text, the wheel
// and the cursor.
#include "wm_fixture.h"

#include <atomic>
#include <thread>

#include "kvplat_input.h"
#include "processthreadsapi.h"
#include "synchapi.h"

namespace {

// Injects mouse, key, text and wheel input and checks which messages come out, for which window,
// in what order and with which state. Most tests make their windows, empty the queue, inject, and
// then either read the raw messages with take() or let pump() run the window procedures and
// compare what those recorded. The difference matters, because a message that is only taken gets
// no default processing. GetKeyState moves on as messages are taken, so injecting, taking and
// checking must stay in that order. Held keys, capture and the virtual clock outlive a single
// call, which is why tests empty the queue first and TearDown lets go of everything.
constexpr const char* kDoubleClickClass = "KvDoubleClickRecorder";
constexpr DWORD kVisibleTop = WS_OVERLAPPEDWINDOW | WS_VISIBLE;

class InputTest : public WmTest {
 protected:
  // The base class runs first, then a second class is registered on the same recording procedure.
  // It differs by CS_DBLCLKS: without that style a quick second press arrives as another
  // WM_LBUTTONDOWN, which the double-click test checks with the plain recorder class.
  static void SetUpTestSuite() {
    WmTest::SetUpTestSuite();
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Recorder::proc;
    wc.lpszClassName = kDoubleClickClass;
    RegisterClassA(&wc);
  }
  void TearDown() override {
    // Nothing stays pressed for the next test.
    for (UINT vk : {(UINT)VK_SHIFT, (UINT)VK_CONTROL, (UINT)VK_MENU, (UINT)0x41, (UINT)0x46}) kvplat_input_key(vk, FALSE);
    for (int b : {KVPLAT_MOUSE_LEFT, KVPLAT_MOUSE_RIGHT}) kvplat_input_mouse_button(b, FALSE);
    ReleaseCapture();
    // GetKeyState follows the messages taken, so the releases above count for this thread only
    // once their messages have left the queue.
    pump();
    WmTest::TearDown();
  }
  // Works in screen coordinates and takes nothing from the queue: the move, the press and the
  // release wait there until the caller calls take() or pump().
  void click(int x, int y) {
    kvplat_input_mouse_move(x, y);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
  }
  // The messages of the given kinds the queue holds, taken in order; a
  // WM_PAINT among them is dispatched instead (it stays until painted).
  std::vector<MSG> take(UINT lo, UINT hi) {
    // The null window in the call below covers all windows of this thread, and lo = hi = 0 means
    // no filter, so take(0, 0) empties the queue. The messages returned have not been dispatched,
    // so no window procedure has handled them.
    std::vector<MSG> out;
    MSG m;
    while (PeekMessageA(&m, nullptr, lo, hi, PM_REMOVE)) {
      // Removing a WM_PAINT does not validate the window, so without this dispatch the loop would
      // get the same message again and not end.
      if (m.message == WM_PAINT)
        DispatchMessageA(&m);
      else
        out.push_back(m);
    }
    return out;
  }
  std::vector<UINT> button_messages() {
    std::vector<UINT> out;
    // The range holds the down, up and double-click messages of the left, right and middle
    // buttons. WM_MOUSEMOVE lies just below it, so the move that click() injects is not counted
    // and stays queued.
    for (const MSG& m : take(WM_LBUTTONDOWN, WM_MBUTTONDBLCLK)) out.push_back(m.message);
    return out;
  }
};

TEST_F(InputTest, AClickOnAnInactiveWindowsChildActivatesItsWindowFirst) {
  HWND b = make_at(kVisibleTop, nullptr, 300, 300, 200, 150);
  HWND child = make_at(WS_CHILD | WS_VISIBLE, b, 10, 10, 50, 50);
  // Made last, so this window is the active one and b has to be activated by the click.
  HWND a = make_at(kVisibleTop, nullptr, 0, 0, 200, 150);
  ASSERT_TRUE(a && b && child);
  ASSERT_EQ(a, GetActiveWindow());
  // The child's client area starts at (314, 333) on the screen.
  kvplat_input_mouse_move(320, 340);
  // The move causes hit testing and cursor messages of its own; they are handled and dropped here
  // so that the log below starts with the press.
  pump();
  forget();
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
  pump();
  // WM_MOUSEACTIVATE and WM_SETCURSOR show up at the child and then at its parent b, as default
  // processing passes them up. The old window is deactivated before the new one is activated, and
  // focus moves last. The second WM_NCHITTEST belongs to the release and comes before
  // WM_LBUTTONDOWN: both events are hit tested before the first button message is delivered.
  std::vector<Seen> expected = {
      {child, WM_NCHITTEST, 0},
      {child, WM_MOUSEACTIVATE, (WPARAM)b},
      {b, WM_MOUSEACTIVATE, (WPARAM)b},
      {a, WM_NCACTIVATE, 0},
      {a, WM_ACTIVATE, WA_INACTIVE},
      {b, WM_NCACTIVATE, 1},
      {b, WM_ACTIVATE, WA_CLICKACTIVE},
      {a, WM_KILLFOCUS, (WPARAM)b},
      {b, WM_SETFOCUS, (WPARAM)a},
      {child, WM_SETCURSOR, (WPARAM)child},
      {b, WM_SETCURSOR, (WPARAM)child},
      {child, WM_NCHITTEST, 0},
      {child, WM_SETCURSOR, (WPARAM)child},
      {b, WM_SETCURSOR, (WPARAM)child},
      {child, WM_LBUTTONDOWN, MK_LBUTTON},
      {child, WM_LBUTTONUP, 0},
  };
  EXPECT_EQ(expected, log());
  EXPECT_EQ(b, GetActiveWindow());
}

// A window the mouse passes through, as a group box is.
LRESULT CALLBACK transparent_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // HTTRANSPARENT sends the search on to the windows underneath; other messages are recorded as
  // usual.
  if (msg == WM_NCHITTEST) return HTTRANSPARENT;
  return Recorder::proc(h, msg, wp, lp);
}

TEST_F(InputTest, TransparentWindowsLetTheWindowBelowHaveTheMouse) {
  ASSERT_TRUE(register_plain_class("KvTransparent", transparent_proc));
  HWND top = make_at(WS_POPUP | WS_VISIBLE, nullptr, 100, 100, 200, 200);
  HWND group = make_at(WS_CHILD | WS_VISIBLE, top, 0, 0, 100, 100, 1, nullptr, "KvTransparent");
  HWND below = make_at(WS_CHILD | WS_VISIBLE, top, 10, 10, 20, 20, 2);
  ASSERT_TRUE(top && group && below);
  // WindowFromPoint still answers the group, so it is the mouse input's own hit testing that has
  // to pass through it.
  ASSERT_EQ(group, WindowFromPoint(POINT{115, 115})) << "on top of the window below";
  take(0, 0);
  // The group covers 100..199 on both axes and the window below covers 110..129. At 115 both are
  // hit and the lower sibling gets the press; at 150 only the group lies there, so the press falls
  // through to the parent.
  struct Case {
    int x, y;
    HWND to;
  } cases[] = {{115, 115, below}, {150, 150, top}};
  for (const Case& c : cases) {
    click(c.x, c.y);
    std::vector<MSG> got = take(WM_LBUTTONDOWN, WM_LBUTTONDOWN);
    ASSERT_EQ(1u, got.size()) << c.x;
    EXPECT_EQ(c.to, got[0].hwnd) << c.x;
  }
  // The class can be unregistered only when no window of it is left; destroying the parent takes
  // the group with it.
  DestroyWindow(top);
  EXPECT_TRUE(UnregisterClassA("KvTransparent", nullptr));
}

TEST_F(InputTest, PressesOnTheFrameActivateAndPressTheCaptionButtons) {
  // At (300, 300), 200 x 150: the caption runs y 304..323, the close button
  // x 478..496 and the maximise button left of it.
  HWND target = make_at(kVisibleTop, nullptr, 300, 300, 200, 150);
  HWND active = make_at(kVisibleTop, nullptr, 0, 0, 200, 150);
  ASSERT_EQ(active, GetActiveWindow());
  click(400, 310);
  pump();
  EXPECT_EQ(target, GetActiveWindow()) << "the caption activates";
  // Press on the close button (485 lies in 478..496), move to the plain caption at 400, and let go
  // there: the window must survive. All three events are queued before pump(), so the handling of
  // the press finds the move and the release waiting.
  kvplat_input_mouse_move(485, 310);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
  kvplat_input_mouse_move(400, 310);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
  pump();
  EXPECT_TRUE(IsWindow(target)) << "released off the button";
  // 470 is just left of the close button's 478 and so on the maximise button.
  click(470, 310);
  pump();
  EXPECT_TRUE(IsZoomed(target));
  // The desktop is 1024 pixels wide, as the clamping in the cursor test shows, so 1010 is near the
  // right end of the maximised caption.
  click(1010, 5);  // the maximised window's close button
  pump();
  EXPECT_FALSE(IsWindow(target));
}

// The two "eat" answers drop the press but not the release, so one button message remains instead
// of two. Activation is decided separately, by the other half of the answer.
TEST_F(InputTest, MouseActivateAnswersDecideActivationAndTheClick) {
  struct Case {
    LRESULT answer;
    bool activates;
    bool click_delivered;
  } cases[] = {{MA_ACTIVATE, true, true},
               {MA_ACTIVATEANDEAT, true, false},
               {MA_NOACTIVATE, false, true},
               {MA_NOACTIVATEANDEAT, false, false}};
  for (const Case& c : cases) {
    HWND target = make_at(kVisibleTop, nullptr, 300, 300, 200, 150);
    HWND active = make_at(kVisibleTop, nullptr, 0, 0, 200, 150);
    ASSERT_EQ(active, GetActiveWindow());
    Recorder::get().answer(WM_MOUSEACTIVATE, c.answer);
    // The point is inside the target (300..499 by 300..449) and outside the active window. The
    // active window is checked before a message is taken, so activation has to come with the
    // injected press and not with its retrieval.
    click(400, 400);
    EXPECT_EQ(c.activates ? target : active, GetActiveWindow()) << c.answer;
    std::vector<UINT> buttons = button_messages();
    EXPECT_EQ(c.click_delivered ? 2u : 1u, buttons.size()) << c.answer << ": the release comes all the same";
    Recorder::get().clear();
    DestroyWindow(active);
    DestroyWindow(target);
  }
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleTimeAndPlace) {
  // With the virtual clock the time between two clicks is what kvplat_clock_advance adds, however
  // slowly the test runs.
  kvplat_clock_set_virtual(1);
  struct Case {
    const char* cls;
    DWORD delay;
    int dx;
    bool double_click;
  } cases[] = {
      {kDoubleClickClass, 499, 0, true},  {kDoubleClickClass, 501, 0, false}, {kDoubleClickClass, 100, 2, true},
      {kDoubleClickClass, 100, 3, false}, {kRecorderClass, 100, 0, false},
  };
  // The cases stand on both sides of each limit: 499 ms still pairs and 501 ms does not, 2 pixels
  // still pair and 3 do not. The last case is near enough in both but its class lacks CS_DBLCLKS.
  for (const Case& c : cases) {
    HWND h = make_at(WS_POPUP | WS_VISIBLE, nullptr, 100, 100, 200, 200, 0, nullptr, c.cls);
    ASSERT_TRUE(h);
    take(0, 0);
    click(150, 150);
    kvplat_clock_advance(c.delay);
    click(150 + c.dx, 150);
    std::vector<UINT> expected = {WM_LBUTTONDOWN, WM_LBUTTONUP,
                                  c.double_click ? (UINT)WM_LBUTTONDBLCLK : (UINT)WM_LBUTTONDOWN, WM_LBUTTONUP};
    EXPECT_EQ(expected, button_messages()) << c.cls << " " << c.delay << " ms " << c.dx << " px";
    DestroyWindow(h);
    // Twice the time that still pairs, so the last press of one case cannot pair with the first
    // press of the next.
    kvplat_clock_advance(1000);
  }
  // A third quick press starts anew.
  HWND h = make_at(WS_POPUP | WS_VISIBLE, nullptr, 100, 100, 200, 200, 0, nullptr, kDoubleClickClass);
  // The clock stands still between these clicks. The second press completes a double click and
  // uses up the first, so the third is a plain WM_LBUTTONDOWN and not another double click.
  click(150, 150);
  click(150, 150);
  click(150, 150);
  EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN,
                               WM_LBUTTONUP}),
            button_messages());
  DestroyWindow(h);
}

TEST_F(InputTest, TheCaptorGetsTheMouseInItsClientCoordinates) {
  HWND h = make_at(WS_POPUP | WS_VISIBLE, nullptr, 100, 100, 200, 200);
  HWND other = make_at(WS_POPUP | WS_VISIBLE, nullptr, 400, 400, 100, 100);
  ASSERT_TRUE(h && other);
  EXPECT_EQ(nullptr, SetCapture(h));
  EXPECT_EQ(h, GetCapture());
  take(0, 0);
  forget();
  // A WS_POPUP window without a border has its client origin at its corner, here (100, 100). So
  // (50, 40) becomes (-50, -60) and x = 450 becomes 350.
  kvplat_input_mouse_move(50, 40);
  kvplat_input_mouse_move(450, 450);
  std::vector<MSG> moves = take(WM_MOUSEMOVE, WM_MOUSEMOVE);
  ASSERT_EQ(2u, moves.size());
  EXPECT_EQ(h, moves[0].hwnd);
  // LOWORD is unsigned and would give 65486 for -50; the cast to short brings the sign back.
  EXPECT_EQ(-50, (short)LOWORD(moves[0].lParam));
  EXPECT_EQ(-60, (short)HIWORD(moves[0].lParam));
  EXPECT_EQ(h, moves[1].hwnd) << "over another window";
  EXPECT_EQ(350, (short)LOWORD(moves[1].lParam));
  EXPECT_TRUE(Recorder::get().seen_of({WM_NCHITTEST, WM_SETCURSOR}).empty()) << "no hit testing while captured";
  // SetCapture returns the previous captor, which is told of its loss by WM_CAPTURECHANGED; the
  // new captor gets no such message.
  EXPECT_EQ(h, SetCapture(other));
  EXPECT_EQ((std::vector<Seen>{{h, WM_CAPTURECHANGED, 0}}), Recorder::get().seen_of({WM_CAPTURECHANGED}));
  forget();
  SendMessageA(other, WM_CANCELMODE, 0, 0);
  EXPECT_EQ(nullptr, GetCapture()) << "WM_CANCELMODE releases";
  EXPECT_EQ((std::vector<Seen>{{other, WM_CAPTURECHANGED, 0}}), Recorder::get().seen_of({WM_CAPTURECHANGED}));
}

TEST_F(InputTest, KeyStateFollowsTheMessagesTaken) {
  HWND h = make_at(kVisibleTop, nullptr, 0, 0, 200, 150);
  // The key messages below go to the focus window, so the test depends on the new window having
  // the focus.
  ASSERT_EQ(h, GetFocus());
  take(0, 0);
  kvplat_input_key(VK_SHIFT, TRUE);
  EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000) << "the device now";
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000) << "not taken yet";
  std::vector<MSG> keys = take(WM_KEYFIRST, WM_KEYLAST);
  ASSERT_EQ(1u, keys.size());
  EXPECT_EQ((UINT)WM_KEYDOWN, keys[0].message);
  EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
  kvplat_input_key(VK_SHIFT, FALSE);
  take(0, 0);
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);

  // The thread's state set by the program: GetKeyState answers it, the
  // devices' state stays.
  BYTE state[256];
  ASSERT_TRUE(GetKeyboardState(state));
  // Only the high bit, which means "down", is changed; the low bit, the toggle state, is kept for
  // the checks further down.
  state[VK_SHIFT] |= 0x80;
  ASSERT_TRUE(SetKeyboardState(state));
  EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
  EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
  state[VK_SHIFT] &= ~0x80;
  SetKeyboardState(state);
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
  EXPECT_FALSE(SetKeyboardState(nullptr));

  struct Toggle {
    UINT vk;
    int presses;
    int toggled;
  } toggles[] = {{VK_CAPITAL, 1, 1}, {VK_CAPITAL, 1, 0}, {VK_NUMLOCK, 1, 1}, {VK_NUMLOCK, 1, 0}};
  // The low bit flips with each press and stays after the release. Each key is pressed twice, once
  // on and once off, so the toggles end as they began.
  for (const Toggle& t : toggles) {
    kvplat_input_key(t.vk, TRUE);
    kvplat_input_key(t.vk, FALSE);
    take(0, 0);
    EXPECT_EQ(t.toggled, GetKeyState(t.vk) & 1) << t.vk;
    EXPECT_FALSE(GetKeyState(t.vk) & 0x8000);
  }

  kvplat_input_mouse_move(50, 50);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
  EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);
  take(WM_MOUSEFIRST, WM_MOUSELAST);
  EXPECT_TRUE(GetKeyState(VK_LBUTTON) & 0x8000) << "mouse buttons too";
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
  take(WM_MOUSEFIRST, WM_MOUSELAST);
  EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);
  // A press on the frame holds the button as one in the client area does.
  kvplat_input_mouse_move(100, 10);
  take(0, 0);
  for (int button : {KVPLAT_MOUSE_LEFT, KVPLAT_MOUSE_RIGHT}) {
    const int vk = button == KVPLAT_MOUSE_LEFT ? VK_LBUTTON : VK_RBUTTON;
    kvplat_input_mouse_button(button, TRUE);
    // Taken and not dispatched, so the default handling of a caption press does not run and the
    // key state seen comes from the retrieval alone.
    std::vector<MSG> pressed = take(WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK);
    ASSERT_EQ(1u, pressed.size()) << button;
    EXPECT_EQ((UINT)(button == KVPLAT_MOUSE_LEFT ? WM_NCLBUTTONDOWN : WM_NCRBUTTONDOWN), pressed[0].message);
    EXPECT_TRUE(GetKeyState(vk) & 0x8000) << button;
    kvplat_input_mouse_button(button, FALSE);
    take(WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK);
    EXPECT_FALSE(GetKeyState(vk) & 0x8000) << button;
  }
}

TEST_F(InputTest, TranslateMessageMakesTheCharactersOfKeys) {
  HWND h = make_at(kVisibleTop, nullptr, 0, 0, 200, 150);
  ASSERT_EQ(h, GetFocus());
  // A msg of 0 marks a key that makes no character. Control and a letter give the letter's place
  // in the alphabet, 26 for Z, with or without Shift. Shift and 2 give the double quote, as on a
  // Japanese keyboard.
  struct Case {
    std::vector<UINT> held;
    UINT vk;
    UINT msg;
    WPARAM ch;
  } cases[] = {
      {{}, 'A', WM_CHAR, 'a'},
      {{VK_SHIFT}, 'A', WM_CHAR, 'A'},
      {{VK_CONTROL}, 'A', WM_CHAR, 1},
      {{VK_CONTROL}, 'Z', WM_CHAR, 26},
      {{VK_CONTROL, VK_SHIFT}, 'C', WM_CHAR, 3},
      {{}, VK_RETURN, WM_CHAR, 13},
      {{VK_CONTROL}, VK_RETURN, WM_CHAR, 10},
      {{}, VK_BACK, WM_CHAR, 8},
      {{}, VK_ESCAPE, WM_CHAR, 27},
      {{VK_SHIFT}, '2', WM_CHAR, '"'},
      {{}, '7', WM_CHAR, '7'},
      {{VK_MENU}, 'F', WM_SYSCHAR, 'f'},
      {{}, VK_F5, 0, 0},
      {{VK_CONTROL}, '1', 0, 0},
  };
  for (const Case& c : cases) {
    take(0, 0);
    // The whole sequence, releases included, is queued before a message is read. The modifiers are
    // therefore already up at the device when the letter is translated, and the result is right
    // only if translation uses the state of the messages taken.
    for (UINT k : c.held) kvplat_input_key(k, TRUE);
    kvplat_input_key(c.vk, TRUE);
    kvplat_input_key(c.vk, FALSE);
    for (UINT k : c.held) kvplat_input_key(k, FALSE);
    forget();
    // Each key is translated as it is taken: the key state is the one of
    // the message last taken.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
        // TRUE is expected for every key-down, also for F5, which makes no character. The
        // character message is posted to the queue and picked up by a later round of this loop.
        EXPECT_TRUE(TranslateMessage(&m));
      }
      // Characters are dispatched to get into the log, and WM_PAINT so that the loop can end. The
      // key messages themselves are left out.
      if (m.message == WM_CHAR || m.message == WM_SYSCHAR || m.message == WM_PAINT) DispatchMessageA(&m);
    }
    std::vector<Seen> chars;
    for (const Seen& s : log())
      if (s.msg == WM_CHAR || s.msg == WM_SYSCHAR) chars.push_back(s);
    std::vector<Seen> expected;
    if (c.msg) expected.push_back(Seen{h, c.msg, c.ch});
    EXPECT_EQ(expected, chars) << "key " << c.vk;
  }
  MSG plain = {h, WM_USER, 0, 0, 0, {0, 0}};
  EXPECT_FALSE(TranslateMessage(&plain));
}

TEST_F(InputTest, AltAndALetterReachTheMenuCommand) {
  HWND h = make_at(kVisibleTop, nullptr, 0, 0, 200, 150);
  ASSERT_TRUE(h);
  take(0, 0);
  forget();
  alt_key('F');
  pump();
  // The character comes before the release of F although that release was queued earlier. F is let
  // go while Alt is down and gives WM_SYSKEYUP; Alt's own release comes as WM_KEYUP.
  std::vector<Seen> expected = {{h, WM_SYSKEYDOWN, VK_MENU},     {h, WM_SYSKEYDOWN, 'F'}, {h, WM_SYSCHAR, 'f'},
                                {h, WM_SYSCOMMAND, SC_KEYMENU}, {h, WM_SYSKEYUP, 'F'},    {h, WM_KEYUP, VK_MENU}};
  EXPECT_EQ(expected, log());
}

TEST_F(InputTest, KeysGoToTheFocusElseToTheActiveWindowAsSystemKeys) {
  HWND top = make_at(kVisibleTop, nullptr, 0, 0, 200, 150);
  HWND child = make_at(WS_CHILD | WS_VISIBLE, top, 0, 0, 20, 20);
  // F10 is a system key even without Alt. With no focus window the active window gets the key, and
  // then even a plain letter arrives as a system key.
  struct Case {
    HWND focus;
    UINT vk;
    HWND to;
    UINT msg;
  } cases[] = {
      {child, 'A', child, WM_KEYDOWN},
      {child, VK_F10, child, WM_SYSKEYDOWN},
      {nullptr, 'A', top, WM_SYSKEYDOWN},
  };
  for (const Case& c : cases) {
    SetFocus(c.focus);
    take(0, 0);
    kvplat_input_key(c.vk, TRUE);
    kvplat_input_key(c.vk, FALSE);
    std::vector<MSG> keys = take(WM_KEYFIRST, WM_KEYLAST);
    ASSERT_EQ(2u, keys.size()) << c.vk;
    EXPECT_EQ(c.to, keys[0].hwnd) << c.vk;
    EXPECT_EQ(c.msg, keys[0].message) << c.vk;
    // Each up message is numbered one above its down message, for plain and for system keys, so
    // one comparison serves both.
    EXPECT_EQ(c.msg + 1, keys[1].message) << c.vk << ": the release of the same kind";
    EXPECT_TRUE(keys[1].lParam & (1u << 31)) << "the transition bit of a release";
  }
}

// What a control's procedure sees of the keys while it has the focus: each
// key message with its lParam and the state of the modifiers as
// GetKeyState reads them during the message.
struct KeySeen {
  UINT msg;
  WPARAM wparam;
  LPARAM lparam;
  bool shift, control, alt;
  bool operator==(const KeySeen&) const = default;
};
std::ostream& operator<<(std::ostream& os, const KeySeen& k) {
  return os << "{" << k.msg << ", " << k.wparam << ", " << k.lparam << ", " << k.shift << k.control << k.alt << "}";
}
// The list lives as long as the process and is shared by the tests using this class, so each
// clears it before it injects keys.
std::vector<KeySeen>& keys_seen() {
  static std::vector<KeySeen> seen;
  return seen;
}
LRESULT CALLBACK key_recorder(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // WM_SYSCOMMAND lies outside the range of key messages and is named separately. Its lParam is
  // kept whole because it carries the character; for key messages the repeat count and scan code
  // are masked away so that expected values stay simple.
  if ((msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || msg == WM_SYSCOMMAND) {
    auto down = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
    // Of a key message only the transition and Alt bits.
    const LPARAM kept = msg == WM_SYSCOMMAND ? lp : lp & (LPARAM)(KF_ALTDOWN << 16 | 1u << 31);
    // Recorded before the default processing below, which sends WM_SYSCOMMAND from within
    // WM_SYSCHAR. The other way round the command would be listed ahead of the character that
    // caused it.
    keys_seen().push_back(KeySeen{msg, wp, kept, down(VK_SHIFT), down(VK_CONTROL), down(VK_MENU)});
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// A child of the top-level window that records its keys, with the focus.
HWND focused_key_recorder(HWND top) {
  register_plain_class("KvKeyRecorder", key_recorder);  // once a process: later calls find it there
  HWND control = CreateWindowExA(0, "KvKeyRecorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top, nullptr, nullptr,
                                 nullptr);
  SetFocus(control);
  return control;
}

// Alt and a letter in a focused control: the system keys and character come
// to the control, and so does the keyboard-menu command that the
// character's default processing sends, with the character.
TEST_F(InputTest, AltAndALetterInAFocusedControlBringItsSystemCommand) {
  HWND control = focused_key_recorder(make_at(kVisibleTop, nullptr, 0, 0, 200, 150));
  ASSERT_TRUE(control);
  take(0, 0);
  keys_seen().clear();
  alt_key('S');
  pump();
  const LPARAM alt = (LPARAM)KF_ALTDOWN << 16, up = (LPARAM)(1u << 31);
  // The last entry is the release of Alt and already shows Alt as up: the state changes when the
  // message is taken, before the procedure sees it.
  const std::vector<KeySeen> expected = {
      {WM_SYSKEYDOWN, VK_MENU, alt, false, false, true}, {WM_SYSKEYDOWN, 'S', alt, false, false, true},
      {WM_SYSCHAR, 's', alt, false, false, true},         {WM_SYSCOMMAND, SC_KEYMENU, 's', false, false, true},
      {WM_SYSKEYUP, 'S', alt | up, false, false, true},  {WM_KEYUP, VK_MENU, up, false, false, false}};
  EXPECT_EQ(expected, keys_seen());
  DestroyWindow(control);
}

// The modifiers injected before a key are down while that key's messages
// are handled, and up once their releases have been taken.
TEST_F(InputTest, GetKeyStateShowsTheInjectedModifiersDuringTheKeysTheyHold) {
  HWND control = focused_key_recorder(make_at(kVisibleTop, nullptr, 0, 0, 200, 150));
  ASSERT_TRUE(control);
  const struct Case {
    std::vector<UINT> held;
    UINT down_msg;  // of the Tab key
    bool shift, control, alt;
  } cases[] = {
      {{}, WM_KEYDOWN, false, false, false},
      {{VK_SHIFT}, WM_KEYDOWN, true, false, false},
      {{VK_CONTROL}, WM_KEYDOWN, false, true, false},
      {{VK_CONTROL, VK_SHIFT}, WM_KEYDOWN, true, true, false},
      {{VK_MENU}, WM_SYSKEYDOWN, false, false, true},
  };
  for (const Case& c : cases) {
    take(0, 0);
    keys_seen().clear();
    for (UINT k : c.held) kvplat_input_key(k, TRUE);
    kvplat_input_key(VK_TAB, TRUE);
    kvplat_input_key(VK_TAB, FALSE);
    for (UINT k : c.held) kvplat_input_key(k, FALSE);
    pump();
    std::vector<KeySeen> tab;
    // The tab character is 9, the same value as VK_TAB, so wParam alone would let character
    // messages through; they are excluded by kind to leave the press and the release.
    for (const KeySeen& k : keys_seen())
      if (k.wparam == VK_TAB && k.msg != WM_SYSCOMMAND && k.msg != WM_CHAR && k.msg != WM_SYSCHAR) tab.push_back(k);
    ASSERT_EQ(2u, tab.size()) << c.held.size();
    // The release of Tab is checked as well: it was injected before the releases of the modifiers,
    // so they must still read as down.
    for (const KeySeen& k : tab) {
      EXPECT_EQ(c.shift, k.shift) << k;
      EXPECT_EQ(c.control, k.control) << k;
      EXPECT_EQ(c.alt, k.alt) << k;
    }
    EXPECT_EQ(c.down_msg, tab[0].msg);
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) EXPECT_FALSE(GetKeyState(vk) & 0x8000) << vk << " released";
  }
  DestroyWindow(control);
}

TEST_F(InputTest, TextArrivesAsBytesLeadByteFirst) {
  HWND h = make_at(kVisibleTop, nullptr, 0, 0, 200, 150);
  ASSERT_EQ(h, GetFocus());
  take(0, 0);
  kvplat_input_text("a\xB1\x8A\xBF");  // "a", half-width katakana A, a kanji
  std::vector<WPARAM> bytes;
  for (const MSG& m : take(WM_CHAR, WM_CHAR)) {
    EXPECT_EQ(h, m.hwnd);
    // One message per byte: the kanji's two bytes come as 0x8A and then 0xBF. The values are
    // unsigned; a sign-extended byte such as 0xB1 would fail the comparison.
    bytes.push_back(m.wParam);
  }
  EXPECT_EQ((std::vector<WPARAM>{0x61, 0xB1, 0x8A, 0xBF}), bytes);
}

TEST_F(InputTest, InputFromAnotherThreadWakesTheWindowsThread) {
  std::atomic<HWND> theirs = nullptr;
  std::atomic<DWORD> tid = 0;
  std::thread gui([&] {
    // The window is made on this thread because a window's messages go to the thread that created
    // it.
    HWND h = CreateWindowExA(0, kRecorderClass, "gui", kVisibleTop, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
    // Stored before the window handle: the main thread waits for the handle only, and may then
    // rely on the id being set.
    tid = GetCurrentThreadId();
    theirs = h;
    MSG m;
    // GetMessageA blocks while the queue is empty, so the injected input has to wake this thread.
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    DestroyWindow(h);
  });
  while (!theirs) std::this_thread::yield();
  forget();
  kvplat_input_text("z");
  kvplat_input_mouse_wheel(WHEEL_DELTA);
  std::vector<Seen> got;
  // The other thread handles the input in its own time, so the log is polled, up to 2000 rounds
  // with a sleep of 1 ms, and a lost message ends in a failure instead of a hang.
  for (int i = 0; i < 2000 && got.size() < 2; ++i) {
    got = Recorder::get().seen_of({WM_CHAR, WM_MOUSEWHEEL});
    Sleep(1);
  }
  EXPECT_EQ((std::vector<Seen>{{theirs, WM_CHAR, 'z'}, {theirs, WM_MOUSEWHEEL, (WPARAM)MAKELONG(0, WHEEL_DELTA)}}),
            got);
  // WM_QUIT makes GetMessageA return 0 and ends the loop. The thread then destroys its own window,
  // which no other thread could do, and only after that can join() return.
  PostThreadMessageA(tid, WM_QUIT, 0, 0);
  gui.join();
}

TEST_F(InputTest, TheWheelGoesToTheFocusWindow) {
  HWND top = make_at(kVisibleTop, nullptr, 0, 0, 300, 200);
  HWND child = make_at(WS_CHILD | WS_VISIBLE, top, 0, 0, 50, 50);
  SetFocus(child);
  // The pointer is over the parent, outside the 50 x 50 child, so a wheel message at the child
  // shows that focus decides and not position. In the child's client coordinates x would be 246,
  // which tells them apart from the screen's 250.
  kvplat_input_mouse_move(250, 150);
  take(0, 0);
  kvplat_input_mouse_wheel(-WHEEL_DELTA);
  std::vector<MSG> wheel = take(WM_MOUSEWHEEL, WM_MOUSEWHEEL);
  ASSERT_EQ(1u, wheel.size());
  EXPECT_EQ(child, wheel[0].hwnd);
  EXPECT_EQ(-WHEEL_DELTA, (short)HIWORD(wheel[0].wParam));
  EXPECT_EQ(250, (short)LOWORD(wheel[0].lParam)) << "screen coordinates";
}

TEST_F(InputTest, MessagesCarryTheMousePosition) {
  HWND h = make_at(WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 100, 100);
  kvplat_input_mouse_move(30, 40);
  take(0, 0);
  // A posted message, not mouse input, is used to show that the pointer position is attached to it
  // too; GetMessagePos gives the same point packed, x in the low word.
  PostMessageA(h, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, h, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_EQ(30, m.pt.x);
  EXPECT_EQ(40, m.pt.y);
  EXPECT_EQ((DWORD)MAKELONG(30, 40), GetMessagePos());
}

TEST_F(InputTest, CursorStateAndPosition) {
  HCURSOR before = GetCursor();
  // The handle is only stored and compared here. SetCursor returns the previous cursor, so the
  // first call must give what GetCursor gave.
  EXPECT_EQ(before, SetCursor((HCURSOR)0x77));
  EXPECT_EQ((HCURSOR)0x77, GetCursor());
  SetCursor(before);
  struct Case {
    int x, y, ex, ey;
  } cases[] = {{10, 20, 10, 20}, {-5, 900, 0, 767}, {2000, 5, 1023, 5}};
  // Positions are clamped to the 1024 x 768 desktop: -5 becomes 0, 900 becomes 767 and 2000
  // becomes 1023.
  for (const Case& c : cases) {
    EXPECT_TRUE(SetCursorPos(c.x, c.y));
    POINT p = {};
    EXPECT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(c.ex, p.x);
    EXPECT_EQ(c.ey, p.y);
  }
  // ShowCursor returns the new display count. From a count of n the calls give n + 1, n and n - 1,
  // and the last one brings it back to n for later tests.
  int base = ShowCursor(TRUE);
  EXPECT_EQ(base - 1, ShowCursor(FALSE));
  EXPECT_EQ(base - 2, ShowCursor(FALSE));
  ShowCursor(TRUE);
}

}  // namespace
