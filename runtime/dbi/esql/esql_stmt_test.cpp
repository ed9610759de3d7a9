// Statements over the mock driver: host variables bound as literals or as
// parameters, the driver's outcome, cursors opened, fetched and closed, and
// dynamic SQL's staging and description areas.
#include <string.h>

#include "esql_fixture.h"
#include "core/api/obroutine.h"
#include "core/api/obnarray.h"
#include "pasm.h"
#include "kvstg.h"
#include "core/api/otarglist.h"
#include "shdec.h"
#include "shdt.h"

namespace {

using Codes = std::vector<int>;

// Each test passes the statements assembled in SetUp straight to the esql operations, then checks
// two things: the requests the mock driver recorded, through codes() and call(), and the outcome
// left in the transaction. Calling forget() just before an operation leaves only that operation's
// requests to compare, while answers given with answer() earlier stay in force.
class EsqlStatements : public EsqlTest {
 protected:
  void SetUp() override {
    EsqlTest::SetUp();
    std::string error;
    // The word after sql is the id that stmt() looks up. c_cur carries the cursor name c1 and
    // scope 7, the pair find_cursor() needs later, and s_pos names the same c1 in its text.
    asm_ = pasm_assemble(ctx_,
                         "group \"" + scratch_.file("sql.kvl") + "\" \"sql.udo\"\n"
                         "class u_sql : nonvisualobject\n"
                         "  function long decls()\n"
                         "    sql s_ins \"insert into t values (?, ?, ?, ?, ?, '?')\"\n"
                         "    sql s_two \"insert into t values (?, ?)\"\n"
                         "    sql c_cur \"select a, b from t\" name \"c1\" columns 2 scope 7\n"
                         "    sql s_fetch \"\" columns 2\n"
                         "    sql s_first \"\" columns 2 direction 2\n"
                         "    sql s_pos \"delete from t where current of c1\"\n"
                         "    sql s_blob \"updateblob t set b = ? where a = 1\"\n"
                         "  end\n"
                         "endclass\n",
                         &error);
    // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs with
    // trans_ still null.
    ASSERT_TRUE(asm_.ok) << error;
    trans_ = transaction(true);
    esql::start(ctx_, trans_);
  }
  // The id must be one declared in SetUp. The group id is written into the record on each lookup,
  // before an operation sees it.
  RT_SQL_STMT* stmt(const char* id) {
    auto* r = static_cast<RT_SQL_STMT*>(ob_get_const(ctx_, asm_.group, asm_.statements.at(id)));
    r->group = asm_.group_id;
    return r;
  }
  // Inputs the operations may free: numbers inline, texts shared.
  static OT_DATA_NODE integer(int16_t v) { return {static_cast<uint16_t>(v), 0x0500, OT_INTEGER}; }
  static OT_DATA_NODE long_of(int32_t v) { return {static_cast<uint32_t>(v), 0x1D00, OT_LONG}; }
  static OT_DATA_NODE ulong_of(uint32_t v) { return {v, 0x1D00, OT_ULONG}; }
  // Differs from long_of(0) only in the lowest flag bit, which is what makes it a NULL rather than
  // a zero.
  static OT_DATA_NODE null_long() { return {0, 0x1D01, OT_LONG}; }
  // The node holds the address, not a copy, so the characters must outlive the operation and the
  // address must fit the 32-bit value.
  static OT_DATA_NODE text(const char* s) {
    return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(s)), 0x0DC0, OT_STRING};
  }
  // Returns the live connection behind trans_. Tests write its fields to switch modes, and a
  // setting holds for the later operations of the same test.
  esql::Connection* connection() { return static_cast<esql::Connection*>(rtdb_transaction_resolve(ctx_, trans_, 1)); }

  obtest::Scratch scratch_;
  obtest::Assembly asm_;
  OB_OBJECT* trans_ = nullptr;
};

