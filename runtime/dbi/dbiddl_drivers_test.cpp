// What the SQLite and PostgreSQL drivers answer the data pipeline: the
// yes-or-no questions of a run, the DBMS type list (every pipeline type code,
// each type one the DBMS creates a column of, PostgreSQL's by its type id),
// and the DDL of a destination table from its records, run on the DBMS and
// read back by sqlite3 and psql: names to delimit keep their spelling, the
// key index is unique, the drop removes the table and first its extended
// attributes.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dbi_request_codes.h"
#include "dbitarget_testing.h"
#include "kvdbi.h"
#include "kvdbiddl.h"
#include "kvdbisql.h"

namespace {

class PipelineDriver : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    pool_ = kvstg_begin(0);
    target_ = DbmsTarget::make(GetParam(), pool_);
    if (!target_) GTEST_SKIP() << PgServer::get().reason();
    t_ = target_->t;
  }
  void TearDown() override {
    target_.reset();
    kvstg_end(pool_);
  }
  bool postgres() const { return std::string(GetParam()) == "PostgreSQL"; }

  DWORD ask(int request) {
    t_->request = request;
    t_->result = 0xdeadbeef;
    DBI_AttrInfo(t_);
    EXPECT_EQ(+t_->error, 0) << request << ": " << t_->message;
    return t_->result;
  }

  // The statements a DDL request writes for the table records.
  std::vector<std::string> ddl(int request, SH_LIST* tables, const char* owner = nullptr) {
    DBI_DeleteSyntaxList(t_);
    t_->argc = (DWORD)(uintptr_t)tables;
    t_->argb = 0;
    t_->argf = 0;
    t_->owner = (DWORD)(uintptr_t)owner;
    t_->syntaxonly = 1;
    t_->request = request;
    DBI_DatabaseInfo(t_);
    t_->syntaxonly = 0;
    t_->owner = 0;
    std::vector<std::string> out;
    for (auto* s = t_->syntax ? (const char*)shlist_get_first(t_->syntax) : nullptr; s;
         s = (const char*)shlist_get_next(t_->syntax))
      out.push_back(s);
    return out;
  }
  // Runs the statements as the pipeline applies a DDL list.
  void apply(const std::vector<std::string>& statements) {
    for (const std::string& s : statements) {
      DBI_Step(t_, s.c_str());
      ASSERT_EQ(+t_->error, 0) << s << ": " << t_->message;
    }
    DBI_Commit(t_);
  }

  DBI_DDL_TABLE* table(const char* name, const char* owner = nullptr) {
    auto* tb = (DBI_DDL_TABLE*)kvstg_alc(pool_, sizeof(DBI_DDL_TABLE), nullptr);
    memset(tb, 0, sizeof *tb);
    strcpy(tb->name, name);
    tb->owner = owner ? kvstg_strdup(pool_, owner, nullptr) : nullptr;
    tb->columns = shlist_new(pool_, nullptr);
    return tb;
  }
  DBI_DDL_COLUMN* column(DBI_DDL_TABLE* tb, const char* name, DWORD type, DWORD nulls = DBI_NULLS_ALLOWED,
                         DWORD width = 0, DWORD scale = 0, const char* initial = nullptr) {
    auto* c = (DBI_DDL_COLUMN*)kvstg_alc(pool_, sizeof(DBI_DDL_COLUMN), nullptr);
    memset(c, 0, sizeof *c);
    c->name = kvstg_strdup(pool_, name, nullptr);
    c->type = type;
    c->nulls = nulls;
    c->width = width;
    c->scale = scale;
    c->widthgiven = width != 0;
    if (initial) c->defaultvalue = kvstg_strdup(pool_, initial, nullptr);
    shlist_insert(tb->columns, c);
    ++tb->columncount;
    return c;
  }
  SH_LIST* list_of(DBI_DDL_TABLE* tb) {
    SH_LIST* l = shlist_new(pool_, nullptr);
    shlist_insert(l, tb);
    return l;
  }

  KVSTG_POOL* pool_ = nullptr;
  std::unique_ptr<DbmsTarget> target_;
  DBI_TRANSACTION* t_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Drivers, PipelineDriver, ::testing::Values("SQLite", "PostgreSQL"));

