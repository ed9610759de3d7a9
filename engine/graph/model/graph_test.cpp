// The graph object: construction with its defaults and from a control's
// definition record, the type change, copies, the graph-level setters and
// their clamps, and destruction releasing what lives outside the pool.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <thread>

#include "cp932_text.h"
#include "dib_canvas.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlibrary.h"
#include "graph_fixture.h"
#include "state_dir.h"

namespace {

using testsupport::Cp932;

// The fixture's make passes no definition record, so what is checked here comes from the engine's
// own defaults. The graph is 400 by 300 because the font check further down depends on the height.
TEST_F(GraphFixture, BuiltInDefaultsMakeAnUntitledColumnGraph) {
  BgrGraph* g = make(400, 300);
  EXPECT_EQ(BGR_GetLastGraph(), g);
  EXPECT_EQ(g->type, 6u);
  EXPECT_EQ(g->family, 6u);
  EXPECT_EQ(std::string(BGR_GetTitle(g)), Cp932("(なし)"));
  EXPECT_EQ(g->dirty, 1u);
  EXPECT_EQ(g->border, 1u);
  EXPECT_EQ(g->gap, 1.0);
  EXPECT_EQ(g->legend->legendPosition, 4u);
  EXPECT_EQ(g->seriesSort, 1u);
  EXPECT_EQ(g->categories->sortOrder, 1u);
  EXPECT_EQ(g->style->foreground->color, 0u);
  EXPECT_EQ(g->style->background->color, 0xFFFFFFu);
  EXPECT_EQ(g->style->shade->color, 0x7F7F7Fu);
  // Text elements start with their default expressions; the title font is
  // one and a half times the default (300 / 20 = 15) and bold.
  EXPECT_EQ(std::string(g->TextAttributes(1)->displayExpression->text), "title");
  EXPECT_EQ(std::string(g->TextAttributes(8)->displayExpression->text), "series");
  EXPECT_EQ(std::string(g->TextAttributes(9)->displayExpression->text),
            "if(seriescount > 1, series,string(percentofseries,\"0.00%\"))");
  // One and a half times 15 is 22.5, stored as 22: the fraction is dropped. GDI reads a positive
  // lfHeight as a cell height.
  EXPECT_EQ(g->title->attributes->fontRecord.lfHeight, 22);
  EXPECT_EQ(g->title->attributes->fontRecord.lfWeight, 700);
  // A number that names no text element answers null, so callers have to check before using the
  // result.
  EXPECT_EQ(g->TextAttributes(99), nullptr);
  EXPECT_EQ(g->axes[2]->scale.dataType, 2u);
  EXPECT_EQ(g->axes[1]->scale.dataType, 1u);
  EXPECT_EQ(g->textDefaults->style->background->color, BGR_COLOR_TRANSPARENT);
}

TEST_F(GraphFixture, TheProfileNamesTheTextFaceCutOnWholeCharacters) {
  std::string root;
  // This must come before the profile is written. If the helper fails, the assertion ends the test
  // and the write below is never reached.
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&root));  // the profile written is the test's own
  // 20 double-byte characters: 40 bytes, more than a face name holds.
  std::string face;
  for (int i = 0; i < 20; i++) face += Cp932("明");
  ASSERT_TRUE(WriteProfileStringA("Graph", "FontName", face.c_str()));
  std::string seen;
  // The text defaults are made once per thread: a new thread reads them.
  std::thread([&] {
    // SetUp initialised only the main thread. This call loads the new thread's defaults while the
    // long face name is in the profile.
    BGR_Init(GetModuleHandleA(nullptr));
    // The name is copied into a string that outlives the thread, and join ends the thread before
    // the string is read.
    seen = BgrDefaultFont()->lfFaceName;
  }).join();
  // A null value deletes the key, so threads started by later tests don't pick up the long name.
  WriteProfileStringA("Graph", "FontName", nullptr);
  // LF_FACESIZE is 32 bytes with the terminator, leaving 31. A cut at 31 would split the sixteenth
  // double-byte character, so 15 whole characters remain, which is 30 bytes.
  EXPECT_EQ(seen, face.substr(0, 30));
  // This thread loaded its defaults in SetUp, before the key was written, and keeps the built-in
  // face.
  EXPECT_EQ(std::string(BgrDefaultFont()->lfFaceName), Cp932("ＭＳ ゴシック"));
}

