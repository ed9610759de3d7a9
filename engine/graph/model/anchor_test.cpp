// The expression anchor: the graph's variables in the row of a hidden
// control, the text elements' expressions evaluated there, literal text
// where an expression does not compile, and the quoting that keeps tildes,
// quotes and double-byte characters intact on their way to the parser.
#include <gtest/gtest.h>

#include <string>

#include "cp932_text.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph_fixture.h"

namespace {

using testsupport::Cp932;

class GraphAnchor : public GraphFixture {
 protected:
  // The title as the anchor evaluates it, or "<none>".
  std::string title_of(BgrGraph* g) {
    char buffer[256];
    return g->ElementText(1, buffer, sizeof buffer) ? buffer : "<none>";
  }
  BgrGraph* filled() {
    BgrGraph* g = make(300, 200);
    EXPECT_EQ(BGR_CreateTestData(g), 0);
    return g;
  }
};

TEST_F(GraphAnchor, TheTitleExpressionSeesTheGraphsSums) {
  BgrGraph* g = filled();
  g->TextAttributes(1)->SetDisplayExpression("\"Total \" + string(sumforgraph)");
  ASSERT_EQ(g->BuildAnchor(0), 0);
  ASSERT_NE(g->anchorWindow, nullptr);
  EXPECT_EQ(IsWindowVisible(g->anchorWindow), FALSE);
  ASSERT_EQ(g->FillGraphValues(), 0);
  // 830 + 1625 + 4075 over the three test series.
  EXPECT_EQ(title_of(g), "Total 6530");
  // The default pie label expression gives a point's share of its series.
  ASSERT_EQ(g->FillPointValues(1, 1), 0);
  char buffer[64];
  ASSERT_NE(g->ElementText(9, buffer, sizeof buffer), nullptr);
  EXPECT_EQ(std::string(buffer), "Mac");
  EXPECT_EQ(g->FillSeriesValues(9), -2);
  EXPECT_EQ(g->FillPointValues(9, 1), -3);
}

TEST_F(GraphAnchor, AnExpressionThatDoesNotCompileShowsAsText) {
  BgrGraph* g = filled();
  ASSERT_EQ(g->BuildAnchor(0), 0);
  g->FillGraphValues();
  EXPECT_EQ(g->SetExpression(1, "\"Total \" + string(sumforgraph)"), 0);
  EXPECT_EQ(title_of(g), "Total 6530");
  EXPECT_EQ(g->SetExpression(1, "Sales \"2027\""), 1);
  EXPECT_EQ(title_of(g), "Sales \"2027\"");
  EXPECT_EQ(g->SetExpression(99, "x"), -1);
}

TEST_F(GraphAnchor, AnExpressionSetSurvivesTheNextRebuild) {
  // Every layout builds the anchor again from the stored expressions.
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"\"Total \" + string(sumforgraph)", "Total 6530"},
      {"Sales \"2027\" ~", "Sales \"2027\" ~"},  // taken as literal text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    BgrGraph* g = filled();
    ASSERT_EQ(g->BuildAnchor(0), 0);
    ASSERT_GE(g->SetExpression(1, c.text), 0);
    ASSERT_EQ(g->BuildAnchor(0), 0);
    g->FillGraphValues();
    EXPECT_EQ(title_of(g), c.shown);
    // The stored expression itself, set again, is taken as an expression.
    EXPECT_EQ(g->SetExpression(1, nullptr), 0);
    EXPECT_EQ(title_of(g), c.shown);
  }
}

TEST_F(GraphAnchor, QuotingKeepsTildesQuotesAndTrailBytes) {
  // Each text reaches the parser as written: a string literal holding it
  // evaluates to the same bytes.
  const std::string texts[] = {
      "a~b", "ends~", "~\"", "say \"hi\"", "a\"b~\"c\\d", Cp932("表示"), Cp932("ソ"), Cp932("ポ~"), "back\\slash",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    BgrGraph* g = filled();
    ASSERT_EQ(g->BuildAnchor(0), 0);
    g->FillGraphValues();
    // None is an expression: each is taken as literal text, shown as it is.
    EXPECT_EQ(g->SetExpression(1, text.c_str()), 1);
    EXPECT_EQ(title_of(g), text);
  }
}

TEST_F(GraphAnchor, FormatsWithQuotesAndTildesBuildTheAnchor) {
  BgrGraph* g = filled();
  // A format with a quote and a trailing tilde would end the source's
  // quoted text early without the engine's quoting.
  g->TextAttributes(1)->SetFormat("@\"~", 1, true);
  g->TextAttributes(1)->SetDisplayExpression("title");
  EXPECT_EQ(g->BuildAnchor(0), 0);
  EXPECT_EQ(g->SetFormat(1, "[General]\"~"), 0);
}

