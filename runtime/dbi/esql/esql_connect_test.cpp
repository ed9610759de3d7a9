// Connections and transactions of transaction objects over the mock
// driver: the requests CONNECT, COMMIT, ROLLBACK and DISCONNECT send, the
// outcome fields after each, and the transaction pool.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "esql_fixture.h"
#include "shell/api/fnactive.h"
#include "shell/api/fnctldata.h"
#include "shell/api/fnrtctx.h"
#include "ole/api/kvroimodule.h"
#include "kvstg.h"
#include "kvsysclass.h"
#include "shell/api/libhooks.h"
#include "libloaderapi.h"
#include "core/api/obproto.h"
#include "core/api/otdllcall.h"
#include "pasm.h"

namespace {

using Codes = std::vector<int>;

TEST_F(EsqlTest, ConnectLogsInConnectsAsksTheCapabilitiesAndStartsATransaction) {
  // The last number is the value the mock driver answers; it comes back below as
  // c->binds_parameters.
  answer(DBI_REQ_BINDS_PARAMETERS, 0, 0, 1);
  OB_OBJECT* t = transaction(false);
  forget();
  esql::start(ctx_, t);
  // The capability requests fall between DBI_REQ_CONNECTED and DBI_REQ_START_TRAN, that is while
  // start() adds the connection record; the start comes last and is there because autocommit is
  // off.
  EXPECT_EQ(codes(), (Codes{DBI_REQ_LOGIN, DBI_REQ_CONNECT, DBI_REQ_CONNECTED, DBI_REQ_POSITIONED_UPDATE,
                            DBI_REQ_CONNECTION_INFO, DBI_REQ_CAN_CLONE, DBI_REQ_LATE_DESCRIBE,
                            DBI_REQ_DESCRIBE_AFTER_PREPARE, DBI_REQ_BINDS_PARAMETERS, DBI_REQ_START_TRAN}));
  EXPECT_EQ(outcome_of(t), (Outcome{0, 0, 0, ""}));
  auto* c = static_cast<esql::Connection*>(rtdb_transaction_resolve(ctx_, t, 1));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->binds_parameters, 1);
  EXPECT_EQ(c->autocommit, 0);

  // A second CONNECT keeps the first connection and sends nothing.
  forget();
  esql::start(ctx_, t);
  EXPECT_TRUE(codes().empty());
  // The refusal is written by resolve(), called with must_exist false before start() reads any
  // field.
  EXPECT_EQ(outcome_of(t), (Outcome{-1, 0, 0, message(esql::kConnected)}));
  EXPECT_EQ(rtdb_transaction_resolve(ctx_, t, 1), c);
}

TEST_F(EsqlTest, AFailedConnectLeavesNoConnectionAndTheDriversOutcome) {
  // -5 is the driver's own code and -1 the error: they arrive in the object as the second and the
  // first outcome field.
  answer(DBI_REQ_CONNECT, -5, -1, 0, "no such database");
  OB_OBJECT* t = transaction(true);
  esql::start(ctx_, t);
  EXPECT_EQ(outcome_of(t), (Outcome{-1, -5, 0, "no such database"}));
  EXPECT_EQ(rtdb_transaction_resolve(ctx_, t, 0), nullptr);
  // The block is ended, not left behind.
  EXPECT_EQ(codes().back(), DBI_REQ_TERMINATE);
}

TEST_F(EsqlTest, StatementsOnAnUnconnectedTransactionReportNotConnected) {
  OB_OBJECT* t = transaction();
  for (auto op : {esql::commit, esql::rollback, esql::stop}) {
    // Cleared in each round, because otherwise the -1 of the operation before could pass for this
    // one's.
    esql::set_long_field(ctx_, t, RT_TRANS_SQLCODE, 0);
    op(ctx_, t);
    EXPECT_EQ(outcome_of(t), (Outcome{-1, 0, 0, message(esql::kNotConnected)}));
  }
  EXPECT_TRUE(codes().empty());
}

