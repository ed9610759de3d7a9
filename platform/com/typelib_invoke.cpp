// ITypeInfo::Invoke: the member found by id and kind, the DISPPARAMS
// arguments coerced to the types its description gives (values, references
// and the result parameter), one stdcall through the interface's table (the
// process's one call thunk), and
// a failure with an error object reported as DISP_E_EXCEPTION with its
// EXCEPINFO.
#include <string.h>

#include <vector>

#include "com_local.h"
#include "kvplat_call.h"
#include "typelib_local.h"

namespace {

// The kinds of function a dispatch flag word may call.
unsigned invkinds_of(WORD flags) {
  unsigned kinds = 0;
  if (flags & DISPATCH_METHOD) kinds |= INVOKE_FUNC;
  if (flags & DISPATCH_PROPERTYGET) kinds |= INVOKE_PROPERTYGET;
  if (flags & DISPATCH_PROPERTYPUT) kinds |= INVOKE_PROPERTYPUT;
  if (flags & 0x8 /* DISPATCH_PROPERTYPUTREF */) kinds |= INVOKE_PROPERTYPUTREF;
  return kinds;
}

// Words a value of the type takes on the stack; 0 for a type no argument has.
unsigned words_of(VARTYPE vt) { return vt == VT_HRESULT ? 1 : (kvcom::element_size(vt) + 3) / 4; }

// Appends the value of a converted VARIANT as stack words.
void push_value(const VARIANT& v, VARTYPE vt, std::vector<uint32_t>* words) {
  uint32_t w[4] = {};
  switch (words_of(vt)) {
    case 1:
      if (vt == VT_I1) w[0] = (uint32_t)(int32_t)v.cVal;
      else if (vt == VT_UI1) w[0] = v.bVal;
      else if (vt == VT_I2 || vt == VT_BOOL) w[0] = (uint32_t)(int32_t)v.iVal;
      else if (vt == VT_UI2) w[0] = v.uiVal;
      else memcpy(w, &v.lVal, 4);
      words->push_back(w[0]);
      return;
    case 2:
      memcpy(w, &v.llVal, 8);
      words->insert(words->end(), w, w + 2);
      return;
    case 4:
      memcpy(w, &v, 16);
      words->insert(words->end(), w, w + 4);
      return;
  }
}

void fill_excepinfo(HRESULT hr, EXCEPINFO* info) {
  memset(info, 0, sizeof *info);
  info->scode = hr;
  IErrorInfo* error = nullptr;
  if (GetErrorInfo(0, &error) != S_OK || !error) return;
  error->lpVtbl->GetSource(error, &info->bstrSource);
  error->lpVtbl->GetDescription(error, &info->bstrDescription);
  error->lpVtbl->GetHelpFile(error, &info->bstrHelpFile);
  error->lpVtbl->GetHelpContext(error, &info->dwHelpContext);
  error->lpVtbl->Release(error);
}

}  // namespace

