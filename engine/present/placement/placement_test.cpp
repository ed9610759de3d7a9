// Slide-left and slide-up positions for a row, the lists that decide them,
// label cells and the memo pass of a band.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "core/api/rzattrs.h"
#include "core/api/rzgeometry.h"
#include "kvstg.h"
#include "present/api/rzlayout.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"

namespace {

// Pixels; one row. Texts beside each other on lines at y 5, 40, 70 and
// 100; a memo column at the bottom with objects under it.
const char kSource[] =
    "release 7;\n"
    "rowscriber(units=1 processing=0)\n"
    "detail(height=300)\n"
    "table(column=(type=char(200) name=s dbname=\"s\"))\n"
    "text(name=short band=detail x=\"10\" y=\"5\" height=\"20\" width=\"100\" text=\"ab\")\n"
    "text(name=after band=detail x=\"120\" y=\"5\" height=\"20\" width=\"50\" text=\"x\" slideleft=yes)\n"
    "text(name=plain band=detail x=\"200\" y=\"5\" height=\"20\" width=\"50\" text=\"x\")\n"
    "text(name=alone band=detail x=\"5\" y=\"40\" height=\"20\" width=\"50\" text=\"x\" slideleft=yes)\n"
    "column(name=s band=detail id=1 x=\"10\" y=\"70\" height=\"20\" width=\"30\" format=\"[general]\")\n"
    "text(name=afters band=detail x=\"50\" y=\"70\" height=\"20\" width=\"50\" text=\"x\" slideleft=yes)\n"
    "text(name=wide band=detail x=\"10\" y=\"100\" height=\"20\" width=\"10\" text=\"a rather long text\")\n"
    "text(name=pushed band=detail x=\"30\" y=\"100\" height=\"20\" width=\"50\" text=\"x\" slideleft=yes)\n"
    "text(name=fixed band=detail x=\"300\" y=\"130\" height=\"20\" width=\"50\" text=\"x\")\n"
    "text(name=underfixed band=detail x=\"300\" y=\"160\" height=\"20\" width=\"50\" text=\"x\" "
    "slideup=allabove)\n"
    "column(name=memo band=detail id=1 x=\"0\" y=\"190\" height=\"60\" width=\"100\" height.autosize=yes "
    "format=\"[general]\")\n"
    "text(name=below band=detail x=\"0\" y=\"260\" height=\"20\" width=\"100\" text=\"x\" slideup=allabove)\n"
    "text(name=side band=detail x=\"200\" y=\"260\" height=\"20\" width=\"50\" text=\"x\" "
    "slideup=directlyabove)\n";

// One compiled report with a single row, already laid out, and a memory device context to measure
// text with. The member order matters: in is initialised from compiled, so compiled has to come
// first.
struct Placed {
  rztest::Compiled compiled{kSource};
  RZ_INSTANCE* in = compiled.instance;
  RZ_DRAW_CONTEXT context{};

  Placed() {
    EXPECT_NE(nullptr, in) << compiled.error;
    context.dc = context.screen_dc = CreateCompatibleDC(nullptr);
    context.band = in->detail_band;
    // This is row 0, the row the helpers below ask about. Its item stays null until a test calls
    // set().
    EXPECT_NE(nullptr, rzBufferRowAppend(in->row_store, in->pool, nullptr, RZ_PRIMARY));
    rzLayout(in, context.dc);
  }
  ~Placed() { DeleteDC(context.dc); }

