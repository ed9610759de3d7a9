// Regions: what CombineRgn answers and makes, region data in and out, the
// drawing of regions and the clip calls that take them.
#include <string.h>

#include "gdi_fixture.h"
#include "region_fixture.h"

namespace {

// Checks the region calls against two kinds of expected text: lists of rectangles, read and
// written by region() and rects_of(), and pictures of a small canvas with one letter a pixel. The
// combine and data tests work on region handles alone, while the drawing and clip tests fill a
// Canvas32 and compare the pixels that changed. These colours are the canvas background and the
// brushes, and the pictures' legends map them to letters. State set on a DC, such as origin,
// mapping mode, clip or raster operation, lasts until it is set back, so the order of steps inside
// a test matters.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

}  // namespace

// Runs a table of source pairs through CombineRgn and compares both the answered type and the
// exact rectangles. The lists can be compared as text because pixman keeps a region in one
// canonical form: bands sorted from the top, with equal neighbouring bands merged. So 0,0,4,4
// united with 2,2,6,6 splits at y = 2 and y = 4 into three bands, while two squares sharing a
// whole edge come back as one rectangle.
TEST(GdiRegionCombine, AnswersTheTypeAndMakesTheBands) {
  struct Case {
    const char* a;
    int mode;
    const char* b;
    int type;
    const char* rects;  // bands from the top, each from the left
  } cases[] = {
      {"0,0,4,4", RGN_AND, "2,2,6,6", SIMPLEREGION, "2,2,4,4"},
      {"0,0,2,2", RGN_AND, "2,2,4,4", NULLREGION, ""},
      {"0,0,4,4", RGN_AND, "", NULLREGION, ""},
      {"0,0,4,4", RGN_OR, "2,2,6,6", COMPLEXREGION, "0,0,4,2 0,2,6,4 2,4,6,6"},
      {"0,0,4,4", RGN_OR, "4,0,8,4", SIMPLEREGION, "0,0,8,4"},
      {"0,0,4,4", RGN_OR, "0,4,4,8", SIMPLEREGION, "0,0,4,8"},
      {"0,0,4,4", RGN_OR, "", SIMPLEREGION, "0,0,4,4"},
      {"0,0,2,2", RGN_OR, "4,0,6,2", COMPLEXREGION, "0,0,2,2 4,0,6,2"},
      {"0,0,4,4", RGN_XOR, "2,2,6,6", COMPLEXREGION, "0,0,4,2 0,2,2,4 4,2,6,4 2,4,6,6"},
      {"0,0,4,4", RGN_XOR, "0,0,4,4", NULLREGION, ""},
      {"0,0,4,4", RGN_XOR, "0,0,2,4", SIMPLEREGION, "2,0,4,4"},
      {"0,0,6,6", RGN_DIFF, "2,2,4,4", COMPLEXREGION, "0,0,6,2 0,2,2,4 4,2,6,4 0,4,6,6"},
      {"0,0,4,4", RGN_DIFF, "-1,-1,5,5", NULLREGION, ""},
      {"0,0,4,4", RGN_DIFF, "2,0,4,4", SIMPLEREGION, "0,0,2,4"},
      {"", RGN_DIFF, "0,0,4,4", NULLREGION, ""},
      {"0,0,2,2 3,3,5,5", RGN_AND, "1,1,4,4", COMPLEXREGION, "1,1,2,2 3,3,4,4"},
      {"1,2,3,4", RGN_COPY, "0,0,9,9", SIMPLEREGION, "1,2,3,4"},
      {"", RGN_COPY, "0,0,9,9", NULLREGION, ""},
  };
  // Starts with a rectangle that no case expects and is reused across the table, so a call that
  // left the destination alone would show up as a wrong list.
  HRGN dst = CreateRectRgn(7, 7, 9, 9);
  for (const Case& c : cases) {
    HRGN a = region(c.a), b = region(c.b);
    EXPECT_EQ(CombineRgn(dst, a, b, c.mode), c.type) << c.a << " " << c.mode << " " << c.b;
    EXPECT_EQ(rects_of(dst), c.rects) << c.a << " " << c.mode << " " << c.b;
    // In place, the destination one of the sources, gives the same.
    EXPECT_EQ(CombineRgn(a, a, b, c.mode), c.type);
    // The in-place call has overwritten a by now, which is why it comes after the call that needed
    // the original a. It works because CombineRgn builds its result in a separate Region before
    // assigning the destination.
    EXPECT_TRUE(EqualRgn(a, dst)) << c.a << " " << c.mode << " " << c.b;
    DeleteObject(a);
    DeleteObject(b);
  }
  DeleteObject(dst);
}

