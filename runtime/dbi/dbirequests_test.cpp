// The request sequences of connections, transactions and statements, as the
// mock driver receives them, and the edge cases of their arguments.
#include <string>
#include <vector>

#include "dbicatalog_testing.h"
#include "dbimock_testing.h"
#include "kvdbicat.h"

namespace {

using V = std::vector<int>;
using DbiConnection = MockDriver;
using DbiTransaction = MockDriver;
using DbiStatement = MockDriver;

TEST_F(DbiConnection, LogInConnectAndDisconnectSendTheirRequests) {
  DBI_TRANSACTION* t = connected("SQLCache=3");
  EXPECT_EQ(codes(), (V{35, 3}));
  EXPECT_EQ(call(35).block, t);
  EXPECT_STREQ(t->database, "db");
  EXPECT_STREQ(t->userid, "user");
  EXPECT_STREQ(t->dbpass, "dbsecret");
  EXPECT_STREQ(t->lock, "RC");
  EXPECT_EQ(+t->dbhandle, 1u);
  ASSERT_NE(+t->cache, nullptr);
  EXPECT_EQ(t->cache->limit, 3u);
  // A text not given keeps the block's copy.
  DBI_Connect(t, nullptr, "other", nullptr, nullptr);
  EXPECT_STREQ(t->database, "db");
  EXPECT_STREQ(t->userid, "other");
  forget();
  DBI_Disconnect(t);
  EXPECT_EQ(codes(), (V{4, 219}));
}

TEST_F(DbiConnection, FailedLogInMakesNoCache) {
  answer(35, -1, -1, 0, "no such user");
  DBI_TRANSACTION* t = nullptr;
  DBI_LogIn(pool_, "Mock", "srv", "me", "pw", "SQLCache=3", &t);
  EXPECT_EQ(+t->error, -1);
  EXPECT_STREQ(t->message, "no such user");
  EXPECT_EQ(+t->cache, nullptr);
  DBI_TerminateSQL(t);
  EXPECT_EQ(codes(), (V{35, 219}));
}

TEST_F(DbiConnection, DialogConnectHandsTheRecordToTheDriver) {
  for (DWORD flags : {(DWORD)0, (DWORD)DBI_FLAG_FORCE_DIALOG}) {
    forget();
    DBI_CONNECT_RECORD r{};
    r.dbms = (char*)"Mock";
    r.database = (char*)"db";
    r.dbpass = (char*)"pw";
    r.pool = pool_;
    r.dialogoption = 0;
    r.nocatalogue = 1;
    r.dbparm = (char*)"SQLCache=4";
    DBI_TRANSACTION* t = nullptr;
    DBI_DialogConnect(&r, flags, &t);
    EXPECT_EQ(codes(), (V{67}));
    EXPECT_EQ(call(67).argc, (DWORD)(uintptr_t)&r);
    EXPECT_EQ(+t->dialogoption, flags ? 1 : 0);
    EXPECT_EQ(+t->nocatalogue, 1);
    EXPECT_STREQ(t->database, "db");
    EXPECT_EQ(t->cache->limit, 4u);
    DBI_Disconnect(t);
  }
}

TEST_F(DbiConnection, BlobConnectionThatFailsToConnectIsEnded) {
  DBI_TRANSACTION* t = connected();
  forget();
  answer(3, -1, -1, 0, "refused", 1);
  DBI_TRANSACTION* b = t;
  DBI_GetBlobConnect(t, &b);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(codes(), (V{35, 3, 4, 219}));
  forget();
  DBI_GetBlobConnect(t, &b);
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->database, "db");
  EXPECT_STREQ(b->logpass, "secret");
  DBI_Disconnect(b);
  DBI_Disconnect(t);
}

TEST_F(DbiConnection, CursorConnectClonesWhenTheDriverCan) {
  DBI_TRANSACTION* t = connected();
  t->dbhandle = 42;
  forget();
  answer(112, 0, 0, 1);
  DBI_TRANSACTION* c = nullptr;
  DBI_CursorConnect(t, &c);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c, t);
  EXPECT_EQ(codes(), (V{52, 112, 116, 3, 113}));
  EXPECT_EQ(call(116).block, c);
  EXPECT_EQ(call(116).argc, (DWORD)(uintptr_t)t);
  EXPECT_EQ(+c->parent, t);
  EXPECT_EQ(+c->dbhandle, 42u);
  EXPECT_EQ(+c->pool, +t->pool);
  EXPECT_NE(+c->logpass, +t->logpass);
  EXPECT_STREQ(c->logpass, "secret");
  EXPECT_EQ(+c->cloneword, 0u);
  forget();
  DBI_Disconnect(c);
  EXPECT_EQ(codes(), (V{4, 219}));
  DBI_Disconnect(t);
}

