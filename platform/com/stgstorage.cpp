// Storages of an open compound file and the enumerator of their elements.
#include <string.h>

#include <algorithm>

#include "stgobjects.h"

namespace stg {
namespace {

struct StorageObj {
  IStorage iface;
  ULONG refs;
  Doc* doc;
  cfb::Node* node;
  DWORD mode;
};

struct EnumObj {
  IEnumSTATSTG iface;
  ULONG refs;
  Doc* doc;
  std::vector<cfb::Node*> items;  // the elements in directory order when the enumerator was made
  size_t at;
};

StorageObj* self_of(IStorage* s) { return reinterpret_cast<StorageObj*>(s); }
EnumObj* enum_of(IEnumSTATSTG* e) { return reinterpret_cast<EnumObj*>(e); }

cfb::Node* find(cfb::Node* dir, const std::u16string& name) {
  for (cfb::Node* c : dir->children)
    if (cfb::compare_names(c->name, name) == 0) return c;
  return nullptr;
}

IEnumSTATSTG* new_enum(Doc* d, std::vector<cfb::Node*> items, size_t at);

// --- enumerator ---

HRESULT STDMETHODCALLTYPE EnumQueryInterface(IEnumSTATSTG* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!is_iid(iid, 0) && !is_iid(iid, 0x0D)) return E_NOINTERFACE;
  ++enum_of(self)->refs;
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE EnumAddRef(IEnumSTATSTG* self) { return ++enum_of(self)->refs; }
ULONG STDMETHODCALLTYPE EnumRelease(IEnumSTATSTG* self) {
  EnumObj* e = enum_of(self);
  ULONG left = --e->refs;
  if (left == 0) {
    doc_release(e->doc);
    delete e;
  }
  return left;
}

HRESULT STDMETHODCALLTYPE EnumNext(IEnumSTATSTG* self, ULONG wanted, STATSTG* items, ULONG* fetched) {
  EnumObj* e = enum_of(self);
  if (!items || (!fetched && wanted != 1)) return STG_E_INVALIDPOINTER;
  ULONG got = 0;
  while (got < wanted && e->at < e->items.size()) {
    cfb::Node* n = e->items[e->at++];
    if (n->removed) continue;
    if (HRESULT hr = fill_stat(n, n->name, 0, STATFLAG_DEFAULT, &items[got]); FAILED(hr)) {
      for (ULONG k = 0; k < got; ++k) CoTaskMemFree(items[k].pwcsName);
      if (fetched) *fetched = 0;
      return hr;
    }
    ++got;
  }
  if (fetched) *fetched = got;
  return got == wanted ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE EnumSkip(IEnumSTATSTG* self, ULONG n) {
  EnumObj* e = enum_of(self);
  while (n > 0 && e->at < e->items.size())
    if (!e->items[e->at++]->removed) --n;
  return n == 0 ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE EnumReset(IEnumSTATSTG* self) {
  enum_of(self)->at = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE EnumClone(IEnumSTATSTG* self, IEnumSTATSTG** out) {
  if (!out) return STG_E_INVALIDPOINTER;
  EnumObj* e = enum_of(self);
  *out = new_enum(e->doc, e->items, e->at);
  return S_OK;
}

const IEnumSTATSTGVtbl kEnumVtbl = {EnumQueryInterface, EnumAddRef, EnumRelease, EnumNext,
                                    EnumSkip,           EnumReset,  EnumClone};

IEnumSTATSTG* new_enum(Doc* d, std::vector<cfb::Node*> items, size_t at) {
  doc_add_ref(d);
  auto* e = new EnumObj{{&kEnumVtbl}, 1, d, std::move(items), at};
  return &e->iface;
}

// --- storage ---

HRESULT STDMETHODCALLTYPE QueryInterface(IStorage* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!is_iid(iid, 0) && !is_iid(iid, 0x0B)) return E_NOINTERFACE;
  ++self_of(self)->refs;
  *out = self;
  return S_OK;
}

ULONG STDMETHODCALLTYPE AddRef(IStorage* self) { return ++self_of(self)->refs; }

ULONG STDMETHODCALLTYPE Release(IStorage* self) {
  StorageObj* s = self_of(self);
  ULONG left = --s->refs;
  if (left == 0) {
    doc_release(s->doc);
    delete s;
  }
  return left;
}

// Common checks of an operation that changes the storage.
HRESULT can_change(StorageObj* s) {
  if (s->node->removed) return STG_E_REVERTED;
  if (!mode_writes(s->mode) || !s->doc->writable) return STG_E_ACCESSDENIED;
  return S_OK;
}

// Makes the element `name` of `type` (replacing one with STGM_CREATE).
HRESULT create_element(StorageObj* s, LPCOLESTR name, DWORD mode, uint8_t type, cfb::Node** out) {
  std::u16string n;
  if (HRESULT hr = check_name(name, n); FAILED(hr)) return hr;
  if (HRESULT hr = check_mode(mode); FAILED(hr)) return hr;
  if (HRESULT hr = can_change(s); FAILED(hr)) return hr;
  if (cfb::Node* old = find(s->node, n)) {
    if (!(mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
    s->doc->tree.remove(old);
  }
  *out = s->doc->tree.add(s->node, n, type);
  s->doc->dirty = true;
  return S_OK;
}

HRESULT open_element(StorageObj* s, LPCOLESTR name, DWORD mode, uint8_t type, cfb::Node** out) {
  std::u16string n;
  if (HRESULT hr = check_name(name, n); FAILED(hr)) return hr;
  if (HRESULT hr = check_mode(mode); FAILED(hr)) return hr;
  if (s->node->removed) return STG_E_REVERTED;
  if (mode & (STGM_CREATE | STGM_CONVERT)) return STG_E_INVALIDFLAG;
  if (mode_writes(mode) && (!mode_writes(s->mode) || !s->doc->writable)) return STG_E_ACCESSDENIED;
  cfb::Node* found = find(s->node, n);
  if (!found || found->type != type) return STG_E_FILENOTFOUND;
  *out = found;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CreateStream(IStorage* self, LPCOLESTR name, DWORD mode, DWORD, DWORD, IStream** out) {
  if (!out) return STG_E_INVALIDPOINTER;
  *out = nullptr;
  cfb::Node* n;
  if (HRESULT hr = create_element(self_of(self), name, mode, cfb::kStream, &n); FAILED(hr)) return hr;
  *out = new_stream(self_of(self)->doc, n, mode);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE OpenStream(IStorage* self, LPCOLESTR name, void*, DWORD mode, DWORD, IStream** out) {
  if (!out) return STG_E_INVALIDPOINTER;
  *out = nullptr;
  cfb::Node* n;
  if (HRESULT hr = open_element(self_of(self), name, mode, cfb::kStream, &n); FAILED(hr)) return hr;
  *out = new_stream(self_of(self)->doc, n, mode);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CreateStorage(IStorage* self, LPCOLESTR name, DWORD mode, DWORD, DWORD, IStorage** out) {
  if (!out) return STG_E_INVALIDPOINTER;
  *out = nullptr;
  cfb::Node* n;
  if (HRESULT hr = create_element(self_of(self), name, mode, cfb::kStorage, &n); FAILED(hr)) return hr;
  *out = new_storage(self_of(self)->doc, n, mode);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE OpenStorage(IStorage* self, LPCOLESTR name, IStorage* priority, DWORD mode, SNB, DWORD,
                                      IStorage** out) {
  if (!out) return STG_E_INVALIDPOINTER;
  *out = nullptr;
  if (priority) return STG_E_INVALIDFUNCTION;
  cfb::Node* n;
  if (HRESULT hr = open_element(self_of(self), name, mode, cfb::kStorage, &n); FAILED(hr)) return hr;
  *out = new_storage(self_of(self)->doc, n, mode);
  return S_OK;
}

bool excluded(const cfb::Node* n, DWORD ciid, const IID* iids, SNB names) {
  for (DWORD k = 0; iids && k < ciid; ++k)
    if (is_iid(&iids[k], n->type == cfb::kStream ? 0x0C : 0x0B)) return true;
  for (SNB at = names; at && *at; ++at) {
    std::u16string name;
    for (LPCOLESTR c = *at; *c; ++c) name.push_back(*c);
    if (cfb::compare_names(name, n->name) == 0) return true;
  }
  return false;
}

// Copies the elements of dir into dest through nothing but dest's own
// interface: streams replace those of the same name, storages merge into
// one of the same name. The first failure ends the copy.
HRESULT copy_into(const cfb::Node* dir, IStorage* dest, DWORD ciid, const IID* iids, SNB names) {
  const std::vector<cfb::Node*> children(dir->children);  // dest may add to dir itself
  for (const cfb::Node* c : children) {
    if (c->removed || excluded(c, ciid, iids, names)) continue;
    const DWORD create = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    if (c->type == cfb::kStream) {
      IStream* out = nullptr;
      HRESULT hr = dest->lpVtbl->CreateStream(dest, c->name.c_str(), create, 0, 0, &out);
      if (FAILED(hr)) return hr;
      ULONG done = 0;
      const std::vector<uint8_t> bytes(c->data);
      hr = bytes.empty() ? S_OK : out->lpVtbl->Write(out, bytes.data(), static_cast<ULONG>(bytes.size()), &done);
      out->lpVtbl->Release(out);
      if (FAILED(hr)) return hr;
      if (done != bytes.size()) return STG_E_WRITEFAULT;
      continue;
    }
    IStorage* sub = nullptr;
    HRESULT hr = dest->lpVtbl->OpenStorage(dest, c->name.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                           nullptr, 0, &sub);
    if (FAILED(hr)) hr = dest->lpVtbl->CreateStorage(dest, c->name.c_str(), create, 0, 0, &sub);
    if (FAILED(hr)) return hr;
    hr = copy_into(c, sub, 0, nullptr, nullptr);  // exclusions apply to the top level only
    if (SUCCEEDED(hr)) hr = sub->lpVtbl->SetClass(sub, &c->clsid);
    sub->lpVtbl->Release(sub);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

bool is_ours(IStorage* s);

HRESULT STDMETHODCALLTYPE CopyTo(IStorage* self, DWORD ciid, const IID* iids, SNB names, IStorage* dest) {
  StorageObj* s = self_of(self);
  if (!dest) return STG_E_INVALIDPOINTER;
  if (ciid && !iids) return STG_E_INVALIDPOINTER;
  if (s->node->removed) return STG_E_REVERTED;
  // A copy into this storage or one of its own descendants would never end.
  if (is_ours(dest) && self_of(dest)->doc == s->doc)
    for (const cfb::Node* up = self_of(dest)->node; up; up = up->parent)
      if (up == s->node) return STG_E_ACCESSDENIED;
  HRESULT hr = copy_into(s->node, dest, ciid, iids, names);
  return SUCCEEDED(hr) ? dest->lpVtbl->SetClass(dest, &s->node->clsid) : hr;
}
HRESULT STDMETHODCALLTYPE MoveElementTo(IStorage*, LPCOLESTR, IStorage*, LPCOLESTR, DWORD) {
  return STG_E_INVALIDFUNCTION;
}

HRESULT STDMETHODCALLTYPE Commit(IStorage* self, DWORD) {
  StorageObj* s = self_of(self);
  if (s->node->removed) return STG_E_REVERTED;
  return doc_flush(s->doc);
}

HRESULT STDMETHODCALLTYPE Revert(IStorage*) { return STG_E_INVALIDFUNCTION; }

HRESULT STDMETHODCALLTYPE EnumElements(IStorage* self, DWORD, void*, DWORD, IEnumSTATSTG** out) {
  if (!out) return STG_E_INVALIDPOINTER;
  *out = nullptr;
  StorageObj* s = self_of(self);
  if (s->node->removed) return STG_E_REVERTED;
  std::vector<cfb::Node*> items(s->node->children);
  std::sort(items.begin(), items.end(),
            [](const cfb::Node* a, const cfb::Node* b) { return cfb::compare_names(a->name, b->name) < 0; });
  *out = new_enum(s->doc, std::move(items), 0);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DestroyElement(IStorage* self, LPCOLESTR name) {
  StorageObj* s = self_of(self);
  std::u16string n;
  if (HRESULT hr = check_name(name, n); FAILED(hr)) return hr;
  if (HRESULT hr = can_change(s); FAILED(hr)) return hr;
  cfb::Node* found = find(s->node, n);
  if (!found) return STG_E_FILENOTFOUND;
  s->doc->tree.remove(found);
  s->doc->dirty = true;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE RenameElement(IStorage* self, LPCOLESTR oldname, LPCOLESTR newname) {
  StorageObj* s = self_of(self);
  std::u16string from, to;
  if (HRESULT hr = check_name(oldname, from); FAILED(hr)) return hr;
  if (HRESULT hr = check_name(newname, to); FAILED(hr)) return hr;
  if (HRESULT hr = can_change(s); FAILED(hr)) return hr;
  cfb::Node* found = find(s->node, from);
  if (!found) return STG_E_FILENOTFOUND;
  cfb::Node* clash = find(s->node, to);
  if (clash && clash != found) return STG_E_ACCESSDENIED;
  found->name = to;
  s->doc->dirty = true;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE SetElementTimes(IStorage* self, LPCOLESTR name, const FILETIME* ctime, const FILETIME*,
                                          const FILETIME* mtime) {
  StorageObj* s = self_of(self);
  if (HRESULT hr = can_change(s); FAILED(hr)) return hr;
  cfb::Node* target = s->node;
  if (name) {
    std::u16string n;
    if (HRESULT hr = check_name(name, n); FAILED(hr)) return hr;
    target = find(s->node, n);
    if (!target) return STG_E_FILENOTFOUND;
  }
  // Streams keep no times in the file.
  if (target->type == cfb::kStream) return S_OK;
  if (ctime) target->ctime = *ctime;
  if (mtime) target->mtime = *mtime;
  s->doc->dirty = true;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE SetClass(IStorage* self, REFCLSID clsid) {
  StorageObj* s = self_of(self);
  if (!clsid) return STG_E_INVALIDPOINTER;
  if (HRESULT hr = can_change(s); FAILED(hr)) return hr;
  s->node->clsid = *clsid;
  s->doc->dirty = true;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE SetStateBits(IStorage* self, DWORD bits, DWORD mask) {
  StorageObj* s = self_of(self);
  if (HRESULT hr = can_change(s); FAILED(hr)) return hr;
  s->node->state_bits = (s->node->state_bits & ~mask) | (bits & mask);
  s->doc->dirty = true;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Stat(IStorage* self, STATSTG* out, DWORD flag) {
  StorageObj* s = self_of(self);
  if (s->node->removed) return STG_E_REVERTED;
  const std::u16string& name = s->node == s->doc->tree.root ? s->doc->name : s->node->name;
  HRESULT hr = fill_stat(s->node, name, s->mode, flag, out);
  if (SUCCEEDED(hr)) out->cbSize.QuadPart = 0;
  return hr;
}

const IStorageVtbl kVtbl = {QueryInterface, AddRef,          Release,       CreateStream, OpenStream,  CreateStorage,
                            OpenStorage,    CopyTo,          MoveElementTo, Commit,       Revert,      EnumElements,
                            DestroyElement, RenameElement,   SetElementTimes, SetClass,   SetStateBits, Stat};

bool is_ours(IStorage* s) { return s->lpVtbl == &kVtbl; }

}  // namespace

IStorage* new_storage(Doc* d, cfb::Node* n, DWORD mode) {
  doc_add_ref(d);
  auto* s = new StorageObj{{&kVtbl}, 1, d, n, mode};
  return &s->iface;
}

}  // namespace stg
