// The focus rectangle: drawn as the device's dotted inverting frame, in
// black on white whatever the device's settings, which come back as they
// were; nothing on a printer, in print preview, when suppressed or while
// measuring on the screen.
#include <string>
#include <vector>

#include "core/api/rzdrawing.h"
#include "drawing_fixture.h"

namespace {

using drawtest::Canvas;

constexpr int kW = 24, kH = 16;
const RECT kRect{4, 3, 20, 12};

bool on_frame(const POINT& p) {
  bool across = p.x >= kRect.left && p.x < kRect.right, down = p.y >= kRect.top && p.y < kRect.bottom;
  return (across && (p.y == kRect.top || p.y == kRect.bottom - 1)) ||
         (down && (p.x == kRect.left || p.x == kRect.right - 1));
}

TEST(FocusRect, ADottedFrameThatASecondDrawingTakesAway) {
  RZ_INSTANCE in{};
  Canvas canvas(kW, kH);
  HDC dc = canvas.dc();
  SetBkMode(dc, TRANSPARENT);
  SetBkColor(dc, RGB(10, 20, 30));
  SetTextColor(dc, RGB(200, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 200, 0));
  HGDIOBJ old_brush = SelectObject(dc, brush), old_pen = SelectObject(dc, pen);

  rzDrawFocusRect(&in, dc, &kRect);
  const std::vector<POINT> marked = canvas.marked();
  ASSERT_FALSE(marked.empty());
  for (const POINT& p : marked) {
    EXPECT_TRUE(on_frame(p)) << p.x << "," << p.y;
    EXPECT_EQ(canvas.at(p.x, p.y), 0u) << "black: " << p.x << "," << p.y;
  }
  // Dotted: along the top edge every other pixel is set.
  for (int x = kRect.left; x + 1 < kRect.right; ++x)
    EXPECT_NE(canvas.at(x, kRect.top), canvas.at(x + 1, kRect.top)) << x;

  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(GetBkColor(dc), RGB(10, 20, 30));
  EXPECT_EQ(GetTextColor(dc), RGB(200, 0, 0));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);

  rzDrawFocusRect(&in, dc, &kRect);
  EXPECT_TRUE(canvas.marked().empty()) << "the frame inverts";
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(brush);
  DeleteObject(pen);
}

TEST(FocusRect, NotOnAPrinterInPreviewWhenSuppressedOrMeasuringOnTheScreen) {
  const struct {
    const char* why;
    uint32_t state1, state2;
  } cases[] = {
      {"printer", RZ_SF1_PRINTER_DC, 0},
      {"preview", RZ_SF1_PRINT_PREVIEW, 0},
      {"suppressed", RZ_SF1_NO_FOCUS_RECT, 0},
      {"screen measure", 0, RZ_SF2_SCREEN_TEXT_METRICS},
  };
  for (const auto& c : cases) {
    RZ_INSTANCE in{};
    in.state1 = c.state1;
    in.state2 = c.state2;
    Canvas canvas(kW, kH);
    rzDrawFocusRect(&in, canvas.dc(), &kRect);
    EXPECT_TRUE(canvas.marked().empty()) << c.why;
  }
}

}  // namespace
