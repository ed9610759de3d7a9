// The events of an ActiveX control held by an OLE control: the table of the
// events that have script routines, and the connection points they arrive
// through.
#include <oleauto.h>

#include "ole/api/kvolecontrol.h"

#include <string.h>

#include <string>
#include <vector>

#include <ocidl.h>
#include <olectl.h>
#include <typelib.h>

#include "kvcrt.h"

#include "core/api/obfield.h"
#include "core/api/obref.h"
#include "core/api/rtexec.h"
#include "kvscriptargs.h"
#include "kvsysclass.h"
#include "ole/api/kvolevariant.h"
#include "ole/api/kvroierrors.h"
#include "ole/kvolecontrol_local.h"
#include "ole/server_local.h"

// One event of the control's source interface with its script routine.
struct KvOleEventEntry {
  DISPID id;
  // A copy from the control's pool, which KVOLECONTROL_FreeEventTable frees.
  char* name;
  uint32_t routine;
};
struct KvOleEventTable {
  int32_t count;
  // Only the first count entries are filled; add_event grows the array when count reaches
  // capacity.
  int32_t capacity;
  KvOleEventEntry* entries;
};

namespace {

constexpr uint16_t kFlagsText = 0x0D00, kFlagsBoolean = 0x0500;
// The messages of the exception information: the routine failed, its value
// did not convert.
constexpr int kRunFailedMessage = 6, kNoResultMessage = 8;
// The prefix of an event's second script name, "OCX_".
constexpr UINT kEventPrefixText = 8042;

// Returns the first entry with the id, or null when there is none or no table was built.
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
    // The conversion goes into a variant of its own, so the sender's argument is left unchanged.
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
      // Frees the string the conversion made, after its text was copied to the buffer.
      VariantClear(&out);
    }
    return buffer;
  };
  // values points into these buffers, so they have to stay in place until the event has run.
  char description[512], source[512], helpfile[512];
  const KVROI_EXCEPTION_VALUES values{as_long(2), as_long(0), as_text(3, source, sizeof source),
                                      as_text(1, description, sizeof description), as_text(4, helpfile, sizeof helpfile),
                                      as_long(5)};
  // The action is an exceptionaction (the script's by-reference argument
  // takes nothing else), failing until the script says otherwise.
  OT_DATA_NODE action{KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONFAIL, 0x0502, static_cast<uint16_t>(KV_SYSENUM_EXCEPTIONACTION)};
  OT_DATA_NODE value{};
  if (KVROI_FireKVExternalExceptionEvent(self->session, KVOLECONTROL_ScriptObject(self), self->externalexception_routine,
                                         &values, &action, &value) != 0)
    return DISP_E_EXCEPTION;
  // Read before the value is freed in the next line.
  const bool cancelled = static_cast<int32_t>(value.value) > 0;
  rtDataFree(self->session, &value);
  VARIANT* cancel = arg(6);
  // Each action but this one reports the error back to the server as an exception, and the cancel
  // flag is then left as it came.
  if (action.value != KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONSUBSTITUTERETURNVALUE || n == 0) return DISP_E_EXCEPTION;
  if (cancel && (cancel->vt & VT_BYREF) && cancel->pboolVal) *cancel->pboolVal = cancelled ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

}  // namespace

// Runs the parameterless event of that name if the script has one. A missing routine is no error,
// and the answer is 0 in each case.
int32_t KVOLECONTROL_RunScriptEvent(KVOLECONTROL* self, const char* name) {
  OB_OBJECT* object = KVOLECONTROL_ScriptObject(self);
  if (!object || !self->session) return 0;
  uint32_t routine = RT_NO_ROUTINE;
  if (rtRoutineSearch(self->session, 0, object, RT_MODE_OBJECT, 0, name, nullptr, 0, 1, &routine) != 1) return 0;
  // A call into the session from outside: nested in its count, with the
  // garbage the script left collected once the outermost call is done.
  obThis* session = self->session;
  ++session->call_depth;
  rtRoutineExec(session, 0, object, RT_MODE_OBJECT, 0, nullptr, 0, routine & 0xFFFFu, RT_KIND_EVENT, 1);
  rtReturnValFree(session);
  // Called from outside, the depth goes from 0 to 1 and back to 0, and the garbage is collected.
  // Called while a script runs at depth 2 it goes to 3 and back to 2, and the collection is left
  // to the outer call.
  if (session->call_depth > 0 && --session->call_depth == 0) ob_run_garbage_collection(session, 0);
  return 0;
}

