// Interfaces arriving as values: a script object of this runtime handed
// out and back is itself again; any other interface is attached to an
// oleobject's client object.
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvolevariant.h"
#include "ole/kvolevariant_local.h"
#include "core/api/obinst.h"

namespace {

uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// The script instance behind an inbound object of this runtime, or null.
OB_OBJECT* own_script_object(obThis* rt, IDispatch* dispatch) {
  IKvOleInbound* inbound = nullptr;
  if (FAILED(dispatch->lpVtbl->QueryInterface(dispatch, &IID_IKvOleInbound, reinterpret_cast<void**>(&inbound))) ||
      inbound == nullptr)
    return nullptr;
  OB_OBJECT* inst = nullptr;
  if (inbound->lpVtbl->GetScriptInstance(inbound, rt, &inst) != S_OK) inst = nullptr;
  inbound->lpVtbl->Release(inbound);
  return inst;
}

}  // namespace

int32_t KVOLE_DispatchToItem(obThis* rt, IDispatch* dispatch, OT_DATA_NODE* item) {
  if (dispatch == nullptr) {
    *item = OT_DATA_NODE{0, KVOLE_FLAGS_HEAP_NULL, KVOLE_CLASS_KORVOBJECT};
    return 0;
  }
  if (OB_OBJECT* own = own_script_object(rt, dispatch)) {
    *item = OT_DATA_NODE{word_of(own), KVOLE_FLAGS_HEAP, KVOLE_CLASS_KORVOBJECT};
    return 0;
  }
  // An oleobject the caller passed is reused; otherwise a new one is made.
  OB_OBJECT* inst = nullptr;
  if (item->value != 0 && !(item->flags & OT_FLAG_NULL) && OB_CLASS_KIND(item->type) != OB_KIND_TYPE &&
      KVOLE_ObInstDispatcher(rt, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item->value))) != nullptr)
    inst = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item->value));
  if (inst == nullptr) ob_instantiate_system_object(rt, KVOLE_CLASS_OLEOBJECT, &inst);
  if (inst == nullptr) return 0;
  KvOleDispatcher* d = KVOLE_ObInstDispatcher(rt, inst);
  if (d != nullptr && d->owner == nullptr && d->dispatch != dispatch) KvOleDispatcher_AttachDispatch(d, dispatch);
  *item = OT_DATA_NODE{word_of(inst), KVOLE_FLAGS_HEAP, KVOLE_CLASS_OLEOBJECT};
  return 0;
}
