// Extended column attributes over the SQLite driver's catalogue tables: the
// hashes read from them (missing tables read as empty, none without the
// catalogue), the edit-style description of each kind, edit-style changes
// written back in a transaction, and the described-column check.
#include <string>
#include <vector>

#include "dbicatalog_testing.h"
#include "dbimock_testing.h"
#include "dbisqlite_testing.h"
#include "kvdbiattr.h"
#include "kvdbicat.h"

namespace {

class Attributes : public SqliteBlock {
 protected:
  void SetUp() override {
    SqliteBlock::SetUp();
    run("create table kvcatedt(edtname text, edtedit text, edtvalue text, edtctrl int, edtseqn int, edtflag int, "
        "primary key(edtname, edtseqn))");
  }
  // Rows of one style: the first with kind and flags, then "value|second".
  void style(const char* name, int kind, long flags, std::initializer_list<const char*> rows) {
    int seq = 0;
    for (const char* row : rows) {
      const std::string r = row;
      const size_t bar = r.find('|');
      auto lit = [](const std::string& s) { return s == "NULL" ? s : "'" + s + "'"; };
      const std::string value = lit(r.substr(0, bar)), second = bar == std::string::npos ? "NULL" : lit(r.substr(bar + 1));
      const bool first = seq++ == 0;
      const std::string sql = "insert into kvcatedt values('" + std::string(name) + "', " + value + ", " + second + ", " +
                              std::to_string(first ? kind : 0) + ", " + std::to_string(seq) + ", " +
                              std::to_string(first ? flags : 0) + ")";
      run(sql.c_str());
    }
  }
  // The description of the style as one line, "(none)" when none is made.
  std::string described(const char* name) {
    DBI_EDITSTYLE_REQUEST r{};
    r.pool = pool_;
    DBI_EditStyleInfo(t_, &r, name);
    const DBI_EDITSTYLE* d = r.style;
    if (!d) return "(none)";
    auto text = [](const char* s) { return s ? std::string(s) : std::string("-"); };
    std::string out = text(d->codetable) + "|" + text(d->text12) + "|" + text(d->text16) + "|" + text(d->text20) + "|" +
                      text(d->text24) + "|" + d->name + "|" + std::to_string(d->option) + "|" +
                      std::to_string(d->number63) + "|" + std::to_string(d->number65) + "|" +
                      (d->letter ? std::string(1, d->letter) : "0") + "|" + std::to_string(d->mapped) + "|" +
                      std::to_string(d->number70);
    for (char* owned : {d->codetable, d->text12, d->text16, d->text20, d->text24})
      if (owned) kvstg_fee(pool_, owned);
    kvstg_fee(pool_, r.style);
    return out;
  }
  // Frees an attribute record the driver answered (a describe record).
  void free_column(DBI_COLUMN* c) {
    SH_LIST* columns = shlist_new(pool_, nullptr);
    shlist_insert(columns, c);
    t_->columns = columns;
    DBI_CleanUpColumnList(t_);
  }
  DBI_ATTRIBUTE* entry(const char* name, const char* value, DWORD kind, DWORD row) {
    return new_style_row(pool_, name, value, kind, row);
  }
};

constexpr long kThirdState = 0x40000000, kFormatRow = 0x20000000, kCodeTable = 0x08000000;

TEST_F(Attributes, EditStylesAreDescribedByTheirKind) {
  style("active", 85, 0, {"Active", "Y", "N"});
  style("tri", 85, kThirdState, {"On", "Y", "N", "?"});
  style("slash", 85, 0, {"a/b", "1", "0"});
  style("short85", 85, 0, {"Active", "Y"});
  style("radio", 86, 0, {"3", "Red", "R", "Green", "G"});
  style("radio0", 86, 0, {"3"});
  style("drop", 87, 0, {"12|Y", "x/y", "1"});
  style("spin", 88, 0, {"##0|5", "0|S", "100|7,9"});
  style("spin2", 88, 0, {"##0|5", "0|S"});
  style("grid", 89, 0, {"20|L", "d_list|x", "a", "b"});
  style("grid0", 89, 0, {"20|L"});
  style("edit", 90, kFormatRow | kCodeTable, {"mask|21X", "fmt|8", "k", "v"});
  style("editcodes", 90, kCodeTable, {"m|3", "k", "v"});
  style("edit0", 90, 0, {"NULL"});
  style("edit9", 90, 0, {"|90"});
  style("editfmt", 90, kFormatRow, {"mask|1"});
  style("odd", 84, 0, {"x", "y", "z"});
  DBI_EditStyleHash(t_);
  ASSERT_NE(+t_->edithash, nullptr);
  struct Case {
    const char* name;
    const char* description;  // code table|12|16|20|24|name|59|63|65|67|68|70
  } cases[] = {
      {"active", "Active\tY/Active\tN|-|-|-|-|active|0|0|0|0|0|0"},
      {"tri", "On\tY/On\tN/On\t?|-|-|-|-|tri|0|0|0|0|0|0"},
      {"slash", "a//b\t1/a//b\t0|-|-|-|-|slash|0|0|0|0|0|0"},
      {"short85", "(none)"},
      {"radio", "Red\tR/Green\tG/|-|-|-|-|radio|0|0|3|0|0|0"},
      {"radio0", "(none)"},
      {"drop", "x//y\t1/|-|-|-|-|drop|0|0|12|Y|0|0"},
      {"spin", "-|##0|100|0|-|spin|0|7|5|S|0|9"},
      {"spin2", "(none)"},
      {"grid", "a\tb/|-|-|-|d_list|grid|1|0|20|L|0|0"},
      {"grid0", "(none)"},
      {"edit", "k\tv/|-|fmt|-|mask|edit|1|0|8|X|4|0"},
      {"editcodes", "k\tv/|-|-|-|m|editcodes|1|0|0|0|5|0"},
      {"edit0", "-|-|-|-||edit0|0|0|0|0|1|0"},
      {"edit9", "-|-|-|-||edit9|0|0|0|0|0|0"},
      {"editfmt", "(none)"},
      {"odd", "(none)"},
      {"nowhere", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(described(c.name), c.description) << c.name;
}

TEST_F(Attributes, HashesComeFromTheCatalogueTablesAndMissingTablesAreEmpty) {
  run("create table kvcatfmt(fmtname text, fmtfrmt text, fmttype int, fmtjust int)");
  run("insert into kvcatfmt values('money', '$#,##0.00', 81, 0)");
  DBI_FormatHash(t_);
  auto* f = (DBI_ATTRIBUTE*)shhash_search((SH_HASH*)t_->formathash, "money");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::string(f->value) + " " + std::to_string(f->kind), "$#,##0.00 81");
  // No validation table: an empty hash, and no failure.
  DBI_ValidHash(t_);
  EXPECT_EQ(+t_->error, 0);
  ASSERT_NE(+t_->validhash, nullptr);
  EXPECT_EQ(((SH_HASH*)t_->validhash)->count, 0u);
  run("create table kvcatvld(valname text, valvald text, valtype int, valcntr int, valmsg text)");
  run("insert into kvcatvld values('positive', '> 0', 81, 0, 'must be positive')");
  DBI_ValidHash(t_);
  auto* v = (DBI_ATTRIBUTE*)shhash_search((SH_HASH*)t_->validhash, "positive");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::string(v->value) + "|" + v->second, "> 0|must be positive");

  // Without the catalogue nothing is asked and the hash is dropped.
  const int asked = logged("FORMAT_HASH");
  t_->nocatalogue = 1;
  t_->result = 5;
  DBI_FormatHash(t_);
  EXPECT_EQ(logged("FORMAT_HASH"), asked);
  EXPECT_EQ(+t_->formathash, nullptr);
  EXPECT_EQ(+t_->result, 0u);
  EXPECT_EQ(+t_->error, 0);
}

TEST_F(Attributes, ANewStyleIsWrittenInOneTransactionAndJoinsTheHash) {
  DBI_EditStyleHash(t_);
  SH_HASH* hash = (SH_HASH*)t_->edithash;
  ASSERT_NE(hash, nullptr);
  SH_LIST* rows = shlist_new(pool_, nullptr);
  shlist_insert(rows, entry("flag", "Active", 85, 1));
  shlist_insert(rows, entry("flag", "Y", 0, 1));
  shlist_insert(rows, entry("flag", "N's", 0, 1));
  DBI_EditUpdate(t_, rows, 0);
  EXPECT_EQ(+t_->error, 0) << t_->message;
  EXPECT_EQ(+t_->syntax, nullptr);
  EXPECT_EQ(+t_->edithash, hash);  // updated in place, not reloaded
  EXPECT_EQ(described("flag"), "Active\tY/Active\tN's|-|-|-|-|flag|0|0|0|0|0|0");
  // What the table holds reads back the same.
  DBI_EditStyleHash(t_);
  EXPECT_EQ(described("flag"), "Active\tY/Active\tN's|-|-|-|-|flag|0|0|0|0|0|0");

  // A changed row of a known style: written, then the hash is reloaded.
  SH_LIST* change = shlist_new(pool_, nullptr);
  shlist_insert(change, entry("flag", "Aktiv", 85, 0));
  DBI_EditUpdate(t_, change, 0);
  EXPECT_EQ(described("flag"), "Aktiv\tY/Aktiv\tN's|-|-|-|-|flag|0|0|0|0|0|0");
  for (SH_LIST* l : {rows, change}) drop_style_rows(pool_, l);
}

TEST_F(Attributes, AFailedStatementRollsTheStyleBackAndKeepsItsMessage) {
  run("create trigger no_n before insert on kvcatedt when new.edtedit = 'N' begin select raise(abort, 'no N'); end");
  DBI_EditStyleHash(t_);
  SH_LIST* rows = shlist_new(pool_, nullptr);
  shlist_insert(rows, entry("flag", "Active", 85, 1));
  shlist_insert(rows, entry("flag", "Y", 0, 1));
  shlist_insert(rows, entry("flag", "N", 0, 1));
  DBI_EditUpdate(t_, rows, 0);
  EXPECT_EQ(+t_->error, -1811);  // SQLITE_CONSTRAINT_TRIGGER
  EXPECT_STREQ(t_->message, "no N");
  EXPECT_EQ(logged("ROLLBACK"), 1);
  EXPECT_EQ(logged("COMMIT"), 0);
  // Nothing of the style was kept, in the table or in the reloaded hash.
  EXPECT_EQ(described("flag"), "(none)");
  DBI_EditStyleHash(t_);
  EXPECT_EQ(described("flag"), "(none)");
}

// The driver's column and table attribute records, asked for directly.
TEST_F(Attributes, ColumnAndTableAttributesComeFromTheirCatalogueTables) {
  run("create table emp(id int, name text)");
  auto ask = [&](int code, const char* a, const char* c, const char* owner) {
    return ask_attribute(t_, code, a, c, owner);
  };
  // Missing tables read as empty.
  EXPECT_EQ(ask(64, "name", "emp", nullptr), 0u);
  auto* tables = (SH_LIST*)(uintptr_t)ask(70, "emp", nullptr, nullptr);
  ASSERT_EQ(shlist_get_count(tables), 1u);
  EXPECT_EQ(+((DBI_TABLE*)shlist_get_first(tables))->comment, nullptr);
  DBI_DeleteDir(pool_, tables);

  run("create table kvcatcol(tabname text, tabowner text, colname text, collabel text, colhead text, colfmt text, "
      "colvld text, coledit text, colinit text, colcmnt text)");
  run("insert into kvcatcol values('emp', null, 'name', 'Name:', 'Employee', 'upper', 'nonempty', 'names', 'x', 'c')");
  run("create table kvcattbl(tabname text, tabowner text, tabcmnt text)");
  run("insert into kvcattbl values('emp', 'main', 'the staff')");
  auto* c = (DBI_COLUMN*)(uintptr_t)ask(64, "NAME", "Emp", "main");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(std::string(c->label) + "|" + c->heading + "|" + c->displayformat + "|" + c->validation + "|" + c->editstyle +
                "|" + c->initialvalue + "|" + c->tag,
            "Name:|Employee|upper|nonempty|names|x|c");
  free_column(c);
  EXPECT_EQ(ask(64, "id", "emp", nullptr), 0u);
  EXPECT_EQ(ask(64, "name", "emp", "other"), 0u);
  for (const char* name : {"emp", "nowhere"}) {
    tables = (SH_LIST*)(uintptr_t)ask(70, name, nullptr, "main");
    auto* table = (DBI_TABLE*)shlist_get_first(tables);
    EXPECT_EQ(table ? std::string(table->owner) + "." + table->name + " " + table->comment : "(none)",
              strcmp(name, "emp") == 0 ? "main.emp the staff" : "(none)");
    DBI_DeleteDir(pool_, tables);
  }
}

TEST_F(Attributes, DescribeExtraWantsADescribedStatement) {
  SH_LIST* out = (SH_LIST*)1;
  DBI_DescribeExtra(t_, "select 1", &out);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(+t_->error, 999);
  EXPECT_EQ(+t_->dbcode, -1);
  EXPECT_STREQ(t_->message, "Where is my column list?!");
}

}  // namespace

