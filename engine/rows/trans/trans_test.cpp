// The connection of a control's database operations against the real
// SQLite and PostgreSQL drivers and the mock driver: what the host is told
// and shown when the control has no transaction or cannot connect, the
// transaction a host attaches on request, statements committed and rolled
// back as an independent reader sees them, and the description of result
// columns by the driver or from the table.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kvrzentries.h"
#include "answering_host.h"
#include "box_watch.h"
#include "sqlite_file.h"
#include "core/api/rzmessage.h"
#include "core/api/rzwindow.h"
#include "kvplat_base.h"
#include "image_library.h"
#include "pg_server.h"
#include "present/api/rzedit.h"
#include "present/api/rzrecovery.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rztrans.h"
#include "rzcompile_fixture.h"
#include "scripted_driver.h"
#include "state_dir.h"

namespace {

const char kSource[] =
    "release 7;\r\n"
    "rowscriber(units=0 processing=0)\r\n"
    "header(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=60)\r\n"
    "table(column=(type=char(12) name=a dbname=\"a\") column=(type=number name=n dbname=\"n\")"
    " column=(type=decimal(3) name=d dbname=\"d\") column=(type=date name=dt dbname=\"dt\")"
    " column=(type=blob name=b dbname=\"b\") column=(type=long name=l dbname=\"l\")"
    " retrieve=\"SELECT a, n, d, dt, l FROM t\")\r\n"
    "compute(band=detail name=c x=\"1\" y=\"1\" height=\"10\" width=\"40\" expression=\"n * 2\")\r\n";

std::string cp932(const char* utf8) {
  char out[512];
  const int n = kvplat_utf8_to_cp932(utf8, -1, out, sizeof out);
  return n > 0 ? std::string(out) : std::string();
}

// What the parent saw: one entry per notification, with DBError's code and
// text.
struct Seen {
  uint16_t code;
  int32_t error;
  std::string text;
};
struct Host {
  std::vector<Seen> seen;
  LRESULT dberror_answer = 0;
  DBI_TRANSACTION* attach = nullptr; // attached when the control asks
  bool destroy_on_dberror = false;
  RZ_INSTANCE* instance = nullptr;
};
Host* g_host = nullptr;

LRESULT host_answer_of(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_COMMAND || !g_host) return DefWindowProcA(window, message, wparam, lparam);
  RZ_INSTANCE* in = g_host->instance;
  const uint16_t code = HIWORD(wparam);
  const RZ_NOTIFY_ARGS& a = in->notify_args;
  const char* text = code == RZ_NOTIFY_DBERROR ? reinterpret_cast<const char*>(static_cast<uintptr_t>(a.words[1]))
                                               : nullptr;
  g_host->seen.push_back({code, code == RZ_NOTIFY_DBERROR ? a.words[0] : 0, text ? text : ""});
  if (code == RZ_NOTIFY_TRANSNEEDED && g_host->attach) in->row_store->transaction = g_host->attach;
  if (code == RZ_NOTIFY_DBERROR && g_host->destroy_on_dberror) DestroyWindow(reinterpret_cast<HWND>(lparam));
  return code == RZ_NOTIFY_DBERROR ? g_host->dberror_answer : 0;
}