TEST_F(GraphFixture, MarginsRoundHalfUp) {
  // Widths 6 and 7 lie on either side of the point where the margin goes from 0 to 1. The height
  // stays at 50, so only the width varies.
  const struct {
    int32_t width, margin;
  } cases[] = {{100, 8}, {6, 0}, {7, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(make(c.width, 50)->marginX, c.margin);
  }
}

TEST_F(GraphFixture, TypeChangesSetFlagsAndViewDefaults) {
  BgrGraph* g = make(200, 200);
  // Creation leaves the flag at 1. It is cleared here so that the next check can show that setting
  // the current type, 6, answers 1 and marks nothing.
  g->dirty = 0;
  EXPECT_EQ(BGR_SetGraphType(g, 6), 1);
  EXPECT_EQ(g->dirty, 0u);
  const struct {
    int32_t type;
    uint32_t family, is3D, solid, stacked;
    int16_t elevation, perspective;
    double depth;
  } cases[] = {
      {2, 1, 1, 0, 0, 20, 2, 1.0}, {3, 1, 0, 1, 0, 20, 2, 1.0},  {5, 1, 0, 1, 1, 20, 2, 1.0},
      {10, 6, 0, 1, 1, 20, 2, 1.0}, {14, 12, 1, 0, 0, -60, 1, 0.5}, {16, 11, 1, 0, 0, 20, 2, 1.0},
  };
  // One graph runs through the rows in order, so each row also shows that the previous type's
  // settings are gone: 3 clears the is3D set by 2, 14 clears the stacked set by 10, and 16 brings
  // elevation back from -60 to 20.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(BGR_SetGraphType(g, c.type), 0);
    EXPECT_EQ(g->dirty, 1u);
    EXPECT_EQ(g->family, c.family);
    EXPECT_EQ(g->is3D, c.is3D);
    EXPECT_EQ(g->solid, c.solid);
    EXPECT_EQ(g->stacked, c.stacked);
    EXPECT_EQ(g->elevation, c.elevation);
    EXPECT_EQ(g->perspective, c.perspective);
    EXPECT_EQ(g->depth, c.depth);
  }
}

TEST_F(GraphFixture, APieTypeMovesAShownLegendLeftAndNamesCategories) {
  BgrGraph* g = make(200, 200);
  EXPECT_EQ(BGR_SetGraphType(g, 12), 0);
  EXPECT_EQ(g->legend->legendPosition, 1u);
  EXPECT_EQ(std::string(g->legend->legendText->displayExpression->text), "category");
  // With the legend hidden, leaving the pie type must not bring it back: the position stays 0,
  // while the legend text still returns to the series name.
  BGR_SetLegend(g, 0);
  BGR_SetGraphType(g, 6);
  EXPECT_EQ(g->legend->legendPosition, 0u);
  EXPECT_EQ(std::string(g->legend->legendText->displayExpression->text), "series");
}

TEST_F(GraphFixture, LeavingScatterReloadsTheCategoryFormat) {
  BgrGraph* g = make(200, 200);
  BgrDisplayAttributes* labels = g->axes[1]->labels;
  BGR_SetGraphType(g, 13);
  EXPECT_EQ(g->axes[1]->scale.dataType, 2u);
  // A format of the caller's own, set so that a reload can be seen. Going from 13 to 11 turns the
  // axis from data type 2 back to 1 and replaces the format. Going from 11 to 6 keeps the data
  // type, and the same format survives.
  labels->formatText->Assign("0.00");
  BGR_SetGraphType(g, 11);
  EXPECT_EQ(std::string(labels->formatText->text), "[General]");
  EXPECT_EQ(g->axes[1]->scale.dataType, 1u);
  labels->formatText->Assign("0.00");
  BGR_SetGraphType(g, 6);
  EXPECT_EQ(std::string(labels->formatText->text), "0.00");
}

