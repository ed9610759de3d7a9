// The IObjectControl of an inbound automation object: a transaction
// server activates, deactivates and asks to pool the component, and each
// call fires the script instance's component event. Activation and
// deactivation also tell the engine library when it offers the entries
// for it; deactivation ends the runtime's open database transactions.
#include "core/api/fnsysevt.h"
#include "core/api/obevent.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "core/api/rtexec.h"
#include "core/api/rtsql.h"
#include "ole/api/kvroimodule.h"
#include "ole/server_local.h"

// {51372AEC-CAE7-11CF-BE81-00AA00A2FA25}
const IID IID_IObjectControl = {0x51372AEC, 0xCAE7, 0x11CF, {0xBE, 0x81, 0x00, 0xAA, 0x00, 0xA2, 0xFA, 0x25}};

namespace {

enum Kind { kActivate, kDeactivate, kCanBePooled, kKinds };
const char* const kEventNames[kKinds] = {"kvm_component_activate", "kvm_component_deactivate",
                                         "kvm_component_canbepooled"};

}  // namespace

// The interface first: the object is its IObjectControl.
struct KVOLEOBJECTCONTROL {
  KV_OBJECT_CONTROL face;
  KVOLEINBOUNDAUTOMATIONOBJECT* object;
  IDispatch* inbound;
  KVOLEAPPLICATIONDATA* app;
  KVOLEKORVANTHEMISSESSION* session;
  uint16_t routines[kKinds];  // 65535 until looked up, and when the class has none
  uint32_t looked_up[kKinds];
};

namespace {

using Control = KVOLEOBJECTCONTROL;
Control* of(KV_OBJECT_CONTROL* face) { return reinterpret_cast<Control*>(face); }

typedef void(KVAPI* EngineLoading)(obThis* runtime, int32_t kind);
typedef void(KVAPI* EngineUnloading)(obThis* runtime);

// The engine library's entry, when that library is loaded and offers it.
template <typename Fn>
Fn engine_entry(const char* name) {
  HMODULE engine = GetModuleHandleA("kvrze70j.dll");
  return engine ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(engine, name))) : nullptr;
}

// Fires the component event of the kind: its 16-bit answer, 0 without the
// event, a runtime or an instance.
int16_t fire(Control* c, Kind kind) {
  obThis* rt = c->session ? c->session->runtime : nullptr;
  OB_OBJECT* inst = c->object ? kvole_inbound_instance(c->object) : nullptr;
  if (rt == nullptr || inst == nullptr) return 0;
  if (!c->looked_up[kind]) {
    const int32_t token = FN_SysEvtSrch(kEventNames[kind]);
    c->routines[kind] =
        token > 0 ? ob_get_event_id_from_token(rt, ob_get_obinst_class_hndl(rt, inst), static_cast<uint16_t>(token))
                  : uint16_t{0xFFFF};
    c->looked_up[kind] = 1;
  }
  if (c->routines[kind] == 0xFFFF) return 0;
  ot_set_return_val(rt, nullptr);
  if (rtRoutineExec(rt, 0, inst, RT_MODE_OBJECT, 0, nullptr, 0, c->routines[kind], RT_KIND_EVENT, 1) != RT_EXEC_RAN)
    return 0;
  uint16_t group = 0;
  const OT_STACK_NODE* answer = ot_get_return_value(rt, &group);
  return answer ? static_cast<int16_t>(answer->item.value & 0xFFFF) : 0;
}

HRESULT STDMETHODCALLTYPE Query(KV_OBJECT_CONTROL* face, const GUID* iid, void** out) {
  Control* c = of(face);
  if (c->inbound == nullptr) return E_FAIL;
  return c->inbound->lpVtbl->QueryInterface(c->inbound, iid, out);
}
ULONG STDMETHODCALLTYPE AddRef(KV_OBJECT_CONTROL* face) {
  Control* c = of(face);
  return c->inbound ? c->inbound->lpVtbl->AddRef(c->inbound) : 0;
}
ULONG STDMETHODCALLTYPE Release(KV_OBJECT_CONTROL* face) {
  Control* c = of(face);
  return c->inbound ? c->inbound->lpVtbl->Release(c->inbound) : 0;
}

HRESULT STDMETHODCALLTYPE Activate(KV_OBJECT_CONTROL* face) {
  Control* c = of(face);
  if (auto loading = engine_entry<EngineLoading>("rzTxnServerLoading"))
    loading(c->session ? c->session->runtime : nullptr, KVROI_TxnServerWhich());
  fire(c, kActivate);
  return S_OK;
}

void STDMETHODCALLTYPE Deactivate(KV_OBJECT_CONTROL* face) {
  Control* c = of(face);
  fire(c, kDeactivate);
  obThis* rt = c->session ? c->session->runtime : nullptr;
  if (auto unloading = engine_entry<EngineUnloading>("rzTxnServerUnLoading")) unloading(rt);
  if (rt != nullptr) rt_sql_shutdown(rt);  // the database interface ends its transactions
}

BOOL STDMETHODCALLTYPE CanBePooled(KV_OBJECT_CONTROL* face) { return fire(of(face), kCanBePooled); }

const KV_OBJECT_CONTROL_VTBL kTable = {Query, AddRef, Release, Activate, Deactivate, CanBePooled};

}  // namespace

KVOLEOBJECTCONTROL* kvole_object_control_create(KVOLEINBOUNDAUTOMATIONOBJECT* object, IDispatch* inbound,
                                                KVOLEAPPLICATIONDATA* app, KVOLEKORVANTHEMISSESSION* session) {
  auto* c = static_cast<Control*>(kvstg_alc(app->pool, sizeof(Control), app->sub));
  if (c == nullptr) return nullptr;
  *c = Control{{&kTable}, object, inbound, app, session, {0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0}};
  return c;
}

void kvole_object_control_destroy(KVOLEOBJECTCONTROL* c) {
  if (c != nullptr) kvstg_fee(c->app->pool, c);
}