class Trans : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kvtest::RegisterAnsweringHost<host_answer_of>("trans_test_host");
  }
  void SetUp() override {
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(kSource, nullptr, nullptr, 0));
    ASSERT_NE(in_, nullptr);
    parent_ = CreateWindowExA(0, "trans_test_host", "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD, 0, 0, 100, 50, parent_, reinterpret_cast<HMENU>(7),
                              nullptr, in_);
    ASSERT_TRUE(parent_ && control_);
    in_->event_flags[0] |= RZ_EVENT_A_DBERROR;
    host_.instance = in_;
    g_host = &host_;
  }
  void TearDown() override {
    g_host = nullptr;
    if (IsWindow(control_)) DestroyWindow(control_);
    DestroyWindow(parent_);
  }
  RZ_ROW_STORE* store() { return in_->row_store; }
  char* dup(const char* text) { return text ? kvstg_strdup(in_->pool, text, nullptr) : nullptr; }
  // The seven connection fields and the dbparm, null where not given.
  void connection(const char* vendor, const char* server, const char* logid, const char* logpass,
                  const char* database, const char* userid, const char* dbpass, const char* dbparm) {
    RZ_ROW_STORE* s = store();
    s->dbVendor = dup(vendor), s->dbServer = dup(server), s->dbLogid = dup(logid), s->dbLogpass = dup(logpass);
    s->dbDatabase = dup(database), s->dbUserid = dup(userid), s->dbDatabasepass = dup(dbpass), s->dbParm = dup(dbparm);
  }
  void sqlite_connection() { connection("SQLite", "", "", "", db_.path().c_str(), "", "", nullptr); }
  std::string message(uint16_t id, const char* arg = nullptr) {
    char* text = arg ? rzFormatMessage(in_->pool, nullptr, id, arg) : rzFormatMessage(in_->pool, nullptr, id);
    std::string out = text ? text : "";
    kvstg_fee(in_->pool, text);
    return out;
  }
  RZ_INSTANCE* in_ = nullptr;
  HWND parent_ = nullptr, control_ = nullptr;
  Host host_;
  kvtest::SqliteFile db_{"t.db"};
};

TEST_F(Trans, WithoutTransactionTheHostIsAskedThenToldAndShownMessage81) {
  struct Case {
    const char* name;
    LRESULT answer; // DBError's answer
    int boxes;
  } cases[] = {
      {"DBError answered 0", 0, 1},
      {"DBError answered 1", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.seen.clear();
    host_.dberror_answer = c.answer;
    rztest::BoxWatch boxes;
    RZ_DB_CURSOR cursor;
    memset(&cursor, 0x5a, sizeof cursor);
    EXPECT_EQ(rzDbCursorOpen(in_, &cursor), nullptr);
    EXPECT_EQ(cursor.transaction, nullptr);
    ASSERT_EQ(host_.seen.size(), 2u);
    EXPECT_EQ(host_.seen[0].code, RZ_NOTIFY_TRANSNEEDED);
    EXPECT_EQ(host_.seen[1].code, RZ_NOTIFY_DBERROR);
    EXPECT_EQ(host_.seen[1].error, -1);
    const std::string expected = message(81);
    EXPECT_EQ(host_.seen[1].text, expected);
    EXPECT_EQ(expected, cp932("DB トランザクション情報が使用できません。\r\n SetTrans あるいは SetTransObject 関数を呼び出してください。"));
    EXPECT_EQ(boxes.count, c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes.text, expected);
      EXPECT_EQ(boxes.caption, cp932("ロウスクライバ エラー"));
      EXPECT_EQ(boxes.style, static_cast<UINT>(0x2030));
    }
    EXPECT_EQ(store()->dbErrorCode, 0);
    EXPECT_EQ(store()->dbErrorText, nullptr);
  }
}

TEST_F(Trans, EverySeventhFieldIsNeededButTheDbparmIsNot) {
  // A null log-in password makes the connection incomplete; a null dbparm
  // does not, and empty texts count as given.
  connection("SQLite", "", "", nullptr, db_.path().c_str(), "", "", "");
  rztest::BoxWatch boxes;
  RZ_DB_CURSOR cursor;
  EXPECT_EQ(rzDbCursorOpen(in_, &cursor), nullptr);
  ASSERT_FALSE(host_.seen.empty());
  EXPECT_EQ(host_.seen[0].code, RZ_NOTIFY_TRANSNEEDED);
  sqlite_connection();
  host_.seen.clear();
  ASSERT_EQ(rzDbCursorOpen(in_, &cursor), &cursor);
  EXPECT_TRUE(host_.seen.empty());
  EXPECT_EQ(cursor.instance, in_);
  ASSERT_NE(cursor.transaction, nullptr);
  EXPECT_EQ(+cursor.transaction->error, 0);
  EXPECT_EQ(rzDbCursorRelease(&cursor), 1);
  EXPECT_EQ(cursor.transaction, nullptr);
  EXPECT_EQ(boxes.count, 1);
}