TEST_F(EsqlStatements, LiteralModeWritesEachValueAsItsSqlLiteral) {
  // Five inputs serve six question marks, because the last one stands inside quotes and must reach
  // the driver unchanged. 4000000000 is above the signed 32-bit limit; read as a signed long it
  // would come out as -294967296.
  OT_DATA_NODE in[] = {integer(-5), long_of(70000), text("O'Neil"), null_long(), ulong_of(4000000000u)};
  forget();
  esql::insert(ctx_, stmt("s_ins"), 5, in, trans_);
  EXPECT_EQ(codes(),
            (Codes{DBI_REQ_NUMERIC_LITERALS, DBI_REQ_DECIMAL_LITERALS, DBI_REQ_RUNTIME_EXECUTE, DBI_REQ_ROWS}));
  EXPECT_STREQ(call(DBI_REQ_RUNTIME_EXECUTE).text, "insert into t values (-5, 70000, 'O''Neil', null, 4000000000, '?')");
  EXPECT_EQ(outcome_of(trans_), (Outcome{0, 0, 0, ""}));
}

// A driver that writes number literals itself (250) gets each number's
// text; one that writes decimals itself (221) gives a decimal's literal.
// Neither is asked twice in one statement, nor at all without a number.
TEST_F(EsqlStatements, LiteralModePassesNumbersThroughTheDriverThatAsksForIt) {
  static const char kOwn[] = "CAST(12.50 AS DECIMAL)";
  SH_DEC dec{};
  ConvAsciiToDecimal(&dec, "12.50");
  // The node points at dec and has the same shared flags as text(), so no statement frees it and
  // it can be copied into the inputs of every case.
  const OT_DATA_NODE decimal{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&dec)), 0x0DC0, OT_DECIMAL};
  const struct {
    DWORD numeric, decimal;
    Codes want;
    const char* sql;
    std::vector<DWORD> scales;  // argument F of each numeric text asked for
  } cases[] = {
      {0, 0, {DBI_REQ_NUMERIC_LITERALS, DBI_REQ_DECIMAL_LITERALS, DBI_REQ_RUNTIME_EXECUTE, DBI_REQ_ROWS},
       "insert into t values (-5, 12.50)", {}},
      {1, 0,
       {DBI_REQ_NUMERIC_LITERALS, DBI_REQ_DECIMAL_LITERALS, DBI_REQ_NUMERIC_STRING, DBI_REQ_NUMERIC_STRING,
        DBI_REQ_RUNTIME_EXECUTE, DBI_REQ_ROWS},
       "insert into t values (-5, 12.50)", {0, 2}},
      {0, 1,
       {DBI_REQ_NUMERIC_LITERALS, DBI_REQ_DECIMAL_LITERALS, DBI_REQ_DECIMAL_STRING, DBI_REQ_RUNTIME_EXECUTE,
        DBI_REQ_ROWS},
       "insert into t values (-5, CAST(12.50 AS DECIMAL))", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    // Both answers are set in every pass, so a driver's yes from one case cannot carry over into
    // the next.
    answer(DBI_REQ_NUMERIC_LITERALS, 0, 0, c.numeric, nullptr, 1);
    answer(DBI_REQ_DECIMAL_LITERALS, 0, 0, c.decimal, nullptr, 1);
    answer(DBI_REQ_DECIMAL_STRING, 0, 0, static_cast<DWORD>(reinterpret_cast<uintptr_t>(kOwn)), nullptr, 1);
    OT_DATA_NODE in[] = {integer(-5), decimal};
    forget();
    esql::insert(ctx_, stmt("s_two"), 2, in, trans_);
    EXPECT_EQ(codes(), c.want);
    EXPECT_STREQ(call(DBI_REQ_RUNTIME_EXECUTE).text, c.sql);
    std::vector<DWORD> scales;
    // Calls are collected in the order they were made. In the second case -5 has no decimals and
    // 12.50 has two, which gives {0, 2}; in the other two cases the list stays empty.
    for (int32_t i = 0; i < state_.ncalls; ++i)
      if (state_.calls[i].code == DBI_REQ_NUMERIC_STRING) scales.push_back(state_.calls[i].argf);
    EXPECT_EQ(scales, c.scales);
  }
  // Texts alone ask nothing.
  OT_DATA_NODE texts[] = {text("a"), text("b")};
  // The answers of the last case still stand here, so the driver would write decimals itself if it
  // were asked.
  forget();
  esql::insert(ctx_, stmt("s_two"), 2, texts, trans_);
  EXPECT_EQ(codes(), (Codes{DBI_REQ_RUNTIME_EXECUTE, DBI_REQ_ROWS}));
}

