// Binding names as a compiler does: a type's binder finds the function (of
// the invocation kinds asked for) or the variable of a name, a library's
// binder the type of a name. Both work over the type information's own
// operations, so they bind in any type information they are given.
#include <atomic>
#include <string>

#include "com_local.h"
#include "typelib_local.h"

const IID IID_ITypeComp = {0x00020403, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

struct Binder {
  ITypeComp face;
  std::atomic<ULONG> refs{1};
  ITypeInfo* info = nullptr;  // a type's binder
  ITypeLib* lib = nullptr;    // a library's binder
};

Binder* binder_of(ITypeComp* self) { return reinterpret_cast<Binder*>(self); }

std::u16string text_of(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }

HRESULT STDMETHODCALLTYPE BinderQuery(ITypeComp* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_ITypeComp)) return E_NOINTERFACE;
  ++binder_of(self)->refs;
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE BinderAddRef(ITypeComp* self) { return ++binder_of(self)->refs; }
ULONG STDMETHODCALLTYPE BinderRelease(ITypeComp* self) {
  Binder* b = binder_of(self);
  const ULONG left = --b->refs;
  if (left == 0) {
    if (b->info) b->info->lpVtbl->Release(b->info);
    if (b->lib) b->lib->lpVtbl->Release(b->lib);
    delete b;
  }
  return left;
}

void clear(ITypeInfo** info, DESCKIND* kind, BINDPTR* bound) {
  *info = nullptr;
  *kind = DESCKIND_NONE;
  bound->lpfuncdesc = nullptr;
}

// A type: the first function of the name whose invocation kind is asked
// for (any for 0), else a variable of the name. A function of the name of
// another kind only: TYPE_E_TYPEMISMATCH.
HRESULT bind_in_type(ITypeInfo* info, LPOLESTR name, WORD flags, ITypeInfo** out, DESCKIND* kind, BINDPTR* bound) {
  TYPEATTR* attr = nullptr;
  if (FAILED(info->lpVtbl->GetTypeAttr(info, &attr)) || !attr) return E_FAIL;
  bool other_kind = false;
  for (WORD i = 0; i < attr->cFuncs && *kind == DESCKIND_NONE; ++i) {
    FUNCDESC* f = nullptr;
    if (FAILED(info->lpVtbl->GetFuncDesc(info, i, &f)) || !f) continue;
    BSTR own = nullptr;
    UINT got = 0;
    info->lpVtbl->GetNames(info, f->memid, &own, 1, &got);
    const bool named = got == 1 && kvcom::same_name(text_of(own), name);
    SysFreeString(own);
    if (named && (flags == 0 || (f->invkind & flags))) {
      *kind = DESCKIND_FUNCDESC;
      bound->lpfuncdesc = f;
      continue;
    }
    other_kind |= named;
    info->lpVtbl->ReleaseFuncDesc(info, f);
  }
  for (WORD i = 0; i < attr->cVars && *kind == DESCKIND_NONE; ++i) {
    VARDESC* v = nullptr;
    if (FAILED(info->lpVtbl->GetVarDesc(info, i, &v)) || !v) continue;
    BSTR own = nullptr;
    info->lpVtbl->GetDocumentation(info, v->memid, &own, nullptr, nullptr, nullptr);
    const bool named = kvcom::same_name(text_of(own), name);
    SysFreeString(own);
    if (named) {
      *kind = DESCKIND_VARDESC;
      bound->lpvardesc = v;
    } else {
      info->lpVtbl->ReleaseVarDesc(info, v);
    }
  }
  info->lpVtbl->ReleaseTypeAttr(info, attr);
  if (*kind == DESCKIND_NONE) return other_kind ? TYPE_E_TYPEMISMATCH : S_OK;
  info->lpVtbl->AddRef(info);
  *out = info;
  return S_OK;
}

// The type of that name in the library, with a reference.
ITypeInfo* type_named(ITypeLib* lib, LPOLESTR name) {
  const UINT count = lib->lpVtbl->GetTypeInfoCount(lib);
  for (UINT i = 0; i < count; ++i) {
    BSTR own = nullptr;
    if (FAILED(lib->lpVtbl->GetDocumentation(lib, (INT)i, &own, nullptr, nullptr, nullptr))) continue;
    const bool named = kvcom::same_name(text_of(own), name);
    SysFreeString(own);
    ITypeInfo* info = nullptr;
    if (named && SUCCEEDED(lib->lpVtbl->GetTypeInfo(lib, i, &info))) return info;
  }
  return nullptr;
}

HRESULT STDMETHODCALLTYPE Bind(ITypeComp* self, LPOLESTR name, ULONG, WORD flags, ITypeInfo** info, DESCKIND* kind,
                               BINDPTR* bound) {
  if (!name || !info || !kind || !bound) return E_INVALIDARG;
  clear(info, kind, bound);
  Binder* b = binder_of(self);
  if (b->info) return bind_in_type(b->info, name, flags, info, kind, bound);
  // A library binds a type's name to that type's binder.
  ITypeInfo* type = type_named(b->lib, name);
  if (!type) return S_OK;
  *info = type;
  *kind = DESCKIND_TYPECOMP;
  bound->lptcomp = kvcom::make_type_comp(type);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE BindType(ITypeComp* self, LPOLESTR name, ULONG, ITypeInfo** info, ITypeComp** comp) {
  if (!name || !info || !comp) return E_INVALIDARG;
  *info = nullptr;
  *comp = nullptr;
  Binder* b = binder_of(self);
  // A type holds no types of its own.
  if (b->info) return S_OK;
  *info = type_named(b->lib, name);
  return S_OK;
}

const ITypeCompVtbl kBinderVtbl = {BinderQuery, BinderAddRef, BinderRelease, Bind, BindType};

Binder* new_binder() {
  auto* b = new Binder;
  b->face.lpVtbl = &kBinderVtbl;
  return b;
}

}  // namespace

ITypeComp* kvcom::make_type_comp(ITypeInfo* info) {
  Binder* b = new_binder();
  info->lpVtbl->AddRef(info);
  b->info = info;
  return &b->face;
}

ITypeComp* kvcom::make_lib_comp(ITypeLib* lib) {
  Binder* b = new_binder();
  lib->lpVtbl->AddRef(lib);
  b->lib = lib;
  return &b->face;
}
