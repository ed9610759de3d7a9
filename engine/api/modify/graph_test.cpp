// Modify of graph objects: command texts run on a small control, then the
// graph's record read back (its own statements, its axes, the display
// attributes of its text parts, its range and its values' aggregates).
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzentries.h"
#include "setters_fixture.h"

namespace {

using namespace modifytest;

std::string Source() {
  return rowstest::Source(rowstest::kTextNumber, rowstest::Numbered(3),
                          "graph(band=detail x=\"1\" y=\"2\" height=\"30\" width=\"40\" name=gr title=\"T\" "
                          "graphtype=\"7\" category=\"a\" values=\"n\" range=0)\r\n");
}

class GraphModify : public SetterTest {
 protected:
  GraphModify() : SetterTest(Source()) {}
};

TEST_F(GraphModify, OwnAxisAndTextPartAttributes) {
  ASSERT_TRUE(w());
  auto* g = object<RZ_GRAPH_OBJ>("gr");
  ASSERT_TRUE(g);
  const struct {
    const char* command;
    bool ok;
  } cases[] = {
      {"gr.graphtype=3 gr.title='Sales' gr.depth=20 gr.shadecolor=5 gr.legend=2", true},
      {"gr.series='a' gr.category='a' gr.series.sort=1 gr.category.sort=2", true},
      {"gr.values.label='Amount' gr.values.maximumvalue='12.5' gr.category.majortic=3", true},
      {"gr.series.minvaldatetime='2026-01-02 03:04:05'", true},
      {"Gr.Title.DispAttr.Font.Face='Arial' gr.values.labeldispattr.textcolor=255", true},
      {"gr.pie.dispattr.format='0.0' gr.legend.dispattr.font.weight=700", true},
      {"gr.title.dispattr.nosuch=1", false},
      {"gr.axis.dispattr.font.face='Arial'", false},
      {"gr.name=x", false},
      {"gr.band=header", false},
      {"gr.type=1", false},
      {"gr.font.face='Arial'", false},
      {"gr.moveable=1 gr.hidesnaked=1 gr.sizetodisplay=1 gr.x=300", true},
      {"gr.values.sort=1", false},
  };
  for (const auto& k : cases) EXPECT_EQ(Run(k.command), k.ok) << k.command;
  EXPECT_EQ(Int(g->graph_type), 3);
  EXPECT_EQ(Str(g->title), "Sales");
  EXPECT_EQ(Int(g->depth), 20);
  EXPECT_EQ(Int(g->shade_color), 5);
  EXPECT_EQ(Int(g->legend), 2);
  ASSERT_TRUE(g->series && g->category && g->series_sort);
  EXPECT_STREQ(g->series->source, "a");
  EXPECT_EQ(Int(g->series_sort), 1);
  EXPECT_EQ(Int(g->category_sort), 2);
  EXPECT_EQ(Str(g->values_axis.slots[RZ_AXIS_LABEL]), "Amount");
  ASSERT_TRUE(g->values_axis.slots[RZ_AXIS_MAXIMUMVALUE]);
  EXPECT_EQ(g->values_axis.slots[RZ_AXIS_MAXIMUMVALUE]->kind, RZX_STMT_NUM);
  EXPECT_EQ(Int(g->category_axis.slots[RZ_AXIS_MAJORTIC]), 3);
  ASSERT_TRUE(g->series_axis.slots[RZ_AXIS_MINVALDATETIME]);
  EXPECT_EQ(g->series_axis.slots[RZ_AXIS_MINVALDATETIME]->kind, RZX_STMT_DATETIME);
  // Whatever the case of the letters, the prefix picks the title's group.
  EXPECT_EQ(Str(g->title_dispattr.font.face), "Arial");
  EXPECT_EQ(g->legend_dispattr.font.face, nullptr);
  EXPECT_EQ(Int(g->values_axis.label_dispattr.text_color), 255);
  EXPECT_EQ(Int(g->values_axis.dispattr.text_color), -999) << "the label group, not the axis's own";
  EXPECT_EQ(Str(g->pie_dispattr.format), "0.0");
  EXPECT_EQ(Int(g->legend_dispattr.font.weight), 700);
  EXPECT_EQ(g->h.flags & (RZ_OBJF_MOVEABLE | RZ_OBJF_HIDE_SNAKED | RZ_OBJF_SIZE_TO_DISPLAY),
            RZ_OBJF_MOVEABLE | RZ_OBJF_HIDE_SNAKED | RZ_OBJF_SIZE_TO_DISPLAY);
  EXPECT_TRUE(Run("gr.sizetodisplay=0"));
  EXPECT_FALSE(g->h.flags & RZ_OBJF_SIZE_TO_DISPLAY);
  EXPECT_EQ(Int(g->x), 300);
  EXPECT_GE(in()->widest_right_edge, 340);
}

TEST_F(GraphModify, ValuesRecordTheirAggregatesAndARangeChangeRegistersAgain) {
  ASSERT_TRUE(w());
  auto* g = object<RZ_GRAPH_OBJ>("gr");
  ASSERT_TRUE(g);
  EXPECT_TRUE(Run("gr.values='sum(n for graph)'"));
  ASSERT_TRUE(g->values);
  EXPECT_STREQ(g->values->source, "sum(n for graph)");
  EXPECT_GT(g->registered_after, g->registered_before) << "the aggregate's index range";
  EXPECT_TRUE(Run("gr.values='n'"));
  EXPECT_EQ(g->registered_before, 0u);
  EXPECT_EQ(g->registered_after, 0u);
  EXPECT_FALSE(Run("gr.values='n +'"));
  EXPECT_STREQ(g->values->source, "n");
  // The same range changes nothing; another is stored.
  EXPECT_TRUE(Run("gr.range=0"));
  EXPECT_EQ(g->range, 0);
  EXPECT_TRUE(Run("gr.range=2"));
  EXPECT_EQ(g->range, 2);
  EXPECT_FALSE(Run("gr.range=x"));
  EXPECT_EQ(g->range, 2);
}

}  // namespace
