// The automation client object: made in the thread's OLE pool, counted,
// holding the connected server object's interfaces.
// Connecting is kvoleconnect.cpp's, member access kvolecall.cpp's.
// The exported C interface over it is kvoledispatcher_exports.cpp's.
#include <string.h>

#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvolecall.h"
#include "ole/api/kvroiapp.h"
#include "core/api/obfield.h"
#include "kvsysslots.h"

namespace {
constexpr uint32_t kSystemLocale = 2048;
}  // namespace

int32_t KvOleCreateDispatcher(obThis* session, OB_OBJECT* object, KvOleDispatcher** out) {
  *out = nullptr;
  KVROIAPPLICATION* app = KVROI_ThreadTableFind();
  if (app == nullptr) return KVROI_E_NO_TASK;
  auto* d = static_cast<KvOleDispatcher*>(kvstg_alc(app->pool, sizeof(KvOleDispatcher), app->sub));
  if (d == nullptr) return -6096;
  memset(d, 0, sizeof *d);
  d->pool = app->pool;
  d->sub = app->sub;
  d->refs = 1;
  d->session = session;
  d->object = object;
  d->externalexception_id = d->error_id = KVOLE_NO_ROUTINE;
  d->lcid = kSystemLocale;
  d->state = KVOLE_DISPATCHER_READY;
  *out = d;
  return 0;
}

int32_t KvOleDispatcher_Disconnect(KvOleDispatcher* d) {
  if (d->dispatch != nullptr) {
    d->dispatch->lpVtbl->Release(d->dispatch);
    d->dispatch = nullptr;
    KVROI_DecrementObjectCount();
  }
  if (d->unknown != nullptr) {
    d->unknown->lpVtbl->Release(d->unknown);
    d->unknown = nullptr;
  }
  if (d->state != KVOLE_DISPATCHER_DESTROYING) d->state = KVOLE_DISPATCHER_DISCONNECTED;
  return 0;
}

void KvOleDispatcher_Release(KvOleDispatcher* d) {
  if (d == nullptr || --d->refs > 0) return;
  d->state = KVOLE_DISPATCHER_DESTROYING;
  KvOleDispatcher_Disconnect(d);
  KVOLE_FreeNames(d);
  KVOLE_FreeHanded(d);
  kvstg_fee(d->pool, d);
}

int32_t KvOleDispatcher_AttachDispatch(KvOleDispatcher* d, IDispatch* dispatch) {
  if (dispatch == d->dispatch) return 0;
  KvOleDispatcher_Disconnect(d);
  if (dispatch == nullptr) return 0;
  dispatch->lpVtbl->AddRef(dispatch);
  d->dispatch = dispatch;
  IUnknown* unknown = nullptr;
  if (FAILED(dispatch->lpVtbl->QueryInterface(dispatch, &IID_IUnknown, reinterpret_cast<void**>(&unknown))) ||
      unknown == nullptr) {
    dispatch->lpVtbl->Release(dispatch);
    d->dispatch = nullptr;
    return -6111;
  }
  d->unknown = unknown;
  d->state = KVOLE_DISPATCHER_READY;
  KVROI_IncrementObjectCount();
  return 0;
}

KvOleDispatcher* KVOLE_ObInstDispatcher(obThis* rt, OB_OBJECT* inst) {
  if (inst == nullptr || ob_get_no_fields(rt, inst) <= KV_SYSFIELD_OMOBJECT___DISPATCHER) return nullptr;
  const OT_DATA_NODE* field = ob_get_field_data(rt, inst, KV_SYSFIELD_OMOBJECT___DISPATCHER);
  if (field == nullptr || (field->flags & OT_FLAG_NULL) || field->type != OT_OBJHANDLE) return nullptr;
  return reinterpret_cast<KvOleDispatcher*>(static_cast<uintptr_t>(field->value));
}