TEST_F(GraphAnchor, OptionsAdmitTheirVariables) {
  BgrGraph* g = filled();
  ASSERT_EQ(g->BuildAnchor(5), 0);
  EXPECT_GT(rzGetColumnNumber(g->anchorWindow, "series"), 0);
  EXPECT_LE(rzGetColumnNumber(g->anchorWindow, "category"), 0);
  ASSERT_EQ(g->BuildAnchor(6), 0);
  EXPECT_LE(rzGetColumnNumber(g->anchorWindow, "series"), 0);
  EXPECT_GT(rzGetColumnNumber(g->anchorWindow, "category"), 0);
}

TEST_F(GraphAnchor, TheGraphDestroysTheAnchorItOwns) {
  BgrGraph* g = filled();
  ASSERT_EQ(g->BuildAnchor(0), 0);
  HWND anchor = g->anchorWindow;
  graphs_.clear();
  EXPECT_EQ(BGR_DestroyGraph(g), 0);
  EXPECT_FALSE(IsWindow(anchor));
}

TEST_F(GraphAnchor, ALentAnchorStaysUntilGivenBackButLayoutsRebuildIt) {
  BgrGraph* g = filled();
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND lent = nullptr;
  ASSERT_EQ(BGR_SetExpressionAnchorEx(g, parent, &lent, 5), 0);
  ASSERT_NE(lent, nullptr);
  EXPECT_EQ(GetParent(lent), parent);
  EXPECT_LE(rzGetColumnNumber(lent, "category"), 0);  // built with the dialog's option
  EXPECT_EQ(BGR_DestroyExpressionAnchor(g), 1);
  EXPECT_TRUE(IsWindow(lent));
  // A layout destroys the lent window and builds its own, which it owns
  // and destroys at its end: the dialog must borrow again.
  HDC screen = GetDC(nullptr);
  BGR_UpdateGraph(g, screen);
  ReleaseDC(nullptr, screen);
  EXPECT_FALSE(IsWindow(lent));
  EXPECT_EQ(g->anchorWindow, nullptr);
  EXPECT_EQ(g->anchorOwned, 1u);
  EXPECT_EQ(BGR_ReleaseExpressionAnchor(g), 0);
  HWND own = nullptr;
  EXPECT_EQ(BGR_GetExpressionAnchor(g, &own), 0);
  EXPECT_EQ(BGR_GetExpressionComputeColumnNumber(g, 1), rzGetColumnNumber(own, "displaytitle"));
  EXPECT_EQ(BGR_GetExpressionComputeColumnNumber(g, 10), -1);
  EXPECT_EQ(BGR_DestroyExpressionAnchor(g), 0);
  EXPECT_FALSE(IsWindow(own));
  DestroyWindow(parent);
}

TEST_F(GraphAnchor, ExchangeRecordsRoundTrip) {
  BgrGraph* g = make(300, 200);
  BgrAxisSettings axis;
  ASSERT_EQ(BGR_GetAxisValues(g, 2, &axis), 0);
  EXPECT_EQ(+axis.data_type, 2u);
  EXPECT_EQ(+axis.autoscale, 1u);
  EXPECT_EQ(std::string(axis.label), Cp932("(なし)"));
  axis.autoscale = 0;
  axis.minimum = -5;
  axis.maximum = 50;
  axis.major_grid_line = 1;
  axis.label = "Amount";
  ASSERT_EQ(BGR_SetAxisValues(g, 2, &axis), 0);
  BgrAxisSettings back;
  ASSERT_EQ(BGR_GetAxisValues(g, 2, &back), 0);
  EXPECT_EQ(+back.minimum, -5);
  EXPECT_EQ(+back.maximum, 50);
  EXPECT_EQ(+back.major_grid_line, 1u);
  EXPECT_EQ(std::string(back.label), "Amount");
  EXPECT_EQ(BGR_GetAxisValues(g, 3, &back), -1);
  BgrDisplayAttributeSettings text;
  ASSERT_EQ(BGR_GetDisplayAttributes(g, 1, &text), 0);
  EXPECT_EQ(+text.font.lfWeight, 700);
  EXPECT_EQ(std::string(text.format), "[General]");
  text.alignment = 7;  // no alignment: left
  text.text_colour = 0x00FF00;
  text.display_expression = "";
  ASSERT_EQ(BGR_SetDisplayAttributes(g, 1, &text), 0);
  ASSERT_EQ(BGR_GetDisplayAttributes(g, 1, &text), 0);
  EXPECT_EQ(+text.alignment, 0u);
  EXPECT_EQ(+text.text_colour, 0x00FF00u);
  EXPECT_EQ(std::string(text.display_expression), "title");  // the default again
  EXPECT_EQ(BGR_GetDisplayAttributes(g, 10, &text), -1);
}

TEST(GraphKindNames, NamesOfElementKinds) {
  BGR_Init(GetModuleHandleA(nullptr));
  EXPECT_EQ(std::string(BGR_GetClickedObjectTypeName(8)), Cp932("凡例"));
  EXPECT_EQ(std::string(BGR_GetClickedObjectTypeName(52)), Cp932("(なし)"));
  EXPECT_EQ(std::string(BGR_GetClickedObjectTypeName(0)), Cp932("グラフ"));
}

}  // namespace
