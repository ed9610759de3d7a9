// The exports reaching inside a graph: style copies before a change, pie
// palette colours, line words, explosion limits, point values by dimension,
// categories, and the axes' fields, bounds and refusal of other axes.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "graph/api/bgraxisexports.h"
#include "graph/api/bgrdataexports.h"
#include "graph/api/bgrgraph.h"
#include "graph_fixture.h"

namespace {

// A column graph with one series "S" and points 1..count over categories
// C01, C02, ... (in order also on a sorted category axis).
BgrGraph* with_points(BgrGraph* g, int32_t count) {
  // The graph must hold no points yet: the series has to come back as number 1 and point i as
  // number i, otherwise the EXPECT lines fail, though g is still returned.
  EXPECT_EQ(BGR_CreateSeries(g, "S", 0), 1);
  for (int32_t i = 1; i <= count; i++) {
    // Two padded digits make text order equal number order up to C99; without the zero, C10 would
    // sort before C2.
    char name[16];
    snprintf(name, sizeof name, "C%02d", i);
    // Point i holds i * 1.5, so point 2 reads 3.0, the figure that later tests compare with.
    EXPECT_EQ(BGR_InsertItem(g, 1, 0, i * 1.5, name), i);
  }
  return g;
}

}  // namespace

// Follows point 2 by pointer identity, not by colour: a point starts on the very style object of
// its series, moves to a copy on the first set call and returns to the series' object on reset.
// Point 1 and the series show that the change reached nobody else.
TEST_F(GraphFixture, AColourChangeGoesToAPrivateCopyEvenWhenEqual) {
  BgrGraph* g = with_points(make(300, 200), 2);
  BgrSeries* s = g->SeriesAt(1);
  BgrStyle* shared = s->style;
  BgrDataItem* point = s->Item(2);
  // Without this start on the shared object, the pointer comparisons further down would prove
  // nothing.
  ASSERT_EQ(point->style, shared);
  ASSERT_EQ(point->ownsStyle, 0u);

  uint32_t colour = 0;
  ASSERT_EQ(BGR_GetItemColor(g, 1, 2, &colour), 0);
  // Cleared so that the 1 checked below can only come from the set call.
  g->dirty = 0;
  // Answer 1 tells that the colour was equal, not that nothing happened: the point owns a style
  // afterwards and the graph is dirty.
  EXPECT_EQ(BGR_SetItemColor(g, 1, 2, colour), 1);  // unchanged, yet copied
  EXPECT_EQ(point->ownsStyle, 1u);
  EXPECT_NE(point->style, shared);
  EXPECT_EQ(s->style, shared);
  EXPECT_EQ(g->dirty, 1u);

  EXPECT_EQ(BGR_SetItemColor(g, 1, 2, 0x123456), 0);
  EXPECT_EQ(BGR_GetItemColor(g, 1, 2, &colour), 0);
  EXPECT_EQ(colour, 0x123456u);
  EXPECT_EQ(BGR_GetItemColor(g, 1, 1, &colour), 0);
  EXPECT_NE(colour, 0x123456u);  // the other point keeps the shared style

  // A point's line colour copies its fill style; reset drops both copies.
  EXPECT_EQ(BGR_SetItemLineColor(g, 1, 2, 0x00FF00), 0);
  EXPECT_EQ(point->ownsLineStyle, 1u);
  EXPECT_EQ(BGR_GetItemLineColor(g, 1, 2, &colour), 0);
  EXPECT_EQ(colour, 0x00FF00u);
  EXPECT_EQ(BGR_ResetItemColors(g, 1, 2), 0);
  // The same pointer is expected, not an equal copy, so later changes to the series' style reach
  // the point again.
  EXPECT_EQ(point->style, s->style);
  EXPECT_EQ(point->ownsStyle, 0u);
  EXPECT_EQ(point->lineStyle, nullptr);

  // Fill: 1 when already so, 0 with the pattern on all three colours.
  uint16_t fill = 99;
  // fill starts at 99, so the 3 below must have been written by the getter.
  EXPECT_EQ(BGR_SetSeriesFill(g, 1, 3), 0);
  EXPECT_EQ(BGR_GetSeriesFill(g, 1, &fill), 0);
  EXPECT_EQ(fill, 3);
  EXPECT_EQ(s->style->background->fill, 3u);
  EXPECT_EQ(BGR_SetSeriesFill(g, 1, 3), 1);

  // Setters answer -1 both for a missing series and for a missing point. The getter tells more
  // apart: -2 for a missing series, -1 for a null result pointer.
  EXPECT_EQ(BGR_SetSeriesColor(g, 2, 0), -1);
  EXPECT_EQ(BGR_SetItemColor(g, 1, 3, 0), -1);
  EXPECT_EQ(BGR_GetSeriesLineColor(g, 2, &colour), -2);
  EXPECT_EQ(BGR_GetSeriesLineColor(g, 1, nullptr), -1);
}

