// The catalogue and the extended column attributes over each DBMS driver
// with the same cases: SQLite on a fresh file, PostgreSQL on a database of
// its own on the test server (skipped, with the fixture's reason, where
// there is none), each through the trace driver, whose log shows which
// requests went out. An owner is the schema: "main" in SQLite, the session's
// current schema ("public") in PostgreSQL; another schema is an attached
// file or a schema of the database.
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include "dbicatalog_testing.h"
#include "kvdbisql.h"
#include "pg_server.h"

namespace {

class DriverCatalogue : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    pool_ = kvstg_begin(0);
    if (postgres() && !PgServer::get().available()) GTEST_SKIP() << PgServer::get().reason();
    dir_ = ::testing::TempDir() + "kvcatXXXXXX";
    ASSERT_NE(mkdtemp(dir_.data()), nullptr);
    WriteProfileStringA("DBTrace", "LogFile", (dir_ + "/trace.log").c_str());
    const std::string driver = std::string("Trace ") + GetParam();
    if (postgres()) {
      db_ = std::make_unique<PgDatabase>();
      ASSERT_EQ(db_->created(), "");
      const PgServer& s = PgServer::get();
      DBI_LogIn(pool_, driver.c_str(), s.servername().c_str(), s.user().c_str(), s.password().c_str(), "", &t_);
      DBI_Connect(t_, db_->name().c_str(), "", "", "");
    } else {
      DBI_LogIn(pool_, driver.c_str(), "", "", "", "", &t_);
      DBI_Connect(t_, (dir_ + "/c.db").c_str(), "", "", "");
    }
    ASSERT_EQ(+t_->error, 0) << t_->message;
  }
  void TearDown() override {
    if (t_) DBI_Disconnect(t_);
    WriteProfileStringA("DBTrace", "LogFile", nullptr);
    if (!dir_.empty()) {
      for (const char* f : {"/c.db", "/other.db", "/trace.log"}) unlink((dir_ + f).c_str());
      rmdir(dir_.c_str());
    }
    kvstg_end(pool_);
    db_.reset();
  }
  bool postgres() const { return std::string(GetParam()) == "PostgreSQL"; }
  // How many requests of that name the trace log holds.
  int logged(const std::string& name) {
    std::ifstream in(dir_ + "/trace.log");
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(" " + name + " ") != std::string::npos;
    return n;
  }
  // The connection's default schema.
  std::string schema() const { return postgres() ? "public" : "main"; }
  void run(const std::string& sql) {
    DBI_RuntimeExecute(t_, nullptr, 0, sql.c_str());
    ASSERT_EQ(+t_->error, 0) << sql << ": " << t_->message;
    DBI_Cancel(t_);
  }
  // Makes the schema "other" with the table of the statement in it.
  void other_schema(const std::string& create) {
    if (postgres())
      run("create schema other");
    else
      run("attach database '" + dir_ + "/other.db' as other");
    run(create);
  }
  static std::vector<std::string> names(SH_LIST* tables) { return table_names(tables); }
  DBI_TABLE* table(const char* name) { return new_table(pool_, name); }
  void drop(DBI_TABLE* r) { drop_table(pool_, r); }
  DWORD ask(int code, const char* a, const char* c, const char* owner) {
    return ask_attribute(t_, code, a, c, owner);
  }

  KVSTG_POOL* pool_ = nullptr;
  DBI_TRANSACTION* t_ = nullptr;
  std::string dir_;
  std::unique_ptr<PgDatabase> db_;
};

TEST_P(DriverCatalogue, TablesAreListedWithTheirSchema) {
  run("create table orders(id integer primary key, note text)");
  run("create table items(id int)");
  run("create view big as select * from orders where id > 10");
  SH_LIST* user = nullptr;
  DBI_DatabaseLoad(t_, &user);
  EXPECT_EQ(names(user), (std::vector<std::string>{schema() + ".big", schema() + ".items", schema() + ".orders"}));
  DBI_DeleteDir(pool_, user);
  // The system tables are the DBMS's own, none of the user's among them.
  SH_LIST* system = nullptr;
  DBI_SystemDatabaseLoad(t_, nullptr, &system);
  EXPECT_GT(shlist_get_count(system), 0u);
  for (const std::string& n : names(system)) EXPECT_EQ(n.find(".orders"), std::string::npos) << n;
  DBI_DeleteDir(pool_, system);
  for (const char* name : {"Orders", "orders", "nowhere"}) {
    DBI_TABLE* r = table(name);
    DWORD found = 7;
    DBI_TableLoad(t_, r, &found);
    EXPECT_EQ(found, strcmp(name, "nowhere") != 0 ? (DWORD)(uintptr_t)r : 0u) << name;
    drop(r);
  }
}

