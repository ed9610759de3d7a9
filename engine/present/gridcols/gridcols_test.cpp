// The grid column table: its order, the objects attached to each column,
// hidden columns, and the x and width texts the definition is written with
// afterwards, on the screen and flowed over preview pages.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/api/rzcrosstab.h"
#include "kvrzentries.h"
#include "present/api/rzlayout.h"
#include "rzcompile_fixture.h"
#include "shlist.h"

namespace {

// Pixels. Detail columns b (x 10), a (x 100) and a hidden computed field
// c (x 300), each with a header text over it; the order is b, a, c.
std::string grid(const std::string& more = "") {
  return "release 7;\n"
         "rowscriber(units=1 processing=1)\n"
         "header(height=20)\n"
         "detail(height=20)\n"
         "table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\"))\n"
         "text(name=a_t band=header x=\"101\" y=\"2\" height=\"16\" width=\"50\" text=\"A\")\n"
         "text(name=b_t band=header x=\"11\" y=\"2\" height=\"16\" width=\"78\" text=\"B\")\n"
         "text(name=c_t band=header x=\"300\" y=\"2\" height=\"16\" width=\"40\" text=\"C\")\n"
         "column(name=a band=detail id=1 x=\"100\" y=\"2\" height=\"16\" width=\"50\")\n"
         "column(name=b band=detail id=2 x=\"10\" y=\"2\" height=\"16\" width=\"80\tif(1 = 1, 80, 90)\")\n"
         "compute(name=c band=detail expression=\"1\" visible=\"0\" x=\"300\" y=\"2\" height=\"16\" width=\"40\")\n" +
         more;
}

// The value of an attribute in the written entry of the named object.
std::string attribute(const std::string& text, const std::string& name, const std::string& key) {
  std::smatch m;
  const std::regex entry("(?:^|\\n)(?:column|compute|text)\\(([^\\n]*\\bname=" + name + "\\b[^\\n]*)\\)");
  if (!std::regex_search(text, m, entry)) return "<no " + name + ">";
  const std::string body = m[1];
  const std::regex value("\\b" + key + "=\"([^\"]*)\"");
  if (!std::regex_search(body, m, value)) return "<no " + key + ">";
  return m[1];
}

RZ_GRID_COLUMNS* table(RZ_INSTANCE* in) { return static_cast<RZ_GRID_COLUMNS*>(in->grid_columns); }

TEST(GridColumns, BuildOrdersByXAndWritesThePositions) {
  rztest::Compiled c(grid().c_str());
  ASSERT_NE(nullptr, c.instance) << c.error;
  RZ_GRID_COLUMNS* t = table(c.instance);
  ASSERT_NE(nullptr, t);
  ASSERT_EQ(3, t->column_count);
  EXPECT_EQ(2, t->visible_count);
  EXPECT_STREQ("b", t->entries[0].object->name);
  EXPECT_STREQ("a", t->entries[1].object->name);
  EXPECT_STREQ("c", t->entries[2].object->name);
  EXPECT_EQ(0u, t->entries[2].visible);
  // Each column holds its header text and itself.
  EXPECT_EQ(2u, shlist_get_count(t->entries[0].objects));
  EXPECT_EQ(2u, shlist_get_count(t->entries[2].objects));
  const std::string text = rztest::Written(c.instance);
  struct Case {
    const char* object;
    const char* x;
    const char* width;
  } cases[] = {
      {"b", "2", "80\tif(1 = 1, 80, 90)"},  // the defining width keeps its expression
      {"b_t", "2", "80"},
      {"a", "84", "50"},
      {"a_t", "84", "50"},
      // The hidden column comes last; the build lays it out before it
      // counts the columns shown.
      {"c", "136", "40"},
      {"c_t", "136", "40"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.x, attribute(text, k.object, "x")) << k.object;
    EXPECT_EQ(k.width, attribute(text, k.object, "width")) << k.object;
  }
  // The hidden column's own field does not widen the content; its header
  // is hidden only after the positions are written.
  EXPECT_EQ(176, c.instance->widest_right_edge);
}

TEST(GridColumns, AHiddenColumnHidesWhatStandsOverIt) {
  rztest::Compiled c(grid().c_str());
  ASSERT_NE(nullptr, c.instance) << c.error;
  RZ_GRID_COLUMN& hidden = table(c.instance)->entries[2];
  RZ_OBJECT* header = nullptr;
  for (void* o = shlist_get_first(hidden.objects); o; o = shlist_get_next(hidden.objects))
    if (o != hidden.object) header = static_cast<RZ_OBJECT*>(o);
  ASSERT_NE(nullptr, header);
  ASSERT_NE(nullptr, header->visible);
  ASSERT_EQ(RZX_STMT_BOOL, header->visible->kind);
  const auto* v = reinterpret_cast<RZ_STMT_BOOL_T*>(header->visible);
  EXPECT_EQ(0, v->cached) << "painted hidden";
  EXPECT_EQ(1, v->constant) << "its own visibility kept";
  EXPECT_STREQ("1", header->visible->source);
}

TEST(GridColumns, PreviewFlowsColumnsOverPages) {
  // A fourth column d of 100 after a; pages of 150 pixels across.
  rztest::Compiled c(grid("column(name=d band=detail id=1 x=\"200\" y=\"2\" height=\"16\" width=\"100\")\n"
                          "column(name=e band=detail id=1 x=\"250\" y=\"2\" height=\"16\" width=\"400\")\n")
                         .c_str());
  ASSERT_NE(nullptr, c.instance) << c.error;
  RZ_INSTANCE* in = c.instance;
  in->state1 |= RZ_SF1_PRINT_PREVIEW;
  in->page_width = 150;
  in->print.margin_left = in->print.margin_right = 0;
  rzGridColsStorePositions(in, 2);
  const std::string text = rztest::Written(in);
  // b at 2 and a at 84 on the first page; d does not fit: the second page
  // starts at 150 + 2; e, wider than a page, starts the third at 302 and
  // fills pages of its own.
  EXPECT_EQ("2", attribute(text, "b", "x"));
  EXPECT_EQ("84", attribute(text, "a", "x"));
  EXPECT_EQ("152", attribute(text, "d", "x"));
  EXPECT_EQ("302", attribute(text, "e", "x"));
  EXPECT_EQ(702, in->widest_right_edge);
}

TEST(GridColumns, NoColumnsNothingWritten) {
  rztest::Compiled c(
      "release 7;\n"
      "rowscriber(units=1 processing=1)\n"
      "header(height=20)\n"
      "detail(height=20)\n"
      "table(column=(type=char(10) name=a dbname=\"a\"))\n"
      "text(name=t band=header x=\"33\" y=\"2\" height=\"16\" width=\"50\" text=\"T\")\n");
  ASSERT_NE(nullptr, c.instance) << c.error;
  ASSERT_NE(nullptr, table(c.instance));
  EXPECT_EQ(0, table(c.instance)->column_count);
  EXPECT_EQ("33", attribute(rztest::Written(c.instance), "t", "x"));
}

TEST(GridColumns, OnlyGridAndCrosstabKeepATable) {
  rztest::Compiled c("release 7;\nrowscriber(units=1 processing=0)\ndetail(height=20)\n"
                     "table(column=(type=char(10) name=a dbname=\"a\"))\n"
                     "column(name=a band=detail id=1 x=\"100\" y=\"2\" height=\"16\" width=\"50\")\n");
  ASSERT_NE(nullptr, c.instance) << c.error;
  EXPECT_EQ(nullptr, c.instance->grid_columns);
  rzGridColsAlloc(c.instance, 4);
  EXPECT_EQ(nullptr, c.instance->grid_columns);
}

// A rebuild of the table repaints the whole control, except while the
// crosstab's own rebuild is pending (that rebuild repaints it).
TEST(GridColumns, ARebuildRepaintsUnlessACrosstabRebuildIsPending) {
  auto* in = static_cast<RZ_INSTANCE*>(rzCompile(grid().c_str(), nullptr, nullptr, 0));
  ASSERT_NE(nullptr, in);
  HWND window = rzCreateWindow(nullptr, "grid", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, in);
  ASSERT_TRUE(window);
  RECT r;
  for (const bool pending : {true, false}) {
    SCOPED_TRACE(pending);
    ValidateRect(window, nullptr);
    ASSERT_FALSE(GetUpdateRect(window, &r, FALSE));
    in->state2 = pending ? in->state2 | RZ_SF2_CROSSTAB_REBUILD : in->state2 & ~RZ_SF2_CROSSTAB_REBUILD;
    rzGridColsRebuild(in);
    ASSERT_NE(nullptr, table(in));
    EXPECT_EQ(3, table(in)->column_count);
    EXPECT_EQ(!pending, GetUpdateRect(window, &r, FALSE) != FALSE);
  }
  DestroyWindow(window);
}

TEST(GridColumns, SortOrdersHiddenLastThenByX) {
  rztest::Compiled c(grid().c_str());
  ASSERT_NE(nullptr, c.instance) << c.error;
  RZ_GRID_COLUMNS* t = table(c.instance);
  RZ_OBJECT* b = t->entries[0].object;
  RZ_OBJECT* a = t->entries[1].object;
  RZ_OBJECT* hidden = t->entries[2].object;
  EXPECT_LT(rzSpreadSheetInitSort(c.instance, b, a), 0);
  EXPECT_GT(rzSpreadSheetInitSort(c.instance, a, b), 0);
  EXPECT_EQ(0, rzSpreadSheetInitSort(c.instance, a, a));
  EXPECT_GT(rzSpreadSheetInitSort(c.instance, hidden, b), 0) << "hidden although further left";
  RZ_GRID_COLUMN* pa = &t->entries[1];
  RZ_GRID_COLUMN* pb = &t->entries[0];
  EXPECT_GT(rzSpreadSheetModifyXSort(c.instance, &pa, &pb), 0);
}

TEST(GridColumns, ResortFollowsMovedColumns) {
  rztest::Compiled c(grid().c_str());
  ASSERT_NE(nullptr, c.instance) << c.error;
  RZ_GRID_COLUMNS* t = table(c.instance);
  // a moves in front of b.
  RZ_OBJECT_SLOTS s;
  rzObjectSlots(t->entries[1].object, &s);
  reinterpret_cast<RZ_STMT_INT_T*>(*s.position[0])->constant = 0;
  rzGridColsResort(c.instance);
  EXPECT_STREQ("a", t->entries[0].object->name);
  EXPECT_STREQ("b", t->entries[1].object->name);
  EXPECT_EQ(3, t->column_count);
  EXPECT_EQ(2, t->visible_count);
  const std::string text = rztest::Written(c.instance);
  EXPECT_EQ("2", attribute(text, "a_t", "x"));
  EXPECT_EQ("54", attribute(text, "b", "x"));
}

TEST(GridLines, ByModeAndOutput) {
  rztest::Compiled c(grid().c_str());
  ASSERT_NE(nullptr, c.instance) << c.error;
  RZ_INSTANCE* in = c.instance;
  struct Case {
    int16_t mode;
    int screen, preview, printing;
  } cases[] = {{0, 1, 1, 1}, {1, 0, 0, 0}, {2, 1, 0, 0}, {3, 0, 1, 1}};
  for (const Case& k : cases) {
    in->grid_lines = k.mode;
    in->state1 &= ~(RZ_SF1_PRINT_PREVIEW | RZ_SF1_PRINTER_DC);
    EXPECT_EQ(k.screen, rzGridLinesShown(in)) << k.mode;
    in->state1 |= RZ_SF1_PRINT_PREVIEW;
    EXPECT_EQ(k.preview, rzGridLinesShown(in)) << k.mode;
    in->state1 ^= RZ_SF1_PRINT_PREVIEW | RZ_SF1_PRINTER_DC;
    EXPECT_EQ(k.printing, rzGridLinesShown(in)) << k.mode;
  }
}

}  // namespace