// The modes 0 and 6 lie just outside the range RGN_AND to RGN_COPY, and the brush is a live GDI
// handle of the wrong type, unlike the null handles. CombineRgn checks handles and mode before it
// assigns anything, so dst must still read 1,1,2,2 after each refusal.
TEST(GdiRegionCombine, RefusesBadModesAndHandlesAndLeavesTheDestination) {
  HRGN dst = CreateRectRgn(1, 1, 2, 2), a = CreateRectRgn(0, 0, 4, 4);
  HBRUSH brush = CreateSolidBrush(kRed);
  struct Case {
    HRGN dst, a, b;
    int mode;
  } cases[] = {
      {dst, a, a, 0},        {dst, a, a, 6},       {dst, a, nullptr, RGN_AND}, {dst, nullptr, a, RGN_OR},
      {nullptr, a, a, RGN_OR}, {dst, a, (HRGN)brush, RGN_XOR}, {(HRGN)brush, a, a, RGN_COPY},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CombineRgn(c.dst, c.a, c.b, c.mode), ERROR) << c.mode;
    EXPECT_EQ(rects_of(dst), "1,1,2,2") << c.mode;
  }
  // For RGN_COPY the first source also stands in for the second, so the null handle is never
  // looked up.
  EXPECT_EQ(CombineRgn(dst, a, nullptr, RGN_COPY), SIMPLEREGION) << "a copy needs no second source";
  DeleteObject(brush);
  DeleteObject(a);
  DeleteObject(dst);
}

// Follows the usual two-step use of GetRegionData, a size query and then the real call, and feeds
// the result back to ExtCreateRegion. With a 32-byte header and four 16-byte rectangles the size
// is 96 bytes.
TEST(GdiRegionData, SizeQueryHeaderAndRoundTrip) {
  HRGN rgn = region("0,0,6,2 0,2,2,4 4,2,6,4 0,4,6,6");
  DWORD need = GetRegionData(rgn, 0, nullptr);
  EXPECT_EQ(need, sizeof(RGNDATAHEADER) + 4 * sizeof(RECT));
  // Eight bytes more than needed, filled with a pattern, so that a write past the data or a write
  // by a refused call can be seen.
  std::vector<char> buf(need + 8, '\x55');
  RGNDATA* data = (RGNDATA*)buf.data();
  EXPECT_EQ(GetRegionData(rgn, need - 1, data), 0u) << "too small";
  EXPECT_EQ(buf[0], '\x55') << "and nothing written";
  // On success the answer is the buffer size passed in, not the size needed: 104 here, not 96. A
  // caller that compares the answer with the needed size must pass exactly that size, as
  // rects_of() does.
  EXPECT_EQ(GetRegionData(rgn, need + 8, data), need + 8);
  EXPECT_EQ(data->rdh.dwSize, sizeof(RGNDATAHEADER));
  EXPECT_EQ(data->rdh.iType, (DWORD)RDH_RECTANGLES);
  EXPECT_EQ(data->rdh.nCount, 4u);
  EXPECT_EQ(data->rdh.nRgnSize, 4 * sizeof(RECT));
  EXPECT_EQ(data->rdh.rcBound, (RECT{0, 0, 6, 6}));
  EXPECT_EQ(buf[need], '\x55') << "nothing past the data";

  HRGN copy = ExtCreateRegion(nullptr, need, data);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(EqualRgn(copy, rgn));
  EXPECT_EQ(GetRgnBox(copy, nullptr), ERROR);
  RECT box{};
  EXPECT_EQ(GetRgnBox(copy, &box), COMPLEXREGION);

  // Moved and scaled by a transform.
  XFORM x{2, 0, 0, 3, 10, -1};
  // Edges map as x' = 2x + 10 and y' = 3y - 1, so 0,0,6,2 becomes 10,-1,22,5. Edges shared by two
  // rectangles map to the same value, so the ring stays closed.
  HRGN moved = ExtCreateRegion(&x, need, data);
  EXPECT_EQ(rects_of(moved), "10,-1,22,5 10,5,14,11 18,5,22,11 10,11,22,17");
  DeleteObject(moved);

  HRGN empty = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetRegionData(empty, 0, nullptr), sizeof(RGNDATAHEADER));
  RGNDATAHEADER h{};
  // A bare header is a large enough buffer here, because an empty region has no rectangles to
  // write after it.
  EXPECT_EQ(GetRegionData(empty, sizeof h, (RGNDATA*)&h), sizeof h);
  EXPECT_EQ(h.nCount, 0u);
  EXPECT_EQ(h.rcBound, (RECT{0, 0, 0, 0}));
  // A count of zero is valid input: the result is a real handle to an empty region, not null, and
  // has to be deleted like any other.
  HRGN none = ExtCreateRegion(nullptr, sizeof h, (const RGNDATA*)&h);
  EXPECT_EQ(GetRgnBox(none, &box), NULLREGION) << "a header without rectangles";
  DeleteObject(none);
  EXPECT_EQ(GetRegionData(nullptr, 0, nullptr), 0u);
  DeleteObject(empty);
  DeleteObject(copy);
  DeleteObject(rgn);
}