// Fifteen points are enough to see the palette start over: point 14 still has a colour of its own
// and point 15 shows that of point 1. The shade halves each colour byte, so C0 becomes 60, FF
// becomes 7F and 80 becomes 40.
TEST_F(GraphFixture, PiePointsInTheirSeriesColourShowThePalette) {
  BgrGraph* g = make(300, 200);
  ASSERT_EQ(BGR_SetGraphType(g, 12), 0);
  ASSERT_EQ(BGR_Reset(g, 0), 0);
  with_points(g, 15);
  struct {
    int32_t item;
    uint32_t colour, shade;
  } cases[] = {{1, 0x0000FF, 0x00007F}, {13, 0xC000C0, 0x600060}, {14, 0x808080, 0x404040}, {15, 0x0000FF, 0x00007F}};
  for (const auto& c : cases) {
    uint32_t colour = 0, shade = 0;
    ASSERT_EQ(BGR_GetItemColor(g, 1, c.item, &colour), 0);
    ASSERT_EQ(BGR_GetItemShadeColor(g, 1, c.item, &shade), 0);
    EXPECT_EQ(colour, c.colour) << c.item;
    EXPECT_EQ(shade, c.shade) << c.item;
  }
  // A point given a colour of its own shows it.
  ASSERT_EQ(BGR_SetItemColor(g, 1, 14, 0x123456), 0);
  uint32_t colour = 0;
  BGR_GetItemColor(g, 1, 14, &colour);
  EXPECT_EQ(colour, 0x123456u);
  // Pies take no overlays.
  uint32_t flag = 7;
  // The refusal is answer 1, not a negative error, and the flag reads 0 afterwards. It starts at 7
  // so that an unwritten result would fail.
  EXPECT_EQ(BGR_SetSeriesOverlay(g, 1, 1), 1);
  ASSERT_EQ(BGR_GetSeriesOverlay(g, 1, &flag), 0);
  EXPECT_EQ(flag, 0u);
}

TEST_F(GraphFixture, AnOverlaySeriesGetsASolidLineAndItsSymbol) {
  BgrGraph* g = with_points(make(300, 200), 1);
  ASSERT_EQ(BGR_CreateSeries(g, "T", 0), 2);
  ASSERT_EQ(BGR_SetSeriesOverlay(g, 2, 1), 0);
  // Both results start at values that are not expected, 9 and -1, so a getter that answers 0
  // without writing fails.
  uint32_t style = 9;
  int32_t symbol = -1;
  ASSERT_EQ(BGR_GetSeriesLineType(g, 2, &style), 0);
  EXPECT_EQ(style, 0u);
  ASSERT_EQ(BGR_GetSeriesBitmapEnum(g, 2, &symbol), 0);
  EXPECT_EQ(symbol, 2);
}

