// The transaction-server operations with no server, and under the stand-ins
// of the application server's libraries and of MTS: which kind the loaded
// libraries give, the votes and questions passed to them, the connection
// cache's calls passed through unchanged, and the client transaction
// methods of oletxnobject over a transaction context. A kind holds for the
// rest of a process, so each case under a server runs in a child process.
#include <windows.h>

#include <string>

#include "child_process.h"
#include "class_registry.h"
#include "core/api/otrefpak.h"
#include "ole/api/kvoledispatcher.h"
#include "testauto_server.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/rtvmstate.h"
#include "core/types/class_test_support.h"
#include "kvsysslots.h"
#include "kvtesttxn.h"
#include "ole/api/kvroimodule.h"
#include "pasm.h"

#if !defined(KVTESTTXN_DIR) || !defined(KV_ODISPATCH_DIR)
#error "the test program is built without the folders of the transaction servers' stand-ins"
#endif

extern "C" {
int32_t KVAPI KVROI_ClientTxnCommit(obThis* C, uint32_t argc);
int32_t KVAPI KVROI_ClientTxnAbort(obThis* C, uint32_t argc);
}

namespace {

const std::string kDir = KVTESTTXN_DIR;

HMODULE load(const char* leaf) { return LoadLibraryA((kDir + "/" + leaf).c_str()); }
HMODULE load_dispatch() { return LoadLibraryA(KV_ODISPATCH_DIR "/libodispatch.dll"); }

// What the dispatch library's stand-in was asked since the last look (its
// votes and log lines, each with a ';').
std::string journal(HMODULE dispatch) {
  auto read = reinterpret_cast<const char*(KVAPI*)()>(
      reinterpret_cast<void*>(GetProcAddress(dispatch, "odispatch_journal")));
  return read ? read() : "<no journal>";
}

// What the stand-in recorded since the last look.
std::string calls(HMODULE library) {
  auto take = reinterpret_cast<KvTestTxnCallsFn>(reinterpret_cast<void*>(GetProcAddress(library, KVTESTTXN_CALLS)));
  if (!take) return "<no recorder>";
  char text[1024] = {};
  take(text, sizeof text);
  return text;
}

// The votes and questions as one line, asked in this order: "complete
// abort enable disable | in-transaction doomed".
std::string answers() {
  std::string line;
  for (auto vote : {KVROI_TxnServerSetComplete, KVROI_TxnServerSetAbort, KVROI_TxnServerEnableCommit,
                    KVROI_TxnServerDisableCommit})
    line += std::to_string(vote()) + " ";
  line += "| " + std::to_string(KVROI_TxnServerIsInTxn());
  return line + " " + std::to_string(KVROI_TxnServerIsTxnDoomed());
}

// The five connection-cache answers for the arguments 1, 2, 3, ..., asked
// in this order.
std::string cache_answers() {
  const int32_t got[] = {KVROI_TxnServerGetCachebyUser(1, 2, 3, 4, 5), KVROI_TxnServerGetCachebyName(1, 2),
                         KVROI_TxnServerGetConnection(1, 2, 3, 4, 5, 6, 7),
                         KVROI_TxnServerGetConnectionEx(1, 2, 3, 4, 5, 6, 7, 8),
                         KVROI_TxnServerReleaseConnection(1, 2, 3, 4, 5, 6, 7)};
  std::string line;
  for (int32_t g : got) line += (line.empty() ? "" : " ") + std::to_string(g);
  return line;
}

// A transaction context of the test's own, its calls counted.
struct OwnTxn {
  KV_TRANSACTION_CONTEXT context;
  int commits = 0, aborts = 0;
  HRESULT commit_answer = S_OK, abort_answer = S_OK;
};
OwnTxn* own(KV_TRANSACTION_CONTEXT* c) { return reinterpret_cast<OwnTxn*>(c); }
HRESULT STDMETHODCALLTYPE own_query(KV_TRANSACTION_CONTEXT*, const GUID*, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE own_ref(KV_TRANSACTION_CONTEXT*) { return 1; }
HRESULT STDMETHODCALLTYPE own_create(KV_TRANSACTION_CONTEXT*, const GUID*, const GUID*, void** out) {
  *out = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE own_commit(KV_TRANSACTION_CONTEXT* c) { return ++own(c)->commits, own(c)->commit_answer; }
HRESULT STDMETHODCALLTYPE own_abort(KV_TRANSACTION_CONTEXT* c) { return ++own(c)->aborts, own(c)->abort_answer; }
const KV_TRANSACTION_CONTEXT_VTBL kOwnTable = {own_query, own_ref, own_ref, own_create, own_commit, own_abort};

class TxnServers : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    rt_vm_state(ctx_)->error_no_box = 1;
    std::string error;
    a_ = pasm_assemble(ctx_, "group \"" + lib_ + "\" u_txn.udo\nclass u_txn : oletxnobject\nendclass\n", &error);
    ASSERT_TRUE(a_.ok) << error;
  }
  // setcomplete or setabort on an oletxnobject whose transaction handle
  // holds the context (0 for none): the script's integer.
  int16_t client_txn(bool commit, uintptr_t context) {
    OB_OBJECT* o = ob_create_obinst(ctx_, OB_HNDL(a_.group_id, a_.classes.at("u_txn")));
    EXPECT_NE(nullptr, o);
    if (!o) return 0;
    ob_set_ulong_field(ctx_, o, KV_SYSFIELD_OLETXNOBJECT_TXNHANDLE, static_cast<uint32_t>(context));
    ot_set_arglist(ctx_, nullptr, nullptr);
    ob_set_curr_rtinst_and_return(ctx_, o);
    const int32_t ran = (commit ? KVROI_ClientTxnCommit : KVROI_ClientTxnAbort)(ctx_, 0);
    ob_unset_curr_rtinst_and_return(ctx_);
    EXPECT_EQ(1, ran);
    uint16_t group = 0;
    const OT_STACK_NODE* node = ot_get_return_value(ctx_, &group);
    const int16_t answer = node ? static_cast<int16_t>(node->item.value) : 0;
    ot_set_return_val(ctx_, nullptr);
    // The handle is the connection's to let go: the object ends without it,
    // as its destroy event ends it (in the runtime the session binds, the
    // program's own copy, whose create event made its client object).
    ob_set_ulong_field(ctx_, o, KV_SYSFIELD_OLETXNOBJECT_TXNHANDLE, 0);
    auto destroy = reinterpret_cast<int32_t(KVAPI*)(obThis*, uint32_t)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "KVROI_Destroy_Object")));
    EXPECT_NE(nullptr, destroy);
    ob_set_curr_rtinst_and_return(ctx_, o);
    if (destroy) destroy(ctx_, 0);
    ob_unset_curr_rtinst_and_return(ctx_);
    ot_set_return_val(ctx_, nullptr);
    ob_destroy_obinst(ctx_, o);
    return answer;
  }
  obtest::Assembly a_;
};

