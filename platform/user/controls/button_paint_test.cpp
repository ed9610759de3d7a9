// How buttons and static controls look: faces, edges, marks, frames and the
// parent's colours, read from the pixels (never from glyphs).
#include "libloaderapi.h"
#include "paint_fixture.h"
#include "winbtn.h"

namespace {

using ButtonPaintTest = PaintedControlTest;

constexpr COLORREF kChosen = RGB(250, 240, 10);

// The points are the corners and the middle of an 80x24 client area, whose last pixel is 79,23.
// paint_push draws the default button's frame one pixel wide and insets the face by as much, so
// 0,0 is the frame and 1,1 is already the face's light edge.
TEST_F(ButtonPaintTest, PushButtonsShowTheirStateInTheirEdges) {
  struct Case {
    const char* what;
    DWORD style;
    bool pushed;
    int x, y;  // client point of an 80x24 button
    int colour;
  } cases[] = {
      {"raised face", BS_PUSHBUTTON, false, 40, 12, COLOR_BTNFACE},
      {"raised: dark bottom right", BS_PUSHBUTTON, false, 79, 23, COLOR_3DDKSHADOW},
      {"raised: light top left", BS_PUSHBUTTON, false, 0, 0, COLOR_BTNHIGHLIGHT},
      {"pushed: sunk, light bottom right", BS_PUSHBUTTON, true, 79, 23, COLOR_BTNHIGHLIGHT},
      {"default: black frame top left", BS_DEFPUSHBUTTON, false, 0, 0, COLOR_WINDOWFRAME},
      {"default: black frame bottom right", BS_DEFPUSHBUTTON, false, 79, 23, COLOR_WINDOWFRAME},
      {"default: face inside the frame", BS_DEFPUSHBUTTON, false, 1, 1, COLOR_BTNHIGHLIGHT},
      {"push-like check box, checked, sunk", BS_AUTOCHECKBOX | BS_PUSHLIKE, true, 79, 23, COLOR_BTNHIGHLIGHT},
  };
  for (const Case& k : cases) {
    HWND b = make("button", k.style, 80, 24);
    ASSERT_TRUE(b) << k.what;
    // A push-like check box is sunk by its check, not by a press: paint_push counts BST_CHECKED as
    // pushed where the style has BS_PUSHLIKE. TRUE serves both messages, being 1, the value of
    // BST_CHECKED.
    if (k.pushed) SendMessageA(b, (k.style & BS_PUSHLIKE) ? BM_SETCHECK : BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(sys_pixel(k.colour), at(b, k.x, k.y)) << k.what;
    drop(b);
  }
}

// A mark's box follows from paint_mark: 13 pixels a side, at the left, its top at (0 + 24 - 13) /
// 2 = 5, which gives {0, 5, 13, 18}. A push button's picture takes the whole client area. The last
// case has no BS_FLAT and shows that the flat look comes from the style.
TEST_F(ButtonPaintTest, FlatButtonsDrawTheirFaceAndMarksFlat) {
  struct Case {
    const char* what;
    DWORD style;
    WPARAM check;
    bool pushed;
    RECT box;    // where DrawFrameControl's picture lies in a 80x24 button
    UINT state;  // the DFC_BUTTON state it is drawn in
  } cases[] = {
      {"push", BS_PUSHBUTTON | BS_FLAT, 0, false, {0, 0, 80, 24}, DFCS_BUTTONPUSH | DFCS_FLAT},
      {"push, pushed", BS_PUSHBUTTON | BS_FLAT, 0, true, {0, 0, 80, 24}, DFCS_BUTTONPUSH | DFCS_FLAT | DFCS_PUSHED},
      {"check box", BS_AUTOCHECKBOX | BS_FLAT, BST_CHECKED, false, {0, 5, 13, 18},
       DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_CHECKED},
      {"radio button", BS_AUTORADIOBUTTON | BS_FLAT, 0, false, {0, 5, 13, 18}, DFCS_BUTTONRADIO | DFCS_FLAT},
      {"not flat: 3-D", BS_PUSHBUTTON, 0, false, {0, 0, 80, 24}, DFCS_BUTTONPUSH},
  };
  for (const Case& k : cases) {
    HWND b = make("button", k.style, 80, 24);
    ASSERT_TRUE(b) << k.what;
    if (k.check) SendMessageA(b, BM_SETCHECK, k.check, 0);
    if (k.pushed) SendMessageA(b, BM_SETSTATE, TRUE, 0);
    // Without text the whole face is the frame control's picture.
    EXPECT_EQ(0, unlike_frame(b, k.box, DFC_BUTTON, k.state)) << k.what;
    drop(b);
  }
}

TEST_F(ButtonPaintTest, FocusDrawsADottedRectangleInsideTheFace) {
  HWND b = make("button", BS_PUSHBUTTON, 80, 24);
  ASSERT_TRUE(b);
  // paint_push insets the 80x24 face by 3 on each side, so the focus rectangle is {3, 3, 77, 21}
  // and this strip is its top row. No text is given, which leaves the row plain face while there
  // is no focus.
  RECT line = {3, 3, 77, 4};
  EXPECT_EQ(0, other_than(b, line, sys_pixel(COLOR_BTNFACE))) << "no focus: plain face";
  SetFocus(b);
  // The strip is 74 pixels long and DrawFocusRect dots about half of them, some 37; the bound of
  // 20 leaves room for how the dots fall.
  EXPECT_GT(other_than(b, line, sys_pixel(COLOR_BTNFACE)), 20) << "focus: dots along the top";
  // Losing the focus clears BST_FOCUS and redraws; the opaque face painted anew takes the dots
  // away, with no second DrawFocusRect to undo them.
  SetFocus(nullptr);
  EXPECT_EQ(0, other_than(b, line, sys_pixel(COLOR_BTNFACE))) << "focus gone";
}

// At a height of 20 the mark's top is (20 - 13) / 2 = 3, rounded down, so the mark is {0, 3, 13,
// 16}; with the gap of 4 the text begins at x 17.
TEST_F(ButtonPaintTest, MarksFollowTheCheckAndTextStaysBesideThem) {
  struct Case {
    const char* what;
    DWORD style;
    WPARAM check;
    bool marked;  // ink inside the mark
  } cases[] = {
      {"check box unchecked", BS_AUTOCHECKBOX, BST_UNCHECKED, false},
      {"check box checked", BS_AUTOCHECKBOX, BST_CHECKED, true},
      {"three-state indeterminate", BS_AUTO3STATE, BST_INDETERMINATE, true},
      {"radio unchecked", BS_AUTORADIOBUTTON, BST_UNCHECKED, false},
      {"radio checked", BS_AUTORADIOBUTTON, BST_CHECKED, true},
  };
  for (const Case& k : cases) {
    HWND b = make("button", k.style, 120, 20, "Choice");
    ASSERT_TRUE(b) << k.what;
    SendMessageA(b, BM_SETCHECK, k.check, 0);
    // The mark's middle (13x13 at the left, centred), away from its edges:
    // white unless something is marked in it.
    RECT middle = {4, 7, 9, 12};
    if (k.marked)
      EXPECT_GT(other_than(b, middle, sys_pixel(COLOR_WINDOW)), 0) << k.what;
    else
      EXPECT_EQ(0, other_than(b, middle, sys_pixel(COLOR_WINDOW))) << k.what;
    EXPECT_GT(other_than(b, RECT{17, 0, 60, 20}, sys_pixel(COLOR_BTNFACE)), 0) << k.what << ": text drawn";
    EXPECT_EQ(0, other_than(b, RECT{90, 0, 120, 20}, sys_pixel(COLOR_BTNFACE))) << k.what << ": nothing past it";
    drop(b);
  }
}

TEST_F(ButtonPaintTest, TheParentsControlColourBrushFillsTheBackground) {
  colour_brush() = CreateSolidBrush(kChosen);
  struct Case {
    const char* what;
    LPCSTR cls;
    DWORD style;
  } cases[] = {
      {"check box", "button", BS_CHECKBOX},
      {"radio button", "button", BS_RADIOBUTTON},
      {"static text", "static", SS_LEFT},
  };
  for (const Case& k : cases) {
    HWND c = make(k.cls, k.style, 120, 40);
    ASSERT_TRUE(c) << k.what;
    // The strip lies right of the marks, which end at x 13, and no text is given, so nothing but
    // the brush should be seen in it. as_pixel takes a COLORREF, where sys_pixel takes a COLOR_
    // index.
    EXPECT_EQ(0, other_than(c, RECT{60, 20, 110, 35}, as_pixel(kChosen))) << k.what;
    drop(c);
  }
}

TEST_F(ButtonPaintTest, GroupBoxIsAnEtchedFrameBelowHalfTheTextHeight) {
  HWND g = make("button", BS_GROUPBOX, 120, 60, "Group");
  ASSERT_TRUE(g);
  HDC dc = GetDC(g);
  // No WM_SETFONT was sent, so the group box draws in its default font, and the height is measured
  // in the system font to match. paint_group puts the frame's top at half that height: 8 for a
  // font 16 high.
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  ReleaseDC(g, dc);
  int line = tm.tmHeight / 2;
  EXPECT_EQ(sys_pixel(COLOR_BTNSHADOW), at(g, 100, line)) << "etched top line";
  EXPECT_EQ(sys_pixel(COLOR_BTNHIGHLIGHT), at(g, 100, line + 1));
  EXPECT_EQ(sys_pixel(COLOR_BTNSHADOW), at(g, 0, 40)) << "etched left line";
  EXPECT_EQ(as_pixel(kParentFill), at(g, 60, 40)) << "inside: the parent's background";
  // paint_group starts the text at x 8 and fills the brush from one pixel before it, x 7, so at x
  // 4 the line is still whole.
  EXPECT_EQ(sys_pixel(COLOR_BTNSHADOW), at(g, 4, line)) << "the line runs up to the text";
  int shadow_pixels = 0;
  // Counts the shadow colour alone, since glyphs may cross this row in the text colour. The range
  // 8 to 29 has to stay within the width of "Group", or the line going on after the text would be
  // counted.
  for (int x = 8; x < 30; ++x) shadow_pixels += at(g, x, line) == sys_pixel(COLOR_BTNSHADOW);
  EXPECT_EQ(0, shadow_pixels) << "the text's place cuts the line";
}

// The group box paints its frame and the brush behind its text only: the
// parent's background stays inside, and a check box below it in Z order,
// inside its frame, keeps its looks when the group box paints again.
TEST_F(ButtonPaintTest, AGroupBoxLeavesItsInsideToTheControlsBelowIt) {
  colour_brush() = CreateSolidBrush(kChosen);
  HWND g = make("button", BS_GROUPBOX, 200, 150, "Group");
  ASSERT_TRUE(g);
  EXPECT_EQ(0, other_than(g, RECT{60, 60, 190, 140}, as_pixel(kParentFill))) << "the parent's background inside";
  int chosen = 0;
  // Row 1 is above the frame's top line. Glyphs may cover part of it and the text may end before x
  // 40, so one pixel of the brush is enough.
  for (int x = 8; x < 40; ++x) chosen += at(g, x, 1) == as_pixel(kChosen);
  EXPECT_GT(chosen, 0) << "the brush behind the text";

  HWND inside = CreateWindowExA(0, "button", "Inside", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, 30, 50, 100, 20, parent_,
                                (HMENU)101, nullptr, nullptr);
  ASSERT_TRUE(inside);
  // Painted before the group box paints again, so that the later painting would wipe it if the
  // group box filled its inside.
  UpdateWindow(inside);
  InvalidateRect(g, nullptr, TRUE);
  UpdateWindow(g);
  EXPECT_EQ(0, other_than(inside, RECT{4, 7, 9, 12}, sys_pixel(COLOR_WINDOW))) << "the check box's mark";
  // The right end of the check box, past its text. The parent's brush fills it, so kParentFill
  // here would mean that repainting the group box had erased it.
  EXPECT_EQ(0, other_than(inside, RECT{90, 0, 100, 20}, as_pixel(kChosen))) << "the check box's background";
  drop(inside);
  drop(g);
}

TEST_F(ButtonPaintTest, AnIconControlDrawsItsIconOverItsBackground) {
  colour_brush() = CreateSolidBrush(kChosen);
  // 32 x 32: the left 8 columns transparent, the rest red.
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(102));
  ASSERT_TRUE(icon);
  HWND s = make("static", SS_ICON, 60, 40);
  ASSERT_TRUE(s);
  SendMessageA(s, STM_SETICON, (WPARAM)icon, 0);
  EXPECT_EQ(0, other_than(s, RECT{0, 0, 8, 32}, as_pixel(kChosen))) << "the parent's colour shows through";
  EXPECT_EQ(0, other_than(s, RECT{8, 0, 32, 32}, as_pixel(RGB(255, 0, 0))));
  SendMessageA(s, STM_SETICON, 0, 0);
  EXPECT_EQ(0, other_than(s, RECT{0, 0, 32, 32}, as_pixel(kChosen))) << "no icon: the background alone";
}

// An enhanced metafile is stretched over the client area: a picture whose
// left half is blue and right half green, recorded 10 x 10, fills 60 x 40.
TEST_F(ButtonPaintTest, AnEnhancedMetafileControlStretchesItsPicture) {
  // Without a bounding rectangle the metafile's frame is the smallest one around what is drawn,
  // here the 10 x 10 of the two fills. With a larger frame the halves would not meet at the middle
  // of the control.
  HDC rec = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(rec);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255)), green = CreateSolidBrush(RGB(0, 255, 0));
  RECT left{0, 0, 5, 10}, right{5, 0, 10, 10};
  FillRect(rec, &left, blue);
  FillRect(rec, &right, green);
  HENHMETAFILE picture = CloseEnhMetaFile(rec);
  ASSERT_TRUE(picture);
  HWND s = make("static", SS_ENHMETAFILE, 60, 40);
  ASSERT_TRUE(s);
  SendMessageA(s, STM_SETIMAGE, IMAGE_ENHMETAFILE, (LPARAM)picture);
  EXPECT_EQ(0, other_than(s, RECT{2, 2, 28, 38}, as_pixel(RGB(0, 0, 255))));
  EXPECT_EQ(0, other_than(s, RECT{32, 2, 58, 38}, as_pixel(RGB(0, 255, 0))));
  // Taken off the control before it is deleted, so that a later painting does not play a deleted
  // metafile.
  SendMessageA(s, STM_SETIMAGE, IMAGE_ENHMETAFILE, 0);
  DeleteEnhMetaFile(picture);
  DeleteObject(blue);
  DeleteObject(green);
}