// Covers how a point's line type and width share one stored word, the accepted range of the
// explosion percent, and when a point holds a symbol picture.
TEST_F(GraphFixture, LineWordsExplosionAndSymbolsOfPoints) {
  BgrGraph* g = with_points(make(300, 200), 2);
  struct {
    uint32_t style;
    int16_t width;
    uint32_t stored;
  } lines[] = {{5, 3, 5}, {1, 3, 0x301}, {88, 2, 88}, {99, 4, 99}, {2, 0, 2}};
  // Only style 1 stores its width: width 3 gives 3 * 256 + 1 = 0x301. Styles 5, 88 and 99 are
  // stored without the width passed along, and style 2 comes with width 0.
  for (const auto& l : lines) {
    ASSERT_EQ(BGR_SetItemLineTypeEx(g, 1, 1, l.style, l.width), 0);
    EXPECT_EQ(g->SeriesAt(1)->Item(1)->lineType, l.stored) << l.style;
  }
  // The width reads back as the second byte; 88 takes the series' type.
  ASSERT_EQ(BGR_SetSeriesLineTypeEx(g, 1, 3, 2), 0);
  ASSERT_EQ(BGR_SetItemLineType(g, 1, 1, BGR_LINE_OF_SERIES), 0);
  uint32_t style = 0;
  int16_t width = 0;
  // The point reads 3 and 2, the figures just set on the series, so the getter looks through to
  // the series.
  ASSERT_EQ(BGR_GetItemLineTypeEx(g, 1, 1, &style, &width), 0);
  EXPECT_EQ(style, 3u);
  EXPECT_EQ(width, 2);
  // With a word of its own the point reads 1 and 3 again, though the series still has 3 and 2.
  ASSERT_EQ(BGR_SetItemLineTypeEx(g, 1, 1, 1, 3), 0);
  ASSERT_EQ(BGR_GetItemLineTypeEx(g, 1, 1, &style, &width), 0);
  EXPECT_EQ(style, 1u);
  EXPECT_EQ(width, 3);
  // A point that does not exist is no error here: the answer is 0 and the style 99. Only the
  // missing series gives a negative answer.
  ASSERT_EQ(BGR_GetItemLineType(g, 1, 9, &style), 0);
  EXPECT_EQ(style, 99u);
  EXPECT_EQ(BGR_GetItemLineType(g, 2, 1, &style), -2);

  struct {
    int32_t percent, answer;
  } explode[] = {{0, 0}, {500, 0}, {501, -1}, {-1, -1}};
  // Both ends of 0 to 500 are accepted. The graph becomes dirty even when 501 or -1 is refused, so
  // dirty is no sign of success.
  for (const auto& e : explode) {
    g->dirty = 0;
    EXPECT_EQ(BGR_SetItemPieExplodePercent(g, 1, 2, e.percent), e.answer) << e.percent;
    EXPECT_EQ(g->dirty, 1u);
  }
  int32_t percent = 0;
  // The two refused values came after 500 in the table and must have left it in place; reordering
  // the rows would change this figure.
  ASSERT_EQ(BGR_GetItemPieExplodePercent(g, 1, 2, &percent), 0);
  EXPECT_EQ(percent, 500);

  int32_t symbol = 0;
  // The custom symbol cannot be chosen by number alone.
  EXPECT_EQ(BGR_SetItemBitmapEnum(g, 1, 2, BGR_SYMBOL_CUSTOM), -1);
  ASSERT_EQ(BGR_SetItemBitmapEnum(g, 1, 2, 4), 0);
  // Choosing symbol 4 gives the point a picture, and symbol 0 takes it away again.
  EXPECT_NE(g->SeriesAt(1)->Item(2)->symbolPicture, nullptr);
  ASSERT_EQ(BGR_GetItemBitmapEnum(g, 1, 2, &symbol), 0);
  EXPECT_EQ(symbol, 4);
  ASSERT_EQ(BGR_SetItemBitmapEnum(g, 1, 2, 0), 0);
  EXPECT_EQ(g->SeriesAt(1)->Item(2)->symbolPicture, nullptr);
}

// Dimension 0 is the category, 1 the value and 2 the series, which reads as its number or its
// name. Also covers the answers for points and dimensions that do not exist, and how points are
// set, emptied and deleted.
TEST_F(GraphFixture, PointValuesByDimension) {
  BgrGraph* g = with_points(make(300, 200), 3);
  EXPECT_EQ(BGR_GetItemCount(g, 1), 3);
  EXPECT_EQ(BGR_GetItemCount(g, 2), -1);
  EXPECT_DOUBLE_EQ(BGR_GetItemNumber(g, 1, 2, 1), 3.0);
  EXPECT_DOUBLE_EQ(BGR_GetItemNumber(g, 1, 2, 0), 0.0);  // the category stays in the list
  EXPECT_DOUBLE_EQ(BGR_GetItemNumber(g, 1, 2, 2), 1.0);
  // A missing point and an unknown dimension both read 0.0, so a caller cannot tell them from a
  // real zero by the number.
  EXPECT_DOUBLE_EQ(BGR_GetItemNumber(g, 1, 9, 1), 0.0);
  EXPECT_DOUBLE_EQ(BGR_GetItemNumber(g, 1, 2, 5), 0.0);
  EXPECT_EQ(std::string(BGR_GetItemString(g, 1, 2, 0)), "C02");
  EXPECT_EQ(std::string(BGR_GetItemString(g, 1, 2, 2)), "S");
  EXPECT_EQ(BGR_GetItemString(g, 1, 2, 3), nullptr);
  // A value without a number form reads as its point's number.
  BgrSeries* s = g->SeriesAt(1);
  // Both parts of point 3 become text: "x" is the category and "y" the value. The value has no
  // number, so the read below gives 3.0, the point's number, where 4.5 stood before.
  ASSERT_EQ(s->SetItem(3, BgrNew<BgrTextValue>(*s, nullptr, "x"), BgrNew<BgrTextValue>(*s, nullptr, "y")), 3);
  EXPECT_DOUBLE_EQ(BGR_GetItemNumber(g, 1, 3, 1), 3.0);
  EXPECT_EQ(std::string(BGR_GetItemString(g, 1, 3, 1)), "y");
  SH_TIME t;
  // Every byte is 0x5A, so the two-byte year is 0x5A5A until something writes to it.
  memset(&t, 0x5A, sizeof t);
  // Answer 1 means that there was nothing to write for the series dimension; it must not be taken
  // for a filled result.
  EXPECT_EQ(BGR_GetItemDateTime(g, 1, 2, 2, &t), 1);
  EXPECT_EQ(t.year, 0x5A5A);  // untouched
  EXPECT_EQ(BGR_GetItemDateTime(g, 1, 2, 1, &t), -1);  // a number has no date-time

  const double two[] = {7.0, 8.5, 0};
  // With text categories, a count of 3 gives -3 and a count of 1 gives -2. None of the refused
  // calls may change the points.
  EXPECT_EQ(BGR_InsertItemDouble(g, 1, 0, two, 3), -3);
  EXPECT_EQ(BGR_InsertItemDouble(g, 1, 0, two, 1), -2);
  EXPECT_EQ(BGR_SetItemDouble(g, 1, 1, two, 4), -2);
  ASSERT_EQ(BGR_SetItem(g, 1, 1, 9.25, nullptr), 0);
  EXPECT_DOUBLE_EQ(BGR_GetItemNumber(g, 1, 1, 1), 9.25);
  EXPECT_EQ(BGR_ItemIsNull(g, 1, 1), 0);
  ASSERT_EQ(BGR_SetItemNull(g, 1, 1), 0);
  EXPECT_EQ(BGR_ItemIsNull(g, 1, 1), 1);
  // A missing series also answers 1, so this answer does not prove that the point exists.
  EXPECT_EQ(BGR_ItemIsNull(g, 4, 1), 1);
  ASSERT_EQ(BGR_DeleteItem(g, 1, 3), 0);
  EXPECT_EQ(BGR_GetItemCount(g, 1), 2);
}