// Spoils one property of a valid block at a time and expects a null handle with
// ERROR_INVALID_PARAMETER. The struct mirrors the layout of RGNDATA, a 32-byte header directly
// followed by two rectangles, 64 bytes in total.
TEST(GdiRegionData, ExtCreateRegionRefusesDataOutsideItsBuffer) {
  struct Data {
    RGNDATAHEADER h;
    RECT r[2];
  };
  const Data good{{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 2, 2 * sizeof(RECT), {0, 0, 4, 4}},
                  {{0, 0, 2, 2}, {2, 2, 4, 4}}};
  // The byte count is what the call is told, while the block in memory keeps its full size. With
  // 63 bytes, (63 - 32) / 16 leaves room for one rectangle, not two. The wrapping count times 16
  // would be just 16 in 32 bits, so the check has to divide the space left instead of multiplying
  // the count. The header size must be compared with the byte count before it is subtracted, or
  // the unsigned difference would wrap.
  struct Case {
    const char* what;
    DWORD bytes;
    void (*spoil)(Data&);
    const XFORM* x;
  } cases[] = {
      {"fewer bytes than the header", sizeof(RGNDATAHEADER) - 1, nullptr, nullptr},
      {"a rectangle past the bytes", sizeof(Data) - 1, nullptr, nullptr},
      {"another type", sizeof(Data), [](Data& d) { d.h.iType = 2; }, nullptr},
      {"a short header", sizeof(Data), [](Data& d) { d.h.dwSize = 16; }, nullptr},
      {"a header past the bytes", sizeof(Data), [](Data& d) { d.h.dwSize = sizeof(Data) + 4; }, nullptr},
      {"a count that wraps", sizeof(Data), [](Data& d) { d.h.nCount = 0x10000001u; }, nullptr},
      {"a count past the bytes", sizeof(Data), [](Data& d) { d.h.nCount = 3; }, nullptr},
  };
  for (const Case& c : cases) {
    Data d = good;
    if (c.spoil) c.spoil(d);
    // Cleared each round so that the error left by the previous case can't pass for this one.
    SetLastError(0);
    EXPECT_EQ(ExtCreateRegion(c.x, c.bytes, (const RGNDATA*)&d), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER) << c.what;
  }
  // A quarter turn: eM12 and eM21 are not zero, and ExtCreateRegion takes just scaling and moving.
  XFORM turn{0, 1, -1, 0, 0, 0};
  EXPECT_EQ(ExtCreateRegion(&turn, sizeof(Data), (const RGNDATA*)&good), nullptr) << "a rotation";
  EXPECT_EQ(ExtCreateRegion(nullptr, sizeof(Data), nullptr), nullptr);
  HRGN rgn = ExtCreateRegion(nullptr, sizeof(Data), (const RGNDATA*)&good);
  EXPECT_EQ(rects_of(rgn), "0,0,2,2 2,2,4,4");
  DeleteObject(rgn);
  // Overlapping rectangles and corners in any order make their union.
  Data overlap{good.h, {{3, 3, 0, 0}, {1, 1, 4, 4}}};
  // The first rectangle is put in order as 0,0,3,3. Its union with 1,1,4,4 has bands that break at
  // y = 1 and y = 3.
  rgn = ExtCreateRegion(nullptr, sizeof(Data), (const RGNDATA*)&overlap);
  EXPECT_EQ(rects_of(rgn), "0,0,3,1 0,1,4,3 1,3,4,4");
  DeleteObject(rgn);
}