TEST_F(EsqlTest, CommitAndRollbackCountRowsAndStartTheNextTransaction) {
  OB_OBJECT* off = transaction(false);
  OB_OBJECT* on = transaction(true);
  esql::start(ctx_, off);
  esql::start(ctx_, on);
  // The driver answers 3 rows from here on, and the 3 must reach the third outcome field in each
  // case.
  answer(DBI_REQ_ROWS, 0, 0, 3);
  // Both endings ask the row count right after the request itself; the two rows with autocommit
  // off also expect the next transaction to start, after the count.
  const struct {
    OB_OBJECT* trans;
    int32_t (OBAPI* op)(obThis*, void*);
    Codes want;
  } cases[] = {
      {off, esql::commit, {DBI_REQ_COMMIT, DBI_REQ_ROWS, DBI_REQ_START_TRAN}},
      {off, esql::rollback, {DBI_REQ_ROLLBACK, DBI_REQ_ROWS, DBI_REQ_START_TRAN}},
      {on, esql::commit, {DBI_REQ_COMMIT, DBI_REQ_ROWS}},
      {on, esql::rollback, {DBI_REQ_ROLLBACK, DBI_REQ_ROWS}},
  };
  for (const auto& c : cases) {
    forget();
    c.op(ctx_, c.trans);
    EXPECT_EQ(codes(), c.want);
    EXPECT_EQ(outcome_of(c.trans), (Outcome{0, 0, 3, ""}));
  }
}

TEST_F(EsqlTest, DisconnectEndsTheTransactionAsItsSwitchSaysAndReleases) {
  // An empty dbparm commits at DISCONNECT, so a rollback has to be asked for. Autocommit is off in
  // both cases, yet no new transaction starts after the ending.
  const struct {
    const char* dbparm;
    int ending;
  } cases[] = {{"", DBI_REQ_COMMIT}, {"CommitOnDisconnect='No'", DBI_REQ_ROLLBACK}};
  for (const auto& c : cases) {
    OB_OBJECT* t = transaction(false);
    esql::set_text_field(ctx_, t, RT_TRANS_DBPARM, c.dbparm);
    esql::start(ctx_, t);
    forget();
    esql::stop(ctx_, t);
    EXPECT_EQ(codes(), (Codes{c.ending, DBI_REQ_DISCONNECT, DBI_REQ_TERMINATE})) << c.dbparm;
    EXPECT_EQ(outcome_of(t), (Outcome{0, 0, 0, ""}));
    EXPECT_EQ(rtdb_transaction_resolve(ctx_, t, 0), nullptr);
  }
}

TEST_F(EsqlTest, AFailedCommitAtDisconnectAsksTheDriverWhetherTheReleaseIsClean) {
  // An open pool is needed here: without one stop() disconnects whether the release is clean or
  // not.
  ASSERT_EQ(set_trans_pool({1, 2, 0}), 1);
  OB_OBJECT* t = transaction(true);
  esql::start(ctx_, t);
  // Set after the connection is made, so that the commit of stop() is the one that fails and
  // t->error is not 0.
  answer(DBI_REQ_COMMIT, -7, -1);
  forget();
  esql::stop(ctx_, t);
  // The driver answers 0: the connection leaves the pool.
  EXPECT_EQ(codes(), (Codes{DBI_REQ_COMMIT, DBI_REQ_RELEASE_AFTER_FAILURE, DBI_REQ_DISCONNECT, DBI_REQ_TERMINATE}));
}

TEST_F(EsqlTest, SwitchingAutocommitStartsOrCommits) {
  OB_OBJECT* t = transaction(true);
  esql::start(ctx_, t);
  void* c = rtdb_transaction_resolve(ctx_, t, 1);
  forget();
  // 1 to 0 opens a transaction. The argument after the session is the connection record and not
  // the transaction object.
  rtdb_reset_autocommit(ctx_, c, 0);
  EXPECT_EQ(codes(), (Codes{DBI_REQ_START_TRAN}));
  forget();
  rtdb_reset_autocommit(ctx_, c, 0);  // unchanged: nothing
  EXPECT_TRUE(codes().empty());
  rtdb_reset_autocommit(ctx_, c, 1);
  EXPECT_EQ(codes(), (Codes{DBI_REQ_COMMIT}));
}

