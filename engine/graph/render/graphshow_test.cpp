// Graphs drawn whole through the bitmap cache into a 32-bpp canvas: the
// frame's rectangles, the legend's entries and the pictures of bar and
// column graphs (README in goldens/).
#include "graph/api/bgrlayout.h"
#include "graph/api/bgrtextdraw.h"
#include "core/api/rzlibrary.h"
#include "png_golden.h"
#include "scene_fixture.h"

namespace {

// Builds small graphs from fixed data, draws them with Show or runs single layout steps, and
// checks rectangles, figures and pixels. The fixture owns the storage pools, a root object to
// allocate from, and the graph under test.
class GraphShow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rzLibraryStart(GetModuleHandleA(nullptr)); }
  void SetUp() override {
    pool = kvstg_begin(0);
    ASSERT_NE(pool, nullptr);
    sub = kvstg_new_pool(pool);
    root = new BgrObject(pool, sub);
  }
  // Takes down in the reverse order of SetUp: the graph and the root live in the pools, so the
  // pools go last.
  void TearDown() override {
    BgrDelete(graph);
    delete root;
    kvstg_free_pool(pool, sub);
    kvstg_end(pool);
  }
  // Overwrites graph without deleting it, so a test that builds several must delete the previous
  // one first. The data allows at most 3 series and 4 categories. A failed ASSERT here leaves Make
  // but not the calling test.
  void Make(uint32_t type, int32_t w, int32_t h, int series, int categories) {
    graph = BgrNew<BgrGraph>(*root, nullptr, nullptr, w, h);
    ASSERT_NE(graph, nullptr);
    graph->SetType(type, false);
    const double values[3][4] = {{30, 45, 20, 38}, {15, 25, 35, 10}, {22, 12, 28, 40}};
    const char* names[3] = {"East", "West", "North"};
    const char* cats[4] = {"Q1", "Q2", "Q3", "Q4"};
    for (int s = 0; s < series; s++) {
      const int32_t n = graph->CreateSeries(names[s], s + 1);
      ASSERT_GE(n, 1);
      for (int c = 0; c < categories; c++) graph->SeriesAt(n)->InsertItemText(0, cats[c], values[s][c]);
    }
  }
  RECT Rect(int i) const { return graph->layoutRects->rects[i]; }
  // Counts the figures an element owns by walking its chain, whatever their type.
  int32_t Count(BgrElement* owner) const {
    int32_t n = 0;
    for (BgrObject* f = owner->figureChain; f; f = static_cast<BgrFigure*>(f)->nextOfOwner) n++;
    return n;
  }

  KVSTG_POOL* pool = nullptr;
  KVSTG_SUBPOOL* sub = nullptr;
  BgrObject* root = nullptr;
  BgrGraph* graph = nullptr;
};

TEST_F(GraphShow, ColumnGraphLaysOutOnceAndRepaintsFromItsBitmap) {
  Make(6, 400, 300, 3, 4);
  DibCanvas canvas(400, 300);
  ASSERT_EQ(graph->Show(canvas.dc, 0, 0, 400, 300), 0);
  EXPECT_EQ(graph->dirty, 0u);
  const RECT plot = Rect(BGR_RECT_PLOT);
  EXPECT_GT(plot.right - plot.left, 100);
  EXPECT_GT(plot.bottom - plot.top, 100);
  // Twelve bars, one per point, in their series' colours.
  int32_t bars = 0;
  for (int s = 1; s <= 3; s++)
    for (int32_t i = 1; i <= 4; i++) bars += Count(graph->SeriesAt(s)->Item(i));
  // Each bar must hang on its own data item, so 3 series of 4 points give 12.
  EXPECT_EQ(bars, 12);
  // The legend (three series at the bottom): frame, texts and boxes.
  EXPECT_EQ(Count(graph->legend), 7);
  EXPECT_TRUE(compare_png(canvas, KV_SOURCE_DIR "/goldens/column.png", "column"));
  // Unchanged: the bitmap is copied again, nothing is laid out.
  BgrFigure* first = static_cast<BgrFigure*>(graph->scene->figures);
  // Another canvas of the same size: the same first figure shows that the scene was not rebuilt,
  // and equal bytes show that the stored picture was copied.
  DibCanvas again(400, 300);
  graph->Show(again.dc, 0, 0, 400, 300);
  EXPECT_EQ(static_cast<BgrFigure*>(graph->scene->figures), first);
  EXPECT_EQ(memcmp(again.bits, canvas.bits, 400 * 300 * 4), 0);
}