TEST_F(DbiConnection, CloneFreesTheSubPoolItMadeItself) {
  // A parent without a statement cache has no list sub-pool yet.
  DBI_TRANSACTION* t = DBI_NewTransaction(pool_, "Mock", "srv", "me", "pw", nullptr, 0);
  ASSERT_EQ(t->subpool, nullptr);
  answer(112, 0, 0, 1);
  KVSTG_STAT before{}, during{}, after{};
  kvstg_stat(pool_, &before);
  DBI_TRANSACTION* c = nullptr;
  DBI_CursorConnect(t, &c);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->subpool, nullptr);
  kvstg_stat(pool_, &during);
  DBI_Disconnect(c);
  kvstg_stat(pool_, &after);
  EXPECT_GT(during.total_size, before.total_size);
  EXPECT_LT(after.total_size, during.total_size);
  DBI_TerminateSQL(t);
}

TEST_F(DbiConnection, CursorConnectLogsInAnewWhenTheDriverCannotClone) {
  DBI_TRANSACTION* t = connected();
  forget();
  DBI_TRANSACTION* c = nullptr;
  DBI_CursorConnect(t, &c);
  EXPECT_EQ(codes(), (V{52, 112, 35, 3, 113}));
  EXPECT_EQ(+c->parent, nullptr);
  DBI_Disconnect(c);
  forget();
  answer(52, -1, -1);
  DBI_CursorConnect(t, &c);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(codes(), (V{52}));
  DBI_Disconnect(t);
}

TEST_F(DbiConnection, EngineCursorConnectAsksWhetherOneIsNeeded) {
  DBI_TRANSACTION* t = connected();
  forget();
  DBI_TRANSACTION* c = t;
  DBI_RZCursorConnect(t, &c);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(codes(), (V{203}));
  forget();
  answer(203, 0, 0, 1);
  answer(204, 0, 0, 1);
  DBI_RZCursorConnect(t, &c);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(codes(), (V{203, 204, 116, 3}));
  DBI_Disconnect(c);
  DBI_Disconnect(t);
}

TEST_F(DbiTransaction, RequestsWithoutATransactionServer) {
  DBI_TRANSACTION* t = connected();
  struct Case {
    int (*op)(DBI_TRANSACTION*);
    V sent;
  } cases[] = {{[](DBI_TRANSACTION* b) { return DBI_StartTran(b); }, {58}},
               {[](DBI_TRANSACTION* b) { return DBI_Commit(b); }, {1}},
               {[](DBI_TRANSACTION* b) { return DBI_RollBack(b); }, {6}}};
  for (const Case& c : cases) {
    forget();
    c.op(t);
    EXPECT_EQ(codes(), c.sent);
  }
  DBI_Disconnect(t);
}

TEST_F(DbiTransaction, CommandTranStopsAtTheFirstFailure) {
  DBI_TRANSACTION* t = connected();
  struct Case {
    int failing;
    V sent;
  } cases[] = {{0, {58, 2, 5, 1}}, {58, {58}}, {2, {58, 2}}, {5, {58, 2, 5}}};
  for (const Case& c : cases) {
    forget();
    state_.nanswers = 0;
    if (c.failing) answer(c.failing, -1, -1);
    DBI_Command_Tran(t, "create table x(a int)");
    EXPECT_EQ(codes(), c.sent) << c.failing;
    if (!c.failing) {
      EXPECT_STREQ(call(5).text, "create table x(a int)");
    }
  }
  DBI_Disconnect(t);
}

TEST_F(DbiStatement, ExecuteBindsFirstAndStopsOnlyOnAFailure) {
  DBI_TRANSACTION* t = connected();
  struct Case {
    int bind_error;
    V sent;
  } cases[] = {{0, {25, 102}}, {2, {25, 102}}, {1, {25, 102}}, {5, {25}}, {-1, {25}}};
  for (const Case& c : cases) {
    forget();
    state_.nanswers = 0;
    answer(25, c.bind_error);
    DBI_Execute(t, 1, nullptr);
    EXPECT_EQ(codes(), c.sent) << c.bind_error;
  }
  forget();
  DBI_Execute(t, 0, "select 1");
  EXPECT_EQ(codes(), (V{102}));
  EXPECT_STREQ(call(102).text, "select 1");
  DBI_Disconnect(t);
}

