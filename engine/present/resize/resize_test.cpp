// Rows and objects resized and moved by injected mouse drags: a row's edge
// gives it a height of its own (the first time anchoring the edit fields
// and computes to rowheight()), an object moved by (5, 3) or sized by its
// bottom-right grip gets constant positions in pixels and units, and the
// inverted feedback drawn twice leaves the pixels as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "core/api/rzstatement.h"
#include "present/input/input_fixture.h"

namespace {

// Rows of 25 pixels from y 30. An edit column, a check-box column, a list
// column, a compute and a text "box" that moves and sizes, x an expression.
const char kSource[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0 row.resize=1)\n"
    "header(height=30)\n"
    "summary(height=0)\n"
    "footer(height=0)\n"
    "detail(height=25)\n"
    "table(column=(type=number name=n dbname=\"n\") column=(type=char(1) name=c dbname=\"c\") "
    "column=(type=char(10) name=p dbname=\"p\"))\n"
    "column(band=detail id=1 name=n x=\"10\" y=\"2\" height=\"20\" width=\"40\" edit.autoselect=yes)\n"
    "column(band=detail id=2 name=c x=\"55\" y=\"3\" height=\"18\" width=\"30\" checkbox.text=\"C\" "
    "checkbox.on=\"Y\" checkbox.off=\"N\")\n"
    "column(band=detail id=3 name=p x=\"90\" y=\"2\" height=\"20\" width=\"30\" ddlb.allowedit=no)\n"
    "compute(band=detail name=twice x=\"125\" y=\"4\" height=\"16\" width=\"40\" expression=\"n * 2\")\n"
    "text(band=detail name=box x=\"200~t199 + 1\" y=\"2\" height=\"20\" width=\"60\" text=\"box\" "
    "moveable=1 resizeable=1)\n";

constexpr uint16_t kResized = 0x935;

class Resize : public inputtest::Control {
 protected:
  void SetUp() override { make(kSource, 3); }
  void drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    move_to(x0, y0);
    press(true);
    move_to((x0 + x1) / 2, (y0 + y1) / 2);
    move_to(x1, y1);
    press(false);
  }
  RZ_STATEMENT* height_of(const char* name) {
    RZ_OBJECT* o = named(name);
    return o->kind == RZ_OBJ_COMPUTE ? reinterpret_cast<RZ_COMPUTE_OBJ*>(o)->height
                                     : reinterpret_cast<RZ_COLUMN_OBJ*>(o)->height;
  }
  // The box's four position slots: constant value in units, pixels, text,
  // and whether it is an expression.
  struct Slot {
    int32_t units, pixels;
    std::string source;
    bool expression;
  };
  Slot slot(RZ_STATEMENT* s) {
    const auto* n = reinterpret_cast<const RZ_STMT_INT_T*>(s);
    return {n->constant, n->cached, s->source ? s->source : "", s->tree != nullptr};
  }
  RZ_TEXT_OBJ* box() { return reinterpret_cast<RZ_TEXT_OBJ*>(named("box")); }
  // The pixels of the client rectangle, row by row.
  std::vector<COLORREF> pixels(const RECT& r) {
    std::vector<COLORREF> out;
    HDC dc = GetDC(control_);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(control_, dc);
    return out;
  }
};

TEST_F(Resize, TheFirstRowResizeAnchorsTheRowsObjectsTheSecondOnlyResizes) {
  RZ_STATEMENT* plain = height_of("p");
  // The bottom edge of row 0 is at 55.
  drag(300, 54, 300, 64);
  EXPECT_EQ(in_->mouse_mode, 0);
  EXPECT_TRUE(in_->state2 & RZ_SF2_ROW_HEIGHTS);
  EXPECT_TRUE(level(0)->layout[5] & RZ_LEVEL_FIXED_HEIGHT);
  EXPECT_EQ(level(0)->fixedHeight, 35);
  EXPECT_EQ(level(0)->height, 35);
  EXPECT_EQ(level(1)->top, level(0)->top + 35);
  ASSERT_NE(rec_.last(kResized), nullptr);
  struct Anchored {
    const char* name;
    const char* source;
  } anchored[] = {
      {"n", "20\trowheight()-(3)"},
      {"c", "18\trowheight()-(4)"},
      {"twice", "16\trowheight()-(5)"},
  };
  std::vector<RZ_STATEMENT*> first;
  for (const Anchored& a : anchored) {
    RZ_STATEMENT* s = height_of(a.name);
    ASSERT_NE(s, nullptr) << a.name;
    EXPECT_STREQ(s->source, a.source) << a.name;
    EXPECT_NE(s->tree, nullptr) << a.name;
    EXPECT_EQ(reinterpret_cast<RZ_STMT_INT_T*>(s)->unit_kind, RZ_UNIT_VERTICAL) << a.name;
    first.push_back(s);
  }
  // A drop-down list column does not stretch.
  EXPECT_EQ(height_of("p"), plain);
  // The edit field now follows the row: 35 - 3 in row 0, 25 - 3 in row 1.
  in_->eval_row = 0;
  EXPECT_EQ(rzEvalAttrLong(in_, height_of("n")), 32);
  in_->eval_row = 1;
  EXPECT_EQ(rzEvalAttrLong(in_, height_of("n")), 22);

  // The second resize, of row 1 upward, keeps the expressions.
  const int32_t bottom1 = level(1)->top + 30 + 25;
  drag(300, bottom1 - 1, 300, bottom1 - 6);
  EXPECT_EQ(level(1)->fixedHeight, 20);
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(height_of(anchored[i].name), first[i]) << anchored[i].name;
}

