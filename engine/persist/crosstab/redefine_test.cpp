// A static crosstab redefined with new lists: the old output columns whose
// expressions the new lists keep are marked with their new positions, and
// the rebuild groups the rows kept from the last retrieval without asking
// the database again.
#include "core/api/rzcrosstab.h"
#include "core/api/rzexpr.h"
#include "persist/api/rzcrosstabcalc.h"
#include "persist/api/rzdatastream.h"
#include "xtab_fixture.h"

#include <set>

namespace {

using namespace xtabtest;


class RedefineTest : public CrosstabTest {
 protected:
  // The kept source rows read back into a store of their own, as the
  // writer of a crosstab's rows reads them.
  RZ_ROW_STORE* source_with_rows() {
    RZ_ROW_STORE* shown = in_->row_store;
    in_->row_store = in_->crosstab_source->sourceStore;
    in_->state2 |= RZ_SF2_LOADING_CROSSTAB_SOURCE;
    char name[] = "data";
    const int16_t read = rzLoadDataStream(static_cast<IStorage*>(in_->crosstab_source->tempStorage), control_, name);
    in_->state2 &= ~RZ_SF2_LOADING_CROSSTAB_SOURCE;
    EXPECT_EQ(read, 0);
    loaded_ = in_->row_store;
    in_->row_store = shown;
    EXPECT_GT(loaded_->primaryCount, 0);
    return loaded_;
  }
  void TearDown() override {
    if (loaded_ && in_) {
      RZ_ROW_STORE* shown = in_->row_store;
      in_->row_store = loaded_;
      rzCrosstabFreeStore(in_);
      in_->row_store = shown;
    }
    CrosstabTest::TearDown();
  }
  RZ_ROW_STORE* loaded_ = nullptr;
};

TEST_F(RedefineTest, SurvivingExpressionsAreMarkedWithTheirNewPositions) {
  make_database(kSourceRows);
  make_control(static_source(kYearsByPlace, distinct_columns(kYearsByPlace)));
  attach();
  ASSERT_GT(retrieve(), 0);
  RZ_ROW_STORE* source = source_with_rows();
  const struct Case {
    const char* name;
    const char *rows, *values;
    std::vector<uint16_t> marks;  // of the old columns region, city, sum, count
  } cases[] = {
      {"unchanged", "region, city", "sum(amount for crosstab), count(amount for crosstab)", {1, 2, 3, 4}},
      {"values swapped", "region, city", "count(amount for crosstab), sum(amount for crosstab)", {1, 2, 4, 3}},
      {"a row renamed", "upper(region), city", "sum(amount for crosstab), count(amount for crosstab)", {0, 2, 3, 4}},
      {"one row fewer", "city", "sum(amount for crosstab)", {0, 1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RZ_CROSSTAB_CHANGE* change = rzCrosstabBuildModel(in_, "y, q", c.rows, c.values, source, nullptr);
    ASSERT_NE(change, nullptr);
    for (int16_t k = 0; k < 4; ++k) EXPECT_EQ(rzCrosstabMark(in_->row_store->column[k + 1]), c.marks[k]) << k;
    EXPECT_EQ(change->oldRows, 2);
    rzExprFree(in_, change->columns);
    rzExprFree(in_, change->rows);
    rzExprFree(in_, change->values);
    kvstg_fee(in_->pool, change);
  }
  EXPECT_EQ(rzCrosstabBuildModel(in_, "y", "region", "", source, nullptr), nullptr) << "an empty list";
  EXPECT_EQ(rzCrosstabBuildModel(in_, "y", "region", "sum(nosuch for crosstab)", source, nullptr), nullptr);
}

TEST_F(RedefineTest, AStaticRebuildGroupsTheKeptRowsWithoutANewSelect) {
  make_database(kSourceRows);
  make_control(static_source(kYearsByPlace, distinct_columns(kYearsByPlace)));
  attach_traced();
  ASSERT_GT(retrieve(), 0);
  const size_t sent = db_.traced(21).size();
  ASSERT_GT(sent, 0u) << "the retrieval went through the trace driver";
  RZ_ROW_STORE* source = source_with_rows();
  // The code table of the old region column (the first) goes to the new one.
  RZ_COLUMN& region = in_->row_store->column[1];
  region.values = kvstg_strdup(in_->pool, "North\tnorth/", in_->sub);
  RZ_CROSSTAB_CHANGE* change =
      rzCrosstabBuildModel(in_, "y", "region", "count(amount for crosstab), sum(amount for crosstab)", source, nullptr);
  ASSERT_NE(change, nullptr);
  RZ_INSTANCE* made = nullptr;
  HWND window = rzCrosstabModifyStatic(in_, &made, change, source);
  kvstg_fee(in_->pool, change);
  ASSERT_TRUE(window);
  ASSERT_NE(made, nullptr);
  // The new definition computes from the same kept rows.
  char name[] = "data";
  ASSERT_EQ(rzLoadDataStream(static_cast<IStorage*>(in_->crosstab_source->tempStorage), window, name), 0);
  EXPECT_EQ(db_.traced(21).size(), sent) << "no statement after the retrieval";
  // One row per region, count and sum per year, as SQL groups them.
  const std::string program =
      "for r in c.execute('select region, y, count(amount), total(amount) from s group by region, y'):\n"
      "    print('\\t'.join('' if v is None else ('%.10g' % v if isinstance(v, (int, float)) else v) for v in r))\n";
  std::map<std::string, std::vector<std::string>> expected;
  std::set<std::string> regions;
  for (const std::string& line : split(db_.python(program), '\n')) {
    const std::vector<std::string> p = split(line + "\t", '\t');
    if (p.size() < 4) continue;
    expected[p[0] + "|" + p[1]] = {p[2], p[3]};
    regions.insert(p[0]);
  }
  const std::string years = db_.python("print(len(list(c.execute('select distinct y from s'))))\n");
  RZ_ROW_STORE* store = made->row_store;
  ASSERT_EQ(store->cellCount, 1 + 1 + std::stoi(years) * 2);
  ASSERT_EQ(store->primaryCount, static_cast<int32_t>(regions.size()));
  EXPECT_STREQ(store->column[1].values, "North\tnorth/");
  const RZ_CROSSTAB_COLUMNS* map = made->crosstab_columns;
  ASSERT_NE(map, nullptr);
  RZ_INSTANCE* saved = in_;
  in_ = made;
  for (int32_t r = 0; r < store->primaryCount; ++r) {
    const std::string region = cell(r, 1);
    for (int16_t c = 2; c < store->cellCount; ++c) {
      ASSERT_LT(c, map->count);
      ASSERT_NE(map->column[c].labels, nullptr);
      const std::string year = utf8(map->column[c].labels->text[0]);
      const auto found = expected.find(region + "|" + year);
      // The count comes first now, the sum second.
      const std::string want = found == expected.end() ? "None" : found->second[(c - 2) % 2];
      EXPECT_EQ(cell(r, c), want) << region << " " << year << " " << c;
    }
  }
  in_ = saved;
  DestroyWindow(window);
}

}  // namespace

namespace {

using namespace xtabtest;

// A dynamic crosstab redefined: a row expression the new lists keep keeps
// the name its column had, a changed one is named afresh.
TEST_F(RedefineTest, ADynamicRedefinitionKeepsTheNamesOfSurvivingColumns) {
  make_database(kSourceRows);
  make_control(
      "release 7;\r\nrowscriber(units=1 processing=4)\r\nheader(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      "detail(height=20)\r\ntable(column=(type=char(20) name=region dbname=\"region\")"
      " column=(type=char(20) name=city dbname=\"city\") column=(type=char(4) name=y dbname=\"y\")"
      " column=(type=number name=amount dbname=\"amount\") retrieve=\"SELECT region, city, y, amount FROM s\")\r\n"
      "crosstab(band=foreground columns=\"y\" rows=\"region\" values=\"sum(amount for crosstab)\")\r\n");
  RZ_INSTANCE* model = nullptr;
  HWND model_window = rzCrosstabDefDynamic(in_, &model);
  ASSERT_TRUE(model_window);
  RZ_ROW_STORE* old = model->row_store;
  ASSERT_GE(old->cellCount, 3);
  // A name given to the row column since.
  kvstg_fee(model->pool, old->column[1].name);
  old->column[1].name = kvstg_strdup(model->pool, "area", model->sub);
  const struct Case {
    const char* rows;
    const char* first_name;
  } cases[] = {
      {"region, city", "area"},
      {"upper(region), city", "row_column"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    RZ_CROSSTAB_CHANGE* change = rzCrosstabBuildModel(model, "y", c.rows, "sum(amount for crosstab)", in_->row_store, in_);
    ASSERT_NE(change, nullptr);
    RZ_INSTANCE* made = nullptr;
    HWND window = rzCrosstabModifyDynamic(in_, &made, change, model->row_store);
    kvstg_fee(in_->pool, change);
    ASSERT_TRUE(window);
    EXPECT_STREQ(made->row_store->column[1].name, c.first_name);
    EXPECT_STREQ(made->row_store->column[2].name, "city");
    DestroyWindow(window);
  }
  DestroyWindow(model_window);
}

}  // namespace
