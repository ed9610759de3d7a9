// Drawing a graph through its cached bitmap: an unchanged graph repaints
// from the cache without a new layout, a new size lays out again at that
// size, drawing directly leaves the cache alone, and the clipboard copy.
#include <gtest/gtest.h>

#include <string.h>

#include "dib_canvas.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph_fixture.h"

namespace {

// The size of a bitmap.
SIZE size_of(HBITMAP bitmap) {
  BITMAP b{};
  GetObjectA(bitmap, sizeof b, &b);
  return SIZE{b.bmWidth, b.bmHeight};
}

// A pixel painted into the cached bitmap itself: a new layout paints over it.
void mark_cache(BgrGraph* g, COLORREF colour) {
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, g->bitmap);
  SetPixel(memory, 5, 5, colour);
  SelectObject(memory, old);
  DeleteDC(memory);
}

TEST_F(GraphFixture, AnUnchangedGraphRepaintsFromItsCache) {
  BgrGraph* g = make(120, 90);
  BGR_SetBkColor(g, RGB(0, 128, 0));
  DibCanvas canvas(200, 150);
  ASSERT_EQ(BGR_ShowGraph(g, canvas.dc, 10, 20, 120, 90), 0);
  EXPECT_EQ(g->dirty, 0u);
  ASSERT_NE(g->bitmap, nullptr);
  // The background fills the graph's rectangle, framed by the border.
  EXPECT_EQ(canvas.colour_at(60, 60), RGB(0, 128, 0));
  EXPECT_EQ(canvas.colour_at(5, 5), RGB(255, 255, 255));
  HBITMAP cached = g->bitmap;
  mark_cache(g, RGB(255, 0, 0));
  ASSERT_EQ(BGR_ShowGraph(g, canvas.dc, 10, 20, 120, 90), 0);
  EXPECT_EQ(g->bitmap, cached);
  EXPECT_EQ(canvas.colour_at(15, 25), RGB(255, 0, 0));  // copied, not laid out again
  // A change marks the graph dirty: the next show lays it out again.
  BGR_SetElevation(g, 10);
  ASSERT_EQ(BGR_ShowGraph(g, canvas.dc, 10, 20, 120, 90), 0);
  EXPECT_EQ(canvas.colour_at(15, 25), RGB(0, 128, 0));
}

TEST_F(GraphFixture, ANewSizeLaysOutAgainAtThatSize) {
  BgrGraph* g = make(120, 90);
  DibCanvas canvas(300, 200);
  BGR_ShowGraph(g, canvas.dc, 0, 0, 120, 90);
  EXPECT_EQ(size_of(g->bitmap).cx, 120);
  ASSERT_EQ(BGR_ShowGraph(g, canvas.dc, 0, 0, 200, 150), 0);
  EXPECT_EQ(g->width, 200);
  EXPECT_EQ(g->height, 150);
  EXPECT_EQ(size_of(g->bitmap).cx, 200);
  EXPECT_EQ(size_of(g->bitmap).cy, 150);
  EXPECT_EQ(g->dirty, 0u);
}

TEST_F(GraphFixture, DrawingDirectlyLeavesTheCacheAlone) {
  BgrGraph* g = make(100, 80);
  BGR_SetBkColor(g, RGB(0, 0, 200));
  DibCanvas canvas(200, 150);
  ASSERT_EQ(BGR_ShowGraphDirect(g, canvas.dc, canvas.dc, 50, 40, 100, 80), 0);
  EXPECT_EQ(g->bitmap, nullptr);
  EXPECT_EQ(g->dirty, 1u);
  EXPECT_EQ(canvas.colour_at(100, 80), RGB(0, 0, 200));
  EXPECT_EQ(canvas.colour_at(20, 20), RGB(255, 255, 255));
  POINT origin{};
  GetViewportOrgEx(canvas.dc, &origin);
  EXPECT_EQ(origin.x, 0);
}