namespace {

TEST(GridScroll, SnapsToColumnEdges) {
  // b at 2 (80 wide) and a at 84 (50 wide) shown in 100 pixels; content
  // 176 wide, so the pane scrolls at most 76.
  rztest::Compiled c(grid().c_str());
  ASSERT_NE(nullptr, c.instance) << c.error;
  RZ_INSTANCE* in = c.instance;
  in->client_width = 100;
  struct Case {
    const char* what;
    int16_t code;
    int32_t scroll, delta, result;
  } cases[] = {
      {"line right to the next column", SB_LINERIGHT, 0, 10, 84},
      {"line right at the last column keeps the delta", SB_LINERIGHT, 84, 10, 10},
      {"line left from a whole column to the start", SB_LINELEFT, 84, -10, -84},
      {"line left to a column partly hidden", SB_LINELEFT, 40, -10, -40},
      {"page right to the last column that starts in view", SB_PAGERIGHT, 0, 100, 84},
      {"thumb to the next column edge", SB_THUMBPOSITION, 0, 50, 84},
      {"thumb past the end to the last column", SB_THUMBPOSITION, 0, 100, 84},
      {"thumb before the start", SB_THUMBPOSITION, 0, -10, 0},
      {"end of scrolling", SB_ENDSCROLL, 0, 30, 0},
  };
  for (const Case& k : cases) {
    in->hscroll[0] = k.scroll;
    EXPECT_EQ(k.result, rzGridHScrollSnap(in, k.code, 0, k.delta)) << k.what;
  }
  // The right pane of a split at 60 stops a line right at the split.
  in->hscroll[0] = in->hscroll[1] = 0;
  in->split_position = 60;
  EXPECT_EQ(10, rzGridHScrollSnap(in, SB_LINERIGHT, 1, 10));
  EXPECT_EQ(84, rzGridHScrollSnap(in, SB_LINERIGHT, 0, 10));
}

}  // namespace