TEST_F(ButtonPaintTest, StaticKindsFillFrameOrEtch) {
  struct Case {
    const char* what;
    DWORD style;
    int x, y;  // client point of a 60x30 control
    unsigned int pixel;
  } cases[] = {
      {"black rectangle", SS_BLACKRECT, 30, 15, sys_pixel(COLOR_3DDKSHADOW)},
      {"grey rectangle", SS_GRAYRECT, 30, 15, sys_pixel(COLOR_3DSHADOW)},
      {"white rectangle", SS_WHITERECT, 30, 15, sys_pixel(COLOR_3DHILIGHT)},
      {"black frame's edge", SS_BLACKFRAME, 0, 15, sys_pixel(COLOR_3DDKSHADOW)},
      {"black frame's inside is left alone", SS_BLACKFRAME, 30, 15, as_pixel(kParentFill)},
      {"grey frame's edge", SS_GRAYFRAME, 59, 29, sys_pixel(COLOR_3DSHADOW)},
      {"etched line, top row", SS_ETCHEDHORZ, 30, 0, sys_pixel(COLOR_BTNSHADOW)},
      {"etched line, second row", SS_ETCHEDHORZ, 30, 1, sys_pixel(COLOR_BTNHIGHLIGHT)},
      {"etched line leaves the rest", SS_ETCHEDHORZ, 30, 15, as_pixel(kParentFill)},
      {"etched frame, left", SS_ETCHEDFRAME, 0, 15, sys_pixel(COLOR_BTNSHADOW)},
      {"text kind fills with the static colour", SS_LEFT, 30, 15, sys_pixel(COLOR_BTNFACE)},
      {"sunken edge", SS_LEFT | SS_SUNKEN, 0, 0, sys_pixel(COLOR_BTNSHADOW)},
  };
  for (const Case& k : cases) {
    HWND s = make("static", k.style, 60, 30);
    ASSERT_TRUE(s) << k.what;
    EXPECT_EQ(k.pixel, at(s, k.x, k.y)) << k.what;
    drop(s);
  }
}

