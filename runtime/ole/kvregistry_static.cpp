// The read-only registry over a table compiled into a program: keys and
// values found by name without regard to case, value texts with the
// program's and the runtime library's directories put in for "%1" and
// "%2".
#include <stdlib.h>
#include <string.h>

#include <string>

#include <kvcrt.h>

#include "kvregistry_local.h"
#include "moduledir_local.h"

using namespace kvregobj;

namespace {

// Keys nest at most this deep, the root included.
constexpr int kDeepest = 64;

// The interface struct comes first, so a KvRegistry pointer and a StaticRegistry pointer hold the
// same address; from() casts on that ground, and a field put before it would break every method.
struct StaticRegistry {
  KvRegistry face;
  volatile LONG count;
  // Borrowed: it points into the caller's table, which has to outlive each registry object opened
  // over it.
  KvStaticRegistryEntry* entry;
};

StaticRegistry* from(KvRegistry* r) { return reinterpret_cast<StaticRegistry*>(r); }

const char* name_of(const KvStaticRegistryEntry* e) { return e->name ? e->name : ""; }
const char* data_of(const KvStaticRegistryEntry* e) { return e->data ? e->data : ""; }

// The first name need not end at a_length, as it may be one component within a path. Comparing
// byte lengths first keeps a prefix from matching: "Vend" is no match for "Vendor". _mbsnbicmp
// counts bytes too, so both lengths are in the same unit.
bool same_name(const char* a, size_t a_length, const char* b) {
  const size_t b_length = strlen(b);
  if (a_length != b_length) return false;
  return _mbsnbicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b), a_length) ==
         0;
}

// The two directories, found once per process.
struct Directories {
  std::string program;
  std::string runtime;
};
// The local static is built by the first caller, and later calls only read it. If the module
// lookup fails, the runtime directory stays empty and "%2" expands to nothing.
const Directories& directories() {
  static const Directories found = [] {
    Directories d;
    module_directory(nullptr, &d.program);
    HMODULE runtime = nullptr;
    // The address of the exported function picks out the module holding this code, be it a library
    // or the program itself. The reference count is left unchanged, so no FreeLibrary is due.
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&KV_CreateStaticRegistry), &runtime))
      module_directory(runtime, &d.runtime);
    return d;
  }();
  return found;
}

