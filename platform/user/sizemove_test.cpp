// The frame's move and size loops and the drags of presses on the frame and
// the scroll bars: the window follows the mouse or the arrow keys, the
// procedure may change the rectangle, Esc puts it back, and a loop that
// runs out of input asks the modal responder instead of waiting.
#include <functional>

#include "kvplat_responder.h"
#include "wm_fixture.h"

namespace {

RECT rect_of(HWND h) {
  RECT r = {};
  GetWindowRect(h, &r);
  return r;
}

// The responder of a test: each ask runs the next step, which may inject
// input and answers what the loop does; asks beyond the steps cancel.
struct Script {
  std::vector<std::function<int()>> steps;
  size_t asked = 0;
  std::vector<UINT> kinds;
};

int CALLBACK play(const KVPLAT_MODAL* loop, LONG_PTR*, void* ctx) {
  Script* s = (Script*)ctx;
  s->kinds.push_back(loop->kind);
  return s->asked < s->steps.size() ? s->steps[s->asked++]() : KVPLAT_MODAL_CANCEL;
}

// Snaps the rectangle a loop asks for to multiples of 10, as a procedure
// that keeps a grid would.
LRESULT CALLBACK snapping(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_SIZING || msg == WM_MOVING) {
    RECT* r = (RECT*)lparam;
    r->left -= r->left % 10;
    r->top -= r->top % 10;
    r->right -= r->right % 10;
    r->bottom -= r->bottom % 10;
  }
  return Recorder::proc(hwnd, msg, wparam, lparam);
}

class SizeMoveTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    kvplat_set_modal_responder(nullptr, nullptr);
  }
  void TearDown() override {
    kvplat_set_modal_responder(nullptr, nullptr);
    // A press a loop cancelled is still held.
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
    WmTest::TearDown();
  }
  // At (100, 100), 300 x 200, sizing frame 4 and caption 19.
  HWND frame(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) { return make_at(style, nullptr, 100, 100, 300, 200); }
  // Presses the left button at (x, y); the loop that starts finds no input
  // and asks the responder, which moves the mouse to each point and
  // releases the button there (the way may leave the window: the loop has
  // the capture by then).
  void drag(int x, int y, std::vector<POINT> way) {
    Script s;
    s.steps = {[way] {
      for (POINT p : way) kvplat_input_mouse_move(p.x, p.y);
      kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
      return KVPLAT_MODAL_RUN;
    }};
    kvplat_set_modal_responder(play, &s);
    press(x, y);
    pump();
    kvplat_set_modal_responder(nullptr, nullptr);
    EXPECT_EQ(1u, s.asked) << "the release ends the loop";
  }
  void press(int x, int y) {
    kvplat_input_mouse_move(x, y);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
  }
  void key(UINT vk) {
    kvplat_input_key(vk, TRUE);
    kvplat_input_key(vk, FALSE);
  }
  std::vector<UINT> loop_messages() {
    std::vector<UINT> out;
    for (const Seen& s : Recorder::get().seen_of({WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_MOVING, WM_SIZING,
                                                   WM_EXITSIZEMOVE}))
      out.push_back(s.msg);
    return out;
  }
};

TEST_F(SizeMoveTest, TheCaptionMovesTheWindowWithTheMouse) {
  HWND h = frame();
  ASSERT_TRUE(h);
  pump();
  forget();
  drag(200, 110, {{220, 120}, {250, 140}});
  EXPECT_EQ((RECT{150, 130, 450, 330}), rect_of(h));
  EXPECT_EQ((std::vector<UINT>{WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_MOVING, WM_MOVING, WM_EXITSIZEMOVE}),
            loop_messages());
  std::vector<Seen> command = Recorder::get().seen_of({WM_SYSCOMMAND});
  ASSERT_FALSE(command.empty());
  EXPECT_EQ((WPARAM)(SC_MOVE + HTCAPTION), command[0].wparam);
  EXPECT_EQ(h, GetActiveWindow());
  EXPECT_EQ(nullptr, GetCapture()) << "the loop lets the capture go";
}