// Draws one L-shaped region in several ways on a canvas of 9 by 8 pixels. The frame pictures show
// how the shrinking works: it moves the region left, right, up and down but not diagonally, so the
// pixel at (3,3) in the inner corner of the L stays white. With a frame two wide, the leg of three
// pixels has no inside left and comes out solid.
TEST(GdiRegionDraw, FillFramePaintAndInvert) {
  Canvas32 c(9, 8);
  const std::vector<std::pair<COLORREF, char>> legend{{kWhite, '.'}, {kRed, 'r'}, {kBlue, 'b'}, {RGB(0, 0, 0), 'k'}};
  // An L: a bar across the top and a leg down the left, 30 pixels.
  HRGN ell = region("1,1,8,4 1,4,4,7");
  HBRUSH red = CreateSolidBrush(kRed), blue = CreateSolidBrush(kBlue);
  struct Case {
    const char* what;
    BOOL (*draw)(HDC, HRGN, HBRUSH);
    const char* art;
  } cases[] = {
      {"fill", [](HDC d, HRGN r, HBRUSH b) { return FillRgn(d, r, b); },
       ".........|.rrrrrrr.|.rrrrrrr.|.rrrrrrr.|.rrr.....|.rrr.....|.rrr.....|........."},
      {"a frame one pixel each way", [](HDC d, HRGN r, HBRUSH b) { return FrameRgn(d, r, b, 1, 1); },
       ".........|.rrrrrrr.|.r.....r.|.r..rrrr.|.r.r.....|.r.r.....|.rrr.....|........."},
      {"a frame two wide, one high", [](HDC d, HRGN r, HBRUSH b) { return FrameRgn(d, r, b, 2, 1); },
       ".........|.rrrrrrr.|.rr...rr.|.rr.rrrr.|.rrr.....|.rrr.....|.rrr.....|........."},
      {"invert", [](HDC d, HRGN r, HBRUSH) { return InvertRgn(d, r); },
       ".........|.kkkkkkk.|.kkkkkkk.|.kkkkkkk.|.kkk.....|.kkk.....|.kkk.....|........."},
  };
  for (const Case& k : cases) {
    c.clear(kWhite);
    ASSERT_TRUE(k.draw(c.dc, ell, red)) << k.what;
    EXPECT_EQ(c.art(RECT{0, 0, 9, 8}, legend), k.art) << k.what;
  }
  // Relies on "invert" being the last case in the table, since its picture must still be on the
  // canvas. All 72 pixels are white again afterwards.
  InvertRgn(c.dc, ell);
  EXPECT_EQ(c.count(kWhite), 72) << "inverting twice restores";

  // PaintRgn takes the selected brush and the binary raster operation.
  c.clear(kRed);
  HGDIOBJ old = SelectObject(c.dc, blue);
  SetROP2(c.dc, R2_XORPEN);  // red ^ blue = magenta
  ASSERT_TRUE(PaintRgn(c.dc, ell));
  EXPECT_EQ(c.count(RGB(255, 0, 255)), 30);
  SetROP2(c.dc, R2_COPYPEN);
  PaintRgn(c.dc, ell);
  EXPECT_EQ(c.count(kBlue), 30);
  // Deselected here because blue is deleted at the end of the test, and a brush should not be
  // deleted while a DC holds it.
  SelectObject(c.dc, old);

  // The region is in logical units: it moves with the origins and scales with the mapping.
  c.clear(kWhite);
  SetViewportOrgEx(c.dc, 1, 1, nullptr);
  FillRgn(c.dc, ell, blue);
  // The L's box 1,1,8,7 moves by one to 2,2,9,8, which just fits the canvas, so nothing is cut
  // off.
  EXPECT_EQ(c.changed(kWhite), (RECT{2, 2, 9, 8}));
  SetViewportOrgEx(c.dc, 0, 0, nullptr);
  c.clear(kWhite);
  // The mode comes first, because the viewport extents can't be changed under MM_TEXT.
  SetMapMode(c.dc, MM_ANISOTROPIC);
  SetViewportExtEx(c.dc, 2, 2, nullptr);  // two pixels a unit
  HRGN dot = CreateRectRgn(1, 1, 2, 3);
  FillRgn(c.dc, dot, red);
  EXPECT_EQ(c.art(RECT{0, 0, 5, 7}, legend), ".....|.....|..rr.|..rr.|..rr.|..rr.|.....");
  c.clear(kWhite);
  FrameRgn(c.dc, ell, red, 1, 1);  // a frame two pixels wide in device units
  // The scaled L runs past the canvas, so just its top left corner is looked at. A frame one pixel
  // wide would colour three of these four pixels.
  EXPECT_EQ(c.count(RECT{2, 2, 4, 4}, kRed), 4);
  SetMapMode(c.dc, MM_TEXT);

  EXPECT_FALSE(FillRgn(c.dc, ell, nullptr));
  EXPECT_FALSE(FillRgn(c.dc, nullptr, red));
  EXPECT_FALSE(FrameRgn(c.dc, ell, red, 0, 1));
  EXPECT_FALSE(InvertRgn(nullptr, ell));
  DeleteObject(dot);
  DeleteObject(red);
  DeleteObject(blue);
  DeleteObject(ell);
}

