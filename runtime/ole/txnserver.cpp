// Which transaction server hosts the process, and the component's way to
// it: the application server's dispatch library, or the object context of
// MTS/COM+. Only libraries the process has already loaded are asked;
// nothing is loaded here.
#include <windows.h>

#include "ole/api/kvroimodule.h"
#include "ole/api/loadedproc.h"
#include "ole/api/txncontext.h"

namespace {

int g_kind = TXN_SERVER_NONE;

constexpr char kDispatch[] = "libodispatch.dll";
constexpr HRESULT kNoContext = (HRESULT)0x80004005L;

// The answer of a function of the dispatch library; absent when it lacks it.
int dispatch_answer(const char* name, int absent) {
  auto fn = kv_loaded_proc<KV_OST_ANSWER_FN>(kDispatch, name);
  return fn != nullptr ? fn() : absent;
}

// GetObjectContext of the first of the libraries that exports it.
KV_GET_OBJECT_CONTEXT_FN context_getter(int kind) {
  if (kind == TXN_SERVER_APPSERVER) return kv_loaded_proc<KV_GET_OBJECT_CONTEXT_FN>(kDispatch, "GetObjectContext");
  if (auto fn = kv_loaded_proc<KV_GET_OBJECT_CONTEXT_FN>("mtxex.dll", "GetObjectContext")) return fn;
  return kv_loaded_proc<KV_GET_OBJECT_CONTEXT_FN>("comsvcs.dll", "GetObjectContext");
}

int which_server() {
  if (GetModuleHandleA(kDispatch) != nullptr)
    return dispatch_answer("OstInOstrel", 0) != 0 ? TXN_SERVER_APPSERVER : TXN_SERVER_NONE;
  if (kv_loaded_proc<FARPROC>("mtxex.dll", "GetObjectContext") != nullptr) return TXN_SERVER_MTS;
  auto get_context = kv_loaded_proc<KV_GET_OBJECT_CONTEXT_FN>("comsvcs.dll", "GetObjectContext");
  if (get_context == nullptr) return TXN_SERVER_NONE;
  KV_OBJECT_CONTEXT* context = nullptr;
  if (get_context(&context) < 0 || context == nullptr) return TXN_SERVER_NONE;
  context->vtbl->Release(context);
  return TXN_SERVER_MTS;
}

// The MTS/COM+ object context of the call; null without one.
KV_OBJECT_CONTEXT* mts_context() {
  KV_OBJECT_CONTEXT* context = nullptr;
  return KVROI_TxnServerObjectContext(&context) >= 0 ? context : nullptr;
}

typedef HRESULT(STDMETHODCALLTYPE* ContextVote)(KV_OBJECT_CONTEXT*);

// A vote: the dispatch library's function under the application server
// (1 when the library is loaded), the context's method under MTS/COM+
// (1 with a context), 0 with no server.
int vote(const char* dispatch_name, ContextVote KV_OBJECT_CONTEXT_VTBL::*method) {
  switch (g_kind) {
    case TXN_SERVER_APPSERVER: {
      if (GetModuleHandleA(kDispatch) == nullptr) return 0;
      dispatch_answer(dispatch_name, 0);
      return 1;
    }
    case TXN_SERVER_MTS: {
      KV_OBJECT_CONTEXT* context = mts_context();
      if (context == nullptr) return 0;
      (context->vtbl->*method)(context);
      context->vtbl->Release(context);
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace

void KVAPI KVROI_TxnServerFigureOutWhich(void) {
  if (g_kind != TXN_SERVER_NONE) return;
  int kind = which_server();
  if (kind != TXN_SERVER_NONE) g_kind = kind;
}

int KVAPI KVROI_TxnServerWhich(void) { return g_kind; }

int KVAPI KVROI_TxnServerIsInTxn(void) {
  if (g_kind == TXN_SERVER_APPSERVER) return dispatch_answer("OstInTransaction", 0);
  if (g_kind != TXN_SERVER_MTS) return 0;
  KV_OBJECT_CONTEXT* context = mts_context();
  if (context == nullptr) return 0;
  int in_txn = context->vtbl->IsInTransaction(context) ? 1 : 0;
  context->vtbl->Release(context);
  return in_txn;
}

int KVAPI KVROI_TxnServerIsTxnDoomed(void) {
  return g_kind == TXN_SERVER_APPSERVER ? dispatch_answer("OstIsRollbackOnly", 1) : 1;
}

HRESULT KVAPI KVROI_TxnServerObjectContext(KV_OBJECT_CONTEXT** context) {
  *context = nullptr;
  if (g_kind == TXN_SERVER_NONE) return kNoContext;
  KV_GET_OBJECT_CONTEXT_FN get_context = context_getter(g_kind);
  return get_context != nullptr ? get_context(context) : kNoContext;
}

int KVAPI KVROI_TxnServerSetComplete(void) { return vote("OstCompleteWork", &KV_OBJECT_CONTEXT_VTBL::SetComplete); }
int KVAPI KVROI_TxnServerSetAbort(void) { return vote("OstRollbackWork", &KV_OBJECT_CONTEXT_VTBL::SetAbort); }
int KVAPI KVROI_TxnServerEnableCommit(void) { return vote("OstContinueWork", &KV_OBJECT_CONTEXT_VTBL::EnableCommit); }
int KVAPI KVROI_TxnServerDisableCommit(void) {
  return vote("OstDisallowCommit", &KV_OBJECT_CONTEXT_VTBL::DisableCommit);
}
