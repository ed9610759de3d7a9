// The controls measure with the fonts they are given and read the key state
// the window manager keeps.
#include <string>

#include "controls_fixture.h"
#include "kvplat_input.h"
#include "winctl.h"
#include "wingdi.h"

namespace {

using ControlMetricsTest = ControlTest;

// The message goes straight to the control's window procedure and its answer comes back, so most
// checks here need no message loop.
LRESULT send(HWND h, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(h, msg, wp, lp); }

// The text height and the extent of a text in a font, measured here.
struct Measured {
  int height;
  int width;
};
// Asks GDI directly instead of calling control_line_height or control_text_width, so the expected
// values don't come from the code under test. The old font goes back before DeleteDC because
// callers delete the font afterwards, and a font still selected in a DC must not be deleted.
Measured measure(HFONT font, const char* text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SIZE size = {};
  GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  return Measured{(int)tm.tmHeight, (int)size.cx};
}

TEST_F(ControlMetricsTest, ItemAndLineHeightsFollowTheFont) {
  // Height 0 stands for no font: no WM_SETFONT is sent and the control must use the system font by
  // itself. A negative height asks for a character height without internal leading, so tmHeight
  // may differ from 11 or 31; the checks compare with the measured value instead.
  for (int height : {0, 11, 31}) {
    HFONT font = height ? CreateFontA(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "")
                        : nullptr;
    Measured m = measure(font, "x");
    ASSERT_GT(m.height, 0);
    HWND list = make("listbox", 0);
    HWND combo = make("combobox", CBS_DROPDOWN);
    if (font) {
      send(list, WM_SETFONT, (WPARAM)font, 0);
      send(combo, WM_SETFONT, (WPARAM)font, 0);
    }
    EXPECT_EQ(m.height, send(list, LB_GETITEMHEIGHT)) << height;
    // An index of -1 asks for the height of the selection field, 0 for that of the list items.
    EXPECT_EQ(m.height, send(combo, CB_GETITEMHEIGHT, (WPARAM)-1)) << height;
    EXPECT_EQ(m.height, send(combo, CB_GETITEMHEIGHT, 0)) << height;
    DestroyWindow(list);
    DestroyWindow(combo);
    if (font) DeleteObject(font);
  }
}

// Where a click lands in a single-line edit follows the glyphs' widths.
TEST_F(ControlMetricsTest, AClickInAnEditFallsBetweenMeasuredCharacters) {
  HFONT font = CreateFontA(-27, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "");
  HWND edit = make("edit", 0, "WiWiWi", 300, 40);
  send(edit, WM_SETFONT, (WPARAM)font, 0);
  // Must follow WM_SETFONT, which brings margins of its own. With both at 0 the text starts at x =
  // 0 and a measured width can serve as a click position.
  send(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  int four = measure(font, "WiWi").width;
  // Were four characters exactly 32 pixels wide, a control counting in cells of 8 would pass too.
  ASSERT_NE(four, 8 * 4) << "the font must differ from a fixed cell";
  // One pixel past the fourth character is still in the left half of the fifth, so the caret lands
  // before that one, at index 4.
  send(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(four + 1, 5));
  send(edit, WM_LBUTTONUP, 0, MAKELPARAM(four + 1, 5));
  DWORD from = 0, to = 0;
  send(edit, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
  EXPECT_EQ(4u, from);
  EXPECT_EQ(4u, to);
  DestroyWindow(edit);
  DeleteObject(font);
}

// EC_USEFONTINFO takes half the average character width of the control's
// font for each side it names; a new font brings its own margins.
TEST_F(ControlMetricsTest, FontInfoMarginsComeFromTheFont) {
  HFONT font = CreateFontA(-27, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "");
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  // Halved as an integer, as control_font_margin does, so that odd widths round the same way.
  WORD half = (WORD)(tm.tmAveCharWidth / 2);
  ASSERT_GT(half, 1);
  HWND edit = make("edit", 0, "text", 300, 40);
  EXPECT_EQ(MAKELONG(0, 0), send(edit, EM_GETMARGINS)) << "the system font keeps none";
  send(edit, WM_SETFONT, (WPARAM)font, 0);
  EXPECT_EQ(MAKELONG(half, half), send(edit, EM_GETMARGINS)) << "the font's margins come with it";
  // The cases run in order on one edit, and each starts from the margins the last one left. After
  // (0, half), the fourth names only the left side: its EC_USEFONTINFO gives half, the 9 is
  // ignored and the right side stays at half. The fifth then changes only the right side, to 2.
  struct Case {
    WPARAM which;
    LPARAM margins;
    LRESULT after;
  } cases[] = {
      {EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(3, 5), MAKELONG(3, 5)},
      {EC_USEFONTINFO, 0, MAKELONG(half, half)},
      {EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(0, EC_USEFONTINFO), MAKELONG(0, half)},
      {EC_LEFTMARGIN, MAKELONG(EC_USEFONTINFO, 9), MAKELONG(half, half)},
      {EC_RIGHTMARGIN, MAKELONG(7, 2), MAKELONG(half, 2)},
  };
  for (const Case& c : cases) {
    send(edit, EM_SETMARGINS, c.which, c.margins);
    EXPECT_EQ(c.after, send(edit, EM_GETMARGINS)) << c.which << " " << c.margins;
  }
  RECT r = {};
  send(edit, EM_GETRECT, 0, (LPARAM)&r);
  EXPECT_EQ(half, r.left) << "the text starts after the margin";
  // The last case left (half, 2); the font change must replace both, the explicitly set 2
  // included.
  send(edit, WM_SETFONT, 0, 0);
  EXPECT_EQ(MAKELONG(0, 0), send(edit, EM_GETMARGINS)) << "back to the system font";
  DestroyWindow(edit);
  DeleteObject(font);
}

// Shift held (as the last message taken saw it) extends a list selection.
TEST_F(ControlMetricsTest, ShiftFromTheKeyStateExtendsASelection) {
  ShowWindow(parent_, SW_SHOW);
  HWND list = make("listbox", WS_VISIBLE | LBS_EXTENDEDSEL, "", 200, 100);
  for (const char* s : {"a", "b", "c", "d"}) send(list, LB_ADDSTRING, 0, (LPARAM)s);
  SetFocus(list);
  ASSERT_EQ(list, GetFocus());
  send(list, WM_KEYDOWN, VK_DOWN, 0);  // a is the anchor
  auto pump = [] {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  };
  // All key events go in before pump() runs, so Shift's release is already entered when the first
  // Down is dispatched. The list must see the key state as of the message taken, not the latest
  // one.
  kvplat_input_key(VK_SHIFT, TRUE);
  kvplat_input_key(VK_DOWN, TRUE);
  kvplat_input_key(VK_DOWN, FALSE);
  kvplat_input_key(VK_DOWN, TRUE);
  kvplat_input_key(VK_DOWN, FALSE);
  kvplat_input_key(VK_SHIFT, FALSE);
  pump();
  // From a, two Downs with Shift reach b and then c: three items selected, with the caret on index
  // 2.
  EXPECT_EQ(3, send(list, LB_GETSELCOUNT));
  EXPECT_EQ(2, send(list, LB_GETCARETINDEX));
}

}  // namespace