// Combines the clip with a region in each round and checks it twice, by the answered type and by
// what a fill of the whole surface reaches. Without a clip the starting point is the whole
// surface: RGN_AND then gives the region itself, and RGN_DIFF gives the surface with a hole.
TEST(GdiRegionClip, ExtSelectClipRgnCombinesInDeviceUnits) {
  Canvas32 c(8, 4);
  HRGN left = CreateRectRgn(0, 0, 4, 4), mid = CreateRectRgn(2, 1, 6, 3);
  HBRUSH red = CreateSolidBrush(kRed);
  struct Case {
    bool clip_first;  // start from the left half as the clip, else from none
    int mode;
    int type;
    const char* art;
  } cases[] = {
      {true, RGN_AND, SIMPLEREGION, "........|..rr....|..rr....|........"},
      {true, RGN_OR, COMPLEXREGION, "rrrr....|rrrrrr..|rrrrrr..|rrrr...."},
      {true, RGN_XOR, COMPLEXREGION, "rrrr....|rr..rr..|rr..rr..|rrrr...."},
      {true, RGN_DIFF, COMPLEXREGION, "rrrr....|rr......|rr......|rrrr...."},
      {true, RGN_COPY, SIMPLEREGION, "........|..rrrr..|..rrrr..|........"},
      {false, RGN_AND, SIMPLEREGION, "........|..rrrr..|..rrrr..|........"},
      {false, RGN_OR, SIMPLEREGION, "rrrrrrrr|rrrrrrrr|rrrrrrrr|rrrrrrrr"},
      {false, RGN_DIFF, COMPLEXREGION, "rrrrrrrr|rr....rr|rr....rr|rrrrrrrr"},
  };
  RECT all{0, 0, 8, 4};
  for (const Case& k : cases) {
    c.clear(kWhite);
    // The clip stays on the DC from round to round, so each one begins by setting it again.
    SelectClipRgn(c.dc, k.clip_first ? left : nullptr);
    SetViewportOrgEx(c.dc, 3, 3, nullptr);  // no effect on regions
    EXPECT_EQ(ExtSelectClipRgn(c.dc, mid, k.mode), k.type) << k.clip_first << " " << k.mode;
    // Set back before the fill, because FillRect takes logical units and would otherwise miss most
    // of the surface.
    SetViewportOrgEx(c.dc, 0, 0, nullptr);
    FillRect(c.dc, &all, red);
    EXPECT_EQ(c.art(all, {{kWhite, '.'}, {kRed, 'r'}}), k.art) << k.clip_first << " " << k.mode;
  }
  // A null region is accepted with RGN_COPY alone, where it removes the clip.
  EXPECT_EQ(ExtSelectClipRgn(c.dc, nullptr, RGN_AND), ERROR);
  EXPECT_EQ(ExtSelectClipRgn(c.dc, mid, 7), ERROR);
  EXPECT_EQ(ExtSelectClipRgn(c.dc, nullptr, RGN_COPY), SIMPLEREGION) << "none: the whole surface";

  // The answer is what the DC may draw on, inside its surface.
  EXPECT_EQ(ExcludeClipRect(c.dc, -10, -10, -5, -5), SIMPLEREGION);
  // The rectangle lies wholly outside the surface of 8 by 4, so nothing is left to draw on.
  EXPECT_EQ(IntersectClipRect(c.dc, 20, 20, 30, 30), NULLREGION);
  SelectClipRgn(c.dc, nullptr);
  DeleteObject(red);
  DeleteObject(left);
  DeleteObject(mid);
}

