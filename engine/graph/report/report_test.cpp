// Report graphs over rows Python's sqlite3 wrote: the points of a graph
// object against sqlite3's GROUP BY of the same rows (all rows, one group),
// the build cached for all rows and built again after a new retrieval with
// graphcreate again, ungrouped rows, scatter rows, recurring series, null
// points, the key comparison by value, the graph reached by name, and a
// randomized feed of awkward texts.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/api/rzservices.h"
#include "graph/api/bgrdata.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlibrary.h"
#include "graph/api/bgrreport.h"
#include "kvrzentries.h"
#include "kvrzmsgs.h"
#include "paint_fixture.h"
#include "png_golden.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpaint.h"
#include "report_local.h"
#include "rows/retrieve/retrieve_fixture.h"

namespace {

using namespace retrievetest;

const char kTable[] =
    "table(column=(type=char(300) name=s dbname=\"s\") column=(type=char(300) name=c dbname=\"c\") "
    "column=(type=number name=x dbname=\"x\") column=(type=long name=g dbname=\"g\") "
    "retrieve=\"SELECT s, c, x, g FROM t ORDER BY g, id\")\r\n";

// A control with the graph objects given, a group by g whose trailer can
// hold graphs.
std::string Source(const std::string& graphs) {
  return std::string("release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=0)\r\nsummary(height=200)\r\n"
                     "footer(height=0)\r\ndetail(height=20)\r\n") +
         kTable + "group(level=1 header.height=0 trailer.height=200 by=(\"g\"))\r\n" + graphs;
}

std::string Graph(const std::string& name, const std::string& band, const std::string& attributes, int range) {
  return "graph(band=" + band + " x=\"0\" y=\"0\" height=\"150\" width=\"300\" name=" + name + " " + attributes +
         " range=" + std::to_string(range) + ")\r\n";
}

// The rows: (series, category, x, group) as Python values.
std::string Rows(const std::string& rows) {
  return "c.execute('create table t (id integer primary key, s text, c text, x real, g integer)')\n"
         "c.executemany('insert into t (s, c, x, g) values (?, ?, ?, ?)', " + rows + ")\nc.commit()\n";
}

// The graph's points, series by series: "series:category=value" with
// "null" for a null point.
std::string Points(BgrGraph* graph) {
  std::string out;
  if (!graph) return "no graph";
  for (int32_t n = 1; n <= graph->SeriesCount(); ++n) {
    BgrSeries* s = graph->SeriesAt(n);
    const char* name = s->name ? s->name->text : nullptr;
    for (int32_t p = 1; p <= s->Count(); ++p) {
      BgrDataItem* item = s->Item(p);
      if (!item) continue;
      char x[400] = "", y[64];
      BgrValue* category = graph->family == BGR_FAMILY_SCATTER ? item->x : graph->categories->At(p);
      const char* text = nullptr;
      double d = 0;
      if (category && category->GetText(&text) == 0 && text) snprintf(x, sizeof x, "%s", text);
      else if (category && category->GetDouble(&d) == 0) snprintf(x, sizeof x, "%g", d);
      if (item->isNull) snprintf(y, sizeof y, "null");
      else if (item->y && item->y->GetDouble(&d) == 0) snprintf(y, sizeof y, "%g", d);
      else snprintf(y, sizeof y, "?");
      out += std::string(name ? name : "") + ":" + x + "=" + y + "\n";
    }
  }
  return out;
}

class ReportGraph : public RetrievalTest {
 protected:
  static void SetUpTestSuite() {
    RetrievalTest::SetUpTestSuite();
    BGR_Init(GetModuleHandleA(nullptr));
  }
  void TearDown() override {
    if (dc_) DeleteDC(dc_);
    RetrievalTest::TearDown();
  }
  void open(const std::string& rows, const std::string& graphs) {
    make_database(Rows(rows));
    ASSERT_NO_FATAL_FAILURE(make_control(Source(graphs)));
    ASSERT_NO_FATAL_FAILURE(attach());
    ASSERT_GE(retrieve(), 0);
    dc_ = CreateCompatibleDC(nullptr);
  }
  RZ_OBJECT* object(const char* name) { return rzObjectByName(in_, name, 49); }
  BgrGraph* build(const char* name, int32_t row = 0) {
    in_->eval_row = row;
    return rzBuildGraph(in_, object(name), 0, 300, 150, dc_);
  }
  // sqlite3's per-category sums in the order the categories first appear.
  std::string grouped(const std::string& where = "1") {
    return db_.python("for c_, v in c.execute(\"select c, sum(x) from t where " + where +
                      " group by c order by min(id)\"): print('' + ':' + c_ + '=' + ('%g' % v))");
  }
  HDC dc_ = nullptr;
};

TEST_F(ReportGraph, AllRowsGraphIsBuiltOnceAndAgainAfterARetrieval) {
  ASSERT_NO_FATAL_FAILURE(
      open("[('', 'A', 1.5, 1), ('', 'B', 2, 1), ('', 'A', 4, 1), ('', 'C', 8, 2), ('', 'A', 16, 2)]",
           Graph("gsum", "summary", "graphtype=\"7\" category=\"c\" values=\"sum(x for graph)\"", 0)));
  BgrGraph* first = build("gsum");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Points(first), grouped());
  EXPECT_EQ(Points(first), ":A=21.5\n:B=2\n:C=8\n");
  EXPECT_EQ(host_.count(RZ_NOTIFY_GRAPHCREATE), 1);
  // Painted again: the cached graph, no notification.
  EXPECT_EQ(build("gsum"), first);
  EXPECT_EQ(host_.count(RZ_NOTIFY_GRAPHCREATE), 1);
  // Reached by name through the control's message.
  EXPECT_EQ(reinterpret_cast<BgrGraph*>(SendMessageA(control_, RZ_PM_GRAPHOBJECT, 0, reinterpret_cast<LPARAM>("GSUM"))),
            first);
  EXPECT_EQ(SendMessageA(control_, RZ_PM_GRAPHOBJECT, 0, reinterpret_cast<LPARAM>("nosuch")), 0);
  // A new retrieval discards it: built again and announced again.
  ASSERT_EQ(db_.python("c.execute(\"insert into t (s, c, x, g) values ('', 'D', 32, 2)\")\nc.commit()"), "");
  ASSERT_EQ(retrieve(), 6);
  EXPECT_EQ(SendMessageA(control_, RZ_PM_GRAPHOBJECT, 0, reinterpret_cast<LPARAM>("gsum")), 0);
  BgrGraph* second = build("gsum");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Points(second), grouped());
  EXPECT_EQ(host_.count(RZ_NOTIFY_GRAPHCREATE), 2);
  // A discard while it is being built leaves it.
  auto* g = reinterpret_cast<RZ_GRAPH_OBJ*>(object("gsum"));
  g->graph_flags |= RZ_GRAPHF_BUILDING;
  rzDiscardAllGraphs(in_);
  EXPECT_EQ(g->graph_count, 1);
  g->graph_flags &= ~RZ_GRAPHF_BUILDING;
  rzDiscardAllGraphs(in_);
  EXPECT_EQ(g->graph_count, 0);
  EXPECT_EQ(g->graph_cache, nullptr);
}