// On a scatter graph dimension 0 is a real x and reads 2.0, whereas on a column graph with text
// categories the same read gives 0.0.
TEST_F(GraphFixture, ScatterPointsTakeXAndY) {
  BgrGraph* g = make(300, 200);
  ASSERT_EQ(BGR_SetGraphType(g, 13), 0);
  ASSERT_EQ(BGR_CreateSeries(g, "P", 0), 1);
  const double xy[] = {2.0, 3.0};
  ASSERT_EQ(BGR_InsertItemDouble(g, 1, 0, xy, 2), 1);
  EXPECT_DOUBLE_EQ(BGR_GetItemNumber(g, 1, 1, 0), 2.0);
  EXPECT_DOUBLE_EQ(BGR_GetItemNumber(g, 1, 1, 1), 3.0);
  EXPECT_EQ(BGR_ValidItemDataType(g, 1, 1), 0);  // no text x in scatter
}

TEST_F(GraphFixture, CategoriesByText) {
  BgrGraph* g = with_points(make(300, 200), 2);
  EXPECT_EQ(BGR_GetCategoryCount(g), 2);
  EXPECT_EQ(BGR_InsertCategory(g, 0, "C01"), 1);  // present: its number, nothing added
  EXPECT_EQ(BGR_GetCategoryCount(g), 2);
  // Position 0 is accepted, a negative one is refused.
  EXPECT_EQ(BGR_InsertCategory(g, -1, "X"), -1);
  EXPECT_EQ(BGR_FindCategory(g, "nothing"), -1);
  EXPECT_EQ(BGR_FindCategory(g, "C02"), 2);
  EXPECT_EQ(std::string(BGR_GetCategoryLabel(g, 2)), "C02");
  EXPECT_EQ(BGR_GetCategoryLabel(g, 3), nullptr);
  g->dirty = 0;
  // Deleting a category takes its points along and renumbers the rest: the point of C02 with value
  // 3.0 becomes point 1.
  ASSERT_EQ(BGR_DeleteCategory(g, "C01"), 0);
  EXPECT_EQ(g->dirty, 1u);
  EXPECT_EQ(BGR_GetCategoryCount(g), 1);
  EXPECT_EQ(BGR_GetItemCount(g, 1), 1);
  EXPECT_DOUBLE_EQ(BGR_GetItemNumber(g, 1, 1, 1), 3.0);
  // A second delete finds nothing and answers -1.
  EXPECT_EQ(BGR_DeleteCategory(g, "C01"), -1);
  EXPECT_EQ(BGR_GetCategoryCount(nullptr), -1);
}

