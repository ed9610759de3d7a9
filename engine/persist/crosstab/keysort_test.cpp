// The grouping's sort on keys read once from the cells gives the rows in
// exactly the order the row comparison's heap sort gives them, ties
// included, for every column kind it takes (number, real, long, unsigned
// long, text): random rows with runs of equal values, nulls, texts that
// differ only in case and double-byte texts; over a few hundred rows and
// over enough rows that the comparison takes the large-array sort.
#include <string>
#include <vector>

#include "core/api/rzexpr.h"
#include "core/api/rzparser.h"
#include "shgrwblk.h"
#include "xtab_fixture.h"

namespace {

using namespace xtabtest;

// Rows of t: n (double), r (real), l (long), u (unsigned long), t (text),
// each drawn from a few values, a tenth of them null.
std::string random_rows(int count, int seed) {
  return "import random\n"
         "random.seed(" + std::to_string(seed) + ")\n"
         "texts = ['a', 'A', 'ab', 'aB', 'b', '', ' a', 'co-op', 'coop', '表', '表示', 'ソ', 'そ', 'ｿ', '~x', '~']\n"
         "def maybe(v):\n"
         "    return None if random.random() < 0.1 else v\n"
         "c.execute('create table t (n double, r real, l integer, u integer, t varchar(20))')\n"
         "rows = []\n"
         "for i in range(" + std::to_string(count) + "):\n"
         "    rows.append((maybe(random.choice([-2.5, 0.0, 1e-9, 3.0, 3.25, 1e12, -1e12])),\n"
         "                 maybe(random.choice([0.5, -0.125, 7.0, 1e6])),\n"
         "                 maybe(random.randint(-40, 40)),\n"
         "                 maybe(random.randint(0, 60)),\n"
         "                 maybe(random.choice(texts))))\n"
         "c.executemany('insert into t values (?, ?, ?, ?, ?)', rows)\n"
         "c.commit()\n";
}

constexpr char kControl[] =
    "release 7;\r\nrowscriber(units=1 processing=4)\r\ndetail(height=20)\r\ntable("
    "column=(type=number name=n dbname=\"n\") column=(type=real name=r dbname=\"r\")"
    " column=(type=long name=l dbname=\"l\") column=(type=ulong name=u dbname=\"u\")"
    " column=(type=char(20) name=t dbname=\"t\") retrieve=\"SELECT n, r, l, u, t FROM t\")\r\n"
    "crosstab(band=foreground columns=\"n\" rows=\"t\" values=\"count(n for crosstab)\")\r\n";

class KeySortTest : public CrosstabTest {
 protected:
  RZ_CROSSTAB_OBJ* crosstab() {
    RZ_OBJECT* first = in_->foreground_band ? in_->foreground_band->first_object : nullptr;
    return first && first->kind == RZ_OBJ_CROSSTAB ? reinterpret_cast<RZ_CROSSTAB_OBJ*>(first) : nullptr;
  }

  // For each column: the rows as the grouping sorts them by that column
  // against the comparison's heap sort of the same rows.
  void expect_same_orders(int32_t count) {
    ASSERT_EQ(retrieve(), count);
    RZ_CROSSTAB_OBJ* object = crosstab();
    ASSERT_NE(object, nullptr);
    RZ_ROW_STORE* store = in_->row_store;
    ASSERT_EQ(store->storageMode == RZ_STORAGE_DISK, false) << "the rows are held in memory";
    const std::vector<RZ_ROW*> rows(store->primaryRows, store->primaryRows + count);
    int double_byte = 0;
    for (int32_t r = 0; r < count; ++r) double_byte += cell(r, 5) == "表示";
    EXPECT_GT(double_byte, 0) << "double-byte texts reach the rows";
    RZ_STATEMENT* const design = object->columns;
    for (const char* column : {"n", "r", "l", "u", "t"}) {
      SCOPED_TRACE(column);
      rzInitParseContext(in_);
      object->columns = rzxtab::parse_list(in_, column);
      ASSERT_NE(object->columns, nullptr);
      // The grouping's own road.
      std::vector<RZ_ROW*> grouped = rows;
      RZ_CROSSTAB_DEF* record = rzCrosstabRecordNew(in_, "keysort", rzxtab::kPurposeDefinition, object);
      ASSERT_NE(record, nullptr);
      rzCrosstabGroupData(in_, record, grouped.data(), count);
      rzCrosstabRecordFree(record);
      // The comparison of each pair of rows, as sorts before took it.
      std::vector<RZ_ROW*> compared = rows;
      RZ_CROSSTAB_SORTKEY key{object, in_, store, 1, 0, 0, 0};
      void** items = reinterpret_cast<void**>(compared.data());
      if (store->primaryCount > 16000)
        sh_hugeheapsort_param(&key, items, count, rzCrosstabSortCmp);
      else
        sh_heapsort_param(&key, items, count, rzCrosstabSortCmp);
      int ties = 0, nulls = 0;
      for (int32_t i = 0; i < count; ++i) {
        ASSERT_EQ(grouped[i], compared[i]) << "row " << i << " of " << count;
        if (i > 0) ties += rzCrosstabSortCmp(&key, compared[i - 1], compared[i]) == 0;
      }
      for (int32_t i = 0; i < count; ++i) nulls += rzCrosstabSortCmp(&key, compared[0], compared[i]) == 0;
      EXPECT_GT(ties, count / 2) << "runs of equal values";
      EXPECT_GT(nulls, count / 20) << "nulls sort first";
      EXPECT_LT(nulls, count / 4);
      rzExprFree(in_, object->columns);
    }
    object->columns = design;
  }
};

TEST_F(KeySortTest, AFewHundredRowsSortAsTheComparisonSortsThem) {
  make_database(random_rows(777, 78));
  make_control(kControl);
  attach();
  expect_same_orders(777);
}

TEST_F(KeySortTest, ManyRowsSortAsTheLargeArraySortOfTheComparison) {
  make_database(random_rows(16500, 1978));
  make_control(kControl);
  attach();
  expect_same_orders(16500);
}

}  // namespace
