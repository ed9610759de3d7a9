// The DDL of a pipeline's destination table: the directory records handed
// to the driver, the statement requests, running the statement list, and
// the key kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvdbisql.h"
#include "pipe_testing.h"

namespace {

// Tests how a destination table becomes DDL, with the mock connection dest_ recording what the
// driver is asked. define() parses a definition into pipe_; the block builders read
// pipe_->desttable and return a list of DBI_DDL_TABLE records, or null when there is nothing to
// build. The syntax builders send those records as one request each, and DP_ApplyDDLSyntax runs
// the lines gathered on dest_. A test that gets a list hands it back through DP_DestroyCreateBlks
// when it is done with it.
const char* const kHead = "PIPELINE(source_connect=s,destination_connect=d,type=create,keyname=\"pk_t\")";
const char* const kSource =
    "SOURCE(name=\"t\",COLUMN(type=long,name=\"a\",dbtype=\"integer\")"
    "COLUMN(type=char,name=\"b\",dbtype=\"char(8)\")COLUMN(type=decimal,name=\"c\",dbtype=\"numeric(9,2)\"))"
    "RETRIEVE(statement=\"select a, b, c from t\")";

class PipeDDL : public PipeFixture {
 public:
  // Reads a definition whose destination columns are the text's, adjusted
  // to the connection.
  void define(const std::string& columns, const std::string& blobs = "", const char* head = kHead) {
    read_definition(std::string(head) + kSource + "DESTINATION(name=\"sales.t\"," + columns + ")" + blobs);
    // A failed read stops here, before the adjusting calls use desttable. The ASSERT ends define()
    // only, not the test that called it.
    ASSERT_EQ(+pipe_->result, 0) << text(pipe_->errortext);
    PDP_Adjustnames(pipe_, dest_, pipe_->desttable);
    PDP_AdjustBlobnames(pipe_, dest_, pipe_->blobs, 0);
  }
  static std::vector<std::string> names(const DBI_DDL_TABLE* e) {
    std::vector<std::string> out;
    // The comma expression pushes the name and yields false. A true result would end the walk at
    // that column.
    dp::walk<DBI_DDL_COLUMN>(e->columns, [&](DBI_DDL_COLUMN* c) { return out.push_back(c->name), false; });
    return out;
  }
};

// The three columns differ in what their records must show: a is a key without nulls and with a
// default, b a key that takes nulls, c neither a key nor given a default.
const std::string kColumns =
    "COLUMN(type=long,name=\"a\",dbtype=\"integer\",key=yes,nulls_allowed=no,default_value=\"0\")"
    "COLUMN(type=char,name=\"b\",dbtype=\"char(8)\",key=yes,nulls_allowed=yes)"
    "COLUMN(type=decimal,name=\"c\",dbtype=\"numeric(9,2)\")";
// The first blob's destination type has a width and the second's has none; both must become
// columns of the table record.
const std::string kBlobs =
    "BLOB(source_table=\"t\",keylist=\"a\",SOURCE_COLUMN(type=blob,name=\"p\",dbtype=\"image\")"
    "DESTINATION_COLUMN(type=blob,name=\"p\",dbtype=\"bytea(100)\"))"
    "BLOB(source_table=\"t\",keylist=\"a\",SOURCE_COLUMN(type=blob,name=\"q\",dbtype=\"image\")"
    "DESTINATION_COLUMN(type=blob,name=\"q\",dbtype=\"bytea\"))";

TEST_F(PipeDDL, CreateBlocksDescribeColumnsAndBlobs) {
  define(kColumns, kBlobs);
  SH_LIST* blocks = DP_BuildCreateBlks(pipe_);
  ASSERT_NE(blocks, nullptr);
  ASSERT_EQ(shlist_get_count(blocks), 1u);
  auto* e = (DBI_DDL_TABLE*)shlist_get_first(blocks);
  EXPECT_EQ(std::string(e->name), "t");
  EXPECT_EQ(text(e->owner), "sales");
  EXPECT_EQ(+e->columncount, 5u);  // three columns and two blobs
  EXPECT_EQ(names(e), (std::vector<std::string>{"a", "b", "c", "p", "q"}));
  // Follows i links from the first node without a bounds check, so i must stay below columncount:
  // column(4) is the last here.
  auto column = [&](int i) {
    SH_LIST_NODE* n = e->columns->first;
    while (i--) n = n->next;
    return (const DBI_DDL_COLUMN*)n->item;
  };
  EXPECT_EQ(+column(0)->type, 5);
  // nulls is 21 for a, declared nulls_allowed=no, and 20 for b, declared yes.
  EXPECT_EQ(+column(0)->nulls, 21);
  EXPECT_EQ(text(column(0)->defaultvalue), "0");
  EXPECT_EQ(+column(1)->width, 8);
  EXPECT_EQ(+column(1)->widthgiven, 1);
  EXPECT_EQ(+column(1)->nulls, 20);
  // numeric(9,2) is split: 9 goes to width and 2 to scale.
  EXPECT_EQ(+column(2)->width, 9);
  EXPECT_EQ(+column(2)->scale, 2);
  // A missing default is a null pointer, not an empty text.
  EXPECT_EQ(+column(2)->defaultvalue, nullptr);
  // A blob is a column that takes nulls, without its width flag.
  EXPECT_EQ(+column(3)->type, 15);
  // bytea(100) keeps its 100 although widthgiven stays 0, so a zero flag does not mean a zero
  // width.
  EXPECT_EQ(+column(3)->width, 100);
  EXPECT_EQ(+column(3)->widthgiven, 0);
  EXPECT_EQ(+column(3)->nulls, 20);
  DP_DestroyCreateBlks(pipe_, blocks);
}

TEST_F(PipeDDL, KeyBlocks) {
  // Without key name, or without key columns: no key blocks.
  define(kColumns, "", "PIPELINE(source_connect=s,destination_connect=d,type=create)");
  EXPECT_EQ(DP_BuildNdxBlks(pipe_), nullptr);
  EXPECT_EQ(DP_BuildPrimaryKeyBlks(pipe_), nullptr);
  // The default head does name the key pk_t, so here it is the missing key columns alone that
  // leave nothing to build.
  define("COLUMN(type=long,name=\"a\",dbtype=\"integer\")");
  EXPECT_EQ(DP_BuildNdxBlks(pipe_), nullptr);
  EXPECT_EQ(DP_BuildPrimaryKeyBlks(pipe_), nullptr);

  // Keys of the syntax (position 0) in table order.
  define(kColumns);
  SH_LIST* index = DP_BuildNdxBlks(pipe_);
  ASSERT_NE(index, nullptr);
  auto* e = (DBI_DDL_TABLE*)shlist_get_first(index);
  EXPECT_EQ(names(e), (std::vector<std::string>{"a", "b"}));
  // The record lists key columns only: c is left out and the count is two, not the table's three.
  EXPECT_EQ(+e->columncount, 2u);
  auto* ix = (DBI_DDL_INDEX*)shlist_get_first(e->indexes);
  EXPECT_EQ(std::string(ix->name), "pk_t");
  EXPECT_EQ(+ix->columncount, 2);
  EXPECT_EQ(+ix->unique, 1);
  EXPECT_EQ(+ix->one265, 1);
  EXPECT_EQ(std::string(ix->owner), "sales");
  DP_DestroyCreateBlks(pipe_, index);

  // Keys found in the database keep their key order.
  pipe_->desttable->columns[0].keypos = 2;
  // With a at 2 and b at 1 the key order is the reverse of the table order, so the names below
  // tell which of the two was followed.
  pipe_->desttable->columns[1].keypos = 1;
  SH_LIST* primary = DP_BuildPrimaryKeyBlks(pipe_);
  ASSERT_NE(primary, nullptr);
  e = (DBI_DDL_TABLE*)shlist_get_first(primary);
  EXPECT_EQ(names(e), (std::vector<std::string>{"b", "a"}));
  auto* pk = (DBI_DDL_PRIMARY_KEY*)e->primarykey;
  ASSERT_NE(pk, nullptr);
  EXPECT_EQ(std::string(pk->name), "pk_t");
  EXPECT_EQ(+pk->columncount, 2);
  // The ordinals count places in the record's own column list: b is 1 here, although it is the
  // table's second column.
  EXPECT_EQ(+pk->ordinals[0], 1);
  EXPECT_EQ(+pk->ordinals[1], 2);
  EXPECT_EQ(+pk->table, e);
  EXPECT_EQ(std::string(pk->owner), "sales");
  DP_DestroyCreateBlks(pipe_, primary);
}

TEST_F(PipeDDL, NamesTooLongForTheRecordsBuildNothing) {
  define("COLUMN(type=long,name=\"a\",dbtype=\"integer\",key=yes)");
  kvstg_fee(pool_, pipe_->desttable->name);
  // The name is replaced after define(), so its length reaches the builders without passing
  // through the parser.
  pipe_->desttable->name = kvstg_strdup(pool_, std::string(129, 'n').c_str(), pipe_->sub);
  EXPECT_EQ(DP_BuildCreateBlks(pipe_), nullptr);
  EXPECT_EQ(DP_BuildNdxBlks(pipe_), nullptr);
  kvstg_fee(pool_, pipe_->desttable->name);
  pipe_->desttable->name = kvstg_strdup(pool_, std::string(128, 'n').c_str(), pipe_->sub);
  SH_LIST* blocks = DP_BuildCreateBlks(pipe_);
  ASSERT_NE(blocks, nullptr);
  // 128 characters is the longest name that builds, and it arrives uncut.
  EXPECT_EQ(strlen(((DBI_DDL_TABLE*)shlist_get_first(blocks))->name), 128u);
  DP_DestroyCreateBlks(pipe_, blocks);
}

TEST_F(PipeDDL, StatementRequestsCarryTheBlocks) {
  define(kColumns);
  // Taken while the request runs, because owner and syntaxonly are back at 0 on the connection
  // once a builder returns.
  struct Seen {
    int code;
    DWORD owner;
    int syntaxonly;
    DWORD argg;
  };
  // Static so that the hook, a lambda without captures, can reach it; it outlives the test body
  // and is therefore cleared first.
  static std::vector<Seen> seen;
  seen.clear();
  g_pipe_hook = [](DBI_TRANSACTION* t) { seen.push_back({t->request, t->owner, t->syntaxonly, t->argg}); };
  SH_LIST* blocks = DP_BuildCreateBlks(pipe_);
  const HWND window = (HWND)(uintptr_t)0x1234;
  using Builder = int(KVAPI*)(DP_PIPE*, SH_LIST*, HWND, int16_t);
  const struct {
    Builder build;
    int code;
  } cases[] = {{DP_BuildCreateSyntax, 139}, {DP_BuildDropSyntax, 148}, {DP_BuildNdxSyntax, 140},
               {DP_BuildAttrSyntax, 45},    {DP_BuildExistingSyntax, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Each case expects exactly one recorded request, at index 0, so the records of the case
    // before must go.
    forget();
    seen.clear();
    // Preset so that the 0 expected for request 45 can only come from the builder.
    dest_->argg = 99;
    EXPECT_EQ(c.build(pipe_, blocks, window, 60), 0);
    ASSERT_EQ(codes(), std::vector<int>{c.code});
    const MOCK_CALL& call = state_.calls[0];
    EXPECT_EQ(+call.argc, (DWORD)(uintptr_t)blocks);
    EXPECT_EQ(+call.argb, (DWORD)(uintptr_t)window);
    EXPECT_EQ(+call.argf, 60u);
    // The owner is lent to the connection for the request alone: set here, 0 in the check after
    // it.
    EXPECT_EQ(+seen[0].owner, (DWORD)(uintptr_t)pipe_->desttable->owner);
    EXPECT_EQ(+seen[0].syntaxonly, 1);
    if (c.code == 45) {
      EXPECT_EQ(+seen[0].argg, 0u);
    }
    EXPECT_EQ(+dest_->owner, 0u);
    EXPECT_EQ(+dest_->syntaxonly, 0);
  }
  // A failing request reports it.
  answer(139, 5, -1, 0, "no");
  EXPECT_NE(DP_BuildCreateSyntax(pipe_, blocks, window, 0), 0);
  DP_DestroyCreateBlks(pipe_, blocks);

  // The primary key goes to the key syntax request with its entry.
  SH_LIST* primary = DP_BuildPrimaryKeyBlks(pipe_);
  forget();
  seen.clear();
  EXPECT_EQ(DP_BuildPrimaryKeySyntax(pipe_, primary, window, 2), 0);
  ASSERT_EQ(codes(), std::vector<int>{DBI_REQ_PRIMARY_KEY_SYNTAX});
  // argc is the primarykey record of the list's first table, where the other builders send the
  // list itself.
  EXPECT_EQ(+state_.calls[0].argc, (DWORD)(uintptr_t)((DBI_DDL_TABLE*)shlist_get_first(primary))->primarykey);
  EXPECT_EQ(+state_.calls[0].argf, 2u);
  EXPECT_EQ(+seen[0].owner, (DWORD)(uintptr_t)pipe_->desttable->owner);
  EXPECT_EQ(+dest_->owner, 0u);
  DP_DestroyCreateBlks(pipe_, primary);
}

TEST_F(PipeDDL, StatementListRunsUntilARealError) {
  auto statements = [&] {
    // Empties the list first, so that the second round does not append to the three lines of the
    // first.
    DP_DestroySyntax(dest_);
    for (const char* s : {"create table t (a int)", "create index i on t (a)", "grant select on t to public"})
      DBI_AddSyntaxLine(dest_, s);
  };
  auto executed = [&] {
    std::vector<std::string> out;
    // Keeps only the execute requests; whatever else was sent for a statement does not count.
    for (int i = 0; i < state_.ncalls; ++i)
      if (state_.calls[i].code == DBI_REQ_EXECUTE_PREPARED) out.push_back(state_.calls[i].text);
    return out;
  };
  const std::vector<std::string> all{"create table t (a int)", "create index i on t (a)", "grant select on t to public"};

  // The second statement's 100 counts as success.
  statements();
  forget();
  answer(DBI_REQ_EXECUTE_PREPARED, 0, 0, 0, nullptr, 1);
  answer(DBI_REQ_EXECUTE_PREPARED, 100, 100, 0, nullptr, 1);
  EXPECT_EQ(DP_ApplyDDLSyntax(dest_, nullptr), 0);
  EXPECT_EQ(executed(), all);
  EXPECT_EQ(+dest_->error, 0);

  // Any other error stops the list and stays.
  statements();
  forget();
  // Drops the answers of the first round, which could otherwise be served before the new ones.
  state_.nanswers = 0;
  answer(DBI_REQ_EXECUTE_PREPARED, 0, 0, 0, nullptr, 1);
  answer(DBI_REQ_EXECUTE_PREPARED, 5, -7, 0, "duplicate", 1);
  EXPECT_EQ(DP_ApplyDDLSyntax(dest_, nullptr), 5);
  // The failing statement was sent and so is listed; the grant after it is not reached.
  EXPECT_EQ(executed(), std::vector<std::string>(all.begin(), all.begin() + 2));
  EXPECT_EQ(+dest_->error, 5);
  EXPECT_EQ(+dest_->dbcode, -7);
  DP_DestroySyntax(dest_);
  EXPECT_EQ(+dest_->syntax, nullptr);
}

TEST_F(PipeDDL, KeyKind) {
  // Only a nonzero first answer with zeros in both others makes a primary key; each other row
  // changes one answer and falls back to a unique index.
  const struct {
    DWORD a195, a269, a274;
    int kind;
  } cases[] = {{1, 0, 0, DP_KEY_PRIMARY},
               {0, 0, 0, DP_KEY_UNIQUE_INDEX},
               {1, 1, 0, DP_KEY_UNIQUE_INDEX},
               {1, 0, 1, DP_KEY_UNIQUE_INDEX}};
  for (const auto& c : cases) {
    state_.nanswers = 0;
    answer(DBI_REQ_KEY_TYPE_CHECK, 0, 0, c.a195);
    answer(DBI_REQ_KEY_TYPE_269, 0, 0, c.a269);
    answer(DBI_REQ_KEY_TYPE_274, 0, 0, c.a274);
    EXPECT_EQ(DP_CheckKeytype(dest_), c.kind) << c.a195 << c.a269 << c.a274;
  }
}

}  // namespace
