// The registry interface over a key of the platform registry: every
// operation is the platform call on the object's key, its error mapped to
// a registry result; keys opened or created through it are wrapped in new
// objects that own them.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "kvregistry_local.h"

using namespace kvregobj;

namespace {

// The first room of names and texts read; a larger one is asked for when
// the platform reports that it does not fit.
constexpr DWORD kNameRoom = 2048;
// The longest name a key or value can have, and its terminator: the room
// of the second read when the platform does not report the size a name
// needs.
constexpr DWORD kLongestName = 16384;
// A reported size below 2048 cannot be what the name needs, since that much room was already
// offered, so it counts as not reported. 3000 gives 3001, with one more for the terminator, while
// 12 gives 16384.
DWORD second_name_room(DWORD reported) { return reported >= kNameRoom ? reported + 1 : kLongestName; }
// The room a number's text is read into.
constexpr DWORD kNumberRoom = 40;

// The shared counting helpers expect face first and count right after it. owns_key tells destroy
// whether the handle is closed with the object; it is FALSE only for a root that
// KV_CreateNTRegistry wraps directly.
struct NTRegistry {
  KvRegistry face;
  volatile LONG count;
  HKEY key;
  BOOL owns_key;
};

NTRegistry* from(KvRegistry* r) { return reinterpret_cast<NTRegistry*>(r); }
HKEY key_of(KvRegistry* r) { return from(r)->key; }

// Declared ahead because hand_out needs it, while its definition needs kTable, which lists methods
// that call hand_out.
HRESULT wrap(HKEY key, BOOL owns, KvRegistry** out);

void destroy(KvRegistry* self) {
  NTRegistry* r = from(self);
  if (r->owns_key) RegCloseKey(r->key);
  free(r);
}
constexpr auto query = counted_query<KvRegistry, &IID_KvRegistry>;
constexpr auto add = counted_add<KvRegistry>;
constexpr auto release = counted_release<KvRegistry, destroy>;

// The opened key handed out as a new owning object; closed again when no
// object can be made for it.
HRESULT hand_out(LONG error, HKEY opened, KvRegistry** out) {
  if (error != ERROR_SUCCESS) return result_of(error);
  const HRESULT hr = wrap(opened, TRUE, out);
  if (FAILED(hr)) RegCloseKey(opened);
  return hr;
}

HRESULT STDMETHODCALLTYPE create_key(KvRegistry* self, IValueString* name, ULONG access, KvRegistry** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  HKEY opened = nullptr;
  // The platform opens the key if it already exists. The last argument, which would tell a new key
  // from an old one, is null, so callers cannot distinguish the two.
  const LONG error = RegCreateKeyExA(key_of(self), text_of(name), 0, const_cast<char*>(""), 0, access, nullptr,
                                     &opened, nullptr);
  return hand_out(error, opened, out);
}

HRESULT STDMETHODCALLTYPE open_key(KvRegistry* self, IValueString* name, ULONG access, KvRegistry** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  HKEY opened = nullptr;
  const LONG error = RegOpenKeyExA(key_of(self), text_of(name), 0, access, &opened);
  return hand_out(error, opened, out);
}

// Deletes the subkey of the key with everything below it, depth first. A
// key below that cannot be deleted ends the walk with its error: asking for
// index 0 again would find the same key for ever.
LONG delete_tree(HKEY parent, const char* name) {
  LONG error = RegDeleteKeyA(parent, name);
  // Access denied is taken as a sign that the key may still have subkeys; success or any other
  // error is final. For a key A with children B and C, the first delete is refused, B and C are
  // deleted inside the loop, and the last line deletes A.
  if (error != ERROR_ACCESS_DENIED) return error;
  HKEY key = nullptr;
  error = RegOpenKeyExA(parent, name, 0, KEY_ALL_ACCESS, &key);
  if (error != ERROR_SUCCESS) return error;
  // Each level of recursion has its own buffer on the stack, so deep trees cost about 2 KB per
  // level.
  char child[kNameRoom + 1];
  for (;;) {
    // The call overwrites size with the length of the name found, so the full room has to be set
    // again on every pass.
    DWORD size = sizeof child;
    // Index 0 is right each time because the child found before it is gone by now. Any failure
    // ends the loop, not just the end of the list; if children remain, the final delete reports
    // the error.
    if (RegEnumKeyExA(key, 0, child, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    error = delete_tree(key, child);
    if (error != ERROR_SUCCESS) {
      RegCloseKey(key);
      return error;
    }
  }
  // The handle is closed before the key itself is deleted.
  RegCloseKey(key);
  return RegDeleteKeyA(parent, name);
}

HRESULT STDMETHODCALLTYPE delete_key(KvRegistry* self, IValueString* name) {
  const char* text = text_of(name);
  if (text == nullptr) return E_INVALIDARG;
  return result_of(delete_tree(key_of(self), text));
}

HRESULT STDMETHODCALLTYPE enum_key(KvRegistry* self, ULONG index, IValueString** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  std::vector<char> name(kNameRoom);
  // On input size is the room with the terminator; after a success it is the length without it.
  DWORD size = kNameRoom;
  LONG error = RegEnumKeyExA(key_of(self), index, name.data(), &size, nullptr, nullptr, nullptr, nullptr);
  if (error == ERROR_MORE_DATA || error == ERROR_INSUFFICIENT_BUFFER) {
    name.resize(second_name_room(size));
    size = static_cast<DWORD>(name.size());
    error = RegEnumKeyExA(key_of(self), index, name.data(), &size, nullptr, nullptr, nullptr, nullptr);
  }
  if (error != ERROR_SUCCESS) return result_of(error);
  *out = make_string(name.data());
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE enum_string_value(KvRegistry* self, ULONG index, IValueString** name_out,
                                            IValueString** text_out) {
  if (name_out == nullptr || text_out == nullptr) return E_INVALIDARG;
  *name_out = *text_out = nullptr;
  std::vector<char> name(kNameRoom), data(kNameRoom);
  DWORD name_size = kNameRoom, data_size = kNameRoom, type = 0;
  LONG error = RegEnumValueA(key_of(self), index, name.data(), &name_size, nullptr, &type,
                             reinterpret_cast<BYTE*>(data.data()), &data_size);
  if (error == ERROR_MORE_DATA || error == ERROR_INSUFFICIENT_BUFFER) {
    // The platform reports both sizes needed.
    name.resize(second_name_room(name_size));
    // Either the name or the data may have been too long, so each is sized on its own: data of
    // 5000 bytes gets 5001, data that already fitted keeps 2048.
    data.resize(data_size > kNameRoom ? data_size + 1 : kNameRoom);
    name_size = static_cast<DWORD>(name.size());
    data_size = static_cast<DWORD>(data.size());
    error = RegEnumValueA(key_of(self), index, name.data(), &name_size, nullptr, &type,
                          reinterpret_cast<BYTE*>(data.data()), &data_size);
  }
  if (error != ERROR_SUCCESS) return result_of(error);
  // Only REG_SZ passes here, whereas query_string_value takes REG_EXPAND_SZ as well.
  if (type != REG_SZ) return KV_E_REG_NOTTEXT;
  // Stored text need not end in a zero, so one is added after the data. "abc" stored as 3 bytes
  // gets it at index 3; stored with its own terminator, it gets a second one at index 4, which
  // changes nothing.
  data.resize(data_size + 1);
  data[data_size] = '\0';
  *name_out = make_string(name.data());
  *text_out = make_string(data.data());
  // The caller receives both strings or neither; if one could not be made, the other is released.
  if (*name_out && *text_out) return S_OK;
  if (*name_out) (*name_out)->lpVtbl->Release(*name_out);
  if (*text_out) (*text_out)->lpVtbl->Release(*text_out);
  *name_out = *text_out = nullptr;
  return E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE enum_value(KvRegistry* self, ULONG index, IValueString** name_out, ULONG* type,
                                     BYTE* data, ULONG* size) {
  if (name_out == nullptr || size == nullptr) return E_INVALIDARG;
  *name_out = nullptr;
  std::vector<char> name(kNameRoom);
  // data_size starts as the caller's room and comes back as the size used or needed, so *size
  // stays intact for the comparison below.
  DWORD name_size = kNameRoom, data_size = *size, kind = 0;
  LONG error = RegEnumValueA(key_of(self), index, name.data(), &name_size, nullptr, &kind, data, &data_size);
  if (error == ERROR_MORE_DATA || error == ERROR_INSUFFICIENT_BUFFER) {
    // Only a longer name is read again; data that does not fit the
    // caller's buffer is answered with the size it needs.
    if (data_size > *size) {
      *size = data_size;
      // The name is not delivered in this case: *name_out stays null and *size tells the caller
      // how much room to bring for the same index.
      return KV_E_REG_BUFFERSMALL;
    }
    name.resize(second_name_room(name_size));
    name_size = static_cast<DWORD>(name.size());
    // The first call overwrote data_size, so the caller's room is restored before the second read.
    data_size = *size;
    error = RegEnumValueA(key_of(self), index, name.data(), &name_size, nullptr, &kind, data, &data_size);
  }
  if (error != ERROR_SUCCESS) return result_of(error);
  if (type) *type = kind;
  *size = data_size;
  *name_out = make_string(name.data());
  return *name_out ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE set_string_value(KvRegistry* self, IValueString* name, IValueString* text) {
  const char* value = text_of(text);
  if (value == nullptr) return E_INVALIDARG;
  // The terminator is stored with the text, so "abc" is written as 4 bytes. A null name reaches
  // the platform as null, which there means the key's default value.
  return result_of(RegSetValueExA(key_of(self), text_of(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                  static_cast<DWORD>(strlen(value) + 1)));
}

// Numbers are kept as decimal text of type REG_SZ, not as REG_DWORD: -7 is stored as "-7" and its
// terminator, 3 bytes. query_number_value reads this form back.
HRESULT STDMETHODCALLTYPE set_number_value(KvRegistry* self, IValueString* name, LONG number) {
  char text[16];
  snprintf(text, sizeof text, "%d", static_cast<int>(number));
  return result_of(RegSetValueExA(key_of(self), text_of(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                  static_cast<DWORD>(strlen(text) + 1)));
}

HRESULT STDMETHODCALLTYPE set_value(KvRegistry* self, IValueString* name, ULONG type, const BYTE* data, ULONG size) {
  return result_of(RegSetValueExA(key_of(self), text_of(name), 0, type, data, size));
}

HRESULT STDMETHODCALLTYPE query_string_value(KvRegistry* self, IValueString* name, IValueString** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  std::vector<char> data(kNameRoom);
  DWORD size = kNameRoom, type = 0;
  LONG error = RegQueryValueExA(key_of(self), text_of(name), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                                &size);
  if (error == ERROR_MORE_DATA || error == ERROR_INSUFFICIENT_BUFFER) {
    // After this error size holds the bytes needed; the value is read a second time into that much
    // room and one byte more.
    data.resize(size + 1);
    size = static_cast<DWORD>(data.size());
    error = RegQueryValueExA(key_of(self), text_of(name), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                             &size);
  }
  if (error != ERROR_SUCCESS) return result_of(error);
  // REG_EXPAND_SZ text is returned as stored, with its environment variables not expanded.
  if (type != REG_SZ && type != REG_EXPAND_SZ) return KV_E_REG_NOTTEXT;
  data.resize(size + 1);
  data[size] = '\0';
  *out = make_string(data.data());
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE query_number_value(KvRegistry* self, IValueString* name, LONG* out) {
  if (out == nullptr) return E_INVALIDARG;
  // The buffer is zeroed and one byte longer than the size passed to the platform, so text[40]
  // stays zero and parsing stops even if the stored text fills all 40 bytes without a terminator.
  char text[kNumberRoom + 1] = {};
  DWORD size = kNumberRoom, type = 0;
  const LONG error =
      RegQueryValueExA(key_of(self), text_of(name), nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  // Data longer than 40 bytes is not read again; it ends here as KV_E_REG_BUFFERSMALL.
  if (error != ERROR_SUCCESS) return result_of(error);
  return parse_decimal(text, out) ? S_OK : KV_E_REG_NOTNUMBER;
}

HRESULT STDMETHODCALLTYPE query_value(KvRegistry* self, IValueString* name, ULONG* type, BYTE* data, ULONG* size) {
  DWORD kind = 0;
  // size goes straight to the platform: room on input, bytes used or needed on return. Data that
  // does not fit gives KV_E_REG_BUFFERSMALL with the needed size in *size.
  const LONG error = RegQueryValueExA(key_of(self), text_of(name), nullptr, &kind, data, size);
  if (type) *type = kind;
  return result_of(error);
}

HRESULT STDMETHODCALLTYPE delete_value(KvRegistry* self, IValueString* name) {
  return result_of(RegDeleteValueA(key_of(self), text_of(name)));
}

// The entries are matched by position, so their order must follow the interface's.
const KvRegistryVtbl kTable = {query,           add,           release,          create_key,       open_key,
                               delete_key,      enum_key,      enum_string_value, enum_value,      set_string_value,
                               set_number_value, set_value,    query_string_value, query_number_value, query_value,
                               delete_value};

// On failure the key is left open even when owns is TRUE; hand_out and KV_CreateNTRegistry close
// it themselves. On success an owned key belongs to the object and is closed at its last release.
HRESULT wrap(HKEY key, BOOL owns, KvRegistry** out) {
  auto* r = static_cast<NTRegistry*>(calloc(1, sizeof(NTRegistry)));
  if (r == nullptr) return E_OUTOFMEMORY;
  r->face.lpVtbl = &kTable;
  r->count = 1;
  r->key = key;
  r->owns_key = owns;
  *out = &r->face;
  return S_OK;
}

}  // namespace

extern "C" {

KVEXPORT HRESULT KVAPI KV_CreateNTRegistry(HKEY root, IValueString* path, REGSAM access, KvRegistry** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  const char* text = text_of(path);
  if (text == nullptr) return E_INVALIDARG;
  // An empty path wraps the root itself without owning it: access is not used, and the root handle
  // has to stay open as long as the object is in use.
  if (*text == '\0') return wrap(root, FALSE, out);
  HKEY opened = nullptr;
  // The requested access selects the call. With KEY_CREATE_SUB_KEY, which KEY_WRITE includes, a
  // missing path is created; with KEY_READ alone it is an error.
  const LONG error = (access & KEY_CREATE_SUB_KEY)
                         ? RegCreateKeyExA(root, text, 0, const_cast<char*>(""), 0, access, nullptr, &opened, nullptr)
                         : RegOpenKeyExA(root, text, 0, access, &opened);
  // Every platform error becomes E_FAIL here, so the caller cannot tell a missing key from a
  // refused one, as it can with open_key.
  if (error != ERROR_SUCCESS) return E_FAIL;
  const HRESULT hr = wrap(opened, TRUE, out);
  if (FAILED(hr)) RegCloseKey(opened);
  return hr;
}

}  // extern "C"
