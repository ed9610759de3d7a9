// The events of an ActiveX control held by an OLE control: the table of the
// events that have script routines, and the connection points they arrive
// through.
#include <initializer_list>

#include <oleauto.h>

#include "ole/api/kvolecontrol.h"

#include <string.h>

#include <vector>

#include <olectl.h>

#include "core/api/obfield.h"
#include "core/api/rtexec.h"
#include "kvscriptargs.h"
#include "ole/api/kvolevariant.h"
#include "ole/api/kvroierrors.h"
#include "ole/kvolecontrol_local.h"

// One event of the control's source interface with its script routine.
struct KvOleEventEntry {
  DISPID id;
  char* name;
  uint32_t routine;
};
struct KvOleEventTable {
  int32_t count;
  int32_t capacity;
  KvOleEventEntry* entries;
};

namespace {

constexpr uint16_t kFlagsText = 0x0D00, kFlagsBoolean = 0x0500;

const KvOleEventEntry* event_of(const KVOLECONTROL* self, DISPID id) {
  const KvOleEventTable* table = self->events;
  for (int32_t i = 0; table && i < table->count; ++i)
    if (table->entries[i].id == id) return &table->entries[i];
  return nullptr;
}

// The server's standard error event: the control object's
// "externalexception" with the error's values, its answer into the
// cancel-display flag when the script took the error (action 3).
HRESULT error_event(KVOLECONTROL* self, DISPPARAMS* params) {
  const uint32_t n = params ? params->cArgs : 0;
  // Arguments arrive last first: number, description, status code, source,
  // help file, help context, cancel display.
  auto arg = [&](uint32_t i) -> VARIANT* { return i < n ? &params->rgvarg[n - 1 - i] : nullptr; };
  auto as_long = [&](uint32_t i) -> uint32_t {
    VARIANT* v = arg(i);
    VARIANT out;
    VariantInit(&out);
    if (!v || FAILED(VariantChangeType(&out, v, 0, VT_I4))) return 0;
    return static_cast<uint32_t>(out.lVal);
  };
  auto as_text = [&](uint32_t i, char* buffer, uint32_t size) -> const char* {
    buffer[0] = '\0';
    VARIANT* v = arg(i);
    VARIANT out;
    VariantInit(&out);
    if (v && SUCCEEDED(VariantChangeType(&out, v, 0, VT_BSTR))) {
      KVOLE_WideToBuffer(out.bstrVal, buffer, size);
      VariantClear(&out);
    }
    return buffer;
  };
  char description[512], source[512], helpfile[512];
  const KVROI_EXCEPTION_VALUES values{as_long(2), as_long(0), as_text(3, source, sizeof source),
                                      as_text(1, description, sizeof description), as_text(4, helpfile, sizeof helpfile),
                                      as_long(5)};
  OT_DATA_NODE action{0, 0x0502, 0}, value{};
  if (KVROI_FireKVExternalExceptionEvent(self->session, KVOLECONTROL_ScriptObject(self), self->externalexception_routine,
                                         &values, &action, &value) != 0)
    return DISP_E_EXCEPTION;
  constexpr uint32_t kActionTaken = 3;
  VARIANT* cancel = arg(6);
  if (action.value != kActionTaken || n == 0) return DISP_E_EXCEPTION;
  if (cancel && (cancel->vt & VT_BYREF) && cancel->pboolVal)
    *cancel->pboolVal = static_cast<int32_t>(value.value) > 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

}  // namespace

int32_t KVOLECONTROL_RunScriptEvent(KVOLECONTROL* self, const char* name) {
  OB_OBJECT* object = KVOLECONTROL_ScriptObject(self);
  if (!object || !self->session) return 0;
  uint32_t routine = RT_NO_ROUTINE;
  if (rtRoutineSearch(self->session, 0, object, RT_MODE_OBJECT, 0, name, nullptr, 0, 1, &routine) != 1) return 0;
  rtRoutineExec(self->session, 0, object, RT_MODE_OBJECT, 0, nullptr, 0, routine & 0xFFFFu, RT_KIND_EVENT, 1);
  return 0;
}

HRESULT KVOLECONTROL_PropertyChanged(KVOLECONTROL* self, DISPID id, int32_t request) {
  const uint32_t routine = request ? self->propertyrequestedit_routine : self->propertychanged_routine;
  const char* name = KVOLECONTROL_PropertyName(self, id);
  OB_OBJECT* object = KVOLECONTROL_ScriptObject(self);
  if (routine == KVOLE_NO_EVENT_ROUTINE || !name || !object || !self->session) return S_OK;
  OT_DATA_NODE args[2]{};
  char* text = ob_dup_string_in_pool(self->session, name, nullptr);
  args[0] = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text)), text ? kFlagsText : uint16_t{OT_FLAG_NULL},
             OT_STRING};
  OT_DATA_NODE refused{0, kFlagsBoolean, OT_BOOLEAN};
  const bool by_ref = request && rtReferenceArgCreate(self->session, &args[1], &refused) == 1;
  if (request && !by_ref) return S_OK;
  rtRoutineExec(self->session, 0, object, RT_MODE_OBJECT, 0, args, request ? 2u : 1u, routine, RT_KIND_EVENT, 1);
  if (by_ref) rtReferenceArgFree(self->session, &args[1]);
  return request && refused.value ? S_FALSE : S_OK;
}