// A statement frees the inputs it owns, dates and times too, and leaves
// data shared with a variable to the variable.
TEST_F(EsqlStatements, InputsOwnedByTheStatementAreFreedOnce) {
  KVSTG_POOL* pool = ctx_->pool;
  auto in_use = [&] {
    KVSTG_STAT stat{};
    kvstg_stat(pool, &stat);
    return stat.bytes_in_use;
  };
  for (uint16_t type : {OT_DATE, OT_TIME, OT_DATETIME}) {
    SCOPED_TRACE(type);
    // Measured anew for each type, before the two allocations, so the final comparison covers
    // exactly this pass.
    const DWORD before = in_use();
    void* own = kvstg_alc(pool, sizeof(SH_TIME), nullptr);
    void* shared = kvstg_alc(pool, sizeof(SH_TIME), nullptr);
    ASSERT_TRUE(own && shared);
    memset(own, 0, sizeof(SH_TIME));
    memset(shared, 0, sizeof(SH_TIME));
    // The two nodes differ only in OT_PASS_SHARED. If insert left the first block allocated, the
    // byte count at the end would stay above its starting value.
    OT_DATA_NODE in[] = {{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(own)), OT_OWN_HEAP_FLAGS, type},
                         {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(shared)),
                          static_cast<uint16_t>(OT_OWN_HEAP_FLAGS | OT_PASS_SHARED), type}};
    esql::insert(ctx_, stmt("s_two"), 2, in, trans_);
    kvstg_fee(pool, shared);  // still the variable's: freeing it here is the only free
    EXPECT_EQ(in_use(), before);
  }
}

TEST_F(EsqlStatements, ParameterModeSendsMarkersAndAParameterList) {
  // Mode 2 keeps the question marks as markers. The values travel in the list, so the driver is
  // not asked how it wants number literals written.
  connection()->binds_parameters = 2;
  // Written into the statement, this text would end the literal and change the SQL. The prepared
  // text compared below still holds two bare markers, which shows the value stayed out of it.
  OT_DATA_NODE in[] = {integer(7), text("x'); DROP TABLE t; --")};
  forget();
  esql::insert(ctx_, stmt("s_two"), 2, in, trans_);
  EXPECT_EQ(codes(), (Codes{DBI_REQ_PREPARE_WITH_PARMS, DBI_REQ_EXECUTE_DIRECT, DBI_REQ_ROWS}));
  const MOCK_CALL& prepare = call(DBI_REQ_PREPARE_WITH_PARMS);
  EXPECT_STREQ(prepare.text, "insert into t values (?, ?)");
  EXPECT_NE(prepare.argc, 0u);  // the list
  EXPECT_EQ(connection()->pending, nullptr);  // used once

  // Mode 1 writes numbered markers.
  connection()->binds_parameters = 1;
  OT_DATA_NODE again[] = {integer(7), text("y")};
  forget();
  esql::insert(ctx_, stmt("s_two"), 2, again, trans_);
  EXPECT_STREQ(call(DBI_REQ_PREPARE_WITH_PARMS).text, "insert into t values (:1, :2)");
}

