// The reselect statement over a SQLite transaction: the columns read, the
// key conditions by the value as retrieved (IS NULL for a null), literals of
// every key type that read back as the key, reserved words delimited unless
// the transaction says not to, and the cases without a statement.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "kvdbi.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzreselect.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"

namespace {

// Keys: 1 id, 2 name, 4 amount, 5 born, 6 at, 7 ts, 8 r, 9 u; read: the
// updatable stored columns and the timestamp.
const char kSource[] =
    "release 7;\r\nrowscriber(units=0 processing=0)\r\n"
    "header(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
    "table(column=(type=long key=yes name=id dbname=\"emp.id\")\r\n"
    " column=(type=char(20) key=yes update=yes name=name dbname=\"emp.name\")\r\n"
    " column=(type=number update=yes name=n dbname=\"emp.order\")\r\n"
    " column=(type=decimal(2) key=yes name=amount dbname=\"amount\")\r\n"
    " column=(type=date key=yes name=born dbname=\"emp.born\")\r\n"
    " column=(type=time key=yes name=at dbname=\"emp.at\")\r\n"
    " column=(type=datetime key=yes update=yes name=ts dbname=\"emp.ts\")\r\n"
    " column=(type=real key=yes name=r dbname=\"emp.r\")\r\n"
    " column=(type=ulong key=yes name=u dbname=\"emp.u\")\r\n"
    " column=(type=timestamp name=stamp dbname=\"emp.stamp\")\r\n"
    " column=(type=blob update=yes name=photo dbname=\"emp.photo\")\r\n"
    " update=\"emp\" unbound=\"yes\")\r\n"
    "data(7, \"O'Neil\", 1, 12.50, 2001-02-03, 04:05:06, 2001-02-03 04:05:06, 0.1, 4000000000)\r\n";

// Gives each test its own compiled control with the one data row loaded, and a SQLite transaction
// on a file in a fresh temporary directory. Tests may therefore change key columns and values
// without affecting each other.
class Reselect : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(compiled_.instance, nullptr) << compiled_.error;
    in_ = compiled_.instance;
    ASSERT_EQ(rzInlineRowsLoad(in_->row_store, in_->pool, in_->sub), 1);
    pool_ = kvstg_begin(0);
    dir_ = ::testing::TempDir() + "kvreselXXXXXX";
    // mkdtemp replaces the six X characters in place, so dir_ holds the real name afterwards and
    // file_ must be built after it.
    ASSERT_NE(mkdtemp(dir_.data()), nullptr);
    file_ = dir_ + "/r.db";
    DBI_LogIn(pool_, "SQLite", "", "", "", "", &t_);
    ASSERT_NE(t_, nullptr);
    DBI_Connect(t_, file_.c_str(), "", "", "");
    // The unary plus hands the macro a promoted copy instead of a reference to the field.
    ASSERT_EQ(+t_->error, 0) << t_->message;
  }
  // Runs even if SetUp stopped early, hence the test of t_. The connection is closed before its
  // file is removed, the file goes before the directory because rmdir takes only an empty one, and
  // the pool given to DBI_LogIn ends last.
  void TearDown() override {
    if (t_) DBI_Disconnect(t_);
    unlink(file_.c_str());
    rmdir(dir_.c_str());
    kvstg_end(pool_);
  }
  // Builds for row 0 and frees the text with the control's pool, not pool_. A null result becomes
  // "(none)", which lets tests compare plain strings.
  std::string build() {
    char* text = rzReselectSQLBuild(in_, t_, 0);
    std::string out = text ? text : "(none)";
    kvstg_fee(in_->pool, text);
    return out;
  }
  // Changes row 0 of the primary rows; a null value makes the item null. It returns void because
  // ASSERT macros need that.
  void set(int16_t column, const void* value) {
    ASSERT_EQ(rzItemSet(in_->row_store, in_->pool, in_->sub, RZ_PRIMARY, 0, column, value), 1);
  }

  rztest::Compiled compiled_{kSource};
  RZ_INSTANCE* in_ = nullptr;
  KVSTG_POOL* pool_ = nullptr;
  DBI_TRANSACTION* t_ = nullptr;
  std::string dir_, file_;
};

