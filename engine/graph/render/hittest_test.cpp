// What a click on a drawn graph names, the axes' figures behind it and an
// element's outline inverted twice.
#include "graph/api/bgrhit.h"
#include "graph/api/bgrlayout.h"
#include "core/api/rzlibrary.h"
#include "scene_fixture.h"

namespace {

// Draws small graphs into a bitmap canvas and checks what clicks, labels and inverted outlines
// report. Show builds a 400 by 300 graph of up to two series with four categories and lays it out,
// after which the tests read figures and rectangles straight from the graph. Tests that change a
// field afterwards mark the graph dirty and show it again. Each test has its own pool, root
// object, graph and canvas, held by the fixture and released in TearDown. The tick span test needs
// none of this and stands outside the fixture.
class Clicked : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rzLibraryStart(GetModuleHandleA(nullptr)); }
  void SetUp() override {
    pool = kvstg_begin(0);
    sub = kvstg_new_pool(pool);
    root = new BgrObject(pool, sub);
  }
  void TearDown() override {
    // Released in the reverse order of creation: the graph was made from the root, and the root
    // from the pool and its subpool.
    delete canvas;
    BgrDelete(graph);
    delete root;
    kvstg_free_pool(pool, sub);
    kvstg_end(pool);
  }
  // Assigns graph and canvas without freeing earlier ones, so a test that calls it again must
  // delete both first.
  void Show(uint32_t type, int series = 2) {
    graph = BgrNew<BgrGraph>(*root, nullptr, nullptr, 400, 300);
    graph->SetType(type, false);
    const double values[2][4] = {{30, 45, 20, 38}, {15, 25, 35, 10}};
    for (int s = 0; s < series; s++) {
      const int32_t n = graph->CreateSeries(s ? "West" : "East", s + 1);
      for (int c = 0; c < 4; c++) graph->SeriesAt(n)->InsertItemText(0, c == 0 ? "Q1" : c == 1 ? "Q2" : c == 2 ? "Q3" : "Q4", values[s][c]);
    }
    canvas = new DibCanvas(400, 300);
    graph->Show(canvas->dc, 0, 0, 400, 300);
  }
  // Counts the plain text figures in the axis's own chain; the 3D test below looks for
  // BgrText3DFigure instead.
  int32_t Labels(const BgrAxis* a) const {
    int32_t n = 0;
    for (BgrObject* o = a->figureChain; o; o = static_cast<BgrFigure*>(o)->nextOfOwner)
      if (static_cast<BgrFigure*>(o)->ClassCode() == BGR_FIGURE_TEXT) n++;
    return n;
  }

  KVSTG_POOL* pool = nullptr;
  KVSTG_SUBPOOL* sub = nullptr;
  BgrObject* root = nullptr;
  BgrGraph* graph = nullptr;
  DibCanvas* canvas = nullptr;
};

TEST_F(Clicked, ABarNamesItsSeriesAndPoint) {
  Show(6);
  BgrBarFigure* bar = nullptr;
  // Each turn overwrites bar, so the last figure of the chain decides: if that is no bar figure,
  // the pointer is null and the assertion stops the test.
  for (BgrObject* o = graph->SeriesAt(2)->Item(3)->figureChain; o; o = static_cast<BgrFigure*>(o)->nextOfOwner)
    bar = dynamic_cast<BgrBarFigure*>(static_cast<BgrFigure*>(o));
  ASSERT_NE(bar, nullptr);
  // The start value -7 is none of the expected results, so it shows whether a call wrote to the
  // variable.
  int32_t kind = -7, series = -7, item = -7;
  BGR_GetClickedObject(graph, POINT{bar->x + bar->width / 2, bar->y + bar->height / 2}, &kind, &series, &item);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(series, 2);
  EXPECT_EQ(item, 3);
  // The bar's right edge is no longer the bar.
  kind = -7;
  BGR_GetClickedObject(graph, POINT{bar->x + bar->width, bar->y + bar->height / 2}, &kind, &series, &item);
  EXPECT_NE(kind, 2);
  int32_t painterKind = -7;
  BGR_GetPainterObject(graph, POINT{bar->x + 1, bar->y + 1}, &painterKind);
  EXPECT_EQ(painterKind, 2);
  // The title.
  const RECT& title = graph->layoutRects->rects[BGR_RECT_TITLE];
  kind = -7;
  BGR_GetClickedObject(graph, POINT{(title.left + title.right) / 2, (title.top + title.bottom) / 2}, &kind, &series,
                       &item);
  EXPECT_EQ(kind, 4);
  // The title belongs to no series, so the 0 written at the start of the call stands.
  EXPECT_EQ(series, 0);
}