// A new dbparm reaches a connected transaction's connection; an
// unconnected one reports that it is not connected and sends nothing.
TEST_F(EsqlTest, ANewDbparmReachesTheConnection) {
  // A blank text sends no request, but it still replaces the dbparm in the connection's block, as
  // the check below shows.
  const struct {
    bool connected;
    const char* dbparm;
    Codes sent;
  } cases[] = {
      {true, "SQLCache=5", {DBI_REQ_NEW_DBPARM}},
      {true, " ", {}},
      {false, "SQLCache=5", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dbparm);
    OB_OBJECT* t = transaction(true);
    if (c.connected) esql::start(ctx_, t);
    auto* record = static_cast<esql::Connection*>(rtdb_transaction_resolve(ctx_, t, 0));
    forget();
    // Set to 0 so that the -1 expected for the unconnected object can come from rt_sql_dbparm
    // alone.
    esql::set_long_field(ctx_, t, RT_TRANS_SQLCODE, 0);
    EXPECT_EQ(rt_sql_dbparm(ctx_, t, c.dbparm), 1);
    EXPECT_EQ(codes(), c.sent);
    if (c.connected) {
      ASSERT_NE(record, nullptr);
      EXPECT_STREQ(record->block->dbparm, c.dbparm);
      esql::stop(ctx_, t);
    } else {
      EXPECT_EQ(outcome_of(t), (Outcome{-1, 0, 0, message(esql::kNotConnected)}));
    }
  }
}

// Under the stand-in transaction server, in a process of its own (the
// server is detected once per process): inside a server transaction true is
// turned back and nothing is sent; outside one it commits as usual.
TEST_F(EsqlTest, AutocommitOnInsideAServerTransactionIsTurnedBack) {
  const std::string commit = std::to_string(DBI_REQ_TXN_SERVER_CAPABLE) + " " + std::to_string(DBI_REQ_COMMIT);
  // Within a server transaction the child must report no request and 0 in both the field and the
  // record; outside one, the capability request, the commit and 1 in both. The backslashes are
  // there because the text is matched as a regular expression.
  const struct {
    int in_transaction;
    std::string expected;
  } cases[] = {{1, "\\{sent:/field:0/record:0\\}"}, {0, "\\{sent:" + commit + "/field:1/record:1\\}"}};
  answer(DBI_REQ_TXN_SERVER_CAPABLE, 0, 0, 1);
  for (const auto& c : cases) {
    // The child reports on stderr, which is what the exit check reads. Exit codes 2 and 3 tell a
    // missing library or entry point from a wrong result, and record:-1 would mean that CONNECT
    // left no connection. The field is set to 1 before rt_sql_autocommit, so that a switch turned
    // back shows as field:0.
    EXPECT_EXIT(
        {
          setenv("KVPATH", ESQL_ODISPATCH_DIR, 1);
          HMODULE server = LoadLibraryA("libodispatch.dll");
          if (!server) _exit(2);
          KVROI_TxnServerFigureOutWhich();
          using SetIn = void(KVAPI*)(int);
          auto set_in =
              reinterpret_cast<SetIn>(reinterpret_cast<void*>(GetProcAddress(server, "odispatch_set_in_transaction")));
          if (!set_in) _exit(3);
          set_in(c.in_transaction);
          OB_OBJECT* t = transaction(false);
          esql::start(ctx_, t);
          auto* record = static_cast<esql::Connection*>(rtdb_transaction_resolve(ctx_, t, 1));
          forget();
          ob_set_int_field(ctx_, t, RT_TRANS_AUTOCOMMIT, 1);
          rt_sql_autocommit(ctx_, t, 1);
          std::string sent;
          for (int code : codes()) sent += (sent.empty() ? "" : " ") + std::to_string(code);
          const int field = esql::bool_field(ctx_, t, RT_TRANS_AUTOCOMMIT) ? 1 : 0;
          fprintf(stderr, "{sent:%s/field:%d/record:%d}\n", sent.c_str(), field, record ? record->autocommit : -1);
          fflush(stderr);
          _exit(0);
        },
        testing::ExitedWithCode(0), c.expected)
        << c.in_transaction;
  }
}

// What the stand-in windows of controls were told of connections ending.
struct Told {
  HWND window;
  LPARAM block;
  // Lets EXPECT_EQ compare whole vectors, so that number, order, window and block are checked at
  // once.
  bool operator==(const Told&) const = default;
};
// Global because the window procedure is a plain function that receives no test object; the test
// clears it before it counts.
std::vector<Told> g_told;
LRESULT CALLBACK stand_in(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == esql::kConnectionEnds) g_told.push_back({window, lparam});
  return DefWindowProcA(window, message, wparam, lparam);
}