TEST_F(GraphFixture, TheClipboardGetsACopyOfTheDrawing) {
  HWND owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  BgrGraph* g = BGR_CreateGraph(nullptr, pool_, owner, 64, 48);
  ASSERT_NE(g, nullptr);
  graphs_.push_back(g);
  BGR_SetBkColor(g, RGB(200, 10, 10));
  ASSERT_EQ(BGR_Clipboard(g), 0);
  EXPECT_EQ(g->dirty, 0u);
  ASSERT_TRUE(OpenClipboard(owner));
  HBITMAP copy = (HBITMAP)GetClipboardData(CF_BITMAP);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, g->bitmap);
  EXPECT_EQ(size_of(copy).cx, 64);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, copy);
  EXPECT_EQ(GetPixel(memory, 30, 30), RGB(200, 10, 10));
  SelectObject(memory, old);
  DeleteDC(memory);
  CloseClipboard();
  DestroyWindow(owner);
}

TEST_F(GraphFixture, TheShowRoadRunsTheFamilyLayoutAndPaintsItsFigures) {
  BgrGraph* g = make(400, 300);
  ASSERT_EQ(BGR_CreateTestData(g), 0);
  DibCanvas canvas(400, 300);
  ASSERT_EQ(BGR_ShowGraph(g, canvas.dc, 0, 0, 400, 300), 0);
  // Every series shows its colour in the plot.
  const RECT& plot = g->layoutRects->rects[9];
  for (int32_t s = 1; s <= 3; s++) {
    SCOPED_TRACE(s);
    EXPECT_GT(canvas.count(plot, BgrResolveColor(g->SeriesAt(s)->style->foreground->color) & 0xFFFFFF), 0);
  }
  EXPECT_EQ(g->laidOut, 1u);
  EXPECT_EQ(g->scene->state, 0u);
}

TEST_F(GraphFixture, ATitleOfAsManyLinesIsRedrawnInPlace) {
  BgrGraph* g = make(300, 200);
  ASSERT_EQ(BGR_CreateTestData(g), 0);
  BGR_SetTitle(g, "Sales");
  DibCanvas before(300, 200), after(300, 200), fresh(300, 200);
  BGR_ShowGraph(g, before.dc, 0, 0, 300, 200);
  HBITMAP cached = g->bitmap;
  EXPECT_EQ(BGR_SetTitle(g, "Costs"), 0);
  EXPECT_EQ(g->dirty, 0u);
  EXPECT_EQ(g->bitmap, cached);
  BGR_ShowGraph(g, after.dc, 0, 0, 300, 200);
  EXPECT_NE(memcmp(before.bits, after.bits, 300 * 200 * 4), 0);
  // The same picture a layout with that title makes.
  BgrGraph* other = make(300, 200);
  BGR_CreateTestData(other);
  BGR_SetTitle(other, "Costs");
  BGR_ShowGraph(other, fresh.dc, 0, 0, 300, 200);
  EXPECT_EQ(memcmp(after.bits, fresh.bits, 300 * 200 * 4), 0);
  // An empty title, or another line count, lays the graph out again.
  EXPECT_EQ(BGR_SetTitle(g, ""), 0);
  EXPECT_EQ(g->dirty, 1u);
  BGR_ShowGraph(g, after.dc, 0, 0, 300, 200);
  EXPECT_EQ(BGR_SetTitle(g, "One~nTwo"), 0);
  EXPECT_EQ(g->dirty, 1u);
}

TEST_F(GraphFixture, ASymbolSetOnALineSeriesMarksItsPoints) {
  BgrGraph* g = make(400, 300);
  BGR_SetGraphType(g, 11);
  ASSERT_EQ(BGR_CreateTestData(g), 0);
  BgrSeries* s = g->SeriesAt(1);
  const COLORREF colour = BgrResolveColor(s->style->foreground->color) & 0xFFFFFF;
  DibCanvas plain(400, 300), marked(400, 300);
  BGR_ShowGraph(g, plain.dc, 0, 0, 400, 300);
  const RECT all{0, 0, 400, 300};
  ASSERT_EQ(s->SetSymbol(0), 0);
  ASSERT_EQ(s->SetSymbol(8), 0);  // the solid box
  BGR_ShowGraph(g, marked.dc, 0, 0, 400, 300);
  // Five points (and the legend's sample) painted as boxes of its colour.
  EXPECT_GT(marked.count(all, colour), plain.count(all, colour) + 5 * 9);
}

}  // namespace