TEST_F(GraphFixture, DefinitionRecordWithDefaultsIgnoresItsTypeAndTexts) {
  BgrGraphSettings r;
  memset(&r, 0, sizeof r);
  r.use_defaults = 1;
  r.graph_type = 12;
  r.width = 300;
  r.height = 200;
  r.title = "ignored";
  r.text_colour = 0x112233;
  r.back_colour = 0x80FEFCFA;
  BgrGraph* g = BGR_ReCreateGraph(nullptr, pool_, &r);
  ASSERT_NE(g, nullptr);
  // Graphs not created through make have to be added by hand, or TearDown would end the pool
  // without destroying them.
  graphs_.push_back(g);
  EXPECT_EQ(g->type, 6u);
  EXPECT_EQ(std::string(BGR_GetTitle(g)), Cp932("(なし)"));
  EXPECT_EQ(g->style->foreground->color, 0x112233u);
  // The shade is the background at half intensity, its flags kept (the
  // desktop colour's flag resolves the stored word).
  EXPECT_EQ(g->style->shade->color & 0xFF000000u, 0x80000000u);
}

TEST_F(GraphFixture, DefinitionRecordSetsTypeViewAndTexts) {
  BgrGraphSettings r;
  memset(&r, 0, sizeof r);
  r.graph_type = 1;
  r.width = 300;
  r.height = 200;
  r.title = "Sales";
  r.border = 0;
  r.legend = 2;
  r.overlap_percent = 50;
  r.spacing = 150;
  // The field is unsigned, so -30 is stored as 65506. The getter below has to give it back as -30.
  r.elevation = (uint16_t)-30;
  r.depth = 200;
  r.series_sort = 2;
  r.category_sort = 0;
  r.values.autoscale = 1;
  r.values.data_type = 2;
  r.category.autoscale = 1;
  r.category.data_type = 1;
  r.series.data_type = 1;
  r.title_dispattr.text_colour = 0x0000FF;
  r.title_dispattr.alignment = 2;
  r.title_dispattr.format = "";
  BgrGraph* g = BGR_ReCreateGraph(nullptr, pool_, &r);
  ASSERT_NE(g, nullptr);
  graphs_.push_back(g);
  EXPECT_EQ(g->type, 1u);
  EXPECT_EQ(g->family, 1u);
  EXPECT_EQ(std::string(BGR_GetTitle(g)), "Sales");
  EXPECT_EQ(g->border, 0u);
  EXPECT_EQ(BGR_GetLegend(g), 2);
  EXPECT_EQ(BGR_GetOverlap(g), 50);
  EXPECT_EQ(BGR_GetGap(g), 150);
  EXPECT_EQ(BGR_GetElevation(g), -30);
  EXPECT_EQ(BGR_GetDepth(g), 200);
  EXPECT_EQ(g->seriesSort, 2u);
  EXPECT_EQ(g->categories->sortOrder, 0u);
  EXPECT_EQ(g->title->attributes->style->foreground->color, 0x0000FFu);
  EXPECT_EQ(g->title->attributes->horizontalAlignment, 2u);
  EXPECT_EQ(std::string(g->TextAttributes(1)->displayExpression->text), "title");
}

