// The crosstab's source store made from a select's described result
// columns: one column per result column, typed from the description, named
// from it and kept unique, sharing the display store's transactions and
// select text.
#include "retrieve_fixture.h"

namespace {

using namespace retrievetest;

TEST_F(RetrievalTest, CrosstabSourceColumnsFollowTheDescription) {
  make_database(
      "c.execute('create table s (id integer, name varchar(12), amount double, day date, at datetime, tm time, "
      "\"金額 合計\" integer)')\n");
  make_control(source("column=(type=long name=id dbname=\"id\") retrieve=\"SELECT id FROM s\""));
  attach();
  const char kSelect[] = "SELECT id, name, amount, day, at, tm, \"金額 合計\", id, 1 FROM s";
  const std::string select = cp932(kSelect);
  DBI_Prepare(t_, select.c_str(), 1);
  ASSERT_EQ(+t_->error, 0) << t_->message;
  rzDbDescribe(in_, t_, 1, in_->row_store->cellCount, 0);
  ASSERT_EQ(+t_->error, 0) << t_->message;
  RZ_ROW_STORE* display = in_->row_store;
  RZ_ROW_STORE* source = rzXtabSourceColumns(in_, t_, 1);
  ASSERT_NE(source, nullptr);
  struct Expected {
    const char* name;
    const char* dbName;
    uint8_t type;
  } expected[] = {
      {"id", "id", RZ_TYPE_LONG},         {"name", "name", RZ_TYPE_CHAR},
      {"amount", "amount", RZ_TYPE_NUMBER}, {"day", "day", RZ_TYPE_DATE},
      {"at", "at", RZ_TYPE_DATETIME},       {"tm", "tm", RZ_TYPE_TIME},
      {"金額_合計", "金額 合計", RZ_TYPE_LONG}, {"id_1", "id", RZ_TYPE_LONG},
  };
  ASSERT_EQ(source->cellCount, 1 + 9);
  for (int16_t i = 1; i <= 8; ++i) {
    SCOPED_TRACE(i);
    const RZ_COLUMN& c = source->column[i];
    const Expected& e = expected[i - 1];
    EXPECT_EQ(c.number, i);
    EXPECT_EQ(utf8(c.name), e.name);
    EXPECT_EQ(utf8(c.dbName), e.dbName);
    EXPECT_EQ(c.type, e.type);
    EXPECT_FALSE(c.flags & RZ_COL_UPDATE);
  }
  const auto* name = static_cast<const DBI_COLUMN*>(t_->columns->first->next->item);
  EXPECT_EQ(source->column[2].length, static_cast<int32_t>(name->length) - 1) << "less the terminator";
  EXPECT_EQ(source->transaction, display->transaction);
  EXPECT_EQ(source->select, display->select);
  EXPECT_EQ(source->argDefs, display->argDefs);
}

}  // namespace