// The three answers of GetClipRgn are 1 for a clip copied, 0 for no clip, with the region
// untouched, and -1 for a bad handle. The clip is built under a moved origin and read back in
// device units, then selected again with the origin at zero to show that it covers the same
// pixels.
TEST(GdiRegionClip, GetClipRgnCopiesTheClipInDeviceUnits) {
  Canvas32 c(8, 8);
  HRGN out = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(GetClipRgn(c.dc, out), 0) << "no clip region yet";
  EXPECT_EQ(rects_of(out), "0,0,1,1") << "and the region left as it was";
  EXPECT_EQ(GetClipRgn(c.dc, nullptr), -1);
  EXPECT_EQ(GetClipRgn(nullptr, out), -1);
  SetViewportOrgEx(c.dc, 2, 1, nullptr);
  IntersectClipRect(c.dc, 0, 0, 3, 3);  // logical: device (2,1)-(5,4)
  ExcludeClipRect(c.dc, 0, 0, 1, 3);    // device (2,1)-(3,4)
  EXPECT_EQ(GetClipRgn(c.dc, out), 1);
  EXPECT_EQ(rects_of(out), "3,1,5,4");
  // Selected again, the copy clips the same in device units.
  SetViewportOrgEx(c.dc, 0, 0, nullptr);
  // Dropped first, so that the clip tested below comes from the copy and not from the calls above.
  SelectClipRgn(c.dc, nullptr);
  SelectClipRgn(c.dc, out);
  RECT all{0, 0, 8, 8};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(c.dc, &all, red);
  EXPECT_EQ(c.changed(kWhite), (RECT{3, 1, 5, 4}));
  EXPECT_EQ(c.count(kRed), 6);
  // The DC keeps its own copy.
  SetRectRgn(out, 0, 0, 8, 8);
  c.clear(kWhite);
  FillRect(c.dc, &all, red);
  // The region now covers the whole canvas, so a DC that shared it would let 64 pixels through
  // instead of 6.
  EXPECT_EQ(c.count(kRed), 6);
  DeleteObject(red);
  DeleteObject(out);
}