// One pass from left to right; inserted directories are not scanned again. "50%%" gives "50%",
// while "%x and %" comes back as it was: an unknown letter keeps its percent sign, and a last "%"
// sees only the terminator in p[1].
std::string expand(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '%' && p[1] == '1') {
      out += directories().program;
      ++p;
    } else if (*p == '%' && p[1] == '2') {
      out += directories().runtime;
      ++p;
    } else if (*p == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// The index-th child of that kind.
KvStaticRegistryEntry* child_at(KvStaticRegistryEntry* key, ULONG kind, ULONG index) {
  // The index is counted down only on entries of the wanted kind, since && skips the decrement for
  // others. With children value, key, value, index 1 of the values is the third entry.
  for (KvStaticRegistryEntry* c = key->child; c; c = c->next)
    if (c->kind == kind && index-- == 0) return c;
  return nullptr;
}

// The first child of that kind and name (null: the empty name).
KvStaticRegistryEntry* child_named(KvStaticRegistryEntry* key, ULONG kind, const char* name, size_t length) {
  // With two entries of the same kind and name, the earlier one in the table wins.
  for (KvStaticRegistryEntry* c = key->child; c; c = c->next)
    if (c->kind == kind && same_name(name, length, name_of(c))) return c;
  return nullptr;
}

// A null name means the same as an empty one, the key's default value.
KvStaticRegistryEntry* value_named(KvRegistry* self, IValueString* name) {
  const char* text = text_of(name);
  if (text == nullptr) text = "";
  return child_named(from(self)->entry, KV_STATIC_VALUE, text, strlen(text));
}

// Declared ahead because open_key calls it, while its body needs kTable, which in turn names
// open_key.
HRESULT wrap(KvStaticRegistryEntry* entry, KvRegistry** out);

// Only the object goes; the entry it points to is part of the caller's table.
void destroy(KvRegistry* self) {
  free(from(self));
}
constexpr auto query = counted_query<KvRegistry, &IID_KvRegistry>;
constexpr auto add = counted_add<KvRegistry>;
constexpr auto release = counted_release<KvRegistry, destroy>;

// The path's keys one component after the other; an empty path (or none)
// is this key itself.
HRESULT STDMETHODCALLTYPE open_key(KvRegistry* self, IValueString* name, ULONG, KvRegistry** out) {
  // The access argument has no name and no effect. The result is an object of its own with its own
  // count, so it does not depend on this one staying alive.
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  const char* path = text_of(name);
  KvStaticRegistryEntry* key = from(self)->entry;
  if (path != nullptr && *path != '\0') {
    for (const char* p = path;;) {
      // Steps by whole multibyte characters, since the second byte of a double-byte character can
      // have the value of a backslash and would split the name there.
      const char* end = p;
      while (*end && *end != '\\') end += _mbclen(reinterpret_cast<const unsigned char*>(end));
      // For "SOFTWARE\vendor" the first round looks for 8 bytes below this key, the second for 6
      // bytes below the key just found. Two backslashes in a row, or one at the end, give a
      // component of length 0, which matches only a key with an empty name.
      key = child_named(key, KV_STATIC_KEY, p, static_cast<size_t>(end - p));
      if (key == nullptr) return KV_E_REG_NOTFOUND;
      if (*end == '\0') break;
      p = end + 1;
    }
  }
  return wrap(key, out);
}

HRESULT STDMETHODCALLTYPE enum_key(KvRegistry* self, ULONG index, IValueString** name) {
  if (name == nullptr) return E_INVALIDARG;
  *name = nullptr;
  KvStaticRegistryEntry* c = child_at(from(self)->entry, KV_STATIC_KEY, index);
  if (c == nullptr) return KV_E_REG_NOMOREITEMS;
  *name = make_string(name_of(c));
  return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE enum_string_value(KvRegistry* self, ULONG index, IValueString** name, IValueString** text) {
  if (name == nullptr || text == nullptr) return E_INVALIDARG;
  *name = *text = nullptr;
  // Texts come out as the table has them, with "%1" and "%%" still in place; only
  // query_string_value and query_value expand.
  KvStaticRegistryEntry* c = child_at(from(self)->entry, KV_STATIC_VALUE, index);
  if (c == nullptr) return KV_E_REG_NOMOREITEMS;
  *name = make_string(name_of(c));
  *text = make_string(data_of(c));
  // The caller gets both strings or neither: if one could not be made, the other is released and
  // both outputs go back to null.
  if (*name && *text) return S_OK;
  if (*name) (*name)->lpVtbl->Release(*name);
  if (*text) (*text)->lpVtbl->Release(*text);
  *name = *text = nullptr;
  return E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE enum_value(KvRegistry* self, ULONG index, IValueString** name, ULONG* type, BYTE* data,
                                     ULONG* size) {
  if (name == nullptr || size == nullptr) return E_INVALIDARG;
  *name = nullptr;
  KvStaticRegistryEntry* c = child_at(from(self)->entry, KV_STATIC_VALUE, index);
  if (c == nullptr) return KV_E_REG_NOMOREITEMS;
  if (type) *type = REG_SZ;
  const ULONG needed = static_cast<ULONG>(strlen(data_of(c)) + 1);
  // Null data asks for the size and gets KV_E_REG_BUFFERSMALL however large *size is, unlike
  // query_value. The name is still null on this path, so there is nothing to release.
  if (data == nullptr || needed > *size) {
    *size = needed;
    return KV_E_REG_BUFFERSMALL;
  }
  *name = make_string(name_of(c));
  if (*name == nullptr) return E_OUTOFMEMORY;
  memcpy(data, data_of(c), needed);
  *size = needed;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE query_string_value(KvRegistry* self, IValueString* name, IValueString** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  KvStaticRegistryEntry* v = value_named(self, name);
  if (v == nullptr) return KV_E_REG_NOTFOUND;
  *out = make_string(expand(data_of(v)).c_str());
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The digits are read from the text as written, without expanding placeholders.
HRESULT STDMETHODCALLTYPE query_number_value(KvRegistry* self, IValueString* name, LONG* out) {
  if (out == nullptr) return E_INVALIDARG;
  KvStaticRegistryEntry* v = value_named(self, name);
  if (v == nullptr) return KV_E_REG_NOTFOUND;
  return parse_decimal(data_of(v), out) ? S_OK : KV_E_REG_NOTNUMBER;
}

HRESULT STDMETHODCALLTYPE query_value(KvRegistry* self, IValueString* name, ULONG* type, BYTE* data, ULONG* size) {
  if (size == nullptr) return E_INVALIDARG;
  KvStaticRegistryEntry* v = value_named(self, name);
  if (v == nullptr) return KV_E_REG_NOTFOUND;
  if (type) *type = REG_SZ;
  const std::string text = expand(data_of(v));
  // The size counts the terminator and is taken after expansion, so it can differ from what
  // enum_value reports for the same value.
  const ULONG needed = static_cast<ULONG>(text.size() + 1);
  // The caller's room has to be read before the needed size overwrites it. Null data with enough
  // room succeeds and only reports the size.
  const ULONG room = *size;
  *size = needed;
  if (needed > room) return KV_E_REG_BUFFERSMALL;
  if (data) memcpy(data, text.c_str(), needed);
  return S_OK;
}

// The position decides which method a slot serves, so the order must follow KvRegistryVtbl. The
// no_ entries fill the writing methods; no_delete stands in two slots, for keys and for values.
const KvRegistryVtbl kTable = {query,         add,      release,          no_create,         open_key,
                               no_delete,     enum_key, enum_string_value, enum_value,       no_set_string,
                               no_set_number, no_set,   query_string_value, query_number_value, query_value,
                               no_delete};

HRESULT wrap(KvStaticRegistryEntry* entry, KvRegistry** out) {
  auto* r = static_cast<StaticRegistry*>(calloc(1, sizeof(StaticRegistry)));
  if (r == nullptr) return E_OUTOFMEMORY;
  r->face.lpVtbl = &kTable;
  // The new object starts with one reference, which passes to the caller.
  r->count = 1;
  r->entry = entry;
  *out = &r->face;
  return S_OK;
}

// Links every key and value behind the one before it on its level, or as
// the first child of its key; false for a table whose root is no key or
// whose keys nest deeper than allowed. The walk ends at the end of the
// table or of the root key.
bool link(KvStaticRegistryEntry* table) {
  if (table->kind != KV_STATIC_KEY) return false;
  struct Level {
    KvStaticRegistryEntry* key;
    KvStaticRegistryEntry* last;
  };
  // A stack of the keys still open: levels[depth - 1] is the innermost, and its last is the child
  // the next sibling is hung behind, or null before the first child.
  Level levels[kDeepest];
  int depth = 1;
  levels[0] = {table, nullptr};
  table->child = table->next = nullptr;
  for (KvStaticRegistryEntry* e = table + 1; e->kind != KV_STATIC_END_TABLE; ++e) {
    if (e->kind == KV_STATIC_END_KEY) {
      // The end of the root key closes the walk, so entries after it are neither read nor linked.
      if (--depth == 0) break;
      continue;
    }
    if (e->kind != KV_STATIC_KEY && e->kind != KV_STATIC_VALUE) return false;
    // Old links are cleared, so a table linked before comes out the same the second time.
    e->child = e->next = nullptr;
    Level& level = levels[depth - 1];
    if (level.last)
      level.last->next = e;
    else
      level.key->child = e;
    level.last = e;
    if (e->kind == KV_STATIC_KEY) {
      // Checked before the push: with 64 keys open the array is full, and a key below them is
      // refused. A value at that depth is still fine, as it opens no level.
      if (depth == kDeepest) return false;
      levels[depth++] = {e, nullptr};
    }
  }
  return true;
}

}  // namespace

extern "C" {

// The links are written into the caller's table, so it must be writable as well as long-lived.
KVEXPORT HRESULT KVAPI KV_CreateStaticRegistry(KvStaticRegistryEntry* table, KvRegistry** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (table == nullptr || !link(table)) return E_INVALIDARG;
  // Finds the directories now, so later lookups only read the strings.
  directories();
  return wrap(table, out);
}

}  // extern "C"