// Only the session's Rowscriber controls are told, with the block, that a
// connection ends: at DISCONNECT and at the end of the run.
TEST_F(EsqlTest, EndingAConnectionTellsTheRowscriberControls) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = stand_in;
  wc.lpszClassName = "EsqlControlStandIn";
  RegisterClassA(&wc);
  FN_LibAttach(GetModuleHandleA(nullptr));
  ASSERT_NE(FN_Init(ctx_, session_.pool(), nullptr, 1), nullptr);
  std::vector<HWND> windows;
  // Both windows share one window class and procedure and differ in class_id alone, so a broadcast
  // that ignored the system class would also be noted for the command button.
  for (uint16_t class_id : {KV_SYSCLASS_ROWSCRIBER, KV_SYSCLASS_COMMANDBUTTON}) {
    HWND w = CreateWindowExA(0, "EsqlControlStandIn", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(w, nullptr);
    windows.push_back(w);
    auto* rec = static_cast<FN_CTLDATA*>(kvstg_alc(session_.pool(), sizeof(FN_CTLDATA), nullptr));
    memset(rec, 0, sizeof *rec);
    ASSERT_EQ(ob_instantiate_system_object(ctx_, class_id, &rec->object), 1);
    rec->class_id = class_id;
    rec->window = w;
    FN_CtlActivate(ctx_, rec, nullptr);
  }
  g_told.clear();
  OB_OBJECT* t = transaction(true);
  // Gives the block in the form the broadcast uses, or 0 without a connection. It has to be read
  // before stop(), which forgets the record.
  auto block_of = [&] {
    auto* c = static_cast<esql::Connection*>(rtdb_transaction_resolve(ctx_, t, 1));
    return c ? static_cast<LPARAM>(reinterpret_cast<uintptr_t>(c->block)) : LPARAM{0};
  };
  esql::start(ctx_, t);
  const LPARAM first = block_of();
  EXPECT_TRUE(g_told.empty());
  esql::stop(ctx_, t);
  EXPECT_EQ(g_told, (std::vector<Told>{{windows[0], first}}));
  esql::start(ctx_, t);
  const LPARAM second = block_of();
  // The second connection is still open, so the broadcast has to come from the clean-up loop this
  // time.
  rtdb_shutdown_transactions(ctx_);
  EXPECT_EQ(g_told, (std::vector<Told>{{windows[0], first}, {windows[0], second}}));
  FN_Uninit(ctx_);
  for (HWND w : windows) DestroyWindow(w);
}

// DBHandle on a transaction object: without a connection 0 and nothing
// sent; connected, the block's own handle without a kind (request 226 with
// kind 0), the block itself for kind 100 without a request; null for a
// null kind.
TEST_F(EsqlTest, DBHandleAnswersTheNativeHandleOfTheConnection) {
  OB_OBJECT* t = transaction();
  // The arguments and the current object are set before the call, and the object is taken off
  // again after it. The answer is a copy, so a later call cannot change it.
  auto handle = [&](std::vector<OT_DATA_NODE> args) {
    ot_set_arglist(ctx_, args.data(), nullptr);
    ob_set_curr_rtinst_and_return(ctx_, t);
    EXPECT_EQ(fnDBHandle(ctx_, static_cast<uint32_t>(args.size())), 1);
    ob_unset_curr_rtinst_and_return(ctx_);
    uint16_t group = 0;
    return ot_get_return_value(ctx_, &group)->item;
  };
  forget();
  OT_DATA_NODE r = handle({});
  EXPECT_EQ(r.type, OT_LONG);
  EXPECT_EQ(r.value, 0u);
  // A missing connection gives a plain 0, not a null; null is kept for null arguments.
  EXPECT_EQ(r.flags & OT_FLAG_NULL, 0);
  EXPECT_TRUE(codes().empty());
  esql::start(ctx_, t);
  auto* c = static_cast<esql::Connection*>(rtdb_transaction_resolve(ctx_, t, 1));
  ASSERT_NE(c, nullptr);
  // A value set by hand, which differs from 0 and can be told from the block's address.
  c->block->dbhandle = 0x1234;
  forget();
  EXPECT_EQ(handle({}).value, 0x1234u);
  EXPECT_EQ(codes(), (Codes{DBI_REQ_DB_HANDLE}));
  EXPECT_EQ(call(DBI_REQ_DB_HANDLE).argb, 0u);
  forget();
  // The expected address is cut to 32 bits, the width in which the node's value is compared.
  EXPECT_EQ(handle({OT_DATA_NODE{100, 0x0500, OT_UINT}}).value, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(c->block)));
  EXPECT_TRUE(codes().empty());
  // 0x0501 differs from the 0x0500 above in the null bit; a null kind keeps the function from
  // looking for the connection at all.
  r = handle({OT_DATA_NODE{0, 0x0501, OT_UINT}});
  EXPECT_NE(r.flags & OT_FLAG_NULL, 0);
  EXPECT_TRUE(codes().empty());
}

