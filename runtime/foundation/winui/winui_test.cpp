// The pickers' items and drawing, the window pointer property, centring and
// word-wrapped text.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "dib_canvas.h"
#include "shwinui.h"
#include "winctl.h"

namespace {

// Checks the pickers, the window property, window centring and wrapped text against real windows
// and bitmap canvases. Combo tests read item data and selection back through messages, or pass a
// hand-built DRAWITEMSTRUCT to a draw function and sample the pixels. Text tests compare returned
// heights with the font's line height and look for ink in bands of rows. The combo boxes are
// popups without a parent, so each test destroys its own.
HWND make_combo() {
  return CreateWindowExA(0, "combobox", "", WS_POPUP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 0, 0, 200, 200, nullptr,
                         nullptr, nullptr, nullptr);
}

// The cast to DWORD lets colours with flag bits compare as unsigned 32-bit values.
DWORD data(HWND combo, int i) { return (DWORD)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)i, 0); }
int count(HWND combo) { return (int)SendMessageA(combo, CB_GETCOUNT, 0, 0); }
int selected(HWND combo) { return (int)SendMessageA(combo, CB_GETCURSEL, 0, 0); }

TEST(ColorCombo, ItemsAreTheStandardAndSystemColoursAndTransparencyWhenAsked) {
  HWND combo = make_combo();
  EXPECT_EQ(2, shInitColorCombo(nullptr, combo, 0x0000FF, 1));
  // The checks that follow read fixed indices, so a wrong count ends the test here. The 25 items
  // are 20 plain colours, four system colours and the transparent one.
  ASSERT_EQ(25, count(combo));
  EXPECT_EQ(0x000000u, data(combo, 0));
  EXPECT_EQ(0xA4A0A0u, data(combo, 19));
  // A system item is expected to hold its flag together with the current colour in the low 24
  // bits, so the expectation is computed from the running system and not written as a constant.
  EXPECT_EQ(SH_COLOR_WINDOW | (GetSysColor(COLOR_WINDOW) & 0xFFFFFF), data(combo, 20));
  EXPECT_EQ(SH_COLOR_APPWORKSPACE | (GetSysColor(COLOR_APPWORKSPACE) & 0xFFFFFF), data(combo, 21));
  EXPECT_EQ(SH_COLOR_3DFACE | (GetSysColor(COLOR_BTNFACE) & 0xFFFFFF), data(combo, 22));
  EXPECT_EQ(SH_COLOR_WINDOWTEXT | (GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF), data(combo, 23));
  EXPECT_EQ((DWORD)SH_COLOR_TRANSPARENT, data(combo, 24));
  HWND plain = make_combo();
  shInitColorCombo(nullptr, plain, 0, 0);
  EXPECT_EQ(24, count(plain));
  DestroyWindow(plain);
  DestroyWindow(combo);
}

TEST(ColorCombo, SelectionFindsSystemColoursByFlagAndCustomColoursByValue) {
  HWND combo = make_combo();
  shInitColorCombo(nullptr, combo, 0, 1);
  // A custom colour as the profile would add it.
  LRESULT custom = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "");
  // The index comes from CB_ADDSTRING, so the expected item below does not depend on where the
  // combo box placed it.
  SendMessageA(combo, CB_SETITEMDATA, (WPARAM)custom, (LPARAM)(SH_COLOR_CUSTOM | 0x123456));
  // Several cases carry colour bits that differ from the stored item, or two flags at once; they
  // pin down that flags decide before colours and in which order. The last case has no matching
  // item and expects -1.
  struct Case {
    DWORD colour;
    int item;
  } cases[] = {
      {0xFFFF00, 7},
      {SH_COLOR_APPWORKSPACE | 0x010203, 21},
      {SH_COLOR_APPWORKSPACE | SH_COLOR_WINDOW, 21},  // workspace is tested first
      {SH_COLOR_WINDOW, 20},
      {SH_COLOR_WINDOWTEXT | SH_COLOR_3DFACE, 23},
      {SH_COLOR_3DFACE | 0xFFFFFF, 22},
      {SH_COLOR_TRANSPARENT_BIT, 24},
      {0x123456, (int)custom},
      {0x654321, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.item, shSelectColorCombo(nullptr, combo, c.colour)) << std::hex << c.colour;
    // The selection is read back as well as the result. For -1 this shows that the choice left by
    // the preceding case was cleared.
    EXPECT_EQ(c.item, selected(combo)) << std::hex << c.colour;
  }
  DestroyWindow(combo);
}