// The run's questions: outer joins in the standard form, "?" placeholders
// (request 253; 242, the engine's bind mode, stays at literals), no literal
// rewriting,
// no second connection for blobs, DDL inside the transaction, keys as
// unique indexes; only SQLite names its tables without owner.
TEST_P(PipelineDriver, AnswersTheRunsQuestions) {
  const std::map<int, DWORD> answers = {
      {DBI_REQ_SELECT_SYNTAX_207, 1}, {DBI_REQ_SELECT_SYNTAX_239, 0},    {DBI_REQ_SELECT_SYNTAX_272, 0},
      {DBI_REQ_PIPE_240, 0},          {DBI_REQ_PIPE_242, 0},             {DBI_REQ_NATIVE_TYPE_IDS, 2},
      {DBI_REQ_DECIMAL_LITERALS, 0},  {DBI_REQ_NUMERIC_LITERALS, 0},     {DBI_REQ_OWNER_IN_NAMES, postgres() ? 0u : 1u},
      {DBI_REQ_SOURCE_BLOB_CONNECTION, 0}, {DBI_REQ_DEST_BLOB_CONNECTION, 0}, {DBI_REQ_CATALOGUE_INSERT, 0},
      {DBI_REQ_DDL_APPLY, 1},         {DBI_REQ_KEY_TYPE_CHECK, 0},       {DBI_REQ_KEY_TYPE_269, 0},
      {DBI_REQ_KEY_TYPE_274, 0},
  };
  for (const auto& [request, want] : answers) EXPECT_EQ(ask(request), want) << request;
}

TEST_P(PipelineDriver, TypeListCoversEveryPipelineType) {
  auto* list = (SH_LIST*)(uintptr_t)ask(DBI_REQ_TYPE_LIST);
  ASSERT_NE(list, nullptr);
  std::set<DWORD> codes;
  std::string columns;
  int n = 0;
  std::vector<const DBI_DBMS_TYPE*> entries;
  for (auto* e = (DBI_DBMS_TYPE*)shlist_get_first(list); e; e = (DBI_DBMS_TYPE*)shlist_get_next(list)) {
    codes.insert(+e->type);  // the entry is packed: a copy, not a reference
    entries.push_back(e);
    columns += (columns.empty() ? "" : ", ") + std::string("c") + std::to_string(n++) + " " + e->name +
               (e->takesscale ? "(10,2)" : e->takeswidth ? "(10)" : "");
  }
  EXPECT_EQ(codes, (std::set<DWORD>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 14, 15, 16, 17, 18, 19, 20, 21}));
  // Every type makes a column; PostgreSQL's ids are its own type ids.
  EXPECT_EQ(target_->peek("create table every_type(" + columns + ")"), "");
  if (postgres()) {
    for (const DBI_DBMS_TYPE* e : entries)
      EXPECT_EQ(target_->peek(std::string("select '") + e->name + "'::regtype::oid"),
                std::to_string(e->nativetype) + "\n")
          << e->name;
  } else {
    EXPECT_EQ(target_->peek("select count(*) from pragma_table_info('every_type')"), std::to_string(n) + "\n");
  }
}

