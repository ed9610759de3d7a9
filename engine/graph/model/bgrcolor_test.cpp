// Graph colours: the system-colour rule, brushes and pens shared through the
// scene's caches and released with their colours, monochrome renderings,
// and the fills and lines painters select, seen in painted pixels.
#include <gtest/gtest.h>

#include "dib_canvas.h"
#include "graph/api/bgrcolor.h"

namespace {

// Runs the colour code against real GDI and reads the results back from object handles, cache
// lists and pixels. The fixture gives its tests a pool, a root object that new objects are
// allocated through, and a scene whose lists hold the shared brushes and pens. Colours and styles
// must be deleted in the test body, while the scene they were made with still exists. Teardown
// then runs backwards through the setup: scene, root, subpool, pool. The system-colour test needs
// none of this and stands outside the fixture.
class GraphColours : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = kvstg_begin(0);
    sub_ = kvstg_new_pool(pool_);
    root_ = new BgrObject(pool_, sub_);
    scene_ = BgrNew<BgrScene>(*root_, nullptr);
  }
  void TearDown() override {
    BgrDelete(scene_);
    delete root_;
    kvstg_free_pool(pool_, sub_);
    kvstg_end(pool_);
  }
  int cached(BgrListNode* head) {
    int n = 0;
    for (; head; head = head->next) n++;
    return n;
  }
  KVSTG_POOL* pool_ = nullptr;
  KVSTG_SUBPOOL* sub_ = nullptr;
  BgrObject* root_ = nullptr;
  BgrScene* scene_ = nullptr;
};