TEST_F(ReportGraph, GroupsGatherEveryRowOfTheirCategoryAtAnyRowCount) {
  // A, B, A: two points (the three-row case the plain neighbour pass left
  // apart); a group graph sees only its group's rows.
  ASSERT_NO_FATAL_FAILURE(open(
      "[('', 'A', 1, 1), ('', 'B', 2, 1), ('', 'A', 3, 1), ('', 'B', 10, 2), ('', 'B', 20, 2), ('', 'C', 5, 2), "
      "('', 'B', 40, 2)]",
      Graph("gall", "summary", "graphtype=\"2\" category=\"c\" values=\"sum(x for graph)\"", 0) +
          Graph("ggrp", "trailer.1", "graphtype=\"2\" category=\"c\" values=\"sum(x for graph)\"", 1)));
  EXPECT_EQ(Points(build("gall")), grouped());
  EXPECT_EQ(Points(build("ggrp", 1)), grouped("g = 1"));
  EXPECT_EQ(Points(build("ggrp", 1)), ":A=4\n:B=2\n");
  EXPECT_EQ(Points(build("ggrp", 5)), grouped("g = 2"));
  EXPECT_EQ(Points(build("ggrp", 5)), ":B=70\n:C=5\n");
}

TEST_F(ReportGraph, UngroupedScatterSeriesAndNullPoints) {
  ASSERT_NO_FATAL_FAILURE(open(
      "[('s1', 'A', 1, 1), ('s2', 'A', 2, 1), ('s1', 'B', 3, 1), ('s2', None, 4, 1), ('s1', 'C', None, 1)]",
      Graph("rows", "summary", "graphtype=\"7\" category=\"c\" values=\"x\"", 0) +
          Graph("sc", "summary", "graphtype=\"14\" category=\"g\" values=\"sum(x for graph)\"", 0) +
          Graph("ser", "summary", "graphtype=\"7\" series=\"s\" category=\"c\" values=\"sum(x for graph)\"", 0)));
  // No aggregate and no series: a point per row in row order, a repeated
  // category too, nulls as null points.
  EXPECT_EQ(Points(build("rows")), ":A=1\n:A=2\n:B=3\n:=null\n:C=null\n");
  // Scatter: rows with equal x stay apart.
  BgrGraph* scatter = build("sc");
  ASSERT_NE(scatter, nullptr);
  EXPECT_EQ(BGR_GetGraphType(scatter), 13);
  EXPECT_EQ(scatter->SeriesAt(1)->Count(), 5);
  // A series met again continues by name.
  BgrGraph* series = build("ser");
  ASSERT_NE(series, nullptr);
  ASSERT_EQ(series->SeriesCount(), 2);
  const std::string points = Points(series);
  EXPECT_NE(points.find("s1:A=1\n"), std::string::npos) << points;
  EXPECT_NE(points.find("s1:B=3\n"), std::string::npos) << points;
  EXPECT_NE(points.find("s2:A=2\n"), std::string::npos) << points;
}