TEST_F(GraphFixture, CopiesAreDeepAndKeepTheSessionUnlessGivenOne) {
  BgrGraph* g = make(300, 200);
  BGR_SetXisString(g, 1);
  ASSERT_EQ(BGR_CreateTestData(g), 0);
  BgrGraph* copy = BGR_CopyGraph(g);
  ASSERT_NE(copy, nullptr);
  graphs_.push_back(copy);
  EXPECT_EQ(BGR_GetLastGraph(), copy);
  EXPECT_EQ(copy->session, g->session);
  EXPECT_NE(copy->subPool, g->subPool);
  // The source had this flag set to 1. A copy doesn't take it over, although it does keep the data
  // mode.
  EXPECT_EQ(copy->xIsString, 0u);
  EXPECT_EQ(copy->anchorOwned, 0u);
  EXPECT_EQ(copy->dataMode, 1u);
  ASSERT_EQ(copy->SeriesCount(), 3);
  // Series are sorted by name by default, giving Mac, Unix, Windows; hence Windows is at 3 and Mac
  // at 1.
  EXPECT_EQ(std::string(copy->SeriesAt(3)->name->text), "Windows");
  EXPECT_EQ(copy->categories->Count(), 5);
  // The copy's parts are its own: changing them leaves the source alone,
  // and destroying the source leaves the copy whole.
  copy->SeriesAt(1)->SetName("Other");
  copy->SeriesAt(1)->OwnStyle()->foreground->SetColor(0x123456);
  EXPECT_EQ(std::string(g->SeriesAt(1)->name->text), "Mac");
  EXPECT_NE(g->SeriesAt(1)->style->foreground->color, 0x123456u);
  EXPECT_EQ(copy->SeriesAt(1)->style->scene, copy->scene);
  // Saved while the source still exists. After the destruction it is only compared, never
  // followed.
  BgrScene* theirs = g->scene;
  EXPECT_EQ(BGR_DestroyGraph(g), 0);
  // The source was the first graph added. Left in the list, it would be destroyed a second time in
  // TearDown.
  graphs_.erase(graphs_.begin());
  // Nothing of the copy draws through the source's scene: it shows alone.
  EXPECT_EQ(copy->title->attributes->style->scene, copy->scene);
  EXPECT_EQ(copy->categories->At(1)->attributes->style->scene, copy->scene);
  EXPECT_EQ(copy->SeriesAt(1)->Item(1)->y->attributes->style->scene, copy->scene);
  EXPECT_EQ(copy->axes[1]->title->attributes->style->foreground->scene, copy->scene);
  EXPECT_NE(copy->legend->legendText->style->scene, theirs);
  DibCanvas canvas(300, 200);
  EXPECT_EQ(BGR_ShowGraph(copy, canvas.dc, 0, 0, 300, 200), 0);
  double y = 0;
  ASSERT_EQ(copy->SeriesAt(3)->Item(5)->y->GetDouble(&y), 0);
  EXPECT_EQ(y, 949);
  obThis* session = reinterpret_cast<obThis*>(0x1234);
  // The session passed in takes the place of the source's, unlike in BGR_CopyGraph, which has no
  // such argument and keeps it.
  BgrGraph* across = BGR_CopyGraphAcrossStorage(copy, session, pool_);
  ASSERT_NE(across, nullptr);
  graphs_.push_back(across);
  EXPECT_EQ(across->session, session);
}

TEST_F(GraphFixture, SettersClampAndRefuseAsTheirRangesSay) {
  BgrGraph* g = make(200, 200);
  // A column graph of type 6 refuses 3D with -1 and stays flat; type 7 accepts it further down.
  EXPECT_EQ(BGR_Set3D(g, 1), -1);
  EXPECT_EQ(g->is3D, 0u);
  EXPECT_EQ(BGR_Set3D(g, 0), 0);
  // An out-of-range value is not refused: it is moved to the nearest limit and the answer is 1.
  // Here 5 becomes 10, and 600 becomes 500.
  EXPECT_EQ(BGR_SetDepth(g, 5), 1);
  EXPECT_EQ(BGR_GetDepth(g), 10);
  EXPECT_EQ(BGR_SetDepth(g, 600), 1);
  EXPECT_EQ(BGR_GetDepth(g), 500);
  EXPECT_EQ(BGR_SetGap(g, 1000), 1);
  EXPECT_EQ(BGR_GetGap(g), 999);
  EXPECT_EQ(BGR_SetGap(g, -1), 1);
  EXPECT_EQ(BGR_GetGap(g), 0);
  EXPECT_EQ(BGR_SetElevation(g, -91), 1);
  EXPECT_EQ(BGR_GetElevation(g), -90);
  EXPECT_EQ(BGR_SetRotation(g, 45), 0);
  EXPECT_EQ(BGR_GetRotation(g), 45);
  EXPECT_EQ(BGR_SetPerspective(g, 0), 1);
  EXPECT_EQ(BGR_GetPerspective(g), 1);
  EXPECT_EQ(BGR_SetOverlap(g, 120), 1);
  EXPECT_EQ(BGR_GetOverlap(g), 100);
  BGR_SetGraphType(g, 9);
  // Here -1 means that the type takes no overlap at all; 50 was within the range for type 6.
  EXPECT_EQ(BGR_SetOverlap(g, 50), -1);
  BGR_SetGraphType(g, 7);
  EXPECT_EQ(BGR_Set3D(g, 1), 0);
  EXPECT_EQ(BGR_SetBkColor(g, 0x40000000u), 0);
  // The flag selects the system's window colour. The getter answers the resolved colour with the
  // flag still set, so the expected value is read from the running system.
  EXPECT_EQ(BGR_GetBkColor(g), (uint32_t)GetSysColor(COLOR_WINDOW) | 0x40000000u);
  EXPECT_EQ(BGR_SetFill(g, 3), 0);
  // An answer of 1 can also mean that the value was already set. BGR_SetSeriesSort differs: it
  // answers 0 below even though 1 is the default order.
  EXPECT_EQ(BGR_SetFill(g, 3), 1);
  EXPECT_EQ(BGR_GetFill(g), 3u);
  EXPECT_EQ(BGR_SetSeriesSort(g, 1), 0);
  // Starts at a value other than the expected one, so a getter that wrote nothing would be
  // noticed.
  uint32_t order = 9;
  EXPECT_EQ(BGR_GetSeriesSort(g, &order), 0);
  EXPECT_EQ(order, 1u);
  EXPECT_EQ(BGR_DestroyGraph(nullptr), -1);
}