TEST_F(Resize, ReleasingTheEdgeWhereItWasPressedChangesNothing) {
  drag(300, 54, 300, 54);
  EXPECT_FALSE(in_->state2 & RZ_SF2_ROW_HEIGHTS);
  EXPECT_FALSE(level(0)->layout[5] & RZ_LEVEL_FIXED_HEIGHT);
  EXPECT_EQ(level(0)->height, 25);
}

TEST_F(Resize, MovingTheBoxBy5And3WritesConstantPositions) {
  ASSERT_TRUE(slot(box()->x).expression);
  drag(230, 40, 235, 43);
  const Slot x = slot(box()->x), y = slot(box()->y), w = slot(box()->width), h = slot(box()->height);
  EXPECT_FALSE(x.expression);
  EXPECT_EQ(x.units, 205);
  EXPECT_EQ(x.pixels, 205);
  EXPECT_EQ(x.source, "205");
  EXPECT_EQ(y.units, 5);
  EXPECT_EQ(y.source, "5");
  EXPECT_EQ(w.units, 60);
  EXPECT_EQ(h.units, 20);
  EXPECT_TRUE(in_->state1 & RZ_SF1_CHANGED);
  EXPECT_EQ(rzInputState(in_)->drag, nullptr);
  EXPECT_EQ(in_->mouse_mode, 0);
  ASSERT_NE(rec_.last(kResized), nullptr);
}

TEST_F(Resize, TheBottomRightGripSizesOnly) {
  // The box of row 0 is (200, 32)-(260, 52); its corner grip lies on the
  // frame just outside.
  move_to(261, 52);
  ASSERT_EQ(in_->mouse_mode, RZ_MOUSE_BOTTOM_RIGHT);
  drag(261, 52, 271, 57);
  const Slot x = slot(box()->x), y = slot(box()->y), w = slot(box()->width), h = slot(box()->height);
  EXPECT_EQ(x.units, 200);
  EXPECT_EQ(y.units, 2);
  EXPECT_EQ(w.units, 70);
  EXPECT_EQ(w.source, "70");
  EXPECT_EQ(h.units, 25);
}

TEST_F(Resize, ADragThatWouldTurnTheBoxInsideOutDrawsNothingAndChangesNothing) {
  move_to(261, 52);
  ASSERT_EQ(in_->mouse_mode, RZ_MOUSE_BOTTOM_RIGHT);
  const RECT area{140, 10, 290, 70};
  const std::vector<COLORREF> clean = pixels(area);
  press(true);
  move_to(150, 20);
  EXPECT_EQ(pixels(area), clean);
  press(false);
  EXPECT_EQ(slot(box()->width).units, 60);
  EXPECT_EQ(slot(box()->height).units, 20);
  EXPECT_TRUE(slot(box()->x).expression);
}

TEST_F(Resize, FeedbackDrawnTwiceRestoresThePixels) {
  const RECT area{180, 20, 290, 70};
  const std::vector<COLORREF> before = pixels(area);
  HDC dc = GetDC(control_);
  SetROP2(dc, R2_NOTXORPEN);
  rzDragFrameDraw(in_, dc, 200, 32, 260, 52);
  ReleaseDC(control_, dc);
  EXPECT_NE(pixels(area), before);
  dc = GetDC(control_);
  SetROP2(dc, R2_NOTXORPEN);
  rzDragFrameDraw(in_, dc, 200, 32, 260, 52);
  ReleaseDC(control_, dc);
  EXPECT_EQ(pixels(area), before);

  // The row edge's line: each move erases the line before it.
  const RECT rows{0, 50, 400, 70};
  const std::vector<COLORREF> clean = pixels(rows);
  rzRowResizeBegin(in_, 300, 54, 0);
  rzRowResizeTrack(in_, 300, 60);
  const std::vector<COLORREF> one = pixels(rows);
  EXPECT_NE(one, clean);
  rzRowResizeTrack(in_, 300, 64);
  rzRowResizeTrack(in_, 300, 60);
  EXPECT_EQ(pixels(rows), one);
}

TEST_F(Resize, ARowEdgeDraggedAboveTheRowsTopDrawsNoLine) {
  const RECT rows{0, 0, 400, 70};
  const std::vector<COLORREF> clean = pixels(rows);
  rzRowResizeBegin(in_, 300, 54, 0);
  rzRowResizeTrack(in_, 300, 20);
  EXPECT_EQ(pixels(rows), clean);
  EXPECT_TRUE(in_->state2 & RZ_SF2_NO_FEEDBACK_YET);
}

}  // namespace
