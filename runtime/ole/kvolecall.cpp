// Member access through IDispatch: the DISPID of a name (cached per kind of
// access, the locale falling back to 2048, 0 and English once), the
// arguments converted in reverse order, the retry order of a method call,
// by-reference write-back and the result.
// A server's automation exception goes to the script's externalexception
// event, which may ignore it, ask for the access again or (for a method
// call) give the result in its place.
// A method's arguments take the types its type information declares when
// the server describes it and the counts agree; otherwise they go as they
// are.
// A client object owned by an OLE control (its object property, or what was
// read through one) is connected again through the control: when it has no
// server object, and when a lookup finds the server gone (RPC_E_FAULT) or
// not running (OLE_E_NOTRUNNING). Its exceptions go to the control's own
// externalexception event.
#include <string.h>

#include "ole/api/kvolecall.h"
#include "ole/api/kvolecontrol.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvroierrors.h"
#include "ole/api/kvolevariant.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/rtexec.h"
#include "ole/kvolecontrol_local.h"
#include "ole/server_local.h"
#include "kvsysclass.h"

namespace {

constexpr WORD kWordRetryCode = 5007;

constexpr LCID kFallbackLocales[] = {2048u, 0u, 9u};

}  // namespace

// One cached name of a client object: the kind of access, the DISPID, the
// name.
struct KVOLE_NAME {
  KVOLE_NAME* next;
  int kind;
  DISPID id;
  bool described;
  KVOLE_PARAMDESC desc;
  char name[1];
};

void KVOLE_FreeNames(KvOleDispatcher* d) {
  for (KVOLE_NAME* e = d->names; e != nullptr;) {
    KVOLE_NAME* next = e->next;
    if (e->described) KVOLE_FreeParamDesc(&e->desc);
    kvstg_fee(d->pool, e);
    e = next;
  }
  d->names = nullptr;
}

