// The mouse pointer for a client point: the grips of a resizeable object,
// moving, the row-height grip and the pointer attributes.
#include <gtest/gtest.h>

#include "core/api/rzhittest.h"
#include "core/api/rzlibrary.h"
#include "hittest_fixture.h"

namespace {

using hittest::Control;

// A moveable, resizeable text at (100, 10) to (200, 50) in the first of
// two rows of 100 pixels, which start at 1, below the empty header band's
// line: in the client area the text lies at (100, 11) to (200, 51).
// Pointers on the head, the detail band and the text.
const char kGrips[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0 pointer=\"Help!\" row.resize=1)\n"
    "header(height=0)\n"
    "detail(height=100 pointer=\"HourGlass!\")\n"
    "table(column=(type=number name=n dbname=\"n\"))\n"
    "text(name=grip moveable=1 resizeable=1 pointer=\"Cross!\" band=detail x=\"100\" y=\"10\" height=\"40\" "
    "width=\"100\" text=\"g\")\n";

// LoadCursorA hands out one shared handle per predefined pointer, so the tests can compare handles
// with GetCursor, and none of them is destroyed.
HCURSOR standard(LPCSTR id) { return LoadCursorA(nullptr, id); }

TEST(MouseCursor, GripsOfAResizeableObject) {
  Control c(kGrips, 2);
  const int cx = GetSystemMetrics(SM_CXSIZE), cy = GetSystemMetrics(SM_CYSIZE);
  const int fx = GetSystemMetrics(SM_CXFRAME), fy = GetSystemMetrics(SM_CYFRAME);
  // Points in the sizing frame, outside the text's own rectangle but inside the widened one. With
  // a frame of 4 pixels the widened rectangle spans x 96 to 204, right exclusive, so left is 97
  // and right is 203, the last column that still hits.
  const int32_t left = 100 - fx + 1, right = 200 + fx - 1, above = 11 - fy + 1, below = 51 + fy - 1;
  // The corner cases sit on the last or first pixel of a corner's reach. With cy = 18 the top
  // corner covers y below 29 and the bottom corner y above 33, so 28 and 34 are probed. The side
  // cases at y = 31 need cy to be at most 20, or the corners would cover that point.
  struct Case {
    const char* what;
    int32_t x, y;
    uint16_t mode;
    LPCSTR cursor;
  } cases[] = {
      {"left, near the top", left, 11 + cy - 1, RZ_MOUSE_TOP_LEFT, IDC_SIZENWSE},
      {"left, along the side", left, 31, RZ_MOUSE_LEFT, IDC_SIZEWE},
      {"left, near the bottom", left, 51 - cy + 1, RZ_MOUSE_BOTTOM_LEFT, IDC_SIZENESW},
      {"right, near the top", right, 11, RZ_MOUSE_TOP_RIGHT, IDC_SIZENESW},
      {"right, along the side", right, 31, RZ_MOUSE_RIGHT, IDC_SIZEWE},
      {"right, near the bottom", right, 50, RZ_MOUSE_BOTTOM_RIGHT, IDC_SIZENWSE},
      {"above, near the left", 100 + cx - 1, above, RZ_MOUSE_TOP_LEFT, IDC_SIZENWSE},
      {"above, along the top", 150, above, RZ_MOUSE_TOP, IDC_SIZENS},
      {"above, near the right", 200 - cx + 1, above, RZ_MOUSE_TOP_RIGHT, IDC_SIZENESW},
      {"below, near the left", 101, below, RZ_MOUSE_BOTTOM_LEFT, IDC_SIZENESW},
      {"below, along the bottom", 150, below, RZ_MOUSE_BOTTOM, IDC_SIZENS},
      {"below, near the right", 199, below, RZ_MOUSE_BOTTOM_RIGHT, IDC_SIZENWSE},
      {"inside: moving, with the object's pointer", 150, 31, RZ_MOUSE_MOVE, IDC_CROSS},
  };
  // With no drag under way each call first clears the mode and the object, so no case depends on
  // the one before it.
  for (const Case& k : cases) {
    rzSetMouseCursor(c.in, k.x, k.y);
    EXPECT_EQ(k.mode, c.in->mouse_mode) << k.what;
    EXPECT_EQ(standard(k.cursor), GetCursor()) << k.what;
    EXPECT_EQ(c.named("grip"), c.in->mouse_object) << k.what;
  }
}

TEST(MouseCursor, BandRowEdgeHeadAndOutside) {
  Control c(kGrips, 2);
  const int fy = GetSystemMetrics(SM_CYFRAME);
  // The first row spans y 1 to 101 and the edge test is y + fy >= 101, which makes 101 - fy the
  // first y of the row-height zone. At x = 300 the text is out of reach, so no case leaves a mouse
  // object.
  struct Case {
    const char* what;
    int32_t x, y;
    uint16_t mode;
    HCURSOR cursor;
  } cases[] = {
      {"the band's pointer beside the object", 300, 30, RZ_MOUSE_NONE, standard(IDC_WAIT)},
      {"a row's bottom edge: the engine's row-height pointer", 300, 101 - fy, RZ_MOUSE_ROW_HEIGHT,
       LoadCursorA(rzLibrary()->module, MAKEINTRESOURCEA(RZ_CURSOR_ROW_RESIZE))},
      {"below the rows: the head's pointer", 300, 250, RZ_MOUSE_NONE, standard(IDC_HELP)},
      {"outside the client area: the class pointer", 500, 30, RZ_MOUSE_NONE, rzEvalAttrPointer(c.in, nullptr)},
  };
  for (const Case& k : cases) {
    rzSetMouseCursor(c.in, k.x, k.y);
    EXPECT_EQ(k.mode, c.in->mouse_mode) << k.what;
    EXPECT_EQ(k.cursor, GetCursor()) << k.what;
    EXPECT_EQ(nullptr, c.in->mouse_object) << k.what;
  }
  // The engine's pointer is loaded on first use and kept in the instance; the row-edge case above
  // triggered that.
  EXPECT_NE(nullptr, c.in->row_resize_cursor);
  // An autosizing detail band has no row-height grip: its pointer shows.
  c.in->detail_band->height_autosize = 1;
  // The hit test still reports the row's edge here; the autosize check comes after it and answers
  // with the band's pointer, leaving the mode cleared.
  rzSetMouseCursor(c.in, 300, 101 - fy);
  EXPECT_EQ(RZ_MOUSE_NONE, c.in->mouse_mode);
  EXPECT_EQ(standard(IDC_WAIT), GetCursor());
}

TEST(MouseCursor, ADragKeepsItsModeAndAnswersThePreviousPointer) {
  Control c(kGrips, 2);
  const int fx = GetSystemMetrics(SM_CXFRAME);
  rzSetMouseCursor(c.in, 100 - fx + 1, 30);
  ASSERT_EQ(RZ_MOUSE_LEFT, c.in->mouse_mode);
  // With this bit and a mode set, the pointer comes from the mode alone: there is no hit test, and
  // the mode and mouse object stay as the last call left them.
  c.in->state1 |= RZ_SF1_DRAGGING;
  // Wherever the mouse goes while dragging, the grip's pointer stays.
  const HCURSOR previous = rzSetMouseCursor(c.in, 300, 250);
  EXPECT_EQ(standard(IDC_SIZEWE), previous);
  EXPECT_EQ(standard(IDC_SIZEWE), GetCursor());
  EXPECT_EQ(RZ_MOUSE_LEFT, c.in->mouse_mode);
  // The moving pointer is read from the mouse object, still the text found by the first call,
  // although the point now lies below the rows.
  c.in->mouse_mode = RZ_MOUSE_MOVE;
  rzSetMouseCursor(c.in, 300, 250);
  EXPECT_EQ(standard(IDC_CROSS), GetCursor());
  c.in->state1 &= ~RZ_SF1_DRAGGING;
  // The return value is the pointer being replaced, so the cross appears here even though this
  // call hits nothing and sets the head's pointer.
  EXPECT_EQ(standard(IDC_CROSS), rzSetMouseCursor(c.in, 300, 250));
  EXPECT_EQ(RZ_MOUSE_NONE, c.in->mouse_mode);
}

TEST(MouseCursor, WithoutMouseObjectsOrRowResizeOnlyTheHeadsPointer) {
  Control c(
      "release 7;\n"
      "rowscriber(units=1 processing=0 pointer=\"Help!\")\n"
      "detail(height=100)\n"
      "table(column=(type=number name=n dbname=\"n\"))\n"
      "text(name=plain band=detail x=\"0\" y=\"0\" height=\"40\" width=\"100\" text=\"p\")\n",
      2);
  // The point lies over the text, but the search is skipped before any hit test, so no object is
  // recorded.
  rzSetMouseCursor(c.in, 10, 10);
  EXPECT_EQ(standard(IDC_HELP), GetCursor());
  EXPECT_EQ(nullptr, c.in->mouse_object);
}

TEST(MouseCursor, TheRowHeightPointerIsABarWithArrows) {
  HCURSOR cursor = LoadCursorA(rzLibrary()->module, MAKEINTRESOURCEA(RZ_CURSOR_ROW_RESIZE));
  ASSERT_NE(nullptr, cursor);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(15u, info.xHotspot);
  EXPECT_EQ(15u, info.yHotspot);
  // GetIconInfo creates copies of the bitmaps that the caller must delete; the colour one is null
  // for a monochrome cursor.
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  // Drawn on grey: black where the bar and the arrows are, white around
  // them, the rest left grey.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made compatible with the screen, because a new memory context holds a monochrome bitmap and
  // would yield one without colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF grey = RGB(128, 128, 128);
  HBRUSH brush = CreateSolidBrush(grey);
  const RECT all{0, 0, 32, 32};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  ASSERT_TRUE(DrawIconEx(dc, 0, 0, cursor, 32, 32, 0, nullptr, DI_NORMAL));
  struct Pixel {
    int x, y;
    COLORREF color;
  } pixels[] = {
      {15, 15, RGB(0, 0, 0)},       {4, 15, RGB(0, 0, 0)},       {15, 1, RGB(0, 0, 0)},
      {15, 29, RGB(0, 0, 0)},       {15, 0, RGB(255, 255, 255)}, {10, 13, RGB(255, 255, 255)},
      {2, 15, RGB(255, 255, 255)},  {10, 12, grey},               {31, 31, grey},
  };
  for (const Pixel& p : pixels) EXPECT_EQ(p.color, GetPixel(dc, p.x, p.y)) << p.x << "," << p.y;
  // A bitmap can't be deleted while it is selected into a context, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

}  // namespace
