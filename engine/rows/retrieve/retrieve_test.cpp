// Retrievals from a database Python's sqlite3 made: every item as Python
// reads it, arguments written as literals or bound, a retrieval by need a
// screen at a time, the reset, and a plain retrieval from PostgreSQL.
#include <optional>

#include "present/api/rzcontrol.h"
#include "rows/api/rzimport.h"
#include "pg_server.h"
#include "retrieve_fixture.h"

namespace {

using namespace retrievetest;

constexpr int kRows = 10000;
using Retrieve = PythonRowsTest<kRows>;
const char* const kQuery = kPythonQuery;

TEST_F(Retrieve, EveryItemIsWhatPythonReads) {
  make_control(source(std::string(kColumns) + " retrieve=\"" + kQuery + "\""));
  attach();
  EXPECT_EQ(retrieve(), kRows);
  EXPECT_EQ(db_.python("print(c.execute('select count(*) from t').fetchone()[0])"),
            std::to_string(in_->row_store->primaryCount) + "\n");
  const std::string python_rows = python_query(kQuery);
  ASSERT_EQ(python_rows.rfind("0|行0行|", 0), 0u) << python_rows.substr(0, 300);
  EXPECT_TRUE(rows_text(in_) == python_rows)
      << rows_text(in_).substr(0, 400) << "\n---\n" << python_rows.substr(0, 400);
  // The control's own connection fetches the same rows and ends with the
  // retrieval.
  host_.heard.clear();
  in_->row_store->transaction = nullptr;
  own_connection();
  EXPECT_EQ(retrieve(), kRows);
  EXPECT_TRUE(rows_text(in_) == python_rows);
  EXPECT_EQ(in_->row_store->retrieveTrans, nullptr);
  EXPECT_EQ(host_.codes(),
            (std::vector<int16_t>{RZ_NOTIFY_RETRIEVESTART, RZ_NOTIFY_SQL, RZ_NOTIFY_RETRIEVEEND}));
  EXPECT_EQ(host_.heard.back().first, kRows);
}

// Criteria given in query mode select the rows of the retrievals after it:
// the criteria row's text for the id column, taken in by import, and the
// rows Python finds by the same condition.
TEST_F(Retrieve, CriteriaOfQueryModeSelectTheRows) {
  make_control(source(std::string(kColumns) + " retrieve=\"" + kQuery + "\"") +
               "column(band=detail id=1 x=\"0\" y=\"0\" width=\"40\" height=\"16\" format=\"0\")\r\n");
  attach();
  ASSERT_EQ(rzModify(control_, "rowscriber.querymode=yes"), nullptr);
  RZ_IMPORT_REQUEST request{};
  request.source = const_cast<char*>("< 5");
  request.kind = RZ_IMPORT_TEXT;
  ASSERT_EQ(rzImportRun(in_, &request), 1);
  ASSERT_EQ(rzModify(control_, "rowscriber.querymode=no"), nullptr);
  EXPECT_EQ(retrieve(), 5);
  EXPECT_EQ(rows_text(in_), python_query("SELECT id, t, n, d, dt, tm, ts FROM t WHERE id < 5 ORDER BY id"));
}

// One retrieval with string, number and date arguments after FROM (bound
// when the driver binds) and a string argument in the select list (always
// a literal); the bound and the literal form find what Python finds.
TEST_F(Retrieve, LiteralAndBoundArgumentsGiveTheSameRows) {
  make_control(source(std::string(kColumns) +
                      " retrieve=\"SELECT id, :tag || t, n, d, dt, tm, ts FROM t WHERE (id >= :lo AND dt < :until) "
                      "OR t = :name ORDER BY id\" arguments=((\"lo\", number), (\"until\", date), (\"name\", string),"
                      " (\"tag\", string))"));
  attach();
  RZ_RETRIEVE_ARGS* args = static_cast<RZ_RETRIEVE_ARGS*>(kvstg_alc(in_->pool, 2 + 7 * 4, nullptr));
  args->count = 4;
  double lo = 9990;
  SH_TIME until = {};
  until.year = 2027 - 1900, until.month = 4, until.day = 10;  // 2027-05-10
  const std::string name = cp932("ソ16ｶﾀｶﾅ"), tag = cp932("O'表");
  args->entry[0] = {RZ_ARG_NUMBER, -1, &lo};
  args->entry[1] = {RZ_ARG_DATE, -1, &until};
  args->entry[2] = {RZ_ARG_STRING, -1, const_cast<char*>(name.c_str())};
  args->entry[3] = {RZ_ARG_STRING, -1, const_cast<char*>(tag.c_str())};
  const std::string expected =
      python_query("SELECT id, ? || t, n, d, dt, tm, ts FROM t WHERE (id >= ? AND dt < ?) OR t = ? ORDER BY id",
                   "(\"O'表\", 9990, '2027-05-10', 'ソ16ｶﾀｶﾅ')");
  std::string found[2];
  for (bool literal : {false, true}) {
    SCOPED_TRACE(literal ? "literal" : "bound");
    hook().deny_binding = literal;
    hook().prepared.clear();
    const int32_t rows = retrieve(0, args);
    ASSERT_GT(rows, 3);
    EXPECT_EQ(args->count, 4);
    found[literal] = rows_text(in_);
    ASSERT_EQ(hook().prepared.size(), 1u);
    const std::string sql = utf8(hook().prepared[0].c_str());
    EXPECT_NE(sql.find("'O''表' || t"), std::string::npos) << sql;
    EXPECT_EQ(sql.find("9990") != std::string::npos, literal) << sql;
    EXPECT_EQ(sql.find("'ソ16ｶﾀｶﾅ'") != std::string::npos, literal) << sql;
  }
  EXPECT_EQ(found[0], expected);
  EXPECT_EQ(found[1], expected);
}

// A table that retrieves by need fetches the rows of its data area (the
// 179 pixels under the 20 of the header and the pixel after it, rounded
// down to whole rows of 20: 160, 8 rows) and one more; the rest follows
// screen by screen, then all at once, and RetrieveEnd comes once, with
// every row.
TEST_F(Retrieve, ByNeedAScreenAndARowAtATime) {
  make_control(source(std::string(kColumns) + " retrieve=\"" + kQuery + "\" retrieve.asneeded=yes"));
  attach();
  rzSetExtent(in_, 300, 200);
  rzLayout(in_, 0);
  rzVisibleRowsCompute(in_);
  const int32_t screen = 160 / 20 + 1;
  EXPECT_EQ(retrieve(), screen);
  RZ_ROW_STORE* s = in_->row_store;
  EXPECT_TRUE(s->flags & RZ_STORE_NEED_PENDING);
  EXPECT_EQ(host_.count(RZ_NOTIFY_RETRIEVEEND), 0);
  EXPECT_EQ(rzRetrieveMore(in_, 0), 1);
  EXPECT_EQ(s->primaryCount, 2 * screen);
  EXPECT_EQ(host_.count(RZ_NOTIFY_RETRIEVEEND), 0);
  EXPECT_EQ(rzRetrieveMore(in_, 1), 1);
  EXPECT_EQ(s->primaryCount, kRows);
  EXPECT_FALSE(s->flags & RZ_STORE_NEED_PENDING);
  EXPECT_EQ(s->cursorTrans, nullptr);
  ASSERT_EQ(host_.count(RZ_NOTIFY_RETRIEVEEND), 1);
  EXPECT_EQ(host_.heard.back().first, kRows);
  EXPECT_EQ(rzRetrieveMore(in_, 1), 0) << "nothing pending";
  EXPECT_EQ(host_.count(RZ_NOTIFY_RETRIEVEEND), 1);
  EXPECT_TRUE(rows_text(in_) == python_query(kQuery));
  // A new retrieval gives up a pending one: RetrieveEnd for it, then the
  // new one's screen.
  EXPECT_EQ(retrieve(), screen);
  host_.heard.clear();
  in_->row_store->flags &= ~RZ_STORE_RETRIEVE_AS_NEEDED;
  EXPECT_EQ(retrieve(), kRows);
  EXPECT_EQ(host_.codes(), (std::vector<int16_t>{RZ_NOTIFY_RETRIEVESTART, RZ_NOTIFY_RETRIEVEEND,
                                                 RZ_NOTIFY_SQL, RZ_NOTIFY_RETRIEVEEND}));
  EXPECT_EQ(s->cursorTrans, nullptr);
}

// What retrieves a table by need at once: whatever needs all the rows.
TEST_F(Retrieve, ByNeedTurnsIntoAWholeRetrieval) {
  struct Case {
    const char* name;
    std::string settings;
    std::function<void(RZ_INSTANCE*)> change;
  } cases[] = {
      {"nothing", "", nullptr},
      {"sort keys", " sort=\"id D\"", nullptr},
      {"graphs", "", [](RZ_INSTANCE* in) { in->state1 |= RZ_SF1_HAS_GRAPHS; }},
      {"a nested child", "", [](RZ_INSTANCE* in) { in->state2 |= RZ_SF2_NESTED; }},
      {"a detail band without height", "", [](RZ_INSTANCE* in) { in->detail_band->height = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_control(source(std::string(kColumns) + " retrieve=\"" + kQuery + "\" retrieve.asneeded=yes" + c.settings));
    rzSetExtent(in_, in_->client_width, 200);
    rzLayout(in_, 0);
    rzVisibleRowsCompute(in_);
    if (c.change) c.change(in_);
    const bool plain = c.settings.empty() && !c.change;
    // The data area of 200 pixels: 160 (see above), 8 rows and one more.
    EXPECT_EQ(rzRetrieveRowLimit(in_), plain ? 160 / 20 + 1 : RZ_RETRIEVE_ALL_ROWS);
    DestroyWindow(control_);
  }
}

// The reset empties the buffers; it and every retrieval, even one the host
// refuses, raise the rows generation.
TEST_F(Retrieve, ResetEmptiesTheBuffers) {
  make_control(source(std::string(kColumns) + " retrieve=\"" + kQuery + "\""));
  attach();
  const uint32_t generation = in_->rows_generation;
  ASSERT_EQ(retrieve(), kRows);
  EXPECT_EQ(in_->rows_generation, generation + 1);
  EXPECT_EQ(rzSendMessage(control_, RZ_MSG_RESET, 0, 0), 1);
  EXPECT_EQ(in_->row_store->primaryCount, 0);
  EXPECT_EQ(in_->rows_generation, generation + 2);
  EXPECT_EQ(retrieve(), kRows) << "and a retrieval fills them again";
  host_.reactions[RZ_NOTIFY_RETRIEVESTART] = answering(1);
  EXPECT_EQ(retrieve(), -1);
  EXPECT_EQ(in_->rows_generation, generation + 4);
}

// A database of the test's own on the fixture's PostgreSQL server.
class RetrievePostgres : public RetrievalTest {
 protected:
  void SetUp() override {
    RetrievalTest::SetUp();
    if (!server().available()) GTEST_SKIP() << server().reason();
    db_.emplace();
    ASSERT_EQ(db_->created(), "");
  }
  static const PgServer& server() { return PgServer::get(); }
  std::optional<PgDatabase> db_;
};

// PostgreSQL through its driver on the control's own connection: the rows
// psql reads.
TEST_F(RetrievePostgres, APlainRetrievalGivesWhatPsqlReads) {
  ASSERT_EQ(db_->psql("CREATE TABLE t (id integer, t varchar(40), n double precision, dt date);"
                      "INSERT INTO t SELECT i, CASE WHEN i % 7 = 3 THEN NULL ELSE '行' || i || 'ソ' END,"
                      " i * 1.25 - 40, DATE '2020-02-27' + i FROM generate_series(1, 300) AS i"),
            "");
  const std::string expected = db_->psql(
      "SELECT id, coalesce(t, 'None'), n::text, to_char(dt, 'YYYY-MM-DD') FROM t ORDER BY id");
  make_control(source("column=(type=long name=id dbname=\"id\") column=(type=char(40) name=t dbname=\"t\")"
                      " column=(type=number name=n dbname=\"n\") column=(type=date name=dt dbname=\"dt\")"
                      " retrieve=\"SELECT id, t, n, dt FROM t ORDER BY id\""));
  own_connection("PostgreSQL", server().servername(), server().user(), server().password(), db_->name());
  EXPECT_EQ(retrieve(), 300);
  std::string found;
  for (int32_t r = 0; r < in_->row_store->primaryCount; ++r) {
    std::string line = row_text(in_, r);
    // The number as PostgreSQL writes it: the shortest text.
    const size_t a = line.find('|', line.find('|') + 1), b = line.find('|', a + 1);
    char shortest[32];
    snprintf(shortest, sizeof shortest, "%g", strtod(line.substr(a + 1, b - a - 1).c_str(), nullptr));
    found += line.substr(0, a + 1) + shortest + line.substr(b) + "\n";
  }
  EXPECT_EQ(found, expected);
  EXPECT_EQ(in_->row_store->retrieveTrans, nullptr);
}

// PostgreSQL with a text argument that holds a quote and a backslash: bound
// and written as a literal (the driver's strings take a backslash as it
// is) the argument finds the same row.
TEST_F(RetrievePostgres, ArgumentsWithQuoteAndBackslashBoundOrLiteral) {
  ASSERT_EQ(db_->psql("CREATE TABLE t (id integer, t varchar(40));"
                      "INSERT INTO t VALUES (1, 'O''Ne\\il'), (2, 'O''Ne\\\\il'), (3, 'O''Neil'), (4, '表\\');"),
            "");
  const std::string expected = db_->psql("SELECT id, t FROM t WHERE t = 'O''Ne\\il' OR t = '表\\' ORDER BY id");
  ASSERT_EQ(expected, "1|O'Ne\\il\n4|表\\\n");
  make_control(source("column=(type=long name=id dbname=\"id\") column=(type=char(40) name=t dbname=\"t\")"
                      " retrieve=\"SELECT id, t FROM t WHERE t = :a OR t = :b ORDER BY id\""
                      " arguments=((\"a\", string), (\"b\", string))"));
  t_ = connect("PostgreSQL", server().servername().c_str(), server().user().c_str(), server().password().c_str(),
               db_->name().c_str());
  ASSERT_NE(t_, nullptr);
  in_->row_store->transaction = t_;
  const std::string a = "O'Ne\\il", b = cp932("表\\");
  RZ_RETRIEVE_ARGS* args = static_cast<RZ_RETRIEVE_ARGS*>(kvstg_alc(in_->pool, 2 + 7 * 2, nullptr));
  args->count = 2;
  args->entry[0] = {RZ_ARG_STRING, -1, const_cast<char*>(a.c_str())};
  args->entry[1] = {RZ_ARG_STRING, -1, const_cast<char*>(b.c_str())};
  for (bool literal : {false, true}) {
    SCOPED_TRACE(literal ? "literal" : "bound");
    hook().deny_binding = literal;
    hook().prepared.clear();
    EXPECT_EQ(retrieve(0, args), 2);
    EXPECT_EQ(rows_text(in_), expected);
    ASSERT_EQ(hook().prepared.size(), 1u);
    EXPECT_EQ(hook().prepared[0].find("'O''Ne\\il'") != std::string::npos, literal) << hook().prepared[0];
  }
}

}  // namespace