TEST_F(ButtonPaintTest, StaticTextIsAlignedByItsKindAndRedrawnWhenSet) {
  struct Case {
    const char* what;
    DWORD style;
    RECT inked, blank;
  } cases[] = {
      {"left", SS_LEFT, {0, 0, 40, 20}, {100, 0, 160, 20}},
      {"right", SS_RIGHT, {120, 0, 160, 20}, {0, 0, 60, 20}},
      {"centred", SS_CENTER, {60, 0, 100, 20}, {0, 0, 30, 20}},
  };
  for (const Case& k : cases) {
    HWND s = make("static", k.style, 160, 20, "Text");
    ASSERT_TRUE(s) << k.what;
    unsigned int face = sys_pixel(COLOR_BTNFACE);
    EXPECT_GT(other_than(s, k.inked, face), 0) << k.what;
    EXPECT_EQ(0, other_than(s, k.blank, face)) << k.what;
    SetWindowTextA(s, "");
    EXPECT_EQ(0, other_than(s, k.inked, face)) << k.what << ": emptied text is wiped at once";
    drop(s);
  }
}

TEST_F(ButtonPaintTest, ATextLongerThanAShortBufferIsDrawnToItsEnd) {
  // Right-aligned, the end of the text shows: a long text ending in "WWW"
  // looks there as "WWW" alone does, whether the control is a static or a
  // button.
  const std::string tail = "WWW", long_text = std::string(400, '.') + tail;
  // The strip has to be narrower than "WWW": a dot of the long text in it would count as a
  // difference. The 403 characters overrun the control to the left.
  const RECT end = {140, 0, 160, 20};
  // BS_RIGHT is needed for the button, since text_format centres a push button's text by default
  // and the two texts would then show different parts.
  for (auto [cls, style] : {std::pair<LPCSTR, DWORD>{"static", SS_RIGHT}, {"button", BS_PUSHBUTTON | BS_RIGHT}}) {
    SCOPED_TRACE(cls);
    std::vector<unsigned int> want;
    HWND s = make(cls, style, 160, 20, tail.c_str());
    ASSERT_TRUE(s);
    for (LONG y = end.top; y < end.bottom; ++y)
      for (LONG x = end.left; x < end.right; ++x) want.push_back(at(s, x, y));
    drop(s);
    s = make(cls, style, 160, 20, long_text.c_str());
    ASSERT_TRUE(s);
    int differ = 0;
    size_t i = 0;
    for (LONG y = end.top; y < end.bottom; ++y)
      for (LONG x = end.left; x < end.right; ++x) differ += at(s, x, y) != want[i++];
    EXPECT_EQ(0, differ);
    drop(s);
  }
}