TEST_F(Trans, AHostAttachesATransactionWhenAskedAndTheOperationUsesIt) {
  KVSTG_POOL* pool = kvstg_begin(0);
  DBI_TRANSACTION* t = nullptr;
  DBI_LogIn(pool, "SQLite", "", "", "", "", &t);
  DBI_Connect(t, db_.path().c_str(), "", "", nullptr);
  ASSERT_EQ(+t->error, 0) << t->message;
  host_.attach = t;
  rztest::BoxWatch boxes;
  RZ_DB_CURSOR cursor;
  ASSERT_EQ(rzDbCursorOpen(in_, &cursor), &cursor);
  EXPECT_EQ(cursor.transaction, t);
  ASSERT_EQ(host_.seen.size(), 1u);
  EXPECT_EQ(host_.seen[0].code, RZ_NOTIFY_TRANSNEEDED);
  // Attached now: the next open takes it without asking.
  host_.seen.clear();
  ASSERT_EQ(rzDbCursorOpen(in_, &cursor), &cursor);
  EXPECT_EQ(cursor.transaction, t);
  EXPECT_TRUE(host_.seen.empty());
  EXPECT_EQ(boxes.count, 0);
  store()->transaction = nullptr;
  DBI_Disconnect(t);
  kvstg_end(pool);
}

TEST_F(Trans, ADataSourceWithoutDatabaseOpensNothing) {
  store()->sourceKind = RZ_SOURCE_NONE;
  sqlite_connection();
  RZ_DB_CURSOR cursor;
  EXPECT_EQ(rzDbCursorOpen(in_, &cursor), nullptr);
  EXPECT_TRUE(host_.seen.empty());
}

TEST_F(Trans, StatementsCommitAndRollBackAsAnotherReaderSeesThem) {
  sqlite_connection();
  RZ_DB_CURSOR cursor;
  ASSERT_EQ(rzDbCursorOpen(in_, &cursor), &cursor);
  EXPECT_EQ(rzDbExecute(&cursor, "CREATE TABLE t (a TEXT, n NUMERIC)"), 1);
  EXPECT_EQ(rzDbCommit(&cursor), 1);
  EXPECT_EQ(rzDbStartTran(&cursor), 1);
  EXPECT_EQ(rzDbExecute(&cursor, "INSERT INTO t VALUES ('kept', 1)"), 1);
  EXPECT_EQ(rzDbCommit(&cursor), 1);
  EXPECT_EQ(rzDbStartTran(&cursor), 1);
  EXPECT_EQ(rzDbExecute(&cursor, "INSERT INTO t VALUES ('dropped', 2)"), 1);
  EXPECT_EQ(rzDbRollback(&cursor), 1);
  // A statement the driver refuses fails at its prepare.
  EXPECT_EQ(rzDbExecute(&cursor, "INSERT INTO missing VALUES (1)"), 0);
  EXPECT_NE(+cursor.transaction->error, 0);
  rzDbCursorRelease(&cursor);
  EXPECT_EQ(db_.python("print(c.execute(\"select a, n from t\").fetchall())"),
            "[(\x27kept\x27, 1)]\n");
}

TEST_F(Trans, AWrongPostgresPasswordShowsMessage50AndEndsTheBlock) {
  const PgServer& server = PgServer::get();
  if (!server.available()) GTEST_SKIP() << server.reason();
  const std::string wrong = server.password() + "x";
  connection("PostgreSQL", server.servername().c_str(), server.user().c_str(), wrong.c_str(), "postgres",
             "", "", "");
  rztest::BoxWatch boxes;
  RZ_DB_CURSOR cursor;
  EXPECT_EQ(rzDbCursorOpen(in_, &cursor), nullptr);
  EXPECT_EQ(cursor.transaction, nullptr);
  ASSERT_EQ(host_.seen.size(), 1u);
  EXPECT_EQ(host_.seen[0].code, RZ_NOTIFY_DBERROR);
  EXPECT_NE(host_.seen[0].error, 0);
  const std::string head = cp932("接続できません!\r\n\r\n");
  ASSERT_GT(host_.seen[0].text.size(), head.size());
  EXPECT_EQ(host_.seen[0].text.substr(0, head.size()), head);
  EXPECT_NE(host_.seen[0].text.find("password"), std::string::npos) << host_.seen[0].text;
  EXPECT_EQ(boxes.count, 1);
  EXPECT_EQ(boxes.text, host_.seen[0].text);
  EXPECT_EQ(store()->dbErrorText, nullptr);
}