TEST_F(SizeMoveTest, EachBorderSizesItsEdgesWithinTheTrackingSizes) {
  // The window is (100,100)-(400,300); each press is on a border part, the
  // mouse then goes 20 right and 30 down, or far enough to meet the least
  // tracking size 112 x 27.
  struct Case {
    int x, y;
    POINT to;
    WPARAM command;
    RECT after;
  } cases[] = {
      {100, 200, {120, 230}, SC_SIZE + WMSZ_LEFT, {120, 100, 400, 300}},
      {399, 200, {419, 230}, SC_SIZE + WMSZ_RIGHT, {100, 100, 420, 300}},
      {250, 100, {270, 130}, SC_SIZE + WMSZ_TOP, {100, 130, 400, 300}},
      {100, 100, {120, 130}, SC_SIZE + WMSZ_TOPLEFT, {120, 130, 400, 300}},
      {399, 100, {419, 130}, SC_SIZE + WMSZ_TOPRIGHT, {100, 130, 420, 300}},
      {250, 299, {270, 329}, SC_SIZE + WMSZ_BOTTOM, {100, 100, 400, 330}},
      {100, 299, {120, 329}, SC_SIZE + WMSZ_BOTTOMLEFT, {120, 100, 400, 330}},
      {399, 299, {419, 329}, SC_SIZE + WMSZ_BOTTOMRIGHT, {100, 100, 420, 330}},
      {399, 299, {0, 0}, SC_SIZE + WMSZ_BOTTOMRIGHT, {100, 100, 212, 127}},
      {100, 100, {600, 600}, SC_SIZE + WMSZ_TOPLEFT, {288, 273, 400, 300}},
  };
  for (const Case& c : cases) {
    HWND h = frame();
    ASSERT_TRUE(h);
    pump();
    forget();
    drag(c.x, c.y, {c.to});
    EXPECT_EQ(c.after, rect_of(h)) << c.x << "," << c.y << " to " << c.to.x << "," << c.to.y;
    std::vector<Seen> command = Recorder::get().seen_of({WM_SYSCOMMAND});
    ASSERT_FALSE(command.empty());
    EXPECT_EQ(c.command, command[0].wparam) << c.x << "," << c.y;
    std::vector<Seen> sizing = Recorder::get().seen_of({WM_SIZING});
    ASSERT_FALSE(sizing.empty());
    EXPECT_EQ(c.command - SC_SIZE, sizing[0].wparam) << "the edge";
    DestroyWindow(h);
  }
}

TEST_F(SizeMoveTest, TheProcedureChangesTheRectangleAsked) {
  HWND h = frame();
  ASSERT_TRUE(h);
  SetWindowLongA(h, GWL_WNDPROC, (LONG)(LONG_PTR)snapping);
  pump();
  drag(399, 299, {{426, 317}});
  EXPECT_EQ((RECT{100, 100, 420, 310}), rect_of(h)) << "sized to the procedure's grid";
  drag(200, 110, {{237, 124}});
  EXPECT_EQ((RECT{130, 110, 450, 320}), rect_of(h)) << "moved to the procedure's grid";
}