TEST_F(EsqlStatements, PlaceholdersAreCountedOutsideQuotedLiterals) {
  const struct {
    const char* text;
    uint32_t want;
  } cases[] = {{"", 0}, {"select ?", 1}, {"select '?', ?", 1}, {"select 'it''s ?' from t where a = ? and b = ?", 2},
               {"?,?,?", 3}};
  // In 'it''s ?' the doubled quote does not end the literal, so the mark inside it is passed over
  // and only the two after the equals signs count, giving 2.
  for (const auto& c : cases) EXPECT_EQ(esql::count_placeholders(c.text), c.want) << c.text;
}

TEST_F(EsqlStatements, ADriverErrorBecomesTheOutcome) {
  // The driver's error -1555 comes back as the second number of the outcome, beside sqlcode -1 and
  // the driver's own message.
  answer(DBI_REQ_RUNTIME_EXECUTE, -1555, -1, 0, "UNIQUE constraint failed: t.id");
  OT_DATA_NODE in[] = {integer(1), integer(2)};
  esql::insert(ctx_, stmt("s_two"), 2, in, trans_);
  EXPECT_EQ(outcome_of(trans_), (Outcome{-1, -1555, 0, "UNIQUE constraint failed: t.id"}));
}

TEST_F(EsqlStatements, CursorsOpenOnceFetchWhileOpenAndCloseWithCommit) {
  // The mock must report two result columns; a select that yields none leaves no cursor to fetch
  // from.
  answer(DBI_REQ_SELECT_ITEMS, 0, 0, 2);
  RT_SQL_STMT* decl = stmt("c_cur");
  forget();
  esql::open(ctx_, 0, nullptr, trans_, decl);
  EXPECT_EQ(outcome_of(trans_), (Outcome{0, 0, 0, ""}));
  const Codes got = codes();
  EXPECT_NE(std::find(got.begin(), got.end(), DBI_REQ_SELECT_INFO), got.end());
  EXPECT_EQ(+decl->columns, 2u);
  // The cursor is refused as already open. The second number stays 0 because the failure is not a
  // driver error, and the first opening remains usable for the fetches below.
  esql::open(ctx_, 0, nullptr, trans_, decl);
  EXPECT_EQ(outcome_of(trans_), (Outcome{-1, 0, 0, message(esql::kCursorOpen)}));

  // A fetch past the end: the driver's no-data outcome.
  answer(DBI_REQ_RUNTIME_FETCH_NEXT, DBI_ERROR_NO_MORE_ROWS, DBI_DBCODE_NO_DATA);
  forget();
  esql::fetch(ctx_, stmt("s_fetch"), 0, nullptr, trans_, decl, esql::kCursor);
  EXPECT_EQ(codes(), (Codes{DBI_REQ_BIND_SELECT_BUFFER, DBI_REQ_RUNTIME_FETCH_NEXT}));
  EXPECT_EQ(outcome_of(trans_), (Outcome{100, 1, 0, ""}));

  // FETCH FIRST needs the driver's yes.
  forget();
  // The mock was given no answer to this question, which counts as a no. The fetch stops after
  // asking, and the cursor stays open.
  esql::fetch(ctx_, stmt("s_first"), 0, nullptr, trans_, decl, esql::kCursor);
  EXPECT_EQ(codes(), (Codes{DBI_REQ_CAN_FETCH_FIRST}));
  EXPECT_EQ(outcome_of(trans_), (Outcome{-1, 0, 0, message(esql::kNoScroll)}));

  // Commit closes the transaction's cursors, so the same fetch that reached the driver before now
  // finds none. Closing the cursor again fails too, but with the message for a procedure that was
  // not executed.
  esql::commit(ctx_, trans_);
  esql::fetch(ctx_, stmt("s_fetch"), 0, nullptr, trans_, decl, esql::kCursor);
  EXPECT_EQ(outcome_of(trans_), (Outcome{-1, 0, 0, message(esql::kCursorNotOpen)}));
  esql::close(ctx_, trans_, decl);
  EXPECT_EQ(outcome_of(trans_), (Outcome{-1, 0, 0, message(esql::kProcNotExecuted)}));
}