// Serves both notices of the property sink: request 0 tells the script that a property changed,
// another value asks whether it may change. Without a routine, a known property or a script object
// the answer is S_OK, which lets the change happen.
HRESULT KVOLECONTROL_PropertyChanged(KVOLECONTROL* self, DISPID id, int32_t request) {
  const uint32_t routine = request ? self->propertyrequestedit_routine : self->propertychanged_routine;
  const char* name = KVOLECONTROL_PropertyName(self, id);
  OB_OBJECT* object = KVOLECONTROL_ScriptObject(self);
  if (routine == KVOLE_NO_EVENT_ROUTINE || !name || !object || !self->session) return S_OK;
  OT_DATA_NODE args[2]{};
  char* text = ob_dup_string_in_pool(self->session, name, nullptr);
  args[0] = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text)), text ? kFlagsText : uint16_t{OT_FLAG_NULL},
             OT_STRING};
  // The script gets this value by reference as its second argument and sets it to refuse; it
  // starts as false, so a script that does nothing agrees.
  OT_DATA_NODE refused{0, kFlagsBoolean, OT_BOOLEAN};
  const bool by_ref = request && rtReferenceArgCreate(self->session, &args[1], &refused) == 1;
  // Without the reference the script could not answer, so it is not asked.
  if (request && !by_ref) return S_OK;
  rtRoutineExec(self->session, 0, object, RT_MODE_OBJECT, 0, args, request ? 2u : 1u, routine, RT_KIND_EVENT, 1);
  rtReturnValFree(self->session);
  if (by_ref) rtReferenceArgFree(self->session, &args[1]);
  // S_FALSE tells the control not to make the change. It can only follow a request.
  return request && refused.value ? S_FALSE : S_OK;
}

// Runs the script routine of an event: finds it by id, converts the arguments, runs it, cleans up,
// then turns the routine's value into the result. An id outside the table gives
// DISP_E_MEMBERNOTFOUND, except for the standard error event.
HRESULT KVOLECONTROL_FireEvent(KVOLECONTROL* self, DISPID id, DISPPARAMS* params, VARIANT* result, void* exception) {
  // While events are frozen they are dropped, not queued, and the control sees success.
  if (self->freeze_count > 0) return S_OK;
  const KvOleEventEntry* event = event_of(self, id);
  // error_event is only the fallback: a script routine in the table for the same id is run
  // instead.
  if (!event) return id == DISPID_ERROREVENT ? error_event(self, params) : DISP_E_MEMBERNOTFOUND;
  OB_OBJECT* object = KVOLECONTROL_ScriptObject(self);
  if (!object || !self->session) return DISP_E_EXCEPTION;
  const uint32_t n = params ? params->cArgs : 0;
  std::vector<OT_DATA_NODE> args(n);
  for (uint32_t i = 0; i < n; ++i) {
    // Automation sends the last argument first, so with three arguments args[0] comes from
    // rgvarg[2].
    VARIANT* v = &params->rgvarg[n - 1 - i];
    // Each slot starts as a null of any type, so it holds a defined value before the conversion.
    args[i] = OT_DATA_NODE{0, OT_FLAG_NULL, OT_ANY};
    KVOLE_VariantToItem(self->session, v, &args[i], 0, (v->vt & VT_BYREF) != 0);
  }
  const int32_t ran = rtRoutineExec(self->session, 0, object, RT_MODE_OBJECT, 0, args.data(), n, event->routine,
                                    RT_KIND_EVENT, 1);
  // Runs after a failed call as well, with the same reversed index, so that each variant meets the
  // item made from it.
  for (uint32_t i = 0; i < n; ++i) KVOLE_CleanUpOLEToKVCallArgument(self->session, &params->rgvarg[n - 1 - i], &args[i], nullptr);
  // The server learns of a failed run through the exception information;
  // the routine's value is its result when it wants one.
  auto* info = static_cast<EXCEPINFO*>(exception);
  HRESULT answer = S_OK;
  if (ran != RT_EXEC_RAN) {
    kvole_fill_exception(info, nullptr, kRunFailedMessage);
    answer = DISP_E_EXCEPTION;
  } else if (result) {
    // A routine that returns nothing leaves the result empty, and that still counts as success.
    VariantInit(result);
    OT_STACK_NODE* returned = rtReturnValGet(self->session);
    if (returned && KVOLE_ObDataToVariant(self->session, &returned->item, result, nullptr) < 0) {
      kvole_fill_exception(info, nullptr, kNoResultMessage);
      answer = DISP_E_EXCEPTION;
    }
  }
  // Comes last, because the conversion above reads the value this frees.
  rtReturnValFree(self->session);
  return answer;
}

