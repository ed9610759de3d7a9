// The transaction context of a component: which server it runs under, its
// votes on the transaction, the transaction's state, the caller's roles and
// impersonation. Everything goes through the transaction-server glue or
// through functions of libraries the process has already loaded.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "ole/api/kvroimodule.h"
#include "ole/api/loadedproc.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "ole/api/txncontext.h"
#include "winnls.h"

namespace {

typedef int(KVAPI* Vote)(void);

// 1 when the glue passed the vote on, else -1.
int32_t answer_vote(obThis* ctx, Vote vote) {
  sf::return_int(ctx, vote() == 1 ? 1 : -1);
  return 1;
}

// A wide string of the BSTR form (its byte length before the characters)
// holding the multibyte text; freed with free_wide. Null without memory.
char16_t* wide_of(const char* text) {
  const size_t capacity = strlen(text) + 1;
  auto* block = static_cast<uint32_t*>(calloc(1, sizeof(uint32_t) + capacity * sizeof(char16_t)));
  if (block == nullptr) return nullptr;
  auto* wide = reinterpret_cast<char16_t*>(block + 1);
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<LPWSTR>(wide), (int)capacity);
  const uint32_t chars = n > 0 ? (uint32_t)n - 1 : 0;
  wide[chars] = 0;
  *block = chars * (uint32_t)sizeof(char16_t);
  return wide;
}
void free_wide(char16_t* wide) { free(reinterpret_cast<uint32_t*>(wide) - 1); }

typedef HRESULT(KVAPI* GetCallContext)(const GUID* iid, void** out);
const GUID kIidServerSecurity = KV_IID_SERVER_SECURITY_INIT;

// The server-security interface of the COM call context (the caller
// releases it); null when it cannot be had.
KV_SERVER_SECURITY* server_security() {
  auto get = kv_loaded_proc<GetCallContext>("ole32.dll", "CoGetCallContext");
  void* security = nullptr;
  if (get == nullptr || get(&kIidServerSecurity, &security) < 0) return nullptr;
  return static_cast<KV_SERVER_SECURITY*>(security);
}

typedef HRESULT(STDMETHODCALLTYPE* SecurityCall)(KV_SERVER_SECURITY*);

// ImpersonateClient or RevertToSelf: 1 when the call succeeded, else -1.
int32_t answer_security_call(obThis* ctx, SecurityCall KV_SERVER_SECURITY_VTBL::*method) {
  int16_t result = -1;
  if (KV_SERVER_SECURITY* security = server_security()) {
    if ((security->vtbl->*method)(security) >= 0) result = 1;
    security->vtbl->Release(security);
  }
  sf::return_int(ctx, result);
  return 1;
}

}  // namespace

SF_HANDLER(fn_txnservice_srvobj_create) {
  (void)argc;
  sf::return_int(ctx, 0);
  return 1;
}

SF_HANDLER(fn_txnservice_srvobj_destroy) {
  (void)ctx;
  (void)argc;
  return 1;
}

SF_HANDLER(fn_txnservice_get_local_connection) {
  (void)ctx;
  (void)argc;
  return 0;
}

SF_HANDLER(fn_txnservice_which_server) {
  (void)argc;
  sf::return_int(ctx, (int16_t)KVROI_TxnServerWhich());
  return 1;
}

SF_HANDLER(fn_txnservice_set_complete) {
  (void)argc;
  return answer_vote(ctx, KVROI_TxnServerSetComplete);
}
SF_HANDLER(fn_txnservice_set_abort) {
  (void)argc;
  return answer_vote(ctx, KVROI_TxnServerSetAbort);
}
SF_HANDLER(fn_txnservice_enable_commit) {
  (void)argc;
  return answer_vote(ctx, KVROI_TxnServerEnableCommit);
}
SF_HANDLER(fn_txnservice_disable_commit) {
  (void)argc;
  return answer_vote(ctx, KVROI_TxnServerDisableCommit);
}

SF_HANDLER(fn_txnservice_is_in_txn) {
  (void)argc;
  sf::return_bool(ctx, KVROI_TxnServerIsInTxn() != 0);
  return 1;
}

SF_HANDLER(fn_txnservice_is_txn_aborted) {
  (void)argc;
  sf::return_bool(ctx, KVROI_TxnServerIsTxnDoomed() != 0);
  return 1;
}

SF_HANDLER(fn_txnservice_is_security_enabled) {
  (void)argc;
  KV_OBJECT_CONTEXT* context = nullptr;
  bool enabled = false;
  if (KVROI_TxnServerObjectContext(&context) >= 0 && context != nullptr) {
    enabled = context->vtbl->IsSecurityEnabled(context) != 0;
    context->vtbl->Release(context);
  }
  sf::return_bool(ctx, enabled);
  return 1;
}

SF_HANDLER(fn_txnservice_is_caller_in_role) {
  (void)argc;
  sf::TextArg role(ctx);
  if (role.null()) {
    sf::return_bool(ctx, false, true);
    return 1;
  }
  char16_t* wide = wide_of(role.text());
  if (wide == nullptr) {
    sf::return_bool(ctx, false);
    return 1;
  }
  KV_OBJECT_CONTEXT* context = nullptr;
  BOOL in_role = FALSE;
  if (KVROI_TxnServerObjectContext(&context) >= 0 && context != nullptr) {
    if (context->vtbl->IsCallerInRole(context, wide, &in_role) < 0) in_role = FALSE;
    context->vtbl->Release(context);
  }
  free_wide(wide);
  sf::return_bool(ctx, in_role != FALSE);
  return 1;
}

SF_HANDLER(fn_txnservice_impersonate_client) {
  (void)argc;
  return answer_security_call(ctx, &KV_SERVER_SECURITY_VTBL::ImpersonateClient);
}

SF_HANDLER(fn_txnservice_revert_to_self) {
  (void)argc;
  return answer_security_call(ctx, &KV_SERVER_SECURITY_VTBL::RevertToSelf);
}

SF_HANDLER(fn_txnservice_is_impersonating) {
  (void)argc;
  bool impersonating = false;
  if (KV_SERVER_SECURITY* security = server_security()) {
    impersonating = security->vtbl->IsImpersonating(security) != 0;
    security->vtbl->Release(security);
  }
  sf::return_bool(ctx, impersonating);
  return 1;
}

SF_HANDLER(fnLocalCorbaObjectError) {
  (void)argc;
  rt_error(ctx, RT_ERR_CORBA_LOCAL);
  sf::return_int(ctx, -1);
  return 1;
}
