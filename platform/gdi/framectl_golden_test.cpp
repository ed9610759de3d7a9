// Every edge and every frame control in the default system colours,
// compared with golden pictures a person has looked at.
#include "gdi_fixture.h"

namespace {

// Draws tables of edges and frame controls into one canvas per test and compares each canvas with
// a stored picture. Every combination gets its own cell, with the row and column taken from its
// place in the tables, so reordering or inserting an entry moves cells and changes the picture.
// Whatever the drawing calls leave unpainted keeps the teal background, which makes transparent
// middles and missing sides visible.
const COLORREF kTeal = RGB(0, 128, 128);

}  // namespace

TEST(GdiGolden, EdgesOfEveryKindAndFlag) {
  const UINT edges[] = {BDR_RAISEDOUTER, BDR_SUNKENOUTER, BDR_RAISEDINNER, BDR_SUNKENINNER,
                        EDGE_RAISED,     EDGE_SUNKEN,     EDGE_ETCHED,     EDGE_BUMP};
  const UINT flags[] = {BF_RECT,
                        BF_RECT | BF_SOFT,
                        BF_RECT | BF_MIDDLE,
                        BF_RECT | BF_FLAT | BF_MIDDLE,
                        BF_RECT | BF_MONO | BF_MIDDLE,
                        BF_TOPLEFT,
                        BF_BOTTOMRIGHT,
                        BF_LEFT | BF_RIGHT,
                        BF_TOP | BF_BOTTOM,
                        BF_DIAGONAL_ENDTOPRIGHT | BF_MIDDLE,
                        BF_DIAGONAL_ENDTOPLEFT | BF_MIDDLE,
                        BF_DIAGONAL_ENDBOTTOMLEFT | BF_MIDDLE,
                        BF_DIAGONAL_ENDBOTTOMRIGHT | BF_MIDDLE | BF_SOFT};
  const int cw = 22, ch = 18;
  // 13 flag sets of 22 pixels by 8 edges of 18 give a canvas of 286 x 144, which grows with the
  // tables.
  Canvas32 c(cw * (int)std::size(flags), ch * (int)std::size(edges), kTeal);
  for (size_t row = 0; row < std::size(edges); ++row)
    for (size_t col = 0; col < std::size(flags); ++col) {
      int x = (int)col * cw, y = (int)row * ch;
      // Two pixels off each side leave an 18 x 14 rectangle and a 4-pixel teal gap between
      // neighbours, so drawing outside the rectangle shows up.
      RECT r{x + 2, y + 2, x + cw - 2, y + ch - 2};
      ASSERT_TRUE(DrawEdge(c.dc, &r, edges[row], flags[col]));
    }
  EXPECT_TRUE(matches_golden(c, "edges"));
}

TEST(GdiGolden, FrameControlsOfEveryKindAndState) {
  struct Row {
    UINT type;
    std::vector<UINT> states;
  };
  // Each entry is one row of the picture; a shorter one leaves the cells at its right end teal.
  const Row rows[] = {
      {DFC_BUTTON,
       {DFCS_BUTTONPUSH, DFCS_BUTTONPUSH | DFCS_PUSHED, DFCS_BUTTONPUSH | DFCS_CHECKED,
        DFCS_BUTTONPUSH | DFCS_INACTIVE, DFCS_BUTTONPUSH | DFCS_FLAT, DFCS_BUTTONPUSH | DFCS_MONO,
        DFCS_BUTTONPUSH | DFCS_TRANSPARENT, DFCS_BUTTONPUSH | DFCS_HOT}},
      {DFC_BUTTON,
       {DFCS_BUTTONCHECK, DFCS_BUTTONCHECK | DFCS_CHECKED, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE,
        DFCS_BUTTONCHECK | DFCS_PUSHED, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_FLAT,
        DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_MONO, DFCS_BUTTON3STATE | DFCS_CHECKED, DFCS_BUTTON3STATE}},
      {DFC_BUTTON,
       {DFCS_BUTTONRADIO, DFCS_BUTTONRADIO | DFCS_CHECKED, DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_INACTIVE,
        DFCS_BUTTONRADIO | DFCS_PUSHED, DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_FLAT,
        DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_MONO, DFCS_BUTTONRADIOIMAGE | DFCS_CHECKED, DFCS_BUTTONRADIOMASK}},
      {DFC_SCROLL,
       {DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT, DFCS_SCROLLCOMBOBOX,
        DFCS_SCROLLUP | DFCS_PUSHED, DFCS_SCROLLDOWN | DFCS_INACTIVE, DFCS_SCROLLLEFT | DFCS_FLAT,
        DFCS_SCROLLSIZEGRIP, DFCS_SCROLLSIZEGRIPRIGHT}},
      {DFC_CAPTION,
       {DFCS_CAPTIONCLOSE, DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE, DFCS_CAPTIONHELP,
        DFCS_CAPTIONCLOSE | DFCS_PUSHED, DFCS_CAPTIONMAX | DFCS_INACTIVE, DFCS_CAPTIONHELP | DFCS_MONO}},
      {DFC_MENU, {DFCS_MENUARROW, DFCS_MENUCHECK, DFCS_MENUBULLET, DFCS_MENUARROWRIGHT}},
      {DFC_POPUPMENU, {DFCS_MENUARROW, DFCS_MENUCHECK | DFCS_TRANSPARENT, DFCS_MENUBULLET | DFCS_TRANSPARENT}},
  };
  const int side = 20;
  // The width is fixed at 10 cells, the length of the scroll row, so a longer row needs a wider
  // canvas. The height follows the table: 7 rows of 20 make 140.
  Canvas32 c(side * 10, side * (int)std::size(rows), kTeal);
  for (size_t row = 0; row < std::size(rows); ++row)
    for (size_t col = 0; col < rows[row].states.size(); ++col) {
      int x = (int)col * side, y = (int)row * side;
      // A 16 x 16 control, large enough for the 12-pixel radio art and the 13-pixel check box at
      // full size; scroll arrows come out (16 + 2) / 4 = 4 lines deep.
      RECT r{x + 2, y + 2, x + side - 2, y + side - 2};
      // Fatal, so a refused combination is reported by its row and column instead of as a picture
      // mismatch.
      ASSERT_TRUE(DrawFrameControl(c.dc, &r, rows[row].type, rows[row].states[col])) << row << " " << col;
    }
  EXPECT_TRUE(matches_golden(c, "frame_controls"));
}