  // Returns the first object of that name in the detail band. An unknown name records a test
  // failure and gives null.
  RZ_OBJECT* named(const char* name) {
    for (RZ_OBJECT* o = in->detail_band->first_object; o; o = o->next)
      if (o->name && !strcmp(o->name, name)) return o;
    ADD_FAILURE() << name;
    return nullptr;
  }
  // Axis 0 is the x slot and axis 1 the y slot, as x() and y() use them.
  RZ_STATEMENT* slot(RZ_OBJECT* o, int axis) {
    RZ_OBJECT_SLOTS s;
    rzObjectSlots(o, &s);
    return *s.position[axis];
  }
  int32_t x(const char* name) { return rzObjectXForRow(in, named(name), &context, slot(named(name), 0), 0); }
  int32_t y(const char* name) { return rzObjectYForRow(in, named(name), &context, slot(named(name), 1), 0); }
  int32_t needs(const char* name) { return rzObjectTextWidth(in, named(name), &context, 0, rzObjectLeft(in, named(name))); }
  // A failed ASSERT leaves only this helper, so the calling test carries on after it.
  void set(const char* text) { ASSERT_EQ(1, rzItemSet(in->row_store, in->pool, nullptr, RZ_PRIMARY, 0, 1, text)); }
};

// An object moves by the difference between what its left neighbour needs and that neighbour's
// design width. If "short" needed 20 of its 100 pixels, "after" would go from 120 to 120 + 20 -
// 100 = 40.
TEST(SlideLeft, FollowsWhatTheNeighbourNeeds) {
  Placed p;
  // The value is far wider than the column's 30 pixels, so "afters" staying at 50 shows that the
  // excess isn't counted.
  p.set("a value much wider than thirty pixels");
  const int32_t short_needs = p.needs("short");
  ASSERT_GT(short_needs, 0);
  ASSERT_LT(short_needs, 100);
  const int32_t wide_needs = p.needs("wide");
  // "wide" is designed 10 pixels wide; needing more than that makes the expected shift a real push
  // to the right.
  ASSERT_GT(wide_needs, 10);
  struct Case {
    const char* object;
    int32_t x;
  } cases[] = {
      {"plain", 200},                          // no slideleft
      {"alone", 5},                            // nothing left of it
      {"after", 120 + short_needs - 100},      // the neighbour needs less than its width
      {"afters", 50},                          // a column counts at most its design width
      {"pushed", 30 + wide_needs - 10},        // a wider text pushes it right
  };
  for (const Case& k : cases) EXPECT_EQ(k.x, p.x(k.object)) << k.object;
  // The position calls take their row as an argument and must leave the instance's evaluation row
  // at 0.
  EXPECT_EQ(0, p.in->eval_row);
}

TEST(SlideLeft, ObjectsOfOtherLabelCellsNeverMove) {
  Placed p;
  // The label lives in the slide cache, so both caches have to exist before the marks are written.
  rzObjSlideCacheEnsure(p.in, p.named("after"));
  rzObjSlideCacheEnsure(p.in, p.named("short"));
  static_cast<RZ_LAYOUT_CACHE*>(p.named("after")->layout_cache)->label = 2;
  static_cast<RZ_LAYOUT_CACHE*>(p.named("short")->layout_cache)->label = 1;
  // With marks 2 and 1, rzSlideLeftListBuild skips "short" as a neighbour, and "after" keeps its
  // design place although "short" has width to spare.
  EXPECT_EQ(120, p.x("after"));
}

TEST(SlideUp, ByTheLowestShrinkingObjectAbove) {
  Placed p;
  p.set("one line");
  const int32_t memo = rzObjectRowHeight(p.in, p.named("memo"), &p.context, 0, 1);
  ASSERT_GT(memo, 0);
  // The memo must come out lower than its design height of 60, or "below" would have nothing to
  // move up by. At a height of 16 it would land at 260 + 16 - 60 = 216.
  ASSERT_LT(memo, 60);
  EXPECT_EQ(260 + memo - 60, p.y("below"));
  // Only what stands directly above counts: the memo is not above it.
  EXPECT_EQ(260, p.y("side"));
  // Nothing above can shrink: the list is not kept.
  EXPECT_EQ(160, p.y("underfixed"));
  EXPECT_EQ(nullptr, static_cast<RZ_LAYOUT_CACHE*>(p.named("underfixed")->layout_cache)->slide_up);
}

// No item is set here, so the memo column holds null.
TEST(SlideUp, AnObjectAboveMeasuredEmptyGivesItsTop) {
  Placed p;
  // A null item measures 0 high under autosizing.
  if (rzObjectRowHeight(p.in, p.named("memo"), &p.context, 0, 1) != 0) GTEST_SKIP() << "a null item measures a line";
  // 190 is the memo's own top. Taking only its height of 60 away from 260 would give 200; the 10
  // pixels of space between the two objects go as well.
  EXPECT_EQ(190, p.y("below"));
}

TEST(MemoPass, KeepsPositionsUntilTheBandIsReleased) {
  Placed p;
  RZ_BAND* band = p.in->detail_band;
  // The return value tells who started the pass: 1 for the call that did, 0 when one was already
  // on. The placement code relies on this to let only the starter end it.
  EXPECT_EQ(1, rzBandHasSliding(p.in, band, 1));
  EXPECT_EQ(0, rzBandHasSliding(p.in, band, 1)) << "a pass is already on";
  // Since the test holds the pass, this computation didn't start it and so stores its result
  // instead of ending the pass.
  const int32_t x = p.x("after");
  auto* cache = static_cast<RZ_LAYOUT_CACHE*>(p.named("after")->layout_cache);
  ASSERT_TRUE(cache->state & RZ_LC_X_VALID);
  // A planted value no computation would give here: reading it back proves that the memo answered.
  cache->x = 777;
  EXPECT_EQ(777, p.x("after"));
  rzBandHasSliding(p.in, band, 0);
  // Releasing the band clears the enabling bit along with the kept values, so the planted 777
  // can't come back.
  EXPECT_EQ(0, cache->state);
  EXPECT_EQ(x, p.x("after"));
  // Outside a pass nothing is kept.
  EXPECT_FALSE(cache->state & RZ_LC_X_VALID);
}

}  // namespace
