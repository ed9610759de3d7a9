// The storage operations of a storage-file tree, in the slot order of
// IStorage. Moving, committing, reverting, enumerating, destroying and
// renaming elements are not served; nothing the engine writes needs them.
#include <string.h>

#include "synchapi.h"
#include "stgfile_local.h"

namespace kvstgfile {
namespace {

// The scan compares whole wide names by exact code units. CreateStream unlinks an old stream
// before it appends a new one of the same name, so the first match is the only one. The result
// carries no added reference.
Stream* find_stream(Storage* dir, const OLECHAR* name) {
  for (Stream* s = dir->first_stream; s; s = s->next)
    if (same_name(s->stat.pwcsName, name)) return s;
  return nullptr;
}

// Storages have their own list, so a stream and a sub-storage of one parent may share a name.
Storage* find_storage(Storage* dir, const OLECHAR* name) {
  for (Storage* s = dir->first_sub; s; s = s->next)
    if (same_name(s->stat.pwcsName, name)) return s;
  return nullptr;
}

HRESULT STDMETHODCALLTYPE QueryInterface(IStorage* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Only the ids of IUnknown (0) and IStorage (0x0B) are answered, both with this same interface
  // pointer.
  if (!is_iid(iid, 0) && !is_iid(iid, 0x0B)) return E_NOTIMPL;
  self->lpVtbl->AddRef(self);
  *out = self;
  return S_OK;
}

ULONG STDMETHODCALLTYPE AddRef(IStorage* self) {
  return static_cast<ULONG>(InterlockedIncrement(&storage_of(self)->refs));
}

ULONG STDMETHODCALLTYPE Release(IStorage* self) {
  Storage* s = storage_of(self);
  // In an ended tree a dead element's block stays in the pool until the last object goes, so a
  // count can already stand at zero here.
  if (s->refs == 0) return 0;
  const long left = InterlockedDecrement(&s->refs);
  Tree* tree = s->tree;
  // A count of 1 on the root means that only the tree's own reference is left: the last outside
  // holder has let go. The ended flag keeps this branch from running again while the tree drops
  // its references.
  if (left == 1 && s == tree->root && !tree->ended) {
    root_end(tree);
    return 0;
  }
  // The count is returned from the local, because storage_dead may give the block back to the
  // pool, or end the pool itself.
  if (left == 0) storage_dead(s);
  return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE CreateStream(IStorage* self, LPCOLESTR name, DWORD, DWORD reserved1, DWORD reserved2,
                                       IStream** out) {
  Storage* s = storage_of(self);
  if (!out) return STG_E_INVALIDPOINTER;
  *out = nullptr;
  if (!name || reserved1 || reserved2) return STG_E_INVALIDPARAMETER;
  if (!name[0]) return STG_E_INVALIDNAME;
  if (s->removed) return STG_E_REVERTED;
  // Null also stands for a name that does not convert to code page 932 and back unchanged, since
  // such a name could not be found again after writing and reading.
  char* ansi = ansi_name(s->tree, name);
  if (!ansi) return STG_E_INVALIDNAME;
  // The new stream is made before the old one is unlinked, so a failure here leaves the storage as
  // it was. It starts with two references, one for the tree and one for the caller, which is why
  // no AddRef follows.
  Stream* made = stream_new(s->tree, s, ansi, name);
  // stream_new took its own copy of the name, so this one goes back whether or not the stream was
  // made.
  kvstg_fee(s->tree->pool, ansi);
  if (!made) return STG_E_INSUFFICIENTMEMORY;
  // The old stream of that name leaves the tree; a caller holding it keeps
  // it until its own release.
  if (Stream* old = find_stream(s, name)) unlink_stream(s, old);
  append_stream(s, made);
  s->tree->changed = true;
  *out = &made->iface;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE OpenStream(IStorage* self, LPCOLESTR name, void* reserved1, DWORD, DWORD reserved2,
                                     IStream** out) {
  Storage* s = storage_of(self);
  if (!out) return STG_E_INVALIDPOINTER;
  *out = nullptr;
  if (!name || reserved1 || reserved2) return STG_E_INVALIDPARAMETER;
  if (s->removed) return STG_E_REVERTED;
  Stream* found = find_stream(s, name);
  if (!found) return STG_E_FILENOTFOUND;
  found->iface.lpVtbl->AddRef(&found->iface);
  // The read position belongs to the stream, not to the opening. If one holder has read 100 of 300
  // bytes and the stream is opened again, the next Read through either pointer starts at byte 0.
  found->read_at = 0;
  *out = &found->iface;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CreateStorage(IStorage* self, LPCOLESTR name, DWORD, DWORD, DWORD, IStorage** out) {
  Storage* s = storage_of(self);
  if (!out) return STG_E_INVALIDPOINTER;
  *out = nullptr;
  if (!name || !name[0]) return STG_E_INVALIDNAME;
  if (s->removed) return STG_E_REVERTED;
  // The root has depth 0, so the deepest storage allowed has depth kMaxDepth. read_body refuses
  // anything deeper, and this check keeps the writer within what the reader accepts.
  if (s->depth >= kMaxDepth) return STG_E_INVALIDPARAMETER;
  char* ansi = ansi_name(s->tree, name);
  if (!ansi) return STG_E_INVALIDNAME;
  Storage* made = storage_new(s->tree, s, ansi, name);
  kvstg_fee(s->tree->pool, ansi);
  if (!made) return STG_E_INSUFFICIENTMEMORY;
  // The whole subtree of the old storage is marked removed and loses the tree's references;
  // pointers still held into it answer STG_E_REVERTED.
  if (Storage* old = find_storage(s, name)) unlink_storage(s, old);
  append_storage(s, made);
  s->tree->changed = true;
  *out = &made->iface;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE OpenStorage(IStorage* self, LPCOLESTR name, IStorage* priority, DWORD, SNB exclude,
                                      DWORD reserved, IStorage** out) {
  Storage* s = storage_of(self);
  if (!out) return STG_E_INVALIDPOINTER;
  *out = nullptr;
  if (!name || priority || exclude || reserved) return STG_E_INVALIDPARAMETER;
  if (s->removed) return STG_E_REVERTED;
  Storage* found = find_storage(s, name);
  if (!found) return STG_E_FILENOTFOUND;
  found->iface.lpVtbl->AddRef(&found->iface);
  *out = &found->iface;
  return S_OK;
}

// Copies through nothing but the destination's interface, so that any
// storage (a compound file's too) can receive the tree. The first failing
// step ends the copy and is the answer.
HRESULT copy_into(Storage* from, IStorage* dest) {
  // STGM_CREATE replaces destination elements of the same name; elements of other names stay.
  // Compound files demand exclusive sharing for child elements.
  const DWORD create = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
  for (Stream* m = from->first_stream; m; m = m->next) {
    IStream* to = nullptr;
    HRESULT hr = dest->lpVtbl->CreateStream(dest, m->stat.pwcsName, create, 0, 0, &to);
    if (FAILED(hr)) return hr;
    ULARGE_INTEGER count, read, written;
    count.QuadPart = m->length;
    hr = m->iface.lpVtbl->CopyTo(&m->iface, to, count, &read, &written);
    // Released before the result is checked, so a failed copy does not leave the destination
    // stream referenced.
    to->lpVtbl->Release(to);
    if (FAILED(hr)) return hr;
    if (written.QuadPart != m->length) return STG_E_WRITEFAULT;
  }
  for (Storage* c = from->first_sub; c; c = c->next) {
    IStorage* to = nullptr;
    HRESULT hr = dest->lpVtbl->CreateStorage(dest, c->stat.pwcsName, create, 0, 0, &to);
    if (FAILED(hr)) return hr;
    // Elements copied before a failure stay in the destination; nothing is rolled back.
    hr = copy_into(c, to);
    to->lpVtbl->Release(to);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CopyTo(IStorage* self, DWORD ciid, const IID* iids, SNB names, IStorage* dest) {
  Storage* s = storage_of(self);
  if (!dest) return STG_E_INVALIDPOINTER;
  if (dest == self) return E_FAIL;
  if (ciid || iids || names) return STG_E_INVALIDPARAMETER;
  if (s->removed) return STG_E_REVERTED;
  // Into a storage of its own subtree the copy would never end. A removed
  // destination's ancestors may be gone: it answers before they are asked.
  if (is_our_storage(dest) && storage_of(dest)->removed) return STG_E_REVERTED;
  // With A under the root and B under A, copying A into B visits B, then A, and fails. Copying B
  // into A visits A and the root and goes ahead.
  if (is_our_storage(dest))
    for (Storage* up = storage_of(dest); up; up = up->parent)
      if (up == s) return E_FAIL;
  return copy_into(s, dest);
}

HRESULT STDMETHODCALLTYPE MoveElementTo(IStorage*, LPCOLESTR, IStorage*, LPCOLESTR, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE Commit(IStorage*, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE Revert(IStorage*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE EnumElements(IStorage*, DWORD, void*, DWORD, IEnumSTATSTG** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE DestroyElement(IStorage*, LPCOLESTR) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE RenameElement(IStorage*, LPCOLESTR, LPCOLESTR) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE SetElementTimes(IStorage*, LPCOLESTR, const FILETIME*, const FILETIME*, const FILETIME*) {
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE SetClass(IStorage* self, REFCLSID clsid) {
  Storage* s = storage_of(self);
  if (!clsid) return STG_E_INVALIDPOINTER;
  if (s->removed) return STG_E_REVERTED;
  // The class id is kept for Stat to report; write_storage writes no field for it.
  s->stat.clsid = *clsid;
  s->tree->changed = true;
  return S_OK;
}

// Answers success but stores nothing and does not mark the tree changed.
HRESULT STDMETHODCALLTYPE SetStateBits(IStorage*, DWORD, DWORD) { return S_OK; }

HRESULT STDMETHODCALLTYPE Stat(IStorage* self, STATSTG* out, DWORD flag) {
  Storage* s = storage_of(self);
  if (!out) return STG_E_INVALIDPOINTER;
  if (s->removed) return STG_E_REVERTED;
  return fill_stat(s->stat, 0, flag, out);
}

}  // namespace

HRESULT fill_stat(const STATSTG& stat, uint32_t size, DWORD flag, STATSTG* out) {
  *out = stat;
  // The copied pointer is the element's own name and must not reach the caller, who frees the name
  // it gets with CoTaskMemFree.
  out->pwcsName = nullptr;
  out->cbSize.QuadPart = size;
  if (flag & STATFLAG_NONAME) return S_OK;
  size_t n = 0;
  while (stat.pwcsName[n]) ++n;
  // One more unit holds the NUL: a name of 2 units takes 3 units, 6 bytes. Without memory the
  // other fields are already filled and the name stays null.
  out->pwcsName = static_cast<LPOLESTR>(CoTaskMemAlloc((n + 1) * sizeof(OLECHAR)));
  if (!out->pwcsName) return STG_E_INSUFFICIENTMEMORY;
  memcpy(out->pwcsName, stat.pwcsName, (n + 1) * sizeof(OLECHAR));
  return S_OK;
}

// Callers reach these by position, so the order must match the interface's slots exactly.
const IStorageVtbl kStorageVtbl = {QueryInterface, AddRef,        Release,         CreateStream, OpenStream,
                                   CreateStorage,  OpenStorage,   CopyTo,          MoveElementTo, Commit,
                                   Revert,         EnumElements,  DestroyElement,  RenameElement, SetElementTimes,
                                   SetClass,       SetStateBits,  Stat};

// The table's address marks a storage as this code's own. CopyTo asks this before storage_of,
// which is valid only for such objects.
bool is_our_storage(IStorage* s) { return s->lpVtbl == &kStorageVtbl; }

}  // namespace kvstgfile