// Tells two cases apart: an entry without a name gives an empty text, an unknown id gives null.
// The text belongs to the table and is valid until KVOLECONTROL_FreePropertyTable.
const char* KVOLECONTROL_PropertyName(const KVOLECONTROL* self, DISPID id) {
  const KvOlePropertyTable* table = self->properties;
  for (int32_t i = 0; table && i < table->count; ++i)
    if (table->entries[i].id == id) return table->entries[i].name ? table->entries[i].name : "";
  return nullptr;
}

void KVOLECONTROL_FreePropertyTable(KVOLECONTROL* self) {
  KvOlePropertyTable* table = self->properties;
  // The control forgets the table before it is freed, so a lookup finds either a whole table or
  // none.
  self->properties = nullptr;
  if (!table) return;
  // The names are reached through the entries, so they go first, then the array, then the table.
  for (int32_t i = 0; i < table->count; ++i) kvstg_fee(self->pool, table->entries[i].name);
  kvstg_fee(self->pool, table->entries);
  kvstg_fee(self->pool, table);
}

// Frees in the same order as the property table. It also handles a table that was only partly
// filled when build_event_table failed, because count covers only complete entries.
void KVOLECONTROL_FreeEventTable(KVOLECONTROL* self) {
  KvOleEventTable* table = self->events;
  self->events = nullptr;
  if (!table) return;
  for (int32_t i = 0; i < table->count; ++i) kvstg_fee(self->pool, table->entries[i].name);
  kvstg_fee(self->pool, table->entries);
  kvstg_fee(self->pool, table);
}

