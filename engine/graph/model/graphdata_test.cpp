// Categories, series and data points of a graph, and its test and sample
// data: inserting, sorting and deleting with the points following their
// categories, overlays and symbols by position, values and their kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cp932_text.h"
#include "dib_canvas.h"
#include "graph/api/bgrbitmaps.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph_fixture.h"

namespace {

using testsupport::Cp932;

std::vector<std::string> category_texts(BgrGraph* g) {
  std::vector<std::string> out;
  char buffer[64];
  for (int32_t i = 1; i <= g->categories->Count(); i++) out.push_back(g->categories->At(i)->Format(buffer, 64, nullptr));
  return out;
}

// The y values of a series as doubles (-1 for a null point).
std::vector<double> ys(BgrSeries* s) {
  std::vector<double> out;
  for (int32_t i = 1; i <= s->Count(); i++) {
    double d = -1;
    if (s->Item(i) && s->Item(i)->y) s->Item(i)->y->GetDouble(&d);
    out.push_back(d);
  }
  return out;
}

TEST_F(GraphFixture, SortedCategoriesKeepOneOfEachAndPointsShiftWithInserts) {
  BgrGraph* g = make(300, 200);
  const int32_t s = g->CreateSeries("A", 0);
  BgrSeries* series = g->SeriesAt(s);
  EXPECT_EQ(series->InsertItemText(0, "b", 2), 1);
  EXPECT_EQ(series->InsertItemText(0, "d", 4), 2);
  // An equal category answers its place and adds nothing.
  EXPECT_EQ(g->categories->InsertText("b", 0, true), 1);
  EXPECT_EQ(g->categories->Count(), 2);
  // A category sorted into the middle moves the later points up.
  EXPECT_EQ(g->categories->InsertText("c", 0, true), 2);
  EXPECT_EQ(category_texts(g), (std::vector<std::string>{"b", "c", "d"}));
  EXPECT_EQ(ys(series), (std::vector<double>{2, -1, 4}));
  EXPECT_EQ(series->Item(2)->isNull, 1u);
  // Appending a category creates no point.
  EXPECT_EQ(g->categories->InsertText("e", 0, true), 4);
  EXPECT_EQ(series->Count(), 3);
}

// Sorted inserts against a plain model of the rule (one of each, in the
// order, the answer the category's place) over random texts with repeats,
// CP932 among them, both orders; a category replaced in place leaves the
// order unknown, and the inserts after it walk the list as they did.
TEST_F(GraphFixture, SortedInsertsFindThePlaceOfTheWalkInEitherOrder) {
  const std::vector<std::string> pool = {"a", "b", "c", "m", "q", "z", "A", "Z", "0", "9", "ab", "aa",
                                         Cp932("表"), Cp932("ソ"), Cp932("あ"), Cp932("表ソ")};
  for (uint32_t order : {1u, 2u}) {
    SCOPED_TRACE(order);
    BgrGraph* g = make(300, 200);
    ASSERT_EQ(BGR_SetCategorySort(g, order), order == 1 ? 1 : 0);
    std::vector<std::string> model;
    const auto before = [&](const std::string& x, const std::string& y) {
      const int32_t c = BgrString::Compare(x.c_str(), y.c_str());
      return order == 2 ? c > 0 : c < 0;
    };
    uint32_t seed = 12345 + order;
    for (int k = 0; k < 400; ++k) {
      seed = seed * 1103515245u + 12345u;
      const std::string& text = pool[(seed >> 16) % pool.size()];
      auto at = std::lower_bound(model.begin(), model.end(), text, before);
      const bool equal = at != model.end() && BgrString::Compare(at->c_str(), text.c_str()) == 0;
      if (!equal) at = model.insert(at, text);
      ASSERT_EQ(g->categories->InsertText(text.c_str(), 0, true), (int32_t)(at - model.begin()) + 1) << k;
      if (k == 200) {
        // The first category replaced by itself: the list stands as before
        // but its order is no longer known.
        ASSERT_EQ(g->categories->SetText(1, model[0].c_str()), 1);
      }
    }
    EXPECT_EQ(category_texts(g), model);
  }
}

// Unsorted categories found by text: many appended with repeats (each text
// once, at its first place), then a category renamed in place, one
// deleted, one inserted before the others; every look-up after each change
// answers as a walk over the list does.
TEST_F(GraphFixture, UnsortedCategoriesAreFoundByTextAfterEveryChange) {
  BgrGraph* g = make(300, 200);
  ASSERT_EQ(BGR_SetCategorySort(g, 0), 0);
  BgrCategoryList* list = g->categories;
  const auto walk = [&](const std::string& text) {
    for (int32_t i = 1; i <= list->Count(); i++) {
      const char* t = nullptr;
      if (list->At(i)->GetText(&t) == 0 && t && text == t) return i;
    }
    return -1;
  };
  const auto check = [&](const char* step) {
    for (int k = 0; k < 300; k += 7) {
      const std::string text = "c" + std::to_string(k);
      EXPECT_EQ(list->FindText(text.c_str()), walk(text)) << step << " " << text;
    }
    EXPECT_EQ(list->FindText(Cp932("表").c_str()), walk(Cp932("表"))) << step;
  };
  for (int k = 0; k < 600; ++k) {
    const std::string text = "c" + std::to_string((k * 37) % 250);
    const int32_t before = walk(text);
    const int32_t at = list->InsertText(text.c_str(), 0, true);
    EXPECT_EQ(at, before > 0 ? before : list->Count()) << text;
  }
  EXPECT_EQ(list->Count(), 250);
  check("appended");
  ASSERT_EQ(list->SetText(5, Cp932("表").c_str()), 5);
  check("renamed");
  BgrTextValue gone(pool_, nullptr, nullptr, "c74");
  ASSERT_EQ(list->Delete(gone), 0);
  check("deleted");
  ASSERT_EQ(list->InsertText("c299", 1, true), 1);
  check("inserted first");
  const int32_t back = list->InsertText("c74", 0, true);
  EXPECT_EQ(back, list->Count()) << "a deleted text comes back at the end";
  check("appended again");
}

TEST_F(GraphFixture, SortingCarriesEveryPointWithItsCategory) {
  BgrGraph* g = make(300, 200);
  BGR_SetCategorySort(g, 0);
  BgrSeries* a = g->SeriesAt(g->CreateSeries("A", 0));
  BgrSeries* b = g->SeriesAt(g->CreateSeries("B", 0));
  const char* names[] = {"q", "z", "m", "a"};
  for (int i = 0; i < 4; i++) {
    a->SetItemText(i + 1, names[i], i + 1);
    b->SetItemText(i + 1, names[i], 10 * (i + 1));
  }
  EXPECT_EQ(BGR_SetCategorySort(g, 1), 0);
  EXPECT_EQ(category_texts(g), (std::vector<std::string>{"a", "m", "q", "z"}));
  EXPECT_EQ(ys(a), (std::vector<double>{4, 3, 1, 2}));
  EXPECT_EQ(ys(b), (std::vector<double>{40, 30, 10, 20}));
  EXPECT_EQ(BGR_SetCategorySort(g, 2), 0);
  EXPECT_EQ(category_texts(g), (std::vector<std::string>{"z", "q", "m", "a"}));
  EXPECT_EQ(ys(b), (std::vector<double>{20, 10, 30, 40}));
  // Deleting a category takes its points along.
  BgrTextValue q(pool_, nullptr, nullptr, "q");
  BgrValue* found = g->categories->At(g->categories->Find(q));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(g->categories->Delete(*found), 0);
  EXPECT_EQ(ys(a), (std::vector<double>{2, 3, 4}));
}

TEST_F(GraphFixture, OverlayNamesAndSeriesPositions) {
  BgrGraph* bar = make(300, 200);
  BGR_SetGraphType(bar, 1);
  BGR_SetSeriesSort(bar, 0);
  const int32_t p = bar->CreateSeries("@overlay\tTrend", 0);
  EXPECT_EQ(std::string(bar->SeriesAt(p)->name->text), "Trend");
  EXPECT_EQ(bar->SeriesAt(p)->overlay, 1u);
  EXPECT_EQ(bar->SeriesAt(p)->lineType, 0u);
  EXPECT_EQ(bar->CreateSeries("@OVERLAY\tTrend", 0), p);  // the same name: the same series
  EXPECT_EQ(bar->SeriesCount(), 1);
  BgrGraph* pie = make(300, 200);
  BGR_SetGraphType(pie, 12);
  const int32_t q = pie->CreateSeries("@overlay\tTrend", 0);
  EXPECT_EQ(std::string(pie->SeriesAt(q)->name->text), "Trend");
  EXPECT_EQ(pie->SeriesAt(q)->overlay, 0u);
  // Names compare whole, beyond 128 bytes too.
  std::string longer(200, 'x'), other = longer + "y";
  pie->CreateSeries(longer.c_str(), 0);
  pie->CreateSeries(other.c_str(), 0);
  EXPECT_EQ(pie->SeriesCount(), 3);
  EXPECT_NE(pie->FindSeries(longer.c_str()), pie->FindSeries(other.c_str()));
}

TEST_F(GraphFixture, SymbolsAndColoursFollowTheSeriesPosition) {
  BgrGraph* g = make(300, 200);
  BGR_SetGraphType(g, 11);
  BGR_SetSeriesSort(g, 0);
  for (int i = 1; i <= 15; i++) g->CreateSeries(("s" + std::to_string(i)).c_str(), 0);
  EXPECT_EQ(g->SeriesAt(15)->symbol, 2);
  EXPECT_EQ(g->SeriesAt(13)->symbol, 13);
  EXPECT_EQ(g->SeriesAt(14)->style->foreground->color, 0x808080u);
  EXPECT_EQ(g->SeriesAt(1)->style->shade->color, (BgrDefaultColor(1) >> 1) & 0x7F7F7Fu);
  EXPECT_EQ(g->SeriesAt(1)->lineType, 0u);
  // Destroying a series recolours the rest by their new places.
  const uint32_t third = g->SeriesAt(3)->style->foreground->color;
  EXPECT_EQ(g->DestroySeries(2), 0);
  EXPECT_EQ(g->SeriesAt(2)->style->foreground->color, BgrDefaultColor(2));
  EXPECT_NE(g->SeriesAt(2)->style->foreground->color, third);
  EXPECT_EQ(BgrBuiltinSymbol(0), 0);
  EXPECT_EQ(BgrBuiltinSymbol(77), 77);
  EXPECT_EQ(BgrBuiltinSymbol(-3), 99);
}

TEST_F(GraphFixture, AnOverlayIsALineWithTheSymbolOfItsPosition) {
  BgrGraph* g = make(300, 200);
  BGR_SetSeriesSort(g, 0);
  for (const char* name : {"a", "b", "c"}) g->CreateSeries(name, 0);
  BgrSeries* third = g->SeriesAt(3);
  EXPECT_EQ(third->lineType, 5u);
  EXPECT_EQ(third->symbol, 0);
  ASSERT_EQ(third->SetOverlay(1), 0);
  EXPECT_EQ(third->overlay, 1u);
  EXPECT_EQ(third->lineType, 0u);
  EXPECT_EQ(third->symbol, 3);
  ASSERT_NE(third->symbolPicture, nullptr);  // the marker can be drawn
  // A custom symbol stays with the overlay.
  BgrSeries* second = g->SeriesAt(2);
  ASSERT_EQ(second->SetCustomSymbol("bgrsolpl"), 0);
  ASSERT_EQ(second->SetOverlay(1), 0);
  EXPECT_EQ(second->symbol, 77);
  EXPECT_EQ(second->lineType, 0u);
  // A line graph has no overlays: the flag is cleared, the style kept.
  BGR_SetGraphType(g, 11);
  BgrSeries* first = g->SeriesAt(1);
  const uint32_t line = first->lineType;
  EXPECT_EQ(first->SetOverlay(1), 1);
  EXPECT_EQ(first->overlay, 0u);
  EXPECT_EQ(first->lineType, line);
  // A restyle sets the symbol without its picture; setting it again makes it.
  EXPECT_EQ(first->symbol, 1);
  EXPECT_EQ(first->symbolPicture, nullptr);
  ASSERT_EQ(first->SetSymbol(1), 0);
  EXPECT_NE(first->symbolPicture, nullptr);
}

TEST_F(GraphFixture, SymbolsArePicturesOfTheScenesNamedBitmaps) {
  BgrGraph* g = make(300, 200);
  BGR_SetSeriesSort(g, 0);
  BgrSeries* first = g->SeriesAt(g->CreateSeries("a", 0));
  BgrSeries* second = g->SeriesAt(g->CreateSeries("b", 0));
  // A column graph marks no points; a symbol set gives the series a picture.
  EXPECT_EQ(first->symbol, 0);
  EXPECT_EQ(first->symbolPicture, nullptr);
  ASSERT_EQ(first->SetSymbol(1), 0);
  ASSERT_NE(first->symbolPicture, nullptr);
  BgrBitmapNode* box = first->symbolPicture->bitmap;
  EXPECT_STREQ(box->name, "BGRHOLBX");
  BITMAP b{};
  ASSERT_NE(GetObjectA(box->handle, sizeof b, &b), 0);
  EXPECT_EQ(b.bmWidth, 9);
  EXPECT_EQ(b.bmHeight, 9);
  EXPECT_EQ(b.bmPlanes * b.bmBitsPixel, 1);  // black and white: a shape
  // Drawn as its shape in a colour, the rest of the target as it was.
  DibCanvas canvas(20, 20, RGB(0, 160, 0));
  EXPECT_EQ(BgrDrawSymbolBitmap(box, canvas.dc, canvas.dc, 10, 10, 9, 9, RGB(255, 0, 0)), 0);
  EXPECT_EQ(canvas.colour_at(6, 6), RGB(255, 0, 0));    // the box's corner
  EXPECT_EQ(canvas.colour_at(14, 10), RGB(255, 0, 0));  // its right side
  EXPECT_EQ(canvas.colour_at(10, 10), RGB(0, 160, 0));  // inside it
  EXPECT_EQ(canvas.colour_at(2, 2), RGB(0, 160, 0));    // outside it
  // Symbol 14 is symbol 1 again: the same bitmap, used twice.
  ASSERT_EQ(second->SetSymbol(14), 0);
  EXPECT_EQ(second->symbolPicture->bitmap, box);
  EXPECT_EQ(box->useCount, 2u);
  EXPECT_EQ(first->SetSymbol(77), -1);
  // A bitmap of the engine by name; an unknown name gives no symbol.
  EXPECT_EQ(first->SetCustomSymbol("bgrsolpl"), 0);
  EXPECT_EQ(first->symbol, 77);
  EXPECT_EQ(box->useCount, 1u);
  EXPECT_EQ(first->SetCustomSymbol("NOSUCHPICTURE"), -1);
  EXPECT_EQ(first->symbol, 0);
  EXPECT_EQ(first->symbolPicture, nullptr);
  second->InsertItemText(0, "a", 1);
  EXPECT_EQ(second->ItemSymbolBitmap(1), box->handle);
  // A type whose symbols differ drops the picture of the old one.
  BGR_SetGraphType(g, 11);
  EXPECT_EQ(second->symbol, 2);
  EXPECT_EQ(second->symbolPicture, nullptr);
  EXPECT_EQ(box->useCount, 0u);
  HBITMAP handle = box->handle;
  graphs_.clear();
  BGR_DestroyGraph(g);
  EXPECT_EQ(GetObjectType(handle), 0u);
}

TEST_F(GraphFixture, APointWithoutValuesIsNull) {
  BgrGraph* g = make(300, 200);
  BgrSeries* s = g->SeriesAt(g->CreateSeries("A", 0));
  EXPECT_EQ(s->InsertItemText(0, "a", 5), 1);
  EXPECT_EQ(s->Item(1)->isNull, 0u);
  EXPECT_EQ(s->SetItem(1, nullptr, nullptr), 1);
  EXPECT_EQ(s->Item(1)->isNull, 1u);
  BgrNumberValue y(pool_, nullptr, nullptr, 7);
  EXPECT_EQ(s->SetItem(1, nullptr, &y), 1);
  EXPECT_EQ(s->Item(1)->isNull, 0u);
  EXPECT_EQ(s->SetItemNull(1), 0);
  EXPECT_EQ(s->Item(1)->isNull, 1u);
  EXPECT_EQ(s->DeleteItem(9), -1);
  EXPECT_EQ(s->InsertItem(-1, nullptr, &y), -1);
  // The scatter family needs an x value.
  BGR_SetGraphType(g, 13);
  EXPECT_EQ(s->InsertItem(0, nullptr, &y), -1);
  EXPECT_EQ(s->InsertItemText(0, "a", 1), -1);
}

TEST_F(GraphFixture, DoublesMakeNumberPoints) {
  BgrGraph* g = make(300, 200);
  BGR_SetGraphType(g, 13);
  BgrSeries* s = g->SeriesAt(g->CreateSeries("S", 0));
  EXPECT_EQ(s->InsertItemDouble(0, 3, 30), 1);
  EXPECT_EQ(s->InsertItemDouble(0, 1, 10), 2);
  EXPECT_EQ(s->SetItemDouble(1, 4, 40), 1);
  double x = 0;
  s->Item(1)->x->GetDouble(&x);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(ys(s), (std::vector<double>{40, 10}));
  EXPECT_EQ(g->categories->Count(), 0);
  // Outside scatter the x is a category of the list.
  BgrGraph* column = make(300, 200);
  BgrSeries* c = column->SeriesAt(column->CreateSeries("C", 0));
  EXPECT_EQ(c->SetItemDouble(0, 2, 20), 1);
  EXPECT_EQ(c->SetItemDouble(0, 2, 25), 1);  // the same category: the same point
  EXPECT_EQ(column->categories->Count(), 1);
  EXPECT_EQ(ys(c), (std::vector<double>{25}));
}

TEST_F(GraphFixture, ValuesCompareByKindAndParseTheirText) {
  BgrGraph* g = make(300, 200);
  BgrNumberValue n(g->pool, g->subPool, g->textDefaults, 3);
  BgrTextValue t(g->pool, g->subPool, g->textDefaults, "3");
  EXPECT_EQ(n.Compare(t), -1);
  EXPECT_EQ(t.Compare(n), -1);
  EXPECT_EQ(n.SetText("12.5"), 0);
  EXPECT_EQ(n.value, 12.5);
  EXPECT_EQ(n.SetText("12x"), -2);
  EXPECT_EQ(n.SetText("1e999"), -3);
  EXPECT_EQ(n.value, 12.5);
  BgrDateTimeValue d(g->pool, g->subPool, g->textDefaults, nullptr);
  ASSERT_EQ(d.SetText("02:00:00"), 0);
  EXPECT_EQ(d.Kind(), 5);
  EXPECT_EQ(d.AddHours(30), 0);
  EXPECT_EQ(d.time.hour, 32);
  EXPECT_EQ(d.AddHours(200), -1);
  // A time alone shows "[General]" as "[TIME]".
  EXPECT_EQ(std::string(d.attributes->formatText->text), "[TIME]");
  SH_TIME t2;
  shdtBuildTime(&t2, 1999, 12, 31, 23, 30, 0, 0);
  ASSERT_EQ(d.SetDateTime(t2), 0);
  EXPECT_EQ(d.Kind(), 3);
  EXPECT_EQ(d.AddMinutes(45), 0);
  EXPECT_EQ(d.time.year, 100);
  EXPECT_EQ(d.time.month, 0);
  EXPECT_EQ(d.time.day, 1);
  EXPECT_EQ(d.time.hour, 0);
  EXPECT_EQ(d.time.minute, 15);
  EXPECT_EQ(d.AddMonths(14), 0);
  EXPECT_EQ(d.time.year, 101);
  EXPECT_EQ(d.time.month, 2);
  // A number without a format shows rounded.
  BgrNumberValue plain(g->pool, g->subPool, nullptr, 2.5);
  char buffer[16];
  EXPECT_EQ(std::string(plain.Format(buffer, sizeof buffer, nullptr)), "3");
}

TEST_F(GraphFixture, TestDataByFamilyAndDataType) {
  BgrGraph* pie = make(300, 200);
  BGR_SetGraphType(pie, 12);
  ASSERT_EQ(BGR_CreateTestData(pie), 0);
  ASSERT_EQ(pie->SeriesCount(), 1);
  EXPECT_EQ(std::string(pie->SeriesAt(1)->name->text), "Unix");
  EXPECT_EQ(ys(pie->SeriesAt(1)), (std::vector<double>{250, 150, 200, 130, 100}));
  EXPECT_EQ(category_texts(pie), (std::vector<std::string>{"A", "B", "C", "D", "E"}));

  BgrGraph* column = make(300, 200);
  ASSERT_EQ(BGR_CreateTestData(column), 0);
  ASSERT_EQ(column->SeriesCount(), 3);
  const int32_t windows = column->FindSeries("Windows");
  ASSERT_GT(windows, 0);
  EXPECT_EQ(ys(column->SeriesAt(windows)), (std::vector<double>{689, 721, 823, 893, 949}));
  EXPECT_EQ(column->dataMode, 1u);

  BgrGraph* scatter = make(300, 200);
  BGR_SetGraphType(scatter, 13);
  ASSERT_EQ(BGR_CreateTestData(scatter), 0);
  BgrSeries* mac = scatter->SeriesAt(scatter->FindSeries("Mac"));
  ASSERT_NE(mac, nullptr);
  std::vector<double> xs;
  for (int32_t i = 1; i <= mac->Count(); i++) {
    double x = 0;
    mac->Item(i)->x->GetDouble(&x);
    xs.push_back(x);
  }
  EXPECT_EQ(xs, (std::vector<double>{10, 45, 30, 62, 17}));

  BgrGraph* sample = make(300, 200);
  ASSERT_EQ(BGR_CreateSampleData(sample, 0), 0);
  ASSERT_EQ(sample->SeriesCount(), 1);
  EXPECT_EQ(std::string(sample->SeriesAt(1)->name->text), Cp932("系列 1"));
  EXPECT_EQ(sample->dataMode, 2u);
}

TEST_F(GraphFixture, ShownTestDataFollowColourAndDateTypes) {
  BgrGraph* g = make(300, 200);
  ASSERT_EQ(BGR_CreateTestData(g), 0);
  BgrSeries* before = g->SeriesAt(1);
  EXPECT_EQ(BGR_SetColor(g, 0x0000FF), 0);
  EXPECT_NE(g->SeriesAt(1), before);  // rebuilt
  EXPECT_EQ(g->SeriesCount(), 3);
  // Dates on the category axis: 1 January to 1 May 1995 for every series.
  ASSERT_EQ(BGR_SetCategoryDataType(g, 4), 0);
  ASSERT_EQ(BGR_SetValueDataType(g, 3), 0);
  ASSERT_EQ(g->categories->Count(), 5);
  for (int32_t c = 1; c <= 5; c++) {
    SH_TIME t;
    ASSERT_EQ(g->categories->At(c)->GetDateTime(&t), 0);
    EXPECT_EQ(t.year, 95);
    EXPECT_EQ(t.month, c - 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, SH_NO_TIME);
  }
  BgrSeries* windows = g->SeriesAt(g->FindSeries("Windows"));
  SH_TIME first, last;
  windows->Item(1)->y->GetDateTime(&first);
  windows->Item(5)->y->GetDateTime(&last);
  EXPECT_EQ(first.year, 97);
  EXPECT_EQ(first.hour, 10);
  EXPECT_EQ(last.month, 4);
  EXPECT_EQ(last.hour, 14);
  EXPECT_EQ(BGR_Reset(g, 3), 0);
  EXPECT_EQ(g->SeriesCount(), 3);
  EXPECT_EQ(g->categories->Count(), 5);
  EXPECT_EQ(windows->Count(), 0);
  EXPECT_EQ(BGR_Reset(g, 4), -1);
}

}  // namespace