DRAWITEMSTRUCT item_record(HDC dc, HWND control, int id, DWORD value, bool selected, RECT rc) {
  DRAWITEMSTRUCT d{};
  d.CtlType = ODT_COMBOBOX;
  // An id of -1 becomes the largest UINT, which the draw functions shown here cast back to a
  // negative number to recognise the empty item.
  d.itemID = (UINT)id;
  d.itemAction = ODA_DRAWENTIRE;
  d.itemState = selected ? ODS_SELECTED : 0;
  d.hwndItem = control;
  d.hDC = dc;
  d.rcItem = rc;
  d.itemData = value;
  return d;
}

TEST(ColorCombo, AnItemIsASwatchAndTheColoursNameOnTheItemsBackground) {
  HWND combo = make_combo();
  DibCanvas c(160, 20, RGB(1, 1, 1));
  const RECT rc = {0, 0, 160, 20};
  // The division comes first: a scroll bar metric of 17 gives 2 + 8 * 3 = 26.
  const int swatch_right = 2 + GetSystemMetrics(SM_CXHSCROLL) / 2 * 3;
  for (bool sel : {false, true}) {
    // This near-black differs from the colours expected below, so a pixel left unpainted is found
    // by the count at the end of the loop.
    c.clear(RGB(1, 1, 1));
    DRAWITEMSTRUCT d = item_record(c.dc, combo, 6, 0xFF0000, sel, rc);
    ASSERT_EQ(1, shDrawColorCombo(&d));
    const COLORREF back = GetSysColor(sel ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    EXPECT_EQ(RGB(0, 0, 0xFF), c.colour_at(swatch_right / 2 + 1, 10)) << sel;  // blue, red in the high byte
    EXPECT_EQ(RGB(0, 0, 0), c.colour_at(2, 10)) << sel;                       // the swatch's black frame
    EXPECT_EQ(RGB(0, 0, 0), c.colour_at(swatch_right - 1, 10)) << sel;
    EXPECT_EQ(back, c.colour_at(1, 1)) << sel;
    EXPECT_EQ(back, c.colour_at(159, 19)) << sel;
    // The name "青" is drawn right of the swatch in the text colour.
    const COLORREF ink = GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    RECT name = {swatch_right + 2, 0, 160, 20};
    EXPECT_GT(c.count(name, ink), 0) << sel;
    EXPECT_EQ(0, c.count(RECT{0, 0, 160, 20}, RGB(1, 1, 1))) << sel;
  }
  // The empty item is only the background.
  c.clear(RGB(1, 1, 1));
  DRAWITEMSTRUCT empty = item_record(c.dc, combo, -1, 0, false, rc);
  shDrawColorCombo(&empty);
  // All 3200 pixels must have the window colour, so neither a swatch frame nor text may appear.
  EXPECT_EQ(160 * 20, c.count(GetSysColor(COLOR_WINDOW)));
  DestroyWindow(combo);
}

TEST(FillLineCombo, ItemsCarryTheirValuesAndTheAskedOnesAreSelected) {
  HWND fill = make_combo();
  // Fill values start at 0 without gaps, so value and index agree here.
  EXPECT_EQ(4, shInitFillCombo(fill, 4));
  ASSERT_EQ(7, count(fill));
  for (int i = 0; i < 7; ++i) EXPECT_EQ((DWORD)i, data(fill, i));
  HWND lines = make_combo();
  // Value 0 exists only when the none item was asked for; without it nothing is selected and the
  // first item carries value 1.
  EXPECT_EQ(-1, shInitLineCombo(lines, 0, 0, 0));
  EXPECT_EQ(5, count(lines));
  EXPECT_EQ(1u, data(lines, 0));
  HWND all = make_combo();
  // One none item, five styles and nine bars make 15 items, so value 14 sits at index 14.
  EXPECT_EQ(14, shInitLineCombo(all, 14, 1, 1));
  EXPECT_EQ(15, count(all));
  EXPECT_EQ(0u, data(all, 0));
  for (HWND w : {fill, lines, all}) DestroyWindow(w);
}

TEST(FillLineCombo, BarsAreBandsOfTheirThicknessAndStylesALineThroughTheMiddle) {
  HWND combo = make_combo();
  DibCanvas c(60, 20);
  const RECT rc = {0, 0, 60, 20};
  struct Case {
    DWORD value;
    int rows;  // black rows in the middle column
  } cases[] = {{6, 2}, {10, 6}, {14, 10}, {1, 1}};
  for (const Case& k : cases) {
    c.clear(RGB(9, 9, 9));
    DRAWITEMSTRUCT d = item_record(c.dc, combo, 0, k.value, false, rc);
    shDrawLineCombo(&d);
    // The rectangle is a single pixel wide, so the number of matching pixels equals the number of
    // rows.
    EXPECT_EQ(k.rows, c.count(RECT{30, 0, 31, 20}, GetSysColor(COLOR_WINDOWTEXT))) << k.value;
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), c.colour_at(30, 0)) << k.value;
    // The line stops short of the item by the average character width.
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), c.colour_at(0, 10)) << k.value;
  }
  c.clear(RGB(9, 9, 9));
  DRAWITEMSTRUCT sel = item_record(c.dc, combo, 0, 0, true, rc);
  shDrawLineCombo(&sel);  // "(None)" on the shadow colour
  // The caption starts at the left edge, so the top right corner shows just the item's background.
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), c.colour_at(59, 0));
  EXPECT_GT(c.count(GetSysColor(COLOR_WINDOWTEXT)), 0);
  DestroyWindow(combo);
}