TEST_F(EsqlStatements, ALateDescribedCursorGetsItsBufferAtItsFirstFetch) {
  // Must be set before the open, since it makes open skip the request for the result columns and
  // leaves that work to the first fetch.
  connection()->late_describe = 1;
  RT_SQL_STMT* decl = stmt("c_cur");
  forget();
  esql::open(ctx_, 0, nullptr, trans_, decl);
  Codes got = codes();
  EXPECT_EQ(std::find(got.begin(), got.end(), DBI_REQ_SELECT_ITEMS), got.end());
  EXPECT_EQ(outcome_of(trans_), (Outcome{0, 0, 0, ""}));
  OT_DATA_NODE target{0, 0x1D00, OT_LONG};
  // Each entry holds the address of a variable's node, not a value. Both point at the same target,
  // because only the requests and the buffer's column count matter here.
  OT_DATA_NODE into[] = {{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&target)), 0x1D00, OT_LONG},
                         {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&target)), 0x1D00, OT_LONG}};
  forget();
  esql::fetch(ctx_, stmt("s_fetch"), 2, into, trans_, decl, esql::kCursor);
  // The buffer is bound before the row is fetched, and the row count is asked only after a fetch
  // that succeeded; the fetch past the end in the test above sends no such request.
  EXPECT_EQ(codes(), (Codes{DBI_REQ_TEXT_BUFFER_LENGTH, DBI_REQ_BIND_SELECT_BUFFER, DBI_REQ_RUNTIME_FETCH_NEXT,
                            DBI_REQ_ROWS}));
  // A cursor is found by name and scope together, here the c1 and 7 of its declaration.
  esql::Cursor* cursor = esql::find_cursor(connection(), "c1", 7);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->columns, 2u);
}

// The characters of a character array, element by element ('~' for a NULL
// element).
std::string elements_of(const OT_DATA_NODE& item) {
  auto* array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(item.value));
  std::string out;
  // The two kinds store their elements differently: a bounded array has a plain run of item_count
  // nodes, an unbounded one a dynamic array read through ob_dynarray_item.
  if (array->kind == OB_NARRAY_BOUNDED) {
    const auto* items = static_cast<const OT_DATA_NODE*>(array->items);
    // The NULL flag is tested before the value. An element that is zero but not NULL shows as the
    // digit 0, so a cleared element cannot be mistaken for a kept one.
    for (uint32_t i = 0; i < array->item_count; ++i)
      out += (items[i].flags & OT_FLAG_NULL) ? '~' : items[i].value ? static_cast<char>(items[i].value) : '0';
    return out;
  }
  const auto* store = static_cast<const OB_DYNARRAY*>(array->items);
  for (uint32_t i = 0; i < store->usedSize; ++i) {
    const auto* e = reinterpret_cast<const OT_DATA_NODE*>(ob_dynarray_item(store, i));
    out += (e->flags & OT_FLAG_NULL) ? '~' : static_cast<char>(e->value);
  }
  return out;
}