HRESULT KVOLECONTROL_FireEvent(KVOLECONTROL* self, DISPID id, DISPPARAMS* params, VARIANT* result, void*) {
  if (self->freeze_count > 0) return S_OK;
  const KvOleEventEntry* event = event_of(self, id);
  if (!event) return id == DISPID_ERROREVENT ? error_event(self, params) : DISP_E_MEMBERNOTFOUND;
  OB_OBJECT* object = KVOLECONTROL_ScriptObject(self);
  if (!object || !self->session) return DISP_E_EXCEPTION;
  const uint32_t n = params ? params->cArgs : 0;
  std::vector<OT_DATA_NODE> args(n);
  for (uint32_t i = 0; i < n; ++i) {
    VARIANT* v = &params->rgvarg[n - 1 - i];
    args[i] = OT_DATA_NODE{0, OT_FLAG_NULL, OT_ANY};
    KVOLE_VariantToItem(self->session, v, &args[i], 0, (v->vt & VT_BYREF) != 0);
  }
  const int32_t ran = rtRoutineExec(self->session, 0, object, RT_MODE_OBJECT, 0, args.data(), n, event->routine,
                                    RT_KIND_EVENT, 1);
  for (uint32_t i = 0; i < n; ++i) KVOLE_CleanUpOLEToKVCallArgument(self->session, &params->rgvarg[n - 1 - i], &args[i], nullptr);
  if (ran != RT_EXEC_RAN) return DISP_E_EXCEPTION;
  if (result) VariantInit(result);
  return S_OK;
}

const char* KVOLECONTROL_PropertyName(const KVOLECONTROL* self, DISPID id) {
  const KvOlePropertyTable* table = self->properties;
  for (int32_t i = 0; table && i < table->count; ++i)
    if (table->entries[i].id == id) return table->entries[i].name ? table->entries[i].name : "";
  return nullptr;
}

void KVOLECONTROL_FreePropertyTable(KVOLECONTROL* self) {
  KvOlePropertyTable* table = self->properties;
  self->properties = nullptr;
  if (!table) return;
  for (int32_t i = 0; i < table->count; ++i) kvstg_fee(self->pool, table->entries[i].name);
  kvstg_fee(self->pool, table->entries);
  kvstg_fee(self->pool, table);
}

void KVOLECONTROL_FreeEventTable(KVOLECONTROL* self) {
  KvOleEventTable* table = self->events;
  self->events = nullptr;
  if (!table) return;
  for (int32_t i = 0; i < table->count; ++i) kvstg_fee(self->pool, table->entries[i].name);
  kvstg_fee(self->pool, table->entries);
  kvstg_fee(self->pool, table);
}

// UNFINISHED: the connection of the control's events and property
// notifications (its source interface from its class information, the
// event sink, -608 to "externalexception") waits on the platform's
// declarations of the connection-point and class-information interfaces;
// until then no ActiveX control is connected, so there is no cookie to
// take back.
void KVOLECONTROL_DisconnectEvents(KVOLECONTROL* self) {
  self->property_notify_cookie = 0;
  self->event_cookie = 0;
}

// UNFINISHED: the view advise (IViewObject::SetAdvise) is ended here once
// the platform declares the view interfaces; until then no advise is set
// and the views are only released.
void KVOLECONTROL_UnadviseViews(KVOLECONTROL* self) {
  for (IUnknown** view : {reinterpret_cast<IUnknown**>(&self->view2), reinterpret_cast<IUnknown**>(&self->view)}) {
    if (!*view) continue;
    IUnknown* unknown = *view;
    *view = nullptr;
    unknown->lpVtbl->Release(unknown);
  }
}