// The start shared by the expected statements. The keys id, amount, born, at, r and u are missing
// because they are not updatable, and photo because it is a blob; stamp is read for its type
// alone.
const char kColumns[] = "SELECT name, \"order\", ts, stamp FROM emp WHERE ";

// The values are picked for their edge cases: a quote that must be doubled, a decimal that keeps
// both places as 12.50, and 4000000000, which is above the largest signed 32-bit number,
// 2147483647.
TEST_F(Reselect, KeysOfEveryTypeAsLiterals) {
  EXPECT_EQ(build(), std::string(kColumns) +
                         "id = 7 AND name = 'O''Neil' AND amount = 12.50 AND born = '2001-02-03' AND at = '04:05:06'"
                         " AND ts = '2001-02-03 04:05:06' AND r = 0.1 AND u = 4000000000");
}

// SQLite, given the row as the control retrieved it, finds that row by the
// statement, and no row once the database changed a key.
TEST_F(Reselect, TheStatementFindsTheRowItWasMadeFrom) {
  // A second connection to the same file, so that SQLite itself judges the statement without the
  // DBI layer.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  auto exec = [&](const char* sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  };
  // Counts the rows a query returns. If preparing fails, st stays null, the loop is skipped and
  // sqlite3_finalize accepts the null.
  auto rows = [&](const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
    int n = 0;
    while (st && sqlite3_step(st) == SQLITE_ROW) ++n;
    sqlite3_finalize(st);
    return n;
  };
  exec("CREATE TABLE emp (id INTEGER, name TEXT, \"order\" REAL, amount NUMERIC, born TEXT, at TEXT, ts TEXT,"
       " r REAL, u INTEGER, stamp TEXT, photo BLOB)");
  exec("INSERT INTO emp VALUES (7, 'O''Neil', 1, 12.5, '2001-02-03', '04:05:06', '2001-02-03 04:05:06', 0.1,"
       " 4000000000, 'x', NULL)");
  // Differs from the first row in the name alone, so a count of 1 shows that the quoted name is
  // compared correctly.
  exec("INSERT INTO emp VALUES (7, 'ONeil', 1, 12.5, '2001-02-03', '04:05:06', '2001-02-03 04:05:06', 0.1,"
       " 4000000000, 'x', NULL)");
  const std::string sql = build();
  EXPECT_EQ(rows(sql), 1) << sql;
  // Moves u by one in both rows while the other keys still match, so the u condition alone must
  // rule them out.
  exec("UPDATE emp SET u = 4000000001");
  EXPECT_EQ(rows(sql), 0) << sql;
  sqlite3_close(db);
}

TEST_F(Reselect, NumbersAreTheShortestTextsThatReadBack) {
  // Column 3 becomes the sole key, which leaves a single condition to compare.
  in_->row_store->keyColumns->count = 1;
  in_->row_store->keyColumns->column[0] = 3;
  const struct {
    // 1.0 / 3 needs 16 digits to read back and 0.1 + 0.2 needs 17, so a fixed number of digits
    // would fail one case or the other.
    double value;
    const char* text;
  } cases[] = {{7, "7"}, {-2.5, "-2.5"}, {12.5, "12.5"}, {1.0 / 3, "0.3333333333333333"}, {1e21, "1e+21"},
               {0.1 + 0.2, "0.30000000000000004"}};
  for (const auto& c : cases) {
    set(3, &c.value);
    EXPECT_EQ(build(), std::string(kColumns) + "\"order\" = " + c.text);
    // Checks the expected text itself: it must read back as exactly the same double.
    EXPECT_EQ(strtod(c.text, nullptr), c.value) << c.text;
  }
}