// A bounded character array takes the text up to its size and keeps its
// later elements, a NULL as every element NULL; an unbounded one becomes
// the text, a NULL one NULL element.
TEST_F(EsqlStatements, CharacterArraysReceiveTheTextElementByElement) {
  answer(DBI_REQ_SELECT_ITEMS, 0, 0, 2);
  RT_SQL_STMT* decl = stmt("c_cur");
  esql::open(ctx_, 0, nullptr, trans_, decl);
  esql::Cursor* cursor = esql::find_cursor(connection(), "c1", 7);
  ASSERT_NE(cursor, nullptr);
  const struct {
    const char* first;   // the row's texts, null for NULL
    const char* second;
    const char* bounded;  // the variables after the fetch
    const char* unbounded;
  } rows[] = {
      {"abc", nullptr, "abcyz", "~"},
      {"abcdefgh", "hello", "abcde", "hello"},
      {nullptr, "", "~~~~~", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.bounded);
    const char* texts[] = {row.first, row.second};
    for (int i = 0; i < 2; ++i) {
      // Clearing the whole buffer removes the previous row's text and supplies the terminator that
      // memcpy leaves out. In the last row both buffers are all zeros, so only the indicator, -1
      // against 0, tells the NULL from the empty text.
      memset(cursor->buffer[i].data, 0, cursor->buffer[i].length);
      if (texts[i]) memcpy(cursor->buffer[i].data, texts[i], strlen(texts[i]));
      *cursor->buffer[i].indicator = texts[i] ? 0 : -1;
    }
    // Five elements, numbered 1 to 5, to match "vwxyz". "abc" replaces v, w and x and leaves
    // "abcyz"; "abcdefgh" is cut to "abcde".
    const OB_ARRAY_DIM bounds{1, 5};
    OT_DATA_NODE bounded{}, unbounded{};
    // Both arrays are built again for every row, so what a fetch keeps comes from "vwxyz" and not
    // from the row before.
    ASSERT_TRUE(ot_create_bounded_chararray_from_string(ctx_, "vwxyz", &bounds, &bounded));
    ASSERT_TRUE(ot_create_chararray_from_string(ctx_, "old", &unbounded));
    OT_DATA_NODE into[] = {{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&bounded)), 0x2D00, OT_CHARACTER},
                           {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&unbounded)), 0x2D00, OT_CHARACTER}};
    esql::fetch(ctx_, stmt("s_fetch"), 2, into, trans_, decl, esql::kCursor);
    // The mock leaves the buffers as they were set and the fetch's outcome 0.
    EXPECT_EQ(outcome_of(trans_).sqlcode, 0);
    EXPECT_EQ(elements_of(bounded), row.bounded);
    EXPECT_EQ(elements_of(unbounded), row.unbounded);
    ot_free_val_ptr(ctx_, &bounded);
    ot_free_val_ptr(ctx_, &unbounded);
  }
}

TEST_F(EsqlStatements, ProcedureWithoutResultSetReportsNoData) {
  RT_SQL_STMT* decl = stmt("c_cur");
  // With no result columns reported, execute keeps no cursor and gives sqlcode 100. The second
  // number is 0, unlike the 1 of a fetch past the end, because no driver request failed.
  esql::execute(ctx_, 0, nullptr, trans_, decl);
  EXPECT_EQ(outcome_of(trans_), (Outcome{100, 0, 0, ""}));
  EXPECT_EQ(connection()->cursors, nullptr);
  // Nothing was left to fetch from: a procedure's miss, not a cursor's.
  esql::fetch(ctx_, stmt("s_fetch"), 0, nullptr, trans_, decl, esql::kProcedure);
  EXPECT_EQ(outcome_of(trans_), (Outcome{-1, 0, 0, message(esql::kProcNotExecuted)}));
}

TEST_F(EsqlStatements, PositionedStatementsNeedTheDriversSupportAndAnOpenCursor) {
  // The cursor is closed in both calls, yet the first reports missing support: the driver's
  // ability is checked before the cursor is looked up.
  esql::deletewithcurs(ctx_, stmt("s_pos"), 0, nullptr, trans_, stmt("c_cur"));
  EXPECT_EQ(outcome_of(trans_), (Outcome{-1, 0, 0, message(esql::kNoPositioned)}));
  connection()->positioned = 1;
  esql::deletewithcurs(ctx_, stmt("s_pos"), 0, nullptr, trans_, stmt("c_cur"));
  EXPECT_EQ(outcome_of(trans_), (Outcome{-1, 0, 0, message(esql::kCursorNotOpen)}));
}

TEST_F(EsqlStatements, UpdateblobOfAnEmptyBlobSendsNothing) {
  uint8_t empty[5] = {0, 0, 0, 0, 0};
  OT_DATA_NODE blob{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(empty)), 0x0DC0, OT_BLOB};
  OT_DATA_NODE none{0, 0x0D01, OT_BLOB};
  // Covers a blob whose data says it is empty and a NULL without data. Both end with the same
  // message, and the statement fails before any request is sent.
  for (OT_DATA_NODE* value : {&blob, &none}) {
    forget();
    esql::updateblob(ctx_, stmt("s_blob"), 0, nullptr, trans_, value);
    EXPECT_TRUE(codes().empty());
    EXPECT_EQ(outcome_of(trans_), (Outcome{-1, 0, 0, message(esql::kEmptyBlob)}));
  }
}

