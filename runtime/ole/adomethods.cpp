// The script methods of adoresultset: adopt the record set of an OLE
// automation object, hand the record set to one, and build a record set
// from a result set. Field 1 of an adoresultset holds its adapter with one
// reference; each setrecordset and setresultset puts a new one there.
#include "ole/ado_local.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "ole/api/kvoledispatcher.h"
#include "ole/api/kvolevariant.h"

namespace {

constexpr uint32_t kAdapterField = 1;

int32_t answer(obThis* C, bool ok) {
  const OT_DATA_NODE result{static_cast<uint32_t>(static_cast<uint16_t>(ok ? 1 : -1)), KVOLE_FLAGS_U16, OT_INTEGER};
  ot_set_return_val(C, &result);
  return 1;
}

// The object instance an argument holds, or null (a null value, not an
// object, a reference packet).
OB_OBJECT* object_of(const OT_DATA_NODE* arg) {
  if (arg == nullptr || (arg->flags & OT_FLAG_NULL) || arg->value == 0 || !ob_item_holds_object(arg)) return nullptr;
  return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(arg->value));
}

KvAdoResultSet* adapter_of(obThis* C, OB_OBJECT* inst) {
  return reinterpret_cast<KvAdoResultSet*>(static_cast<uintptr_t>(ob_get_ulong_field(C, inst, kAdapterField)));
}
IResultSet* results(KvAdoResultSet* a) { return reinterpret_cast<IResultSet*>(a); }

// A new adapter with one reference; null without memory.
KvAdoResultSet* counted_adapter() {
  KvAdoResultSet* made = KvAdoNewResultSet();
  if (made) results(made)->lpVtbl->AddRef(results(made));
  return made;
}

// The adapter into field 1 of the instance, in the place of the one held
// before.
void store(obThis* C, OB_OBJECT* inst, KvAdoResultSet* adapter) {
  if (KvAdoResultSet* old = adapter_of(C, inst)) results(old)->lpVtbl->Release(results(old));
  ob_set_ulong_field(C, inst, kAdapterField, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(adapter)));
}

}  // namespace

extern "C" {

KVEXPORT int32_t KVAPI KVADO_SetRecordSet(obThis* C, uint32_t) {
  OB_OBJECT* self = C->curr_rtinst;
  if (self == nullptr) return 0;
  KvAdoResultSet* adapter = counted_adapter();
  store(C, self, adapter);
  const OT_DATA_NODE* arg = ot_take_next_arg(C);
  if (arg == nullptr || (arg->flags & OT_FLAG_NULL)) return 0;
  OB_OBJECT* object = object_of(arg);
  KvOleDispatcher* d = object ? KVOLE_ObInstDispatcher(C, object) : nullptr;
  if (adapter == nullptr || d == nullptr || d->dispatch == nullptr) return answer(C, false);
  IUnknown* recordset = nullptr;
  if (FAILED(d->dispatch->lpVtbl->QueryInterface(d->dispatch, &IID_KvAdoRecordset,
                                                  reinterpret_cast<void**>(&recordset))))
    return answer(C, false);
  const HRESULT hr = adapter->lpVtbl->SetRecordSet(adapter, reinterpret_cast<IUnknown*>(d->dispatch));
  recordset->lpVtbl->Release(recordset);
  return answer(C, SUCCEEDED(hr));
}

KVEXPORT int32_t KVAPI KVADO_GetRecordSet(obThis* C, uint32_t) {
  OB_OBJECT* self = C->curr_rtinst;
  const OT_DATA_NODE* arg = ot_take_next_arg(C);
  if (self == nullptr || arg == nullptr || (arg->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK) return 0;
  const OT_DATA_NODE* target = ot_refpak_target(C, reinterpret_cast<OT_REFPAK*>(static_cast<uintptr_t>(arg->value)));
  OB_OBJECT* object = object_of(target);
  if (object == nullptr || ob_get_obinst_system_class(C, object) != KVOLE_CLASS_OLEOBJECT) return answer(C, false);
  KvAdoResultSet* adapter = adapter_of(C, self);
  IDispatch* recordset = nullptr;
  if (adapter == nullptr || FAILED(adapter->lpVtbl->GetRecordSet(adapter, &recordset)) || recordset == nullptr)
    return answer(C, false);
  IDispatch* dispatch = nullptr;
  KvOleDispatcher* d = KVOLE_ObInstDispatcher(C, object);
  const bool ok = SUCCEEDED(recordset->lpVtbl->QueryInterface(recordset, &IID_IDispatch,
                                                              reinterpret_cast<void**>(&dispatch))) &&
                  d != nullptr && KvOleDispatcher_AttachDispatch(d, dispatch) == 0;
  if (dispatch) dispatch->lpVtbl->Release(dispatch);
  recordset->lpVtbl->Release(recordset);
  return answer(C, ok);
}

KVEXPORT int32_t KVAPI KVADO_SetResultSet(obThis* C, uint32_t) {
  OB_OBJECT* self = C->curr_rtinst;
  if (self == nullptr) return 0;
  KvAdoResultSet* made = counted_adapter();
  OB_OBJECT* source = object_of(ot_take_next_arg(C));
  if (source == nullptr) {
    if (made) results(made)->lpVtbl->Release(results(made));
    return 0;
  }
  auto* rows = reinterpret_cast<IResultSet*>(static_cast<uintptr_t>(ob_get_ulong_field(C, source, kAdapterField)));
  const HRESULT hr = made ? results(made)->lpVtbl->Unsupported(results(made), rows) : E_OUTOFMEMORY;
  store(C, self, made);  // whatever the build gave
  return answer(C, SUCCEEDED(hr));
}

}  // extern "C"