namespace {

HRESULT ids_of_names(KvOleDispatcher* d, BSTR wide, DISPID* id) {
  HRESULT hr = d->dispatch->lpVtbl->GetIDsOfNames(d->dispatch, &IID_NULL, &wide, 1, d->lcid, id);
  if (SUCCEEDED(hr)) return hr;
  if ((hr == RPC_E_FAULT || hr == OLE_E_NOTRUNNING) && d->owner != nullptr) {
    // The server object went away: the control's object is asked again.
    KvOleDispatcher_Disconnect(d);
    if (!KvOleDispatcher_Reconnect(d)) return hr;
    hr = d->dispatch->lpVtbl->GetIDsOfNames(d->dispatch, &IID_NULL, &wide, 1, d->lcid, id);
    if (SUCCEEDED(hr)) return hr;
  }
  for (LCID fallback : kFallbackLocales) {
    if (fallback == d->lcid) continue;
    hr = d->dispatch->lpVtbl->GetIDsOfNames(d->dispatch, &IID_NULL, &wide, 1, fallback, id);
    if (SUCCEEDED(hr)) {
      d->lcid = fallback;
      return hr;
    }
  }
  return hr;
}

// The method's parameter description from the server's type information.
bool describe(KvOleDispatcher* d, DISPID id, KVOLE_PARAMDESC* desc) {
  ITypeInfo* info = nullptr;
  if (FAILED(d->dispatch->lpVtbl->GetTypeInfo(d->dispatch, 0, d->lcid, (void**)&info)) || info == nullptr) return false;
  const bool filled = KVOLE_EnumTypeInfo(info, desc, id) == 0;
  info->lpVtbl->Release(info);
  return filled;
}

// The DISPID of a name, from the cache or the server; a method looked up
// with arguments for the first time keeps its parameter description
// (*desc, null without one).
HRESULT lookup(KvOleDispatcher* d, int kind, const char* name, DISPID* id, uint32_t arg_count = 0,
               const KVOLE_PARAMDESC** desc = nullptr) {
  if (desc != nullptr) *desc = nullptr;
  for (KVOLE_NAME* e = d->names; e != nullptr; e = e->next)
    if (e->kind == kind && strcmp(e->name, name) == 0) {
      *id = e->id;
      if (desc != nullptr && e->described) *desc = &e->desc;
      return S_OK;
    }
  BSTR wide = KVOLE_TextToBstr(name);
  if (wide == nullptr) return E_OUTOFMEMORY;
  const HRESULT hr = ids_of_names(d, wide, id);
  SysFreeString(wide);
  if (SUCCEEDED(hr)) {
    auto* e = static_cast<KVOLE_NAME*>(kvstg_alc(d->pool, static_cast<DWORD>(sizeof(KVOLE_NAME) + strlen(name)), d->sub));
    if (e != nullptr) {
      e->kind = kind;
      e->id = *id;
      e->described = desc != nullptr && arg_count > 0 && describe(d, *id, &e->desc);
      if (e->described) *desc = &e->desc;
      strcpy(e->name, name);
      e->next = d->names;
      d->names = e;
    }
  }
  return hr;
}

// IDispatch::Invoke with a C++ exception of an in-process server taken as
// an automation exception of no texts.
HRESULT invoke(KvOleDispatcher* d, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info) {
  UINT arg_error = 0;
  memset(info, 0, sizeof *info);
  try {
    return d->dispatch->lpVtbl->Invoke(d->dispatch, id, &IID_NULL, d->lcid, flags, params, result, info, &arg_error);
  } catch (...) {
    memset(info, 0, sizeof *info);
    info->wCode = 0xFFFF;
    info->scode = static_cast<SCODE>(0x8000FFFF);
    return DISP_E_EXCEPTION;
  }
}

void clear_info(EXCEPINFO* info) {
  SysFreeString(info->bstrSource);
  SysFreeString(info->bstrDescription);
  SysFreeString(info->bstrHelpFile);
  memset(info, 0, sizeof *info);
}

// The subscripts as VT_I4 arguments behind the first slots, last first.
void put_subscripts(const KVOLE_CALL* call, VARIANT* into) {
  for (uint32_t i = 0; i < call->subscript_count; ++i) {
    VariantInit(&into[i]);
    into[i].vt = VT_I4;
    into[i].lVal = call->subscripts[call->subscript_count - 1 - i];
  }
}

bool is_statement_marker(const OT_DATA_NODE& item) { return item.type == KV_SYSENUM_OLEFUNCTIONCALLTYPE; }

// An argument converted to its declared type; a text meeting a declared
// character goes as its first byte.
int32_t typed_argument(obThis* rt, OT_DATA_NODE* item, VARIANT* v, const ELEMDESC& param, int32_t* variant_ref) {
  VARTYPE wanted = param.tdesc.vt & VT_TYPEMASK;
  if (wanted == VT_PTR && param.tdesc.lptdesc != nullptr) wanted = param.tdesc.lptdesc->vt & VT_TYPEMASK;
  const OT_DATA_NODE* target = item;
  if ((item->flags & OT_FLAG_REFMASK) == OT_PASS_REFPAK)
    target = ot_refpak_target(rt, reinterpret_cast<const OT_REFPAK*>(static_cast<uintptr_t>(item->value)));
  if ((wanted == VT_I1 || wanted == VT_UI1) && target != nullptr && target->type == OT_STRING &&
      !(target->flags & (OT_FLAG_NULL | OT_FLAG_ARRAY))) {
    // The text itself stays as it was: the byte goes by value.
    const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(target->value));
    OT_DATA_NODE character{text != nullptr ? static_cast<uint8_t>(text[0]) : 0u, KVOLE_FLAGS_U16, OT_CHARACTER};
    const int32_t code = KVOLE_ObDataToParamVariant(rt, &character, v, &param, variant_ref);
    v->vt &= ~VT_BYREF;
    *variant_ref = 0;
    return code;
  }
  return KVOLE_ObDataToParamVariant(rt, item, v, &param, variant_ref);
}