TEST(GraphColourWords, SystemColourRule) {
  const struct {
    uint32_t word;
    int index;  // -1: unchanged
  } cases[] = {
      {0x80000000u, COLOR_BACKGROUND}, {0x02000000u, COLOR_WINDOWTEXT}, {0x10000000u, COLOR_APPWORKSPACE},
      {0x40000000u, COLOR_WINDOW},     {0x04000000u, COLOR_BTNFACE},    {0x08000000u | COLOR_HIGHLIGHT, COLOR_HIGHLIGHT},
      {0xC0000000u, COLOR_BACKGROUND}, // bit 31 is tested first
      {0x42000000u, COLOR_WINDOWTEXT}, // bit 25 before bit 30
      {0x20000000u, -1},               {0x00123456u, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    // The top byte keeps its flags and the system colour replaces the low 24 bits. For 0x08000000
    // | COLOR_HIGHLIGHT the low bits are the index itself, so they give way to the colour while
    // 0x08 stays on top.
    const uint32_t expected = c.index < 0 ? c.word : (uint32_t)GetSysColor(c.index) | (c.word & 0xFF000000u);
    EXPECT_EQ(BgrResolveColor(c.word), expected);
  }
  EXPECT_EQ(BgrDefaultColor(1), 0x0000FFu);
  // 15 comes round to the same red as 1, 14 places on.
  EXPECT_EQ(BgrDefaultColor(15), 0x0000FFu);
  EXPECT_EQ(BgrDefaultColor(13), 0xC000C0u);
}

TEST_F(GraphColours, SetColorStoresTheResolvedWordAndReleasesItsObjects) {
  BgrColor* c = BgrNew<BgrColor>(*root_, scene_, 0x0000FFu, 0u);
  EXPECT_EQ(c->SetColor(0x40000000u), 0);
  EXPECT_EQ(c->color, (uint32_t)GetSysColor(COLOR_WINDOW) | 0x40000000u);
  // The colour now holds the resolved word, not the 0x40000000 passed in, so the answer 1 for
  // "unchanged" depends on resolving before comparing.
  EXPECT_EQ(c->SetColor(0x40000000u), 1);
  HBRUSH brush = c->Brush();
  // 0x0203 carries two numbers: the low byte 3 is read back below as PS_DASHDOT, the high byte 2
  // as the width.
  HPEN pen = c->Pen(0x0203, false);
  ASSERT_NE(brush, nullptr);
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(c->Pen(0x0203, false), pen);  // kept by the colour
  LOGPEN lp{};
  ASSERT_EQ(GetObjectA(pen, sizeof lp, &lp), (int)sizeof lp);
  EXPECT_EQ(lp.lopnStyle, (UINT)PS_DASHDOT);
  EXPECT_EQ(lp.lopnWidth.x, 2);
  EXPECT_EQ(c->SetColor(0x00FF00u), 0);
  EXPECT_EQ(c->brush, nullptr);
  EXPECT_EQ(c->pens->count, 0);
  // GetObjectType answers 0 for a handle that no longer names an object, which is how these tests
  // see a deletion.
  EXPECT_EQ(GetObjectType(brush), 0u);  // deleted with the last user
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_EQ(c->SetFill(3), 0);
  EXPECT_EQ(c->SetFill(3), 1);
  LOGBRUSH lb{};
  ASSERT_EQ(GetObjectA(c->Brush(), sizeof lb, &lb), (int)sizeof lb);
  EXPECT_EQ(lb.lbStyle, (UINT)BS_HATCHED);
  // Pattern codes start at 1 and GDI hatch styles at 0, so code 3 is HS_FDIAGONAL, which is 2.
  EXPECT_EQ(lb.lbHatch, (ULONG_PTR)HS_FDIAGONAL);
  EXPECT_EQ(lb.lbColor, 0x00FF00u);
  BgrDelete(c);
  EXPECT_EQ(cached(scene_->brushCache), 0);
  EXPECT_EQ(cached(scene_->penCache), 0);
}

TEST_F(GraphColours, EqualColoursShareOneBrushAndPen) {
  BgrColor* a = BgrNew<BgrColor>(*root_, scene_, 0x336699u, 2u);
  BgrColor* b = BgrNew<BgrColor>(*root_, scene_, 0x336699u, 2u);
  BgrColor* other = BgrNew<BgrColor>(*root_, scene_, 0x336699u, 0u);
  EXPECT_EQ(a->Brush(), b->Brush());
  EXPECT_NE(a->Brush(), other->Brush());
  EXPECT_EQ(a->Pen(0, false), b->Pen(0, false));
  // One entry for fill 2, shared by a and b, and one for the solid brush of the third colour.
  EXPECT_EQ(cached(scene_->brushCache), 2);
  // Uses are counted per colour, not per call: a has asked for its brush twice by now and still
  // counts once.
  EXPECT_EQ(a->brush->useCount, 2u);
  HBRUSH shared = a->Brush();
  BgrDelete(a);
  EXPECT_NE(GetObjectType(shared), 0u);  // b still uses it
  BgrDelete(b);
  EXPECT_EQ(GetObjectType(shared), 0u);
  other->Brush();
  HBRUSH left = other->Brush();
  scene_->ReleaseCaches();  // the scene frees what is left whatever its count
  EXPECT_EQ(GetObjectType(left), 0u);
  other->brush = nullptr;  // its node went with the cache; only the colour record is left to free
  BgrDelete(other);
}

TEST_F(GraphColours, MonochromeBrushesHatchByPaletteEntry) {
  const struct {
    uint32_t word, fill;
    bool white;
    int hatch;  // the pattern code, 1 to 6
  } cases[] = {
      {0x0000FFu, 0, false, 2},         // red is palette entry 1
      {0x808080u, 0, false, 1},         // entry 0
      {0xC000C0u, 0, false, 2},         // entry 13: 13 mod 6 + 1
      {0x123457u, 0, false, 2},         // not in the palette, odd
      {0x123456u, 0, false, 1},         // even
      {0x0000FFu, 5, false, 5},         // a fill pattern wins
      {0xFFFFFFu, 0, true, 0},          // white stays white
      {0x20000000u, 0, true, 0},        // so does a transparent colour
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    BgrColor* colour = BgrNew<BgrColor>(*root_, scene_, c.word, c.fill);
    LOGBRUSH lb{};
    ASSERT_EQ(GetObjectA(colour->MonoBrush(), sizeof lb, &lb), (int)sizeof lb);
    if (c.white) {
      EXPECT_EQ(lb.lbStyle, (UINT)BS_SOLID);
      EXPECT_EQ(lb.lbColor, 0xFFFFFFu);
    } else {
      EXPECT_EQ(lb.lbStyle, (UINT)BS_HATCHED);
      // Code 2 is expected as hatch style 1, HS_VERTICAL.
      EXPECT_EQ(lb.lbHatch, (ULONG_PTR)(c.hatch - 1));
      EXPECT_EQ(lb.lbColor, 0u);
    }
    BgrDelete(colour);
  }
  // Each round deleted its colour, and the monochrome brushes must leave the cache with it just as
  // the coloured ones do.
  EXPECT_EQ(cached(scene_->brushCache), 0);
}

TEST_F(GraphColours, FillsAndLinesPaintAndRestoreTheDeviceContext) {
  DibCanvas canvas(40, 30, RGB(1, 2, 3));
  // Foreground red, background green, shade blue, no pattern: COLORREF keeps red in the low byte,
  // so 0x0000FF is red.
  BgrStyle* style = BgrNew<BgrStyle>(*root_, scene_, 0x0000FFu, 0x00FF00u, 0xFF0000u, 0u);
  // Values a new device context does not have, so that a restore which merely put back the
  // defaults would fail the checks below.
  SetBkColor(canvas.dc, RGB(9, 9, 9));
  SetBkMode(canvas.dc, TRANSPARENT);
  HGDIOBJ brush = GetCurrentObject(canvas.dc, OBJ_BRUSH), pen = GetCurrentObject(canvas.dc, OBJ_PEN);

  BgrDcState state(pool_, sub_);
  ASSERT_EQ(BgrSelectFill(canvas.dc, canvas.dc, &state, 2, style), 0);  // the shade
  Rectangle(canvas.dc, 0, 0, 10, 10);
  BgrRestoreFill(canvas.dc, &state);
  EXPECT_EQ(canvas.colour_at(5, 5), RGB(0, 0, 255));  // inside: the shade 0xFF0000 is blue
  EXPECT_EQ(canvas.colour_at(0, 0), RGB(0, 255, 0));  // outline: the background's pen
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), brush);
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), pen);
  EXPECT_EQ(GetBkColor(canvas.dc), RGB(9, 9, 9));
  EXPECT_EQ(GetBkMode(canvas.dc), TRANSPARENT);

  // A hatched style: lines in the background colour, the part between them.
  style->SetFill(2);  // vertical hatch
  ASSERT_EQ(BgrSelectFill(canvas.dc, canvas.dc, &state, 0, style), 0);
  // A hatched brush paints its gaps only in OPAQUE mode. The context was left TRANSPARENT, so the
  // select has to switch it, or the canvas colour would show through and the two counts would not
  // add up to 128.
  PatBlt(canvas.dc, 10, 10, 16, 8, PATCOPY);
  BgrRestoreFill(canvas.dc, &state);
  EXPECT_GT(canvas.count(RECT{10, 10, 26, 18}, RGB(0, 255, 0)), 0);
  EXPECT_GT(canvas.count(RECT{10, 10, 26, 18}, RGB(255, 0, 0)), 0);
  EXPECT_EQ(canvas.count(RECT{10, 10, 26, 18}, RGB(0, 255, 0)) + canvas.count(RECT{10, 10, 26, 18}, RGB(255, 0, 0)),
            16 * 8);

  ASSERT_EQ(BgrSelectLine(canvas.dc, canvas.dc, &state, 1, 0, style), 0);
  EXPECT_EQ(GetBkMode(canvas.dc), TRANSPARENT);
  // Row 25 lies below everything painted so far, so green there can only come from this line.
  MoveToEx(canvas.dc, 0, 25, nullptr);
  LineTo(canvas.dc, 40, 25);
  BgrRestoreLine(canvas.dc, &state);
  EXPECT_EQ(canvas.colour_at(30, 25), RGB(0, 255, 0));
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), pen);

  // Selectors outside 0 to 2 are refused with -1, and no restore follows a refused select.
  EXPECT_EQ(BgrSelectFill(canvas.dc, canvas.dc, &state, 3, style), -1);
  EXPECT_EQ(BgrSelectLine(canvas.dc, canvas.dc, &state, -1, 0, style), -1);
  BgrDelete(style);
}

