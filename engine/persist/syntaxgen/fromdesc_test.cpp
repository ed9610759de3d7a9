// The syntax made from a column description compiles into the described
// table, with a header text per column, in the style's presentation.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "core/api/rzobjects.h"
#include "kvrzcoldesc.h"
#include "kvrzentries.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"

namespace {

struct Description {
  std::vector<uint8_t> bytes;
  explicit Description(const std::vector<RZ_COLDESC_ENTRY>& entries)
      : bytes(sizeof(RZ_COLDESC) + entries.size() * sizeof(RZ_COLDESC_ENTRY)) {
    auto* d = reinterpret_cast<RZ_COLDESC*>(bytes.data());
    d->count = static_cast<uint16_t>(entries.size());
    if (!entries.empty())
      memcpy(d->entries, entries.data(), entries.size() * sizeof(RZ_COLDESC_ENTRY));
  }
  const RZ_COLDESC* get() const { return reinterpret_cast<const RZ_COLDESC*>(bytes.data()); }
};

RZ_COLDESC_ENTRY Entry(const char* name, uint8_t type, uint32_t length, const char* dbName, uint16_t precision = 0) {
  RZ_COLDESC_ENTRY e = {};
  strncpy(e.name, name, sizeof e.name - 1);
  e.type = type;
  e.length = length;
  e.dbName = dbName;
  e.precision = precision;
  return e;
}

TEST(SyntaxFromDesc, DescribedColumnsCompileWithHeadersInTheStyle) {
  const Description desc({Entry("column_1", RZ_TYPE_CHAR, 12, "t.name"), Entry("column_2", RZ_TYPE_NUMBER, 8, "qty"),
                          Entry("column_3", RZ_TYPE_DECIMAL, 16, "say \"x\"", 2), Entry("column_4", RZ_TYPE_DATE, 0, nullptr)});
  KVSTG_POOL* pool = kvstg_begin(0);
  char errors[256] = "";
  const char* style =
      "rowscriber(color= 12632256 units=2) text(font.height=-9 font.weight=400 font.face=\"Gothic\" color=0 ) "
      "column(font.height=-9 font.face=\"Gothic\" color=0 Background.Color=16777215 Background.Mode=2)  "
      "style(type=grid)";
  char* syntax = rzSyntaxFromDesc(pool, nullptr, desc.get(), "SELECT name, qty FROM t", nullptr, style, errors);
  ASSERT_NE(syntax, nullptr) << errors;
  rztest::Compiled c(syntax);
  ASSERT_NE(c.instance, nullptr) << c.error << "\n" << syntax;
  EXPECT_EQ(c.instance->presentation_style, RZ_STYLE_GRID);
  const RZ_ROW_STORE* store = c.instance->row_store;
  ASSERT_EQ(store->cellCount, 5);
  const struct {
    const char* name;
    uint8_t type;
    const char* dbName;
  } want[] = {{"column_1", RZ_TYPE_CHAR, "t.name"}, {"column_2", RZ_TYPE_NUMBER, "qty"},
              {"column_3", RZ_TYPE_DECIMAL, "say \"x\""}, {"column_4", RZ_TYPE_DATE, "column_4"}};
  for (int16_t i = 1; i <= 4; ++i) {
    const RZ_COLUMN& col = store->column[i];
    EXPECT_STREQ(col.name, want[i - 1].name);
    EXPECT_EQ(col.type, want[i - 1].type);
    EXPECT_STREQ(col.dbName, want[i - 1].dbName);
    ASSERT_NE(col.displayObject, nullptr) << i;
    const std::string header = std::string(want[i - 1].name) + "_t";
    bool found = false;
    for (const RZ_OBJECT* o = c.instance->header_bands->first_object; o; o = o->next)
      found = found || (o->name && header == o->name);
    EXPECT_TRUE(found) << header;
  }
  EXPECT_EQ(store->column[1].length, 13);  // the stored length holds the terminator
  EXPECT_STREQ(store->select, "SELECT name, qty FROM t");
  EXPECT_EQ(rzSyntaxFree(pool, syntax), 1);

  // A description without columns, or with a type no column takes, makes none.
  const Description empty({});
  EXPECT_EQ(rzSyntaxFromDesc(pool, nullptr, empty.get(), nullptr, nullptr, style, errors), nullptr);
  EXPECT_STRNE(errors, "");
  const Description blob({Entry("column_1", 99, 0, "b")});
  EXPECT_EQ(rzSyntaxFromDesc(pool, nullptr, blob.get(), nullptr, nullptr, style, errors), nullptr);
  kvstg_end(pool);
}

}  // namespace