namespace {

// The extended describe of a select over two tables: each named column
// keeps its own name and type and gets its table's record and its
// attributes, its display format as the format's text; an expression gets
// neither. A FROM table the catalogue does not know hands out no list.
TEST_F(Attributes, DescribeExtraGivesColumnsTheirTablesAndAttributes) {
  run("create table emp(id int, name text)");
  run("create table dept(did int, dname text)");
  run("create table kvcatcol(tabname text, tabowner text, colname text, collabel text, colhead text, colfmt text, "
      "colvld text, coledit text, colinit text, colcmnt text)");
  run("insert into kvcatcol values('emp', null, 'name', 'Name:', 'Employee', 'upper', null, null, null, null)");
  run("insert into kvcatcol values('dept', null, 'dname', 'Dept:', null, 'unknown', null, null, null, null)");
  run("create table kvcatfmt(fmtname text, fmtfrmt text, fmttype int, fmtjust text)");
  run("insert into kvcatfmt values('upper', '!@@@', 14, null)");
  struct Case {
    const char* sql;
    const char* columns;  // name:label:format:table per column, "(none)" for no list
  } cases[] = {
      {"select e.name, dname, id + 1 from emp e, dept", "name:Name::!@@@:emp dname:Dept::-:dept id + 1:-:-:-"},
      {"select name from emp", "name:Name::!@@@:emp"},
      {"select 1", "1:-:-:-"},
      {"with w as (select 1 as x) select x from w, emp", "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    DBI_Prepare(t_, c.sql, 1);
    SH_LIST* columns = nullptr;
    DBI_Describe(t_, 1, &columns);
    ASSERT_EQ(+t_->error, 0) << t_->message;
    // The described types, which the attributes must leave as they are.
    std::vector<DWORD> types;
    for (auto* d = (DBI_COLUMN*)shlist_get_first(columns); d; d = (DBI_COLUMN*)shlist_get_next(columns))
      types.push_back(d->type);
    SH_LIST* out = nullptr;
    DBI_DescribeExtra(t_, c.sql, &out);
    std::string got = out ? "" : "(none)";
    size_t i = 0;
    for (auto* d = (DBI_COLUMN*)shlist_get_first(out); d; d = (DBI_COLUMN*)shlist_get_next(out)) {
      auto text = [](const char* s) { return s ? std::string(s) : std::string("-"); };
      EXPECT_EQ(d->type, types[i++]) << d->name;
      got += (got.empty() ? "" : " ") + text(d->name) + ":" + text(d->label) + ":" +
             text(d->displayformat) + ":" + (d->table ? ((DBI_TABLE*)d->table)->name : "-");
    }
    EXPECT_EQ(got, c.columns);
    DBI_CleanUpColumnList(t_);
    DBI_Cancel(t_);
  }
}

}  // namespace

namespace {

// The extended describe's requests over the mock driver: a driver that
// completes the columns itself (request 109 answered yes) is asked for its
// table attributes (101, and 110 unless the catalogue is off) and, for a
// column without a table name, table after table (111) until one says it
// is the column's; in describe mode the runtime merges without asking 109.
class DescribeExtraRequests : public MockDriver {
 protected:
  DBI_COLUMN* column(const char* name, const char* table) {
    auto* c = (DBI_COLUMN*)kvstg_alc(pool_, sizeof(DBI_COLUMN), nullptr);
    memset(c, 0, sizeof *c);
    c->name = kvstg_strdup(pool_, name, nullptr);
    strcpy(c->tablename, table);
    return c;
  }
  // The answer of request 70: a list of one table record.
  DWORD table_answer(const char* name) {
    SH_LIST* list = shlist_new(pool_, nullptr);
    DBI_TABLE* r = new_table(pool_, name);
    r->owner = kvstg_strdup(pool_, "dbo", nullptr);
    shlist_insert(list, r);
    return (DWORD)(uintptr_t)list;
  }
};

TEST_F(DescribeExtraRequests, TheDriverCompletesTheColumnsOrTheRuntimeMerges) {
  struct Case {
    const char* what;
    BYTE describemode, nocatalogue;
    std::vector<int> requests;  // of 64, 70, 101, 109, 110 and 111
    const char* tables;         // each column's table name and record
  } cases[] = {
      {"the driver completes", 0, 0, {70, 70, 109, 101, 110, 111, 111}, "u:u T:t"},
      {"without the catalogue", 0, 1, {70, 70, 109, 101, 111, 111}, "u:u T:t"},
      // a is asked of t, then u, which answers; t.b only of t.
      {"describe mode", 1, 0, {70, 70, 64, 64, 64}, ":u T:t"},
  };
  DBI_TRANSACTION* t = connected();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_.nanswers = 0;
    forget();
    answer(70, 0, 0, table_answer("t"), nullptr, 1);
    answer(70, 0, 0, table_answer("u"), nullptr, 1);
    answer(109, 0, 0, 1);
    answer(111, 0, 0, 0, nullptr, 1);  // column a is not t's
    answer(111, 0, 0, 1, nullptr, 1);  // but u's
    DBI_COLUMN* attributes = column("a", "");
    attributes->label = kvstg_strdup(pool_, "A:", nullptr);
    answer(64, 0, 0, 0, nullptr, 1);
    answer(64, 0, 0, (DWORD)(uintptr_t)attributes, nullptr, 1);
    SH_LIST* columns = shlist_new(pool_, nullptr);
    shlist_insert(columns, column("a", ""));
    shlist_insert(columns, column("b", "T"));
    t->columns = columns;
    t->describemode = c.describemode;
    t->nocatalogue = c.nocatalogue;
    SH_LIST* out = nullptr;
    DBI_DescribeExtra(t, "select a, t.b from t, u", &out);
    EXPECT_EQ(out, columns);
    std::vector<int> asked;
    for (int code : codes())
      if (code == 64 || code == 70 || code == 101 || code == 109 || code == 110 || code == 111) asked.push_back(code);
    EXPECT_EQ(asked, c.requests);
    std::string tables;
    for (auto* d = (DBI_COLUMN*)shlist_get_first(columns); d; d = (DBI_COLUMN*)shlist_get_next(columns))
      tables += (tables.empty() ? "" : " ") + std::string(d->tablename) + ":" +
                (d->table ? ((DBI_TABLE*)d->table)->name : "-");
    EXPECT_EQ(tables, c.tables);
    auto* a = (DBI_COLUMN*)shlist_get_first(columns);
    EXPECT_STREQ(a->label, c.describemode ? "A:" : nullptr);
    EXPECT_STREQ(a->name, "a");
    if (!c.describemode) {
      // Not asked for: the record is the test's to free.
      for (char* text : {attributes->name, attributes->label}) kvstg_fee(pool_, text);
      kvstg_fee(pool_, attributes);
    }
    DBI_CleanUpColumnList(t);
  }
  t->describemode = 0;
  t->nocatalogue = 0;
  DBI_Disconnect(t);
}

}  // namespace
