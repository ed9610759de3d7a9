// Making a type library: ICreateTypeLib over records being filled, one
// ICreateTypeInfo per type, and the records written in the platform's
// binary form by SaveAllChanges. What was described so far can be read
// through ITypeLib and ITypeInfo over the same records.
#include <stdio.h>
#include <string.h>

#include <new>
#include <string>

#include "com_local.h"
#include "typelib_local.h"

// Builds a type library in memory through the creation interfaces and writes it to a file on
// request. CreateTypeLib makes the library object, which hands out one creating object per type;
// their methods edit a single shared kvtlb::Library, and a reading view over the same records
// serves ITypeLib and ITypeInfo. References to other types have to be entered before a description
// can use them, and functions have to be added before they are named or laid out. The disk is left
// alone until the save, which writes the records as they stand at that moment.
const IID IID_ICreateTypeLib = {0x00020406, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_ICreateTypeInfo = {0x00020405, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// iface has to stay the first member, since lib_of turns the interface pointer back into the
// object by a cast. The records are held by a shared pointer because the view reads them too.
struct MakeLib {
  ICreateTypeLib iface;
  std::atomic<ULONG> refs{1};
  std::shared_ptr<kvtlb::Library> lib;
  std::u16string file;
  ITypeLib* view;  // the reading view over lib, one reference
};

// The same layout rule as for MakeLib. The type is kept as an index, not a pointer: creating
// another type can move the vector's storage, while a position stays right because types are only
// appended.
struct MakeType {
  ICreateTypeInfo iface;
  std::atomic<ULONG> refs{1};
  MakeLib* owner;  // holds a reference
  uint32_t index;
  // The reference returned holds only until the next type is created, so each method fetches it
  // anew.
  kvtlb::Type& type() { return owner->lib->types[index]; }
};

MakeLib* lib_of(ICreateTypeLib* self) { return reinterpret_cast<MakeLib*>(self); }
MakeType* type_of(ICreateTypeInfo* self) { return reinterpret_cast<MakeType*>(self); }

// A null string becomes an empty one, so passing null to the setters that use this clears the
// text.
std::u16string text(LPOLESTR t) { return t ? std::u16string(t) : std::u16string(); }

// A TYPEDESC as the records keep it; false for a form they do not hold.
bool to_typedesc(const TYPEDESC& in, size_t refs, kvtlb::TypeDesc* out) {
  // The record has one level below the outer type. A pointer to a BSTR becomes vt VT_PTR with
  // pointee VT_BSTR, and a pointer to a user-defined type keeps that type's reference in ref.
  out->vt = in.vt;
  out->pointee = 0;
  out->ref = kvtlb::kNoRef;
  if (in.vt == VT_PTR || in.vt == VT_SAFEARRAY) {
    if (!in.lptdesc) return false;
    out->pointee = in.lptdesc->vt;
    if (in.lptdesc->vt == VT_USERDEFINED) out->ref = in.lptdesc->hreftype;
    if (in.lptdesc->vt == VT_PTR || in.lptdesc->vt == VT_SAFEARRAY) out->pointee = VT_PTR;  // deeper levels: untyped
  } else if (in.vt == VT_USERDEFINED) {
    out->ref = in.hreftype;
  } else if (in.vt == VT_CARRAY) {
    // A fixed-size array carries bounds that this record has no place for, so it is refused rather
    // than stored without them.
    return false;
  }
  // A reference must already be entered in the library: with two entries, 0 and 1 are accepted and
  // 2 is refused. Types without a reference pass.
  return out->ref == kvtlb::kNoRef || out->ref < refs;
}

// ---- ICreateTypeInfo ----

HRESULT STDMETHODCALLTYPE TypeQuery(ICreateTypeInfo* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  MakeType* t = type_of(self);
  // Reading a type is the view's work, so the answer is a separate object for the same index, with
  // a reference count of its own.
  if (IsEqualGUID(iid, &IID_ITypeInfo) || IsEqualGUID(iid, &IID_ITypeInfo2))
    return t->owner->view->lpVtbl->GetTypeInfo(t->owner->view, t->index, (ITypeInfo**)out);
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_ICreateTypeInfo)) return E_NOINTERFACE;
  ++t->refs;
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE TypeAddRef(ICreateTypeInfo* self) { return ++type_of(self)->refs; }
ULONG STDMETHODCALLTYPE TypeRelease(ICreateTypeInfo* self) {
  MakeType* t = type_of(self);
  ULONG left = --t->refs;
  if (left == 0) {
    // The library's reference goes back before t is deleted, as the owner is read from t. If the
    // caller has already let go of the library, this release is the one that destroys it.
    t->owner->iface.lpVtbl->Release(&t->owner->iface);
    delete t;
  }
  return left;
}
HRESULT STDMETHODCALLTYPE TypeSetGuid(ICreateTypeInfo* self, const GUID* guid) {
  if (!guid) return E_INVALIDARG;
  type_of(self)->type().guid = *guid;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE TypeSetFlags(ICreateTypeInfo* self, UINT flags) {
  // The record holds 16 bits of flags; higher bits are dropped.
  type_of(self)->type().flags = (uint16_t)flags;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE TypeSetDoc(ICreateTypeInfo* self, LPOLESTR doc) {
  type_of(self)->type().doc = text(doc);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE TypeSetHelpContext(ICreateTypeInfo* self, DWORD context) {
  type_of(self)->type().help_context = context;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE TypeSetVersion(ICreateTypeInfo* self, WORD major, WORD minor) {
  type_of(self)->type().major = major;
  type_of(self)->type().minor = minor;
  return S_OK;
}

// A reference to a type of this library or of another one, entered once.
HRESULT STDMETHODCALLTYPE TypeAddRefTypeInfo(ICreateTypeInfo* self, ITypeInfo* info, HREFTYPE* ref) {
  if (!info || !ref) return E_INVALIDARG;
  kvtlb::Library& lib = *type_of(self)->owner->lib;
  ITypeLib* container = nullptr;
  UINT index = 0;
  HRESULT hr = info->lpVtbl->GetContainingTypeLib(info, &container, &index);
  if (FAILED(hr)) return hr;
  kvtlb::Ref wanted;
  // The same records mean the same library, however the caller came by the type information. Such
  // a type is referred to by its index, which works even while its identifier is not set.
  if (kvcom::records_of(container) == &lib) {
    wanted.index = index;
  } else {
    // Both start null so that the cleanup below gives back exactly what was obtained, whichever of
    // the two calls failed.
    TLIBATTR* la = nullptr;
    TYPEATTR* ta = nullptr;
    hr = container->lpVtbl->GetLibAttr(container, &la);
    if (SUCCEEDED(hr)) hr = info->lpVtbl->GetTypeAttr(info, &ta);
    if (SUCCEEDED(hr)) {
      // A type elsewhere is named by the identifiers of its library and of the type, since an
      // index into another library could change its meaning.
      wanted.external = true;
      wanted.library = la->guid;
      wanted.type = ta->guid;
    }
    if (la) container->lpVtbl->ReleaseTLibAttr(container, la);
    if (ta) info->lpVtbl->ReleaseTypeAttr(info, ta);
  }
  container->lpVtbl->Release(container);
  if (FAILED(hr)) return hr;
  // A handle is a position in this list. Entering IDispatch twice finds the first entry and
  // returns the same handle, so the list does not grow with repeated use.
  for (size_t i = 0; i < lib.refs.size(); ++i) {
    const kvtlb::Ref& r = lib.refs[i];
    if (r.external == wanted.external &&
        (r.external ? IsEqualGUID(&r.library, &wanted.library) && IsEqualGUID(&r.type, &wanted.type)
                    : r.index == wanted.index)) {
      *ref = (HREFTYPE)i;
      return S_OK;
    }
  }
  // Appending leaves the handles already given out valid; inserting or sorting here would break
  // the descriptions that store them.
  lib.refs.push_back(wanted);
  *ref = (HREFTYPE)(lib.refs.size() - 1);
  return S_OK;
}

// The function is assembled in a local record and inserted only when every type in it was
// accepted, so a refused description leaves the type as it was. Its names stay empty until
// TypeSetFuncAndParamNames.
HRESULT STDMETHODCALLTYPE TypeAddFuncDesc(ICreateTypeInfo* self, UINT index, FUNCDESC* desc) {
  MakeType* t = type_of(self);
  kvtlb::Type& type = t->type();
  if (!desc || desc->cParams < 0 || (desc->cParams > 0 && !desc->lprgelemdescParam)) return E_INVALIDARG;
  // An index equal to the count appends. A smaller one inserts and moves the later functions up by
  // one, so indexes a caller remembered for those no longer fit.
  if (index > type.funcs.size()) return TYPE_E_ELEMENTNOTFOUND;
  const size_t refs = t->owner->lib->refs.size();
  kvtlb::Func f;
  f.memid = desc->memid;
  f.funckind = (uint16_t)desc->funckind;
  f.invkind = (uint16_t)desc->invkind;
  f.callconv = (uint16_t)desc->callconv;
  // Taken as given; for an interface, TypeLayOut later replaces it.
  f.vtable_offset = desc->oVft;
  f.flags = desc->wFuncFlags;
  if (!to_typedesc(desc->elemdescFunc.tdesc, refs, &f.result.type)) return TYPE_E_UNSUPFORMAT;
  f.result.flags = desc->elemdescFunc.paramdesc.wParamFlags;
  for (SHORT i = 0; i < desc->cParams; ++i) {
    kvtlb::Param p;
    if (!to_typedesc(desc->lprgelemdescParam[i].tdesc, refs, &p.type)) return TYPE_E_UNSUPFORMAT;
    p.flags = desc->lprgelemdescParam[i].paramdesc.wParamFlags;
    f.params.push_back(p);
  }
  type.funcs.insert(type.funcs.begin() + index, std::move(f));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TypeAddImplType(ICreateTypeInfo* self, UINT index, HREFTYPE ref) {
  kvtlb::Type& type = type_of(self)->type();
  // The handle has to come from TypeAddRefTypeInfo first. TypeLayOut indexes the reference list
  // with it and relies on this check.
  if (ref >= type_of(self)->owner->lib->refs.size()) return TYPE_E_ELEMENTNOTFOUND;
  if (index > type.impls.size()) return TYPE_E_ELEMENTNOTFOUND;
  // The position matters: the entry at index 0 is the one TypeLayOut takes as the base.
  type.impls.insert(type.impls.begin() + index, kvtlb::Impl{ref, 0});
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TypeSetImplTypeFlags(ICreateTypeInfo* self, UINT index, INT flags) {
  kvtlb::Type& type = type_of(self)->type();
  if (index >= type.impls.size()) return TYPE_E_ELEMENTNOTFOUND;
  type.impls[index].flags = flags;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TypeSetAlignment(ICreateTypeInfo*, WORD) { return S_OK; }  // always 4
HRESULT STDMETHODCALLTYPE TypeSetSchema(ICreateTypeInfo*, LPOLESTR) { return S_OK; }  // no schema is kept

HRESULT STDMETHODCALLTYPE TypeAddVarDesc(ICreateTypeInfo* self, UINT index, VARDESC* desc) {
  MakeType* t = type_of(self);
  kvtlb::Type& type = t->type();
  if (!desc) return E_INVALIDARG;
  if (index > type.vars.size()) return TYPE_E_ELEMENTNOTFOUND;
  kvtlb::Var v;
  v.memid = desc->memid;
  v.varkind = (uint16_t)desc->varkind;
  if (!to_typedesc(desc->elemdescVar.tdesc, t->owner->lib->refs.size(), &v.type)) return TYPE_E_UNSUPFORMAT;
  // Only constants have a value to keep. Other variables are recorded by id, kind and type.
  if (desc->varkind == VAR_CONST) {
    if (!desc->lpvarValue) return E_INVALIDARG;
    VARIANT value;
    VariantInit(&value);
    // The record stores a 32-bit integer, so the value is converted: a short 7 or the text "7" is
    // kept as 7, and text that is no number is refused. The converted value owns no memory and
    // needs no clearing.
    if (FAILED(VariantChangeType(&value, desc->lpvarValue, 0, VT_I4))) return DISP_E_TYPEMISMATCH;
    v.value = value.lVal;
  }
  type.vars.insert(type.vars.begin() + index, std::move(v));
  return S_OK;
}

// Names compare without regard to ASCII case.
bool same_name(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  // Only A to Z are folded, so "ICalc" equals "icalc" while accented letters have to match
  // exactly. The result does not depend on the locale.
  for (size_t i = 0; i < a.size(); ++i) {
    OLECHAR x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = (OLECHAR)(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = (OLECHAR)(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// names[0] is the member and the rest are its parameters in order. Fewer names than parameters are
// allowed, and the remaining parameters keep what they had.
HRESULT STDMETHODCALLTYPE TypeSetFuncAndParamNames(ICreateTypeInfo* self, UINT index, LPOLESTR* names, UINT count) {
  kvtlb::Type& type = type_of(self)->type();
  if (index >= type.funcs.size()) return TYPE_E_ELEMENTNOTFOUND;
  if (!names || count == 0 || !names[0]) return E_INVALIDARG;
  kvtlb::Func& f = type.funcs[index];
  // One name for the member plus one for each parameter: a function with two parameters takes at
  // most three.
  if (count > f.params.size() + 1) return E_INVALIDARG;
  // A getter and a setter that share id 5 may both be called "Value", as their invocation kinds
  // differ. The same name under another id, or twice with the same kind, is refused before
  // anything is changed.
  const std::u16string name = names[0];
  // One name, one member: only the accessors of one property share theirs.
  for (size_t i = 0; i < type.funcs.size(); ++i)
    if (i != index && same_name(type.funcs[i].name, name) &&
        (type.funcs[i].memid != f.memid || type.funcs[i].invkind == f.invkind))
      return TYPE_E_AMBIGUOUSNAME;
  f.name = name;
  for (UINT i = 1; i < count; ++i) f.params[i - 1].name = text(names[i]);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TypeSetVarName(ICreateTypeInfo* self, UINT index, LPOLESTR name) {
  kvtlb::Type& type = type_of(self)->type();
  if (index >= type.vars.size()) return TYPE_E_ELEMENTNOTFOUND;
  type.vars[index].name = text(name);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TypeSetAlias(ICreateTypeInfo* self, TYPEDESC* alias) {
  MakeType* t = type_of(self);
  if (!alias) return E_INVALIDARG;
  // Only an alias has a target type to record.
  if (t->type().kind != TKIND_ALIAS) return TYPE_E_WRONGTYPEKIND;
  return to_typedesc(*alias, t->owner->lib->refs.size(), &t->type().alias) ? S_OK : TYPE_E_UNSUPFORMAT;
}

// Entry points into a DLL are not recorded, so this is refused whatever the kind of the type.
HRESULT STDMETHODCALLTYPE TypeDllEntry(ICreateTypeInfo*, UINT, LPOLESTR, LPOLESTR) { return TYPE_E_BADMODULEKIND; }

HRESULT STDMETHODCALLTYPE TypeSetFuncDoc(ICreateTypeInfo* self, UINT index, LPOLESTR doc) {
  kvtlb::Type& type = type_of(self)->type();
  if (index >= type.funcs.size()) return TYPE_E_ELEMENTNOTFOUND;
  type.funcs[index].doc = text(doc);
  return S_OK;
}
// The text is dropped, but the index is still checked, so a caller's wrong index is reported as it
// is for functions.
HRESULT STDMETHODCALLTYPE TypeSetVarDoc(ICreateTypeInfo* self, UINT index, LPOLESTR) {
  // Variables keep no documentation of their own.
  return index < type_of(self)->type().vars.size() ? S_OK : TYPE_E_ELEMENTNOTFOUND;
}
HRESULT STDMETHODCALLTYPE TypeSetFuncHelp(ICreateTypeInfo* self, UINT index, DWORD context) {
  kvtlb::Type& type = type_of(self)->type();
  if (index >= type.funcs.size()) return TYPE_E_ELEMENTNOTFOUND;
  type.funcs[index].help_context = context;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE TypeSetVarHelp(ICreateTypeInfo* self, UINT index, DWORD) {
  return index < type_of(self)->type().vars.size() ? S_OK : TYPE_E_ELEMENTNOTFOUND;
}
// Accepted and dropped: callers that set these still succeed, and the saved library carries
// nothing of them.
HRESULT STDMETHODCALLTYPE TypeSetMops(ICreateTypeInfo*, UINT, BSTR) { return S_OK; }
HRESULT STDMETHODCALLTYPE TypeSetIdldesc(ICreateTypeInfo*, IDLDESC*) { return S_OK; }

// The table offsets of an interface's functions, after what it inherits
// (IUnknown three slots, IDispatch seven).
HRESULT STDMETHODCALLTYPE TypeLayOut(ICreateTypeInfo* self) {
  MakeType* t = type_of(self);
  kvtlb::Type& type = t->type();
  // Other kinds are left unchanged and still count as a success, so a caller may lay out every
  // type alike.
  if (type.kind != TKIND_INTERFACE) return S_OK;
  // Three slots of four bytes. The offsets are those of the 32-bit format, whatever the pointer
  // size of the host.
  int16_t base = 12;
  if (!type.impls.empty()) {
    const kvtlb::Ref& r = t->owner->lib->refs[type.impls[0].ref];
    if (r.external && IsEqualGUID(&r.type, &IID_IDispatch)) base = 28;
  }
  int16_t slot = base;
  for (size_t i = 0; i < type.funcs.size(); ++i) {
    // Accessors of one property have slots of their own each.
    type.funcs[i].vtable_offset = slot;
    slot = (int16_t)(slot + 4);
  }
  return S_OK;
}

// Positional, in the order the interface declares its methods. Several entries share a signature,
// so the compiler would not notice two of them swapped.
const ICreateTypeInfoVtbl kTypeVtbl = {
    TypeQuery,        TypeAddRef,      TypeRelease,        TypeSetGuid,       TypeSetFlags,
    TypeSetDoc,       TypeSetHelpContext, TypeSetVersion,  TypeAddRefTypeInfo, TypeAddFuncDesc,
    TypeAddImplType,  TypeSetImplTypeFlags, TypeSetAlignment, TypeSetSchema,  TypeAddVarDesc,
    TypeSetFuncAndParamNames, TypeSetVarName, TypeSetAlias, TypeDllEntry,     TypeSetFuncDoc,
    TypeSetVarDoc,    TypeSetFuncHelp, TypeSetVarHelp,     TypeSetMops,       TypeSetIdldesc,
    TypeLayOut,
};

// ---- ICreateTypeLib ----

HRESULT STDMETHODCALLTYPE LibQuery(ICreateTypeLib* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  MakeLib* l = lib_of(self);
  // The view shares the records, so what it reads follows the edits made here; the pointer
  // returned counts on the view and not on this object.
  if (IsEqualGUID(iid, &IID_ITypeLib)) return l->view->lpVtbl->QueryInterface(l->view, iid, out);
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_ICreateTypeLib)) return E_NOINTERFACE;
  ++l->refs;
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE LibAddRef(ICreateTypeLib* self) { return ++lib_of(self)->refs; }
ULONG STDMETHODCALLTYPE LibRelease(ICreateTypeLib* self) {
  MakeLib* l = lib_of(self);
  ULONG left = --l->refs;
  if (left == 0) {
    // Reached only when the creating objects are gone too, since each of them holds a reference to
    // the library.
    l->view->lpVtbl->Release(l->view);
    delete l;
  }
  return left;
}

HRESULT STDMETHODCALLTYPE LibCreateTypeInfo(ICreateTypeLib* self, LPOLESTR name, TYPEKIND kind,
                                            ICreateTypeInfo** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!name || !*name || kind >= TKIND_MAX) return E_INVALIDARG;
  MakeLib* l = lib_of(self);
  // Type names are unique regardless of ASCII case, so "icalc" is refused once "ICalc" exists.
  for (const kvtlb::Type& t : l->lib->types)
    if (same_name(t.name, name)) return TYPE_E_NAMECONFLICT;
  // Allocated before the record is appended, so running out of memory here leaves no type without
  // its creating object.
  auto* t = new (std::nothrow) MakeType;
  if (!t) return E_OUTOFMEMORY;
  kvtlb::Type type;
  type.kind = (uint16_t)kind;
  type.name = name;
  l->lib->types.push_back(std::move(type));
  t->iface.lpVtbl = &kTypeVtbl;
  t->owner = l;
  t->index = (uint32_t)(l->lib->types.size() - 1);
  // The reference behind t->owner, given back in TypeRelease. It keeps the records alive when the
  // caller releases the library before its types.
  ++l->refs;
  *out = &t->iface;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE LibSetName(ICreateTypeLib* self, LPOLESTR name) {
  lib_of(self)->lib->name = text(name);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE LibSetVersion(ICreateTypeLib* self, WORD major, WORD minor) {
  lib_of(self)->lib->major = major;
  lib_of(self)->lib->minor = minor;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE LibSetGuid(ICreateTypeLib* self, const GUID* guid) {
  if (!guid) return E_INVALIDARG;
  lib_of(self)->lib->guid = *guid;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE LibSetDoc(ICreateTypeLib* self, LPOLESTR doc) {
  lib_of(self)->lib->doc = text(doc);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE LibSetHelpFile(ICreateTypeLib* self, LPOLESTR file) {
  lib_of(self)->lib->help_file = text(file);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE LibSetHelpContext(ICreateTypeLib* self, DWORD context) {
  lib_of(self)->lib->help_context = context;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE LibSetLcid(ICreateTypeLib* self, LCID lcid) {
  lib_of(self)->lib->lcid = lcid;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE LibSetFlags(ICreateTypeLib* self, UINT flags) {
  lib_of(self)->lib->flags = (uint16_t)flags;
  return S_OK;
}
// Writes the current state, so it can be called again after further edits and replaces the earlier
// file.
HRESULT STDMETHODCALLTYPE LibSave(ICreateTypeLib* self) {
  MakeLib* l = lib_of(self);
  std::string path;
  if (!kvcom::host_path(l->file.c_str(), path)) return TYPE_E_IOERROR;
  const std::vector<uint8_t> bytes = kvtlb::write_library(*l->lib);
  // Written beside the file and renamed over it: never half a library.
  const std::string part = path + ".part";
  FILE* f = fopen(part.c_str(), "wb");
  if (!f) return TYPE_E_IOERROR;
  const bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The order counts: the file is closed whether or not the write was complete, and a close can
  // still report a failed flush. The rename comes last, so it runs only for a complete file, and
  // on any failure the partial one is removed while an earlier library stays in place.
  if (fclose(f) != 0 || !written || rename(part.c_str(), path.c_str()) != 0) {
    remove(part.c_str());
    return TYPE_E_IOERROR;
  }
  return S_OK;
}

// Positional like kTypeVtbl; the entries have to follow the declaration of ICreateTypeLib.
const ICreateTypeLibVtbl kLibVtbl = {LibQuery,      LibAddRef,         LibRelease,     LibCreateTypeInfo, LibSetName,
                                     LibSetVersion, LibSetGuid,        LibSetDoc,      LibSetHelpFile,    LibSetHelpContext,
                                     LibSetLcid,    LibSetFlags,       LibSave};

}  // namespace

// Only remembers the file name. A path that cannot be written is therefore reported by the save
// and not here.
HRESULT WINAPI CreateTypeLib(SYSKIND syskind, LPCOLESTR szFile, ICreateTypeLib** ppctlib) {
  if (!ppctlib) return E_INVALIDARG;
  *ppctlib = nullptr;
  if (!szFile || !*szFile) return E_INVALIDARG;
  // The layout used here, with four-byte slots, is that of 32-bit Windows, and other targets are
  // refused.
  if (syskind != SYS_WIN32) return TYPE_E_BADMODULEKIND;
  auto* l = new (std::nothrow) MakeLib;
  if (!l) return E_OUTOFMEMORY;
  l->iface.lpVtbl = &kLibVtbl;
  l->lib = std::make_shared<kvtlb::Library>();
  l->file = szFile;
  // Made over the same shared records while they are still empty; it has to exist before the
  // object is handed out, because both QueryInterface functions use it unchecked.
  l->view = kvcom::make_type_lib(l->lib);
  if (!l->view) {
    // A plain delete, not a release: LibRelease would call through the view that could not be
    // made.
    delete l;
    return E_OUTOFMEMORY;
  }
  *ppctlib = &l->iface;
  return S_OK;
}
