// The binding of result columns: each pair of a description and a table
// column gets the type the driver delivers and a buffer of the size the
// pair asks for; a pair that does not fit is refused; computed and blob
// columns take no result column; result columns beyond the table's are
// bound by their own type.
#include "retrieve_fixture.h"

namespace {

using namespace retrievetest;

// A description of the type and length.
DBI_COLUMN* description(KVSTG_POOL* pool, SH_LIST* list, DWORD type, DWORD length) {
  auto* d = static_cast<DBI_COLUMN*>(kvstg_alc(pool, sizeof(DBI_COLUMN), nullptr));
  memset(d, 0, sizeof *d);
  d->type = type;
  d->length = length;
  shlist_insert(list, d);
  return d;
}

class Bind : public RetrievalTest {
 protected:
  // A control with one table column of the type, a list with one
  // description of the type and length, bound: 1 or 0 as the binding
  // answers; the description in *bound.
  int bind_one(const char* column_type, DWORD type, DWORD length, DBI_COLUMN** bound) {
    make_control(source(std::string("column=(type=") + column_type + " name=a dbname=\"a\")"));
    DBI_TRANSACTION t{};
    t.columns = shlist_new(pool_, nullptr);
    *bound = description(pool_, t.columns, type, length);
    const int answer = rzRetrieveBindColumns(in_, &t);
    if ((*bound)->valuebuffer) kvstg_fee(in_->pool, (*bound)->valuebuffer);
    DestroyWindow(control_);
    return answer;
  }
};

TEST_F(Bind, EachPairGetsItsTypeAndBuffer) {
  struct Case {
    const char* column;
    DWORD type, length;
    DWORD bind_type, size;  // bind_type 0: refused
  } cases[] = {
      {"char(10)", DBI_TYPE_CHAR, 11, DBI_TYPE_CHAR, 11},
      {"char(10)", DBI_TYPE_VARCHAR, 21, DBI_TYPE_CHAR, 21},
      {"char(10)", DBI_TYPE_STRING, 300, DBI_TYPE_CHAR, 300},
      {"number", DBI_TYPE_DOUBLE, 8, DBI_TYPE_DOUBLE, 44},
      {"number", DBI_TYPE_DECIMAL, 60, DBI_TYPE_DOUBLE, 60},
      {"long", DBI_TYPE_SMALLINT, 2, DBI_TYPE_LONG4, 44},
      {"ulong", DBI_TYPE_LONG, 4, DBI_TYPE_ULONG, 44},
      {"real", DBI_TYPE_MONEY, 8, DBI_TYPE_REAL, 44},
      {"decimal(3)", DBI_TYPE_DOUBLE, 50, DBI_TYPE_DECIMAL, 50},
      {"date", DBI_TYPE_DATE, 4, DBI_TYPE_DATE, 12},
      {"datetime", DBI_TYPE_DATE, 16, DBI_TYPE_DATE, 16},
      {"time", DBI_TYPE_TIME, 12, DBI_TYPE_TIME, 12},
      {"datetime", DBI_TYPE_TIME, 12, DBI_TYPE_TIME, 12},
      {"date", DBI_TYPE_DATETIME, 12, DBI_TYPE_DATETIME, 12},
      {"time", DBI_TYPE_DATETIME, 12, DBI_TYPE_DATETIME, 12},
      {"timestamp", DBI_TYPE_TIMESTAMP, 26, DBI_TYPE_TIMESTAMP, 32},
      // Pairs outside the table.
      {"char(10)", DBI_TYPE_DOUBLE, 8, 0, 0},
      {"number", DBI_TYPE_CHAR, 11, 0, 0},
      {"date", DBI_TYPE_TIME, 12, 0, 0},
      {"time", DBI_TYPE_DATE, 12, 0, 0},
      {"datetime", DBI_TYPE_TIMESTAMP, 26, 0, 0},
      {"number", DBI_TYPE_BLOB, 100, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " from type " + std::to_string(c.type));
    DBI_COLUMN* d = nullptr;
    const int answer = bind_one(c.column, c.type, c.length, &d);
    EXPECT_EQ(answer, c.bind_type ? 1 : 0);
    if (!c.bind_type) continue;
    EXPECT_EQ(d->type, c.bind_type);
    EXPECT_EQ(d->valuesize, c.size);
  }
}

// A long text cannot stand in a where clause; a decimal keeps its table
// column's places.
TEST_F(Bind, LongTextsAndDecimalsMarkWhatTheyBind) {
  make_control(source("column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\")"
                      " column=(type=decimal(4) name=c dbname=\"c\")"));
  DBI_TRANSACTION t{};
  t.columns = shlist_new(pool_, nullptr);
  description(pool_, t.columns, DBI_TYPE_CHAR, 11);
  description(pool_, t.columns, DBI_TYPE_STRING, 400);
  DBI_COLUMN* decimal = description(pool_, t.columns, DBI_TYPE_DECIMAL, 20);
  ASSERT_EQ(rzRetrieveBindColumns(in_, &t), 1);
  const RZ_ROW_STORE* s = in_->row_store;
  EXPECT_FALSE(s->column[1].flags & RZ_COL_NO_UPDATEWHERE);
  EXPECT_TRUE(s->column[2].flags & RZ_COL_NO_UPDATEWHERE);
  EXPECT_EQ(decimal->scale, 4u);
  rzFetchBuffersFree(in_, &t);
}

// Computed and blob columns take no result column; result columns after
// the table's are bound by their own type, 44 bytes for numbers.
TEST_F(Bind, SkippedColumnsAndResultColumnsBeyondTheTable) {
  make_control(source("column=(type=long name=a dbname=\"a\") column=(type=blob name=b dbname=\"b\")"
                      " column=(type=char(10) name=c dbname=\"c\")"));
  DBI_TRANSACTION t{};
  t.columns = shlist_new(pool_, nullptr);
  DBI_COLUMN* a = description(pool_, t.columns, DBI_TYPE_LONG4, 4);
  DBI_COLUMN* c = description(pool_, t.columns, DBI_TYPE_CHAR, 11);
  DBI_COLUMN* extra_number = description(pool_, t.columns, DBI_TYPE_SMALLINT, 2);
  DBI_COLUMN* extra_text = description(pool_, t.columns, DBI_TYPE_VARCHAR, 31);
  DBI_COLUMN* extra_date = description(pool_, t.columns, DBI_TYPE_DATE, 4);
  ASSERT_EQ(rzRetrieveBindColumns(in_, &t), 1);
  EXPECT_EQ(a->type, DWORD(DBI_TYPE_LONG4));
  EXPECT_EQ(c->type, DWORD(DBI_TYPE_CHAR)) << "the blob column took no result column";
  EXPECT_EQ(extra_number->type, DWORD(DBI_TYPE_DOUBLE));
  EXPECT_EQ(extra_number->valuesize, 44u);
  EXPECT_EQ(extra_text->type, DWORD(DBI_TYPE_CHAR));
  EXPECT_EQ(extra_text->valuesize, 31u);
  EXPECT_EQ(extra_date->valuesize, 12u);
  for (DBI_COLUMN* d : {a, c, extra_number, extra_text, extra_date}) EXPECT_NE(d->valuebuffer, nullptr);
  rzFetchBuffersFree(in_, &t);
  DBI_COLUMN* blob = description(pool_, t.columns, DBI_TYPE_BLOB, 100);
  EXPECT_EQ(rzRetrieveBindColumns(in_, &t), 0) << "a result column of no bindable type";
  rzFetchBuffersFree(in_, &t);
  EXPECT_EQ(blob->valuebuffer, nullptr);
}

}  // namespace