TEST_F(Clicked, BesideTheCategoryTicksTheAxisAnswers) {
  Show(6);
  const RECT& ticks = graph->layoutRects->rects[6];
  int32_t kind = -7, series = -7, item = -7;
  // Right of the last label, inside the tick texts' rectangle.
  BGR_GetClickedObject(graph, POINT{ticks.right - 1, ticks.bottom - 1}, &kind, &series, &item);
  EXPECT_EQ(kind, 10);
  EXPECT_EQ(series, 0);
  EXPECT_EQ(item, 0);
}

TEST_F(Clicked, AnEmptyPartOfAPieLeavesTheKind) {
  Show(12, 1);
  int32_t kind = -7, series = -7, item = -7;
  // A pie has no axis fallback, so kind keeps its -7, yet series still comes back as 0.
  BGR_GetClickedObject(graph, POINT{2, 298}, &kind, &series, &item);
  EXPECT_EQ(kind, -7);
  EXPECT_EQ(series, 0);
}

TEST_F(Clicked, InvertingTwiceRestoresTheWindow) {
  Show(6);
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                                nullptr);
  ASSERT_NE(window, nullptr);
  HDC dc = GetDC(window);
  // The window starts all white, so one inversion must give black and a second white again.
  PatBlt(dc, 0, 0, 400, 300, WHITENESS);
  const RECT& title = graph->layoutRects->rects[BGR_RECT_TITLE];
  // The 5 added here matches the offset passed to the calls below, so the pixel is the middle of
  // the shifted title.
  const int32_t x = (title.left + title.right) / 2 + 5, y = (title.top + title.bottom) / 2 + 5;
  EXPECT_EQ(GetPixel(dc, x, y), RGB(255, 255, 255));
  EXPECT_EQ(BGR_InvertPainterObject(graph, window, 5, 5, 4), 0);
  EXPECT_EQ(GetPixel(dc, x, y), RGB(0, 0, 0));
  EXPECT_EQ(BGR_InvertPainterObject(graph, window, 5, 5, 4), 0);
  EXPECT_EQ(GetPixel(dc, x, y), RGB(255, 255, 255));
  EXPECT_EQ(BGR_InvertPainterObject(graph, window, 0, 0, 12), 0);
  // Kinds 3 and 13 have no rectangle and fail, unlike 12, which succeeds and draws nothing.
  EXPECT_EQ(BGR_InvertPainterObject(graph, window, 0, 0, 3), -1);
  EXPECT_EQ(BGR_InvertPainterObject(graph, window, 0, 0, 13), -1);
  ReleaseDC(window, dc);
  DestroyWindow(window);
}

TEST_F(Clicked, EveryThirdLabelAndAnAxisWithoutLine) {
  Show(6);
  EXPECT_EQ(Labels(graph->axes[BGR_AXIS_CATEGORY]), 4);
  graph->axes[BGR_AXIS_CATEGORY]->labelEveryN = 3;
  graph->axes[BGR_AXIS_VALUE]->primaryLine = 5;
  // The fields above are set directly, so the graph is marked dirty by hand before it is shown
  // again.
  graph->MarkDirty();
  graph->Show(canvas->dc, 0, 0, 400, 300);
  EXPECT_EQ(Labels(graph->axes[BGR_AXIS_CATEGORY]), 2);  // labels 1 and 4
  // The line value 5 on the value axis takes away its labels as well as the lines of kind 11
  // counted below.
  EXPECT_EQ(Labels(graph->axes[BGR_AXIS_VALUE]), 0);
  int32_t lines = 0;
  for (BgrObject* o = graph->figureChain; o; o = static_cast<BgrFigure*>(o)->nextOfOwner)
    if (static_cast<BgrFigure*>(o)->kindWord1 == 11) lines++;
  EXPECT_EQ(lines, 0);
}