TEST_F(DbiStatement, ArgumentsGoToTheirWords) {
  DBI_TRANSACTION* t = connected();
  forget();
  DBI_Prepare(t, "select a from t", 1);
  EXPECT_EQ(call(21).argb, 1u);
  EXPECT_STREQ(call(21).text, "select a from t");
  SH_LIST* parms = shlist_new(pool_, nullptr);
  DBI_PrepareWithParms(t, "insert into t values(?)", parms, "c1");
  EXPECT_EQ(call(224).argc, (DWORD)(uintptr_t)parms);
  EXPECT_STREQ((const char*)(uintptr_t)call(224).stmtarg, "c1");
  shlist_delete(parms);
  DBI_RuntimeExecute(t, "c2", 1, "exec p");
  EXPECT_STREQ((const char*)(uintptr_t)call(88).stmtarg, "c2");
  EXPECT_EQ(call(88).argc, 1u);
  EXPECT_STREQ(call(88).text, "exec p");
  answer(38, 0, 0, 7);
  DWORD rows = 0;
  DBI_Rows(t, &rows);
  EXPECT_EQ(rows, 7u);
  DBI_Step(t, "update t set a=1");
  DBI_FetchFirst(t);
  DBI_FetchPrev(t);
  DBI_FetchLast(t);
  DBI_RuntimeFetchNext(t);
  DBI_Cancel(t);
  EXPECT_EQ(codes(), (V{21, 224, 88, 38, 2, 5, 164, 165, 168, 56, 71}));
  DBI_Disconnect(t);
}

TEST_F(DbiStatement, DbHandleOfKind100SendsNothing) {
  DBI_TRANSACTION* t = connected();
  t->dbhandle = 0x1234;
  forget();
  DWORD h = 0;
  DBI_DBHandle(t, 100, &h);
  EXPECT_EQ(h, (DWORD)(uintptr_t)t);
  EXPECT_TRUE(codes().empty());
  DBI_DBHandle(t, 0, &h);
  EXPECT_EQ(h, 0x1234u);
  EXPECT_EQ(codes(), (V{226}));
  EXPECT_EQ(call(226).argb, 0u);
  EXPECT_EQ(DBI_GetDriverObjects(t, 1, nullptr), (HRESULT)0x80070057);
  EXPECT_EQ(DBI_GetDriverObjects(nullptr, 1, &h), (HRESULT)0x80070057);
  EXPECT_EQ(codes(), (V{226}));
  DBI_Disconnect(t);
}

TEST_F(DbiStatement, DescribeRewritesMarkersOutsideQuotes) {
  DBI_TRANSACTION* t = connected();
  forget();
  answer(176, 0, 0, 1);
  answer(180, 0, 0, (DWORD)(uintptr_t)":p", 0, 1);
  answer(180, 0, 0, (DWORD)(uintptr_t)":q", 0, 1);
  answer(175, 0, 0, 1);
  DBI_DescribeInput(t, "select ?, '?', 'it''s ?', \"a\"\"?\" from t where a = ?");
  EXPECT_EQ(codes(), (V{176, 180, 180, 2, 175, 178}));
  EXPECT_STREQ(call(2).text, "select :p, '?', 'it''s ?', \"a\"\"?\" from t where a = :q");
  EXPECT_EQ(call(180, 1).argb, 2u);
  EXPECT_EQ(call(178).argb, 0u);
  // Not yet described after the prepare: executed first. An unclosed quote
  // runs to the end.
  forget();
  state_.nanswers = 0;
  answer(177, 0, 0, 1);
  DBI_DescribeOutput(t, "select 'x?");
  EXPECT_EQ(codes(), (V{177, 2, 175, 5, 179}));
  EXPECT_STREQ(call(2).text, "select 'x?");
  // A long text grows its buffer piece by piece.
  forget();
  const std::string long_text = "select " + std::string(2000, 'a') + " from t";
  DBI_DescribeOutput(t, long_text.c_str());
  EXPECT_EQ(std::string(call(2).text), long_text.substr(0, sizeof call(2).text - 1));
  // The driver needs no describe: nothing more.
  forget();
  state_.nanswers = 0;
  DBI_DescribeOutput(t, "select 1");
  EXPECT_EQ(codes(), (V{177}));
  DBI_Disconnect(t);
}

TEST_F(DbiStatement, BlobRequestsClearTheirArgumentsAfterwards) {
  DBI_TRANSACTION* t = connected();
  forget();
  DWORD blob = 0;
  answer(120, 0, 0, 0xB10B);
  DBI_ReadBlob(t, pool_, nullptr, "pic", "t", " FROM t WHERE id = 1", &blob);
  EXPECT_EQ(blob, 0xB10Bu);
  EXPECT_STREQ(call(120).text, " FROM t WHERE id = 1");
  EXPECT_EQ(+t->argc | t->argd | t->arge | t->argf | t->argg | t->argh, 0u);
  DBI_BLOB value{3, {'x'}};
  DBI_WriteBlob(t, pool_, nullptr, "pic", "t", " FROM t WHERE id = 1", &value);
  EXPECT_EQ(call(121).argc, (DWORD)(uintptr_t)&value);
  EXPECT_EQ(+t->argc | t->argd | t->arge | t->argf | t->argg | t->argh, 0u);
  DBI_Disconnect(t);
}