TEST_F(GraphShow, ThreeDAndBarGraphs) {
  struct Case {
    uint32_t type;
    const char* golden;
  } cases[] = {{7, "column3d"}, {1, "bar"}, {10, "stackedsolid"}, {12, "pie"}, {14, "pie3d"}, {11, "line"}, {16, "line3d"}, {0, "area"}, {15, "area3d"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // Make overwrites the pointer, so the graph of the previous pass is deleted here; the last one
    // is left to TearDown.
    BgrDelete(graph);
    Make(c.type, 400, 300, 2, 4);
    DibCanvas canvas(400, 300);
    graph->Show(canvas.dc, 0, 0, 400, 300);
    EXPECT_TRUE(compare_png(canvas, std::string(KV_SOURCE_DIR "/goldens/") + c.golden + ".png", c.golden));
  }
}

TEST_F(GraphShow, FrameOfAGraphWithoutLegend) {
  // One series: no legend, the chart area spans from a / 3 to w - a / 3.
  Make(6, 400, 300, 1, 4);
  DibCanvas canvas(400, 300);
  graph->Show(canvas.dc, 0, 0, 400, 300);
  const int32_t a3 = graph->marginX / 3;
  // 32 / 3 is cut to 10, so the chart area runs from 10 to 390.
  EXPECT_EQ(graph->marginX, 32);
  EXPECT_EQ(Rect(BGR_RECT_CHART).left, a3);
  EXPECT_EQ(Rect(BGR_RECT_CHART).right, 400 - a3);
  // BgrFrameLayout clears the rectangles first and sets none for a hidden legend, so the edge
  // stays 0.
  EXPECT_EQ(Rect(BGR_RECT_LEGEND).right, 0);
  EXPECT_EQ(BgrLegendLayout(graph), 3);
}

TEST_F(GraphShow, LegendOnTopReservesFourThirdsOfTheMargin) {
  Make(6, 400, 300, 2, 4);
  graph->legend->legendPosition = 3;
  DibCanvas canvas(400, 300);
  graph->Show(canvas.dc, 0, 0, 400, 300);
  const int32_t b3 = graph->marginY / 3;
  const RECT legend = Rect(BGR_RECT_LEGEND);
  // This holds while one entry line is no taller than 4 * b3; a taller one would set the height
  // instead.
  EXPECT_EQ(legend.bottom - legend.top, 4 * b3);
  EXPECT_EQ(legend.left, 2 * (graph->marginX / 3));
  EXPECT_EQ(Rect(BGR_RECT_CHART).top, legend.bottom + 3 * b3);
}

TEST_F(GraphShow, LegendEntriesOfAFiveHundredByFourHundredGraph) {
  Make(6, 500, 400, 3, 4);
  DibCanvas canvas(500, 400);
  graph->Show(canvas.dc, 0, 0, 500, 400);
  // Place the legend into a rectangle 100 high and lay it out again.
  graph->scene->Clear();
  // The legend's layout needs the anchor and the graph's values in place, so both are set up again
  // by hand; DestroyOwnedAnchor at the end undoes the first.
  graph->BuildAnchor(0);
  graph->FillGraphValues();
  graph->layoutRects->rects[BGR_RECT_LEGEND] = RECT{26, 250, 474, 350};
  ASSERT_EQ(BgrLegendLayout(graph), 0);
  std::vector<BgrRectFigure*> boxes;
  for (BgrObject* o = graph->legend->figureChain; o; o = static_cast<BgrFigure*>(o)->nextOfOwner)
    if (auto* r = dynamic_cast<BgrRectFigure*>(static_cast<BgrFigure*>(o))) boxes.push_back(r);
  ASSERT_EQ(boxes.size(), 4u);  // the frame and three colour boxes
  // The margin is 13 and each entry gets (448 - 39) / 3 = 136, so the boxes start at x 39, 175 and
  // 311.
  const int32_t a = 40 / 3, ew = (448 - 3 * a) / 3;
  // Starts at 1 because boxes[0] is the legend's frame.
  for (int i = 1; i <= 3; i++) {
    EXPECT_EQ(boxes[i]->width, 20);
    EXPECT_EQ(boxes[i]->height, 16);
    EXPECT_EQ(boxes[i]->y + boxes[i]->height, 250 + 100 - 24);  // the base line
    EXPECT_EQ(boxes[i]->x, 26 + a + (i - 1) * ew);
  }
  graph->DestroyOwnedAnchor();
}

TEST_F(GraphShow, PieOfTwelveByNineIsTooSmall) {
  Make(12, 14, 60, 1, 3);
  graph->legend->legendPosition = 0;
  DibCanvas canvas(14, 60);
  graph->BuildAnchor(0);
  graph->FillGraphValues();
  // BgrFrameLayout is called directly here, so the device context it measures text with has to be
  // set by the test.
  graph->scene->referenceDC = canvas.dc;
  graph->marginX = graph->marginY = 3;
  // The first run only serves to learn the title's height, which the graph's height is then built
  // from; its result does not matter.
  BgrFrameLayout(graph);
  // The chart starts under the title and a third of the margin twice.
  const RECT title = Rect(BGR_RECT_TITLE);
  // With margins of 3, b / 5 is 0 and b / 3 is 1, so the chart's height is the graph's height less
  // the title and 4, which leaves 9. Its width is 14 - 2 * 1 = 12.
  graph->height = 9 + 4 + (title.bottom - title.top);
  EXPECT_EQ(BgrFrameLayout(graph), BGR_PLOT_TOO_SMALL);
  const RECT chart = Rect(BGR_RECT_CHART);
  EXPECT_EQ(chart.right - chart.left, 12);
  EXPECT_EQ(chart.bottom - chart.top, 9);
  graph->DestroyOwnedAnchor();
}

TEST_F(GraphShow, DestroyingAGraphReleasesItsBrushesPensAndBitmap) {
  for (uint32_t type : {6u, 7u, 12u, 14u}) {
    SCOPED_TRACE(type);
    BgrDelete(graph);
    Make(type, 300, 200, 2, 4);
    DibCanvas canvas(300, 200);
    graph->Show(canvas.dc, 0, 0, 300, 200);
    std::vector<HGDIOBJ> made;
    // The handles are noted while the graph lives, because the cache nodes are gone once it is
    // deleted.
    for (BgrListNode** cache : {&graph->scene->brushCache, &graph->scene->penCache})
      for (BgrListNode* n = *cache; n; n = n->next) made.push_back(static_cast<BgrGdiNode*>(n)->handle);
    made.push_back(graph->bitmap);
    // The bitmap is one of them, so at least three brushes or pens must have been cached for the
    // test to mean something.
    ASSERT_GT(made.size(), 3u);
    for (HGDIOBJ h : made) EXPECT_NE(GetObjectType(h), 0u);
    BgrDelete(graph);
    // Keeps the next pass and TearDown from deleting the same graph again.
    graph = nullptr;
    // GetObjectType returns 0 for a handle that no longer names a GDI object.
    for (HGDIOBJ h : made) EXPECT_EQ(GetObjectType(h), 0u);
  }
}

TEST_F(GraphShow, ATitleThatDoesNotFitShrinksToFourAtTheLeast) {
  Make(6, 400, 300, 2, 4);
  BgrDisplayAttributes* title = graph->TextAttributes(1);
  ASSERT_NE(title, nullptr);
  // Lets the height be changed by the fitting; the canvas only supplies a device context to
  // measure with.
  title->autoSize = 1;
  title->font->lfHeight = 30;
  DibCanvas canvas(200, 100);
  int32_t w = 0, h = 0;
  const char* text = "A title far too long for the two hundred pixels it gets, by far too long, even in the smallest font";
  BgrTextShrinkToFit(title, canvas.dc, text, 200, -1, false, &w, &h);
  EXPECT_EQ(title->font->lfHeight, 4);
  // The shrinking ends at 4 although the text is still too wide, so callers have to cope with a
  // width above the limit.
  EXPECT_GT(w, 200);
  title->font->lfHeight = 30;
  BgrTextShrinkToFit(title, canvas.dc, "Short", 200, -1, false, &w, &h);
  // A text that fits keeps its height; fitting never enlarges or shrinks it without need.
  EXPECT_EQ(title->font->lfHeight, 30);
  EXPECT_LE(w, 200);
}

TEST_F(GraphShow, LabelsTurnedByFortyFiveDegreesGetSlantedBoxes) {
  Make(6, 400, 300, 2, 4);
  BgrDisplayAttributes* labels = graph->axes[BGR_AXIS_CATEGORY]->labels;
  // Tenths of a degree: 450 is 45 degrees.
  labels->font->lfEscapement = 450;
  // Series 2 hatched.
  BgrStyle* own = graph->SeriesAt(2)->OwnStyle();
  ASSERT_NE(own, nullptr);
  own->SetFill(4);
  // The font was changed directly in its structure, so the graph is told that its layout is out of
  // date.
  graph->MarkDirty();
  DibCanvas canvas(400, 300);
  graph->Show(canvas.dc, 0, 0, 400, 300);
  int32_t slanted = 0;
  for (BgrObject* o = graph->axes[BGR_AXIS_CATEGORY]->figureChain; o; o = static_cast<BgrFigure*>(o)->nextOfOwner) {
    auto* f = dynamic_cast<BgrTextFigure*>(static_cast<BgrFigure*>(o));
    if (!f) continue;
    ASSERT_EQ(f->clipCount, 5);
    EXPECT_EQ(f->boxWidth, 0);
    // Below the axis the bottom corners move left by the box's height.
    const int32_t height = f->clipPoints[3].y - f->clipPoints[0].y;
    EXPECT_EQ(f->clipPoints[0].x - f->clipPoints[3].x, height);
    EXPECT_EQ(f->clipPoints[1].x - f->clipPoints[2].x, height);
    EXPECT_EQ(f->align, 2u);
    slanted++;
  }
  // One label per category; the count also proves that the checks in the loop ran.
  EXPECT_EQ(slanted, 4);
  EXPECT_TRUE(compare_png(canvas, KV_SOURCE_DIR "/goldens/rotated.png", "rotated"));
}

TEST_F(GraphShow, OverlayMarkersStayVisibleOverTheirLines) {
  // A bar graph whose third series is drawn as a line over the bars.
  Make(1, 400, 300, 3, 4);
  ASSERT_EQ(graph->SeriesAt(3)->SetOverlay(1), 0);
  DibCanvas canvas(400, 300);
  graph->Show(canvas.dc, 0, 0, 400, 300);
  // Nothing drawn after a marker covers it: its box holds the same pixels
  // when its painters are painted again on top.
  int32_t markers = 0;
  for (BgrListNode* n = graph->scene->figures; n; n = n->next) {
    auto* f = dynamic_cast<BgrMarkerFigure*>(static_cast<BgrFigure*>(n));
    // Takes only markers that belong to a data point, as points count from 1.
    if (!f || f->item < 1) continue;
    markers++;
    // The box is compared with both edges included, so a pixel of outline on the right or bottom
    // counts too.
    const int32_t x0 = f->x - f->width / 2, y0 = f->y - f->height / 2;
    std::vector<uint32_t> before;
    // The mask drops the fourth byte of each pixel, which carries no colour in a 32-bpp bitmap.
    for (int32_t y = y0; y <= y0 + f->height; y++)
      for (int32_t x = x0; x <= x0 + f->width; x++) before.push_back(canvas.bits[y * 400 + x] & 0xFFFFFF);
    BgrDcState* state = BgrNew<BgrDcState>(*graph->scene);
    // Paints the marker's painters once more over the finished picture: a pixel that changes had
    // been covered by something drawn later.
    for (BgrPainter* p = f->painters; p; p = p->nextOfFigure) p->Paint(canvas.dc, canvas.dc, state);
    BgrDelete(state);
    size_t i = 0, changed = 0;
    for (int32_t y = y0; y <= y0 + f->height; y++)
      for (int32_t x = x0; x <= x0 + f->width; x++, i++) changed += (canvas.bits[y * 400 + x] & 0xFFFFFF) != before[i];
    EXPECT_EQ(changed, 0u) << "the marker of point " << f->item;
  }
  EXPECT_EQ(markers, 4);
  // In the painting order no line of the overlay comes after a marker.
  bool markerSeen = false;
  // The flat list is walked in painting order, so after the first marker no line owned by series 3
  // may follow.
  for (BgrListNode* n = graph->scene->flatList; n; n = n->next) {
    BgrFigure* f = static_cast<BgrDisplayNode*>(n)->painter->figure;
    if (dynamic_cast<BgrMarkerFigure*>(f) && static_cast<BgrDataFigure*>(f)->item >= 1) {
      markerSeen = true;
    } else if (dynamic_cast<BgrLineFigure*>(f) && f->owner == graph->SeriesAt(3)) {
      EXPECT_FALSE(markerSeen) << "a line over a marker";
    }
  }
  // Without a marker in the list the check above could not fail, so one must have been seen.
  EXPECT_TRUE(markerSeen);
  EXPECT_TRUE(compare_png(canvas, KV_SOURCE_DIR "/goldens/overlaymarkers.png", "overlaymarkers"));
}

TEST_F(GraphShow, AMonochromeTargetGetsPatternsInBlackAndWhite) {
  Make(6, 400, 300, 3, 4);
  // A new memory device context holds a 1 x 1 bitmap, so a one-bit bitmap of the graph's size is
  // selected before anything is drawn.
  HDC mono = CreateCompatibleDC(nullptr);
  HBITMAP bits = CreateBitmap(400, 300, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(mono, bits);
  ASSERT_TRUE(BgrIsMonochrome(mono));
  PatBlt(mono, 0, 0, 400, 300, WHITENESS);
  ASSERT_EQ(graph->Show(mono, 0, 0, 400, 300), 0);
  // Filled with red, so that a pixel the copy misses fails the black-and-white test below.
  DibCanvas canvas(400, 300, RGB(255, 0, 0));
  BitBlt(canvas.dc, 0, 0, 400, 300, mono, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(mono, old);
  DeleteObject(bits);
  DeleteDC(mono);
  // Only black and white, and the three series' columns in three
  // different patterns: the picture a person looked at.
  for (int i = 0; i < 400 * 300; i++) {
    const uint32_t p = canvas.bits[i] & 0xFFFFFF;
    ASSERT_TRUE(p == 0 || p == 0xFFFFFF) << i;
  }
  std::vector<std::vector<uint32_t>> inside;
  for (int32_t s = 1; s <= 3; s++) {
    BgrBarFigure* bar = nullptr;
    // Takes the first bar among the figures of the series' second point.
    for (BgrObject* o = graph->SeriesAt(s)->Item(2)->figureChain; o && !bar; o = static_cast<BgrFigure*>(o)->nextOfOwner)
      bar = dynamic_cast<BgrBarFigure*>(static_cast<BgrFigure*>(o));
    ASSERT_NE(bar, nullptr);
    std::vector<uint32_t> block;
    // Samples 8 x 8 pixels starting a few pixels inside the bar, so that its outline does not
    // enter the comparison.
    for (int32_t y = bar->y + 4; y < bar->y + 12; y++)
      for (int32_t x = bar->x + 3; x < bar->x + 11; x++) block.push_back(canvas.bits[y * 400 + x] & 0xFFFFFF);
    inside.push_back(block);
  }
  EXPECT_NE(inside[0], inside[1]);
  EXPECT_NE(inside[1], inside[2]);
  EXPECT_NE(inside[0], inside[2]);
  EXPECT_TRUE(compare_png(canvas, KV_SOURCE_DIR "/goldens/monochrome.png", "monochrome"));
}

}  // namespace