TEST_F(TxnServers, WithNoServerEveryOperationAnswersNoContext) {
  ASSERT_EQ(TXN_SERVER_NONE, KVROI_TxnServerWhich());
  KV_OBJECT_CONTEXT* context = reinterpret_cast<KV_OBJECT_CONTEXT*>(uintptr_t{4});
  EXPECT_EQ(static_cast<HRESULT>(0x80004005L), KVROI_TxnServerObjectContext(&context));
  EXPECT_EQ(nullptr, context);
  EXPECT_EQ("0 0 0 0 | 0 1", answers());
  EXPECT_EQ("0 0 0 0 0", cache_answers());
  // The client methods answer by their transaction context alone.
  EXPECT_EQ(-1, client_txn(true, 0)) << "no context was ever made";
  EXPECT_EQ(-1, client_txn(false, 0));
  OwnTxn txn{{&kOwnTable}};
  txn.abort_answer = S_FALSE;
  EXPECT_EQ(1, client_txn(true, reinterpret_cast<uintptr_t>(&txn)));
  EXPECT_EQ(-1, client_txn(false, reinterpret_cast<uintptr_t>(&txn))) << "only S_OK counts as accepted";
  EXPECT_EQ(1, txn.commits);
  EXPECT_EQ(1, txn.aborts);
}

