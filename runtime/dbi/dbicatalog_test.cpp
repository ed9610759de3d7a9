// The catalogue over the SQLite driver (through the trace driver, whose log
// shows which requests went out): the table lists, a table's explode into
// described columns, catalogue columns, keys and foreign keys, the unique
// key, the references to a primary key and the texts of views and plans.
#include <string>
#include <vector>

#include "dbicatalog_testing.h"
#include "dbimock_testing.h"
#include "dbisqlite_testing.h"
#include "kvdbicat.h"

namespace {

class Catalogue : public SqliteBlock {
 protected:
  static std::vector<std::string> names(SH_LIST* tables) { return table_names(tables); }
  DBI_TABLE* table(const char* name) { return new_table(pool_, name); }
  void drop(DBI_TABLE* r) { drop_table(pool_, r); }
};

TEST_F(Catalogue, UserAndSystemTablesAreListedByOwner) {
  run("create table orders(id integer primary key autoincrement, note text)");
  run("create table items(id int)");
  run("create view big as select * from orders where id > 10");
  run("create index items_id on items(id)");
  SH_LIST* user = nullptr;
  DBI_DatabaseLoad(t_, &user);
  EXPECT_EQ(names(user), (std::vector<std::string>{"main.big", "main.items", "main.orders"}));
  SH_LIST* system = nullptr;
  DBI_SystemDatabaseLoad(t_, nullptr, &system);
  EXPECT_EQ(names(system), (std::vector<std::string>{"main.sqlite_schema", "main.sqlite_sequence", "temp.sqlite_temp_schema"}));
  // The old list handed to the system load is the driver's to free.
  SH_LIST* again = nullptr;
  DBI_SystemDatabaseLoad(t_, system, &again);
  EXPECT_EQ(names(again).size(), 3u);
  DBI_DeleteDir(pool_, again);
  DBI_DeleteDir(pool_, user);
  // One table looked up by name, in any case.
  for (const char* name : {"Orders", "nowhere"}) {
    DBI_TABLE* r = table(name);
    DWORD found = 7;
    DBI_TableLoad(t_, r, &found);
    EXPECT_EQ(found, strcmp(name, "Orders") == 0 ? (DWORD)(uintptr_t)r : 0u) << name;
    drop(r);
  }
}

// Each table's explode: which column becomes the key record, whether the
// driver had to find a key itself (request 199), whether the table has a row
// id no column stands for.
TEST_F(Catalogue, ExplodeFillsColumnsKeysAndForeignKeys) {
  run("create table head(id integer primary key, name text not null)");
  run("create table line(ord integer not null references head(id), pos integer not null, item varchar(20) default "
      "'x', qty decimal(10,2), primary key(ord, pos))");
  run("create table loose(code text not null, n real)");
  run("create unique index loose_code on loose(code)");
  run("create table bare(a blob)");
  struct Case {
    const char* table;
    const char* key;  // the key record's column, "" for none
    int asked199;
    DWORD rowidentity;
  } cases[] = {
      {"head", "id", 0, 0},     // the INTEGER PRIMARY KEY is the row id
      {"line", "pos", 0, 1},    // two key columns: the later one stays
      {"loose", "code", 1, 1},  // the unique index found by the driver
      {"bare", "", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const int before = logged("TABLE_EXPLODE_NEXT");
    DBI_TABLE* r = table(c.table);
    DBI_TableExplode(t_, r, 1);
    EXPECT_EQ(+t_->error, 0) << t_->message;
    EXPECT_EQ(logged("TABLE_EXPLODE_NEXT") - before, c.asked199);
    auto* key = (DBI_PRIMARY_KEY*)r->primarykey;
    EXPECT_EQ(std::string(key ? key->name : ""), c.key);
    EXPECT_EQ(+r->rowidentity, c.rowidentity);
    EXPECT_EQ(+r->columncount, shlist_get_count(r->columns));
    drop(r);
  }

  DBI_TABLE* line = table("line");
  DBI_TableExplode(t_, line, 1);
  // The described columns: names, types, nulls, defaults.
  std::vector<std::string> described;
  for (auto* c = (DBI_COLUMN*)shlist_get_first(line->described); c; c = (DBI_COLUMN*)shlist_get_next(line->described))
    described.push_back(std::string(c->name) + " " + std::to_string(c->type) + " " + std::to_string(c->nulls) + " " +
                        (c->initialvalue ? c->initialvalue : "-") + " " + std::to_string(c->length));
  EXPECT_EQ(described, (std::vector<std::string>{"ord 22 21 - 4", "pos 22 21 - 4", "item 2 20 'x' 41",
                                                 "qty 4 20 - " + std::to_string(sizeof(SH_DEC))}));
  // The catalogue columns with their key marks, and the key record's type.
  std::vector<std::string> columns;
  for (auto* c = (DBI_TABLE_COLUMN*)shlist_get_first(line->columns); c;
       c = (DBI_TABLE_COLUMN*)shlist_get_next(line->columns))
    columns.push_back(std::string(c->name) + " " + c->nativetype + " " + (char)c->nulls + (char)(c->keymember ? c->keymember : '-') +
                      std::to_string(c->position));
  EXPECT_EQ(columns, (std::vector<std::string>{"ord INTEGER NY1", "pos INTEGER NY2", "item varchar(20) Y-3",
                                               "qty decimal(10,2) Y-4"}));
  auto* key = (DBI_PRIMARY_KEY*)line->primarykey;
  EXPECT_EQ(+key->type, (DWORD)DBI_TYPE_LONG4);
  EXPECT_EQ(+key->position, 2u);
  EXPECT_STREQ(key->nativetype, "INTEGER");
  ASSERT_EQ(shlist_get_count(line->foreignkeys), 1u);
  auto* fk = (DBI_FOREIGN_KEY*)shlist_get_first(line->foreignkeys);
  EXPECT_EQ(std::string(fk->column) + ">" + fk->table + "." + fk->refcolumn, "ord>head.id");

  // The references to head's key, and a table that does not exist.
  DWORD refs = 0;
  DBI_TABLE* head = table("head");
  DBI_PrimaryKeyReferences(t_, head, nullptr, 0, &refs);
  EXPECT_EQ(names((SH_LIST*)(uintptr_t)refs), (std::vector<std::string>{"main.line"}));
  DBI_DeleteDir(pool_, (SH_LIST*)(uintptr_t)refs);
  DBI_TABLE* none = table("nope");
  DBI_TableExplode(t_, none, 1);
  EXPECT_EQ(+t_->error, -1);
  EXPECT_STREQ(t_->message, "no such table: main.nope");
  EXPECT_EQ(+none->described, nullptr);
  drop(none);
  drop(head);
  drop(line);
}

TEST_F(Catalogue, ExplodeOfADescribeOnlyTableStopsAfterTheDescribe) {
  run("create table d(a int primary key, b text)");
  DBI_TABLE* r = table("d");
  r->describeonly = 1;
  DBI_TableExplode(t_, r, 1);
  EXPECT_EQ(shlist_get_count(r->described), 2u);
  EXPECT_EQ(+r->columns, nullptr);
  EXPECT_EQ(logged("TABLE_COLUMNS"), 0);
  drop(r);
}

TEST_F(Catalogue, UniqueKeyNamesTheKeyColumns) {
  run("create table k2(a int, b int, c int, primary key(b, a))");
  run("create table ku(a int, b text not null unique)");
  run("create table k0(a int)");
  run(("attach database '" + dir_ + "/other.db' as other").c_str());
  run("create table other.ko(x int primary key)");
  struct Case {
    const char* table;
    const char* owner;
    const char* key;  // null: no key
  } cases[] = {{"k2", nullptr, "b,a"}, {"ku", "main", "b"}, {"k0", "", nullptr}, {"ko", "other", "x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    DWORD key = 1;
    DBI_UniqueKey(t_, c.table, c.owner, &key);
    EXPECT_EQ(+t_->error, 0) << t_->message;
    // The names, each terminated, end at an empty name.
    std::string names;
    for (const char* n = (const char*)(uintptr_t)key; n && *n; n += strlen(n) + 1) names += (names.empty() ? "" : ",") + std::string(n);
    EXPECT_EQ(key ? names : std::string("(none)"), c.key ? c.key : "(none)");
    DBI_FreeMem(t_, (void*)(uintptr_t)key);
  }
  DWORD key = 0;
  DBI_UniqueKey(t_, "ko", nullptr, &key);
  EXPECT_EQ(+t_->error, -1);
  EXPECT_STREQ(t_->message, "no such table: main.ko");
  unlink((dir_ + "/other.db").c_str());
}

TEST_F(Catalogue, ViewTextsPlansAndProcedures) {
  run("create table p(a int)");
  run("create view pv as select a from p");
  char* text = nullptr;
  DBI_ViewText(t_, nullptr, "pv", &text);
  EXPECT_STREQ(text, "CREATE VIEW pv as select a from p");
  DBI_FreeMem(t_, text);
  DBI_ViewText(t_, "main", "p", &text);
  EXPECT_EQ(text, nullptr);
  DBI_ExecPlan(t_, "select * from p where a = 1", &text);
  EXPECT_STREQ(text, "SCAN p\r\n");
  DBI_FreeMem(t_, text);
  DBI_ExecPlan(t_, "select * from nowhere", &text);
  EXPECT_EQ(text, nullptr);
  EXPECT_STREQ(t_->message, "no such table: nowhere");
  SH_LIST* procs = nullptr;
  DBI_ProcInfo(t_, &procs);
  EXPECT_EQ(+t_->error, 0);
  EXPECT_EQ(shlist_get_count(procs), 0u);
  DBI_DeleteProcDir(pool_, procs);
  DBI_ProcText(t_, "x", &text);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(+t_->error, 999);
}

// The explode's requests in order over the mock driver, by what the driver
// answers: which are sent, where the explode stops, and that the error of
// the optional foreign keys does not stay.
class ExplodeRequests : public MockDriver {
 protected:
  // The answer of request 10: two catalogue columns, the first an identity
  // or the second a key member as asked.
  SH_LIST* columns(bool identity, const char* keys) {
    SH_LIST* list = shlist_new(pool_, nullptr);
    for (int i = 0; i < 2; ++i) {
      auto* c = (DBI_TABLE_COLUMN*)kvstg_alc(pool_, sizeof(DBI_TABLE_COLUMN), nullptr);
      memset(c, 0, sizeof *c);
      snprintf(c->name, sizeof c->name, "c%d", i + 1);
      c->identity = identity && i == 0;
      c->keymember = keys[i];
      shlist_insert(list, c);
    }
    return list;
  }
};

TEST_F(ExplodeRequests, RequestsFollowWhatTheDriverAnswers) {
  using V = std::vector<int>;
  struct Case {
    const char* what;
    int keys;
    bool describeonly, identity, fail9, fail11, fail200;
    const char* marks;  // key marks of the two columns
    DWORD answer182;
    V requests;
    const char* key;     // the key record's column
    DWORD rowidentity;
  } cases[] = {
      {"no key known", 1, false, false, false, false, false, "--", 1, {9, 10, 11, 11, 182, 199, 200}, "", 1},
      {"without keys", 0, false, false, false, false, false, "--", 0, {9, 10, 11, 11, 182}, "", 0},
      {"an identity column", 1, false, true, false, false, false, "--", 1, {9, 10, 11, 11, 199, 200}, "", 0},
      {"two key columns", 1, false, false, false, false, false, "YY", 0, {9, 10, 11, 11, 182, 200}, "c2", 0},
      {"one key column", 1, false, false, false, false, false, "Y-", 0, {9, 10, 11, 11, 182, 200}, "c1", 0},
      {"describe only", 1, true, false, false, false, false, "YY", 0, {9}, "", 0},
      {"describe fails", 1, false, false, true, false, false, "YY", 0, {9}, "", 0},
      {"a detail fails", 1, false, false, false, true, false, "YY", 0, {9, 10, 11}, "", 0},
      {"foreign keys fail", 1, false, false, false, false, true, "Y-", 0, {9, 10, 11, 11, 182, 200}, "c1", 0},
  };
  DBI_TRANSACTION* t = connected();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_.nanswers = 0;
    forget();
    SH_LIST* described = shlist_new(pool_, nullptr);
    answer(9, c.fail9 ? -1 : 0, 0, (DWORD)(uintptr_t)described);
    answer(10, 0, 0, (DWORD)(uintptr_t)columns(c.identity, c.marks));
    answer(11, c.fail11 ? -1 : 0, 0, 0, "detail");
    answer(182, 0, 0, c.answer182);
    answer(200, c.fail200 ? -3 : 0, 0, 0, "no foreign keys");
    auto* table = (DBI_TABLE*)kvstg_alc(pool_, sizeof(DBI_TABLE), nullptr);
    memset(table, 0, sizeof *table);
    strcpy(table->name, "t");
    table->owner = kvstg_strdup(pool_, "dbo", nullptr);
    table->describeonly = c.describeonly;
    DBI_TableExplode(t, table, c.keys);
    EXPECT_EQ(codes(), c.requests);
    EXPECT_EQ(call(9).arga, (DWORD)(uintptr_t)table);
    auto* key = (DBI_PRIMARY_KEY*)table->primarykey;
    EXPECT_EQ(std::string(key ? key->name : ""), c.key);
    EXPECT_EQ(+table->rowidentity, c.rowidentity);
    if (c.fail200) {
      EXPECT_EQ(+t->error, 0);
    }
    if (c.fail9) shlist_delete(described);
    SH_LIST* one = shlist_new(pool_, nullptr);
    shlist_insert(one, table);
    DBI_DeleteDir(pool_, one);
  }
  DBI_Disconnect(t);
}

}  // namespace