TEST(TickSpan, BySideAndDirection) {
  // Each row gives the span expected for a tick of length 5 at position 100. Sides 1 and 2 mirror
  // each other when the direction d changes sign, while 0 stays a point and 3 reaches 5 both ways,
  // so d makes no difference to them.
  struct Case {
    uint32_t tic;
    int32_t d, from, to;
  } cases[] = {{0, 1, 100, 100}, {1, 1, 95, 100}, {1, -1, 100, 105}, {2, 1, 100, 105},
               {2, -1, 95, 100}, {3, 1, 95, 105}, {3, -1, 95, 105}};
  for (const Case& c : cases) {
    int32_t from = 0, to = 0;
    BgrTickSpan(c.tic, 5, 100, c.d, &from, &to);
    EXPECT_EQ(from, c.from) << c.tic << " " << c.d;
    EXPECT_EQ(to, c.to) << c.tic << " " << c.d;
  }
}

TEST_F(Clicked, SeenFromBelowTheCategoryLabelsMoveAboveThePlot) {
  for (int16_t elevation : {20, -30}) {
    SCOPED_TRACE(elevation);
    // On the first round both pointers are still null; on the second they hold the graph and
    // canvas of the round before.
    delete canvas;
    canvas = nullptr;
    BgrDelete(graph);
    Show(7);
    graph->elevation = elevation;
    graph->MarkDirty();
    graph->Show(canvas->dc, 0, 0, 400, 300);
    const RECT plot = graph->layoutRects->rects[BGR_RECT_PLOT];
    const RECT ticks = graph->layoutRects->rects[6];
    int32_t labels = 0;
    for (BgrObject* o = graph->axes[BGR_AXIS_CATEGORY]->figureChain; o; o = static_cast<BgrFigure*>(o)->nextOfOwner)
      if (auto* f = dynamic_cast<BgrText3DFigure*>(static_cast<BgrFigure*>(o))) {
        labels++;
        // Y grows downwards, so a label above the plot has a y no larger than the plot's top.
        if (elevation < 0) EXPECT_LE(f->y, plot.top);
        else EXPECT_GE(f->y, plot.bottom);
      }
    // Without this count a chain with no 3D texts would pass, since the loop would have compared
    // nothing.
    EXPECT_EQ(labels, 4);
    if (elevation < 0) EXPECT_LT(ticks.top, plot.top);
    else EXPECT_GE(ticks.top, plot.bottom);
  }
}

TEST_F(Clicked, TickLabelsComeFromTheAxesLabelExpressions) {
  // Built by hand instead of through Show, because the expressions have to be in place before the
  // first layout.
  graph = BgrNew<BgrGraph>(*root, nullptr, nullptr, 400, 300);
  graph->SetType(6, false);
  for (int s = 0; s < 2; s++) {
    const int32_t n = graph->CreateSeries(s ? "West" : "East", s + 1);
    graph->SeriesAt(n)->InsertItemText(0, "Q1", 10.0 + s);
    graph->SeriesAt(n)->InsertItemText(0, "Q2", 20.0 + s);
  }
  // The expressions every layout builds its anchor from.
  graph->TextAttributes(7)->SetDisplayExpression("string(value) + \" pt\"");
  graph->TextAttributes(6)->SetDisplayExpression("\"<\" + category + \">\"");
  canvas = new DibCanvas(400, 300);
  graph->Show(canvas->dc, 0, 0, 400, 300);
  // Gathers the texts in chain order, with an empty string for a null text.
  auto texts = [&](const BgrAxis* a) {
    std::vector<std::string> out;
    for (BgrObject* o = a->figureChain; o; o = static_cast<BgrFigure*>(o)->nextOfOwner)
      if (auto* f = dynamic_cast<BgrTextFigure*>(static_cast<BgrFigure*>(o))) {
        const char* t = nullptr;
        f->text->GetText(&t);
        out.push_back(t ? t : "");
      }
    return out;
  };
  const auto values = texts(graph->axes[BGR_AXIS_VALUE]);
  ASSERT_FALSE(values.empty());
  // The smallest item is 10, but the axis begins at 0, so that is the first label.
  EXPECT_EQ(values[0], "0 pt");
  const auto categories = texts(graph->axes[BGR_AXIS_CATEGORY]);
  // Comparing whole vectors checks number and order too: the second series repeats Q1 and Q2 and
  // must add no labels.
  EXPECT_EQ(categories, (std::vector<std::string>{"<Q1>", "<Q2>"}));
}

}  // namespace