TEST_F(SizeMoveTest, EscapePutsTheWindowBack) {
  HWND h = frame();
  ASSERT_TRUE(h);
  pump();
  press(200, 110);
  kvplat_input_mouse_move(260, 160);
  key(VK_ESCAPE);
  kvplat_input_mouse_move(300, 200);
  pump();
  EXPECT_EQ((RECT{100, 100, 400, 300}), rect_of(h));
  EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(SizeMoveTest, AChildMovesInItsParentsClientArea) {
  HWND top = make_at(WS_POPUP | WS_VISIBLE, nullptr, 50, 60, 400, 300);
  HWND child = make_at(WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE, top, 10, 20, 200, 100);
  ASSERT_TRUE(top && child);
  pump();
  // The child's caption starts at (64, 84) on the screen.
  drag(120, 90, {{150, 100}});
  RECT r = {};
  GetWindowRect(child, &r);
  EXPECT_EQ((RECT{90, 90, 290, 190}), r);
  POINT corner = {r.left, r.top};
  ScreenToClient(top, &corner);
  EXPECT_EQ(40, corner.x);
  EXPECT_EQ(30, corner.y);
}

TEST_F(SizeMoveTest, AMaximisedWindowStaysPut) {
  HWND h = frame();
  ASSERT_TRUE(h);
  ShowWindow(h, SW_MAXIMIZE);
  pump();
  RECT before = rect_of(h);
  SendMessageA(h, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, MAKELONG(200, 10));
  kvplat_input_mouse_move(300, 100);
  pump();
  EXPECT_EQ(before, rect_of(h));
}

TEST_F(SizeMoveTest, TheKeyboardMovesAndSizesByEightPixels) {
  HWND h = frame();
  ASSERT_TRUE(h);
  pump();
  SetFocus(h);
  // Sizing: the first arrow picks the edge, the next ones move it.
  key(VK_RIGHT);
  key(VK_RIGHT);
  key(VK_RIGHT);
  key(VK_DOWN);
  key(VK_RETURN);
  SendMessageA(h, WM_SYSCOMMAND, SC_SIZE, 0);
  EXPECT_EQ((RECT{100, 100, 416, 300}), rect_of(h)) << "only the right edge, picked first";
  key(VK_DOWN);
  key(VK_LEFT);
  key(VK_RETURN);
  SendMessageA(h, WM_SYSCOMMAND, SC_MOVE, 0);
  EXPECT_EQ((RECT{92, 108, 408, 308}), rect_of(h));
  key(VK_UP);
  key(VK_ESCAPE);
  SendMessageA(h, WM_SYSCOMMAND, SC_MOVE, 0);
  EXPECT_EQ((RECT{92, 108, 408, 308}), rect_of(h)) << "Esc";
  pump();
}

TEST_F(SizeMoveTest, ALoopOutOfInputAsksTheResponder) {
  HWND h = frame();
  ASSERT_TRUE(h);
  pump();
  // No responder: the move is cancelled where the input ran out.
  press(200, 110);
  kvplat_input_mouse_move(230, 130);
  pump();
  EXPECT_EQ((RECT{100, 100, 400, 300}), rect_of(h)) << "cancelled";
  // The responder moves the mouse, then ends the drag where it is.
  Script s;
  s.steps = {[] {
               kvplat_input_mouse_move(240, 150);
               return KVPLAT_MODAL_RUN;
             },
             [] { return KVPLAT_MODAL_END; }};
  kvplat_set_modal_responder(play, &s);
  forget();
  press(200, 110);
  pump();
  EXPECT_EQ((RECT{140, 140, 440, 340}), rect_of(h));
  EXPECT_EQ(2u, s.asked);
  EXPECT_EQ((std::vector<UINT>{KVPLAT_MODAL_DRAG, KVPLAT_MODAL_DRAG}), s.kinds);
  EXPECT_EQ((std::vector<UINT>{WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE}), loop_messages());
  // RUN with nothing queued would wait for ever: the loop cancels.
  Script idle;
  idle.steps = {[] { return KVPLAT_MODAL_RUN; }};
  kvplat_set_modal_responder(play, &idle);
  press(399, 339);
  kvplat_input_mouse_move(450, 400);
  pump();
  EXPECT_EQ(1u, idle.asked);
  EXPECT_EQ((RECT{140, 140, 440, 340}), rect_of(h)) << "the size is put back";
  EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(SizeMoveTest, ACaptionButtonActsWhenTheResponderEndsThePressOverIt) {
  struct Case {
    int answer;
    bool closed;
  } cases[] = {{KVPLAT_MODAL_END, true}, {KVPLAT_MODAL_CANCEL, false}, {KVPLAT_MODAL_PASS, false}};
  for (const Case& c : cases) {
    HWND h = frame();
    ASSERT_TRUE(h);
    pump();
    Script s;
    int answer = c.answer;
    s.steps = {[answer] { return answer; }};
    kvplat_set_modal_responder(play, &s);
    press(390, 110);  // the close button
    pump();
    EXPECT_EQ(c.closed, !IsWindow(h)) << c.answer;
    EXPECT_EQ(1u, s.asked);
    if (IsWindow(h)) DestroyWindow(h);
    kvplat_set_modal_responder(nullptr, nullptr);
  }
}

TEST_F(SizeMoveTest, AThumbDragOutOfInputAsksTheResponder) {
  // The bar runs down x 380..396 of the window; its thumb starts at 139.
  struct Case {
    int last;  // the responder's answer after it moved the mouse
    std::vector<WPARAM> codes;
  } cases[] = {
      {KVPLAT_MODAL_END, {SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}},
      {KVPLAT_MODAL_CANCEL, {SB_THUMBTRACK, SB_ENDSCROLL}},
  };
  for (const Case& c : cases) {
    HWND h = frame(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE);
    ASSERT_TRUE(h);
    SetScrollRange(h, SB_VERT, 0, 100, TRUE);
    pump();
    Script s;
    int last = c.last;
    s.steps = {[] {
                 kvplat_input_mouse_move(388, 290);
                 return KVPLAT_MODAL_RUN;
               },
               [last] { return last; }};
    kvplat_set_modal_responder(play, &s);
    forget();
    press(388, 145);
    pump();
    std::vector<WPARAM> codes;
    for (const Seen& seen : Recorder::get().seen_of({WM_VSCROLL})) codes.push_back(LOWORD(seen.wparam));
    EXPECT_EQ(c.codes, codes) << c.last;
    EXPECT_EQ(2u, s.asked);
    EXPECT_EQ(nullptr, GetCapture());
    DestroyWindow(h);
    kvplat_set_modal_responder(nullptr, nullptr);
  }
}

}  // namespace