TEST_F(TxnServers, TheApplicationServersLibrariesTakeTheVotesAndTheCacheCalls) {
  kvtest::in_child([&] {
    HMODULE dispatch = load_dispatch();
    HMODULE cache = load("libocm.dll");
    ASSERT_NE(nullptr, dispatch);
    ASSERT_NE(nullptr, cache);
    KVROI_TxnServerFigureOutWhich();
    ASSERT_EQ(TXN_SERVER_APPSERVER, KVROI_TxnServerWhich());
    EXPECT_EQ("1 1 1 1 | 1 0", answers()) << "in a transaction, not doomed: the library's answers";
    EXPECT_EQ("OstCompleteWork;OstRollbackWork;OstContinueWork;OstDisallowCommit;", journal(dispatch));
    KV_OBJECT_CONTEXT* context = nullptr;
    EXPECT_EQ(S_OK, KVROI_TxnServerObjectContext(&context)) << "the dispatch library's own";
    EXPECT_NE(nullptr, context);
    // Each cache call passes its arguments unchanged (the stand-in answers
    // their sum); the long form falls back to seven arguments.
    EXPECT_EQ("15 3 28 28 28", cache_answers());
    EXPECT_EQ(
        "OstCmGetCachebyUser(1,2,3,4,5);OstCmGetCachebyName(1,2);OstCmGetConnection(1,2,3,4,5,6,7);"
        "OstCmGetConnection(1,2,3,4,5,6,7);OstCmReleaseConnection(1,2,3,4,5,6,7)",
        calls(cache));
    // The kind holds once found.
    FreeLibrary(dispatch);
    KVROI_TxnServerFigureOutWhich();
    EXPECT_EQ(TXN_SERVER_APPSERVER, KVROI_TxnServerWhich());
  });
}

TEST_F(TxnServers, ADispatchLibraryOutsideTheServerHidesMts) {
  kvtest::in_child([&] {
    HMODULE dispatch = load_dispatch();
    HMODULE mts = load("mtxex.dll");
    ASSERT_NE(nullptr, dispatch);
    ASSERT_NE(nullptr, mts);
    reinterpret_cast<void(KVAPI*)(int)>(reinterpret_cast<void*>(GetProcAddress(dispatch, "odispatch_set_in_server")))(0);
    KVROI_TxnServerFigureOutWhich();
    EXPECT_EQ(TXN_SERVER_NONE, KVROI_TxnServerWhich());
    EXPECT_EQ("", calls(mts)) << "MTS is not asked";
  });
}

TEST_F(TxnServers, MtsTakesTheVotesThroughItsObjectContext) {
  kvtest::in_child([&] {
    HMODULE mts = load("mtxex.dll");
    ASSERT_NE(nullptr, mts);
    KVROI_TxnServerFigureOutWhich();
    ASSERT_EQ(TXN_SERVER_MTS, KVROI_TxnServerWhich());
    EXPECT_EQ("", calls(mts)) << "the export alone decides; it is not called";
    EXPECT_EQ("1 1 1 1 | 1 1", answers()) << "doomed without asking the server";
    EXPECT_EQ(
        "GetObjectContext;SetComplete;GetObjectContext;SetAbort;GetObjectContext;EnableCommit;GetObjectContext;"
        "DisableCommit;GetObjectContext;IsInTransaction",
        calls(mts));
    EXPECT_EQ("0 0 0 0 0", cache_answers()) << "the cache is the application server's";
    // The class's transaction context behind an oletxnobject.
    ASSERT_NO_FATAL_FAILURE(register_inproc_class(KVTESTTXN_CONTEXT_CLSID_TEXT, kDir + "/mtxex.dll", "KvTest.Txn"));
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    const CLSID cls = {0x7999FC25, 0xD3C6, 0x11CF, {0xAC, 0xAB, 0x00, 0xA0, 0x24, 0xA5, 0x5A, 0xEF}};
    const IID iid = {0x7999FC22, 0xD3C6, 0x11CF, {0xAC, 0xAB, 0x00, 0xA0, 0x24, 0xA5, 0x5A, 0xEF}};
    IUnknown* txn = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(&cls, nullptr, CLSCTX_INPROC_SERVER, &iid, reinterpret_cast<void**>(&txn)));
    EXPECT_EQ(1, client_txn(true, reinterpret_cast<uintptr_t>(txn)));
    EXPECT_EQ(-1, client_txn(false, reinterpret_cast<uintptr_t>(txn))) << "its Abort answers S_FALSE";
    EXPECT_EQ("Commit;Abort", calls(mts));
    txn->lpVtbl->Release(txn);
    CoUninitialize();
  });
}

