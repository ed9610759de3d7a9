// Invalidation as the window's update region records it: an object's
// rectangle in one row and in every row shown, its border, shapes' pens,
// lines, both panes of a split view, bands that repaint the whole control,
// and nothing while redraw is off.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "present/api/rzcontrol.h"
#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"

namespace {

// Pixels: a header of 20, rows of 30 from y 21 (below the header's line),
// a footer of 20 at the bottom of a 400 x 300 client area.
const char kSource[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0)\n"
    "header(height=20)\n"
    "summary(height=10)\n"
    "footer(height=20)\n"
    "detail(height=30)\n"
    "table(column=(type=number name=n dbname=\"n\"))\n"
    "text(name=cell band=detail x=\"10\" y=\"5\" height=\"20\" width=\"100\" border=\"2\" text=\"a\")\n"
    "text(name=title band=header x=\"10\" y=\"2\" height=\"10\" width=\"50\" text=\"t\")\n"
    "text(name=page band=footer x=\"20\" y=\"2\" height=\"10\" width=\"50\" text=\"p\")\n"
    "text(name=total band=summary x=\"10\" y=\"2\" height=\"6\" width=\"50\" text=\"s\")\n"
    "rectangle(name=box band=detail x=\"200\" y=\"5\" height=\"20\" width=\"40\" pen.width=\"4\")\n"
    "line(name=rule band=detail x1=\"0\" y1=\"28\" x2=\"300\" y2=\"28\" pen.width=\"1\")\n"
    "text(name=turned band=detail x=\"300\" y=\"5\" height=\"20\" width=\"50\" font.escapement=\"900\" "
    "text=\"r\")\n"
    "compute(name=running band=detail x=\"120\" y=\"5\" height=\"20\" width=\"60\" expression=\"sum(n for all)\")\n";

LRESULT CALLBACK quiet(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_ERASEBKGND) return 1;
  return DefWindowProcA(w, m, wp, lp);
}

struct Shown {
  rztest::Compiled compiled{kSource};
  RZ_INSTANCE* in = compiled.instance;
  HWND window = nullptr;

  explicit Shown(int32_t rows = 5) {
    EXPECT_NE(nullptr, in) << compiled.error;
    WNDCLASSA wc{};
    wc.lpfnWndProc = quiet;
    wc.lpszClassName = "KvLayoutInvalidate";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "KvLayoutInvalidate", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
    in->window = window;
    rzSetExtent(in, 400, 300);
    for (int32_t r = 0; r < rows; ++r)
      EXPECT_NE(nullptr, rzBufferRowAppend(in->row_store, in->pool, nullptr, RZ_PRIMARY));
    rzLayout(in, nullptr);
    rzVisibleRowsCompute(in);
    ValidateRect(window, nullptr);
  }
  ~Shown() { DestroyWindow(window); }

  RZ_OBJECT* named(const char* name) {
    RZ_OBJECT* o = rztest::Named(in, name);
    EXPECT_NE(nullptr, o) << name;
    return o;
  }

  // Whether the update region is the union of the rectangles (none: empty),
  // then validated again.
  bool updated(const std::vector<RECT>& rects) {
    HRGN got = CreateRectRgn(0, 0, 0, 0);
    HRGN want = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(window, got, FALSE);
    for (const RECT& r : rects) {
      HRGN one = CreateRectRgnIndirect(&r);
      CombineRgn(want, want, one, RGN_OR);
      DeleteObject(one);
    }
    const bool same = EqualRgn(got, want) != 0;
    DeleteObject(got);
    DeleteObject(want);
    ValidateRect(window, nullptr);
    return same;
  }
};

const RECT kAll{0, 0, 400, 300};

std::vector<RECT> cell_rows(int32_t first, int32_t last, int32_t left, int32_t right) {
  std::vector<RECT> v;
  for (int32_t r = first; r <= last; ++r) v.push_back({left, 26 + 30 * r, right, 46 + 30 * r});
  return v;
}

TEST(InvalidateObject, RectanglesByBandRowAndKind) {
  Shown s;
  ASSERT_EQ(21, s.in->detail_band->top);
  ASSERT_EQ(4, s.in->row_store->lastVisible);
  struct Case {
    const char* what;
    const char* object;
    int32_t row;
    int32_t border;
    std::vector<RECT> rects;
  } cases[] = {
      {"one row with its box border", "cell", 2, 1, {{9, 85, 111, 107}}},
      {"one row without it", "cell", 2, 0, {{10, 86, 110, 106}}},
      {"every row shown", "cell", -1, 0, cell_rows(0, 4, 10, 110)},
      {"a row past the buffer is its last", "cell", 9, 0, {{10, 146, 110, 166}}},
      {"a header band: the first row, no offset", "title", 3, 1, {{10, 2, 60, 12}}},
      {"the footer", "page", 1, 1, {{20, 282, 70, 292}}},
      // Half the pen of 4 and a pixel.
      {"a shape's pen", "box", 1, 1, {{197, 53, 243, 79}}},
      // A pen of 1 and a pixel around the line, cut at the client's edge.
      {"a line", "rule", 0, 1, {{0, 47, 302, 51}}},
      {"the summary repaints all", "total", 0, 1, {kAll}},
      {"rotated text repaints all", "turned", 0, 1, {kAll}},
      {"an aggregate in every row", "running", 2, 0, cell_rows(0, 4, 120, 180)},
  };
  for (const Case& k : cases) {
    rzInvalidateObject(s.in, s.named(k.object), k.row, k.border);
    EXPECT_TRUE(s.updated(k.rects)) << k.what;
  }
}

TEST(InvalidateObject, BothPanesOfASplitView) {
  Shown s;
  s.in->split_position = 150;
  s.in->hscroll[1] = 100;
  const int32_t right = 150 + GetSystemMetrics(SM_CXFRAME) * 5 / 4 - 100;
  rzInvalidateObject(s.in, s.named("cell"), 0, 0);
  EXPECT_TRUE(s.updated({{10, 26, 110, 46}, {right + 10, 26, right + 110, 46}}));
}

TEST(InvalidateObject, RowsBelowTheClientAreaAndRedrawOff) {
  Shown s(20);
  rzInvalidateObject(s.in, s.named("cell"), 15, 0);
  EXPECT_TRUE(s.updated({})) << "the row lies below the client area";
  s.in->state1 |= RZ_SF1_REDRAW_OFF;
  rzInvalidateObject(s.in, s.named("cell"), 1, 1);
  rzInvalidateObject(s.in, s.named("rule"), 1, 1);
  EXPECT_TRUE(s.updated({}));
  // A dependents list is not walked without graphs or OLE columns.
  RZ_EXPR_LIST_NODE node{nullptr, nullptr, s.named("total"), 0, 0x8000};
  rzInvalidateObjectList(s.in, &node, 0);
  EXPECT_TRUE(s.updated({}));
  s.in->state1 &= ~RZ_SF1_REDRAW_OFF;
  rzInvalidateObjectList(s.in, &node, 0);
  EXPECT_TRUE(s.updated({kAll}));
}

TEST(InvalidateAfterInsert, TheAreaUnderTheLastRow) {
  Shown s;
  rzInvalidateAfterInsert(s.in);
  // The last row ends at 21 + 150.
  EXPECT_TRUE(s.updated({{0, 171, 400, 300}}));
}

}  // namespace
