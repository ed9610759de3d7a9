// The automation view of a loaded type library: ITypeLib over the library's
// records and ITypeInfo2 over one of its types. Descriptions handed out
// (TYPEATTR, FUNCDESC, VARDESC, TLIBATTR) are single blocks the matching
// release frees.
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <new>
#include <string>

#include "com_local.h"
#include "typelib_local.h"

// Serves type descriptions by copying the shared, read-only records into the structures automation
// callers expect. make_type_lib wraps a set of records in a library object; make_info then creates
// a fresh, small object for a type on request, holding just its owner and an index. That object
// keeps a reference on its owner, so the records outlive every description object made from them.
// References between types are indexes into the library's ref list, which GetRefTypeInfo resolves
// within the library or by loading another one. Names are compared through same_name, and
// allocated descriptions go back through the release method of the same object.
const IID IID_ITypeInfo = {0x00020401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_ITypeInfo2 = {0x00020412, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_ITypeLib = {0x00020402, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

using kvcom::same_name;
using kvcom::TypeInfoObject;
using kvcom::TypeLibObject;

// The length is passed explicitly, so the text need not end in a NUL. Empty text still gives an
// allocated, empty BSTR; methods that want a null for missing documentation test for emptiness
// before calling this.
BSTR bstr(const std::u16string& text) { return SysAllocStringLen(text.data(), (UINT)text.size()); }

// Both casts hold only while the interface is the first thing in its object, since the interface
// pointer is reused as the object's address. Putting a member in front of it would break every
// method here.
TypeInfoObject* info_of(ITypeInfo2* self) { return reinterpret_cast<TypeInfoObject*>(self); }
TypeLibObject* lib_of(ITypeLib* self) { return reinterpret_cast<TypeLibObject*>(self); }

// Declared early because of a cycle: GetRefTypeInfo creates type objects, while make_info needs
// the finished method table that lists GetRefTypeInfo.
ITypeInfo* make_info(TypeLibObject* owner, uint32_t index);

// A TYPEDESC of the records: pointee TYPEDESCs are written to *spare.
void fill_typedesc(const kvtlb::TypeDesc& t, TYPEDESC* out, TYPEDESC* spare) {
  // Clearing first matters because the pointer and the reference share a union. A VT the branches
  // below don't handle leaves it zero.
  memset(out, 0, sizeof *out);
  out->vt = t.vt;
  // The records hold one level of indirection, so one spare is enough. For example, VT_PTR with
  // pointee VT_USERDEFINED and ref 3 gives out->vt = VT_PTR pointing at spare, and spare holds
  // VT_USERDEFINED with hreftype 3. The spare must live as long as out, which is why callers place
  // both in one allocation.
  if (t.vt == VT_PTR || t.vt == VT_SAFEARRAY) {
    memset(spare, 0, sizeof *spare);
    spare->vt = t.pointee;
    if (t.pointee == VT_USERDEFINED) spare->hreftype = t.ref;
    out->lptdesc = spare;
  } else if (t.vt == VT_USERDEFINED) {
    out->hreftype = t.ref;
  }
}

// ---- ITypeInfo2 ----

HRESULT STDMETHODCALLTYPE InfoQuery(ITypeInfo2* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // One pointer answers all three identifiers because the ITypeInfo2 table begins with the
  // ITypeInfo methods, which in turn begin with those of IUnknown.
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_ITypeInfo) && !IsEqualGUID(iid, &IID_ITypeInfo2))
    return E_NOINTERFACE;
  ++info_of(self)->refs;
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE InfoAddRef(ITypeInfo2* self) { return ++info_of(self)->refs; }
ULONG STDMETHODCALLTYPE InfoRelease(ITypeInfo2* self) {
  TypeInfoObject* info = info_of(self);
  ULONG left = --info->refs;
  if (left == 0) {
    // Gives back the reference make_info took on the library. It has to come before the delete,
    // because the owner is read from the object. If this was the last reference, the library and
    // its records go too.
    info->owner->iface.lpVtbl->Release(&info->owner->iface);
    delete info;
  }
  return left;
}

HRESULT STDMETHODCALLTYPE GetTypeAttr(ITypeInfo2* self, TYPEATTR** out) {
  if (!out) return E_INVALIDARG;
  const kvtlb::Type& t = info_of(self)->type();
  // The attributes, then the aliased type's pointee.
  auto* attr = (TYPEATTR*)calloc(1, sizeof(TYPEATTR) + sizeof(TYPEDESC));
  if (!attr) return E_OUTOFMEMORY;
  attr->guid = t.guid;
  attr->lcid = info_of(self)->owner->lib->lcid;
  attr->memidConstructor = MEMBERID_NIL;
  attr->memidDestructor = MEMBERID_NIL;
  attr->cbSizeInstance = 4;
  attr->typekind = (TYPEKIND)t.kind;
  attr->cFuncs = (WORD)t.funcs.size();
  attr->cVars = (WORD)t.vars.size();
  attr->cImplTypes = (WORD)t.impls.size();
  // The table size in bytes, with 4-byte slots. A dispatch interface always reports the seven
  // IDispatch slots, 7 * 4 = 28, whatever functions it lists. An interface reports the end of its
  // highest slot: offsets 12, 20 and 16 give 20 + 4 = 24, so the order of the functions doesn't
  // matter. Other kinds report 0.
  int table_end = t.kind == TKIND_DISPATCH ? 7 * 4 : 0;
  for (const kvtlb::Func& f : t.funcs)
    if (t.kind == TKIND_INTERFACE && f.vtable_offset + 4 > table_end) table_end = f.vtable_offset + 4;
  attr->cbSizeVft = (WORD)table_end;
  attr->cbAlignment = 4;
  attr->wTypeFlags = t.flags;
  attr->wMajorVerNum = t.major;
  attr->wMinorVerNum = t.minor;
  // The spare sits directly behind the attributes in the same block, so ReleaseTypeAttr frees it
  // along with them. For a type whose alias record was left at its default, vt is 0 and the
  // description stays zeroed.
  fill_typedesc(t.alias, &attr->tdescAlias, (TYPEDESC*)(attr + 1));
  *out = attr;
  return S_OK;
}

void STDMETHODCALLTYPE ReleaseTypeAttr(ITypeInfo2*, TYPEATTR* attr) { free(attr); }

HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeInfo2* self, void** comp) {
  // The binder takes its own reference on this object, so it stays usable after the caller
  // releases the type information. The cast relies on the shared start of the two method tables.
  if (!comp) return E_INVALIDARG;
  *comp = kvcom::make_type_comp(reinterpret_cast<ITypeInfo*>(self));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE GetFuncDesc(ITypeInfo2* self, UINT index, FUNCDESC** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  const kvtlb::Type& t = info_of(self)->type();
  if (index >= t.funcs.size()) return TYPE_E_ELEMENTNOTFOUND;
  const kvtlb::Func& f = t.funcs[index];
  const size_t n = f.params.size();
  // One block: the description, the parameters' ELEMDESCs, and a pointee
  // TYPEDESC for the result and each parameter.
  auto* desc = (FUNCDESC*)calloc(1, sizeof(FUNCDESC) + n * sizeof(ELEMDESC) + (n + 1) * sizeof(TYPEDESC));
  if (!desc) return E_OUTOFMEMORY;
  // With two parameters the block is the FUNCDESC, two ELEMDESCs, then three TYPEDESCs:
  // pointees[0] and [1] belong to the parameters and pointees[2] to the result. Any change to this
  // layout must be matched in the size passed to calloc.
  auto* params = (ELEMDESC*)(desc + 1);
  auto* pointees = (TYPEDESC*)(params + n);
  desc->memid = f.memid;
  // Null for a function without parameters, because params would then point at the result's spare
  // TYPEDESC and not at an ELEMDESC.
  desc->lprgelemdescParam = n ? params : nullptr;
  desc->funckind = (FUNCKIND)f.funckind;
  desc->invkind = (INVOKEKIND)f.invkind;
  desc->callconv = (CALLCONV)f.callconv;
  desc->cParams = (SHORT)n;
  desc->oVft = f.vtable_offset;
  desc->wFuncFlags = f.flags;
  fill_typedesc(f.result.type, &desc->elemdescFunc.tdesc, &pointees[n]);
  desc->elemdescFunc.paramdesc.wParamFlags = f.result.flags;
  for (size_t i = 0; i < n; ++i) {
    fill_typedesc(f.params[i].type, &params[i].tdesc, &pointees[i]);
    params[i].paramdesc.wParamFlags = f.params[i].flags;
    // The count starts at zero from calloc. Only the flags of a parameter are filled in; its
    // default value pointer stays null.
    if (f.params[i].flags & PARAMFLAG_FOPT) ++desc->cParamsOpt;
  }
  *out = desc;
  return S_OK;
}

void STDMETHODCALLTYPE ReleaseFuncDesc(ITypeInfo2*, FUNCDESC* desc) { free(desc); }

HRESULT STDMETHODCALLTYPE GetVarDesc(ITypeInfo2* self, UINT index, VARDESC** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  const kvtlb::Type& t = info_of(self)->type();
  if (index >= t.vars.size()) return TYPE_E_ELEMENTNOTFOUND;
  const kvtlb::Var& v = t.vars[index];
  // The description, its pointee TYPEDESC and a constant's value.
  auto* desc = (VARDESC*)calloc(1, sizeof(VARDESC) + sizeof(TYPEDESC) + sizeof(VARIANT));
  if (!desc) return E_OUTOFMEMORY;
  desc->memid = v.memid;
  desc->varkind = (VARKIND)v.varkind;
  fill_typedesc(v.type, &desc->elemdescVar.tdesc, (TYPEDESC*)(desc + 1));
  // Only a constant carries a value, and it is always handed out as VT_I4 whatever the declared
  // type, since the record stores an int32_t. The VARIANT lies behind the spare TYPEDESC and owns
  // nothing, so freeing the block is enough. For other kinds the value pointer stays null.
  if (v.varkind == VAR_CONST) {
    auto* value = (VARIANT*)((BYTE*)(desc + 1) + sizeof(TYPEDESC));
    value->vt = VT_I4;
    value->lVal = v.value;
    desc->lpvarValue = value;
  }
  *out = desc;
  return S_OK;
}

void STDMETHODCALLTYPE ReleaseVarDesc(ITypeInfo2*, VARDESC* desc) { free(desc); }

HRESULT STDMETHODCALLTYPE GetNames(ITypeInfo2* self, MEMBERID memid, BSTR* names, UINT max, UINT* count) {
  if (!names || !count) return E_INVALIDARG;
  *count = 0;
  const kvtlb::Type& t = info_of(self)->type();
  for (const kvtlb::Func& f : t.funcs) {
    // Several functions may share a memid, such as the get and put of one property. The first in
    // record order supplies the names.
    if (f.memid != memid) continue;
    if (max > 0) names[(*count)++] = bstr(f.name);
    for (const kvtlb::Param& p : f.params) {
      // Stops at the caller's capacity and also at the return value parameter, which callers don't
      // name. With max 5 and parameters index and a return value, the result is the function's
      // name and index, so *count is 2. The caller owns the strings.
      if (*count >= max || (p.flags & PARAMFLAG_FRETVAL)) break;
      names[(*count)++] = bstr(p.name);
    }
    return S_OK;
  }
  for (const kvtlb::Var& v : t.vars)
    if (v.memid == memid) {
      if (max > 0) names[(*count)++] = bstr(v.name);
      return S_OK;
    }
  return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(ITypeInfo2* self, UINT index, HREFTYPE* ref) {
  if (!ref) return E_INVALIDARG;
  const kvtlb::Type& t = info_of(self)->type();
  // The number handed out is an index into the library's refs, the same numbering as hreftype in a
  // TYPEDESC, and is meant to be passed to GetRefTypeInfo.
  if (index >= t.impls.size()) return TYPE_E_ELEMENTNOTFOUND;
  *ref = t.impls[index].ref;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE GetImplTypeFlags(ITypeInfo2* self, UINT index, INT* flags) {
  if (!flags) return E_INVALIDARG;
  const kvtlb::Type& t = info_of(self)->type();
  if (index >= t.impls.size()) return TYPE_E_ELEMENTNOTFOUND;
  *flags = t.impls[index].flags;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE GetIDsOfNames(ITypeInfo2* self, LPOLESTR* names, UINT count, MEMBERID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  // names[0] is the member and the rest are its parameters. Presetting every id lets a name that
  // is not found keep MEMBERID_NIL, which the parameter loop below also uses to detect a miss.
  for (UINT i = 0; i < count; ++i) ids[i] = MEMBERID_NIL;
  const kvtlb::Type& t = info_of(self)->type();
  for (const kvtlb::Func& f : t.funcs) {
    if (!same_name(f.name, names[0])) continue;
    ids[0] = f.memid;
    HRESULT hr = S_OK;
    for (UINT i = 1; i < count; ++i) {
      // A parameter's id is its zero-based position in the record, so for parameters row and
      // column, the name column gives 1. An unknown name makes the whole call return
      // DISP_E_UNKNOWNNAME, but the ids that were found remain filled in.
      for (size_t p = 0; p < f.params.size(); ++p)
        if (same_name(f.params[p].name, names[i])) ids[i] = (MEMBERID)p;
      if (ids[i] == MEMBERID_NIL) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  for (const kvtlb::Var& v : t.vars)
    if (same_name(v.name, names[0])) {
      ids[0] = v.memid;
      // A variable has no parameters, so any further name is unknown. ids[0] is still set in that
      // case.
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  return DISP_E_UNKNOWNNAME;
}

HRESULT STDMETHODCALLTYPE Invoke(ITypeInfo2* self, PVOID instance, MEMBERID memid, WORD flags, DISPPARAMS* params,
                                 VARIANT* result, EXCEPINFO* excepinfo, UINT* argerr) {
  return kvcom::invoke_member(info_of(self), instance, memid, flags, params, result, excepinfo, argerr);
}

HRESULT STDMETHODCALLTYPE GetDocumentation(ITypeInfo2* self, MEMBERID memid, BSTR* name, BSTR* doc, DWORD* context,
                                           BSTR* help_file) {
  const TypeInfoObject* info = info_of(self);
  const kvtlb::Type& t = info->type();
  const std::u16string *n = nullptr, *d = nullptr;
  DWORD c = 0;
  // MEMBERID_NIL asks about the type itself. Otherwise functions are searched before variables, so
  // a function wins when both carry the memid.
  if (memid == MEMBERID_NIL) {
    n = &t.name, d = &t.doc, c = t.help_context;
  } else {
    for (const kvtlb::Func& f : t.funcs)
      if (f.memid == memid) {
        n = &f.name, d = &f.doc, c = f.help_context;
        break;
      }
    if (!n)
      for (const kvtlb::Var& v : t.vars)
        if (v.memid == memid) {
          n = &v.name;
          break;
        }
    if (!n) return TYPE_E_ELEMENTNOTFOUND;
  }
  if (name) *name = bstr(*n);
  // d is null for a variable, whose record has no documentation text. Each output is optional,
  // which GetDocumentation2 relies on when it passes null for the name and help file.
  if (doc) *doc = d && !d->empty() ? bstr(*d) : nullptr;
  if (context) *context = c;
  if (help_file) *help_file = info->owner->lib->help_file.empty() ? nullptr : bstr(info->owner->lib->help_file);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE GetDllEntry(ITypeInfo2*, MEMBERID, INVOKEKIND, BSTR* dll, BSTR* name, WORD* ordinal) {
  // Only a module's functions have entries, and no library here holds modules.
  if (dll) *dll = nullptr;
  if (name) *name = nullptr;
  if (ordinal) *ordinal = 0;
  return TYPE_E_BADMODULEKIND;
}

HRESULT STDMETHODCALLTYPE GetRefTypeInfo(ITypeInfo2* self, HREFTYPE ref, ITypeInfo** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  TypeInfoObject* info = info_of(self);
  const kvtlb::Library& lib = *info->owner->lib;
  // Also turns away kNoRef, the value of a description without a reference, since it is larger
  // than any real index.
  if (ref >= lib.refs.size()) return TYPE_E_ELEMENTNOTFOUND;
  const kvtlb::Ref& r = lib.refs[ref];
  if (!r.external) {
    *out = make_info(info->owner, r.index);
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  // A type of another library: the standard one, or one registered.
  ITypeLib* other = nullptr;
  // The standard library is loaded by file name and needs no registration. Any other is looked up
  // in the registry by its identifier, asking for version 1.0 and using this library's locale.
  HRESULT hr = IsEqualGUID(&r.library, &LIBID_STDOLE) ? LoadTypeLib(u"stdole32.tlb", &other)
                                                       : LoadRegTypeLib(&r.library, 1, 0, lib.lcid, &other);
  if (FAILED(hr)) return hr;
  // The type is found by identifier, not by index, as the other library has its own order of
  // types. The local reference on that library can be dropped afterwards, since a type object
  // keeps its library alive itself.
  hr = other->lpVtbl->GetTypeInfoOfGuid(other, &r.type, out);
  other->lpVtbl->Release(other);
  return hr;
}

HRESULT STDMETHODCALLTYPE AddressOfMember(ITypeInfo2*, MEMBERID, INVOKEKIND, PVOID* address) {
  if (address) *address = nullptr;
  return TYPE_E_BADMODULEKIND;  // the same: only modules have addresses
}

HRESULT STDMETHODCALLTYPE CreateInstance(ITypeInfo2* self, IUnknown* outer, const IID* iid, PVOID* object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  const kvtlb::Type& t = info_of(self)->type();
  // Only a coclass can be created, and its own identifier serves as the class identifier for
  // CoCreateInstance.
  if (t.kind != TKIND_COCLASS) return TYPE_E_WRONGTYPEKIND;
  return CoCreateInstance(&t.guid, outer, CLSCTX_SERVER, iid, object);
}

HRESULT STDMETHODCALLTYPE GetMops(ITypeInfo2*, MEMBERID, BSTR* mops) {
  if (!mops) return E_INVALIDARG;
  *mops = nullptr;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeInfo2* self, ITypeLib** lib, UINT* index) {
  TypeInfoObject* info = info_of(self);
  // Either output may be null. The library is handed out with a reference that the caller must
  // release.
  if (lib) {
    *lib = &info->owner->iface;
    (*lib)->lpVtbl->AddRef(*lib);
  }
  if (index) *index = info->index;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE GetTypeKind(ITypeInfo2* self, TYPEKIND* kind) {
  if (!kind) return E_INVALIDARG;
  *kind = (TYPEKIND)info_of(self)->type().kind;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE GetTypeFlags(ITypeInfo2* self, ULONG* flags) {
  if (!flags) return E_INVALIDARG;
  *flags = info_of(self)->type().flags;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE GetFuncIndexOfMemId(ITypeInfo2* self, MEMBERID memid, INVOKEKIND kind, UINT* index) {
  if (!index) return E_INVALIDARG;
  uint32_t at = 0;
  // The kind acts as a bit mask in find_func, so the get and put of one property, which share a
  // memid, give different indexes.
  if (!kvcom::find_func(info_of(self)->type(), memid, (unsigned)kind, &at)) return TYPE_E_ELEMENTNOTFOUND;
  *index = at;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE GetVarIndexOfMemId(ITypeInfo2* self, MEMBERID memid, UINT* index) {
  if (!index) return E_INVALIDARG;
  const kvtlb::Type& t = info_of(self)->type();
  for (size_t i = 0; i < t.vars.size(); ++i)
    if (t.vars[i].memid == memid) {
      *index = (UINT)i;
      return S_OK;
    }
  return TYPE_E_ELEMENTNOTFOUND;
}

// No custom data is kept: every item is empty.
HRESULT empty_value(VARIANT* value) {
  // The calls built on this succeed with an empty VARIANT and ignore the GUID and the indexes, so
  // neither an unknown item nor an index out of range is reported.
  if (!value) return E_INVALIDARG;
  VariantInit(value);
  return S_OK;
}
HRESULT empty_list(void* data) {
  if (!data) return E_INVALIDARG;
  // Covers a 4-byte count and a 4-byte pointer, 8 bytes in all.
  memset(data, 0, 2 * sizeof(DWORD));  // no items, no array
  return S_OK;
}
HRESULT STDMETHODCALLTYPE GetCustData(ITypeInfo2*, const GUID*, VARIANT* v) { return empty_value(v); }
HRESULT STDMETHODCALLTYPE GetFuncCustData(ITypeInfo2*, UINT, const GUID*, VARIANT* v) { return empty_value(v); }
HRESULT STDMETHODCALLTYPE GetParamCustData(ITypeInfo2*, UINT, UINT, const GUID*, VARIANT* v) { return empty_value(v); }
HRESULT STDMETHODCALLTYPE GetVarCustData(ITypeInfo2*, UINT, const GUID*, VARIANT* v) { return empty_value(v); }
HRESULT STDMETHODCALLTYPE GetImplTypeCustData(ITypeInfo2*, UINT, const GUID*, VARIANT* v) { return empty_value(v); }
HRESULT STDMETHODCALLTYPE GetAllCustData(ITypeInfo2*, void* d) { return empty_list(d); }
HRESULT STDMETHODCALLTYPE GetAllFuncCustData(ITypeInfo2*, UINT, void* d) { return empty_list(d); }
HRESULT STDMETHODCALLTYPE GetAllParamCustData(ITypeInfo2*, UINT, UINT, void* d) { return empty_list(d); }
HRESULT STDMETHODCALLTYPE GetAllVarCustData(ITypeInfo2*, UINT, void* d) { return empty_list(d); }
HRESULT STDMETHODCALLTYPE GetAllImplTypeCustData(ITypeInfo2*, UINT, void* d) { return empty_list(d); }

HRESULT STDMETHODCALLTYPE GetDocumentation2(ITypeInfo2* self, MEMBERID memid, LCID, BSTR* help_string,
                                            DWORD* context, BSTR* help_dll) {
  // Cleared before the lookup, so it is null even when the memid is not found. The locale is
  // ignored because the records hold one text per item.
  if (help_dll) *help_dll = nullptr;
  return GetDocumentation(self, memid, nullptr, help_string, context, nullptr);
}

// Callers reach the methods by position, so this order is fixed by the interface and differs from
// the order of the definitions above. Entries with the same signature, such as GetAllFuncCustData
// and GetAllVarCustData, could be swapped without any compile error.
const ITypeInfo2Vtbl kInfoVtbl = {
    InfoQuery,        InfoAddRef,        InfoRelease,         GetTypeAttr,        GetTypeComp,
    GetFuncDesc,      GetVarDesc,        GetNames,            GetRefTypeOfImplType, GetImplTypeFlags,
    GetIDsOfNames,    Invoke,            GetDocumentation,    GetDllEntry,        GetRefTypeInfo,
    AddressOfMember,  CreateInstance,    GetMops,             GetContainingTypeLib, ReleaseTypeAttr,
    ReleaseFuncDesc,  ReleaseVarDesc,    GetTypeKind,         GetTypeFlags,       GetFuncIndexOfMemId,
    GetVarIndexOfMemId, GetCustData,     GetFuncCustData,     GetParamCustData,   GetVarCustData,
    GetImplTypeCustData, GetDocumentation2, GetAllCustData,   GetAllFuncCustData, GetAllParamCustData,
    GetAllVarCustData, GetAllImplTypeCustData,
};

// The index is stored without a check, so it must already be a valid position in the owner's
// types. Each call makes a new object, so two requests for one type give different pointers. Null
// means the allocation failed, and no reference on the owner has been taken then.
ITypeInfo* make_info(TypeLibObject* owner, uint32_t index) {
  auto* info = new (std::nothrow) TypeInfoObject;
  if (!info) return nullptr;
  info->iface.lpVtbl = &kInfoVtbl;
  info->owner = owner;
  info->index = index;
  owner->iface.lpVtbl->AddRef(&owner->iface);
  return reinterpret_cast<ITypeInfo*>(&info->iface);
}

// ---- ITypeLib ----

HRESULT STDMETHODCALLTYPE LibQuery(ITypeLib* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_ITypeLib)) return E_NOINTERFACE;
  ++lib_of(self)->refs;
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE LibAddRef(ITypeLib* self) { return ++lib_of(self)->refs; }
ULONG STDMETHODCALLTYPE LibRelease(ITypeLib* self) {
  TypeLibObject* lib = lib_of(self);
  ULONG left = --lib->refs;
  // Type objects and binders hold references on the library, so the count reaches zero only after
  // they are gone as well.
  if (left == 0) delete lib;
  return left;
}
UINT STDMETHODCALLTYPE LibTypeInfoCount(ITypeLib* self) { return (UINT)lib_of(self)->lib->types.size(); }
HRESULT STDMETHODCALLTYPE LibTypeInfo(ITypeLib* self, UINT index, ITypeInfo** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (index >= lib_of(self)->lib->types.size()) return TYPE_E_ELEMENTNOTFOUND;
  *out = make_info(lib_of(self), index);
  return *out ? S_OK : E_OUTOFMEMORY;
}
HRESULT STDMETHODCALLTYPE LibTypeInfoType(ITypeLib* self, UINT index, TYPEKIND* kind) {
  if (!kind) return E_INVALIDARG;
  if (index >= lib_of(self)->lib->types.size()) return TYPE_E_ELEMENTNOTFOUND;
  *kind = (TYPEKIND)lib_of(self)->lib->types[index].kind;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE LibTypeInfoOfGuid(ITypeLib* self, const GUID* guid, ITypeInfo** out) {
  if (!out || !guid) return E_INVALIDARG;
  *out = nullptr;
  const auto& types = lib_of(self)->lib->types;
  // The first type with the identifier wins. LibTypeInfo then does the creation and reports a
  // failed allocation.
  for (size_t i = 0; i < types.size(); ++i)
    if (IsEqualGUID(&types[i].guid, guid)) return LibTypeInfo(self, (UINT)i, out);
  return TYPE_E_ELEMENTNOTFOUND;
}
HRESULT STDMETHODCALLTYPE LibAttr(ITypeLib* self, TLIBATTR** out) {
  if (!out) return E_INVALIDARG;
  const kvtlb::Library& lib = *lib_of(self)->lib;
  auto* attr = (TLIBATTR*)calloc(1, sizeof(TLIBATTR));
  if (!attr) return E_OUTOFMEMORY;
  attr->guid = lib.guid;
  attr->lcid = lib.lcid;
  attr->syskind = (SYSKIND)lib.syskind;
  attr->wMajorVerNum = lib.major;
  attr->wMinorVerNum = lib.minor;
  attr->wLibFlags = lib.flags;
  *out = attr;
  return S_OK;
}
void STDMETHODCALLTYPE LibReleaseAttr(ITypeLib*, TLIBATTR* attr) { free(attr); }
HRESULT STDMETHODCALLTYPE LibTypeComp(ITypeLib* self, void** comp) {
  if (!comp) return E_INVALIDARG;
  *comp = kvcom::make_lib_comp(self);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE LibDocumentation(ITypeLib* self, INT index, BSTR* name, BSTR* doc, DWORD* context,
                                           BSTR* help_file) {
  const kvtlb::Library& lib = *lib_of(self)->lib;
  // Index -1 means the library itself; other negative values are rejected below, before the cast
  // to size_t. A type has no help file of its own and reports the library's.
  if (index == -1) {
    if (name) *name = bstr(lib.name);
    if (doc) *doc = lib.doc.empty() ? nullptr : bstr(lib.doc);
    if (context) *context = lib.help_context;
    if (help_file) *help_file = lib.help_file.empty() ? nullptr : bstr(lib.help_file);
    return S_OK;
  }
  if (index < 0 || (size_t)index >= lib.types.size()) return TYPE_E_ELEMENTNOTFOUND;
  const kvtlb::Type& t = lib.types[(size_t)index];
  if (name) *name = bstr(t.name);
  if (doc) *doc = t.doc.empty() ? nullptr : bstr(t.doc);
  if (context) *context = t.help_context;
  if (help_file) *help_file = lib.help_file.empty() ? nullptr : bstr(lib.help_file);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE LibIsName(ITypeLib* self, LPOLESTR name, ULONG, BOOL* found) {
  if (!name || !found) return E_INVALIDARG;
  *found = FALSE;
  // Looks at the names of types, functions and variables, but not at parameter names.
  for (const kvtlb::Type& t : lib_of(self)->lib->types) {
    if (same_name(t.name, name)) *found = TRUE;
    for (const kvtlb::Func& f : t.funcs)
      if (same_name(f.name, name)) *found = TRUE;
    for (const kvtlb::Var& v : t.vars)
      if (same_name(v.name, name)) *found = TRUE;
  }
  return S_OK;
}
HRESULT STDMETHODCALLTYPE LibFindName(ITypeLib* self, LPOLESTR name, ULONG, ITypeInfo** infos, MEMBERID* ids,
                                      USHORT* found) {
  if (!name || !infos || !ids || !found) return E_INVALIDARG;
  // *found works both ways: on entry it is the room in infos and ids, on return the number of
  // entries filled. With room for 2 and three matching types, the search stops after the second.
  const USHORT max = *found;
  USHORT n = 0;
  const auto& types = lib_of(self)->lib->types;
  for (size_t i = 0; i < types.size() && n < max; ++i) {
    MEMBERID id = MEMBERID_NIL;
    bool hit = same_name(types[i].name, name);
    // Each type gives at most one entry. Its own name is tried first and leaves the id at
    // MEMBERID_NIL, then come functions, then variables; the hit flag keeps a later match from
    // replacing the first one's id.
    for (const kvtlb::Func& f : types[i].funcs)
      if (!hit && same_name(f.name, name)) hit = true, id = f.memid;
    for (const kvtlb::Var& v : types[i].vars)
      if (!hit && same_name(v.name, name)) hit = true, id = v.memid;
    if (!hit) continue;
    infos[n] = make_info(lib_of(self), (uint32_t)i);
    ids[n++] = id;
  }
  *found = n;
  return S_OK;
}

// The address of this table also serves as a mark: records_of uses it to recognize libraries made
// here.
const ITypeLibVtbl kLibVtbl = {LibQuery,       LibAddRef,     LibRelease,       LibTypeInfoCount, LibTypeInfo,
                               LibTypeInfoType, LibTypeInfoOfGuid, LibAttr,    LibTypeComp,      LibDocumentation,
                               LibIsName,      LibFindName,   LibReleaseAttr};

}  // namespace

const kvtlb::Func* kvcom::find_func(const kvtlb::Type& type, MEMBERID memid, unsigned invkinds, uint32_t* index) {
  for (size_t i = 0; i < type.funcs.size(); ++i)
    if (type.funcs[i].memid == memid && (type.funcs[i].invkind & invkinds)) {
      if (index) *index = (uint32_t)i;
      return &type.funcs[i];
    }
  return nullptr;
}

const kvtlb::Library* kvcom::records_of(ITypeLib* lib) {
  // Another implementation of ITypeLib has a different table, so it gives null and is never cast
  // to this file's object type. The pointer is borrowed: the caller must keep the library
  // referenced while using it.
  return lib && lib->lpVtbl == &kLibVtbl ? lib_of(lib)->lib.get() : nullptr;
}

ITypeLib* kvcom::make_type_lib(std::shared_ptr<const kvtlb::Library> lib) {
  auto* object = new (std::nothrow) TypeLibObject;
  if (!object) return nullptr;
  object->iface.lpVtbl = &kLibVtbl;
  // The object shares ownership of the records and sees them as const, so one loaded set can back
  // several library objects.
  object->lib = std::move(lib);
  return &object->iface;
}

bool kvcom::same_name(const std::u16string& a, const OLECHAR* b) {
  size_t i = 0;
  for (; i < a.size(); ++i) {
    OLECHAR x = a[i], y = b[i];
    // a has a known length while b ends at its NUL, so this test keeps the loop from reading past
    // b when it is the shorter one.
    if (!y) return false;
    // Only A to Z are folded, independent of any locale: Item equals ITEM, but accented letters
    // must match exactly.
    if (x >= 'A' && x <= 'Z') x = (OLECHAR)(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = (OLECHAR)(y - 'A' + 'a');
    if (x != y) return false;
  }
  // All of a matched, so the names are equal only if b ends here too: Item against Items finds the
  // final s and gives false.
  return b[i] == 0;
}