TEST_F(ReportGraph, GraphTypesOfTheAttribute) {
  const struct {
    int32_t value, type;
  } cases[] = {{1, 0}, {2, 1}, {13, 12}, {14, 13}, {15, 15}, {16, 16}, {17, 14}, {0, 1}, {18, 1}, {-3, 1}};
  for (const auto& k : cases) EXPECT_EQ(rz_graph_type_from_attr(k.value), k.type) << k.value;
}

// A cached graph printed gets the printer's font heights, shown on the
// screen again the screen's, once.
TEST_F(ReportGraph, PrintedThenShownGetsScreenFontHeights) {
  ASSERT_NO_FATAL_FAILURE(open("[('', 'A', 1, 1)]", Graph("gr", "summary",
                                                          "graphtype=\"7\" category=\"c\" values=\"x\" "
                                                          "title=\"T\" title.dispattr.font.height=\"-12\"",
                                                          0)));
  BgrGraph* graph = build("gr");
  ASSERT_NE(graph, nullptr);
  auto* g = reinterpret_cast<RZ_GRAPH_OBJ*>(object("gr"));
  const LONG screen = graph->TextAttributes(1)->fontRecord.lfHeight;
  EXPECT_EQ(screen, rzObjectFontHeight(in_, &g->title_dispattr.font, dc_));
  // A printer here: the same device at twice the zoom.
  in_->state1 |= RZ_SF1_PRINTER_DC;
  in_->zoom = 200;
  EXPECT_EQ(build("gr"), graph);
  EXPECT_EQ(graph->TextAttributes(1)->fontRecord.lfHeight, 2 * screen);
  EXPECT_TRUE(g->graph_flags & RZ_GRAPHF_PRINTER_FONTS);
  in_->state1 &= ~RZ_SF1_PRINTER_DC;
  in_->zoom = 100;
  EXPECT_EQ(build("gr"), graph);
  EXPECT_EQ(graph->TextAttributes(1)->fontRecord.lfHeight, screen);
  EXPECT_FALSE(g->graph_flags & RZ_GRAPHF_PRINTER_FONTS);
  EXPECT_EQ(host_.count(RZ_NOTIFY_GRAPHCREATE), 1);
}

// Text parts behind transparent backgrounds, as written reports give them.
std::string Transparent() {
  std::string out;
  for (const char* part : {"title.dispattr.", "category.dispattr.", "category.labeldispattr.", "values.dispattr.",
                           "values.labeldispattr.", "legend.dispattr."})
    out += std::string(" ") + part + "backcolor=\"536870912\" " + part + "font.face=\"MS Gothic\" " + part +
           "font.height=\"-9\"";
  return out;
}

