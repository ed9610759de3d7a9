// The objects of a storage-file tree: making them in the tree's pool,
// linking them into their storage, and their lifetime. An object lives
// while it has references; the tree holds one on each element in it. A
// replaced element loses the tree's reference only, so a caller that still
// holds it keeps a valid object that answers STG_E_REVERTED.
#include <stdlib.h>
#include <string.h>

#include <new>
#include <vector>

#include "stgfile_local.h"
#include "winnls.h"

namespace kvstgfile {
namespace {

OLECHAR* heap_wide(const std::u16string& w) {
  auto* out = static_cast<OLECHAR*>(malloc((w.size() + 1) * sizeof(OLECHAR)));
  if (!out) return nullptr;
  memcpy(out, w.c_str(), (w.size() + 1) * sizeof(OLECHAR));
  return out;
}

size_t wide_length(const OLECHAR* w) {
  size_t n = 0;
  while (w[n]) ++n;
  return n;
}

char* pool_copy(Tree* tree, const char* text) {
  const size_t n = strlen(text) + 1;
  auto* out = static_cast<char*>(kvstg_alc(tree->pool, static_cast<DWORD>(n), nullptr));
  if (out) memcpy(out, text, n);
  return out;
}

// Every element of the subtree of dir (dir included), collected before any
// is touched.
void collect(Storage* dir, std::vector<Storage*>& storages, std::vector<Stream*>& streams) {
  std::vector<Storage*> todo{dir};
  while (!todo.empty()) {
    Storage* s = todo.back();
    todo.pop_back();
    storages.push_back(s);
    for (Stream* m = s->first_stream; m; m = m->next) streams.push_back(m);
    for (Storage* c = s->first_sub; c; c = c->next) todo.push_back(c);
  }
}

void drop_tree_references(Storage* dir) {
  std::vector<Storage*> storages;
  std::vector<Stream*> streams;
  collect(dir, storages, streams);
  for (Stream* m : streams) m->removed = true;
  for (Storage* s : storages) s->removed = true;
  for (Stream* m : streams) m->iface.lpVtbl->Release(&m->iface);
  for (Storage* s : storages) s->iface.lpVtbl->Release(&s->iface);
}

void finish(Tree* tree) {
  KVSTG_POOL* pool = tree->pool;
  delete tree->path;
  delete tree;
  kvstg_end(pool);
}

// After an object died: a removed one of a living tree goes at once; an
// ended tree goes with its last object.
void after_death(Tree* tree, void* block, char* name) {
  --tree->live;
  if (tree->ended) {
    if (tree->live == 0 && !tree->walking) finish(tree);
    return;
  }
  kvstg_fee(tree->pool, name);
  kvstg_fee(tree->pool, block);
}

}  // namespace

// Only names that convert both ways unchanged are taken: an element is
// found by its wide name and written by its code page 932 one, and the two
// must name each other.
std::u16string wide_name(const char* ansi, uint32_t length) {
  std::u16string out;
  if (length == 0) return out;
  const int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, ansi, static_cast<int>(length), nullptr, 0);
  if (n <= 0) return out;
  out.resize(static_cast<size_t>(n));
  MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, ansi, static_cast<int>(length), reinterpret_cast<LPWSTR>(out.data()),
                      n);
  std::string back(static_cast<size_t>(length) * 2 + 2, '\0');
  BOOL defaulted = FALSE;
  const int m = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, reinterpret_cast<LPCWSTR>(out.data()), n, back.data(),
                                    static_cast<int>(back.size()), nullptr, &defaulted);
  if (defaulted || m != static_cast<int>(length) || memcmp(back.data(), ansi, length) != 0) out.clear();
  return out;
}

char* ansi_name(Tree* tree, const OLECHAR* name) {
  BOOL defaulted = FALSE;
  const int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, name, -1, nullptr, 0, nullptr, &defaulted);
  if (n <= 0 || defaulted) return nullptr;
  auto* out = static_cast<char*>(kvstg_alc(tree->pool, static_cast<DWORD>(n), nullptr));
  if (out) WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, name, -1, out, n, nullptr, nullptr);
  if (out && wide_name(out, static_cast<uint32_t>(n - 1)) != std::u16string(name, wide_length(name))) {
    kvstg_fee(tree->pool, out);
    return nullptr;
  }
  return out;
}

