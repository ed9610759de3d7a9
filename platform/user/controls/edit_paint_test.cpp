// How an edit control looks: its background, lines, selection and caret,
// read from the pixels inside boxes (never glyph shapes). Text widths here
// are the control's own measure of its text.
#include "paint_fixture.h"
#include "winctl.h"

namespace {

// Adds two pixel and caret measures to the painting fixture, so that the tests compute their boxes
// from where the control itself placed its caret and not from fixed glyph sizes.
class EditPaintTest : public PaintedControlTest {
 protected:
  // Where the focused control put the caret: after the characters before
  // it, as the control measures them.
  int caret_x() {
    // The caret is moved by edit_place_caret, which does nothing without the focus, so the control
    // must be focused first. If GetCaretPos fails, -1 stays and stops the callers at their check
    // for a place above 0.
    POINT p = {-1, -1};
    GetCaretPos(&p);
    return p.x;
  }
  // Glyph pixels over the highlight are not counted, so even a fully selected box gives less than
  // its area.
  int highlighted(HWND e, RECT box) {
    int n = (box.right - box.left) * (box.bottom - box.top);
    return n - other_than(e, box, sys_pixel(COLOR_HIGHLIGHT));
  }
};

TEST_F(EditPaintTest, SelectionShowsInTheHighlightWhileFocusedOrKept) {
  struct Case {
    const char* what;
    DWORD style;
    bool focused;
    bool shown;
  } cases[] = {
      {"focused", 0, true, true},
      {"not focused", 0, false, false},
      {"not focused, selection kept", ES_NOHIDESEL, false, true},
  };
  for (const Case& k : cases) {
    HWND e = make("edit", k.style, 160, 20, "abcdef");
    ASSERT_TRUE(e) << k.what;
    if (k.focused) SetFocus(e);
    SendMessageA(e, EM_SETSEL, 0, 3);
    // Each case takes the focus here, the unfocused ones too, because third and end can only be
    // read from a caret that follows the selection.
    SetFocus(e);
    SendMessageA(e, EM_SETSEL, 3, 3);
    int third = caret_x();
    SendMessageA(e, EM_SETSEL, 6, 6);
    int end = caret_x();
    if (!k.focused) SetFocus(nullptr);
    // The measuring above left an empty selection at 6, so the one under test is set again, now
    // with the focus the case asks for.
    SendMessageA(e, EM_SETSEL, 0, 3);
    ASSERT_GT(third, 0) << k.what;
    ASSERT_GT(end, third) << k.what;
    RECT selected = {0, 0, third, 16}, after = {third + 1, 0, 160, 20};
    // A third of the box is enough, as the letters cover part of the highlight.
    if (k.shown)
      EXPECT_GT(highlighted(e, selected), (third * 16) / 3) << k.what;
    else
      EXPECT_EQ(0, highlighted(e, selected)) << k.what;
    EXPECT_EQ(0, highlighted(e, after)) << k.what;
    EXPECT_EQ(0, other_than(e, RECT{end + 2, 0, 160, 20}, sys_pixel(COLOR_WINDOW))) << k.what << ": past the text";
    SetFocus(nullptr);
    drop(e);
  }
}

TEST_F(EditPaintTest, TextShowsOnTheParentsColoursAndFollowsChanges) {
  constexpr COLORREF kChosen = RGB(200, 220, 255);
  colour_brush() = CreateSolidBrush(kChosen);
  HWND e = make("edit", 0, 160, 20, "abc");
  ASSERT_TRUE(e);
  EXPECT_GT(other_than(e, RECT{0, 0, 30, 16}, as_pixel(kChosen)), 0) << "text drawn";
  EXPECT_EQ(0, other_than(e, RECT{60, 0, 160, 20}, as_pixel(kChosen))) << "the parent's brush behind";
  SendMessageA(e, EM_SETSEL, 3, 3);
  // Eleven letters now reach past x 60, which was plain background before. The test asks for no
  // repaint, so the control has to bring one about itself.
  SendMessageA(e, EM_REPLACESEL, FALSE, (LPARAM)"defghijk");
  EXPECT_GT(other_than(e, RECT{60, 0, 90, 16}, as_pixel(kChosen)), 0) << "typed text shows at once";
  SetWindowTextA(e, "");
  EXPECT_EQ(0, other_than(e, RECT{0, 0, 160, 20}, as_pixel(kChosen))) << "emptied";
}

TEST_F(EditPaintTest, MultiLineTextBreaksAtLineEnds) {
  HWND e = make("edit", ES_MULTILINE, 160, 60, "x\r\nlonger line");
  ASSERT_TRUE(e);
  unsigned int white = sys_pixel(COLOR_WINDOW);
  EXPECT_GT(other_than(e, RECT{0, 0, 8, 16}, white), 0) << "first line";
  EXPECT_EQ(0, other_than(e, RECT{24, 0, 160, 16}, white)) << "first line ends";
  // The box starts at x 24, past the single letter of the first line, so only the longer line can
  // mark it.
  EXPECT_GT(other_than(e, RECT{24, 16, 80, 32}, white), 0) << "second line";
  EXPECT_EQ(0, other_than(e, RECT{0, 32, 160, 60}, white)) << "nothing below";
}

TEST_F(EditPaintTest, CaretIsInvertedWhereTheCaretStandsWhileShown) {
  HWND e = make("edit", 0, 160, 20, "abc");
  ASSERT_TRUE(e);
  // Inverting flips all 24 colour bits: a window colour of 0xFFFFFF gives 0.
  unsigned int white = sys_pixel(COLOR_WINDOW), inverted = 0x00FFFFFF & ~white;
  RECT blank = {40, 0, 160, 20};
  ASSERT_EQ(0, other_than(e, blank, white));
  SetFocus(e);
  SendMessageA(e, EM_SETSEL, 3, 3);
  int x = caret_x();
  ASSERT_GT(x, 0);
  // The steps run in order on one control, each from the state the last one left: ShowCaret
  // balances the HideCaret before it.
  struct Step {
    const char* what;
    void (*act)(HWND);
    bool drawn;
  } steps[] = {
      {"focused", [](HWND) {}, true},
      {"hidden", [](HWND h) { HideCaret(h); }, false},
      {"shown again", [](HWND h) { ShowCaret(h); }, true},
      {"repainted", [](HWND h) {
         InvalidateRect(h, nullptr, TRUE);
         UpdateWindow(h);
       }, true},
      {"focus gone", [](HWND) { SetFocus(nullptr); }, false},
  };
  for (const Step& s : steps) {
    s.act(e);
    EXPECT_EQ(s.drawn ? inverted : white, at(e, x, 8)) << s.what;
    // A second point 30 pixels to the right shows that only the caret's place changed.
    EXPECT_EQ(white, at(e, x + 30, 8)) << s.what;
  }
  SetFocus(e);
  SendMessageA(e, EM_SETSEL, 0, 0);
  EXPECT_EQ(white, at(e, x, 8)) << "moved away: the old place is restored";
  SetFocus(nullptr);
}

}  // namespace