// Series numbers are positions, not lasting handles: they start at 1 and move down when an earlier
// series is destroyed.
TEST_F(GraphFixture, SeriesByNameAndNumber) {
  BgrGraph* g = with_points(make(300, 200), 1);
  EXPECT_EQ(BGR_CreateSeries(g, "S", 0), 1);  // an existing name keeps its number
  EXPECT_EQ(BGR_CreateSeries(g, "T", 0), 2);
  EXPECT_EQ(BGR_GetSeriesCount(g), 2);
  EXPECT_EQ(BGR_GetSeriesByName(g, "T"), 2);
  EXPECT_EQ(BGR_GetSeriesByName(g, "U"), -1);
  EXPECT_EQ(BGR_GetSeriesBySequence(g, 2), g->SeriesAt(2));
  EXPECT_EQ(BGR_GetSeriesBySequence(g, 3), nullptr);
  ASSERT_EQ(BGR_SetSeriesName(g, 2, "U"), 0);
  EXPECT_EQ(std::string(BGR_GetSeriesName(g, 2)), "U");
  // A null name is refused, and the checks below still find the series as "U".
  EXPECT_EQ(BGR_SetSeriesName(g, 2, nullptr), -1);
  // Series 2 becomes series 1, so the next call with number 2 finds nothing.
  ASSERT_EQ(BGR_DestroySeries(g, 1), 0);
  EXPECT_EQ(BGR_DestroySeries(g, 2), -1);
  EXPECT_EQ(std::string(BGR_GetSeriesName(g, 1)), "U");
  EXPECT_EQ(BGR_GetSeriesName(g, 2), nullptr);
}

// Axes are numbered 0 to 2. The form of a refusal follows the return type: -1 for status answers,
// 0.0 for a bound, null for a text and 0 for the data type check.
TEST_F(GraphFixture, AxesRefuseOtherNumbers) {
  BgrGraph* g = make(300, 200);
  for (int32_t axis : {-1, 3, 100}) {
    // All other arguments are valid, so that only the axis number can cause the refusal.
    uint16_t every = 0;
    uint32_t unit = 0;
    SH_TIME t{};
    char buffer[32];
    const double v = 1.0;
    EXPECT_EQ(BGR_GetAxisAutoScale(g, axis), -1);
    EXPECT_EQ(BGR_GetAxisMajorGridLine(g, axis), -1);
    EXPECT_EQ(BGR_GetAxisMajorDivs(g, axis), -1);
    // The refusal looks the same as a real minimum of 0.
    EXPECT_EQ(BGR_GetAxisMinVal(g, axis), 0.0);
    EXPECT_EQ(BGR_GetAxisLabel(g, axis), nullptr);
    EXPECT_EQ(BGR_GetAxisLabelEveryN(g, axis, &every), -1);
    EXPECT_EQ(BGR_GetAxisRoundToUnit(g, axis, &unit), -1);
    EXPECT_EQ(BGR_GetAxisMinValDateTime(g, axis, &t), -1);
    EXPECT_EQ(BGR_GetAxisMinValString(g, axis, buffer, 32), nullptr);
    EXPECT_EQ(BGR_SetAxisFrame(g, axis, 1), -1);
    EXPECT_EQ(BGR_SetAxisMinVal(g, axis, &v), -1);
    EXPECT_EQ(BGR_SetAxisRoundTo(g, axis, 2.0), -1);
    EXPECT_EQ(BGR_SetAxisLabel(g, axis, "x"), -1);
    EXPECT_EQ(BGR_SetAxisMinMaxValDateTime(g, axis, &t, &t), -1);
    EXPECT_EQ(BGR_ValidItemDataType(g, axis, 2), 0);
  }
}

// Shows which axis setters mark the graph dirty, and that a refused bound leaves the old one
// standing, whether it arrives as a number or as text.
TEST_F(GraphFixture, AxisFieldsAndNumericBounds) {
  BgrGraph* g = make(300, 200);
  g->dirty = 0;
  ASSERT_EQ(BGR_SetAxisMajorGridLine(g, 2, 3), 0);
  EXPECT_EQ(BGR_GetAxisMajorGridLine(g, 2), 3);
  EXPECT_EQ(g->dirty, 1u);
  g->dirty = 0;
  ASSERT_EQ(BGR_SetAxisLabelEveryN(g, 1, 4), 0);
  EXPECT_EQ(g->dirty, 0u);  // the label interval leaves the graph clean
  uint16_t every = 0;
  ASSERT_EQ(BGR_GetAxisLabelEveryN(g, 1, &every), 0);
  EXPECT_EQ(every, 4);
  ASSERT_EQ(BGR_SetAxisLabel(g, 2, "Amount"), 0);
  EXPECT_EQ(std::string(BGR_GetAxisLabel(g, 2)), "Amount");

  const double lo = 0, hi = 10;
  ASSERT_EQ(BGR_SetAxisMinMaxVal(g, 2, &lo, &hi), 0);
  g->dirty = 0;
  // The minimum must lie below the maximum; equal, as 10 and 10 here, is already refused. The old
  // 0 stays, yet the graph is marked dirty.
  EXPECT_EQ(BGR_SetAxisMinVal(g, 2, &hi), -1);  // at the maximum
  EXPECT_EQ(g->dirty, 1u);
  EXPECT_EQ(BGR_GetAxisMinVal(g, 2), 0.0);
  // Answer 1, not -1, sets an axis that has no numeric bounds apart from a refused value.
  EXPECT_EQ(BGR_SetAxisMinVal(g, 1, &lo), 1);  // a text axis
  ASSERT_EQ(BGR_SetAxisMinMaxValString(g, 2, "-5", "50"), 0);
  EXPECT_EQ(BGR_GetAxisMinVal(g, 2), -5.0);
  EXPECT_EQ(BGR_GetAxisMaxVal(g, 2), 50.0);
  // Only the sign of the answer is checked. The minimum of -5 shows that nothing was taken over
  // from the failed pair.
  EXPECT_LT(BGR_SetAxisMinMaxValString(g, 2, "abc", "50"), 0);
  EXPECT_EQ(BGR_GetAxisMinVal(g, 2), -5.0);
}