TEST_F(GraphFixture, DataTypesOfTheAxesFollowTheirRules) {
  BgrGraph* g = make(200, 200);
  uint32_t kind = 0;
  EXPECT_EQ(BGR_SetSeriesDataType(g, 2), -1);
  EXPECT_EQ(BGR_SetValueDataType(g, 1), -1);
  // Numbers are already the value type, so nothing changes and the answer is 1, not the -1 of a
  // refused type.
  EXPECT_EQ(BGR_SetValueDataType(g, 2), 1);
  BGR_CreateTestData(g);
  EXPECT_EQ(BGR_SetValueDataType(g, 3), 0);  // sample data are rebuilt by the new type
  EXPECT_EQ(BGR_GetValueDataType(g, &kind), 0);
  EXPECT_EQ(kind, 3u);
  EXPECT_EQ(g->SeriesCount(), 3);
  EXPECT_EQ(g->axes[2]->scale.roundToUnit, 0u);
  BGR_SetAllowDataTypeChange(g, 0);
  EXPECT_EQ(BGR_SetCategoryDataType(g, 4), -1);
  EXPECT_EQ(BGR_GetCategoryDataType(g, nullptr), -1);
  // Changes are allowed again first, so that the refusal after the switch to type 9 comes from the
  // stacked type and not from this lock.
  BGR_SetAllowDataTypeChange(g, 1);
  BGR_SetGraphType(g, 9);
  EXPECT_EQ(BGR_SetValueDataType(g, 4), -1);  // stacked graphs take numbers only
}

TEST_F(GraphFixture, DestroyReleasesTheBitmapAndTheCachedGdiObjects) {
  BgrGraph* g = make(120, 90);
  HDC screen = GetDC(nullptr);
  ASSERT_EQ(BGR_UpdateGraph(g, screen), 0);
  ReleaseDC(nullptr, screen);
  // Both handles are read before the destruction, since the graph can't be used afterwards. They
  // are GDI objects, which ending the pool would not free.
  HBITMAP bitmap = g->bitmap;
  HBRUSH brush = g->style->background->Brush();
  ASSERT_NE(bitmap, nullptr);
  ASSERT_NE(brush, nullptr);
  EXPECT_NE(GetObjectType(bitmap), 0u);
  // The test destroys the graph itself, so the list is emptied to keep TearDown from doing it
  // again.
  graphs_.clear();
  EXPECT_EQ(BGR_DestroyGraph(g), 0);
  // GetObjectType answers 0 for a handle that is no longer valid, which shows that the object was
  // deleted.
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  EXPECT_EQ(GetObjectType(brush), 0u);
}

}  // namespace