// Two described columns share their table record: it is freed once, with
// every text and list it owns, and nothing of the columns stays.
TEST_F(DbiStatement, ColumnListFreesASharedTableRecordOnce) {
  DBI_TRANSACTION* t = connected();
  KVSTG_STAT before{}, after{};
  kvstg_stat(pool_, &before);
  DBI_TABLE* table = new_table(pool_, "t");
  table->owner = kvstg_strdup(pool_, "dbo", nullptr);
  table->text141 = kvstg_strdup(pool_, "141", nullptr);
  table->text341 = kvstg_strdup(pool_, "341", nullptr);
  table->comment = kvstg_strdup(pool_, "the comment", nullptr);
  table->primarykey = kvstg_alc(pool_, sizeof(DBI_PRIMARY_KEY), nullptr);
  table->described = shlist_new(pool_, nullptr);
  table->columns = shlist_new(pool_, nullptr);
  shlist_insert(table->columns, kvstg_alc(pool_, sizeof(DBI_TABLE_COLUMN), nullptr));
  table->foreignkeys = shlist_new(pool_, nullptr);
  shlist_insert(table->foreignkeys, kvstg_alc(pool_, sizeof(DBI_FOREIGN_KEY), nullptr));
  t->columns = shlist_new(pool_, nullptr);
  for (const char* name : {"a", "b", "c"}) {
    auto* c = (DBI_COLUMN*)kvstg_alc(pool_, sizeof(DBI_COLUMN), nullptr);
    memset(c, 0, sizeof *c);
    c->name = kvstg_strdup(pool_, name, nullptr);
    c->tag = kvstg_strdup(pool_, "tag", nullptr);
    c->table = table;
    // The table's own described columns are records of the same kind.
    shlist_insert(strcmp(name, "c") == 0 ? table->described : t->columns, c);
  }
  DBI_CleanUpColumnList(t);
  kvstg_stat(pool_, &after);
  EXPECT_EQ(+t->columns, nullptr);
  EXPECT_EQ(after.blocks_in_use, before.blocks_in_use);
  EXPECT_EQ(after.bytes_in_use, before.bytes_in_use);
  DBI_Disconnect(t);
}

TEST_F(DbiStatement, ReleaseInputParmsClearsFlaggedBuffers) {
  DBI_TRANSACTION* t = connected();
  SH_LIST* list = shlist_new(pool_, nullptr);
  auto* p = (DP_PARAM*)kvstg_alc(pool_, sizeof(DP_PARAM), nullptr);
  memset(p, 0, sizeof *p);
  p->value = (BYTE*)kvstg_strdup(pool_, "secret", nullptr);
  p->capacity = 7;
  shlist_insert(list, p);
  DBI_ReleaseInputParms(t, &list);
  EXPECT_EQ(list, nullptr);
  DBI_Disconnect(t);
}

TEST_F(DbiStatement, RemoteCallRecordCarriesTheThreeValues) {
  DBI_TRANSACTION* t = connected();
  forget();
  EXPECT_EQ(DBI_RPC_DoCall(t, 11, 22, 3, 4, 5), 1);
  EXPECT_EQ(call(248).argc, 22u);
  EXPECT_EQ(+t->argd, 11u);
  EXPECT_NE(+t->arge, 0u);
  EXPECT_EQ(DBI_RPC_DoCall(t, 11, 22, 3, 0, 5), 1);
  EXPECT_EQ(+t->arge, 0u);
  DBI_Disconnect(t);
}

TEST_F(DbiStatement, LiteralRequests) {
  DBI_TRANSACTION* t = connected();
  forget();
  answer(49, 0, 0, (DWORD)(uintptr_t)"'2026-12-28'");
  SH_TIME date{};
  char* text = nullptr;
  DBI_DateString(t, &date, &text);
  EXPECT_STREQ(text, "'2026-12-28'");
  EXPECT_EQ(call(49).argc, (DWORD)(uintptr_t)&date);
  char number[] = "1234,5";
  DBI_NumericString(t, number, 2, ',', 0, 0);
  EXPECT_STREQ(number, "1234.5");
  EXPECT_EQ(codes(), (V{49}));
  char other[] = "7,5";
  DBI_NumericString(t, other, -3, '.', 1, 5);
  EXPECT_STREQ(other, "7,5");
  EXPECT_EQ(call(291).argc, (DWORD)(uintptr_t)other);
  EXPECT_EQ(+t->argf, (DWORD)-3);
  EXPECT_EQ(+t->argg, 1u);
  SH_DEC dec{};
  DBI_DecimalString(t, &dec);
  EXPECT_EQ(call(222).argc, (DWORD)(uintptr_t)&dec);
  DBI_Disconnect(t);
}

}  // namespace