TEST_P(DriverCatalogue, ExplodeFindsColumnsKeysAndForeignKeys) {
  run("create table head(id integer not null primary key, name text not null)");
  run("create table line(ord integer not null references head(id), pos integer not null, item varchar(20) default "
      "'x', qty decimal(10,2), primary key(ord, pos))");
  run("create table loose(code varchar(10) not null, n real)");
  run("create unique index loose_code on loose(code)");
  run("create table bare(a int)");
  struct Case {
    const char* table;
    const char* key;  // the key record's column, "" for none
    const char* columns;  // name, nulls and key mark of each catalogue column
    int asked199;         // whether the driver was asked for a unique index
  } cases[] = {
      {"head", "id", "id NY name N-", 0},
      {"line", "pos", "ord NY pos NY item Y- qty Y-", 0},  // two key columns: the later one stays
      {"loose", "code", "code N- n Y-", 1},                // the unique index, found by request 199
      {"bare", "", "a Y-", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const int before = logged("TABLE_EXPLODE_NEXT");
    DBI_TABLE* r = table(c.table);
    DBI_TableExplode(t_, r, 1);
    EXPECT_EQ(+t_->error, 0) << t_->message;
    auto* key = (DBI_PRIMARY_KEY*)r->primarykey;
    EXPECT_EQ(std::string(key ? key->name : ""), c.key);
    std::string columns;
    for (auto* col = (DBI_TABLE_COLUMN*)shlist_get_first(r->columns); col;
         col = (DBI_TABLE_COLUMN*)shlist_get_next(r->columns))
      columns += (columns.empty() ? "" : " ") + std::string(col->name) + " " + (char)col->nulls +
                 (char)(col->keymember ? col->keymember : '-');
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(logged("TABLE_EXPLODE_NEXT") - before, c.asked199);
    EXPECT_EQ(shlist_get_count(r->described), shlist_get_count(r->columns));
    drop(r);
  }

  DBI_TABLE* line = table("line");
  DBI_TableExplode(t_, line, 1);
  std::vector<std::string> described;
  for (auto* c = (DBI_COLUMN*)shlist_get_first(line->described); c; c = (DBI_COLUMN*)shlist_get_next(line->described))
    described.push_back(std::string(c->name) + " " + std::to_string(c->type) + " " + std::to_string(c->length) + " " +
                        std::to_string(c->nulls) + " " + (c->initialvalue ? "d" : "-") + " " +
                        std::to_string(c->position));
  const std::string decimal = std::to_string(sizeof(SH_DEC));
  EXPECT_EQ(described, (std::vector<std::string>{"ord 22 4 21 - 1", "pos 22 4 21 - 2", "item 2 41 20 d 3",
                                                 "qty 4 " + decimal + " 20 - 4"}));
  // The key record of two key columns is the later one's, with its type.
  auto* key = (DBI_PRIMARY_KEY*)line->primarykey;
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(std::string(key->name) + " " + std::to_string(key->type) + " " + std::to_string(key->position), "pos 22 2");
  ASSERT_EQ(shlist_get_count(line->foreignkeys), 1u);
  auto* fk = (DBI_FOREIGN_KEY*)shlist_get_first(line->foreignkeys);
  EXPECT_EQ(std::string(fk->column) + ">" + fk->table + "." + fk->refcolumn, "ord>head.id");
  drop(line);

  DWORD refs = 0;
  DBI_TABLE* head = table("head");
  DBI_PrimaryKeyReferences(t_, head, nullptr, 0, &refs);
  EXPECT_EQ(names((SH_LIST*)(uintptr_t)refs), (std::vector<std::string>{schema() + ".line"}));
  DBI_DeleteDir(pool_, (SH_LIST*)(uintptr_t)refs);
  drop(head);

  // A table that does not exist fails with the DBMS's message.
  DBI_TABLE* none = table("nope");
  DBI_TableExplode(t_, none, 1);
  EXPECT_NE(+t_->error, 0);
  EXPECT_NE(std::string(t_->message).find("nope"), std::string::npos) << t_->message;
  EXPECT_EQ(+none->described, nullptr);
  drop(none);
}

TEST_P(DriverCatalogue, UniqueKeyNamesTheKeyColumnsOfTheOwnersTable) {
  run("create table k2(a int, b int, c int, primary key(b, a))");
  run("create table ku(a int, b varchar(5) not null unique)");
  run("create table k0(a int)");
  other_schema("create table other.ko(x int primary key)");
  struct Case {
    const char* table;
    std::string owner;  // "-": none given
    const char* key;    // null: no key
  } cases[] = {{"k2", "-", "b,a"}, {"ku", schema(), "b"}, {"k0", "", nullptr}, {"ko", "other", "x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    DWORD key = 1;
    DBI_UniqueKey(t_, c.table, c.owner == "-" ? nullptr : c.owner.c_str(), &key);
    EXPECT_EQ(+t_->error, 0) << t_->message;
    std::string names;
    for (const char* n = (const char*)(uintptr_t)key; n && *n; n += strlen(n) + 1)
      names += (names.empty() ? "" : ",") + std::string(n);
    EXPECT_EQ(key ? names : std::string("(none)"), c.key ? c.key : "(none)");
    DBI_FreeMem(t_, (void*)(uintptr_t)key);
  }
  // Without its owner the other schema's table is not found.
  DWORD key = 0;
  DBI_UniqueKey(t_, "ko", nullptr, &key);
  EXPECT_NE(+t_->error, 0);
  EXPECT_EQ(key, 0u);
}

TEST_P(DriverCatalogue, AttributesComeFromTheCatalogueTablesAndMissingOnesAreEmpty) {
  run("create table emp(id int, name varchar(20))");
  run("create table dept(did int, dname varchar(20))");
  // Without any catalogue table: empty hashes, no column record, a table
  // record without a comment.
  DBI_FormatHash(t_);
  ASSERT_NE(+t_->formathash, nullptr);
  EXPECT_EQ(shhash_get_first((SH_HASH*)t_->formathash), nullptr);
  EXPECT_EQ(ask(64, "name", "emp", nullptr), 0u);
  auto* tables = (SH_LIST*)(uintptr_t)ask(70, "emp", nullptr, nullptr);
  EXPECT_EQ(names(tables), (std::vector<std::string>{schema() + ".emp"}));
  DBI_DeleteDir(pool_, tables);
  tables = (SH_LIST*)(uintptr_t)ask(70, "nowhere", nullptr, nullptr);
  EXPECT_EQ(shlist_get_count(tables), 0u);
  DBI_DeleteDir(pool_, tables);

  run("create table kvcatcol(tabname varchar(30), tabowner varchar(30), colname varchar(30), collabel varchar(30), "
      "colhead varchar(30), colfmt varchar(30), colvld varchar(30), coledit varchar(30), colinit varchar(30), colcmnt "
      "varchar(30))");
  run("insert into kvcatcol values('emp', null, 'name', 'Name:', 'Employee', 'upper', 'nonempty', 'names', 'x', 'c')");
  run("insert into kvcatcol values('dept', null, 'dname', 'Dept:', null, null, null, null, null, null)");
  run("create table kvcattbl(tabname varchar(30), tabowner varchar(30), tabcmnt varchar(30))");
  run("insert into kvcattbl values('emp', '" + schema() + "', 'the staff')");
  run("create table kvcatfmt(fmtname varchar(30), fmtfrmt varchar(30), fmttype int, fmtjust varchar(1))");
  run("insert into kvcatfmt values('upper', '!@@@', 14, null)");
  run("create table kvcatvld(valname varchar(30), valvald varchar(30), valtype int, valcntr int, valmsg varchar(30))");
  run("insert into kvcatvld values('nonempty', 'len(gettext()) > 0', 14, 0, 'Say something')");

  struct Case {
    const char* column;
    const char* table;
    std::string owner;  // "-": none given
    const char* attributes;  // label|heading|format|rule|style|initial|comment, "(none)"
  } cases[] = {
      {"NAME", "Emp", schema(), "Name:|Employee|upper|nonempty|names|x|c"},
      {"name", "emp", "-", "Name:|Employee|upper|nonempty|names|x|c"},
      {"id", "emp", "-", "(none)"},
      {"name", "emp", "other", "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column);
    auto* r = (DBI_COLUMN*)(uintptr_t)ask(64, c.column, c.table, c.owner == "-" ? nullptr : c.owner.c_str());
    auto text = [](const char* s) { return s ? std::string(s) : std::string("-"); };
    EXPECT_EQ(r ? text(r->label) + "|" + text(r->heading) + "|" + text(r->displayformat) + "|" + text(r->validation) +
                      "|" + text(r->editstyle) + "|" + text(r->initialvalue) + "|" + text(r->tag)
                : std::string("(none)"),
              c.attributes);
    if (r) {
      SH_LIST* one = shlist_new(pool_, nullptr);
      shlist_insert(one, r);
      t_->columns = one;
      DBI_CleanUpColumnList(t_);
    }
  }
  tables = (SH_LIST*)(uintptr_t)ask(70, "emp", nullptr, nullptr);
  auto* emp = (DBI_TABLE*)shlist_get_first(tables);
  ASSERT_NE(emp, nullptr);
  EXPECT_STREQ(emp->comment, "the staff");
  DBI_DeleteDir(pool_, tables);

  DBI_FormatHash(t_);
  DBI_ValidHash(t_);
  auto* format = (DBI_ATTRIBUTE*)shhash_search((SH_HASH*)t_->formathash, "upper");
  auto* rule = (DBI_ATTRIBUTE*)shhash_search((SH_HASH*)t_->validhash, "nonempty");
  ASSERT_NE(format, nullptr);
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(std::string(format->value) + " " + std::to_string(format->kind), "!@@@ 14");
  EXPECT_EQ(std::string(rule->value) + " " + rule->second, "len(gettext()) > 0 Say something");
}

// A new edit style goes through the driver's statements into the catalogue
// table and joins the hash; a changed row replaces the stored one.
TEST_P(DriverCatalogue, EditStylesAreWrittenBackAndReadAgain) {
  run("create table kvcatedt(edtname varchar(30), edtedit varchar(30), edtvalue varchar(30), edtctrl int, edtseqn int, "
      "edtflag int, primary key(edtname, edtseqn))");
  DBI_EditStyleHash(t_);
  auto entry = [&](const char* value, DWORD kind, DWORD row) { return new_style_row(pool_, "active", value, kind, row); };
  auto rows = [&]() {
    std::string out;
    DBI_EditStyleHash(t_);
    auto* hash = (SH_HASH*)t_->edithash;
    for (auto* e = (DBI_ATTRIBUTE*)shhash_search(hash, "active"); e; e = (DBI_ATTRIBUTE*)shhash_searchNext(hash, "active"))
      out += std::string(e->value) + "/" + std::to_string(e->kind) + " ";
    return out;
  };
  for (const char* second : {"Y", "J"}) {
    SCOPED_TRACE(second);
    SH_LIST* style = shlist_new(pool_, nullptr);
    for (auto* e : {entry("It's on", 85, 1), entry(second, 0, 2), entry("N", 0, 3)}) shlist_insert(style, e);
    DBI_EditUpdate(t_, style, 0);
    EXPECT_EQ(+t_->error, 0) << t_->message;
    EXPECT_EQ(rows(), "It's on/85 " + std::string(second) + "/0 N/0 ");
    drop_style_rows(pool_, style);
  }
}

// The extended describe: each column its table and its attributes, the
// display format as its text. The FROM clause's names are checked by the
// driver (request 19); a driver that does not check them yet cannot have
// its statements taken apart.
TEST_P(DriverCatalogue, DescribeExtraGivesColumnsTheirTablesAndAttributes) {
  t_->argc = (DWORD)(uintptr_t)"emp";
  t_->request = 19;
  DBI_AttrInfo(t_);
  if (t_->error) GTEST_SKIP() << GetParam() << " does not check names: " << t_->message;
  run("create table emp(id int, name varchar(20))");
  run("create table dept(did int, dname varchar(20))");
  run("create table kvcatcol(tabname varchar(30), tabowner varchar(30), colname varchar(30), collabel varchar(30), "
      "colhead varchar(30), colfmt varchar(30), colvld varchar(30), coledit varchar(30), colinit varchar(30), colcmnt "
      "varchar(30))");
  run("insert into kvcatcol values('emp', null, 'name', 'Name:', null, 'upper', null, null, null, null)");
  run("insert into kvcatcol values('dept', null, 'dname', 'Dept:', null, null, null, null, null, null)");
  run("create table kvcatfmt(fmtname varchar(30), fmtfrmt varchar(30), fmttype int, fmtjust varchar(1))");
  run("insert into kvcatfmt values('upper', '!@@@', 14, null)");
  const char* sql = "select e.name, dname from emp e, dept";
  DBI_Prepare(t_, sql, 1);
  SH_LIST* columns = nullptr;
  DBI_Describe(t_, 1, &columns);
  ASSERT_EQ(+t_->error, 0) << t_->message;
  SH_LIST* out = nullptr;
  DBI_DescribeExtra(t_, sql, &out);
  std::string got;
  for (auto* d = (DBI_COLUMN*)shlist_get_first(out); d; d = (DBI_COLUMN*)shlist_get_next(out))
    got += std::string(d->name) + ":" + (d->label ? d->label : "-") + ":" +
           (d->displayformat ? d->displayformat : "-") + ":" + (d->table ? ((DBI_TABLE*)d->table)->name : "-") + " ";
  EXPECT_EQ(got, "name:Name::!@@@:emp dname:Dept::-:dept ");
  DBI_CleanUpColumnList(t_);
  DBI_Cancel(t_);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DriverCatalogue, ::testing::Values("SQLite", "PostgreSQL"));

// What PostgreSQL has and SQLite has not: functions and procedures with
// their definitions, view definitions, plans, and failures with their
// SQLSTATE that leave an open transaction usable.
class PostgresCatalogue : public DriverCatalogue {};

TEST_P(PostgresCatalogue, ProceduresViewsPlansAndFailures) {
  run("create table p(a int)");
  run("create view pv as select a from p");
  run("create function total(a int) returns numeric language sql as 'select 12.34'");
  run("create procedure touch(x int) language sql as 'select 1'");
  SH_LIST* procs = nullptr;
  DBI_ProcInfo(t_, &procs);
  EXPECT_EQ(+t_->error, 0) << t_->message;
  std::vector<std::string> listed;
  for (auto* p = (DBI_PROC*)shlist_get_first(procs); p; p = (DBI_PROC*)shlist_get_next(procs))
    listed.push_back(std::string(p->owner) + "." + p->name + " " + std::to_string(p->hasresult) + " " +
                     std::to_string(p->returntype));
  EXPECT_EQ(listed, (std::vector<std::string>{"public.total 1 4", "public.touch 0 0"}));
  DBI_DeleteProcDir(pool_, procs);

  struct Case {
    const char* what;
    std::function<void(char**)> ask;
    const char* found;  // a part of the text, null: no text
  } cases[] = {
      {"function", [&](char** out) { DBI_ProcText(t_, "total", out); }, "12.34"},
      {"owner.function", [&](char** out) { DBI_ProcText(t_, "public.TOTAL", out); }, "12.34"},
      {"no function", [&](char** out) { DBI_ProcText(t_, "nowhere", out); }, nullptr},
      {"view", [&](char** out) { DBI_ViewText(t_, nullptr, "pv", out); }, "FROM p"},
      {"table as view", [&](char** out) { DBI_ViewText(t_, "public", "p", out); }, nullptr},
      {"plan", [&](char** out) { DBI_ExecPlan(t_, "select * from p where a = 1", out); }, "Seq Scan on p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char* text = (char*)1;
    c.ask(&text);
    EXPECT_EQ(+t_->error, 0) << t_->message;
    if (c.found) {
      ASSERT_NE(text, nullptr);
      EXPECT_NE(std::string(text).find(c.found), std::string::npos) << text;
    } else {
      EXPECT_EQ(text, nullptr);
    }
    DBI_FreeMem(t_, text);
  }

  // A failing catalogue request inside a transaction fails alone.
  DBI_StartTran(t_);
  run("insert into p values(1)");
  DBI_TABLE* none = table("nope");
  DBI_TableExplode(t_, none, 1);
  EXPECT_EQ(+t_->error, -99999);  // SQLSTATE 42P01 is no decimal number
  EXPECT_EQ(std::string(t_->message).rfind("SQLSTATE 42P01: ", 0), 0u) << t_->message;
  drop(none);
  char* plan = nullptr;
  DBI_ExecPlan(t_, "select * from nowhere", &plan);
  EXPECT_EQ(plan, nullptr);
  EXPECT_EQ(std::string(t_->message).rfind("SQLSTATE 42P01: ", 0), 0u) << t_->message;
  run("insert into p values(2)");
  DBI_Commit(t_);
  EXPECT_EQ(+t_->error, 0) << t_->message;
  EXPECT_EQ(db_->psql("select count(*) from p"), "2\n");
}

// Script declarations of the functions and procedures of the database: the
// procedure list (request 73) and each one's parameters (request 30)
// together. The connection's user owns the schema of its name: its
// routines are listed without the owner, whose name the alias still
// carries; a name with the alias delimiter in it gets "~" before each.
TEST_P(PostgresCatalogue, ProcedureDeclarationsOfTheDatabase) {
  const std::string user = PgServer::get().user();
  run("create schema \"" + user + "\"");
  run("create procedure public.touch() language sql as 'select 1'");
  run("create function public.total(a int, b double precision) returns numeric language sql as 'select 12.34'");
  run("create function public.halves(x int, out half int, inout rest int) language sql as 'select x / 2, x % 2'");
  run("create procedure public.stamp(inout d date, t time, ts timestamp) language sql as 'select d'");
  run("create function public.\"odd\"\"one\"() returns text language sql as 'select 1::text'");
  run("create function \"" + user + "\".mine(s text) returns date language sql as 'select current_date'");
  char* old = t_->userid;
  t_->userid = kvstg_strdup(t_->pool, user.c_str(), nullptr);
  if (old) kvstg_fee(t_->pool, old);

  char list[256];
  ASSERT_EQ(DBI_PubProcList(t_, list, sizeof list), 0) << t_->message;
  // The session's schema (the user's, first on the search path) comes first.
  EXPECT_EQ(std::string(list), "mine\r\npublic.halves\r\npublic.odd\"one\r\npublic.stamp\r\npublic.total\r\npublic.touch\r\n");

  struct Case {
    const char* name;
    std::string want;
  } cases[] = {
      {"public.touch", "subroutine touch() RPCFUNC ALIAS FOR \"public.touch\""},
      {"public.total", "function decimal total(long a,double b) RPCFUNC ALIAS FOR \"public.total\""},
      {"public.halves", "subroutine halves(long x,ref long half,ref long rest) RPCFUNC ALIAS FOR \"public.halves\""},
      {"public.stamp", "subroutine stamp(ref date d,time t,datetime ts) RPCFUNC ALIAS FOR \"public.stamp\""},
      {"public.odd\"one", "function string odd\"one() RPCFUNC ALIAS FOR \"public.~\"odd~\"~\"one~\"\""},
      {"mine", "function date mine(string s) RPCFUNC ALIAS FOR \"" + user + ".mine\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[256] = "";
    EXPECT_EQ(DBI_PubProcRPCSyntax(t_, c.name, buffer, sizeof buffer), 0) << t_->message;
    EXPECT_EQ(buffer, c.want);
    EXPECT_EQ(+t_->columns, nullptr);
  }
  char small[16];
  EXPECT_EQ(DBI_PubProcRPCSyntax(t_, "public.total", small, sizeof small), DBI_SYNTAX_NO_ROOM);
  EXPECT_EQ(DBI_PubProcRPCSyntax(t_, "total", small, sizeof small), DBI_ERROR_RUNTIME);  // not the user's
  const std::string qualified = user + ".mine";  // the user's own are named without the owner
  EXPECT_EQ(DBI_PubProcRPCSyntax(t_, qualified.c_str(), small, sizeof small), DBI_ERROR_RUNTIME);
}

INSTANTIATE_TEST_SUITE_P(Drivers, PostgresCatalogue, ::testing::Values("PostgreSQL"));

}  // namespace