// A report whose group trailers each show a column graph of their group's
// sums, painted as the control paints (goldens/group_trailer.png).
TEST_F(ReportGraph, GroupTrailerGraphsPaintTheirGroups) {
  ASSERT_NO_FATAL_FAILURE(open(
      "[('', 'Jan', 3, 1), ('', 'Feb', 5, 1), ('', 'Jan', 4, 1), ('', 'Mar', 2, 2), ('', 'Apr', 6, 2)]",
      Graph("gt", "trailer.1", "graphtype=\"7\" category=\"c\" values=\"sum(x for graph)\" title=\"g\" "
            "color=\"0\" backcolor=\"16777215\" legend=\"0\"" + Transparent(),
            1)));
  rzSetExtent(in_, 320, 520);
  rzLayout(in_, 0);
  rzVisibleRowsCompute(in_);
  DibCanvas canvas(320, 520);
  RZ_PAINT_CONTEXT c = painttest::context_on(canvas.dc);
  RECT all = {0, 0, 320, 520};
  c.paint_rect = &all;
  rzPaintControl(in_, &c);
  EXPECT_EQ(host_.count(RZ_NOTIFY_GRAPHCREATE), 2) << "one build per group trailer";
  EXPECT_TRUE(compare_png(canvas, KV_SOURCE_DIR "/goldens/group_trailer.png", "group_trailer"));
}

// Booleans and dates are keys by their value: equal values group, others
// do not; a scatter graph's rows never compare equal.
TEST_F(ReportGraph, KeysCompareByValue) {
  ASSERT_NO_FATAL_FAILURE(open("[('a', 'A', 1, 1), ('a', 'A', 2, 1), ('b', 'B', 3, 2)]",
                               Graph("gb", "summary", "graphtype=\"7\" category=\"g = 1\" values=\"x\"", 0) +
                                   Graph("gs", "summary", "graphtype=\"14\" category=\"c\" values=\"x\"", 0)));
  RZ_ROW_STORE* s = in_->row_store;
  for (const char* name : {"gb", "gs"}) {
    RZ_GRAPH_SORT_CTX context{object(name), {in_, 0, s}, 0, 0, 0};
    const bool scatter = std::string(name) == "gs";
    EXPECT_EQ(rzGraphSortCmp(&context, s->primaryRows[0], s->primaryRows[1]), scatter ? -1 : 0) << name;
    EXPECT_NE(rzGraphSortCmp(&context, s->primaryRows[0], s->primaryRows[2]), 0) << name;
    EXPECT_EQ(context.seriesChanged, 0);
  }
}

// Rows of texts with tildes, quotes, CP932 trail bytes that look like a
// backslash, null values and long texts, in random order: every
// category's sum equals sqlite3's (total: a sum over nulls only is 0, as
// the rows' sum gives it).
TEST_F(ReportGraph, RandomizedFeedMatchesGroupBy) {
  std::mt19937 random(81);
  const char* words[] = {"~", "'", "\"", "\x83\x5C", "\x95\x5C", "a~b", "", "~~t"};
  std::string rows = "[";
  for (int i = 0; i < 400; ++i) {
    std::string c;
    const int parts = 1 + static_cast<int>(random() % 3);
    for (int p = 0; p < parts; ++p) c += words[random() % 8];
    if (random() % 13 == 0) c += std::string(200, 'L');
    std::string literal = "'";
    for (char ch : utf8(c.c_str())) literal += ch == '\'' ? std::string("\\'") : ch == '\\' ? "\\\\" : std::string(1, ch);
    literal += "'";
    rows += "('', " + literal + ", " + (random() % 11 == 0 ? "None" : std::to_string(random() % 1000)) + ", 1),";
  }
  rows += "]";
  ASSERT_NO_FATAL_FAILURE(open(rows, Graph("gr", "summary", "graphtype=\"7\" category=\"c\" values=\"sum(x for graph)\"", 0)));
  const std::string expected = db_.python(
      "for c_, v in c.execute(\"select c, total(x) from t group by c order by min(id)\"):\n"
      "    print(':' + c_ + '=' + ('%g' % v))");
  EXPECT_EQ(utf8(Points(build("gr")).c_str()), expected);
}

}  // namespace
