// Computed table columns leave the table at the end of the compile, and the
// parse context the table entry made knows the remaining columns.
#include "table_fixture.h"

namespace {

const char kMixed[] =
    "column=(type=number name=a dbname=\"a\" key=yes)\r\n"
    "column=(compute=\"a * 2\" name=twice)\r\n"
    "column=(type=char(4) name=b dbname=\"b\" key=yes)\r\n"
    "column=(type=blob name=pic dbname=\"pic\")\r\n"
    "delete.method=\"d\" delete.method.arguments=((\"x\", column=(\"b\", orig, in)), "
    "(\"y\", column=(\"twice\", orig, in)))";

TEST_F(TableTest, ComputedColumnsAreDroppedAndTheOthersMoveUp) {
  RZ_ROW_STORE* store = table(kMixed);
  ASSERT_NE(store, nullptr) << error_;
  ASSERT_EQ(store->cellCount, 4);
  EXPECT_EQ(store->computedColumns, 0);
  EXPECT_EQ(store->blobColumns, 1);
  const char* names[] = {"a", "b", "pic"};
  for (int16_t c = 1; c < store->cellCount; ++c) {
    EXPECT_STREQ(store->column[c].name, names[c - 1]);
    EXPECT_EQ(store->column[c].number, c);
  }
  ASSERT_EQ(store->keyColumns->count, 2);
  EXPECT_EQ(store->keyColumns->column[0], 1);
  EXPECT_EQ(store->keyColumns->column[1], 2);
  const RZ_METHOD_ARG_LIST* args = store->methods->deleteMethod->arguments;
  EXPECT_EQ(args->arg[0].column, 2);
  EXPECT_EQ(args->arg[1].column, 0);  // the computed column is gone
}

TEST_F(TableTest, TheParseContextKnowsTheDataColumns) {
  RZ_INSTANCE* instance = compile(std::string("table(") + kMixed + ")");
  ASSERT_NE(instance, nullptr) << error_;
  RZ_PARSE_CONTEXT* pc = instance->parse_context;
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->column_count, 3);  // cells less the blob column
  for (const char* name : {"a", "b", "pic"}) {
    const RZ_PARSE_COLUMN* entry = static_cast<const RZ_PARSE_COLUMN*>(shhash_search(pc->column_hash, name));
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_STREQ(instance->row_store->column[entry->number].name, name);
    EXPECT_EQ(entry->type, instance->row_store->column[entry->number].type);
    EXPECT_EQ(entry->length, static_cast<uint32_t>(instance->row_store->column[entry->number].length));
  }
  EXPECT_EQ(shhash_search(pc->column_hash, "twice"), nullptr);
}

}  // namespace