TEST_F(EsqlStatements, StagingAreasCountPlaceholdersAndCheckTheInputs) {
  OB_OBJECT* sa = make("dynamicstagingarea");
  ASSERT_NE(sa, nullptr);
  // A null text is stored as a single space and counts no placeholders.
  esql::prepare(ctx_, sa, nullptr, trans_);
  EXPECT_EQ(esql::text_field(ctx_, sa, RT_SA_COMMAND), std::string(" "));
  EXPECT_EQ(ob_get_int_field(ctx_, sa, RT_SA_NUMPARMS) & 0xFFFF, 0);
  esql::prepare(ctx_, sa, "update t set a = ? where b = ? and c = ?", trans_);
  EXPECT_EQ(ob_get_int_field(ctx_, sa, RT_SA_NUMPARMS) & 0xFFFF, 3);
  // The area remembers its transaction. executedyn is given only the area, so this is how it finds
  // where to send the statement and report the outcome.
  EXPECT_EQ(esql::object_field(ctx_, sa, RT_SA_CURRENTTRANS), trans_);

  OT_DATA_NODE two[] = {integer(1), integer(2)};
  forget();
  // Two inputs against three placeholders are refused before anything is sent, and the area can
  // still be executed with the right number afterwards.
  esql::executedyn(ctx_, stmt("s_fetch"), 2, two, sa);
  EXPECT_TRUE(codes().empty());
  EXPECT_EQ(outcome_of(trans_), (Outcome{-1, 0, 0, message(esql::kParmCount)}));

  OT_DATA_NODE three[] = {integer(1), integer(2), integer(3)};
  forget();
  esql::executedyn(ctx_, stmt("s_fetch"), 3, three, sa);
  EXPECT_STREQ(call(DBI_REQ_RUNTIME_EXECUTE).text, "update t set a = 1 where b = 2 and c = 3");
  // The request to cancel comes last, after the statement has run; executeimmed below ends the
  // same way without an area.
  EXPECT_EQ(codes().back(), DBI_REQ_CANCEL);

  forget();
  esql::executeimmed(ctx_, "create table t (a int)", trans_);
  EXPECT_EQ(codes(), (Codes{DBI_REQ_RUNTIME_EXECUTE, DBI_REQ_ROWS, DBI_REQ_CANCEL}));
  EXPECT_STREQ(call(DBI_REQ_RUNTIME_EXECUTE).text, "create table t (a int)");
}

TEST_F(EsqlStatements, DescribeSizesTheInputArraysByThePlaceholders) {
  OB_OBJECT* sa = make("dynamicstagingarea");
  OB_OBJECT* da = make("dynamicdescriptionarea");
  // Must come before describe, which receives only the two areas and takes the placeholder count
  // and the transaction from the staging area.
  esql::prepare(ctx_, sa, "select a, b from t where a = ?", trans_);
  esql::describe(ctx_, sa, da);
  EXPECT_EQ(ob_get_int_field(ctx_, da, RT_DA_NUMINPUTS) & 0xFFFF, 1);
  // The input arrays are sized together with the count, so one placeholder gives each an upper
  // bound of 1.
  EXPECT_EQ(rt_sql_array_bound(ctx_, da, RT_DA_INPARMTYPE), 1);
  EXPECT_EQ(rt_sql_array_bound(ctx_, da, RT_DA_INDATETIME), 1);
  // The mock describes no outputs.
  EXPECT_EQ(ob_get_int_field(ctx_, da, RT_DA_NUMOUTPUTS) & 0xFFFF, 0);
  EXPECT_EQ(outcome_of(trans_), (Outcome{0, 0, 0, ""}));
}

}  // namespace