namespace {

// One code for each step of KVOLECONTROL_ConnectEvents that can fail, so the result tells how far
// the connection came.
constexpr int32_t kNoClassInfo = -6152, kClassInfoFailed = -6153, kClassAttrFailed = -6154;
constexpr int32_t kSourceInfoFailed = -6155, kSourceAttrFailed = -6156, kTableMemory = -6157;
constexpr int32_t kEventAttrFailed = -6160, kFunctionFailed = -6161;
constexpr int32_t kNoConnectionPoints = -6149, kNoPropertyPoint = -6150, kNoEventPoint = -6151;

// The script type a parameter of an event arrives as: the simple types and
// the automation objects; anything else is left unset.
uint16_t script_type(VARTYPE vt) {
  switch (vt) {
    case VT_I2: return OT_INTEGER;
    case VT_I4: case VT_ERROR: case VT_INT: return OT_LONG;
    case VT_R4: return OT_REAL;
    case VT_R8: return OT_DOUBLE;
    case VT_CY: case VT_DECIMAL: return OT_DECIMAL;
    case VT_DATE: return OT_DATETIME;
    case VT_BSTR: return OT_STRING;
    case VT_DISPATCH: case VT_UNKNOWN: return KVOLE_CLASS_OLEOBJECT;
    case VT_BOOL: return OT_BOOLEAN;
    case VT_VARIANT: return OT_ANY;
    case VT_I1: case VT_UI1: return OT_CHARACTER;
    case VT_UI2: return OT_UINT;
    case VT_UI4: case VT_UINT: return OT_ULONG;
    default: return OT_VOID;
  }
}

// The script routine of an event: its name, else "OCX_" and its name, with
// the event's parameter types.
uint32_t event_routine(KVOLECONTROL* self, const char* name, const FUNCDESC* function) {
  OB_OBJECT* object = KVOLECONTROL_ScriptObject(self);
  if (!object || !self->session) return RT_NO_ROUTINE;
  // A count below zero would turn into a huge size, so it is taken as no parameters.
  std::vector<OT_DATA_NODE> types(static_cast<size_t>(function->cParams > 0 ? function->cParams : 0));
  for (size_t i = 0; i < types.size(); ++i) {
    const TYPEDESC& desc = function->lprgelemdescParam[i].tdesc;
    // One pointer level is removed: a pointer to VT_BSTR becomes a string by reference. For a
    // pointer to a pointer the inner type is VT_PTR again, which script_type answers with OT_VOID.
    const bool by_ref = desc.vt == VT_PTR && desc.lptdesc;
    const VARTYPE vt = by_ref ? desc.lptdesc->vt : desc.vt;
    types[i] = OT_DATA_NODE{0, static_cast<uint16_t>(by_ref ? OT_FLAG_BYREF : 0), script_type(vt)};
  }
  const std::string prefixed = kvole_resource_text(kEventPrefixText) + name;
  // The plain name wins: for "click" the script's "click" is tried first, then "OCX_click".
  for (const std::string& candidate : {std::string(name), prefixed}) {
    uint32_t routine = RT_NO_ROUTINE;
    if (rtRoutineSearch(self->session, 0, object, RT_MODE_OBJECT, 0, candidate.c_str(), types.data(),
                        static_cast<uint32_t>(types.size()), 1, &routine) == 1)
      return routine & 0xFFFFu;
  }
  return RT_NO_ROUTINE;
}

// Appends an entry and creates the table with the first one. It does not look for an id that is
// already there; event_of would find the earlier entry.
int32_t add_event(KVOLECONTROL* self, DISPID id, const char* name, uint32_t routine) {
  KvOleEventTable* table = self->events;
  if (!table) {
    table = static_cast<KvOleEventTable*>(kvstg_alc(self->pool, sizeof(KvOleEventTable), self->sub));
    if (!table) return kTableMemory;
    *table = KvOleEventTable{0, 0, nullptr};
    self->events = table;
  }
  if (table->count == table->capacity) {
    // The capacity goes 0, 25, 50, so the array is enlarged for the 1st, the 26th and the 51st
    // event.
    const int32_t capacity = table->capacity + 25;
    auto* grown = static_cast<KvOleEventEntry*>(
        kvstg_realc(self->pool, table->entries, static_cast<DWORD>(sizeof(KvOleEventEntry) * capacity), self->sub));
    // The result is checked before it replaces the old array, so after a failure the table still
    // holds its earlier entries.
    if (!grown) return kTableMemory;
    table->entries = grown;
    table->capacity = capacity;
  }
  // The name is copied before count goes up, so a failure leaves no half-filled entry.
  char* copy = kvstg_strdup(self->pool, name, self->sub);
  if (!copy) return kTableMemory;
  table->entries[table->count++] = KvOleEventEntry{id, copy, routine};
  return 0;
}

// The events of the source interface that have script routines.
int32_t build_event_table(KVOLECONTROL* self, ITypeInfo* source) {
  TYPEATTR* attr = nullptr;
  if (FAILED(source->lpVtbl->GetTypeAttr(source, &attr)) || !attr) return kEventAttrFailed;
  int32_t code = 0;
  for (UINT i = 0; code == 0 && i < attr->cFuncs; ++i) {
    FUNCDESC* function = nullptr;
    if (FAILED(source->lpVtbl->GetFuncDesc(source, i, &function)) || !function) {
      code = kFunctionFailed;
      break;
    }
    BSTR wide = nullptr;
    UINT names = 0;
    char name[256] = {};
    // Only one name is asked for, that of the event itself; the names of its parameters would
    // follow it.
    if (SUCCEEDED(source->lpVtbl->GetNames(source, function->memid, &wide, 1, &names)) && names == 1) {
      KVOLE_WideToBuffer(wide, name, sizeof name);
      SysFreeString(wide);
      // The name is looked up and stored in lower case. The "OCX_" prefix is put in front later
      // and keeps its capitals.
      _mbslwr(reinterpret_cast<unsigned char*>(name));
    }
    const uint32_t routine = name[0] ? event_routine(self, name, function) : RT_NO_ROUTINE;
    // Events without a script routine get no entry, and KVOLECONTROL_FireEvent then answers them
    // as not found.
    if (routine != RT_NO_ROUTINE) code = add_event(self, function->memid, name, routine);
    // Reached after a failed add_event too, since the loop tests code only before the next round.
    source->lpVtbl->ReleaseFuncDesc(source, function);
  }
  source->lpVtbl->ReleaseTypeAttr(source, attr);
  return code;
}

// The default source interface of the object's class: its type
// information, its id into the control.
int32_t find_source(KVOLECONTROL* self, ITypeInfo** out) {
  *out = nullptr;
  IProvideClassInfo* provider = nullptr;
  if (FAILED(self->object->lpVtbl->QueryInterface(self->object, &IID_IProvideClassInfo,
                                                  reinterpret_cast<void**>(&provider))) ||
      !provider)
    return kNoClassInfo;
  ITypeInfo* klass = nullptr;
  const HRESULT got = provider->lpVtbl->GetClassInfo(provider, &klass);
  provider->lpVtbl->Release(provider);
  if (FAILED(got) || !klass) return kClassInfoFailed;
  TYPEATTR* attr = nullptr;
  // code holds the error of the step that comes next, so a failure can simply leave the loop. If
  // no interface matches, kSourceInfoFailed remains.
  int32_t code = kClassAttrFailed;
  if (SUCCEEDED(klass->lpVtbl->GetTypeAttr(klass, &attr)) && attr) {
    code = kSourceInfoFailed;
    for (UINT i = 0; i < attr->cImplTypes; ++i) {
      INT flags = 0;
      HREFTYPE ref = 0;
      if (FAILED(klass->lpVtbl->GetImplTypeFlags(klass, i, &flags)) ||
          (flags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) != (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE))
        continue;
      ITypeInfo* source = nullptr;
      if (FAILED(klass->lpVtbl->GetRefTypeOfImplType(klass, i, &ref)) ||
          FAILED(klass->lpVtbl->GetRefTypeInfo(klass, ref, &source)) || !source)
        break;
      TYPEATTR* source_attr = nullptr;
      if (FAILED(source->lpVtbl->GetTypeAttr(source, &source_attr)) || !source_attr) {
        source->lpVtbl->Release(source);
        code = kSourceAttrFailed;
        break;
      }
      // Kept in the control because connecting and disconnecting both look up the connection point
      // by this id.
      self->event_iid = source_attr->guid;
      source->lpVtbl->ReleaseTypeAttr(source, source_attr);
      *out = source;
      code = 0;
      break;
    }
    klass->lpVtbl->ReleaseTypeAttr(klass, attr);
  }
  klass->lpVtbl->Release(klass);
  return code;
}

// Advises the sink at the container's connection point of the interface.
bool advise(IConnectionPointContainer* points, const IID* iid, IUnknown* sink, uint32_t* cookie) {
  IConnectionPoint* point = nullptr;
  if (FAILED(points->lpVtbl->FindConnectionPoint(points, iid, &point)) || !point) return false;
  DWORD value = 0;
  const bool ok = SUCCEEDED(point->lpVtbl->Advise(point, sink, &value));
  point->lpVtbl->Release(point);
  if (ok) *cookie = value;
  return ok;
}

void unadvise(IConnectionPointContainer* points, const IID* iid, uint32_t* cookie) {
  // 0 means that there is no connection. The cookie is cleared even if the point is no longer
  // found, so a second call does nothing.
  if (!*cookie) return;
  IConnectionPoint* point = nullptr;
  if (SUCCEEDED(points->lpVtbl->FindConnectionPoint(points, iid, &point)) && point) {
    point->lpVtbl->Unadvise(point, *cookie);
    point->lpVtbl->Release(point);
  }
  *cookie = 0;
}

// Asks the control interface if there is one, else the object. The caller has to release what it
// gets; null means that no connection points are offered.
IConnectionPointContainer* points_of(KVOLECONTROL* self) {
  IConnectionPointContainer* points = nullptr;
  IUnknown* from = self->control ? reinterpret_cast<IUnknown*>(self->control) : reinterpret_cast<IUnknown*>(self->object);
  if (!from || FAILED(from->lpVtbl->QueryInterface(from, &IID_IConnectionPointContainer,
                                                    reinterpret_cast<void**>(&points))))
    return nullptr;
  return points;
}

}  // namespace

