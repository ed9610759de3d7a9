// Posted actions against a SQLite table: an UPDATE post writes the posted
// changes (modify, insert, delete) and the table reads back in Python as
// the same changes made there in SQL; a refused post changes and sends
// nothing; the host's own transaction is neither committed nor rolled back
// by the post (the host's rollback undoes it); RETRIEVE re-reads.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "answering_host.h"
#include "core/api/rzwindow.h"
#include "kvdbi.h"
#include "kvrzentries.h"
#include "kvrzmsgs.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"
#include "sqlite_file.h"
#include "windows.h"

namespace {

LRESULT host_answer(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

const char kSource[] =
    "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\n"
    "table(column=(type=number name=id dbname=\"id\" key=yes update=yes) "
    "column=(type=char(20) name=name dbname=\"name\" update=yes) "
    "column=(type=number name=qty dbname=\"qty\" update=yes) "
    "retrieve=\"SELECT id, name, qty FROM emp ORDER BY id\" update=\"emp\" updatewhere=0)\r\n"
    "htmlgen(pagesize=\"10\")\r\n"
    "column(band=detail id=1 name=id tabsequence=0 x=\"0\" y=\"0\" height=\"18\" width=\"40\")\r\n"
    "column(band=detail id=2 name=name tabsequence=10 x=\"40\" y=\"0\" height=\"18\" width=\"60\")\r\n"
    "column(band=detail id=3 name=qty tabsequence=20 x=\"100\" y=\"0\" height=\"18\" width=\"40\" "
    "protect=\"0~tif(qty > 25, 1, 0)\")\r\n";

const char kCreate[] =
    "c.execute('create table emp (id integer primary key, name text, qty real)')\n"
    "c.executemany('insert into emp values (?, ?, ?)', [(1, 'a', 10), (2, \"b's\", 20), (3, 'c', 30)])\n";

class PostedDb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { kvtest::RegisterAnsweringHost<host_answer>("post_db_test_host"); }
  void SetUp() override {
    db_ = std::make_unique<kvtest::SqliteFile>("p.db");
    db_->trace();
    ASSERT_EQ(db_->python(std::string(kCreate) + "c.commit()"), "");
    pool_ = kvstg_begin(0);
    parent_ = CreateWindowExA(0, "post_db_test_host", "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
  }
  void TearDown() override {
    if (control_) DestroyWindow(control_);
    if (app_) DBI_Disconnect(app_);
    DestroyWindow(parent_);
    kvstg_end(pool_);
  }
  // The control with its own connection, or on the host's transaction.
  void make(bool hostTransaction) {
    in_ = static_cast<RZ_INSTANCE*>(rzCompile(kSource, nullptr, nullptr, 0));
    ASSERT_NE(in_, nullptr);
    control_ = rzCreateWindow(nullptr, "control", WS_CHILD, 0, 0, 100, 50, parent_, nullptr, nullptr, in_);
    ASSERT_NE(control_, nullptr);
    RZ_ROW_STORE* s = in_->row_store;
    if (hostTransaction) {
      DBI_LogIn(pool_, "Trace SQLite", "", "", "", "", &app_);
      DBI_Connect(app_, db_->path().c_str(), "", "", nullptr);
      ASSERT_EQ(+app_->error, 0) << app_->message;
      s->transaction = app_;
    } else {
      s->dbVendor = dup("Trace SQLite");
      s->dbDatabase = dup(db_->path().c_str());
      // Each field owns its text: the control erases and frees them one
      // by one.
      for (char** field : {&s->dbServer, &s->dbLogid, &s->dbLogpass, &s->dbUserid, &s->dbDatabasepass}) *field = dup("");
    }
    ASSERT_EQ(rzSendMessage(control_, RZ_PM_RETRIEVE, 0, 0), 3);
  }
  char* dup(const char* text) { return kvstg_strdup(in_->pool, text, in_->sub); }
  std::string table() { return db_->rows("select id, name, qty from emp order by id"); }
  // The same table after the SQL statements, made by Python on a fresh
  // copy in memory.
  std::string expected(const std::string& statements) {
    return db_->python(
        "c = sqlite3.connect(':memory:')\n" + std::string(kCreate) + statements +
        "for r in c.execute('select id, name, qty from emp order by id'): print('|'.join(map(str, r)))");
  }
  int16_t post(const char* action, const std::string& context) {
    return rzSetHTMLAction(control_, action, context.c_str());
  }

  std::unique_ptr<kvtest::SqliteFile> db_;
  KVSTG_POOL* pool_ = nullptr;
  HWND parent_ = nullptr, control_ = nullptr;
  RZ_INSTANCE* in_ = nullptr;
  DBI_TRANSACTION* app_ = nullptr;
};

// The changes of one page, as its client writes them: a modify found by
// key, a new row, a delete by key.
const char kChanges[] =
    "(htmlrz 0)(9)((ModifyRow 0 ((1 0 '1')) ((2 0 'it~'s') (3 0 '12.5')))"
    "(InsertRow 3 ((1 1) (2 0 'new') (3 0 '4')))(DeleteRow ((1 0 '2'))))";

TEST_F(PostedDb, UpdateWritesThePostedChanges) {
  ASSERT_NO_FATAL_FAILURE(make(false));
  EXPECT_EQ(post("UPDATE", kChanges), 1);
  EXPECT_EQ(table(), expected("c.execute(\"update emp set name = 'it''s', qty = 12.5 where id = 1\")\n"
                              "c.execute(\"insert into emp (name, qty) values ('new', 4)\")\n"
                              "c.execute('delete from emp where id = 2')\n"));
  // The control read the table again: the new row has its key now.
  EXPECT_EQ(rzSendMessage(control_, RZ_PM_ROWCOUNT, 0, 0), 3);
  EXPECT_EQ(rzSendMessage(control_, RZ_PM_MODIFIEDCOUNT, 0, 0), 0);
}

TEST_F(PostedDb, ARefusedPostSendsNothing) {
  ASSERT_NO_FATAL_FAILURE(make(false));
  const std::string before = table();
  const size_t statements = db_->traced(21).size();
  // Row 3 (qty 30) protects its quantity; a missing row; a column out of
  // range; an expression sort.
  const char* const contexts[] = {
      "(htmlrz 0)(9)((ModifyRow 0 ((1 0 '1')) ((2 0 'x')))(ModifyRow 2 ((1 0 '3')) ((3 0 '1'))))",
      "(htmlrz 0)(9)((ModifyRow 0 ((1 0 '1')) ((2 0 'x')))(DeleteRow ((1 0 '42'))))",
      "(htmlrz 0)(9)((ModifyRow 0 ((1 0 '1')) ((4 0 'x'))))",
  };
  for (const char* context : contexts) {
    EXPECT_EQ(post("UPDATE", context), -5) << context;
    EXPECT_EQ(rzSendMessage(control_, RZ_PM_MODIFIEDCOUNT, 0, 0), 0) << context;
  }
  EXPECT_EQ(post("SORT", "(htmlrz 0)(9)((SortString 'upper(name) A'))"), -5);
  EXPECT_EQ(post("SORT", "(htmlrz 0)(9)((SortString 'name A'))((ModifyRow 0 () ((1 0 '5'))))"), -5);
  EXPECT_EQ(db_->traced(21).size(), statements);
  EXPECT_EQ(table(), before);
}

TEST_F(PostedDb, TheHostsTransactionStaysTheHosts) {
  ASSERT_NO_FATAL_FAILURE(make(true));
  const std::string before = table();
  DBI_StartTran(app_);
  EXPECT_EQ(post("UPDATE", kChanges), 1);
  // Not committed: the host rolls back and the table is as it was.
  DBI_RollBack(app_);
  EXPECT_EQ(table(), before);
  // Committed by the host, as after its own Update.
  DBI_StartTran(app_);
  EXPECT_EQ(post("UPDATE", "(htmlrz 0)(9)((ModifyRow 0 ((1 0 '3')) ((2 0 'z'))))"), 1);
  DBI_Commit(app_);
  EXPECT_EQ(table(), expected("c.execute(\"update emp set name = 'z' where id = 3\")\n"));
  // RETRIEVE reads again and commits nothing.
  DBI_StartTran(app_);
  ASSERT_EQ(db_->python("c.execute(\"insert into emp values (7, 'q', 1)\")\nc.commit()"), "");
  EXPECT_EQ(post("PAGEFIRST", "(htmlrz 0)"), 0);
  EXPECT_EQ(post("RETRIEVE", "garbage the retrieve does not read"), 4);
  DBI_RollBack(app_);
}

}  // namespace