// A subclass that answers WM_GETTEXT with an empty text and counts the
// times it is asked.
WNDPROC g_button_proc = nullptr;
int g_text_asked = 0;
LRESULT CALLBACK no_text(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_GETTEXT) {
    ++g_text_asked;
    // For WM_GETTEXT wp is the buffer's size; with a size of 0 there is no room even for the
    // terminator.
    if (wp) ((char*)lp)[0] = 0;
    return 0;
  }
  return CallWindowProcA(g_button_proc, hwnd, msg, wp, lp);
}

TEST_F(ButtonPaintTest, AButtonDrawsTheTextItKeepsWhateverASubclassAnswers) {
  // The text's ink, with and without a subclass that hides the text from
  // WM_GETTEXT: a button reads the text it keeps, as the system's does.
  const RECT face = {4, 4, 76, 20};
  HWND plain = make("button", BS_PUSHBUTTON, 80, 24, "Wide");
  ASSERT_TRUE(plain);
  const int inked = other_than(plain, face, sys_pixel(COLOR_BTNFACE));
  drop(plain);
  // Without ink the comparison below would also hold for a button that draws no text at all.
  ASSERT_GT(inked, 0) << "the text shows";
  HWND b = make("button", BS_PUSHBUTTON, 80, 24, "Wide");
  ASSERT_TRUE(b);
  g_button_proc = (WNDPROC)SetWindowLongA(b, GWL_WNDPROC, (LONG)no_text);
  g_text_asked = 0;
  // The button may have been painted by its own procedure before the subclass came; invalidating
  // it makes a WM_PAINT pass through no_text.
  InvalidateRect(b, nullptr, TRUE);
  UpdateWindow(b);
  // button_paint takes the text from kvwin_own_text, not by a message, so the ink is the same and
  // no_text is not asked.
  EXPECT_EQ(inked, other_than(b, face, sys_pixel(COLOR_BTNFACE)));
  EXPECT_EQ(0, g_text_asked);
  drop(b);
}

}  // namespace