HRESULT kvcom::invoke_member(TypeInfoObject* info, PVOID instance, MEMBERID memid, WORD flags, DISPPARAMS* params,
                             VARIANT* result, EXCEPINFO* excepinfo, UINT* argerr) {
  if (!instance || !params || (params->cArgs && !params->rgvarg)) return E_INVALIDARG;
  const kvtlb::Type& type = info->type();
  if (type.kind != TKIND_INTERFACE) return TYPE_E_WRONGTYPEKIND;
  const kvtlb::Func* f = find_func(type, memid, invkinds_of(flags), nullptr);
  if (!f) return DISP_E_MEMBERNOTFOUND;
  if (f->callconv != CC_STDCALL || f->vtable_offset < 0 || f->vtable_offset % 4 != 0) return DISP_E_MEMBERNOTFOUND;
  // Named arguments: only the value of a property put.
  if (params->cNamedArgs > 1 ||
      (params->cNamedArgs == 1 && (!params->rgdispidNamedArgs || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)))
    return DISP_E_NONAMEDARGS;
  if (params->cNamedArgs > params->cArgs) return E_INVALIDARG;

  // The parameters that take arguments, and the result parameter.
  std::vector<const kvtlb::Param*> inputs;
  const kvtlb::Param* retval = nullptr;
  for (const kvtlb::Param& p : f->params) {
    if (p.flags & PARAMFLAG_FRETVAL)
      retval = &p;
    else
      inputs.push_back(&p);
  }
  const UINT given = params->cArgs;
  if (given > inputs.size()) return DISP_E_BADPARAMCOUNT;

  std::vector<VARIANT> temps(inputs.size() + 1);
  for (VARIANT& t : temps) VariantInit(&t);
  auto cleanup = [&] {
    for (VARIANT& t : temps) VariantClear(&t);
  };
  std::vector<uint32_t> words;
  words.push_back((uint32_t)(uintptr_t)instance);
  for (size_t i = 0; i < inputs.size(); ++i) {
    const kvtlb::Param& p = *inputs[i];
    // Positional argument i is rgvarg[given - 1 - i].
    if (i >= given) {
      if (!(p.flags & PARAMFLAG_FOPT)) {
        cleanup();
        return DISP_E_PARAMNOTOPTIONAL;
      }
      temps[i].vt = VT_ERROR;
      temps[i].scode = DISP_E_PARAMNOTFOUND;
    }
    VARIANT* arg = i < given ? &params->rgvarg[given - 1 - i] : &temps[i];
    const bool by_ref = p.type.vt == VT_PTR;
    const VARTYPE want = by_ref ? p.type.pointee : p.type.vt;
    HRESULT hr = S_OK;
    if (by_ref && want == VT_VARIANT) {
      // A reference to the caller's VARIANT itself.
      VARIANT* target = arg->vt == (VT_VARIANT | VT_BYREF) ? arg->pvarVal : arg;
      if (!target) hr = E_INVALIDARG;
      words.push_back((uint32_t)(uintptr_t)target);
    } else if (by_ref && arg->vt == (VARTYPE)(want | VT_BYREF)) {
      if (!arg->byref) hr = E_INVALIDARG;
      words.push_back((uint32_t)(uintptr_t)arg->byref);  // the caller's storage, written in place
    } else if (want == VT_VARIANT) {
      hr = VariantCopyInd(&temps[i], arg);
      push_value(temps[i], VT_VARIANT, &words);
    } else if (words_of(want) == 0) {
      hr = DISP_E_TYPEMISMATCH;
    } else {
      if (arg != &temps[i]) hr = VariantChangeType(&temps[i], arg, 0, want);
      if (SUCCEEDED(hr) && by_ref)
        words.push_back((uint32_t)(uintptr_t)&temps[i].lVal);  // a temporary the callee may change
      else if (SUCCEEDED(hr))
        push_value(temps[i], want, &words);
    }
    if (FAILED(hr)) {
      if (argerr) *argerr = (UINT)(given - 1 - i);
      cleanup();
      return hr == E_INVALIDARG || hr == DISP_E_BADVARTYPE ? hr : DISP_E_TYPEMISMATCH;
    }
  }
  VARIANT& ret = temps[inputs.size()];
  VARTYPE ret_vt = VT_EMPTY;
  if (retval) {
    if (retval->type.vt != VT_PTR || (retval->type.pointee != VT_VARIANT && words_of(retval->type.pointee) == 0)) {
      cleanup();
      return DISP_E_BADVARTYPE;
    }
    ret_vt = retval->type.pointee;
    words.push_back((uint32_t)(uintptr_t)(ret_vt == VT_VARIANT ? (void*)&ret : (void*)&ret.lVal));
  }

  const void* const* table = *(const void* const* const*)instance;
  const void* fn = table[f->vtable_offset / 4];
  HRESULT hr;
  try {
    KVPLAT_CALL_RAW raw;
    kvplat_call_raw(fn, words.data(), (unsigned)(words.size() * sizeof(uint32_t)), &raw);
    hr = (HRESULT)raw.eax;
  } catch (...) {
    // A C++ exception of the member: the call failed, the caller goes on.
    if (excepinfo) {
      memset(excepinfo, 0, sizeof *excepinfo);
      excepinfo->scode = E_UNEXPECTED;
    }
    cleanup();
    return DISP_E_EXCEPTION;
  }
  const VARTYPE declared = f->result.type.vt;
  if (declared == VT_VOID) {
    hr = S_OK;
  } else if (declared != VT_HRESULT) {
    // A member answering its value directly.
    if (result) {
      VariantClear(result);
      result->vt = declared;
      result->lVal = (LONG)hr;
    }
    hr = S_OK;
  }
  if (FAILED(hr)) {
    cleanup();
    if (!excepinfo) return hr;
    fill_excepinfo(hr, excepinfo);
    return DISP_E_EXCEPTION;
  }
  if (retval && result) {
    VariantClear(result);
    if (ret_vt == VT_VARIANT) {
      *result = ret;  // ownership passes to the caller
    } else {
      ret.vt = ret_vt;
      *result = ret;
    }
    VariantInit(&ret);
  }
  cleanup();
  return hr;
}
