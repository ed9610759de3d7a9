// A pipeline's source definition derived from its statement on SQLite and
// PostgreSQL: names, qualifiers and types of the described columns, computed
// columns named by their place, key columns from the tables' unique keys,
// retrieval arguments given default values, too many columns; and a created
// table's extended attributes copied to the destination's catalogue tables
// (labels, headings, initial values, comments, formats, rules and edit
// styles), read back by sqlite3 and psql.
#include <string.h>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/api/fdhooks.h"
#include "kvdbipipe.h"
#include "pipe_databases_testing.h"
#include "pipe_testing.h"

namespace {

KVSTG_POOL* g_source_pool = nullptr;
KVSTG_POOL* KVAPI source_pool(const obThis*) { return g_source_pool; }
const FD_SESSION_HOOKS kSourceHooks = {source_pool, nullptr};
void KVAPI ignore(DP_STATUS*, DWORD) {}

// The tables both databases get: two tables with keys, and the extended
// attributes of the first in the catalogue tables (a format used by two
// columns, a format the destination already has, a rule whose message
// holds a quote, a check-box edit style).
const char* const kTables[] = {
    "create table orders(region varchar(8) not null, num integer not null, price decimal(10,2), cost decimal(10,2),"
    " flag varchar(1), pic %BLOB%, primary key (region, num))",
    "create table lines(num integer primary key, qty integer)",
    "insert into orders values('n', 1, 2.50, 1.25, 'Y', NULL)",
    "insert into orders values('s', 2, 4.00, 3.00, 'N', NULL)",
    "insert into lines values(1, 10)",
    "create table kvcatfmt (fmtname varchar(31), fmtfrmt varchar(254), fmttype integer, fmtjust integer)",
    "create table kvcatvld (valname varchar(31), valvald varchar(254), valtype integer, valcntr integer,"
    " valmsg varchar(254))",
    "create table kvcatedt (edtname varchar(31), edtedit varchar(254), edtvalue varchar(254), edtctrl integer,"
    " edtseqn integer, edtflag integer, primary key (edtname, edtseqn))",
    "create table kvcattbl (tabname varchar(129), tabowner varchar(129), tabcmnt varchar(254))",
    "create table kvcatcol (tabname varchar(129), tabowner varchar(129), colname varchar(129), collabel varchar(254),"
    " colhead varchar(254), colfmt varchar(31), colvld varchar(31), coledit varchar(31), colinit varchar(254),"
    " colcmnt varchar(254))",
    "insert into kvcatfmt values('money', '#,##0.00', 81, 0)",
    "insert into kvcatfmt values('pct', '0%', 81, 0)",
    "insert into kvcatvld values('positive', '@col > 0', 81, 0, 'must be ''positive''')",
    "insert into kvcatedt values('yesno', 'Active', NULL, 85, 1, 0)",
    "insert into kvcatedt values('yesno', 'Y', NULL, 85, 2, 0)",
    "insert into kvcatedt values('yesno', 'N', NULL, 85, 3, 0)",
    "insert into kvcattbl values('orders', NULL, 'the orders')",
    "insert into kvcatcol values('orders', NULL, 'num', 'Number', 'Order~r~nNumber', NULL, 'positive', NULL, '1',"
    " 'the key')",
    "insert into kvcatcol values('orders', NULL, 'price', 'Price', 'Price', 'money', NULL, NULL, NULL, NULL)",
    "insert into kvcatcol values('orders', NULL, 'cost', 'Cost', 'Cost', 'money', NULL, NULL, NULL, NULL)",
    "insert into kvcatcol values('orders', NULL, 'flag', 'Flag', 'Flag', 'pct', NULL, 'yesno', NULL, NULL)",
};

class PipeSource : public PipeDatabases {
 protected:
  void SetUp() override {
    pool_ = g_source_pool = kvstg_begin(0);
    previous_ = fd_set_session_hooks(&kSourceHooks);
    if (postgres() && !PgServer::get().available()) GTEST_SKIP() << PgServer::get().reason();
    std::string script;
    for (const char* statement : kTables) script += std::string(statement) + ";\n";
    script.replace(script.find("%BLOB%"), 6, postgres() ? "bytea" : "blob");
    if (postgres()) {
      source_ = connect_postgres();
      ASSERT_EQ(pg_->psql(script), "");
    } else {
      ASSERT_EQ(src_.python("c.executescript(r\"\"\"" + script + "\"\"\")\nc.commit()"), "");
      source_ = connect_sqlite(src_.path());
    }
    ASSERT_EQ(+source_->error, 0) << source_->message;
    pipe_ = DP_RTCreatePipe((obThis*)this, ignore);
    ASSERT_NE(pipe_, nullptr);
    pipe_->source = source_;
  }
  void TearDown() override {
    if (pipe_) {
      DP_rzCloseError(pipe_);
      pipe_->source = pipe_->dest = nullptr;
      DP_RTClosePipe(pipe_);
    }
    disconnect();
  }
  // Retrieval arguments of the names and types.
  DP_ARGS* args(std::initializer_list<std::pair<const char*, BYTE>> list) {
    auto* a = (DP_ARGS*)kvstg_alc(pool_, 46 + 42 * (DWORD)list.size(), nullptr);
    memset(a, 0, 46 + 42 * list.size());
    for (const auto& [name, type] : list) {
      strcpy(a->args[a->count].name, name);
      a->args[a->count++].type = type;
    }
    a->count2 = a->count;
    return a;
  }
  std::string text(const char* s) const { return s ? s : "(null)"; }
  // "qualifier.name" of each column, with "*position" after a key column.
  static std::string columns(const DP_TABLE* t) {
    std::string out;
    for (int i = 0; i < t->ncolumns; ++i) {
      const DP_COLUMN& c = t->columns[i];
      out += (i ? " " : "") + std::string(c.qualifier ? c.qualifier : "") + "." + (c.name ? c.name : "");
      if (c.key) out += "*" + std::to_string(c.keypos);
    }
    return out;
  }

};

INSTANTIATE_TEST_SUITE_P(Databases, PipeSource, ::testing::Values("SQLite", "PostgreSQL"));

TEST_P(PipeSource, DescribedColumnsMakeTheSourceTable) {
  const struct {
    const char* statement;
    std::string name, columns, keyname;
    int nkeys;
  } cases[] = {
      // Both key columns selected: positions in key order, the key named
      // after its table.
      {"  \r\n\tselect num, region, price from orders", "orders", "orders.num*2 orders.region*1 orders.price",
       "orders_x", 2},
      // One key column missing: no key.
      {"select num, price from orders", "orders", "orders.num orders.price", "", 0},
      // Two tables, qualified columns: the names joined, the first table's
      // key incomplete, the second's whole.
      {"select orders.num, lines.num, lines.qty from orders, lines", "orders/lines",
       "orders.num lines.num*1 lines.qty", "lines_x", 1},
      // A computed third column is named by its place.
      {"select region, num, num + 1 from orders", "orders", "orders.region*1 orders.num*2 orders.compute_0003",
       "orders_x", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    DP_TABLE* t = DP_genSQLData(pipe_, c.statement, nullptr);
    ASSERT_NE(t, nullptr) << text(pipe_->errortext);
    EXPECT_EQ(text(t->name), c.name);
    EXPECT_EQ(text(t->statement), std::string(c.statement).substr(std::string(c.statement).find('s')));
    std::string got = columns(t);
    // A computed column has no table: the test writes the table it stands in.
    if (size_t at = got.find(" .compute_"); at != std::string::npos) got.replace(at, 2, " orders.");
    EXPECT_EQ(got, c.columns);
    EXPECT_EQ(std::string(t->keyname), c.keyname);
    EXPECT_EQ(+t->nkeys, c.nkeys);
    EXPECT_EQ(+pipe_->sourcekey, c.nkeys != 0);
    EXPECT_EQ(+pipe_->procedure, 0);
    DP_DestroyDPtable(pipe_, t);
  }
}

TEST_P(PipeSource, ColumnsTakeTheDescribedTypes) {
  DP_TABLE* t = DP_genSQLData(pipe_, "select region, num, price from orders", nullptr);
  ASSERT_NE(t, nullptr) << text(pipe_->errortext);
  ASSERT_EQ(+t->ncolumns, 3);
  EXPECT_EQ(+t->columns[0].type, 2);  // varchar
  EXPECT_EQ(+t->columns[1].type, 5);  // long, as the four-byte integer is described
  // A DBMS type of the source's list with the column's width.
  EXPECT_NE(text(t->columns[0].dbtype).find('('), std::string::npos) << text(t->columns[0].dbtype);
  DP_DestroyDPtable(pipe_, t);
}

TEST_P(PipeSource, RetrievalArgumentsTakeDefaultsOrFail) {
  DP_TABLE* t = DP_genSQLData(pipe_, "select num from orders where num > :lo and region = :r",
                              args({{"lo", DP_ARG_NUMBER}, {"r", DP_ARG_STRING}}));
  ASSERT_NE(t, nullptr) << text(pipe_->errortext);
  EXPECT_EQ(+t->ncolumns, 1);
  DP_DestroyDPtable(pipe_, t);
  // A reference to an undeclared argument: -6, phase 'P', the statement in
  // the message.
  EXPECT_EQ(DP_genSQLData(pipe_, "select num from orders where num > :nope", args({{"lo", DP_ARG_NUMBER}})), nullptr);
  EXPECT_EQ(+pipe_->result, -6);
  EXPECT_EQ(+pipe_->phase, 'P');
  EXPECT_NE(text(pipe_->errortext).find("'select num from orders where num > :nope'"), std::string::npos)
      << text(pipe_->errortext);
  // A select the database refuses: phase 'S' with its message.
  EXPECT_EQ(DP_genSQLData(pipe_, "select nothing from nowhere", nullptr), nullptr);
  EXPECT_EQ(+pipe_->phase, 'S');
  EXPECT_NE(+pipe_->result, 0);
}

TEST_P(PipeSource, TooManyColumnsAreRefused) {
  std::string select = "select ";
  for (int i = 1; i <= DP_MAX_COLUMNS + 1; ++i) select += (i > 1 ? ", " : "") + std::string("num as c") + std::to_string(i);
  EXPECT_EQ(DP_genSQLData(pipe_, (select + " from orders").c_str(), nullptr), nullptr);
  EXPECT_EQ(+pipe_->result, -2);
  EXPECT_EQ(+pipe_->phase, 0);
  EXPECT_TRUE(source_->columns == nullptr);
}

TEST_P(PipeSource, KeysAreMarkedForAGivenTable) {
  DP_TABLE* t = DP_genSQLData(pipe_, "select price, region, num from orders", nullptr);
  ASSERT_NE(t, nullptr);
  // Cleared, then marked again from the statement.
  t->nkeys = 0;
  t->keyname[0] = 0;
  for (int i = 0; i < t->ncolumns; ++i) t->columns[i].key = t->columns[i].keypos = 0;
  DP_setKeys(pipe_, "select price, region, num from orders", t);
  EXPECT_EQ(columns(t), "orders.price orders.region*1 orders.num*2");
  EXPECT_STREQ(t->keyname, "orders_x");
  DP_DestroyDPtable(pipe_, t);
}

// A create of the source table into the other database with its extended
// attributes: the catalogue rows arrive, each format once, a format the
// destination knows is not inserted again; the blob column the select does
// not list does not keep the selected ones from their attributes.
TEST_P(PipeSource, CreatedTablesTakeTheSourcesAttributes) {
  // The destination is SQLite for a PostgreSQL source and PostgreSQL for a
  // SQLite one.
  std::unique_ptr<PgDatabase> pgdest;
  const std::string known = "create table kvcatfmt (fmtname varchar(31), fmtfrmt varchar(254), fmttype integer,"
                            " fmtjust integer); insert into kvcatfmt values('pct', 'kept', 81, 0);";
  if (postgres()) {
    ASSERT_EQ(dst_.python("c.executescript(r\"\"\"" + known + "\"\"\")\nc.commit()"), "");
    dest_ = connect_sqlite(dst_.path());
  } else {
    if (!PgServer::get().available()) GTEST_SKIP() << PgServer::get().reason();
    pgdest = std::make_unique<PgDatabase>();
    ASSERT_EQ(pgdest->created(), "");
    ASSERT_EQ(pgdest->psql(known), "");
    const PgServer& s = PgServer::get();
    DBI_LogIn(pool_, "PostgreSQL", s.servername().c_str(), s.user().c_str(), s.password().c_str(), "", &dest_);
    DBI_Connect(dest_, pgdest->name().c_str(), "", "", "");
  }
  ASSERT_EQ(+dest_->error, 0) << dest_->message;
  DBI_StartTran(dest_);
  pipe_->dest = dest_;
  const std::string syntax =
      "PIPELINE(source_connect=s,destination_connect=d,type=create,commit=100,errors=100,attributes=yes)"
      "SOURCE(name=\"orders\",COLUMN(type=long,name=\"num\",dbtype=\"integer\",key=yes,nulls_allowed=no)"
      "COLUMN(type=decimal,name=\"price\",dbtype=\"decimal(10,2)\",nulls_allowed=yes)"
      "COLUMN(type=decimal,name=\"cost\",dbtype=\"decimal(10,2)\",nulls_allowed=yes)"
      "COLUMN(type=varchar,name=\"flag\",dbtype=\"varchar(1)\",nulls_allowed=yes))"
      "RETRIEVE(statement=\"select num, price, cost, flag from orders\")"
      "DESTINATION(name=\"orders\",COLUMN(type=long,name=\"num\",dbtype=\"integer\",key=yes,nulls_allowed=no)"
      "COLUMN(type=decimal,name=\"price\",dbtype=\"decimal(10,2)\",nulls_allowed=yes)"
      "COLUMN(type=decimal,name=\"cost\",dbtype=\"decimal(10,2)\",nulls_allowed=yes)"
      "COLUMN(type=varchar,name=\"flag\",dbtype=\"varchar(1)\",nulls_allowed=yes))"
      "BLOB(source_table=\"orders\",keylist=\"num\",SOURCE_COLUMN(type=blob,name=\"pic\",dbtype=\"blob\")"
      "DESTINATION_COLUMN(type=blob,name=\"pic\",dbtype=\"blob\"))";
  ASSERT_EQ(DP_RTRunPipe(pipe_, syntax.c_str()), 0) << text(pipe_->errortext);
  EXPECT_EQ(+pipe_->status->rowswritten, 2u);
  const std::function<std::string(const std::string&)> rows = [&](const std::string& query) {
    return postgres() ? dst_.rows(query) : pgdest->psql(query);
  };
  const char* const none = postgres() ? "None" : "";
  const std::string n = none;
  EXPECT_EQ(rows("select colname, collabel, colhead, colfmt, colvld, coledit, colinit, colcmnt from kvcatcol"
                 " order by colname"),
            "cost|Cost|Cost|money|" + n + "|" + n + "|" + n + "|" + n + "\n" +
            "flag|Flag|Flag|pct|" + n + "|yesno|" + n + "|" + n + "\n" +
            "num|Number|Order~r~nNumber|" + n + "|positive|" + n + "|1|the key\n" +
            "price|Price|Price|money|" + n + "|" + n + "|" + n + "|" + n + "\n");
  EXPECT_EQ(rows("select tabname, tabcmnt from kvcattbl"), "orders|the orders\n");
  EXPECT_EQ(rows("select fmtname, fmtfrmt, fmttype from kvcatfmt order by fmtname"),
            "money|#,##0.00|81\npct|kept|81\n");
  EXPECT_EQ(rows("select valname, valvald, valtype, valmsg from kvcatvld"), "positive|@col > 0|81|must be 'positive'\n");
  EXPECT_EQ(rows("select edtname, edtedit, edtctrl, edtseqn from kvcatedt order by edtseqn"),
            "yesno|Active|85|1\nyesno|Y|85|2\nyesno|N|85|3\n");
}

// A stored-procedure call is prepared with its result set and named after
// the procedure it calls, "output" of the log-in user when it names none.
class PipeSourceProcedure : public PipeFixture {};

TEST_F(PipeSourceProcedure, IsNamedAfterTheProcedure) {
  pipe_->source = dest_;
  const struct {
    const char* statement;
    const char* prepared;
    DWORD resultset;
    const char *name, *owner;
  } cases[] = {
      {"execute sales.monthly 1", "execute sales.monthly 1", 1, "monthly", "sales"},
      {"2 execute weekly", "execute weekly", 2, "weekly", dest_->userid},
      {"3", "", 3, "output", dest_->userid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    forget();
    DP_TABLE* t = DP_genSQLData(pipe_, c.statement, nullptr);
    ASSERT_NE(t, nullptr) << text(pipe_->errortext);
    EXPECT_STREQ(call(DBI_REQ_PROC_PREPARE).text, c.prepared);
    EXPECT_EQ(call(DBI_REQ_PROC_PREPARE).argb, c.resultset);
    EXPECT_EQ(+pipe_->procedure, 1);
    EXPECT_EQ(+pipe_->sourcekey, 0);
    EXPECT_EQ(text(t->name), c.name);
    EXPECT_EQ(text(t->owner), text(c.owner));
    DP_DestroyDPtable(pipe_, t);
  }
  pipe_->source = nullptr;
}

}  // namespace
