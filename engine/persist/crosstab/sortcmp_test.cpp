// The row comparison of the grouping: a plain column compared through its
// item cells (the fast kinds) orders every pair of rows as the evaluator's
// comparison of the same expression does, nulls first, for texts, numbers,
// longs, decimals, dates, times and date-times.
#include "core/api/rzentries.h"
#include "xtab_fixture.h"

namespace {

using namespace xtabtest;

TEST_F(CrosstabTest, CellComparisonsOrderAsTheEvaluatorDoes) {
  make_database(
      "import datetime\n"
      "c.execute('create table t (id integer, t varchar(20), n double, d decimal(12,2), dt date, tm time, ts "
      "datetime)')\n"
      "rows = []\n"
      "for i in range(24):\n"
      "    k = i % 7\n"
      "    rows.append((None if k == 3 else k - 2, None if k == 5 else ['b', 'B', 'a', 'ab', '表', 'ソ', ''][k],\n"
      "                 None if k == 1 else k * 1.5 - 4, None if k == 2 else '%d.%02d' % (k - 3, k * 7),\n"
      "                 None if k == 4 else (datetime.date(2020, 1, 1) + datetime.timedelta(days=k * 40)).isoformat(),\n"
      "                 None if k == 6 else '%02d:%02d:00' % (k * 3, k),\n"
      "                 None if k == 0 else '2021-0%d-01 %02d:00:00' % (1 + k % 3, k)))\n"
      "c.executemany('insert into t values (?, ?, ?, ?, ?, ?, ?)', rows)\n"
      "c.commit()\n");
  make_control(
      "release 7;\r\nrowscriber(units=1 processing=4)\r\ndetail(height=20)\r\ntable("
      "column=(type=long name=id dbname=\"id\") column=(type=char(20) name=t dbname=\"t\")"
      " column=(type=number name=n dbname=\"n\") column=(type=decimal(2) name=d dbname=\"d\")"
      " column=(type=date name=dt dbname=\"dt\") column=(type=time name=tm dbname=\"tm\")"
      " column=(type=datetime name=ts dbname=\"ts\") retrieve=\"SELECT id, t, n, d, dt, tm, ts FROM t\")\r\n"
      "crosstab(band=foreground columns=\"id, t, n, d, dt, tm, ts\" rows=\"t\" values=\"sum(n for crosstab)\")\r\n");
  attach();
  ASSERT_EQ(retrieve(), 24);
  // The crosstab object is not crosstab-only: the retrieval shows its rows.
  RZ_OBJECT* first = in_->foreground_band ? in_->foreground_band->first_object : nullptr;
  auto* object = first && first->kind == RZ_OBJ_CROSSTAB ? reinterpret_cast<RZ_CROSSTAB_OBJ*>(first) : nullptr;
  ASSERT_NE(object, nullptr);
  const auto* list = reinterpret_cast<RZ_STMT_LIST_T*>(object->columns);
  ASSERT_EQ(list->count, 7);
  // The fast kind of each column: long, text, number, decimal, date, time,
  // date-time.
  const uint16_t fast[] = {225, 220, 219, 224, 222, 223, 221};
  RZ_ROW_STORE* store = in_->row_store;
  for (int16_t k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    RZ_CROSSTAB_SORTKEY key{object, in_, store, 1, k, 0, 0};
    RZ_STATEMENT* e = list->elements[k];
    const uint16_t kind = e->kind;
    int unequal = 0;
    for (int32_t a = 0; a < 7; ++a)
      for (int32_t b = 0; b < 7; ++b) {
        e->kind = kind;
        const int plain = rzCrosstabSortCmp(&key, store->primaryRows[a], store->primaryRows[b]);
        e->kind = fast[k];
        const int cells = rzCrosstabSortCmp(&key, store->primaryRows[a], store->primaryRows[b]);
        EXPECT_EQ(cells, plain) << a << " " << b;
        unequal += plain != 0;
      }
    e->kind = kind;
    EXPECT_GT(unequal, 0) << "the rows differ in the column";
  }
}

}  // namespace