constexpr UINT kWordSource = 8084, kNoDescription = 8088, kNoSource = 8089;

// The source text (resource 8089 when the server gave none) is the word
// processor's name, resource 8084, without regard to case.
bool source_is_word(const EXCEPINFO& info) {
  const std::string word = kvole_resource_text(kWordSource);
  const std::string none = kvole_resource_text(kNoSource);
  BSTR given = info.bstrSource != nullptr ? info.bstrSource : KVOLE_TextToBstr(none.c_str());
  const UINT n = SysStringLen(given);
  bool same = n == word.size();
  for (UINT i = 0; same && i < n; ++i) {
    char16_t a = given[i], b = static_cast<unsigned char>(word[i]);
    if (a >= 'A' && a <= 'Z') a = static_cast<char16_t>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<char16_t>(b + 32);
    same = a == b;
  }
  if (given != info.bstrSource) SysFreeString(given);
  return same;
}

// The script's choice in the externalexception event for the exception in
// the record (exceptionfail without the event's script). A substituted
// value is left in *value (the caller's to use or free); any other is
// freed here.
uint32_t external_exception(KvOleDispatcher* d, const EXCEPINFO& info, OT_DATA_NODE* value) {
  *value = {0, OT_FLAG_NULL, OT_ANY};
  // An owned client's exceptions are the control's: its session, script
  // object and routine.
  const KVOLECONTROL* owner = d->owner;
  obThis* C = owner != nullptr ? owner->session : d->session;
  OB_OBJECT* object = owner != nullptr ? KVOLECONTROL_ScriptObject(owner) : d->object;
  const uint32_t routine = owner != nullptr ? owner->externalexception_routine : d->externalexception_id;
  if (C == nullptr || routine == KVOLE_NO_ROUTINE) return KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONFAIL;
  const std::string no_source = kvole_resource_text(kNoSource), no_description = kvole_resource_text(kNoDescription);
  char* source = info.bstrSource ? KVOLE_BstrToText(C, info.bstrSource) : nullptr;
  char* description = info.bstrDescription ? KVOLE_BstrToText(C, info.bstrDescription) : nullptr;
  char* help = info.bstrHelpFile ? KVOLE_BstrToText(C, info.bstrHelpFile) : nullptr;
  const KVROI_EXCEPTION_VALUES six{static_cast<uint32_t>(info.scode) & 0xFFFFu, info.wCode,
                                   source ? source : no_source.c_str(),
                                   description ? description : no_description.c_str(), help ? help : "",
                                   info.dwHelpContext};
  OT_DATA_NODE action{KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONFAIL, 0x0502,
                      static_cast<uint16_t>(KV_SYSENUM_EXCEPTIONACTION)};
  KvOleInstanceWatch watch(object);
  const KvOleOwnerWatch control(d);
  KVROI_FireKVExternalExceptionEvent(C, object, routine, &six, &action, value);
  const bool destroyed = watch.Gone() || control.Ended();
  for (char* text : {source, description, help})
    if (text != nullptr) ob_free_memory(C, text);
  uint32_t chosen = action.value & 0xFFFFu;
  if (destroyed) {
    // The event's script destroyed its object or ended its control: the
    // client has no script object any more, and the call is not made again
    // for it.
    if (owner == nullptr && d->object == object) d->object = nullptr;
    if (chosen == KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONRETRY) chosen = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONFAIL;
  }
  if (chosen != KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONSUBSTITUTERETURNVALUE) rtDataFree(C, value);
  return chosen;
}

// A property read's or write's answer to the script's choice: true when
// the access is to be made again (retry, and substitution, which a
// property access cannot use); ignore turns *hr into success.
bool access_again(KvOleDispatcher* d, EXCEPINFO* info, HRESULT* hr) {
  OT_DATA_NODE value;
  const uint32_t chosen = external_exception(d, *info, &value);
  clear_info(info);
  if (chosen == KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONSUBSTITUTERETURNVALUE) rtDataFree(d->session, &value);
  if (chosen == KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONIGNORE) *hr = S_OK;
  return chosen == KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONRETRY ||
         chosen == KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONSUBSTITUTERETURNVALUE;
}

}  // namespace