TEST(FillLineCombo, AFillItemIsHatchedInTheTextColourInsideAFrame) {
  HWND combo = make_combo();
  DibCanvas c(40, 20);
  const RECT rc = {0, 0, 40, 20};
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  DRAWITEMSTRUCT d = item_record(c.dc, combo, 0, 0 /* horizontal */, true, rc);
  shDrawFillCombo(&d);
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), c.colour_at(0, 0));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), c.colour_at(1, 1));
  // Two pixels of selection frame and one of outline are left out on each side, so only the
  // hatched interior is counted.
  RECT inside = {3, 3, 37, 17};
  int inked = c.count(inside, ink);
  EXPECT_GT(inked, 0);
  // The interior has 34 * 14 = 476 pixels, and a solid fill would ink them all; the hatch must
  // stay below 238.
  EXPECT_LT(inked, 34 * 14 / 2);  // hatched, not filled
  DestroyWindow(combo);
}

TEST(WinProp, APointerIsKeptUntilTheWindowsLastMessage) {
  HWND w = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  int a = 1, b = 2;
  EXPECT_EQ(nullptr, shPropGet(w));
  EXPECT_EQ(&a, shPropSet(w, &a));
  EXPECT_EQ(&a, shPropGet(w));
  // Any message other than WM_NCDESTROY just undoes the lock of the preceding shPropGet; the
  // property stays, and the next shPropSet reuses its block.
  EXPECT_EQ(1, shPropRelease(w, WM_PAINT));
  EXPECT_EQ(&b, shPropSet(w, &b));
  EXPECT_EQ(&b, shPropGet(w));
  // The message is only an argument here; the window itself lives until DestroyWindow below, so
  // the property can still be queried.
  EXPECT_EQ(1, shPropRelease(w, WM_NCDESTROY));
  EXPECT_EQ(nullptr, GetPropA(w, "shPROP"));
  EXPECT_EQ(nullptr, shPropGet(w));
  // With the property gone there is nothing to release, and the answer is 0.
  EXPECT_EQ(0, shPropRelease(w, WM_NCDESTROY));
  DestroyWindow(w);
}

