// The pipeline's source select against SQLite: retrieval arguments put into
// the statement, the described columns matched against the pipeline's
// source columns, blocks of rows fetched into the bind buffers (long texts
// by pointer, short ones in place), and the failures before a row moves.
// The rows are written by Python's sqlite3; stored procedures are seen on
// the mock driver.
#include <string.h>

#include <gtest/gtest.h>

#include "dbidriver_testing.h"
#include "pipe_testing.h"
#include "shdec.h"
#include "shdt.h"
#include "sqlite_file.h"

namespace {

// Runs DP_ExecuteSelect and DP_FetchBlock on a real database file and reads the rows straight out
// of the bind buffers. define() supplies the source table, execute() prepares, describes, matches
// and allocates, and DP_FetchBlock fills slots that slot() and its companions decode. Executing
// again allocates new bind buffers, so a test first releases the column list and the old buffers
// and cancels the cursor. The stored procedure test passes the mock connection dest_ instead of
// src_.
class PipeFetch : public PipeFixture {
 protected:
  void SetUp() override {
    PipeFixture::SetUp();
    src_ = sqlite(db_.path());
    ASSERT_NE(src_, nullptr);
    pipe_->source = src_;
  }
  void TearDown() override {
    // The value buffers hang on the connection's columns and the bind buffers on the source table,
    // so both go while connection and pipe still exist.
    DP_DestroyColumnList(pipe_, src_);
    DP_DestroyBindBuffer(pipe_, pipe_->sourcetable);
    DBI_Cancel(src_);
    DBI_Disconnect(src_);
    // src_ is closed by now, so the pipe must not carry it into the base class's TearDown.
    pipe_->source = nullptr;
    PipeFixture::TearDown();
  }
  // A pipeline whose source holds the columns (COLUMN(...) texts) and the
  // statement.
  void define(const std::string& columns, const std::string& statement, const std::string& args = "") {
    // The same column texts serve source and destination, so a test describes its columns once.
    read_definition("PIPELINE(source_connect=s,destination_connect=d,type=create)SOURCE(name=\"t\"," + columns +
                    ")RETRIEVE(statement=\"" + statement + "\"" + (args.empty() ? "" : "," + args) +
                    ")DESTINATION(name=\"u\"," + columns + ")");
    ASSERT_EQ(+pipe_->result, 0) << text(pipe_->errortext);
  }
  int32_t execute(DP_ARGVALUES* values = nullptr) {
    DP_TABLE* s = pipe_->sourcetable;
    return DP_ExecuteSelect(pipe_, 0, s->statement, s->args, values, s, src_);
  }
  // The slot of a row of a source column.
  const BYTE* slot(int column, int row) const {
    const DP_COLUMN& c = pipe_->sourcetable->columns[column];
    // itemsize is the slot rounded up to eight bytes: a double takes 4 + 8 = 12 bytes and so 16,
    // which puts its row 2 at byte 32.
    return (const BYTE*)c.bindbuffer + row * c.itemsize;
  }
  // The first four bytes of a slot are the null indicator; a negative value means null.
  int32_t indicator(int column, int row) const { return *(const int32_t*)slot(column, row); }
  std::string slot_text(int column, int row) const {
    const DP_COLUMN& c = pipe_->sourcetable->columns[column];
    // From byte 4 on, a long text's slot holds a pointer to the text, a short text's the
    // characters themselves.
    return c.ownpointers ? *(char* const*)(slot(column, row) + 4) : (const char*)slot(column, row) + 4;
  }