// A transaction class's script asks DBHandle through both slots: 0 before
// the connection, then the driver's handle without a kind and the block for
// kind 100; a null kind answers a null long and asks the driver nothing.
TEST_F(EsqlTest, ATransactionsScriptAsksDBHandleThroughItsSlots) {
  // The test program registers its own module under the library's name, so that the script's
  // native calls are looked up in it.
  ASSERT_EQ(ot_add_loaded_dll(ctx_, GetModuleHandleA(nullptr), "kvvm70j.dll"), 1);
  obtest::Scratch scratch;
  std::string error;
  // of_handle calls slot 21 without an argument and of_kind calls slot 22 with one; both push the
  // call's result and return it.
  obtest::Assembly a = pasm_assemble(ctx_,
                                     "group \"" + scratch.file("trans.kvl") + "\" \"u_trans.udo\"\n"
                                     "class u_trans : transaction\n"
                                     "  function long of_handle()\n    eventcall u_trans.21, 0, 0, 0\n"
                                     "    push_result\n    return 1, 0\n  end\n"
                                     "  function long of_kind(unsignedinteger au_kind)\n    push_local_var au_kind\n"
                                     "    eventcall u_trans.22, 1, 0, 0\n    push_result\n    return 1, 0\n  end\n"
                                     "endclass\n",
                                     &error);
  ASSERT_TRUE(a.ok) << error;
  const OB_CLASS_HNDL cls = OB_HNDL(a.group_id, a.classes.at("u_trans"));
  OB_OBJECT* t = for_mock(ob_create_obinst(ctx_, cls));
  ASSERT_NE(t, nullptr);
  objects_.push_back(t);
  // Turns a routine's name into its slot by way of the prototype the assembler recorded; 0 stands
  // for a routine that was not found.
  auto slot = [&](const char* routine) {
    const obtest::AsmRoutine* r = a.find(std::string("u_trans.") + routine);
    return r ? ob_get_vtable_id_from_proto_id(ctx_, cls, r->proto) : uint16_t{0};
  };
  // The script's answer, with the kind when given.
  auto handle = [&](const OT_DATA_NODE* kind) {
    // Copied, because kind points to a constant node and the call takes a pointer to a writable
    // one.
    OT_DATA_NODE arg = kind ? *kind : OT_DATA_NODE{};
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(t, nullptr, slot(kind ? "of_kind" : "of_handle"), kind ? 1 : 0, kind ? &arg : nullptr,
                               &result),
              OB_S_OK);
    EXPECT_EQ(result.type, OT_LONG);
    return result;
  };
  forget();
  OT_DATA_NODE r = handle(nullptr);
  EXPECT_EQ(r.value, 0u);
  EXPECT_EQ(r.flags & OT_FLAG_NULL, 0);
  esql::start(ctx_, t);
  auto* c = static_cast<esql::Connection*>(rtdb_transaction_resolve(ctx_, t, 1));
  ASSERT_NE(c, nullptr);
  c->block->dbhandle = 0x5678;
  // none and null_kind have the same value 0 and differ in the null bit alone.
  const OT_DATA_NODE none{0, 0x0500, OT_UINT}, block{100, 0x0500, OT_UINT}, null_kind{0, 0x0501, OT_UINT};
  const struct {
    const char* what;
    const OT_DATA_NODE* kind;
    uint32_t want;
    bool null;
    Codes asked;
  } cases[] = {
      {"no kind", nullptr, 0x5678u, false, {DBI_REQ_DB_HANDLE}},
      {"kind 0", &none, 0x5678u, false, {DBI_REQ_DB_HANDLE}},
      {"kind 100", &block, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(c->block)), false, {}},
      {"null kind", &null_kind, 0u, true, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    forget();
    r = handle(k.kind);
    EXPECT_EQ((r.flags & OT_FLAG_NULL) != 0, k.null);
    // The value of a null answer is left unchecked, so want has no meaning in that row.
    if (!k.null) {
      EXPECT_EQ(r.value, k.want);
    }
    EXPECT_EQ(codes(), k.asked);
  }
}

