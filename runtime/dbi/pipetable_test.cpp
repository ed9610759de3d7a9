// The destination table in the database: its definition read from the
// catalogue with its key, whether it exists, its names for SQL, and its
// creation with the requests and transactions around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvdbisql.h"
#include "pipe_testing.h"

using dp::new_table;

namespace {

// Builds catalogue answers in the pool, in the form the driver would hand them over: an address
// carried in a DWORD. The code under test frees what it receives, so each built list or key serves
// one lookup and is made afresh for the next.
class PipeTable : public PipeFixture {
 public:
  DWORD tables(std::initializer_list<std::pair<const char*, const char*>> rows) {
    SH_LIST* list = shlist_new(pool_, nullptr);
    for (const auto& r : rows) {
      auto* e = (DBI_TABLE*)kvstg_alc(pool_, sizeof(DBI_TABLE), nullptr);
      memset(e, 0, sizeof *e);
      // The name is copied without a length check, so a row's name must fit the record's field.
      strcpy(e->name, r.first);
      e->owner = kvstg_strdup(pool_, r.second, nullptr);
      shlist_insert(list, e);
    }
    return (DWORD)(uintptr_t)list;
  }
  // Rows are written by position: {"amount", 4, 12, 9, 2, 20, 1700, ...} means type 4, length 12,
  // display width 9, scale 2, nulls 20 and native type 1700.
  struct Col {
    const char* name;
    DWORD type, length, display, scale, nulls, native;
    const char* nativetext;
    const char* initial;
  };
  DWORD columns(const std::vector<Col>& rows) {
    SH_LIST* list = shlist_new(pool_, nullptr);
    for (const Col& r : rows) {
      auto* c = (DBI_COLUMN*)kvstg_alc(pool_, sizeof(DBI_COLUMN), nullptr);
      memset(c, 0, sizeof *c);
      c->name = kvstg_strdup(pool_, r.name, nullptr);
      c->type = r.type, c->length = r.length, c->displaywidth = r.display, c->scale = r.scale;
      c->nulls = r.nulls, c->nativetype = r.native;
      c->nativetypetext = kvstg_strdup(pool_, r.nativetext, nullptr);
      // Without an initial value the field stays null from the memset, which sends DP_getTblDef to
      // the type's default text.
      if (r.initial) c->initialvalue = kvstg_strdup(pool_, r.initial, nullptr);
      shlist_insert(list, c);
    }
    return (DWORD)(uintptr_t)list;
  }
  // Lays out the names as DP_getKeyDef walks them. The separators are zero bytes inside the
  // string, so callers must give the length: "id\0code" is 7 bytes, and the two zeros added here
  // end the last name and the run.
  DWORD key(const std::string& names) {
    auto* k = (char*)kvstg_alc(pool_, (DWORD)names.size() + 2, nullptr);
    memcpy(k, names.data(), names.size());
    k[names.size()] = k[names.size() + 1] = 0;
    return (DWORD)(uintptr_t)k;
  }
  // Loads a pipeline whose source has two columns, a and b, and whose destination bears the given
  // name. The source's column count matters later, because DP_getTblDef hands that table to
  // DP_getKeyDef as the limit of its search.
  void define(const char* dest) {
    read_definition(std::string("PIPELINE(source_connect=s,destination_connect=d,type=replace,keyname=\"k\")"
                                 "SOURCE(name=\"t\",COLUMN(type=long,name=\"a\",dbtype=\"integer\")"
                                 "COLUMN(type=char,name=\"b\",dbtype=\"char(8)\"))"
                                 "RETRIEVE(statement=\"select a, b from t\")DESTINATION(name=\"") +
                     dest + "\",COLUMN(type=long,name=\"a\",dbtype=\"integer\",key=yes,nulls_allowed=no)" +
                     "COLUMN(type=char,name=\"b\",dbtype=\"char(8)\"))");
    // A failed ASSERT leaves this helper but not the test that called it. The unary plus hands the
    // macro a value instead of a reference to the field.
    ASSERT_EQ(+pipe_->result, 0) << text(pipe_->errortext);
    PDP_Adjustnames(pipe_, dest_, pipe_->desttable);
  }
  const DP_COLUMN& col(const DP_TABLE* t, int i) { return t->columns[i]; }
};

// Follows one three-column table through DP_getTblDef, with rows chosen so that each fallback
// shows: a missing initial value, a missing display width and a column that allows nulls.
TEST_F(PipeTable, DefinitionFromTheCatalogue) {
  define("t");
  dest_->typelist = types({{"integer", 23, 5, 0, 0}, {"bpchar", 1042, 1, 1, 0}, {"numeric", 1700, 4, 1, 1}});
  std::string asked;
  // The owner is copied inside the hook because table_list clears it on the transaction after the
  // call, and the string behind it is local to DP_getTblDef.
  g_pipe_hook = [&](DBI_TRANSACTION* t) {
    if (t->request == DBI_REQ_TABLE_LOAD)
      asked = std::string(((DBI_TABLE*)(uintptr_t)t->arga)->name) + "/" + (const char*)(uintptr_t)t->owner;
  };
  answer(DBI_REQ_TABLE_LOAD, 0, 0, tables({{"orders", "dbo"}}), nullptr, 1);
  answer(DBI_REQ_TABLE_EXPLODE, 0, 0,
         columns({{"ID", 5, 4, 0, 0, 21, 23, "integer", nullptr},
                  {"code", 1, 10, 0, 0, 21, 1042, "bpchar", "'x'"},
                  {"amount", 4, 12, 9, 2, 20, 1700, "numeric", nullptr}}),
         nullptr, 1);
  // The key says "id" where the column is "ID". Both key columns lie within the first two, which
  // is as far as the two-column source lets the search go.
  answer(DBI_REQ_UNIQUE_KEY, 0, 0, key(std::string("id\0code", 7)), nullptr, 1);
  // The leading blanks are skipped and "sales" is dropped, as the lookup takes just the last two
  // parts.
  DP_TABLE* t = DP_getTblDef(pipe_, "  sales.dbo.orders");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(asked, "orders/dbo");
  EXPECT_EQ(text(t->name), "orders");
  EXPECT_EQ(text(t->owner), "dbo");
  EXPECT_EQ(+t->quoted, 0);
  ASSERT_EQ(+t->ncolumns, 3);
  EXPECT_EQ(text(col(t, 0).name), "ID");
  EXPECT_EQ(+col(t, 0).type, 5);
  EXPECT_EQ(+col(t, 0).bindtype, 22);
  EXPECT_EQ(+col(t, 0).nulls, 21);
  EXPECT_EQ(text(col(t, 0).initialvalue), "0");  // the type's default text
  EXPECT_EQ(+col(t, 0).defaultvalue, nullptr);
  // The column refuses nulls, so its default text "0" is turned into a bound value, here read back
  // as a 32-bit integer.
  ASSERT_NE(+col(t, 0).defaultbind, nullptr);
  EXPECT_EQ(+*(int32_t*)col(t, 0).defaultbind, 0);
  EXPECT_EQ(+col(t, 1).buflen, 11);  // a text's terminator
  // No display width was given, so the length of 10 stands in.
  EXPECT_EQ(+col(t, 1).width, 10);
  EXPECT_EQ(text(col(t, 1).initialvalue), "'x'");
  EXPECT_EQ(text(col(t, 1).defaultvalue), "'x'");
  EXPECT_EQ(text(col(t, 1).dbtype), "bpchar");
  EXPECT_EQ(+col(t, 2).width, 9);  // the display width first
  EXPECT_EQ(+col(t, 2).buflen, 12);
  EXPECT_EQ(+col(t, 2).nulls, 20);
  // A column that allows nulls gets no default value to bind.
  EXPECT_EQ(+col(t, 2).defaultbind, nullptr);
  // The unique key, matched without regard to case among the source's
  // columns, named after the table.
  EXPECT_EQ(std::string(t->keyname), "orders");
  EXPECT_EQ(+t->nkeys, 2);
  // Positions count from 1 in the order of the key's names, not of the table's columns.
  EXPECT_EQ(+col(t, 0).keypos, 1);
  EXPECT_EQ(+col(t, 1).keypos, 2);
  EXPECT_EQ(+col(t, 2).key, 0);
  // The borrowed owner pointer must be gone from the transaction once the call is over.
  EXPECT_EQ(+dest_->owner, 0u);
  DP_DestroyDPtable(pipe_, t);
}

TEST_F(PipeTable, DefinitionEdgeCases) {
  define("t");
  // A quoted name, unquoted for the catalogue; a table not found gives a
  // block without columns.
  std::string asked;
  g_pipe_hook = [&](DBI_TRANSACTION* t) {
    if (t->request == DBI_REQ_TABLE_LOAD) asked = ((DBI_TABLE*)(uintptr_t)t->arga)->name;
  };
  // This is a list without entries, not a null answer; both count as not found.
  answer(DBI_REQ_TABLE_LOAD, 0, 0, tables({}), nullptr, 1);
  // The text is "My ""T""" with its delimiters, where a doubled quote stands for a single one
  // inside the name.
  DP_TABLE* t = DP_getTblDef(pipe_, "\"My \"\"T\"\"\"");
  EXPECT_EQ(asked, "My \"T\"");
  EXPECT_EQ(+t->quoted, 1);
  // The given form is kept exactly as written, since DP_PrepareSQLNames later uses it unchanged.
  EXPECT_EQ(text(t->givenname), "\"My \"\"T\"\"\"");
  EXPECT_EQ(+t->ncolumns, 0);
  DP_DestroyDPtable(pipe_, t);

  // A key naming a column the table lacks leaves no key at all; a long
  // table name is cut to 29 bytes for the key name.
  const std::string longname(40, 'x');
  answer(DBI_REQ_TABLE_LOAD, 0, 0, tables({{longname.c_str(), "me"}}), nullptr, 1);
  answer(DBI_REQ_TABLE_EXPLODE, 0, 0, columns({{"a", 5, 4, 0, 0, 20, 23, "integer", nullptr}}), nullptr, 1);
  // "a" matches and is marked first, then "zz" fails, so the checks below show that the earlier
  // mark is taken back.
  answer(DBI_REQ_UNIQUE_KEY, 0, 0, key(std::string("a\0zz", 4)), nullptr, 1);
  t = DP_getTblDef(pipe_, longname.c_str());
  EXPECT_EQ(+t->nkeys, 0);
  EXPECT_EQ(+col(t, 0).key, 0);
  EXPECT_EQ(std::string(t->keyname), "");
  // The second call works on the same block with a key that matches. With no other table to limit
  // it, the search covers all the table's own columns.
  answer(DBI_REQ_UNIQUE_KEY, 0, 0, key(std::string("a", 1)), nullptr, 1);
  DP_getKeyDef(pipe_, dest_, t, nullptr);
  // The field holds 30 bytes with the terminator, which leaves 29 of the 40 characters.
  EXPECT_EQ(std::string(t->keyname), std::string(29, 'x'));
  EXPECT_EQ(+t->nkeys, 1);
  DP_DestroyDPtable(pipe_, t);

  // Too many columns: -2 and a block without columns.
  std::vector<Col> many(679, Col{"c", 5, 4, 0, 0, 20, 23, "integer", nullptr});
  // 679 columns is one above the limit, the smallest count that is refused.
  answer(DBI_REQ_TABLE_LOAD, 0, 0, tables({{"wide", "me"}}), nullptr, 1);
  answer(DBI_REQ_TABLE_EXPLODE, 0, 0, columns(many), nullptr, 1);
  t = DP_getTblDef(pipe_, "wide");
  EXPECT_EQ(+pipe_->result, -2);
  EXPECT_EQ(+pipe_->phase, 'P');
  EXPECT_EQ(text(pipe_->errortext), cp932("679 カラムが 678 カラムの 最大を越えています。"));
  // The block is still returned after the failure, so the caller has to destroy it as usual.
  EXPECT_EQ(+t->ncolumns, 0);
  DP_DestroyDPtable(pipe_, t);
}

TEST_F(PipeTable, TableStatus) {
  define("sales.orders");
  DWORD owner_seen = 0;
  g_pipe_hook = [&](DBI_TRANSACTION* t) {
    // Keeping the bare address is enough here: DP_TableStatus passes on the destination table's
    // own owner string, which still exists when it is read below.
    if (t->request == DBI_REQ_TABLE_LOAD) owner_seen = t->owner;
  };
  answer(DBI_REQ_TABLE_LOAD, 0, 0, tables({{"orders", "sales"}}), nullptr, 1);
  EXPECT_EQ(DP_TableStatus(pipe_, dest_, pipe_->desttable), 1);
  EXPECT_EQ(std::string((const char*)(uintptr_t)owner_seen), "sales");
  EXPECT_EQ(+dest_->owner, 0u);
  EXPECT_EQ(+dest_->result, 0u);
  // The same table is asked for three times: listed, then an empty list, then a failed request
  // without a list. The last two both answer 0, so the caller cannot tell a missing table from a
  // failed lookup.
  answer(DBI_REQ_TABLE_LOAD, 0, 0, tables({}), nullptr, 1);
  EXPECT_EQ(DP_TableStatus(pipe_, dest_, pipe_->desttable), 0);
  answer(DBI_REQ_TABLE_LOAD, 5, -1, 0, "gone", 1);
  EXPECT_EQ(DP_TableStatus(pipe_, dest_, pipe_->desttable), 0);
}

// Runs DP_PrepareSQLNames on a three-part name, a quoted name and a plain one.
TEST_F(PipeTable, SQLNamesDelimitEveryPart) {
  delimit_all();
  define("sales.dbo.Order Id");
  // Changes the case in place, without changing the length, to show that the delimited name keeps
  // its capital.
  pipe_->desttable->columns[1].name[0] = 'B';
  DP_PrepareSQLNames(pipe_, dest_, pipe_->desttable);
  EXPECT_EQ(text(pipe_->desttable->givenname), "\"sales\".\"dbo\".\"Order Id\"");
  EXPECT_EQ(text(col(pipe_->desttable, 0).rawname), "\"a\"");
  EXPECT_EQ(text(col(pipe_->desttable, 1).rawname), "\"B\"");
  // The log-in user's own table without qualifier; a quoted table keeps its
  // given form; a column written in delimiters stays as it is.
  define("\"select\"");
  // The name is replaced by one that already carries delimiters; a second pair around it would
  // name a different column.
  kvstg_fee(pool_, pipe_->desttable->columns[0].name);
  pipe_->desttable->columns[0].name = kvstg_strdup(pool_, "\"x y\"", pipe_->sub);
  DP_PrepareSQLNames(pipe_, dest_, pipe_->desttable);
  EXPECT_EQ(text(pipe_->desttable->givenname), "\"select\"");
  EXPECT_EQ(text(col(pipe_->desttable, 0).rawname), "\"x y\"");
  define("orders");
  DP_PrepareSQLNames(pipe_, dest_, pipe_->desttable);
  EXPECT_EQ(text(pipe_->desttable->givenname), "\"orders\"");
}

// Two blob columns separate the two sources of a type: p exists in the destination table, q does
// not.
TEST_F(PipeTable, BlobColumnsTakeTheExistingTablesTypes) {
  read_definition(
      "PIPELINE(source_connect=s,destination_connect=d,type=append)"
      "SOURCE(name=\"t\",COLUMN(type=long,name=\"a\",dbtype=\"integer\"))RETRIEVE(statement=\"select a from t\")"
      "DESTINATION(name=\"t\",COLUMN(type=long,name=\"a\",dbtype=\"integer\"))"
      "BLOB(source_table=\"dbo.t\",keylist=\"a\",SOURCE_COLUMN(type=blob,name=\"t.p\",dbtype=\"image\")"
      "DESTINATION_COLUMN(type=blob,name=\"p\",dbtype=\"blob\"))"
      "BLOB(source_table=\"t\",keylist=\"a\",SOURCE_COLUMN(type=blob,name=\"q\",dbtype=\"image\")"
      "DESTINATION_COLUMN(type=blob,name=\"q\",dbtype=\"blob\"))");
  ASSERT_EQ(+pipe_->result, 0) << text(pipe_->errortext);
  PDP_AdjustBlobnames(pipe_, dest_, pipe_->blobs, 1);
  PDP_AdjustBlobnames(pipe_, dest_, pipe_->blobs, 0);
  auto* p = (DP_BLOB*)shlist_get_first(pipe_->blobs);
  // Continues from the position shlist_get_first left in the list, so the two calls must stay in
  // this order.
  auto* q = (DP_BLOB*)shlist_get_next(pipe_->blobs);
  EXPECT_EQ(text(p->table), "t");
  EXPECT_EQ(text(p->owner), "dbo");
  // The column was written "t.p"; the part before the dot becomes its qualifier.
  EXPECT_EQ(text(p->source.name), "p");
  EXPECT_EQ(text(p->source.qualifier), "t");
  EXPECT_EQ(text(q->owner), "user");  // the log-in user's
  // The existing table's column of the same name gives its type; another
  // blob column is matched against the type list.
  DP_TABLE* existing = new_table(pipe_, 1);
  // As in DP_getTblDef, the column count is set by the one who fills the block.
  existing->ncolumns = 1;
  existing->columns[0].name = kvstg_strdup(pool_, "p", pipe_->sub);
  existing->columns[0].dbtype = kvstg_strdup(pool_, "oid", pipe_->sub);
  existing->columns[0].nativetype = 26;
  // The same type as "bytea" in the list below, so "oid" on p can be traced to this column and not
  // to a match by type.
  existing->columns[0].type = 15;
  // Width and widthgiven hold values of their own so that their copying to the blob can be seen.
  existing->columns[0].width = 7;
  existing->columns[0].buflen = 8;
  existing->columns[0].widthgiven = 1;
  pipe_->existing = existing;
  PDP_AdjustBlobtypes(pipe_, types({{"bytea", 17, 15, 0, 0}}), pipe_->blobs, 0, 0);
  EXPECT_EQ(text(p->dest.dbtype), "oid");
  EXPECT_EQ(+p->dest.nativetype, 26);
  EXPECT_EQ(+p->dest.width, 7);
  EXPECT_EQ(+p->dest.widthgiven, 1);
  EXPECT_EQ(text(q->dest.dbtype), "bytea");
  EXPECT_EQ(+q->dest.nativetype, 17);
}

// Checks the order of statements and transaction steps in DP_CreateTable. An existing table adds
// 60 and 148 before 139, and the key follows as 140 for an index or 205 for a primary key.
TEST_F(PipeTable, CreateTable) {
  // The driver writes one statement per request, named by its code.
  g_pipe_hook = [](DBI_TRANSACTION* t) {
    switch (t->request) {
      case 139: case 148: case 140: case 60: case DBI_REQ_PRIMARY_KEY_SYNTAX:
        // The statement's text is the request's own number, so the text executed later tells which
        // request wrote it.
        DBI_AddSyntaxLine(t, std::to_string(t->request).c_str());
    }
  };
  // Reduces the recorded calls to executed statements and transaction steps, in order; other
  // requests are left out so that the cases need not list them.
  auto steps = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < state_.ncalls; ++i) {
      const MOCK_CALL& c = state_.calls[i];
      if (c.code == DBI_REQ_EXECUTE_PREPARED) out.push_back(c.text);
      if (c.code == DBI_REQ_COMMIT) out.push_back("commit");
      if (c.code == DBI_REQ_ROLLBACK) out.push_back("rollback");
      if (c.code == DBI_REQ_START_TRAN) out.push_back("begin");
    }
    return out;
  };
  using V = std::vector<std::string>;
  // With controls set, the answer to 132 decides where the commit goes: before the DDL if it runs
  // outside the transaction, after it if inside. A failure inside rolls back, one outside has
  // nothing to roll back, and either way a new transaction begins.
  struct Case {
    const char* what;
    bool exists, controls, nocatalogue;
    DWORD inside;     // answer of 132
    DWORD primary;    // answer of 195
    int failing;      // the statement that fails, 0 none
    int32_t result;
    V steps;
  } const cases[] = {
      {"create, no transactions", false, false, false, 0, 0, 0, 0, {"139", "140"}},
      {"replace an existing table", true, false, false, 0, 1, 0, 0, {"60", "148", "139", "205"}},
      {"no catalogue tables: no request 60", true, false, true, 0, 0, 0, 0, {"148", "139", "140"}},
      {"DDL outside the transaction", false, true, false, 0, 0, 0, 0, {"commit", "139", "140", "begin"}},
      {"DDL inside the transaction", false, true, false, 1, 0, 0, 0, {"139", "140", "commit", "begin"}},
      {"a failing statement inside", false, true, false, 1, 0, 1, -7, {"139", "rollback", "begin"}},
      {"a failing statement outside", true, true, false, 0, 0, 2, -7, {"commit", "60", "148", "begin"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    define("t");
    // Answers left from the case before would otherwise be used up by this one.
    state_.nanswers = 0;
    answer(DBI_REQ_DDL_APPLY, 0, 0, c.inside);
    answer(DBI_REQ_KEY_TYPE_CHECK, 0, 0, c.primary);
    if (c.failing) {
      // Successes are queued ahead of the failure: with failing 2, one statement passes and the
      // second fails. In the last case 60 succeeds and 148 is the one refused.
      answer(DBI_REQ_EXECUTE_PREPARED, 0, 0, 0, nullptr, c.failing - 1);
      answer(DBI_REQ_EXECUTE_PREPARED, 5, -7, 0, "no room", 1);
    }
    dest_->nocatalogue = c.nocatalogue;
    // Drops the calls recorded so far, so that steps() sees just those of DP_CreateTable.
    forget();
    EXPECT_EQ(DP_CreateTable(pipe_, dest_, nullptr, nullptr, nullptr, 60, c.controls, c.exists), c.result);
    EXPECT_EQ(steps(), c.steps);
    EXPECT_EQ(+pipe_->keykind, c.primary ? DP_KEY_PRIMARY : DP_KEY_UNIQUE_INDEX);
    if (c.result) {
      // Phase D marks a statement the database refused; a table that cannot be built at all
      // reports P further down.
      EXPECT_EQ(+pipe_->phase, 'D');
      EXPECT_EQ(text(pipe_->errortext), "no room");
    }
    // The statement lines must be released on failure as well as on success.
    EXPECT_EQ(+dest_->syntax, nullptr);
  }
  dest_->nocatalogue = 0;
  // Nothing to build, or no statement from the driver: -12.
  define("t");
  kvstg_fee(pool_, pipe_->desttable->name);
  pipe_->desttable->name = nullptr;
  EXPECT_EQ(DP_CreateTable(pipe_, dest_, nullptr, nullptr, nullptr, 60, 1, 0), -12);
  EXPECT_EQ(+pipe_->phase, 'P');
  define("t");
  // Without the hook no request writes a line, so there is no statement to run. The empty step
  // list shows that not even a commit or a new transaction was issued, although controls is set.
  g_pipe_hook = nullptr;
  forget();
  EXPECT_EQ(DP_CreateTable(pipe_, dest_, nullptr, nullptr, nullptr, 60, 1, 0), -12);
  EXPECT_EQ(steps(), V{});
}

// A key of more columns than the primary-key record holds becomes a unique
// index over all of them, even where the driver asks for primary keys.
TEST_F(PipeTable, LongKeysBecomeUniqueIndexes) {
  std::vector<std::string> requests;
  // Stays 0 unless an index is requested, which tells "no index" apart from one over some number
  // of columns.
  DWORD indexed = 0;
  g_pipe_hook = [&](DBI_TRANSACTION* t) {
    if (t->request == 139 || t->request == 140 || t->request == DBI_REQ_PRIMARY_KEY_SYNTAX) {
      requests.push_back(std::to_string(t->request));
      DBI_AddSyntaxLine(t, "x");
    }
    // The request carries a list in argc; its first entry holds the number of columns to be
    // indexed.
    if (t->request == 140) indexed = ((DBI_DDL_TABLE*)shlist_get_first((SH_LIST*)(uintptr_t)t->argc))->columncount;
  };
  // 32 columns are the most a primary key takes here and 33 the first count beyond it.
  for (int n : {32, 33}) {
    SCOPED_TRACE(n);
    std::string columns;
    // Builds c1 to cn, each a key column that refuses nulls; the same text serves the source and
    // the destination, so their columns agree.
    for (int i = 1; i <= n; ++i)
      columns += "COLUMN(type=long,name=\"c" + std::to_string(i) + "\",dbtype=\"integer\",key=yes,nulls_allowed=no)";
    read_definition("PIPELINE(source_connect=s,destination_connect=d,type=create,keyname=\"k\")SOURCE(name=\"t\"," +
                    columns + ")RETRIEVE(statement=\"select * from t\")DESTINATION(name=\"t\"," + columns + ")");
    ASSERT_EQ(+pipe_->result, 0) << text(pipe_->errortext);
    PDP_Adjustnames(pipe_, dest_, pipe_->desttable);
    state_.nanswers = 0;
    // The driver asks for a primary key in both rounds, so the column count alone makes the
    // difference.
    answer(DBI_REQ_KEY_TYPE_CHECK, 0, 0, 1);
    // The hook holds these by reference and adds to them, so the first round's entries must go
    // before the second.
    requests.clear();
    indexed = 0;
    EXPECT_EQ(DP_CreateTable(pipe_, dest_, nullptr, nullptr, nullptr, 60, 0, 0), 0);
    const bool primary = n <= 32;
    EXPECT_EQ(+pipe_->keykind, primary ? DP_KEY_PRIMARY : DP_KEY_UNIQUE_INDEX);
    EXPECT_EQ(requests, (std::vector<std::string>{"139", primary ? "205" : "140"}));
    // 33 shows that the index covers the whole key; one cut to 32 columns could refuse rows that
    // differ in the last.
    EXPECT_EQ(indexed, primary ? 0u : 33u);
  }
}

}  // namespace