TEST_F(TxnServers, UnderMtsAComponentIsAnAutomationObjectMadeThroughTheObjectContext) {
  kvtest::in_child([&] {
    ASSERT_NO_FATAL_FAILURE(register_test_auto());
    HMODULE mts = load("mtxex.dll");
    ASSERT_NE(nullptr, mts);
    // The runtime the session binds, the program's own copy, runs the OLE
    // object's events: its own copy of the kind is the one asked.
    HMODULE runtime = GetModuleHandleA(nullptr);
    ASSERT_NE(nullptr, runtime);
    reinterpret_cast<void(KVAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(runtime, "KVROI_TxnServerFigureOutWhich")))();
    auto create = reinterpret_cast<int32_t(KVAPI*)(obThis*, uint32_t)>(
        reinterpret_cast<void*>(GetProcAddress(runtime, "fn_txnservice_create_instance")));
    ASSERT_NE(nullptr, create);
    calls(mts);
    const struct {
      const char* progid;
      int32_t answer;
      const char* asked;
    } cases[] = {{KVTESTAUTO_PROGID, 0, "GetObjectContext;CreateInstance"}, {"No.SuchServer", -1, ""}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.progid);
      OT_DATA_NODE variable{0, static_cast<uint16_t>(OT_WITH_STYLE(0, OT_STYLE_HEAP) | OT_FLAG_NULL),
                            static_cast<uint16_t>(KV_SYSCLASS_KORVOBJECT)};
      OT_REFPAK* packet = ot_build_simple_refpak(ctx_, &variable, OB_NO_GROUP);
      OT_DATA_NODE args[2] = {
          {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(packet)),
           static_cast<uint16_t>(OT_WITH_STYLE(0, OT_STYLE_HEAP) | OT_PASS_REFPAK), variable.type},
          {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx_, c.progid))), 0x0D00, OT_STRING}};
      ot_set_arglist(ctx_, args, nullptr);
      ob_set_curr_rtinst_and_return(ctx_, nullptr);
      const int32_t ran = create(ctx_, 2);
      ob_unset_curr_rtinst_and_return(ctx_);
      ASSERT_EQ(1, ran);
      uint16_t group = 0;
      const OT_STACK_NODE* node = ot_get_return_value(ctx_, &group);
      ASSERT_NE(nullptr, node);
      EXPECT_EQ(c.answer, static_cast<int32_t>(node->item.value));
      EXPECT_EQ(c.asked, calls(mts).substr(0, strlen(c.asked)));
      auto* object = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(variable.value));
      if (c.answer == 0) {
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(KV_SYSCLASS_OLEOBJECT, ob_get_obinst_system_class(ctx_, object));
        KvOleDispatcher* d = KVOLE_ObInstDispatcher(ctx_, object);
        ASSERT_NE(nullptr, d);
        EXPECT_NE(nullptr, d->dispatch) << "connected to the new server object";
      } else {
        EXPECT_EQ(nullptr, object) << "nothing assigned";
      }
      ot_set_return_val(ctx_, nullptr);
    }
  });
}

}  // namespace