bool same_name(const OLECHAR* a, const OLECHAR* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

bool is_iid(const IID* iid, uint32_t data1) {
  static const BYTE kTail[8] = {0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  return iid && iid->Data1 == data1 && iid->Data2 == 0 && iid->Data3 == 0 && memcmp(iid->Data4, kTail, 8) == 0;
}

Tree* tree_new(uint32_t kind) {
  KVSTG_POOL* pool = kvstg_begin(0);
  if (!pool) return nullptr;
  auto* tree = new (std::nothrow) Tree{pool, nullptr, kind, nullptr, false, false, false, false, 0};
  if (!tree) kvstg_end(pool);
  return tree;
}

namespace {

// A zeroed element block with its two names; null (nothing kept) without
// memory.
template <typename Element>
Element* element_new(Tree* tree, const char* ansi, const OLECHAR* wide, DWORD type, const char* tag) {
  void* block = kvstg_alc(tree->pool, sizeof(Element), nullptr);
  if (!block) return nullptr;
  auto* e = static_cast<Element*>(memset(block, 0, sizeof(Element)));
  e->name = pool_copy(tree, ansi);
  e->stat.pwcsName = heap_wide(std::u16string(wide, wide_length(wide)));
  if (!e->name || !e->stat.pwcsName) {
    free(e->stat.pwcsName);
    kvstg_fee(tree->pool, e->name);
    kvstg_fee(tree->pool, block);
    return nullptr;
  }
  e->stat.type = type;
  strcpy(e->tag, tag);
  e->refs = 2;
  e->tree = tree;
  ++tree->live;
  return e;
}

}  // namespace

Storage* storage_new(Tree* tree, Storage* parent, const char* ansi, const OLECHAR* wide) {
  auto* s = element_new<Storage>(tree, ansi, wide, STGTY_STORAGE, "KV STORAGE");
  if (!s) return nullptr;
  s->iface.lpVtbl = const_cast<IStorageVtbl*>(&kStorageVtbl);
  s->parent = parent;
  s->depth = parent ? parent->depth + 1 : 0;
  return s;
}

Stream* stream_new(Tree* tree, Storage* parent, const char* ansi, const OLECHAR* wide) {
  DataBlob* blob = shmi_CreateDataBlob();
  if (!blob) return nullptr;
  auto* s = element_new<Stream>(tree, ansi, wide, STGTY_STREAM, "KV STREAM");
  if (!s) {
    shmi_DataBlob_Release(blob);
    return nullptr;
  }
  s->iface.lpVtbl = const_cast<IStreamVtbl*>(&kStreamVtbl);
  s->parent = parent;
  s->blob = blob;
  return s;
}

void append_stream(Storage* dir, Stream* s) {
  Stream** at = &dir->first_stream;
  while (*at) at = &(*at)->next;
  *at = s;
  ++dir->streams;
}

void append_storage(Storage* dir, Storage* sub) {
  Storage** at = &dir->first_sub;
  while (*at) at = &(*at)->next;
  *at = sub;
  ++dir->subs;
}

void unlink_stream(Storage* dir, Stream* s) {
  for (Stream** at = &dir->first_stream; *at; at = &(*at)->next)
    if (*at == s) {
      *at = s->next;
      --dir->streams;
      break;
    }
  s->next = nullptr;
  s->removed = true;
  s->iface.lpVtbl->Release(&s->iface);
}

void unlink_storage(Storage* dir, Storage* sub) {
  for (Storage** at = &dir->first_sub; *at; at = &(*at)->next)
    if (*at == sub) {
      *at = sub->next;
      --dir->subs;
      break;
    }
  sub->next = nullptr;
  drop_tree_references(sub);
}

void storage_dead(Storage* s) {
  free(s->stat.pwcsName);
  s->stat.pwcsName = nullptr;
  after_death(s->tree, s, s->name);
}

void stream_dead(Stream* s) {
  free(s->stat.pwcsName);
  s->stat.pwcsName = nullptr;
  shmi_DataBlob_Release(s->blob);
  s->blob = nullptr;
  after_death(s->tree, s, s->name);
}

void tree_end(Tree* tree) {
  tree->ended = true;
  tree->walking = true;
  drop_tree_references(tree->root);
  tree->walking = false;
  if (tree->live == 0) finish(tree);
}

}  // namespace kvstgfile