TEST_F(GraphFixture, RoundToUnitsByDataTypeAndDateBounds) {
  BgrGraph* g = make(300, 200);
  // More than a question: on this new graph the call turns the category axis from text to dates,
  // as the data type read below shows. The date units and bounds that follow depend on it.
  ASSERT_EQ(BGR_ValidItemDataType(g, 1, 4), 1);  // dates on the category axis
  uint32_t kind = 0;
  ASSERT_EQ(BGR_GetCategoryDataType(g, &kind), 0);
  EXPECT_EQ(kind, 4u);
  struct {
    int32_t axis;
    uint32_t unit;
    int32_t answer;
  } units[] = {{1, 8, -1}, {1, 0, 0}, {1, 3, 0}, {1, 4, -1}, {2, 8, 0}, {2, 1, -1}, {0, 9, 0}, {0, 8, -1}};
  // The accepted units depend on the axis and its data type: unit 8 is taken by the value axis but
  // refused by the date axis and by axis 0.
  for (const auto& u : units)
    EXPECT_EQ(BGR_SetAxisRoundToUnit(g, u.axis, u.unit), u.answer) << u.axis << " " << u.unit;

  SH_TIME jan{}, mar{};
  shdtBuildTime(&jan, 2026, 1, 1, 0, 0, 0, 0);
  shdtBuildTime(&mar, 2026, 3, 1, 0, 0, 0, 0);
  EXPECT_EQ(BGR_SetAxisMaxValDateTime(g, 1, &mar), -1);  // no minimum yet
  // The minimum has to be set first, since a maximum alone is refused. Equal dates are refused
  // from either side, with -4 when setting the maximum and -3 when setting the minimum.
  ASSERT_EQ(BGR_SetAxisMinValDateTime(g, 1, &jan), 0);
  EXPECT_EQ(BGR_SetAxisMaxValDateTime(g, 1, &jan), -4);
  ASSERT_EQ(BGR_SetAxisMaxValDateTime(g, 1, &mar), 0);
  EXPECT_EQ(BGR_SetAxisMinValDateTime(g, 1, &mar), -3);
  EXPECT_EQ(BGR_SetAxisMinMaxValDateTime(g, 1, &mar, &jan), -3);
  SH_TIME back{};
  // After the refused calls the maximum is still March, so none of them changed it.
  ASSERT_EQ(BGR_GetAxisMaxValDateTime(g, 1, &back), 0);
  EXPECT_EQ(back.month, mar.month);
  // Guards the month comparison: if both dates had the same month, it could not tell which one was
  // kept.
  EXPECT_NE(jan.month, mar.month);
  EXPECT_EQ(g->axes[1]->scale.hasBounds, 1u);
  EXPECT_EQ(g->axes[1]->scale.maxValue.month, mar.month);

  // The value axis takes no text; a pie only numbers.
  EXPECT_EQ(BGR_ValidItemDataType(g, 2, 1), 0);
  // The series axis is the reverse of the value axis: it takes text and refuses numbers.
  EXPECT_EQ(BGR_ValidItemDataType(g, 0, 1), 1);
  EXPECT_EQ(BGR_ValidItemDataType(g, 0, 2), 0);
  ASSERT_EQ(BGR_SetGraphType(g, 12), 0);
  EXPECT_EQ(BGR_ValidItemDataType(g, 2, 3), 0);
}