  kvtest::SqliteFile db_;
  DBI_TRANSACTION* src_ = nullptr;
};

const char* const kLongCol = "COLUMN(type=long,name=\"n\",dbtype=\"integer\")";

TEST_F(PipeFetch, ArgumentsArePutIntoTheStatement) {
  define(kLongCol, "select n from t", "arguments((s, String),(n,Number),(d,Date),(ss,String array),(nn,Number array))");
  double one = 1.5, two = -2;
  SH_TIME day{};
  shdtParse(&day, "2026-03-04", SHDT_DATE);
  char quoted[] = "it's, here";
  char plain[] = "x";
  void* strings[] = {quoted, nullptr, plain};
  void* numbers[] = {&one, &two};
  // A count of -1 marks a single value; from 0 up it is the number of array elements, which are
  // joined by commas.
  struct {
    DP_ARGVALUE s, n, d, ss, nn;
  } given = {{DP_VALUE_STRING, -1, quoted}, {DP_VALUE_NUMBER, -1, &one}, {DP_VALUE_DATE, -1, &day},
             {DP_VALUE_STRING, 3, strings}, {DP_VALUE_NUMBER, 2, numbers}};
  // The values block is laid out by hand: a two-byte count, then the values from byte 2. They must
  // follow the order of the arguments clause, because a name found at args[i] takes values[i].
  BYTE block[2 + sizeof given];
  *(uint16_t*)block = 5;
  memcpy(block + 2, &given, sizeof given);
  auto* values = (DP_ARGVALUES*)block;
  const DP_ARGS* args = pipe_->sourcetable->args;
  ASSERT_NE(args, nullptr);
  ASSERT_EQ(+args->count, 5);

  // Names match without regard to case, so :N finds n. A colon counts only before a letter: in ::s
  // the first is copied and the second starts the name, while :1 and a last colon stay as they
  // are. Quoted text is copied whole, doubled quotes included.
  const struct {
    const char* statement;
    const char* expected;  // null: the substitution fails
  } cases[] = {
      {"where a = :s", "where a = 'it''s, here'"},
      {"where a = :N and b = :n", "where a = 1.5 and b = 1.5"},
      {"where a in (:ss)", "where a in ('it''s, here',NULL,'x')"},
      {"where a in (:nn)", "where a in (1.5,-2)"},
      {"where a = ':s' and b = 'it''s :s'", "where a = ':s' and b = 'it''s :s'"},
      {"where a = ::s", "where a = :'it''s, here'"},
      {"where a = :1 or :", "where a = :1 or :"},
      {"where d = :d", "where d = '2026-03-04'"},
      {"where a = :nope", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    char* out = nullptr;
    const int r = DP_SubstituteArgs(pipe_, src_, c.statement, args, values, &out);
    if (!c.expected) {
      EXPECT_EQ(r, -6);
      // The substitution sets out to null on entry and fills it only on success, so a failed case
      // has nothing to drop.
      EXPECT_EQ(out, nullptr);
      continue;
    }
    ASSERT_EQ(r, 0);
    EXPECT_EQ(text(out), c.expected);
    dp::drop(pipe_, out);
  }
  // A null single value is NULL; a statement without values fails the run.
  values->values[0].value = nullptr;
  char* out = nullptr;
  ASSERT_EQ(DP_SubstituteArgs(pipe_, src_, "a = :s", args, values, &out), 0);
  EXPECT_EQ(text(out), "a = NULL");
  dp::drop(pipe_, out);
  // The statement holds no :name, so substitution could not fail. The -6 comes from having no
  // values at all, and the run ends before anything is prepared.
  EXPECT_EQ(execute(nullptr), -6);
}

TEST_F(PipeFetch, BlocksOfRowsFillTheBindBuffers) {
  ASSERT_EQ(db_.python("c.execute('create table t(n integer, c varchar(8), d double precision, m decimal(10,2),"
                       " w date, s varchar(2000))')\n"
                       "for i in range(1, 251):\n"
                       "    c.execute('insert into t values(?,?,?,?,?,?)', (i, 'r%d' % i if i % 7 else None,"
                       " i / 4.0, '%d.25' % i, '2026-01-%02d' % (i % 28 + 1), ('long%d ' % i) * (i * 3)))\n"
                       "c.commit()"),
            "");
  // Described columns are matched by position, not by name, so the select list must keep the order
  // of these columns.
  define(std::string(kLongCol) +
             "COLUMN(type=varchar,name=\"c\",dbtype=\"varchar(8)\")"
             "COLUMN(type=double,name=\"d\",dbtype=\"double precision\")"
             "COLUMN(type=decimal,name=\"m\",dbtype=\"decimal(10,2)\")"
             "COLUMN(type=date,name=\"w\",dbtype=\"date\")"
             "COLUMN(type=string,name=\"s\",dbtype=\"varchar(2000)\")",
         "select n, c, d, m, w, s from t order by n");
  // A commit count of 1 to 99 is taken as the block size; 0, -1 and 500 all give 100. The 99
  // stands last because its cursor and buffers stay open for the fetches below.
  const struct {
    int32_t commit;
    int32_t rows;
  } blocks[] = {{25, 25}, {0, 100}, {-1, 100}, {500, 100}, {99, 99}};
  for (const auto& b : blocks) {
    SCOPED_TRACE(b.commit);
    DP_DestroyColumnList(pipe_, src_);
    DP_DestroyBindBuffer(pipe_, pipe_->sourcetable);
    DBI_Cancel(src_);
    pipe_->commit = b.commit;
    ASSERT_EQ(execute(), 0) << text(pipe_->errortext);
    EXPECT_EQ(+pipe_->sourcetable->bindrows, b.rows);
    EXPECT_EQ(+src_->cursorstate, 3u);
  }
  // Blocks of 99 rows: 99, 99, 52, then none.
  const DP_TABLE* s = pipe_->sourcetable;
  EXPECT_EQ(+s->columns[0].valuesize, 8);  // a long fetched as four bytes
  EXPECT_EQ(+s->columns[5].ownpointers, 1);
  int n = 0;
  // 250 rows make 99 + 99 + 52. The third block ends early when the rows run out, which leaves the
  // connection's error set, so the fourth call returns 0 at once.
  for (int32_t expected : {99, 99, 52, 0}) {
    const int32_t got = DP_FetchBlock(pipe_, src_, pipe_->sourcetable, 99);
    ASSERT_EQ(got, expected);
    for (int r = 0; r < got; ++r) {
      ++n;
      SCOPED_TRACE(n);
      EXPECT_EQ(*(const int32_t*)(slot(0, r) + 4), n);
      if (n % 7) EXPECT_EQ(slot_text(1, r), "r" + std::to_string(n));
      else EXPECT_LT(indicator(1, r), 0);
      EXPECT_DOUBLE_EQ(*(const double*)(slot(2, r) + 4), n / 4.0);
      SH_DEC d;
      memcpy(&d, slot(3, r) + 4, sizeof d);
      char dec[SHDEC_TEXT_SIZE];
      EXPECT_EQ(std::string(ConvDecimalToAscii(dec, &d)), std::to_string(n) + ".25");
      const SH_TIME* w = (const SH_TIME*)(slot(4, r) + 4);
      EXPECT_EQ(w->day, n % 28 + 1);
      // Row 13 is the first to outgrow the initial 261 bytes: 39 times 7 characters is 273, with
      // the final zero 274, and the buffer grows to 274 + 261 = 535. Row 96, with 2016 characters,
      // is the first to be cut.
      std::string longtext;
      for (int k = 0; k < n * 3; ++k) longtext += "long" + std::to_string(n) + " ";
      // Long texts grow their slot's buffer up to the column's length and
      // are cut there.
      EXPECT_EQ(slot_text(5, r), longtext.substr(0, 2000));
    }
  }
  EXPECT_EQ(n, 250);
  EXPECT_EQ(+src_->error, DBI_ERROR_NO_MORE_ROWS);
  // With the connection's error set nothing more is fetched.
  EXPECT_EQ(DP_FetchBlock(pipe_, src_, pipe_->sourcetable, 99), 0);
}

TEST_F(PipeFetch, ColumnsThatDoNotMatchFailBeforeARowMoves) {
  ASSERT_EQ(db_.python("c.execute('create table t(n integer, m decimal(10,2), x text)')\n"
                       "c.execute(\"insert into t values(1, '2.5', 'a')\")\nc.commit()"),
            "");
  const struct {
    const char* columns;
    const char* statement;
    int32_t result;
  } cases[] = {
      // One column more selected than the pipeline has.
      {"COLUMN(type=long,name=\"n\",dbtype=\"integer\")", "select n, m from t", -7},
      // A decimal fetched as real is refused; a long fetched as real is not.
      {"COLUMN(type=real,name=\"m\",dbtype=\"real\")", "select m from t", -7},
      {"COLUMN(type=real,name=\"n\",dbtype=\"real\")", "select n from t", 0},
      // Text is not a number.
      {"COLUMN(type=long,name=\"x\",dbtype=\"integer\")", "select x from t", -7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    define(c.columns, c.statement);
    // The case before may have left -7 and a cursor state of 3, which would blur the checks below.
    pipe_->result = 0;
    src_->cursorstate = 0;
    EXPECT_EQ(execute(), c.result);
    if (c.result == -7) {
      // Phase P marks a mismatch the pipeline finds itself; S marks an error that the database
      // reports.
      EXPECT_EQ(+pipe_->phase, 'P');
      EXPECT_EQ(text(pipe_->errortext), cp932("選択エラー カラム リストが合っていません。"));
      // Matching comes before DBI_Execute, and only a successful execute sets the state to 3.
      EXPECT_NE(+src_->cursorstate, 3u);
    } else {
      // A block may come back short: 100 rows are asked for and the table has one.
      ASSERT_EQ(DP_FetchBlock(pipe_, src_, pipe_->sourcetable, 100), 1);
      EXPECT_FLOAT_EQ(*(const float*)(slot(0, 0) + 4), 1.0f);
    }
    // Needed after a refused case too, since the describe has filled the column list before the
    // matching fails.
    DP_DestroyColumnList(pipe_, src_);
    DP_DestroyBindBuffer(pipe_, pipe_->sourcetable);
    DBI_Cancel(src_);
  }
  // A statement the database refuses carries the source phase and its
  // message.
  define(kLongCol, "select n from missing");
  EXPECT_NE(execute(), 0);
  EXPECT_EQ(+pipe_->phase, 'S');
  EXPECT_NE(text(pipe_->errortext).find("missing"), std::string::npos) << text(pipe_->errortext);
}

TEST_F(PipeFetch, StoredProceduresArePreparedWithTheirResultSet) {
  // A leading number goes into argb and is cut from the text; without one it is 1. At most five
  // digits are read, so 123456 gives 12345 and leaves the 6 in the statement.
  const struct {
    const char* statement;
    const char* prepared;
    DWORD number;
  } cases[] = {{"3 execute proc1", "execute proc1", 3}, {"execute proc2 1", "execute proc2 1", 1},
               {"123456 x", "6 x", 12345}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    forget();
    DP_TABLE* s = pipe_->sourcetable ? pipe_->sourcetable : nullptr;
    define(kLongCol, "select 1");
    s = pipe_->sourcetable;
    // The result is not checked: only the prepare request matters here, and it is sent before any
    // columns are matched.
    DP_ExecuteSelect(pipe_, 0, c.statement, nullptr, nullptr, s, dest_);
    const MOCK_CALL& call = this->call(DBI_REQ_PROC_PREPARE);
    EXPECT_STREQ(call.text, c.prepared);
    EXPECT_EQ(call.argb, c.number);
    // Released before the next define(), because the bind buffers belong to the current source
    // table.
    DP_DestroyColumnList(pipe_, dest_);
    DP_DestroyBindBuffer(pipe_, pipe_->sourcetable);
  }
}

}  // namespace