TEST_F(Reselect, NullKeysAndKeptOriginals) {
  RZ_KEY_COLUMNS* keys = in_->row_store->keyColumns;
  keys->count = 2;
  keys->column[0] = 1;
  keys->column[1] = 2;
  set(2, nullptr);
  EXPECT_EQ(build(), std::string(kColumns) + "id = 7 AND name IS NULL");
  // An edited key is found by the value kept as retrieved.
  RZ_ROW* row = in_->row_store->primaryRows[0];
  RZ_ROW_TRAILER* trailer = rzRowTrailer(row);
  const int32_t retrieved = 7, edited = 8;
  trailer->original =
      static_cast<RZ_ITEM_CELL*>(kvstg_alc(in_->pool, in_->row_store->cellCount * sizeof(RZ_ITEM_CELL), in_->sub));
  // Marks all columns as having no kept original; the next step then replaces the mark for column
  // 1 only.
  for (int16_t c = 0; c < in_->row_store->cellCount; ++c) trailer->original[c] = RZ_ORIGINAL_UNCHANGED;
  // The cell is moved, not copied: trailer->original takes over the pointer to the 7.
  trailer->original[1] = row[1];
  // Emptied before the new value is set, so that the row and the kept originals do not both hold
  // the same cell.
  row[1] = 0;
  set(1, &edited);
  // The row now holds 8 in column 1, yet the condition must still say 7.
  EXPECT_EQ(build(), std::string(kColumns) + "id = 7 AND name IS NULL");
  // Neither setting the new value nor building the statement may alter the kept original.
  EXPECT_EQ(*reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(trailer->original[1])), retrieved);
}

TEST_F(Reselect, ReservedWordsDelimitedUnlessTheTransactionSaysNo) {
  RZ_KEY_COLUMNS* keys = in_->row_store->keyColumns;
  keys->count = 1;
  keys->column[0] = 3;
  // "order" is both read and a key here, so the setting shows in the column list and in the
  // condition.
  t_->nodelimit = 1;
  EXPECT_EQ(build(), "SELECT name, order, ts, stamp FROM emp WHERE order = 1");
  t_->nodelimit = 0;
  EXPECT_EQ(build(), std::string(kColumns) + "\"order\" = 1");
}

TEST_F(Reselect, NoStatementWithoutWhatItNeeds) {
  // The data has one row, so 1 is just past the end and -1 lies before the start.
  EXPECT_EQ(rzReselectSQLBuild(in_, t_, 1), nullptr);
  EXPECT_EQ(rzReselectSQLBuild(in_, t_, -1), nullptr);
  // A timestamp key has no literal.
  RZ_KEY_COLUMNS* keys = in_->row_store->keyColumns;
  // Each changed field is put back before the next case, so that every missing statement has a
  // single cause.
  const uint16_t count = keys->count;
  const uint16_t first = keys->column[0];
  // Column 10 is stamp.
  keys->column[0] = 10;
  EXPECT_EQ(build(), "(none)");
  keys->column[0] = first;
  keys->count = 0;
  EXPECT_EQ(build(), "(none)");
  keys->count = count;
  char* table = in_->row_store->updateTable;
  in_->row_store->updateTable = nullptr;
  EXPECT_EQ(build(), "(none)");
  in_->row_store->updateTable = table;
}

// Pieces of any length are appended whole, the text growing as it must.
TEST(ReselectText, LongPiecesAndCharactersAreAppendedWhole) {
  // Compiled here without the fixture, since appending plain pieces needs no database.
  rztest::Compiled compiled(kSource);
  ASSERT_NE(compiled.instance, nullptr) << compiled.error;
  RZ_INSTANCE* in = compiled.instance;
  // Starts without a buffer, so the first append has to allocate one.
  RZ_GROWING_TEXT text{nullptr, 0, 0};
  const std::string long_piece(250, 'k');
  std::string expected;
  for (int i = 0; i < 5; ++i) {
    // A piece is longer than the growth step of 50, so the step alone would not hold it. The first
    // append makes room for 0 + 250 + 50 = 300 bytes. The second needs 251 + 250 = 501, which no
    // longer fits, and grows it to 300 + 250 + 50 = 600.
    ASSERT_EQ(rzReselectAppend(in, &text, long_piece.c_str(), 0, nullptr), 1);
    ASSERT_EQ(rzReselectAppendChar(in->pool, in->sub, &text, ','), 1);
    expected += long_piece + ",";
  }
  EXPECT_EQ(std::string(text.text), expected);
  EXPECT_EQ(text.length, static_cast<int32_t>(expected.size()));
  // Must be strictly greater, because the terminator takes a byte that length does not count.
  EXPECT_GT(text.capacity, text.length);
  kvstg_fee(in->pool, text.text);
}

}  // namespace