TEST_F(Trans, AHandlerDestroyingTheControlLeavesThroughTheRecoveryPoint) {
  host_.destroy_on_dberror = true;
  rztest::BoxWatch boxes;
  RZ_DB_CURSOR cursor;
  const LRESULT answer = rzRecoveryRun(in_, control_, [&]() -> LRESULT { return rzDbCursorOpen(in_, &cursor) ? 1 : 0; });
  EXPECT_EQ(answer, -1);
  EXPECT_FALSE(IsWindow(control_));
  EXPECT_EQ(boxes.count, 0);
}

// Unarmed, the open ends without touching the freed control (ASan).
TEST_F(Trans, AHandlerDestroyingTheControlOutsideARecoveryPointEndsTheOpen) {
  host_.destroy_on_dberror = true;
  rztest::BoxWatch boxes;
  RZ_DB_CURSOR cursor;
  EXPECT_EQ(rzDbCursorOpen(in_, &cursor), nullptr);
  EXPECT_FALSE(IsWindow(control_));
  EXPECT_EQ(boxes.count, 0);
}

// A driver that answers the table-description request lets the engine
// describe the columns: the descriptions follow the column types and leave
// out the blob column and the compute.
TEST(TransDescribe, TheTableDescribesTheColumnsWhenTheDriverLetsIt) {
  rztest::Compiled c(kSource);
  ASSERT_NE(c.instance, nullptr);
  KVSTG_POOL* pool = kvstg_begin(0);
  rztest::ScriptedDriver driver(pool);
  DBI_TRANSACTION* t = &driver.block;
  driver.answers[RZ_DBATTR_TABLE_DESCRIBE] = 1;
  t->error = 7;
  const int16_t count = c.instance->row_store->cellCount;
  rzDbDescribe(c.instance, t, 1, count, 1);
  EXPECT_EQ(+t->error, 0);
  EXPECT_FALSE(driver.asked(22));
  struct Want {
    DWORD type, length, scale;
  } want[] = {{DBI_TYPE_CHAR, 14, 0}, {DBI_TYPE_DOUBLE, 44, 0}, {DBI_TYPE_DECIMAL, 88, 3}, {DBI_TYPE_DATE, 30, 0},
              {DBI_TYPE_LONG4, 44, 0}};
  ASSERT_NE(+t->columns, nullptr);
  ASSERT_EQ(shlist_get_count(t->columns), 5u);
  int i = 0;
  for (auto* d = static_cast<DBI_COLUMN*>(shlist_get_first(t->columns)); d;
       d = static_cast<DBI_COLUMN*>(shlist_get_next(t->columns)), ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d->type, want[i].type);
    EXPECT_EQ(d->length, want[i].length);
    EXPECT_EQ(d->scale, want[i].scale);
  }
  // char(12) keeps 13 bytes a value; its description one more. Only the
  // first columns asked for: the char column alone.
  rzDbDescribe(c.instance, t, 1, 2, 1);
  EXPECT_EQ(shlist_get_count(t->columns), 1u);
  // Without the answer, in a crosstab, or when the caller does not allow
  // it, the driver describes (request 22).
  struct Ask {
    DWORD answer;
    int32_t allow;
    uint16_t style;
  } asks[] = {{0, 1, 0}, {1, 0, 0}, {1, 1, RZ_STYLE_CROSSTAB}};
  for (const Ask& a : asks) {
    SCOPED_TRACE(testing::Message() << a.answer << " " << a.allow << " " << a.style);
    driver.answers[RZ_DBATTR_TABLE_DESCRIBE] = a.answer;
    driver.requests.clear();
    c.instance->presentation_style = a.style;
    rzDbDescribe(c.instance, t, 1, count, a.allow);
    EXPECT_TRUE(driver.asked(22));
  }
  c.instance->presentation_style = 0;
  DBI_CleanUpColumnList(t);
  kvstg_end(pool);
}

}  // namespace

namespace {

bool Pending(HWND window) {
  RECT update;
  const bool pending = GetUpdateRect(window, &update, FALSE) != 0;
  ValidateRect(window, nullptr);
  return pending;
}

}  // namespace

