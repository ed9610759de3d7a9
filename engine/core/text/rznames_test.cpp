// Unique names against a hash of taken names, and generated column names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/rztext.h"

namespace {

void* KVAPI itself(void* item) { return item; }

struct Names : ::testing::Test {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  SH_HASH* taken = shhash_new(13, itself, 1, SHHASH_KEY_TEXT, pool, sub);
  std::vector<std::string> kept;
  void take(const std::string& name) {
    kept.push_back(name);
    shhash_insert(taken, const_cast<char*>(kept.back().c_str()));
  }
  void SetUp() override { kept.reserve(16); }
  void TearDown() override { kvstg_end(pool); }
};

TEST_F(Names, UniqueNamesNumberTheBaseFromOne) {
  char* a = rzUniqueName(pool, taken, sub, "Name", 0);
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a, "name_1");
  EXPECT_STREQ(rzUniqueName(pool, taken, sub, "name", 1), "name_1_t");
  take("name_1");
  take("name_2");
  EXPECT_STREQ(rzUniqueName(pool, taken, sub, "name", 0), "name_3");
}

TEST_F(Names, ALongBaseIsShortenedUntilItsNumberFits) {
  const std::string base(300, 'b');
  // 261 bytes of the base are kept; with "_1" that is too long, so the base
  // loses bytes until 259 of them and "_1" make 261; that one is taken and
  // the next number still fits.
  take(std::string(259, 'b') + "_1");
  char* name = rzUniqueName(pool, taken, sub, base.c_str(), 0);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name), std::string(259, 'b') + "_2");
}

struct TableCase {
  const char* what;
  RZ_COLUMN_DESC desc;
  int header_text;
  int32_t index, count;
  int16_t qualify;
  const char* expected;
};

TEST_F(Names, GeneratedColumnNames) {
  const TableCase cases[] = {
      {"the part after the last dot", {"emp.emp_id", nullptr, "emp"}, 0, -1, 1, 1, "emp_id"},
      {"qualified by the table", {"emp.emp_id", nullptr, "emp"}, 0, -1, 1, 2, "emp_emp_id"},
      {"qualified by an empty table", {"emp_id", nullptr, ""}, 0, -1, 1, 2, "emp_id"},
      {"a leading digit becomes c", {"1st", nullptr, nullptr}, 0, -1, 1, 1, "cst"},
      {"a blank becomes _", {"order date", nullptr, nullptr}, 0, -1, 1, 1, "order_date"},
      {"the word column", {"COLUMN", nullptr, nullptr}, 0, -1, 1, 1, "column_c"},
      {"a computed column", {"x", "a + b", nullptr}, 0, -1, 1, 1, "compute_0007"},
      {"no database name", {nullptr, nullptr, nullptr}, 0, -1, 1, 1, "column_0007"},
      {"header text", {"Dept", nullptr, nullptr}, 1, -1, 1, 1, "dept_t"},
      {"a duplicate", {"dept", nullptr, nullptr}, 1, 2, 3, 1, "dept_t_3"},
      {"the only one of its name", {"dept", nullptr, nullptr}, 0, 0, 1, 1, "dept"},
      {"dollar kept, others replaced", {"a$b-c#", nullptr, nullptr}, 0, -1, 1, 1, "a$b_c_"},
      // "\x83\x41" (katakana A) has a second byte that alone would be a
      // letter; "\x81\x40" (ideographic space) one that alone is "@".
      {"double-byte characters whole", {"\x83\x41\x81\x40x", nullptr, nullptr}, 0, -1, 1, 1, "\x83\x41\x81\x40x"},
  };
  for (const TableCase& c : cases) {
    char* name = rzGenTableName(pool, sub, c.header_text, c.index, c.count, &c.desc, c.qualify, 0, 7);
    ASSERT_NE(name, nullptr) << c.what;
    EXPECT_STREQ(name, c.expected) << c.what;
  }
}

TEST_F(Names, AGeneratedNameIsCutAt261BytesAndLosesALoneLeadByte) {
  const std::string ascii(300, 'a');
  RZ_COLUMN_DESC desc{ascii.c_str(), nullptr, nullptr};
  EXPECT_EQ(std::string(rzGenTableName(pool, sub, 0, -1, 1, &desc, 1, 0, 1)), std::string(261, 'a'));
  // 130 double-byte characters and one more cut after its lead byte.
  std::string wide;
  for (int i = 0; i < 131; ++i) wide += "\x83\x41";
  desc.db_name = wide.c_str();
  EXPECT_EQ(std::string(rzGenTableName(pool, sub, 0, -1, 1, &desc, 1, 0, 1)), wide.substr(0, 260));
}

}  // namespace
