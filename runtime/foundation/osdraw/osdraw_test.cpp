// Borders in the system's colours and texts shortened to fit a width.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "dib_canvas.h"
#include "osdraw.h"
#include "wingdi.h"
#include "winuser.h"

namespace {

// The surface as text art, '.' for white, rows ended by newlines.
std::string art(const DibCanvas& s, std::vector<std::pair<COLORREF, char>> keys) {
  // The list is taken by value, so putting white in front leaves the caller's copy alone. The
  // expected pictures end every row with a newline, the last one included, hence the one added
  // after the canvas's text.
  keys.insert(keys.begin(), {RGB(255, 255, 255), '.'});
  return s.art(keys, '\n') + "\n";
}

TEST(OsDraw, SystemColoursOfThisVersionAreTheSystemsOwn) {
  // From version 4 on, effective_index passes each index through, which this equality relies on.
  // On an older version 21 and 22 would be answered with the colours of 6 and 15.
  for (int index : {6, 15, 16, 20, 21, 22}) EXPECT_EQ(GetSysColor(index), osGetSysColor(index)) << index;
}

TEST(OsDraw, FlatEdgesDrawTheNamedSidesWithTheRightEndsIncluded) {
  // LineTo leaves out its end point, so the paths run one pixel past where they must stop. For
  // right and bottom here the path is (1,3), (4,3), (4,0), and the pixel at row 1 is still drawn.
  // Combinations without a path of their own, such as left and right, are drawn side by side as
  // single lines. No side at all draws nothing but still returns 1.
  struct Case {
    UINT sides;
    const char* art;
  } cases[] = {
      {OS_SIDE_ALL, "......\n.####.\n.#..#.\n.####.\n......\n"},
      {OS_SIDE_LEFT | OS_SIDE_TOP, "......\n.####.\n.#....\n.#....\n......\n"},
      {OS_SIDE_RIGHT | OS_SIDE_BOTTOM, "......\n....#.\n....#.\n.####.\n......\n"},
      {OS_SIDE_LEFT, "......\n.#....\n.#....\n.#....\n......\n"},
      {OS_SIDE_TOP, "......\n.####.\n......\n......\n......\n"},
      {OS_SIDE_RIGHT, "......\n....#.\n....#.\n....#.\n......\n"},
      {OS_SIDE_BOTTOM, "......\n......\n......\n.####.\n......\n"},
      {OS_SIDE_LEFT | OS_SIDE_RIGHT, "......\n.#..#.\n.#..#.\n.#..#.\n......\n"},
      {OS_SIDE_TOP | OS_SIDE_RIGHT | OS_SIDE_BOTTOM, "......\n.####.\n....#.\n.####.\n......\n"},
      {0, "......\n......\n......\n......\n......\n"},
  };
  const COLORREF red = RGB(200, 0, 0);
  for (const Case& c : cases) {
    // The rectangle covers columns 1 to 4 and rows 1 to 3, which leaves a white margin of one
    // pixel where a line drawn too far would show.
    DibCanvas s(6, 5);
    RECT r = {1, 1, 5, 4};
    EXPECT_EQ(1, osDrawEdge2D(s.dc, &r, red, c.sides));
    EXPECT_EQ(c.art, art(s, {{red, '#'}})) << "sides " << c.sides;
  }
}

TEST(OsDraw, TheColourArgumentIsStockBlackOrWhiteASystemColourOrRgb) {
  // With this value set, the system colour case shows that the argument is looked up as an index.
  // Taken as a colour, index 16 would give RGB(16, 0, 0).
  SetSysColors(1, (const int[]){COLOR_3DSHADOW}, (const COLORREF[]){RGB(1, 2, 3)});
  struct Case {
    COLORREF colour;
    UINT flags;
    COLORREF drawn;
  } cases[] = {
      {RGB(9, 9, 9), OS_DRAW_BLACK, RGB(0, 0, 0)},
      {RGB(9, 9, 9), OS_DRAW_WHITE, RGB(255, 255, 255)},
      {COLOR_3DSHADOW, OS_DRAW_SYSCOLOR, RGB(1, 2, 3)},
      {RGB(10, 20, 30), 0, RGB(10, 20, 30)},
  };
  for (const Case& c : cases) {
    DibCanvas line(4, 3), fill(4, 3);
    // Grey lets the white case be told from pixels that were not drawn.
    line.clear(RGB(128, 128, 128));
    fill.clear(RGB(128, 128, 128));
    RECT r = {0, 0, 4, 3};
    osDrawEdge2D(line.dc, &r, c.colour, c.flags | OS_SIDE_TOP);
    osDrawMiddle(fill.dc, &r, c.colour, c.flags, 0);
    // The line covers row 0 only, so row 1 must stay grey, while the fill with inset 0 must reach
    // the last column and row, (3, 2).
    EXPECT_EQ(c.drawn, line.colour_at(2, 0)) << c.flags;
    EXPECT_EQ(RGB(128, 128, 128), line.colour_at(2, 1)) << c.flags;
    EXPECT_EQ(c.drawn, fill.colour_at(3, 2)) << c.flags;
  }
}

TEST(OsDraw, TheMiddleMovesInwardOnlyOnTheNamedSides) {
  DibCanvas s(7, 6);
  RECT r = {0, 0, 7, 6};
  // Left moves from 0 to 2 and bottom from 6 to 4, so columns 2 to 6 of rows 0 to 3 are filled.
  osDrawMiddle(s.dc, &r, RGB(0, 0, 255), OS_SIDE_LEFT | OS_SIDE_BOTTOM, 2);
  EXPECT_EQ("..#####\n..#####\n..#####\n..#####\n.......\n.......\n", art(s, {{RGB(0, 0, 255), '#'}}));
  EXPECT_EQ(0, osDrawMiddle(nullptr, &r, 0, 0, 0));
  EXPECT_EQ(0, osDrawMiddle(s.dc, nullptr, 0, 0, 0));
}

// Keys of the three-dimensional colours in art.
std::vector<std::pair<COLORREF, char>> edge_keys() {
  // The colours are read at the time of the call, so distinct_edge_colours has to run first for
  // the letters to be unambiguous.
  return {{GetSysColor(22), 'L'}, {GetSysColor(21), 'D'}, {GetSysColor(20), 'H'},
          {GetSysColor(16), 'S'}, {GetSysColor(15), 'F'}};
}

void distinct_edge_colours() {
  // Each index gets a grey made from its own number, because system colours may coincide and a
  // picture could then not show which index was used.
  const int idx[] = {15, 16, 20, 21, 22};
  const COLORREF col[] = {RGB(15, 15, 15), RGB(16, 16, 16), RGB(20, 20, 20), RGB(21, 21, 21), RGB(22, 22, 22)};
  SetSysColors(5, idx, col);
}

TEST(OsDraw, ARaisedBorderIsLightAndDarkOutsideHighlightAndShadowInside) {
  distinct_edge_colours();
  DibCanvas s(8, 7);
  RECT r = {1, 1, 7, 6};
  // The outer edge lies on the rectangle, the inner one a pixel further in, and the middle is
  // inset by 2 levels to {3, 3, 5, 4}, which leaves two F pixels. Right and bottom are drawn after
  // left and top, so the shared corners take the darker colour.
  osDrawEdge3D(s.dc, &r, OS_EDGE_RAISEDOUTER | OS_EDGE_RAISEDINNER | OS_EDGE_MIDDLE, OS_SIDE_ALL);
  EXPECT_EQ(
      "........\n"
      ".LLLLLD.\n"
      ".LHHHSD.\n"
      ".LHFFSD.\n"
      ".LSSSSD.\n"
      ".DDDDDD.\n"
      "........\n",
      art(s, edge_keys()));
}

// The soft flag changes the left and top colour only; right and bottom stay the same within each
// pair of cases.
TEST(OsDraw, EachEdgeKindHasItsColoursAndItsSoftForm) {
  distinct_edge_colours();
  struct Case {
    UINT edges;
    int left_top, right_bottom;
  } cases[] = {
      {OS_EDGE_RAISEDOUTER, 22, 21},
      {OS_EDGE_RAISEDOUTER | OS_EDGE_SOFT, 20, 21},
      {OS_EDGE_SUNKENOUTER, 16, 20},
      {OS_EDGE_SUNKENOUTER | OS_EDGE_SOFT, 21, 20},
      {OS_EDGE_RAISEDINNER, 20, 16},
      {OS_EDGE_RAISEDINNER | OS_EDGE_SOFT, 22, 16},
      {OS_EDGE_SUNKENINNER, 21, 22},
      {OS_EDGE_SUNKENINNER | OS_EDGE_SOFT, 16, 22},
  };
  for (const Case& c : cases) {
    DibCanvas s(5, 5);
    RECT r = {0, 0, 5, 5};
    osDrawEdge3D(s.dc, &r, c.edges, OS_SIDE_ALL);
    // The points lie away from the corners, where right and bottom draw over left and top. An
    // inner edge without an outer one is not inset, so the same points serve all kinds. The centre
    // stays white because no middle is asked for.
    EXPECT_EQ(GetSysColor(c.left_top), s.colour_at(1, 0)) << c.edges;
    EXPECT_EQ(GetSysColor(c.left_top), s.colour_at(0, 2)) << c.edges;
    EXPECT_EQ(GetSysColor(c.right_bottom), s.colour_at(4, 2)) << c.edges;
    EXPECT_EQ(GetSysColor(c.right_bottom), s.colour_at(2, 4)) << c.edges;
    EXPECT_EQ(RGB(255, 255, 255), s.colour_at(2, 2)) << c.edges;
  }
}

TEST(OsDraw, ASunkenInnerEdgeAloneFillsTheMiddleOnePixelIn) {
  distinct_edge_colours();
  DibCanvas s(6, 5);
  RECT r = {0, 0, 6, 5};
  // The middle flag is given among the sides here, as osDrawEdge3D looks for it in both arguments.
  // One level of inset applies to the named sides only, so the fill reaches the right and bottom
  // borders.
  osDrawEdge3D(s.dc, &r, OS_EDGE_SUNKENINNER, OS_SIDE_LEFT | OS_SIDE_TOP | OS_EDGE_MIDDLE);
  EXPECT_EQ("DDDDDD\nDFFFFF\nDFFFFF\nDFFFFF\nDFFFFF\n", art(s, edge_keys()));
}

// The width in which `fitting` characters of text fit by its average width.
int width_for(HDC dc, const char* text, int fitting) {
  // osFitTextArea divides the width by this same whole-number average, so multiplying by it gives
  // back exactly `fitting` in any font. An empty text has no average, and its width does not
  // matter because the function returns before using it.
  LONG len = (LONG)strlen(text);
  SIZE size{};
  GetTextExtentPoint32A(dc, text, (int)len, &size);
  return len ? (int)(size.cx / len) * fitting : fitting;
}

std::string fit(HDC dc, const char* text, int fitting) {
  // The text is edited in place, so a literal needs a writable copy, and it must stay shorter than
  // this buffer.
  char buf[300];
  strcpy(buf, text);
  int n = osFitTextArea(dc, width_for(dc, text, fitting), buf);
  EXPECT_EQ((int)strlen(buf), n) << text;
  return buf;
}

TEST(OsFitText, TextsAreShortenedInTheMiddleOrByPathComponents) {
  DibCanvas s(4, 4);
  // Three characters are set aside for the dots. Width 10 leaves 7, so a plain text keeps 3 bytes
  // at each end. Width 23 leaves the path 20: "\\dir3\\file.txt" (14) and "C:\\" fit, but going on
  // to "dir1\\" would not. In the Japanese case the 3 bytes at each end shrink to one whole
  // character of 2, which needs 0x82 to count as a lead byte.
  struct Case {
    const char* text;
    int fitting;
    const char* result;
  } cases[] = {
      {"abcdefghijklmnopqrst", 10, "abc...rst"},
      {"abcdefghijklmnopqrst", 21, "abcdefghijklmnopqrst"},
      {"abcdefghijklmnopqrst", 3, "..."},
      {"abcdefghijklmnopqrst", 2, ".."},
      {"abcdefghijklmnopqrst", 0, ""},
      {"C:\\dir1\\dir2\\dir3\\file.txt", 23, "C:\\...\\dir3\\file.txt"},
      // Nothing of the end fits: the start grows by components instead.
      {"C:\\dir1\\dir2\\dir3\\file.txt", 12, "C:\\dir1\\..."},
      // One backslash is not a path.
      {"C:\\averyveryverylongname.txt", 12, "C:\\a....txt"},
      // The last component alone never fits.
      {"C:\\dir\\averyveryverylongname.txt", 12, "C:\\dir\\..."},
      {"\\\\averyveryverylongname\\x", 8, "\\\\...\\x"},
      // Japanese texts lose whole characters only.
      {"\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1", 10,
       "\x82\xa0...\x82\xb1"},
      {"", 5, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, fit(s.dc, c.text, c.fitting)) << c.text << " in " << c.fitting;
  char text[] = "x";
  EXPECT_EQ(-1, osFitTextArea(nullptr, 10, text));
  EXPECT_EQ(-1, osFitTextArea(s.dc, 10, nullptr));
}

TEST(OsFitText, AControlsTextFitsItsClientWidthInItsFont) {
  HFONT font = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Courier New");
  const char* text = "abcdefghijklmnopqrst";
  DibCanvas s(4, 4);
  // The width must be measured in the control's font, since osFitTextCtrl selects the font that
  // WM_GETFONT reports before it measures.
  HGDIOBJ old = SelectObject(s.dc, font);
  int width = width_for(s.dc, text, 10);
  SelectObject(s.dc, old);
  // A popup without a border has a client area as wide as the window, so exactly 10 average
  // characters fit and 9 bytes result.
  HWND w = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, width, 30, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, w);
  SendMessageA(w, WM_SETFONT, (WPARAM)font, 0);
  char buf[32];
  strcpy(buf, text);
  EXPECT_EQ(9, osFitTextCtrl(w, buf));
  EXPECT_STREQ("abc...rst", buf);
  // The window goes first, as it still uses the font.
  DestroyWindow(w);
  DeleteObject(font);
}

}  // namespace
