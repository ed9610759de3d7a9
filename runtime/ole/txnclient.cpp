// The client-side transaction methods of oletxnobject: setcomplete and
// setabort commit or abort the transaction context the object's
// connection made (kept in its txnhandle field).
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "kvsysslots.h"
#include "ole/api/kvolevariant.h"
#include "ole/api/txncontext.h"

namespace {

int32_t finish(obThis* C, HRESULT(STDMETHODCALLTYPE* KV_TRANSACTION_CONTEXT_VTBL::*step)(KV_TRANSACTION_CONTEXT*)) {
  OB_OBJECT* self = C->curr_rtinst;
  if (self == nullptr) return 0;
  auto* context = reinterpret_cast<KV_TRANSACTION_CONTEXT*>(
      static_cast<uintptr_t>(ob_get_ulong_field(C, self, KV_SYSFIELD_OLETXNOBJECT_TXNHANDLE)));
  const bool ok = context != nullptr && (context->vtbl->*step)(context) == S_OK;
  const OT_DATA_NODE result{static_cast<uint32_t>(static_cast<uint16_t>(ok ? 1 : -1)), KVOLE_FLAGS_U16, OT_INTEGER};
  ot_set_return_val(C, &result);
  return 1;
}

}  // namespace

extern "C" {

KVEXPORT int32_t KVAPI KVROI_ClientTxnCommit(obThis* C, uint32_t) { return finish(C, &KV_TRANSACTION_CONTEXT_VTBL::Commit); }
KVEXPORT int32_t KVAPI KVROI_ClientTxnAbort(obThis* C, uint32_t) { return finish(C, &KV_TRANSACTION_CONTEXT_VTBL::Abort); }

}  // extern "C"
