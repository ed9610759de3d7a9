// Grid lines on the screen and on a printed page, and the dotted split line
// (solid on a printer, white on a black window).
#include <stdio.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/api/rzdrawing.h"
#include "drawing_fixture.h"
#include "state_dir.h"

namespace {

using drawtest::Canvas;
using drawtest::pixel_of;

// Draws grid and split lines and checks the pixels they leave. Screen cases read single pixels
// from a Canvas, while the printed grid line goes through a whole print job whose page images are
// measured by a script that probe runs. run_of lists the pixels expected of a screen line without
// its end point, as LineTo leaves that out: 2, 3 to 2, 15 gives rows 3 to 14. It expects the
// smaller coordinate first and gives an empty list otherwise.
std::vector<POINT> run_of(int x1, int y1, int x2, int y2) {
  std::vector<POINT> out;
  if (x1 == x2)
    for (int y = y1; y < y2; ++y) out.push_back({x1, y});
  else
    for (int x = x1; x < x2; ++x) out.push_back({x, y1});
  return out;
}

// As text, such as "(2,3)(2,4)", a mismatch prints its coordinates. The order counts in the
// comparison, so both lists must run the same way.
std::string points(const std::vector<POINT>& ps) {
  std::string s;
  for (const POINT& p : ps) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return s;
}

TEST(GridLine, OnTheScreenAOnePixelPenOfTheColour) {
  RZ_INSTANCE in{};
  const COLORREF colour = RGB(200, 10, 30);
  const struct {
    int x1, y1, x2, y2;
  } cases[] = {{2, 3, 2, 15}, {1, 5, 18, 5}, {0, 0, 20, 0}};
  for (const auto& c : cases) {
    // Each case gets a canvas of its own, so the marks of one line are not counted for the next.
    Canvas canvas(20, 20);
    const HGDIOBJ pen = GetCurrentObject(canvas.dc(), OBJ_PEN);
    rzDrawGridLine(&in, canvas.dc(), c.x1, c.y1, c.x2, c.y2, colour, 0);
    const std::vector<POINT> want = run_of(c.x1, c.y1, c.x2, c.y2), got = canvas.marked();
    EXPECT_EQ(points(got), points(want));
    for (const POINT& p : got) EXPECT_EQ(canvas.at(p.x, p.y), pixel_of(colour));
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), pen) << "the device's pen put back";
  }
}

// What page_dark.py says of a printed page.
struct Page {
  int width = 0, height = 0;
  // No real count is negative, so a page that gave no output fails the comparison instead of
  // passing for a blank one.
  long dark = -1, black = -1;
  RECT box{};
};

// Reads one line of eight numbers in a fixed order: width, height, dark, black, then the left,
// top, right and bottom of the box. If the script cannot be started or prints nothing, the counts
// stay at -1.
Page probe(const std::string& file) {
  Page p;
  std::string cmd = "/usr/bin/python3 " KV_SOURCE_DIR "/page_dark.py '" + file + "'";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return p;
  char line[256] = "";
  if (fgets(line, sizeof line, f)) {
    std::istringstream in(line);
    in >> p.width >> p.height >> p.dark >> p.black >> p.box.left >> p.box.top >> p.box.right >> p.box.bottom;
  }
  pclose(f);
  return p;
}