// Text elements are numbered 0 to 9, so -1 and 10 are the nearest numbers outside on each side.
TEST_F(GraphFixture, FontHeightsOfTextElements) {
  BgrGraph* g = make(300, 200);
  for (int32_t element : {-1, 10}) {
    EXPECT_EQ(BGR_GetFontHeight(g, element), -1);
    EXPECT_EQ(BGR_SetFontHeight(g, element, 12), -1);
  }
  g->dirty = 0;
  // Negative heights are valid, as in a Windows LOGFONT, and read back with their sign.
  ASSERT_EQ(BGR_SetFontHeight(g, 1, -17), 0);
  EXPECT_EQ(g->dirty, 1u);
  EXPECT_EQ(BGR_GetFontHeight(g, 1), -17);
  EXPECT_NE(BGR_GetFontHeight(g, 2), -17);  // each element its own font
}

namespace {

// Builds an item whose 32-bit value field holds the number or address itself. The null flag is
// separate, so a null item can still carry a value.
OT_DATA_NODE item_of(uint16_t type, uint32_t value, bool null = false) {
  return OT_DATA_NODE{value, (uint16_t)(null ? OT_FLAG_NULL : 0), type};
}

// The item stores the address only, so what p points to must outlive it. The cast keeps 32 bits, a
// whole address only where pointers are that wide.
OT_DATA_NODE pointer_item(uint16_t type, const void* p) { return item_of(type, (uint32_t)(uintptr_t)p); }

}  // namespace

// Each row gives an item, the expected answer, the kind of value made and, for numbers, the
// figure. Kinds are 1 for text, 2 for number, 3 for date-time, 4 for date and 5 for time.
TEST_F(GraphFixture, ValuesFromScriptItemsByType) {
  BgrGraph* g = make(300, 200);
  const double d = 2.5;
  float f = 0.75f;
  uint32_t real = 0;
  // The item needs the bit pattern of the float. Assigning f to real would convert the number and
  // leave 0.
  memcpy(&real, &f, sizeof f);
  SH_TIME when{};
  shdtBuildTime(&when, 2026, 5, 17, 13, 45, 0, 0);
  struct {
    OT_DATA_NODE item;
    int32_t answer, kind;
    double number;
  } cases[] = {
      {item_of(OT_INTEGER, 0xFFFF), 0, 2, -1},     {item_of(OT_UINT, 0xFFFF), 0, 2, 65535},
      {item_of(OT_LONG, 0xFFFFFFFE), 0, 2, -2},    {item_of(OT_ULONG, 0xFFFFFFFE), 0, 2, 4294967294.0},
      {item_of(OT_REAL, real), 0, 2, 0.75},        {pointer_item(OT_DOUBLE, &d), 0, 2, 2.5},
      {pointer_item(OT_STRING, "Jan"), 0, 1, 0},   {pointer_item(OT_DATE, &when), 0, 4, 0},
      {pointer_item(OT_TIME, &when), 0, 5, 0},     {pointer_item(OT_DATETIME, &when), 0, 3, 0},
      {item_of(OT_LONG, 5, true), -4, 0, 0},       {item_of(OT_DOUBLE, 0), -5, 0, 0},
      {item_of(OT_STRING, 0), -7, 0, 0},           {item_of(OT_DATE, 0), -9, 0, 0},
      {item_of(OT_BLOB, 1), -14, 0, 0},            {item_of(OT_BOOLEAN, 1), -14, 0, 0},
  };
  // The item type decides the sign: 0xFFFF is -1 as OT_INTEGER and 65535 as OT_UINT. The null flag
  // wins over the value, so the flagged 5 gives -4, while a missing address has its own answer for
  // each type: -5, -7 and -9.
  for (const auto& c : cases) {
    // A marker that is never dereferenced: a failing call must replace it with null, which a start
    // at null could not show.
    BgrValue* v = reinterpret_cast<BgrValue*>(1);
    ASSERT_EQ(BgrValueFromScript(g, g->textDefaults, &c.item, &v), c.answer) << c.item.type;
    if (c.answer != 0) {
      EXPECT_EQ(v, nullptr);
      continue;
    }
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Kind(), c.kind) << c.item.type;
    double n = 0;
    if (c.kind == 2) {
      ASSERT_EQ(v->GetDouble(&n), 0);
      EXPECT_DOUBLE_EQ(n, c.number) << c.item.type;
    }
    // The caller owns the value it gets and has to delete it.
    BgrDelete(v);
  }
  BgrValue* v = nullptr;
  // Each argument has its own answer. The null attributes in the last two calls are not what is
  // refused, since the answers point at the item and the result.
  EXPECT_EQ(BgrValueFromScript(nullptr, nullptr, &cases[0].item, &v), -1);
  EXPECT_EQ(BgrValueFromScript(g, nullptr, nullptr, &v), -2);
  EXPECT_EQ(BgrValueFromScript(g, nullptr, &cases[0].item, nullptr), -3);
}