TEST_F(GraphColours, GraphBackgroundIsFramedInTheForeground) {
  DibCanvas canvas(20, 10, RGB(1, 2, 3));
  BgrStyle* style = BgrNew<BgrStyle>(*root_, scene_, 0x000000u, 0xFFFFFFu, 0x7F7F7Fu, 0u);
  BgrFillGraphBackground(style, canvas.dc, 20, 10, false);
  EXPECT_EQ(canvas.count(RGB(255, 255, 255)), 200);
  BgrFillGraphBackground(style, canvas.dc, 20, 10, true);
  // Two full rows of 20 and two columns of 8, as the corners already belong to the rows: 56
  // pixels.
  EXPECT_EQ(canvas.count(RGB(0, 0, 0)), 2 * 20 + 2 * 8);
  EXPECT_EQ(canvas.colour_at(19, 9), RGB(0, 0, 0));
  EXPECT_EQ(canvas.colour_at(1, 1), RGB(255, 255, 255));
  BgrFillRect(style, canvas.dc, 2, 2, 3, 3, false);
  EXPECT_EQ(canvas.colour_at(4, 4), RGB(255, 255, 255));

  // A copy takes the resolved words and writes them back into the source.
  style->shade->color = 0x40000000u;
  BgrStyle* copy = BgrNew<BgrStyle>(*root_, *style);
  EXPECT_EQ(copy->shade->color, (uint32_t)GetSysColor(COLOR_WINDOW) | 0x40000000u);
  EXPECT_EQ(style->shade->color, copy->shade->color);
  EXPECT_EQ(copy->scene, scene_);
  BgrDelete(copy);
  BgrDelete(style);
}

}  // namespace
