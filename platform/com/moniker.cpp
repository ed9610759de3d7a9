// File, item and composite monikers as one object holding its parts, the
// bind context, and binding: the running object of the name, else the
// file's class made and asked to load the file, an item through its
// container's IOleItemContainer.
#include <string.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "com_local.h"
#include "moniker_local.h"
#include "oleenum_local.h"
#include "ole2.h"
#include "oleauto.h"

// Implements file, item and composite monikers as one class over a flat list of parts, together
// with the bind context they bind in. The Create functions and MkParseDisplayName build such
// lists, and the methods join the parts of a left moniker with their own before they bind, name or
// look up. The display name of the joined list is the shared key: it finds running objects and
// decides equality and hash. Binding works from the last part back to the file, and a bind context
// keeps the objects loaded on the way alive. Monikers of other implementations are told apart by
// their table and not combined.
const IID IID_IMoniker = {0x0000000F, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IBindCtx = {0x0000000E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IOleItemContainer = {0x0000011C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// The interface comes first because of() casts its pointer to the whole object. The list must hold
// at least one part, as MkSystem reads parts[0] without a test.
struct Moniker {
  IMoniker iface;
  std::atomic<ULONG> refs{1};
  std::vector<kvcom::MonikerPart> parts;
};

// Declared early because make and several methods need the table's address, while the table itself
// lists those methods.
const IMonikerVtbl* moniker_vtbl();

Moniker* of(IMoniker* self) { return reinterpret_cast<Moniker*>(self); }

// The new moniker starts with one reference, which belongs to the caller. Null means out of
// memory.
IMoniker* make(std::vector<kvcom::MonikerPart> parts) {
  auto* m = new (std::nothrow) Moniker;
  if (!m) return nullptr;
  m->iface.lpVtbl = moniker_vtbl();
  m->parts = std::move(parts);
  return &m->iface;
}

HRESULT STDMETHODCALLTYPE MkQuery(IMoniker* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // A moniker is a stream-persistent object too: its first slots are those
  // of IPersistStream.
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IMoniker) && !IsEqualGUID(iid, &IID_IPersistStream) &&
      !IsEqualGUID(iid, &IID_IPersist))
    return E_NOINTERFACE;
  ++of(self)->refs;
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE MkAddRef(IMoniker* self) { return ++of(self)->refs; }
ULONG STDMETHODCALLTYPE MkRelease(IMoniker* self) {
  // The result of the atomic decrement is kept: once this reference is given up, another thread
  // may delete the object, so refs must not be read again.
  ULONG left = --of(self)->refs;
  if (left == 0) delete of(self);
  return left;
}
HRESULT STDMETHODCALLTYPE MkClassID(IMoniker* self, CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = kvcom::moniker_class(of(self)->parts);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE MkIsDirty(IMoniker*) { return S_FALSE; }
// A moniker loads a saved moniker of its own class, which replaces its parts.
HRESULT STDMETHODCALLTYPE MkLoad(IMoniker* self, IStream* stream) {
  std::vector<kvcom::MonikerPart> parts;
  HRESULT hr = kvcom::load_moniker(stream, kvcom::moniker_class(of(self)->parts), &parts);
  // The parts are replaced only after a complete load, so a failed one leaves the moniker as it
  // was.
  if (SUCCEEDED(hr)) of(self)->parts = std::move(parts);
  return hr;
}
HRESULT STDMETHODCALLTYPE MkSave(IMoniker* self, IStream* stream, BOOL) {
  if (!stream) return E_INVALIDARG;
  return kvcom::save_moniker(stream, of(self)->parts, nullptr);
}
HRESULT STDMETHODCALLTYPE MkSizeMax(IMoniker* self, ULARGE_INTEGER* size) {
  if (!size) return E_POINTER;
  ULONGLONG n = 0;
  // Runs the same routine as MkSave, with no stream and a counter in its place.
  HRESULT hr = kvcom::save_moniker(nullptr, of(self)->parts, &n);
  size->QuadPart = n;
  return hr;
}

// The parts of left then self; false when left is no moniker of ours.
bool full_parts(IMoniker* self, IMoniker* left, std::vector<kvcom::MonikerPart>* out) {
  *out = of(self)->parts;
  // Without a left moniker the own parts are the whole name.
  if (!left) return true;
  if (left->lpVtbl != moniker_vtbl()) return false;
  // Left goes in front: a left file C:\a.xls and an own item S1 give the file, then the item.
  out->insert(out->begin(), of(left)->parts.begin(), of(left)->parts.end());
  return true;
}

// Works from the right. For C:\a.xls!S1!R2 it looks for a running object of that whole name, then
// binds C:\a.xls!S1 as a container and asks it for R2; that inner call does the same one part
// shorter, down to the file. The running object table is thus asked at each level, and a document
// already open is used without being loaded again.
HRESULT bind_parts(IBindCtx* bc, const std::vector<kvcom::MonikerPart>& parts, const IID* iid, void** out) {
  // Reached when an item has nothing to its left: its prefix is empty, so there is no container to
  // ask.
  if (parts.empty()) return MK_E_NOOBJECT;
  // A running object under the whole name.
  IUnknown* running = nullptr;
  if (kvcom::rot_find(kvcom::display_name(parts), &running)) {
    HRESULT hr = running->lpVtbl->QueryInterface(running, iid, out);
    running->lpVtbl->Release(running);
    return hr;
  }
  const kvcom::MonikerPart& last = parts.back();
  if (last.kind == kvcom::MonikerPart::kItem) {
    std::vector<kvcom::MonikerPart> prefix(parts.begin(), parts.end() - 1);
    IOleItemContainer* container = nullptr;
    HRESULT hr = bind_parts(bc, prefix, &IID_IOleItemContainer, (void**)&container);
    // A left object that is no container is reported as a missing object; other errors pass
    // through unchanged.
    if (FAILED(hr)) return hr == E_NOINTERFACE ? MK_E_NOOBJECT : hr;
    hr = container->lpVtbl->GetObject(container, (LPOLESTR)last.text.c_str(), 0, bc, iid, out);
    container->lpVtbl->Release(container);
    return hr;
  }
  if (parts.size() != 1) return MK_E_NOOBJECT;  // a file moniker stands first only
  CLSID clsid;
  HRESULT hr = GetClassFile(last.text.c_str(), &clsid);
  if (FAILED(hr)) return hr;
  IUnknown* object = nullptr;
  // Asks for IUnknown only, as the caller's interface is not requested until the file is loaded.
  hr = CoCreateInstance(&clsid, nullptr, CLSCTX_SERVER, &IID_IUnknown, (void**)&object);
  if (FAILED(hr)) return hr;
  IPersistFile* file = nullptr;
  hr = object->lpVtbl->QueryInterface(object, &IID_IPersistFile, (void**)&file);
  if (SUCCEEDED(hr)) {
    hr = file->lpVtbl->Load(file, last.text.c_str(), 0);
    file->lpVtbl->Release(file);
  } else {
    // A class that cannot load files cannot stand for this name, whatever error its QueryInterface
    // gave.
    hr = MK_E_NOOBJECT;
  }
  if (SUCCEEDED(hr)) hr = object->lpVtbl->QueryInterface(object, iid, out);
  // The context takes its own reference, which keeps the loaded object alive until the context
  // lets go of its bound objects.
  if (SUCCEEDED(hr) && bc) bc->lpVtbl->RegisterObjectBound(bc, object);
  // Runs on success and failure alike: the caller's reference, if there is one, came from the
  // QueryInterface above.
  object->lpVtbl->Release(object);
  return hr;
}

HRESULT STDMETHODCALLTYPE MkBind(IMoniker* self, IBindCtx* bc, IMoniker* left, const IID* iid, void** out) {
  if (!out || !iid) return E_INVALIDARG;
  *out = nullptr;
  std::vector<kvcom::MonikerPart> parts;
  if (!full_parts(self, left, &parts)) return MK_E_NOTBINDABLE;
  return bind_parts(bc, parts, iid, out);
}
HRESULT STDMETHODCALLTYPE MkBindStorage(IMoniker*, IBindCtx*, IMoniker*, const IID*, void** out) {
  if (out) *out = nullptr;
  return MK_E_NOSTORAGE;
}
HRESULT STDMETHODCALLTYPE MkReduce(IMoniker* self, IBindCtx*, DWORD, IMoniker**, IMoniker** reduced) {
  if (!reduced) return E_INVALIDARG;
  *reduced = self;
  // The same object is handed out a second time, so it needs a reference for the new holder.
  MkAddRef(self);
  return MK_S_REDUCED_TO_SELF;
}
HRESULT STDMETHODCALLTYPE MkCompose(IMoniker* self, IMoniker* right, BOOL, IMoniker** out) {
  return CreateGenericComposite(self, right, out);
}
// A composite lists its parts, each a moniker of its own (backward: last
// first); a simple moniker has no parts to list.
HRESULT STDMETHODCALLTYPE MkEnum(IMoniker* self, BOOL forward, void** e) {
  if (!e) return E_POINTER;
  *e = nullptr;
  const auto& parts = of(self)->parts;
  // Success with a null enumerator: callers must test the pointer as well as the result.
  if (parts.size() < 2) return S_OK;
  std::vector<IMoniker*> list;
  // A part that cannot be allocated is left out of the list. The size comparison below notices
  // this, and the call fails instead of listing too few parts.
  for (const kvcom::MonikerPart& p : parts)
    if (IMoniker* one = make({p})) list.push_back(one);
  if (!forward) std::reverse(list.begin(), list.end());
  *e = list.size() == parts.size() ? oleenum::MonikerEnum::make(list) : nullptr;
  // Drops the references from make, whether or not an enumerator came about.
  for (IMoniker* m : list) m->lpVtbl->Release(m);
  return *e ? S_OK : E_OUTOFMEMORY;
}
HRESULT STDMETHODCALLTYPE MkIsEqual(IMoniker* self, IMoniker* other) {
  if (!other || other->lpVtbl != moniker_vtbl()) return S_FALSE;
  // Compares the names exactly, case included, so C:\A.xls and C:\a.xls differ. Two monikers split
  // into parts differently are equal if their names read the same.
  return kvcom::display_name(of(self)->parts) == kvcom::display_name(of(other)->parts) ? S_OK : S_FALSE;
}
HRESULT STDMETHODCALLTYPE MkHash(IMoniker* self, DWORD* hash) {
  if (!hash) return E_INVALIDARG;
  DWORD h = 0;
  // Built from the same name as MkIsEqual, so equal monikers hash alike. "ab" gives 97 * 31 + 98 =
  // 3105; longer names wrap at 32 bits.
  for (char16_t c : kvcom::display_name(of(self)->parts)) h = h * 31 + c;
  *hash = h;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE MkIsRunning(IMoniker* self, IBindCtx*, IMoniker* left, IMoniker*) {
  std::vector<kvcom::MonikerPart> parts;
  if (!full_parts(self, left, &parts)) return S_FALSE;
  IUnknown* running = nullptr;
  if (!kvcom::rot_find(kvcom::display_name(parts), &running)) return S_FALSE;
  // Only the presence of the object matters here, so the reference from the lookup is given
  // straight back.
  running->lpVtbl->Release(running);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE MkTime(IMoniker*, IBindCtx*, IMoniker*, FILETIME* time) {
  if (time) memset(time, 0, sizeof *time);
  return MK_E_UNAVAILABLE;
}
HRESULT STDMETHODCALLTYPE MkInverse(IMoniker*, IMoniker** out) {
  if (out) *out = nullptr;
  return MK_E_NOINVERSE;
}
HRESULT STDMETHODCALLTYPE MkPrefix(IMoniker*, IMoniker*, IMoniker** out) {
  if (out) *out = nullptr;
  return MK_E_NOPREFIX;
}
HRESULT STDMETHODCALLTYPE MkRelative(IMoniker*, IMoniker*, IMoniker** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE MkDisplayName(IMoniker* self, IBindCtx*, IMoniker* left, LPOLESTR* name) {
  if (!name) return E_INVALIDARG;
  std::vector<kvcom::MonikerPart> parts;
  if (!full_parts(self, left, &parts)) return E_INVALIDARG;
  const std::u16string text = kvcom::display_name(parts);
  *name = (LPOLESTR)CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR));
  if (!*name) return E_OUTOFMEMORY;
  memcpy(*name, text.c_str(), (text.size() + 1) * sizeof(OLECHAR));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE MkParse(IMoniker*, IBindCtx*, IMoniker*, LPOLESTR, ULONG* eaten, IMoniker** out) {
  if (eaten) *eaten = 0;
  if (out) *out = nullptr;
  return MK_E_SYNTAX;  // names are parsed whole by MkParseDisplayName
}
HRESULT STDMETHODCALLTYPE MkSystem(IMoniker* self, DWORD* kind) {
  if (!kind) return E_INVALIDARG;
  const auto& parts = of(self)->parts;
  *kind = parts.size() > 1 ? MKSYS_GENERICCOMPOSITE
                           : parts[0].kind == kvcom::MonikerPart::kFile ? MKSYS_FILEMONIKER : MKSYS_ITEMMONIKER;
  return S_OK;
}

const IMonikerVtbl kMonikerVtbl = {MkQuery,       MkAddRef,   MkRelease, MkClassID,  MkIsDirty,     MkLoad,
                                   MkSave,        MkSizeMax,  MkBind,    MkBindStorage, MkReduce,   MkCompose,
                                   MkEnum,        MkIsEqual,  MkHash,    MkIsRunning, MkTime,       MkInverse,
                                   MkPrefix,      MkRelative, MkDisplayName, MkParse, MkSystem};
const IMonikerVtbl* moniker_vtbl() { return &kMonikerVtbl; }

// ---- the bind context ----

struct BindCtx {
  IBindCtx iface;
  std::atomic<ULONG> refs{1};
  // In order: the struct's size, no flags, the open mode, and 0 for no deadline.
  BIND_OPTS opts{sizeof(BIND_OPTS), 0, 2 /* STGM_READWRITE */, 0};
  // Holds one reference for each entry. An object registered twice has two entries.
  std::vector<IUnknown*> bound;
};
BindCtx* of(IBindCtx* self) { return reinterpret_cast<BindCtx*>(self); }

HRESULT STDMETHODCALLTYPE BcQuery(IBindCtx* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IBindCtx)) return E_NOINTERFACE;
  ++of(self)->refs;
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE BcAddRef(IBindCtx* self) { return ++of(self)->refs; }
HRESULT STDMETHODCALLTYPE BcReleaseBound(IBindCtx* self) {
  std::vector<IUnknown*> bound;
  // The list is emptied before the releases, so an object that calls back into this context while
  // it goes away does not disturb the loop.
  bound.swap(of(self)->bound);
  for (IUnknown* u : bound) u->lpVtbl->Release(u);
  return S_OK;
}
ULONG STDMETHODCALLTYPE BcRelease(IBindCtx* self) {
  ULONG left = --of(self)->refs;
  if (left == 0) {
    // The bound objects must be let go first, as deleting a vector of raw pointers releases none
    // of them.
    BcReleaseBound(self);
    delete of(self);
  }
  return left;
}
HRESULT STDMETHODCALLTYPE BcRegisterBound(IBindCtx* self, IUnknown* object) {
  if (!object) return E_INVALIDARG;
  object->lpVtbl->AddRef(object);
  of(self)->bound.push_back(object);
  return S_OK;
}
// Removes one entry and its reference, so an object registered twice has to be revoked twice.
HRESULT STDMETHODCALLTYPE BcRevokeBound(IBindCtx* self, IUnknown* object) {
  auto& bound = of(self)->bound;
  for (auto it = bound.begin(); it != bound.end(); ++it)
    if (*it == object) {
      // erase invalidates the iterator, which is harmless as the function returns without using it
      // again.
      bound.erase(it);
      object->lpVtbl->Release(object);
      return S_OK;
    }
  return MK_E_NOTBOUND;
}
HRESULT STDMETHODCALLTYPE BcSetOptions(IBindCtx* self, BIND_OPTS* opts) {
  if (!opts || opts->cbStruct < sizeof(BIND_OPTS)) return E_INVALIDARG;
  of(self)->opts = *opts;
  // A caller may pass a larger struct, but only the BIND_OPTS part is copied, so the stored size
  // is set to match.
  of(self)->opts.cbStruct = sizeof(BIND_OPTS);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE BcGetOptions(IBindCtx* self, BIND_OPTS* opts) {
  // The caller fills in cbStruct beforehand; a struct that is too small is refused and not partly
  // filled.
  if (!opts || opts->cbStruct < sizeof(BIND_OPTS)) return E_INVALIDARG;
  *opts = of(self)->opts;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE BcRot(IBindCtx*, IRunningObjectTable** rot) { return GetRunningObjectTable(0, rot); }
HRESULT STDMETHODCALLTYPE BcRegisterParam(IBindCtx*, LPOLESTR, IUnknown*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE BcGetParam(IBindCtx*, LPOLESTR, IUnknown** object) {
  if (object) *object = nullptr;
  return E_FAIL;  // no parameters are kept
}
HRESULT STDMETHODCALLTYPE BcEnumParam(IBindCtx*, void** e) {
  if (e) *e = nullptr;
  return E_NOTIMPL;
}
// No parameters are kept, so there is nothing to revoke, which S_FALSE reports without being a
// failure.
HRESULT STDMETHODCALLTYPE BcRevokeParam(IBindCtx*, LPOLESTR) { return S_FALSE; }

const IBindCtxVtbl kBindCtxVtbl = {BcQuery,      BcAddRef,     BcRelease,       BcRegisterBound, BcRevokeBound,
                                   BcReleaseBound, BcSetOptions, BcGetOptions,  BcRot,           BcRegisterParam,
                                   BcGetParam,   BcEnumParam,  BcRevokeParam};

HRESULT moniker_out(std::vector<kvcom::MonikerPart> parts, IMoniker** out) {
  *out = make(std::move(parts));
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

HRESULT kvcom::make_moniker(std::vector<MonikerPart> parts, IMoniker** out) {
  // Refuses an empty list, which methods such as MkSystem could not handle.
  if (parts.empty()) return E_INVALIDARG;
  return moniker_out(std::move(parts), out);
}

// Joins the parts, with the delimiter before items only: the file C:\a.xls and the item S1 with
// "!" give C:\a.xls!S1. A change to this format also changes lookups of running objects, equality
// and hashes.
std::u16string kvcom::display_name(const std::vector<MonikerPart>& parts) {
  std::u16string text;
  for (const MonikerPart& p : parts) {
    if (p.kind == MonikerPart::kItem) text += p.delimiter;
    text += p.text;
  }
  return text;
}

// False for null or for a moniker of another implementation, and then *name is not touched.
bool kvcom::display_name_of(IMoniker* moniker, std::u16string* name) {
  if (!moniker || moniker->lpVtbl != moniker_vtbl()) return false;
  *name = display_name(of(moniker)->parts);
  return true;
}

HRESULT WINAPI CreateBindCtx(DWORD reserved, IBindCtx** ppbc) {
  if (!ppbc) return E_INVALIDARG;
  *ppbc = nullptr;
  if (reserved != 0) return E_INVALIDARG;
  auto* bc = new (std::nothrow) BindCtx;
  if (!bc) return E_OUTOFMEMORY;
  bc->iface.lpVtbl = &kBindCtxVtbl;
  *ppbc = &bc->iface;
  return S_OK;
}

HRESULT WINAPI CreateFileMoniker(LPCOLESTR lpszPathName, IMoniker** ppmk) {
  if (!ppmk) return E_INVALIDARG;
  *ppmk = nullptr;
  if (!lpszPathName || !*lpszPathName) return MK_E_SYNTAX;
  return moniker_out({{kvcom::MonikerPart::kFile, lpszPathName, u""}}, ppmk);
}

HRESULT WINAPI CreateItemMoniker(LPCOLESTR lpszDelim, LPCOLESTR lpszItem, IMoniker** ppmk) {
  if (!ppmk) return E_INVALIDARG;
  *ppmk = nullptr;
  if (!lpszItem || !*lpszItem) return MK_E_SYNTAX;
  // A null delimiter means "!", the separator that MkParseDisplayName splits at.
  return moniker_out({{kvcom::MonikerPart::kItem, lpszItem, lpszDelim ? lpszDelim : u"!"}}, ppmk);
}

HRESULT WINAPI CreateGenericComposite(IMoniker* pmkFirst, IMoniker* pmkRest, IMoniker** ppmkComposite) {
  if (!ppmkComposite) return E_INVALIDARG;
  *ppmkComposite = nullptr;
  // With one side missing, the other moniker itself is returned with an added reference, not a
  // copy.
  if (!pmkFirst || !pmkRest) {
    IMoniker* only = pmkFirst ? pmkFirst : pmkRest;
    if (!only) return E_INVALIDARG;
    only->lpVtbl->AddRef(only);
    *ppmkComposite = only;
    return S_OK;
  }
  if (pmkFirst->lpVtbl != moniker_vtbl() || pmkRest->lpVtbl != moniker_vtbl()) return MK_E_NEEDGENERIC;
  // The lists are joined flat, so composing composites does not nest: two parts and one part give
  // three.
  std::vector<kvcom::MonikerPart> parts = of(pmkFirst)->parts;
  parts.insert(parts.end(), of(pmkRest)->parts.begin(), of(pmkRest)->parts.end());
  return moniker_out(std::move(parts), ppmkComposite);
}

// Splits at each "!": C:\a.xls!S1!R2 becomes a file and two items, with 14 characters eaten. On an
// empty item, *pchEaten gives the place of the "!" before it: C:\a.xls!!R2 fails with 8.
HRESULT WINAPI MkParseDisplayName(IBindCtx*, LPCOLESTR szUserName, ULONG* pchEaten, IMoniker** ppmk) {
  if (!pchEaten || !ppmk) return E_INVALIDARG;
  *pchEaten = 0;
  *ppmk = nullptr;
  if (!szUserName || !*szUserName) return MK_E_SYNTAX;
  const std::u16string name = szUserName;
  const size_t bang = name.find(u'!');
  std::vector<kvcom::MonikerPart> parts;
  // Without a "!", bang is npos, and substr takes the whole name as the file.
  const std::u16string file = name.substr(0, bang);
  // The file must exist, or run under its name.
  std::string host;
  IUnknown* running = nullptr;
  const bool exists = kvcom::host_path(file.c_str(), host) && access(host.c_str(), F_OK) == 0;
  // The running objects are searched only when the file does not exist, so `running` stays null
  // for a file on disk.
  if (!exists && !kvcom::rot_find(file, &running)) return MK_E_SYNTAX;
  if (running) running->lpVtbl->Release(running);
  parts.push_back({kvcom::MonikerPart::kFile, file, u""});
  size_t at = bang;
  while (at != std::u16string::npos) {
    const size_t next = name.find(u'!', at + 1);
    // The item lies between two separators: with at = 8 and next = 11 it starts at 9 and is 11 - 8
    // - 1 = 2 characters long. The last item runs to the end of the name.
    const std::u16string item = name.substr(at + 1, next == std::u16string::npos ? std::u16string::npos : next - at - 1);
    if (item.empty()) {
      *pchEaten = (ULONG)at;
      return MK_E_SYNTAX;
    }
    parts.push_back({kvcom::MonikerPart::kItem, item, u"!"});
    at = next;
  }
  HRESULT hr = moniker_out(std::move(parts), ppmk);
  if (SUCCEEDED(hr)) *pchEaten = (ULONG)name.size();
  return hr;
}

HRESULT WINAPI BindMoniker(IMoniker* pmk, DWORD grfOpt, const IID* iidResult, LPVOID* ppvResult) {
  if (!pmk || !ppvResult || grfOpt != 0) return E_INVALIDARG;
  *ppvResult = nullptr;
  IBindCtx* bc = nullptr;
  HRESULT hr = CreateBindCtx(0, &bc);
  if (FAILED(hr)) return hr;
  hr = pmk->lpVtbl->BindToObject(pmk, bc, nullptr, iidResult, ppvResult);
  // Releasing the context also drops its references to bound objects; the result stays alive
  // through the reference in *ppvResult.
  bc->lpVtbl->Release(bc);
  return hr;
}