// Runs points and categories through script items in one sequence, where each step builds on the
// counts and numbers left by the one before.
TEST_F(GraphFixture, PointsAndCategoriesFromScriptItems) {
  BgrGraph* g = make(300, 200);
  ASSERT_EQ(BGR_CreateSeries(g, "S", 0), 1);
  const double value = 5.5;
  // The category first, the value second, as the graph receives them.
  const OT_DATA_NODE two[] = {pointer_item(OT_STRING, "Jan"), pointer_item(OT_DOUBLE, &value)};
  ASSERT_EQ(BGR_InsertItemObData(g, 1, 0, two, 2), 1);
  EXPECT_EQ(std::string(BGR_GetCategoryLabel(g, 1)), "Jan");
  EXPECT_DOUBLE_EQ(BGR_GetItemNumber(g, 1, 1, 1), 5.5);
  // A text value stands on no number axis; three items are no point.
  const OT_DATA_NODE text[] = {pointer_item(OT_STRING, "x")};
  // Both refusals must leave the count at 1. The count of 3 exceeds the two items in the array, so
  // it has to be refused before a third is read.
  EXPECT_EQ(BGR_InsertItemObData(g, 1, 0, text, 1), -1);
  EXPECT_EQ(BGR_InsertItemObData(g, 1, 0, two, 3), -1);
  EXPECT_EQ(BGR_GetItemCount(g, 1), 1);
  // A null value empties the point.
  const OT_DATA_NODE none[] = {item_of(OT_DOUBLE, 0, true)};
  ASSERT_EQ(BGR_SetItemObData(g, 1, 1, none, 1), 0);
  EXPECT_EQ(BGR_ItemIsNull(g, 1, 1), 1);
  const OT_DATA_NODE seven[] = {item_of(OT_LONG, 7)};
  // An emptied point can be filled again, here from a single item without a category.
  ASSERT_EQ(BGR_SetItemObData(g, 1, 1, seven, 1), 0);
  EXPECT_DOUBLE_EQ(BGR_GetItemNumber(g, 1, 1, 1), 7.0);

  const OT_DATA_NODE feb = pointer_item(OT_STRING, "Feb"), jan = pointer_item(OT_STRING, "Jan");
  // The category axis sorts: Feb goes before Jan, Jan is there already.
  EXPECT_EQ(BGR_InsertCategoryObData(g, 0, &feb), 1);
  // Jan was number 1 until Feb was inserted before it, so the same text now answers 2.
  EXPECT_EQ(BGR_InsertCategoryObData(g, 0, &jan), 2);
  EXPECT_EQ(BGR_GetCategoryCount(g), 2);
  // The new category also brought an empty point into the series, which is the null point left at
  // the end.
  EXPECT_EQ(BGR_GetItemCount(g, 1), 2);
  EXPECT_EQ(BGR_FindCategoryObData(g, &feb), 1);
  const OT_DATA_NODE null_text = item_of(OT_STRING, 0, true);
  // A null item gives -2, apart from the -1 for a text that is not found.
  EXPECT_EQ(BGR_FindCategoryObData(g, &null_text), -2);
  EXPECT_EQ(BGR_InsertCategoryObData(g, 0, &null_text), -2);
  ASSERT_EQ(BGR_DeleteCategoryObData(g, &jan), 0);
  EXPECT_EQ(BGR_FindCategoryObData(g, &jan), -1);
  EXPECT_EQ(BGR_GetItemCount(g, 1), 1);  // the point of Jan went with it, Feb's stays
  EXPECT_EQ(BGR_ItemIsNull(g, 1, 1), 1);

  // Scatter points take x and y in that order.
  BgrGraph* s = make(300, 200);
  ASSERT_EQ(BGR_SetGraphType(s, 13), 0);
  ASSERT_EQ(BGR_Reset(s, 0), 0);
  ASSERT_EQ(BGR_CreateSeries(s, "P", 0), 1);
  const double x = 2.0, y = 3.0;
  const OT_DATA_NODE xy[] = {pointer_item(OT_DOUBLE, &x), pointer_item(OT_DOUBLE, &y)};
  ASSERT_EQ(BGR_InsertItemObData(s, 1, 0, xy, 2), 1);
  EXPECT_DOUBLE_EQ(BGR_GetItemNumber(s, 1, 1, 0), 2.0);
  EXPECT_DOUBLE_EQ(BGR_GetItemNumber(s, 1, 1, 1), 3.0);
}

namespace {

// The storage dump hands the graph's pool to the pools' hook, whose answer
// is the answer; without a graph nothing is handed on.
TEST_F(GraphFixture, TheStorageDumpAnswersTheHookOrMinusOneWithoutAGraph) {
  EXPECT_EQ(BGR_DumpStorage(nullptr, 7), -1);
  EXPECT_EQ(BGR_DumpStorage(make(100, 100), 7), 1);
}

}  // namespace