TEST(GridLine, PrintedAsABlackPatternRectangle) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  const std::string out = dir + "/grid.png";
  RZ_INSTANCE in{};
  in.state1 = RZ_SF1_PRINTER_DC;
  HDC dc = CreateDCA("WINSPOOL", "KV PNG", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  // The output name in the document info sends the job to that file in place of the printer's
  // port.
  DOCINFOA di{sizeof di, "grid", out.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  const struct {
    int x1, y1, x2, y2;
    RECT box;  // inclusive
  } cases[] = {
      {5, 0, 5, 100, {5, 0, 5, 99}},          // the width becomes 1
      {10, 200, 60, 200, {10, 200, 59, 200}},  // the height becomes 1
      {30, 40, 33, 42, {30, 40, 32, 41}},      // neither: the rectangle as given
  };
  for (const auto& c : cases) {
    // Every line gets a page to itself, so that its box and pixel counts can be measured alone.
    ASSERT_GT(StartPage(dc), 0);
    // The colour is the screen's; the printer's rectangle is black.
    rzDrawGridLine(&in, dc, c.x1, c.y1, c.x2, c.y2, RGB(0, 0xFF, 0), 1);
    ASSERT_GT(EndPage(dc), 0);
  }
  // The files are read only after the job has ended and the device context is gone.
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  int page = 1;
  for (const auto& c : cases) {
    // The first page has the job's own file name and later ones a number: grid.png, grid-2.png,
    // grid-3.png.
    const std::string file = page == 1 ? out : dir + "/grid-" + std::to_string(page) + ".png";
    ++page;
    Page p = probe(file);
    SCOPED_TRACE(file);
    // Both edges belong to the box, hence the added ones: 30, 40 to 32, 41 is 3 by 2, so 6 pixels.
    // A count equal to the area, with the same bounds, means that the box is filled without gaps.
    const long area = (long)(c.box.right - c.box.left + 1) * (c.box.bottom - c.box.top + 1);
    EXPECT_EQ(p.dark, area);
    EXPECT_EQ(p.black, area);
    EXPECT_EQ(p.box.left, c.box.left);
    EXPECT_EQ(p.box.top, c.box.top);
    EXPECT_EQ(p.box.right, c.box.right);
    EXPECT_EQ(p.box.bottom, c.box.bottom);
  }
}

// Differs from all window and dot colours used below, so a pixel that the line did not touch can
// be told from one it painted.
constexpr COLORREF kGreen = RGB(0, 128, 0);

// A canvas filled green, so that dots in the window colour show.
void fill_green(Canvas& canvas, int w, int h) {
  HBRUSH b = CreateSolidBrush(kGreen);
  RECT r{0, 0, w, h};
  FillRect(canvas.dc(), &r, b);
  DeleteObject(b);
}

TEST(SplitLine, OnTheScreenDotsOfBlackAndTheWindowColour) {
  RZ_INSTANCE in{};
  // The dots are black unless the window itself is black, when they turn white to stay visible.
  // The third scheme is neither black nor white and must still get black dots.
  const struct {
    COLORREF window, dot;
  } schemes[] = {{RGB(255, 255, 255), RGB(0, 0, 0)}, {RGB(0, 0, 0), RGB(255, 255, 255)},
                 {RGB(250, 240, 200), RGB(0, 0, 0)}};
  for (const auto& s : schemes) {
    // Set before drawing, because rzDrawSplitLine asks for the window colour on each call.
    drawtest::SysColours window{{COLOR_WINDOW, s.window}};
    SCOPED_TRACE(testing::Message() << std::hex << s.window);
    {
      Canvas canvas(16, 16);
      fill_green(canvas, 16, 16);
      // The pattern is painted through the device's text and background colours. These two values
      // are in no scheme, so the checks below notice if the drawing colours are left behind.
      SetTextColor(canvas.dc(), RGB(1, 2, 3));
      SetBkColor(canvas.dc(), RGB(4, 5, 6));
      const HGDIOBJ brush = GetCurrentObject(canvas.dc(), OBJ_BRUSH);
      // Sixteen pixels cover the 8 x 8 pattern twice, so the join between two tiles is checked as
      // well. The pattern is aligned to the device's brush origin and not to the start of the
      // line.
      rzDrawSplitLine(&in, canvas.dc(), 4, 0, 4, 16);
      // Rows alternate down the line, starting with the window colour.
      for (int y = 0; y < 16; ++y) EXPECT_EQ(canvas.at(4, y), pixel_of(y % 2 ? s.dot : s.window)) << y;
      for (int x : {3, 5}) EXPECT_EQ(canvas.at(x, 7), pixel_of(kGreen)) << "one pixel wide";
      EXPECT_EQ(GetTextColor(canvas.dc()), RGB(1, 2, 3));
      EXPECT_EQ(GetBkColor(canvas.dc()), RGB(4, 5, 6));
      EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_BRUSH), brush);
    }
    {
      Canvas canvas(16, 16);
      fill_green(canvas, 16, 16);
      rzDrawSplitLine(&in, canvas.dc(), 0, 6, 16, 6);
      // Columns alternate across, starting with black (0x55: the left bit clear).
      for (int x = 0; x < 16; ++x) EXPECT_EQ(canvas.at(x, 6), pixel_of(x % 2 ? s.window : s.dot)) << x;
      for (int y : {5, 7}) EXPECT_EQ(canvas.at(8, y), pixel_of(kGreen)) << "one pixel high";
    }
  }
}

TEST(SplitLine, OnAPrinterASolidBlackLineWhiteOnABlackWindow) {
  RZ_INSTANCE in{};
  // This flag alone makes rzDrawSplitLine use a pen instead of the pattern, so the printer's
  // branch can run on a canvas whose pixels can be read.
  in.state1 = RZ_SF1_PRINTER_DC;
  for (COLORREF window_colour : {RGB(255, 255, 255), RGB(0, 0, 0)}) {
    drawtest::SysColours window{{COLOR_WINDOW, window_colour}};
    const COLORREF line = window_colour == RGB(0, 0, 0) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    Canvas canvas(16, 16);
    fill_green(canvas, 16, 16);
    const HGDIOBJ pen = GetCurrentObject(canvas.dc(), OBJ_PEN);
    rzDrawSplitLine(&in, canvas.dc(), 4, 2, 4, 14);
    for (int y = 2; y < 14; ++y) EXPECT_EQ(canvas.at(4, y), pixel_of(line)) << y;
    // The end point is left out: 2 to 14 paints rows 2 to 13.
    EXPECT_EQ(canvas.at(4, 14), pixel_of(kGreen));
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), pen);
  }
}

}  // namespace