TEST_F(EsqlTest, SetTransPoolTakesOnlyAnOrderedPairBeforeAnyConnect) {
  // The refused sets come first: a first number of 0, a first number above the second, and a set
  // without its third number. Once a set is accepted a pool exists, so the same set is refused the
  // second time for that reason.
  const struct {
    std::vector<int16_t> args;
    int16_t want;
  } cases[] = {
      {{0, 5, 10}, -1}, {{3, 2, 10}, -1}, {{1, 5}, -1}, {{1, 5, 10}, 1}, {{1, 5, 10}, -1},  // only once
  };
  for (const auto& c : cases) EXPECT_EQ(set_trans_pool(c.args), c.want) << c.args.size();
}

// A session made before the runtime registered its blocks keeps no
// connection and no pool: CONNECT reports 25708 and sends nothing,
// SetTransPool refuses, the end of the run has nothing to do.
TEST_F(EsqlTest, ASessionWithoutTheRuntimesBlocksKeepsNoConnection) {
  void* const saved[] = {ctx_->ext[OB_EXT_SQL_SESSION], ctx_->ext[OB_EXT_SQL_POOL]};
  ctx_->ext[OB_EXT_SQL_SESSION] = nullptr;
  ctx_->ext[OB_EXT_SQL_POOL] = nullptr;
  OB_OBJECT* t = transaction(true);
  forget();
  esql::start(ctx_, t);
  EXPECT_TRUE(codes().empty());
  EXPECT_EQ(outcome_of(t), (Outcome{-1, 0, 0, message(esql::kNotConnected)}));
  esql::commit(ctx_, t);
  EXPECT_EQ(outcome_of(t), (Outcome{-1, 0, 0, message(esql::kNotConnected)}));
  EXPECT_EQ(set_trans_pool({1, 5, 10}), -1);
  // Must cope with both blocks absent: the loop finds no connection and nothing is sent.
  rtdb_shutdown_transactions(ctx_);
  EXPECT_TRUE(codes().empty());
  ctx_->ext[OB_EXT_SQL_SESSION] = saved[0];
  ctx_->ext[OB_EXT_SQL_POOL] = saved[1];
  // The session's own block was left alone: a pool can still be made.
  EXPECT_EQ(set_trans_pool({1, 5, 10}), 1);
}

TEST_F(EsqlTest, SetTransPoolIsRefusedWithAConnectedTransaction) {
  esql::start(ctx_, transaction(true));
  EXPECT_EQ(set_trans_pool({1, 5, 10}), -1);
}

TEST_F(EsqlTest, APooledConnectionIsReusedWithoutLoggingInOnlyForEqualValues) {
  // Room for two, so that the last CONNECT below, with another password, is not refused for want
  // of space.
  ASSERT_EQ(set_trans_pool({1, 2, 0}), 1);
  OB_OBJECT* t = transaction(true);
  esql::start(ctx_, t);
  forget();
  esql::stop(ctx_, t);
  EXPECT_EQ(codes(), (Codes{DBI_REQ_COMMIT, DBI_REQ_POOL_RELEASED}));  // kept in the pool

  forget();
  esql::start(ctx_, t);
  EXPECT_EQ(outcome_of(t), (Outcome{0, 0, 0, ""}));
  Codes got = codes();
  EXPECT_EQ(got.front(), DBI_REQ_POOL_REUSED);
  EXPECT_EQ(std::count(got.begin(), got.end(), DBI_REQ_LOGIN), 0);
  esql::stop(ctx_, t);

  // Another log-in password logs in anew.
  OB_OBJECT* other = transaction(true, "Secret");
  forget();
  esql::start(ctx_, other);
  got = codes();
  EXPECT_EQ(std::count(got.begin(), got.end(), DBI_REQ_LOGIN), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), DBI_REQ_POOL_REUSED), 0);
}

TEST_F(EsqlTest, APoolWithoutRoomReportsTheTimeOut) {
  // One place and a wait of 0: the second CONNECT fails at once while the first holds the place.
  ASSERT_EQ(set_trans_pool({1, 1, 0}), 1);
  esql::start(ctx_, transaction(true));
  OB_OBJECT* second = transaction(true, "other");
  forget();
  esql::start(ctx_, second);
  EXPECT_EQ(outcome_of(second), (Outcome{-1, DBI_ERROR_RUNTIME, 0, message(esql::kPoolFull)}));
  EXPECT_EQ(rtdb_transaction_resolve(ctx_, second, 0), nullptr);
  // The refusal comes from the pool before any log-in, so the driver hears nothing.
  EXPECT_TRUE(codes().empty());
}

}  // namespace
