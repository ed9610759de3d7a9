// The automation client object: made in the thread's OLE pool, counted,
// holding the connected server object's interfaces.
// Connecting is kvoleconnect.cpp's, member access kvolecall.cpp's.
// The exported C interface over it is kvoledispatcher_exports.cpp's.
#include <string.h>

#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvolecall.h"
#include "ole/api/kvolecontrol.h"
#include "ole/api/kvroiapp.h"
#include "ole/kvoleclients_local.h"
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
  if (KVOLE_LiveClientAdd(app, d) != 0) {
    kvstg_fee(app->pool, d);
    return -6096;
  }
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

namespace {

// Takes the client off its control's list of bound clients.
void unbind(KvOleDispatcher* d) {
  KVOLECONTROL* owner = d->owner;
  if (owner == nullptr) return;
  for (KvOleDispatcher** at = &owner->bound_clients; *at != nullptr; at = &(*at)->bound_next)
    if (*at == d) {
      *at = d->bound_next;
      break;
    }
  d->bound_next = nullptr;
  d->owner = nullptr;
}

}  // namespace

int32_t KvOleDispatcher_Reconnect(KvOleDispatcher* d) {
  KVOLECONTROL* owner = d->owner;
  if (owner == nullptr || owner->ops->ConnectAutomation == nullptr) return 0;
  return owner->ops->ConnectAutomation(owner) == 0 && d->unknown != nullptr && d->dispatch != nullptr ? 1 : 0;
}

int32_t KvOleDispatcher_CheckConnection(KvOleDispatcher* d) {
  return (d->unknown != nullptr && d->dispatch != nullptr) || KvOleDispatcher_Reconnect(d) ? 1 : 0;
}

void KvOleDispatcher_TakeOverBinding(KvOleDispatcher* d, const KvOleDispatcher* from) {
  KVOLECONTROL* owner = from != nullptr ? from->owner : nullptr;
  if (owner == nullptr || d == from || d->owner == owner) return;
  unbind(d);
  d->owner = owner;
  d->bound_next = owner->bound_clients;
  owner->bound_clients = d;
}

void KvOleDispatcher_UnbindAll(KVOLECONTROL* control) {
  while (KvOleDispatcher* d = control->bound_clients) unbind(d);
}

namespace {

// Frees the client object, its server object released first.
void free_client(KvOleDispatcher* d) {
  d->state = KVOLE_DISPATCHER_DESTROYING;
  KvOleDispatcher_Disconnect(d);
  KVOLE_FreeNames(d);
  KVOLE_FreeHanded(d);
  KVOLE_LiveClientRemove(KVROI_ThreadTableFind(), d);
  kvstg_fee(d->pool, d);
}

}  // namespace

void KvOleDispatcher_Release(KvOleDispatcher* d) {
  if (d == nullptr || --d->refs > 0) return;
  if (d->owner != nullptr && d->owner->automation != d) unbind(d);
  free_client(d);
}

// The controls go with the pool too: their lists of bound clients are left
// as they are.
void KvOleDispatcher_EndAll(KVROIAPPLICATION* app) { KVOLE_LiveClientsEnd(app, free_client); }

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
  // The thread's OLE state may have ended since, freeing the client object
  // with its pool; a client object made afterwards in the same place
  // belongs to another instance.
  auto* d = reinterpret_cast<KvOleDispatcher*>(static_cast<uintptr_t>(field->value));
  return KVOLE_LiveClientHeld(KVROI_ThreadTableFind(), d) && d->object == inst ? d : nullptr;
}