int32_t KvOleDispatcher_GetProperty(KvOleDispatcher* d, const KVOLE_CALL* call) {
  if (call == nullptr) return KVOLE_E_CALL_NOBLOCK;
  if (!KvOleDispatcher_CheckConnection(d)) return KVOLE_E_CALL_NOTCONNECTED;
  if (call->name == nullptr) return KVOLE_E_GET_NONAME;
  DISPID id = DISPID_UNKNOWN;
  const HRESULT found = lookup(d, KVOLE_ACCESS_GET, call->name, &id);
  if (FAILED(found) && found != static_cast<HRESULT>(0x8002801D)) return KVOLE_E_GET_UNKNOWN;
  VARIANT subscripts[64];
  if (call->subscript_count > 64) return KVOLE_E_GET_SUBSCRIPTS;
  put_subscripts(call, subscripts);
  DISPPARAMS params{subscripts, nullptr, call->subscript_count, 0};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO info;
  HRESULT hr;
  // Ignore reads the (empty) result; retry and substitution read again.
  do {
    VariantClear(&result);
    hr = invoke(d, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, &result, &info);
  } while (hr == DISP_E_EXCEPTION && access_again(d, &info, &hr));
  clear_info(&info);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_PARAMNOTOPTIONAL ? KVOLE_E_GET_SUBSCRIPTS : KVOLE_E_GET_FAILED;
  }
  const int32_t code = KVOLE_SetReturnFromVariant(d->session, &result, d->object);
  VariantClear(&result);
  return code;
}

int32_t KvOleDispatcher_SetProperty(KvOleDispatcher* d, const KVOLE_CALL* call) {
  if (call == nullptr) return KVOLE_E_CALL_NOBLOCK;
  if (!KvOleDispatcher_CheckConnection(d)) return KVOLE_E_CALL_NOTCONNECTED;
  if (call->name == nullptr) return KVOLE_E_PUT_NONAME;
  if (call->arg_count < 1 || call->subscript_count > 63) return KVOLE_E_PUT_SUBSCRIPTS;
  DISPID id = DISPID_UNKNOWN;
  if (FAILED(lookup(d, KVOLE_ACCESS_PUT, call->name, &id))) return KVOLE_E_PUT_UNKNOWN;
  VARIANT args[64];
  const int32_t converted = KVOLE_ObDataToVariant(d->session, &call->args[0], &args[0], nullptr);
  if (converted != 0) return converted;
  args[0].vt &= ~VT_BYREF;
  put_subscripts(call, args + 1);
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{args, &named, call->subscript_count + 1, 1};
  EXCEPINFO info;
  // An object goes by reference first.
  WORD flags = args[0].vt == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : static_cast<WORD>(DISPATCH_PROPERTYPUT);
  HRESULT hr = invoke(d, id, flags, &params, nullptr, &info);
  if (FAILED(hr) && flags == DISPATCH_PROPERTYPUTREF) {
    clear_info(&info);
    flags = DISPATCH_PROPERTYPUT;
    hr = invoke(d, id, flags, &params, nullptr, &info);
  }
  // Ignore makes the write succeed; retry and substitution write again.
  while (hr == DISP_E_EXCEPTION && access_again(d, &info, &hr)) hr = invoke(d, id, flags, &params, nullptr, &info);
  clear_info(&info);
  VariantClear(&args[0]);
  if (SUCCEEDED(hr)) {
    ot_no_return_val(d->session);
    return 0;
  }
  if (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_BADVARTYPE || hr == DISP_E_OVERFLOW) return KVOLE_E_PUT_TYPE;
  if (hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_PARAMNOTOPTIONAL) return KVOLE_E_PUT_SUBSCRIPTS;
  return KVOLE_E_PUT_FAILED;
}

