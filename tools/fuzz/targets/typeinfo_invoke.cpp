// Calls through type information with arguments from outside: the input
// chooses the member, the flags and up to four arguments (their types,
// values, references, and null references), and ITypeInfo::Invoke coerces
// them for an object whose members take longs, doubles, VARIANTs and
// references to texts. Nothing may be read or written out of place.
#include <string>
#include <vector>

#include "../fuzz_target.h"
#include "oleauto.h"
#include "tlb_model.h"
#include "typelib_local.h"

namespace {

struct Target;
// The slot order is a contract with target_info: query, add-reference and release come first, then
// add, scale and pick in the order their descriptions give. A slot moved here without its
// description would make Invoke call a function with the wrong signature.
struct TargetVtbl {
  HRESULT(STDMETHODCALLTYPE* q)(Target*, const IID*, void**);
  ULONG(STDMETHODCALLTYPE* a)(Target*);
  ULONG(STDMETHODCALLTYPE* r)(Target*);
  HRESULT(STDMETHODCALLTYPE* add)(Target*, LONG, LONG, LONG*);
  HRESULT(STDMETHODCALLTYPE* scale)(Target*, double, VARIANT, BSTR*);
  HRESULT(STDMETHODCALLTYPE* pick)(Target*, VARIANT*, SHORT, VARIANT*);
};
struct Target {
  const TargetVtbl* lpVtbl;
};
// Answers the same object for every interface id and counts no reference, since the target lives
// on the caller's stack.
HRESULT STDMETHODCALLTYPE TQ(Target* s, const IID*, void** o) {
  *o = s;
  return S_OK;
}
ULONG STDMETHODCALLTYPE TR(Target*) { return 1; }
// The sum goes through unsigned arithmetic because arguments from the input can overflow a signed
// addition.
HRESULT STDMETHODCALLTYPE TAdd(Target*, LONG a, LONG b, LONG* out) {
  *out = (LONG)((unsigned long)a + (unsigned long)b);
  return S_OK;
}
// Asking for the lengths reads the memory just before each text, so a bad pointer coming out of
// the coercion is touched here. The text passed by reference is freed and replaced, so the caller
// must own whatever it holds afterwards.
HRESULT STDMETHODCALLTYPE TScale(Target*, double, VARIANT v, BSTR* text) {
  if (v.vt == VT_BSTR) (void)SysStringLen(v.bstrVal);
  if (*text) (void)SysStringLen(*text);
  SysFreeString(*text);
  *text = SysAllocString(u"scaled");
  return S_OK;
}
// A null input counts as type 0. An input of type VT_I4 (3) with n = 2 gives 5; a negative n fails
// the call after the result was written.
HRESULT STDMETHODCALLTYPE TPick(Target*, VARIANT* in, SHORT n, VARIANT* out) {
  VariantInit(out);
  out->vt = VT_I4;
  out->lVal = n + (in ? in->vt : 0);
  return n < 0 ? E_FAIL : S_OK;
}
const TargetVtbl kVtbl = {TQ, TR, TR, TAdd, TScale, TPick};

// Built once and shared by all later calls; the reference to the type information is kept and
// never released, while the library's own is given back.
ITypeInfo* target_info() {
  static ITypeInfo* info = [] {
    using kvtlb::make_method;
    using kvtlb::make_param;
    auto lib = std::make_shared<kvtlb::Library>();
    kvtlb::Type t;
    t.kind = TKIND_INTERFACE;
    t.name = u"ITarget";
    t.funcs = {
        make_method(1, 12, u"add",
                    VT_HRESULT, {make_param(u"a", VT_I4, 1), make_param(u"b", VT_I4, 1), make_param(u"r", VT_PTR, 10, VT_I4)}),
        make_method(2, 16, u"scale", VT_HRESULT,
                    {make_param(u"x", VT_R8, 1), make_param(u"v", VT_VARIANT, 1), make_param(u"t", VT_PTR, 3, VT_BSTR)}),
        make_method(3, 20, u"pick", VT_HRESULT,
                    {make_param(u"in", VT_PTR, 3, VT_VARIANT), make_param(u"n", VT_I2, 0x11),
                     make_param(u"r", VT_PTR, 10, VT_VARIANT)}),
    };
    lib->types = {t};
    ITypeLib* l = kvcom::make_type_lib(lib);
    ITypeInfo* i = nullptr;
    l->lpVtbl->GetTypeInfo(l, 0, &i);
    l->lpVtbl->Release(l);
    return i;
  }();
  return info;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  size_t at = 0;
  // An exhausted input reads as zeros, so short inputs still form a complete call.
  auto take = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  // Gives 0 to 4, while the members are 1 to 3, so unknown members are tried too.
  const MEMBERID memid = take() % 5;
  const WORD flags = (WORD)(take() & 0x0F);
  const UINT count = take() % 5;
  static const VARTYPE kTypes[] = {VT_EMPTY, VT_NULL, VT_I2,   VT_I4,      VT_R4,   VT_R8,  VT_CY,  VT_DATE,
                                   VT_BSTR,  VT_BOOL, VT_ERROR, VT_VARIANT, VT_I1,  VT_UI1, VT_UI8, VT_DISPATCH};
  // All four arrays get their full size up front, because arguments hold pointers to elements and
  // a later growth would leave those dangling.
  std::vector<VARIANT> args(count);
  std::vector<VARIANT> targets(count);
  std::vector<BSTR> texts(count, nullptr);
  std::vector<LONGLONG> words(count, 0);
  for (UINT i = 0; i < count; ++i) {
    VariantInit(&args[i]);
    VariantInit(&targets[i]);
    const uint8_t kind = take();
    const VARTYPE vt = kTypes[kind % 16];
    LONGLONG value = 0;
    for (int k = 0; k < 8; ++k) value = value << 8 | take();
    if (vt == VT_BSTR) {
      const uint8_t n = take() % 8;
      std::u16string t;
      for (uint8_t k = 0; k < n; ++k) t.push_back((char16_t)take());
      texts[i] = SysAllocStringLen(t.data(), (UINT)t.size());
    }
    // The low four bits of kind choose the type, the top two the form: 0x08 is a plain text, 0x48
    // a reference to one, 0xC8 a null reference.
    const bool by_ref = kind & 0x40, null_ref = (kind & 0xC0) == 0xC0;
    VARIANT& a = args[i];
    if (vt == VT_VARIANT) {
      // A reference to another value (a by-reference VARIANT).
      targets[i].vt = VT_I4;
      targets[i].lVal = (LONG)value;
      a.vt = VT_VARIANT | VT_BYREF;
      a.pvarVal = null_ref ? nullptr : &targets[i];
    } else if (vt == VT_DISPATCH) {
      a.vt = VT_DISPATCH;  // a null object
    } else if (by_ref) {
      words[i] = value;
      a.vt = (VARTYPE)(vt | VT_BYREF);
      a.byref = null_ref ? nullptr : (vt == VT_BSTR ? (void*)&texts[i] : (void*)&words[i]);
    } else {
      a.vt = vt;
      a.llVal = value;
      // Must follow the write of llVal, which shares the same storage and would otherwise leave
      // raw input bytes as the text pointer.
      if (vt == VT_BSTR) a.bstrVal = texts[i];
    }
  }
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS dp = {count ? args.data() : nullptr, (take() & 1) ? &named : nullptr, count, 0};
  // A named argument is counted only when there is an argument for it to name.
  if (dp.rgdispidNamedArgs && count) dp.cNamedArgs = 1;
  Target target = {&kVtbl};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO ex = {};
  // Starts above any possible count, so an argument error that leaves it unset also fails the
  // check after the call.
  UINT argerr = 0xFFFF;
  ITypeInfo* info = target_info();
  const HRESULT hr = info->lpVtbl->Invoke(info, &target, memid, flags, &dp, &result, &ex, &argerr);
  // An argument error names an argument that exists.
  if ((hr == DISP_E_TYPEMISMATCH || hr == E_INVALIDARG) && count && argerr >= count) abort();
  VariantClear(&result);
  SysFreeString(ex.bstrSource);
  SysFreeString(ex.bstrDescription);
  SysFreeString(ex.bstrHelpFile);
  // The texts are freed here and the arguments never cleared, as both hold the same pointer. A
  // text that scale replaced through a reference was stored back into this array, so the new one
  // is freed.
  for (UINT i = 0; i < count; ++i) SysFreeString(texts[i]);
  return 0;
}
