// The controls ask their parent for their colours: each sends the
// WM_CTLCOLOR* message of its kind and state and paints its background with
// the brush the parent answers.
#include "paint_fixture.h"

namespace {

class ColourPaintTest : public PaintedControlTest {
 protected:
  // The colour messages the parent was sent, in order.
  static std::vector<UINT>& asked() {
    static std::vector<UINT> a;
    return a;
  }
  static WNDPROC& parent_default() {
    static WNDPROC p = nullptr;
    return p;
  }
  static LRESULT CALLBACK asking_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) asked().push_back(msg);
    return CallWindowProcA(parent_default(), hwnd, msg, wparam, lparam);
  }
  void SetUp() override {
    PaintedControlTest::SetUp();
    parent_default() = (WNDPROC)SetWindowLongA(parent_, GWL_WNDPROC, (LONG)asking_proc);
  }
};

TEST_F(ColourPaintTest, ControlsPaintWithTheBrushTheirParentAnswers) {
  const unsigned int kOwn = as_pixel(RGB(0, 0, 255));
  struct Case {
    LPCSTR cls;
    DWORD style;
    UINT message;
    RECT background;  // client coordinates of the control that show its background only
    bool face = false;  // the face covers the whole client area: no pixel shows the brush or the parent
  } cases[] = {
      // A push button's face covers its client area (the default one's with
      // its frame): it only asks.
      {"button", BS_PUSHBUTTON, WM_CTLCOLORBTN, {0, 0, 0, 0}, true},
      {"button", BS_DEFPUSHBUTTON, WM_CTLCOLORBTN, {0, 0, 0, 0}, true},
      {"button", BS_PUSHBUTTON | BS_FLAT, WM_CTLCOLORBTN, {0, 0, 0, 0}, true},
      {"button", BS_AUTOCHECKBOX, WM_CTLCOLORSTATIC, {150, 4, 196, 20}},
      {"button", BS_AUTORADIOBUTTON, WM_CTLCOLORSTATIC, {150, 4, 196, 20}},
      {"static", SS_LEFT, WM_CTLCOLORSTATIC, {150, 4, 196, 20}},
      {"edit", ES_LEFT, WM_CTLCOLOREDIT, {150, 4, 196, 20}},
      {"edit", ES_LEFT | ES_READONLY, WM_CTLCOLORSTATIC, {150, 4, 196, 20}},
      {"listbox", 0, WM_CTLCOLORLISTBOX, {150, 4, 196, 20}},
      {"combobox", CBS_DROPDOWNLIST, WM_CTLCOLORLISTBOX, {120, 4, 150, 20}},
      // The track between the thumb at the start and the right arrow.
      {"scrollbar", SBS_HORZ, WM_CTLCOLORSCROLLBAR, {120, 2, 170, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.style));
    colour_brush() = CreateSolidBrush(RGB(0, 0, 255));
    asked().clear();
    HWND h = make(c.cls, c.style, 200, c.cls == std::string("scrollbar") ? 16 : 24, "x");
    ASSERT_TRUE(h);
    ASSERT_FALSE(asked().empty());
    EXPECT_EQ(c.message, asked().front());
    if (c.background.right > c.background.left) {
      EXPECT_EQ(0, other_than(h, c.background, kOwn));
    }
    if (c.face) {
      RECT client;
      GetClientRect(h, &client);
      EXPECT_EQ(client.right * client.bottom, other_than(h, client, kOwn));
      EXPECT_EQ(client.right * client.bottom, other_than(h, client, as_pixel(kParentFill)));
    }
    drop(h);
    DeleteObject(colour_brush());
    colour_brush() = nullptr;
  }
}

}  // namespace