// A control's empty drop-down children are retrieved once with the
// transaction it lends them, which they give back; one that retrieves by
// need connects with a copy of its connection instead. The parent's column
// shows their rows.
TEST(DropdownChildren, AreRetrievedOnceWithTheLentTransaction) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  kvtest::SqliteFile db("codes.db");
  ASSERT_EQ(db.python("c.execute('create table codes (code text)')\n"
                      "c.executemany('insert into codes values (?)', [('c1',), ('c2',)])\nc.commit()"),
            "");
  const std::string library = dir + "/children.kvl";
  ASSERT_NO_FATAL_FAILURE(rztest::make_image_library(
      library, {{"d_child.rzo", "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n"
                                "table(column=(type=char(10) name=code dbname=\"code\") "
                                "retrieve=\"SELECT code FROM codes\")\r\n"}}));
  const char* list[] = {library.c_str(), nullptr};
  for (bool byNeed : {false, true}) {
    SCOPED_TRACE(byNeed ? "by need" : "at once");
    ASSERT_EQ(db.python("c.execute(\"delete from codes where code = 'c3'\")\nc.commit()"), "");
    rztest::Compiled parent(
        "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n"
        "table(column=(type=char(10) name=a dbname=\"a\"))\r\ndata(\"c1\")\r\n"
        "column(band=detail id=1 name=a tabsequence=10 x=\"1\" y=\"1\" height=\"18\" width=\"60\" "
        "ddrz.name=d_child ddrz.displaycolumn=code ddrz.datacolumn=code)\r\n");
    ASSERT_NE(parent.instance, nullptr);
    parent.instance->library_list = const_cast<char**>(list);
    parent.instance->library_count = 1;
    HWND window =
        rzCreateWindow(nullptr, "control", WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, parent.instance);
    ASSERT_NE(window, nullptr);
    RZ_OBJECT* column = parent.instance->detail_band->first_object;
    const RZ_EDITCTL* record = rzEditRecord(parent.instance, rzEditRecordIndex(parent.instance, column));
    ASSERT_TRUE(record && record->dropdown);
    RZ_INSTANCE* child = rzInstanceFromWindow(record->dropdown);
    ASSERT_NE(child, nullptr);
    if (byNeed) child->row_store->flags |= RZ_STORE_RETRIEVE_AS_NEEDED;

    // Nothing to lend: nothing is retrieved.
    rzDropdownRetrieveChildren(parent.instance, nullptr);
    EXPECT_EQ(child->row_store->primaryCount, 0);

    KVSTG_POOL* pool = kvstg_begin(0);
    DBI_TRANSACTION* t = nullptr;
    DBI_LogIn(pool, "SQLite", "", "", "", "", &t);
    DBI_Connect(t, db.path().c_str(), "", "", nullptr);
    ASSERT_EQ(+t->error, 0) << t->message;
    parent.instance->row_store->transaction = t;
    Pending(window);
    rzDropdownRetrieveChildren(parent.instance, column);
    // By need, the rows the child shows arrive first.
    const int32_t retrieved = child->row_store->primaryCount;
    if (byNeed)
      EXPECT_GE(retrieved, 1);
    else
      EXPECT_EQ(retrieved, 2);
    EXPECT_EQ(child->row_store->transaction, nullptr);
    EXPECT_EQ(+t->error, 0);
    EXPECT_TRUE(Pending(window)) << "the parent's column shows the child's rows";
    if (byNeed) {
      ASSERT_NE(child->row_store->dbVendor, nullptr);
      EXPECT_STREQ(child->row_store->dbVendor, "SQLite");
      EXPECT_STREQ(child->row_store->dbDatabase, db.path().c_str());
    } else {
      EXPECT_EQ(child->row_store->dbVendor, nullptr);
    }
    // A child holding rows keeps them (one retrieving by need holds the
    // database meanwhile).
    if (!byNeed) {
      ASSERT_EQ(db.python("c.execute(\"insert into codes values ('c3')\")\nc.commit()"), "");
    }
    rzDropdownRetrieveChildren(parent.instance, nullptr);
    EXPECT_EQ(child->row_store->primaryCount, retrieved);

    parent.instance->row_store->transaction = nullptr;
    DestroyWindow(window);
    DBI_Disconnect(t);
    kvstg_end(pool);
  }
}
