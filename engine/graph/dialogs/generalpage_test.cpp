// The general page's rules: the gallery's order both ways, which controls
// and axis pages a graph of each kind enables, and Apply copying settings
// (not data) from the working copy into the edited graph.
#include <gtest/gtest.h>

#include <string.h>

#include "dialogs_local.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph/model/graph_fixture.h"

namespace {

// Checks the rules behind the general settings page without opening a dialog: the functions are
// called directly on graphs the fixture makes, and their answers and the graphs' new state are
// compared. The gallery mapping needs no graph at all. The enabling rules are derived from a
// graph's type and its number of series, so those cases build a fresh graph for each row. The
// scrolling and typing tests run their rows in order on one graph, where a row starts from what
// the row before it left. Reordering such rows changes the expected answers.
TEST(GeneralPageGallery, ItemsAndTypesMapBothWays) {
  // The table holds each of the types 0 to 16 once, which is what lets the mapping be reversed:
  // item 3 is type 11, and type 11 must lead back to item 3.
  const int32_t types[17] = {0, 1, 6, 11, 12, 13, 15, 2, 7, 16, 14, 4, 9, 3, 8, 5, 10};
  for (int32_t item = 0; item < 17; item++) {
    EXPECT_EQ(BgrGalleryType(item), types[item]) << item;
    EXPECT_EQ(BgrGalleryItem((uint32_t)types[item]), item) << item;
  }
  EXPECT_EQ(BgrGalleryType(-1), 88);
  // 17 is the first position past the end, so both sides of the range answer 88.
  EXPECT_EQ(BgrGalleryType(17), 88);
  EXPECT_EQ(BgrGalleryItem(17), -1);
  // The answer for a missing item, fed back as a type, must not lead to a gallery position.
  EXPECT_EQ(BgrGalleryItem(88), -1);
}

class GeneralPage : public GraphFixture {};

TEST_F(GeneralPage, TheGraphKindEnablesItsControlsAndAxisPages) {
  struct Case {
    uint32_t type;
    int series;
    bool legend, gap, overlap, view3D, seriesAxis, otherAxes;
  };
  const Case cases[] = {
      {1, 2, true, true, true, false, false, true},     // 2D bar: no series-axis page
      {6, 3, true, true, true, false, false, true},     // column
      {11, 1, false, false, false, false, false, true},  // a line of one series: no legend
      {12, 1, true, false, false, false, false, false},  // pie: legend even alone, no axis pages
      {14, 1, true, true, false, true, false, false},    // 3D pie
      {7, 2, true, true, false, true, true, true},       // 3D column
      {16, 2, true, true, false, true, true, true},      // 3D line
      {0, 2, true, false, false, false, false, true},    // area
      {13, 2, true, false, false, false, false, true},   // scatter
  };
  for (const Case& c : cases) {
    // A new graph for each row keeps the series of one case from counting in the next.
    BgrGraph* g = make(300, 200);
    g->SetType(c.type, false);
    for (int s = 0; s < c.series; s++) ASSERT_GE(g->CreateSeries(s ? "b" : "a", s), 0);
    const BgrGeneralEnabling e = BgrGeneralEnablingOf(g);
    EXPECT_EQ(e.legend, c.legend) << c.type;
    EXPECT_EQ(e.gap, c.gap) << c.type;
    EXPECT_EQ(e.overlap, c.overlap) << c.type;
    EXPECT_EQ(e.view3D, c.view3D) << c.type;
    EXPECT_EQ(e.seriesAxisPage, c.seriesAxis) << c.type;
    EXPECT_EQ(e.otherAxisPages, c.otherAxes) << c.type;
  }
}

// The working copy gets sample data and settings of its own, and Apply must carry over the
// settings while the edited graph stays empty.
TEST_F(GeneralPage, ApplyCopiesSettingsButNoData) {
  BgrGraph* edited = make(300, 200);
  BgrGraph* copy = BGR_CopyGraph(edited);
  ASSERT_NE(copy, nullptr);
  graphs_.push_back(copy);
  // Without sample data in the copy, the two zero counts at the end would hold even if Apply
  // copied series.
  ASSERT_EQ(BgrFillData(copy, false, true), 0);
  copy->SetType(7, false);
  ASSERT_EQ(BGR_SetGap(copy, 250), 0);
  ASSERT_EQ(BGR_SetLegend(copy, 3), 0);
  ASSERT_EQ(BGR_SetTitle(copy, "Sales"), 0);
  // Sort orders other than the edited graph's.
  uint32_t seriesSort = 0, categorySort = 0;
  BGR_GetSeriesSort(edited, &seriesSort);
  BGR_GetCategorySort(edited, &categorySort);
  // Adding 1 or 2 modulo 3 gives a different order for any start from 0 to 2, for example 2
  // becomes 0 here. With equal orders the later checks would pass without any copying.
  seriesSort = (seriesSort + 1) % 3;
  categorySort = (categorySort + 2) % 3;
  ASSERT_EQ(BGR_SetSeriesSort(copy, (int32_t)seriesSort), 0);
  ASSERT_EQ(BGR_SetCategorySort(copy, (int32_t)categorySort), 0);
  BGR_SetElevation(copy, 35);
  BGR_SetRotation(copy, -40);
  BGR_SetPerspective(copy, 7);
  ASSERT_EQ(BGR_SetDepth(copy, 300), 0);
  BgrDisplayAttributeSettings title;
  // The settings are read whole, changed in one member and written back, so the other members keep
  // their values.
  ASSERT_EQ(BGR_GetDisplayAttributes(copy, 1, &title), 0);
  title.text_colour = 0x0000FF;
  ASSERT_EQ(BGR_SetDisplayAttributes(copy, 1, &title), 0);
  BgrAxisSettings values;
  ASSERT_EQ(BGR_GetAxisValues(copy, 2, &values), 0);
  values.autoscale = 0;
  values.minimum = -5;
  values.maximum = 50;
  ASSERT_EQ(BGR_SetAxisValues(copy, 2, &values), 0);
  // Cleared just before Apply, so the 1 expected afterwards can come only from Apply.
  edited->dirty = 0;

  // The source comes first and the graph to be changed second.
  BgrGeneralApply(copy, edited);
  EXPECT_EQ(edited->type, 7u);
  EXPECT_EQ(BGR_GetGap(edited), 250);
  EXPECT_EQ(BGR_GetLegend(edited), 3);
  EXPECT_STREQ(BGR_GetTitle(edited), "Sales");
  uint32_t order = 0;
  BGR_GetSeriesSort(edited, &order);
  EXPECT_EQ(order, seriesSort);
  BGR_GetCategorySort(edited, &order);
  EXPECT_EQ(order, categorySort);
  // The view is compared with what the copy holds, not with the numbers passed to the setters, so
  // the check does not depend on how they store them.
  EXPECT_EQ(BGR_GetElevation(edited), BGR_GetElevation(copy));
  EXPECT_EQ(BGR_GetRotation(edited), BGR_GetRotation(copy));
  EXPECT_EQ(BGR_GetPerspective(edited), BGR_GetPerspective(copy));
  EXPECT_EQ(BGR_GetDepth(edited), 300);
  BgrDisplayAttributeSettings applied;
  ASSERT_EQ(BGR_GetDisplayAttributes(edited, 1, &applied), 0);
  EXPECT_EQ(applied.text_colour, 0x0000FFu);
  BgrAxisSettings axis;
  ASSERT_EQ(BGR_GetAxisValues(edited, 2, &axis), 0);
  EXPECT_EQ(axis.autoscale, 0u);
  EXPECT_EQ(axis.minimum, -5);
  EXPECT_EQ(axis.maximum, 50);
  EXPECT_EQ(edited->dirty, 1u);
  EXPECT_EQ(edited->SeriesCount(), 0) << "the sample data stays in the working copy";
  EXPECT_EQ(edited->MaxItemCount(), 0);
}

// One graph goes through all rows. Rotation runs 0, -5, 0, 10, 0, 85 and then 90, since a page
// step of 10 from 85 would reach 95 and stops at the limit.
TEST_F(GeneralPage, ScrollBarsAndSpinsStepTheView) {
  BgrGraph* g = make(300, 200);
  g->SetType(7, false);
  ASSERT_EQ(BGR_SetRotation(g, 0), 0);
  BGR_SetElevation(g, 20);
  BGR_SetPerspective(g, 50);
  struct Case {
    // The answer is the new position for the control, or -1 when there is nothing to set; thumb
    // counts only for SB_THUMBPOSITION.
    int32_t control, code, thumb, answer;
  };
  // The gap in the table is read before the loop starts, so that row expects a step of 5 from the
  // graph's initial gap. The perspective rows answer 100 minus the perspective: 50 raised to 51
  // answers 49.
  const Case cases[] = {
      {1615, SB_LINELEFT, 0, -5},   {1615, SB_LINERIGHT, 0, 0},  {1615, SB_PAGERIGHT, 0, 10},
      {1615, SB_PAGELEFT, 0, 0},    {1615, SB_THUMBPOSITION, 85, 85}, {1615, SB_PAGERIGHT, 0, 90},
      {1615, SB_THUMBTRACK, 3, -1}, {1615, SB_TOP, 0, -1},       {1615, SB_BOTTOM, 0, -1},
      {1615, SB_ENDSCROLL, 0, -1},  {1614, SB_LINEUP, 0, 15},    {1614, SB_THUMBPOSITION, -90, -90},
      {1614, SB_LINEUP, 0, -90},
      // Perspective: the top arrow raises it by 1 and moves the thumb up.
      {1616, SB_LINEUP, 0, 49},     {1616, SB_LINEDOWN, 0, 50},  {1616, SB_PAGEUP, 0, 40},
      {1616, SB_THUMBPOSITION, 0, 0}, {1616, SB_LINEUP, 0, 0},
      {1622, SB_LINEUP, 0, 105},    {1622, SB_LINEDOWN, 0, 100}, {1622, SB_PAGEUP, 0, -1},
      {1559, SB_LINEUP, 0, BGR_GetGap(g) + 5},
      // A 3D column takes no overlap: the spin changes nothing.
      {1558, SB_LINEUP, 0, -1},     {1529, SB_LINEUP, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BgrGeneralScroll(g, c.control, c.code, c.thumb), c.answer) << c.control << " " << c.code;
  EXPECT_EQ(BGR_GetRotation(g), 90);
  EXPECT_EQ(BGR_GetElevation(g), -90);
  // The thumb was last put at 0, which is a perspective of 100, and one more step up could not
  // pass it.
  EXPECT_EQ(BGR_GetPerspective(g), 100);
  EXPECT_EQ(BGR_GetDepth(g), 100);
  // The same graph becomes a 2D bar, a type whose overlap spin does step.
  g->SetType(1, false);
  const int32_t overlap = BGR_GetOverlap(g);
  EXPECT_EQ(BgrGeneralScroll(g, 1558, SB_LINEUP, 0), overlap + 5);
}

TEST_F(GeneralPage, TypedSpacingIsTakenOrRefusedWhole) {
  BgrGraph* bar = make(300, 200);
  bar->SetType(1, false);
  struct Case {
    int32_t control;
    const char* text;
    int32_t answer;  // the spin's value, -1 refused
  };
  // Neighbouring values pin the limits: 999 is taken and 1000 refused, 500 taken and 501 refused.
  // Blanks around a number are accepted, while letters after it or an empty text are not.
  const Case cases[] = {
      {1527, "150", 150},  // the overlap stops at the whole bar
      {1527, "40", 40},    {1527, "abc", -1},   {1527, "-5", -1},  {1527, "", -1},
      {1528, " 250 ", 250}, {1528, "1000", -1}, {1528, "999", 999},
      {1528, "66036", -1},  // never cut to 16 bits (66036 would read as 500)
      {1619, "5", -1},     {1619, "10", 10},    {1619, "500", 500}, {1619, "501", -1},
      {1619, "12x", -1},   {1529, "5", -1},
  };
  for (const Case& c : cases) {
    // Read again for each row, because an accepted row changes the values that a later refusal
    // must leave alone.
    const int32_t overlap = BGR_GetOverlap(bar), gap = BGR_GetGap(bar), depth = BGR_GetDepth(bar);
    EXPECT_EQ(BgrGeneralField(bar, c.control, c.text), c.answer) << c.control << " " << c.text;
    if (c.answer < 0) {
      EXPECT_EQ(BGR_GetOverlap(bar), overlap) << c.text;
      EXPECT_EQ(BGR_GetGap(bar), gap) << c.text;
      EXPECT_EQ(BGR_GetDepth(bar), depth) << c.text;
    }
  }
  // The last overlap the table had accepted was 40, so 150 is entered again before the stored
  // value is checked.
  EXPECT_EQ(BgrGeneralField(bar, 1527, "150"), 150);
  // The answer repeats the typed 150 while the stored fraction stops at 1.0.
  EXPECT_DOUBLE_EQ(bar->overlap, 1.0);
  // A line graph takes no overlap.
  BgrGraph* line = make(300, 200);
  line->SetType(11, false);
  EXPECT_EQ(BgrGeneralField(line, 1527, "50"), -1);
}

}  // namespace