// Connects in a fixed order: find_source supplies event_iid, build_event_table the routines, and
// only then are the sinks advised. An event that arrives during the advise therefore finds its
// routine.
int32_t KVOLECONTROL_ConnectEvents(KVOLECONTROL* self) {
  if (!self->object) return KVOLE_E_NO_OBJECT;
  KVOLECONTROL_ReadControlInfo(self);
  // Set before the steps that can fail, so the object is treated as an ActiveX control even when
  // its events cannot be connected.
  self->ocx = 1;
  ITypeInfo* source = nullptr;
  int32_t code = find_source(self, &source);
  if (code != 0) return code;
  code = build_event_table(self, source);
  source->lpVtbl->Release(source);
  if (code != 0) return code;
  IConnectionPointContainer* points = points_of(self);
  if (!points) return kNoConnectionPoints;
  if (!advise(points, &self->event_iid, reinterpret_cast<IUnknown*>(&self->event_sink), &self->event_cookie))
    code = kNoEventPoint;
  else if (!advise(points, &IID_IPropertyNotifySink, reinterpret_cast<IUnknown*>(&self->property_sink),
                   &self->property_notify_cookie))
    code = kNoPropertyPoint;
  points->lpVtbl->Release(points);
  return code;
}

// Needs the object or control interface and event_iid still in place, so it has to run before they
// are given up.
void KVOLECONTROL_DisconnectEvents(KVOLECONTROL* self) {
  IConnectionPointContainer* points = points_of(self);
  if (!points) {
    // With no connection points to ask, the cookies are of no more use and are only cleared.
    self->property_notify_cookie = self->event_cookie = 0;
    return;
  }
  unadvise(points, &IID_IPropertyNotifySink, &self->property_notify_cookie);
  unadvise(points, &self->event_iid, &self->event_cookie);
  points->lpVtbl->Release(points);
}

// The view advise ends before each view interface goes (the two-part one
// first).
void KVOLECONTROL_UnadviseViews(KVOLECONTROL* self) {
  if (IViewObject2* view = self->view2) {
    // Cleared before the calls out, so code they lead to does not find an interface that is about
    // to go, and KVOLECONTROL_AdviseView can fetch a new one later.
    self->view2 = nullptr;
    // A null sink ends the advise.
    view->lpVtbl->SetAdvise(view, self->format.dwAspect, 0, nullptr);
    view->lpVtbl->Release(view);
  }
  if (IViewObject* view = self->view) {
    self->view = nullptr;
    view->lpVtbl->SetAdvise(view, self->format.dwAspect, 0, nullptr);
    view->lpVtbl->Release(view);
  }
}