int32_t KvOleDispatcher_CallMethod(KvOleDispatcher* d, const KVOLE_CALL* call) {
  if (call == nullptr) return KVOLE_E_CALL_NOBLOCK;
  if (!KvOleDispatcher_CheckConnection(d)) return KVOLE_E_CALL_NOTCONNECTED;
  if (call->name == nullptr) return KVOLE_E_CALL_NONAME;
  // asstatement markers are not passed: the call then asks for no result.
  uint32_t markers = 0;
  for (uint32_t i = 0; i < call->arg_count; ++i) markers += is_statement_marker(call->args[i]);
  bool statement = markers > 0;
  const uint32_t passed = call->arg_count - markers;
  DISPID id = DISPID_UNKNOWN;
  const KVOLE_PARAMDESC* desc = nullptr;
  if (FAILED(lookup(d, KVOLE_ACCESS_CALL, call->name, &id, passed, &desc))) return KVOLE_E_CALL_UNKNOWN;
  if (desc != nullptr && desc->count != static_cast<int32_t>(passed)) desc = nullptr;
  void* block = nullptr;
  if (passed > 0) KVROI_Alloc(&block, passed * 2 * sizeof(VARIANT), "arguments of a method call");
  if (passed > 0 && block == nullptr) return KVOLE_E_CALL_ARGUMENT;
  auto* args = static_cast<VARIANT*>(block);
  VARIANT* shadows = args + passed;
  int32_t code = 0;
  uint32_t k = 0;
  for (uint32_t i = 0; i < call->arg_count && code == 0; ++i) {
    if (is_statement_marker(call->args[i])) continue;
    // The first script argument is the last entry.
    VARIANT& arg = args[passed - 1 - k];
    VARIANT& shadow = shadows[passed - 1 - k];
    ++k;
    if (desc != nullptr) {
      int32_t variant_ref = 0;
      code = typed_argument(d->session, &call->args[i], &shadow, desc->params[k - 1], &variant_ref);
      if (code != 0) break;
      if (variant_ref) {
        VariantInit(&arg);
        arg.vt = VT_VARIANT | VT_BYREF;
        arg.pvarVal = &shadow;
      } else if (shadow.vt & VT_BYREF) {
        // The declared type by reference: the argument points at the
        // shadow's value.
        shadow.vt &= ~VT_BYREF;
        VariantInit(&arg);
        arg.vt = shadow.vt | VT_BYREF;
        arg.byref = &shadow.lVal;
      } else {
        arg = shadow;
        VariantInit(&shadow);
      }
      continue;
    }
    code = KVOLE_ObDataToVariant(d->session, &call->args[i], &shadow, nullptr);
    if (code != 0) break;
    if (shadow.vt & VT_BYREF) {
      // The value moves into the shadow; the argument points at it.
      shadow.vt &= ~VT_BYREF;
      VariantInit(&arg);
      arg.vt = VT_VARIANT | VT_BYREF;
      arg.pvarVal = &shadow;
    } else {
      arg = shadow;
      VariantInit(&shadow);
    }
  }
  if (code != 0) {
    for (uint32_t i = 0; i < passed * 2; ++i) VariantClear(&args[i]);
    KVROI_Free(&block);
    return KVOLE_E_CALL_ARGUMENT;
  }
  DISPPARAMS params{args, nullptr, passed, 0};
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS put{args, &named, passed, 1};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO info;
  WORD flags = DISPATCH_METHOD;
  HRESULT hr = invoke(d, id, flags, &params, statement ? nullptr : &result, &info);
  if (hr == DISP_E_EXCEPTION && !statement && info.wCode == kWordRetryCode && source_is_word(info)) {
    // That server's methods refuse a result request with this exception.
    clear_info(&info);
    statement = true;
    hr = invoke(d, id, DISPATCH_METHOD, &params, nullptr, &info);
  }
  if (FAILED(hr) && hr != DISP_E_EXCEPTION) {
    if (!statement) {
      clear_info(&info);
      flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
      hr = invoke(d, id, flags, &params, &result, &info);
    }
    if (FAILED(hr) && hr != DISP_E_EXCEPTION) {
      clear_info(&info);
      flags = DISPATCH_PROPERTYPUT;
      hr = invoke(d, id, flags, &put, nullptr, &info);
    }
  }
  // An automation exception: the script's externalexception event decides.
  bool substituted = false;
  OT_DATA_NODE substitute{0, OT_FLAG_NULL, OT_ANY};
  while (hr == DISP_E_EXCEPTION) {
    const uint32_t chosen = external_exception(d, info, &substitute);
    clear_info(&info);
    if (chosen == KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONRETRY) {
      VariantClear(&result);
      hr = invoke(d, id, flags, flags == DISPATCH_PROPERTYPUT ? &put : &params,
                  statement || flags == DISPATCH_PROPERTYPUT ? nullptr : &result, &info);
      continue;
    }
    if (chosen == KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONIGNORE ||
        chosen == KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONSUBSTITUTERETURNVALUE) {
      hr = S_OK;
      substituted = true;
    }
    break;
  }
  clear_info(&info);
  // By-reference arguments take back what the server wrote.
  k = 0;
  for (uint32_t i = 0; i < call->arg_count; ++i) {
    if (is_statement_marker(call->args[i])) continue;
    VARIANT& arg = args[passed - 1 - k];
    VARIANT& shadow = shadows[passed - 1 - k];
    ++k;
    if (SUCCEEDED(hr) && (arg.vt & VT_BYREF)) KVOLE_CopyBackOutArgument(d->session, &shadow, &call->args[i]);
    VariantClear(&shadow);
    if (!(arg.vt & VT_BYREF)) VariantClear(&arg);
  }
  KVROI_Free(&block);
  if (FAILED(hr)) {
    VariantClear(&result);
    if (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_BADVARTYPE || hr == DISP_E_OVERFLOW) return KVOLE_E_CALL_TYPE;
    if (hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_PARAMNOTOPTIONAL) return KVOLE_E_CALL_COUNT;
    return KVOLE_E_CALL_FAILED;
  }
  if (statement) {
    rtDataFree(d->session, &substitute);
    const OT_DATA_NODE zero{0, KVOLE_FLAGS_U16, OT_INTEGER};
    ot_set_return_val(d->session, &zero);
    return 0;
  }
  if (substituted) {
    // The event's value (NULL after ignore); an object loses the extra
    // reference the event's item held.
    VariantClear(&result);
    if ((substitute.type & 0x4000u) && OT_STYLE(substitute.flags) == OT_STYLE_HEAP)
      ob_clear_instance_ref_no_del(d->session, &substitute.value);
    ot_set_return_val(d->session, &substitute);
    return 0;
  }
  code = KVOLE_SetReturnFromVariant(d->session, &result, d->object);
  VariantClear(&result);
  return code;
}

int32_t KVOLE_AccessError(KVOLE_ACCESS access, int32_t internal) {
  switch (access) {
    case KVOLE_ACCESS_GET:
      return internal == KVOLE_E_GET_SUBSCRIPTS ? 20538 : internal == KVOLE_E_GET_UNKNOWN ? 20536 : 20539;
    case KVOLE_ACCESS_PUT:
      return internal == KVOLE_E_PUT_TYPE         ? 20537
             : internal == KVOLE_E_PUT_SUBSCRIPTS ? 20538
             : internal == KVOLE_E_PUT_UNKNOWN    ? 20536
                                                  : 20539;
    default:
      return internal == KVOLE_E_CALL_TYPE      ? 20533
             : internal == KVOLE_E_CALL_COUNT   ? 20534
             : internal == KVOLE_E_CALL_UNKNOWN ? 20532
                                                : 20535;
  }
}