TEST(CenterWindow, TallWindowsAreCentredAndOthersSitAThirdDown) {
  RECT area;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
  const int aw = area.right - area.left, ah = area.bottom - area.top;
  // 75 lies on the threshold, which counts as tall, and 74 just below it.
  struct Case {
    int percent;
    bool centred;
  } cases[] = {{80, true}, {75, true}, {74, false}, {50, false}};
  for (const Case& c : cases) {
    const int width = 300, height = ah * c.percent / 100;
    HWND w = CreateWindowExA(0, "static", "", WS_POPUP, 5, 5, width, height, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(shCenterWindow(w));
    RECT r;
    GetWindowRect(w, &r);
    // The expected values repeat the integer divisions of shCenterWindow in the same order,
    // because halving the difference at once could round differently.
    EXPECT_EQ(area.left + aw / 2 - width / 2, r.left) << c.percent;
    EXPECT_EQ(c.centred ? area.top + ah / 2 - height / 2 : area.top + ah / 3 - height / 4, r.top) << c.percent;
    EXPECT_EQ(height, r.bottom - r.top) << c.percent;
    DestroyWindow(w);
  }
}

// A canvas with a fixed-pitch font selected.
struct TextCanvas {
  DibCanvas c;
  HFONT font;
  HGDIOBJ old;
  TEXTMETRICA tm{};
  TextCanvas() : c(200, 120) {
    font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e");
    old = SelectObject(c.dc, font);
    GetTextMetricsA(c.dc, &tm);
  }
  ~TextCanvas() {
    // The font is deselected before it is deleted. The destructor body runs before the member c is
    // destroyed, so the canvas can still be used here.
    SelectObject(c.dc, old);
    DeleteObject(font);
  }
  int width(const char* s) {
    SIZE sz{};
    GetTextExtentPoint32A(c.dc, s, (int)strlen(s), &sz);
    return sz.cx;
  }
  // The rows holding ink, counted by text lines of tm.tmHeight.
  int inked_lines() {
    int lines = 0;
    // Only whole bands are examined; rows left over at the bottom of the canvas are ignored.
    for (int top = 0; top + tm.tmHeight <= c.h; top += tm.tmHeight)
      lines += c.count(RECT{0, top, c.w, top + tm.tmHeight}, RGB(255, 255, 255), false) > 0;
    return lines;
  }
};

TEST(WinDrawText, WordsWrapAtSpacesAndBreaksAndMeasuringDrawsNothing) {
  TextCanvas t;
  const int h = t.tm.tmHeight;
  const char* text = "aaa bbb ccc\r\n\r\nddd";
  // The first line has room for two words, so the text becomes "aaa bbb", "ccc", an empty line and
  // "ddd".
  RECT r = {0, 0, t.width("aaa bbb") + 1, 120};
  EXPECT_EQ(4 * h, shWinDrawText(t.c.dc, text, 0, &r, SH_WDT_MEASURE, nullptr));
  EXPECT_EQ(0, t.c.count(RECT{0, 0, t.c.w, t.c.h}, RGB(255, 255, 255), false));
  EXPECT_EQ(4 * h, shWinDrawText(t.c.dc, text, 0, &r, 0, nullptr));
  EXPECT_EQ(3, t.inked_lines());  // the empty line between the breaks stays empty
  // The second CR LF ends a line of length 0, which takes up height but draws nothing.
  EXPECT_EQ(0, t.c.count(RECT{0, 2 * h, 200, 3 * h}, RGB(255, 255, 255), false));
}

TEST(WinDrawText, JapaneseTextWrapsBetweenAnyTwoCharacters) {
  TextCanvas t;
  // Eight double-byte characters, four of which fit a line.
  const char* text = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8e\x9a\x97\xf1\x82\xc5";
  RECT r = {0, 0, t.width("\x93\xfa\x96\x7b\x8c\xea\x82\xcc") + 1, 120};
  // The text has no spaces, so the wrap relies on word_end closing a word after each double-byte
  // character.
  EXPECT_EQ(2 * t.tm.tmHeight, shWinDrawText(t.c.dc, text, 0, &r, SH_WDT_MEASURE, nullptr));
}

TEST(WinDrawText, LinesAlignAndJustifiedLinesFillTheWidth) {
  struct Case {
    UINT format;
    const char* text;
    int first_line_left, first_line_right;  // -1: not checked
  };
  TextCanvas probe;
  const int wide = 150;
  const int line = probe.width("aa bb cc");
  // A paragraph's last line is not justified.
  const Case cases[] = {
      {0, "aa bb cc\r\ndd", 0, line},
      {SH_WDT_RIGHT, "aa bb cc\r\ndd", wide - line, wide},
      {SH_WDT_CENTER, "aa bb cc\r\ndd", (wide - line) / 2, (wide - line) / 2 + line},
      {SH_WDT_JUSTIFY, "aa bb cc\r\ndd", 0, line},
      {SH_WDT_JUSTIFY, "aa bb cc dd ee ff gg hh ii jj kk", 0, wide},
  };
  for (const Case& k : cases) {
    // A new canvas for each case keeps the ink of earlier cases out of the measured extent.
    TextCanvas t;
    RECT r = {0, 0, wide, 120};
    shWinDrawText(t.c.dc, k.text, 0, &r, k.format, nullptr);
    // The search covers the first band only, so the second line cannot widen the result. A
    // justified line ended by CR LF keeps its natural width, while one ended by wrapping must
    // reach 150.
    RECT first = t.c.changed(RGB(255, 255, 255), RECT{0, 0, 200, t.tm.tmHeight});
    // Glyph ink need not touch the edges of its character cell, hence the tolerance of two pixels.
    EXPECT_NEAR(k.first_line_left, first.left, 2) << k.format << " " << k.text;
    EXPECT_NEAR(k.first_line_right, first.right, 2) << k.format << " " << k.text;
  }
}

TEST(WinDrawText, DrawingStopsAtTheBottomAndInsideTheClipRegion) {
  TextCanvas t;
  const int h = t.tm.tmHeight;
  // The bottom is tested after each line is drawn. At y = 2h the limit 2h + 1 is not reached, so a
  // third line follows; at 3h drawing stops before "ddd".
  RECT r = {0, 0, t.width("aaa") + 1, 2 * h + 1};
  EXPECT_EQ(3 * h, shWinDrawText(t.c.dc, "aaa bbb ccc ddd", 0, &r, 0, nullptr));
  EXPECT_EQ(0, t.c.count(RECT{0, 3 * h, 200, 120}, RGB(255, 255, 255), false));
  t.c.clear(RGB(255, 255, 255));
  RECT wide = {0, 0, 200, 120};
  HRGN left = CreateRectRgn(0, 0, 10, 120);
  // The rectangle spans the whole canvas, so only the region can keep ink out of the columns from
  // 10 on.
  shWinDrawText(t.c.dc, "abcdefgh", 0, &wide, 0, left);
  EXPECT_GT(t.c.count(RECT{0, 0, 10, h}, RGB(255, 255, 255), false), 0);
  EXPECT_EQ(0, t.c.count(RECT{10, 0, 200, 120}, RGB(255, 255, 255), false));
  // SelectClipRgn works with a copy, so the region still belongs to the test and has to be deleted
  // here.
  DeleteObject(left);
}

}  // namespace