TEST_P(PipelineDriver, DestinationTableDdlRunsAsWritten) {
  DBI_DDL_TABLE* tb = table("Order Items", target_->own_owner().c_str());
  DBI_DDL_COLUMN* id = column(tb, "Order Id", 5, DBI_NULLS_NOT_ALLOWED);
  column(tb, "select", 2, DBI_NULLS_ALLOWED, 10, 0, "'none'");
  column(tb, "MixedCase", 4, DBI_NULLS_ALLOWED, 10, 2);
  column(tb, "when", 9);
  DBI_DDL_COLUMN* price = column(tb, "price", 17, DBI_NULLS_NOT_ALLOWED, 12, 4, "0");
  std::vector<std::string> create = ddl(DBI_REQ_DDL_CREATE_TABLE, list_of(tb));
  ASSERT_EQ(create.size(), 1u);
  apply(create);
  // The columns as the DBMS's own catalogue lists them.
  const std::string columns =
      postgres() ? target_->peek("select column_name, data_type, is_nullable, coalesce(column_default, '-'), "
                                 "coalesce(numeric_precision::text || ',' || numeric_scale, "
                                 "character_maximum_length::text, '') from information_schema.columns "
                                 "where table_name = 'Order Items' order by ordinal_position")
                 : target_->peek("select name, type, \"notnull\", coalesce(dflt_value, '-') "
                                 "from pragma_table_info('Order Items')");
  EXPECT_EQ(columns, postgres() ? "Order Id|integer|NO|-|32,0\n"
                                  "select|character varying|YES|'none'::character varying|10\n"
                                  "MixedCase|numeric|YES|-|10,2\n"
                                  "when|timestamp without time zone|YES|-|\n"
                                  "price|numeric|NO|0|12,4\n"
                                : "Order Id|INTEGER|1|-\n"
                                  "select|VARCHAR(10)|0|'none'\n"
                                  "MixedCase|DECIMAL(10,2)|0|-\n"
                                  "when|DATETIME|0|-\n"
                                  "price|MONEY(12,4)|1|0\n");
  // The key index: unique over the key column.
  DBI_DDL_TABLE* key = table("Order Items", target_->own_owner().c_str());
  column(key, "Order Id", 5);
  key->indexes = shlist_new(pool_, nullptr);
  auto* index = (DBI_DDL_INDEX*)kvstg_alc(pool_, sizeof(DBI_DDL_INDEX), nullptr);
  memset(index, 0, sizeof *index);
  strcpy(index->name, "Order Items_x");
  index->columncount = 1;
  index->unique = index->one265 = 1;
  shlist_insert(key->indexes, index);
  apply(ddl(DBI_REQ_DDL_INDEX, list_of(key)));
  EXPECT_EQ(target_->peek("insert into \"Order Items\" (\"Order Id\", price) values (1, 2)"), "");
  EXPECT_NE(target_->peek("insert into \"Order Items\" (\"Order Id\", price) values (1, 3)"), "");
  EXPECT_EQ(target_->peek("select \"Order Id\", \"select\", price from \"Order Items\""),
            postgres() ? "1|none|2.0000\n" : "1|none|2\n");
  // A database without attribute tables has no attributes to remove; one
  // that names none writes none.
  EXPECT_TRUE(ddl(DBI_REQ_DDL_BEFORE_DROP, list_of(tb)).empty());
  EXPECT_EQ(+t_->error, 0);
  EXPECT_TRUE(ddl(DBI_REQ_DDL_ATTRIBUTES, list_of(tb)).empty());
  // The columns' attributes go into the column attribute table, made when
  // there is none (with the format, rule and edit-style tables the
  // pipeline's catalogue inserts that follow fill), in place of the table's
  // earlier ones.
  id->validation = kvstg_strdup(pool_, "id's rule", nullptr);
  price->displayformat = kvstg_strdup(pool_, "$#,##0.00", nullptr);
  price->editstyle = kvstg_strdup(pool_, "money", nullptr);
  for (int twice = 0; twice < 2; ++twice) {
    const std::vector<std::string> attributes = ddl(DBI_REQ_DDL_ATTRIBUTES, list_of(tb));
    EXPECT_EQ(attributes.size(), 7u);
    apply(attributes);
    EXPECT_EQ(target_->peek("select count(*) from kvcatfmt, kvcatvld, kvcatedt"), "0\n");
    EXPECT_EQ(target_->peek("select tabname, coalesce(tabowner, '-'), colname, coalesce(colfmt, '-'), "
                            "coalesce(colvld, '-'), coalesce(coledit, '-') from kvcatcol order by colname"),
              "Order Items|-|Order Id|-|id's rule|-\nOrder Items|-|price|$#,##0.00|-|money\n");
  }
  // Before the drop the table's extended attributes go, those of other
  // tables stay.
  EXPECT_EQ(target_->peek("create table kvcattbl(tabname varchar(129), tabowner varchar(129), tabcmnt varchar(254)); "
                          "insert into kvcatcol(tabname, colname, colfmt) values ('other', 'a', '#'); "
                          "insert into kvcattbl(tabname, tabcmnt) values ('Order Items', 'orders'); "
                          "insert into kvcattbl(tabname, tabcmnt) values ('other', 'kept');"),
            "");
  const std::vector<std::string> before = ddl(DBI_REQ_DDL_BEFORE_DROP, list_of(tb));
  EXPECT_EQ(before.size(), 2u);
  apply(before);
  EXPECT_EQ(target_->peek("select tabname, colname from kvcatcol; select tabname, tabcmnt from kvcattbl"),
            "other|a\nother|kept\n");
  apply(ddl(DBI_REQ_DDL_DROP_TABLE, list_of(tb)));
  EXPECT_EQ(target_->peek(postgres() ? "select count(*) from pg_tables where tablename = 'Order Items'"
                                     : "select count(*) from sqlite_schema where name = 'Order Items'"),
            "0\n");
}

// A foreign owner is written before the table where the DBMS has owners;
// a column whose type the DBMS lacks, or a key without columns, writes no
// statement and fails the request.
TEST_P(PipelineDriver, OwnersAndFaults) {
  DBI_DDL_TABLE* tb = table("t", "other");
  column(tb, "a", 5);
  const std::vector<std::string> create = ddl(DBI_REQ_DDL_CREATE_TABLE, list_of(tb));
  ASSERT_EQ(create.size(), 1u);
  EXPECT_EQ(create[0], postgres() ? "CREATE TABLE other.t (a integer)" : "CREATE TABLE t (a INTEGER)");
  DBI_DDL_TABLE* odd = table("u");
  column(odd, "a", 99);
  EXPECT_TRUE(ddl(DBI_REQ_DDL_CREATE_TABLE, list_of(odd)).empty());
  EXPECT_EQ(+t_->error, 999);
  DBI_DDL_TABLE* keyless = table("u");
  EXPECT_TRUE(ddl(DBI_REQ_DDL_INDEX, list_of(keyless)).empty());
  EXPECT_EQ(+t_->error, 999);
}

}  // namespace
