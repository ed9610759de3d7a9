// Values and keys of the registry: read into by-reference variables,
// written from values by their registry type, deleted and enumerated.
#include <string.h>

#include <string>
#include <vector>

#include "kvstg.h"
#include "core/api/obcall.h"
#include "core/api/obfield.h"
#include "core/api/obnarray.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfassign.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "winerror.h"
#include "winreg.h"

namespace {

using sf::is_null_item;
using sf::TextArg;

// Script functions that read, write, delete and list registry keys and values. They share one
// path: sf::refuse may end the call, the arguments are taken off the list in order, a null one
// gives a null -1, and only then is the registry touched. What is read goes into a variable passed
// by reference, while the answer itself is just 1 or -1. Key holds an open handle for the length
// of a block, and takes checks the variable's kind before a typed value is stored.
constexpr DWORD kQueryValue = 1, kSetValue = 2, kEnumerateKeys = 8, kWriteAccess = 0x20006;
// A typed value longer than this makes the query fail, and the script gets -1. fnRegistryGet asks
// for the size first and has no such limit.
constexpr DWORD kTypedValueLimit = 2048;
constexpr DWORD kNameBuffer = 260;

// An open key of a key path, closed with the object.
class Key {
 public:
  // An unknown root and a failed open both leave the handle null, so callers must test get before
  // using it. With create, missing keys along the path are made as well.
  Key(const char* path, DWORD access, bool create) {
    uint32_t root = 0;
    const char* below = nullptr;
    if (!FN_RegistryRootKey(path, &root, &below)) return;
    HKEY h = nullptr;
    LONG rc = create ? RegCreateKeyExA((HKEY)(uintptr_t)root, below, 0, const_cast<char*>(""), REG_OPTION_NON_VOLATILE,
                                       access, nullptr, &h, nullptr)
                     : RegOpenKeyExA((HKEY)(uintptr_t)root, below, 0, access, &h);
    if (rc == ERROR_SUCCESS) key_ = h;
  }
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  // A copy would close the same handle a second time.
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// Whether the variable a reference leads to holds values of the type (an
// array of them with array): a value is assigned only to a variable of its
// own kind, since the typed writers store into the target as it stands.
bool takes(obThis* ctx, OT_REFPAK* ref, uint16_t type, bool array) {
  const OT_DATA_NODE* target = ot_refpak_target(ctx, ref);
  // Comparing the array flag as well keeps a single text out of a string array and a list out of a
  // plain string.
  return target && target->type == type && ((target->flags & OT_FLAG_ARRAY) != 0) == array;
}

using sf::assign_blob;
using sf::assign_text;
using sf::assign_texts;
using sf::next_ref;
using sf::pool_of;
using sf::text_copy;
using sf::values_of;

// The strings of a list of zero-terminated strings ended by an empty one.
std::vector<std::string> split_multi(const char* bytes, size_t n) {
  std::vector<std::string> out;
  // The loop stops at an empty string or at the end of the data, so a list without its closing
  // zeros is still split. For the five bytes "a\0b\0\0" it takes "a" at 0 and "b" at 2, then stops
  // at the zero at 4.
  for (size_t pos = 0; pos < n && bytes[pos];) {
    size_t len = strnlen(bytes + pos, n - pos);
    out.emplace_back(bytes + pos, len);
    pos += len + 1;
  }
  return out;
}

// The texts of a one-dimensional string array, joined as a list of
// zero-terminated strings with one more zero; false for another array.
bool join_multi(obThis* ctx, const OT_DATA_NODE* target, std::string* out) {
  OB_ARRAY_INFO* info = target ? ob_get_array_info(ctx, target) : nullptr;
  bool ok = info && info->dim_count == 1;
  if (ok) {
    // The count is worked out in 64 bits, so bounds far apart do not overflow. Bounds of 1 to 0
    // give no items, and only the closing zero is written.
    const int64_t count = (int64_t)info->dims[0].upper - info->dims[0].lower + 1;
    for (int64_t i = 0; i < count; ++i) {
      // Items are addressed from 0 whatever the lower bound is. One that does not exist or is null
      // is written as an empty string.
      auto* item = (OT_DATA_NODE*)ob_narray_existing_item(info->array, (uint32_t)i);
      const char* text = item && !(item->flags & OT_FLAG_NULL) ? (const char*)ot_get_valptr(ctx, item) : nullptr;
      *out += text ? text : "";
      *out += '\0';
    }
    *out += '\0';
  }
  ob_free_memory(ctx, info);
  return ok;
}

// Enumerates the names of sub-keys or values into a new string array.
int32_t enumerate(obThis* ctx, const char* script_name, bool keys) {
  if (sf::refuse(ctx, script_name)) return 1;
  TextArg path(ctx);
  OT_REFPAK* ref = next_ref(ctx);
  if (path.null()) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  Key key(path.text(), keys ? kEnumerateKeys : kQueryValue, false);
  if (!key.get() || !ref) {
    sf::return_int(ctx, -1);
    return 1;
  }
  std::vector<std::string> names;
  // The index runs until the first call that does not succeed, which is also how the registry
  // reports the end of the list.
  for (DWORD i = 0;; ++i) {
    char name[kNameBuffer];
    // The size must be set again on each turn, because the call replaces it with the length of the
    // name found. Otherwise a long name after a short one would no longer fit.
    DWORD size = sizeof name;
    LONG rc = keys ? RegEnumKeyExA(key.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr)
                   : RegEnumValueA(key.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) break;
    names.emplace_back(name, size);
  }
  // The variable is assigned once, after all names are collected. A key without entries therefore
  // gives an empty array and the answer 1.
  sf::return_int(ctx, assign_texts(ctx, ref, names) ? 1 : -1);
  return 1;
}

}  // namespace

SF_HANDLER(fnRegistryGet) {
  if (sf::refuse(ctx, "RegistryGet")) return 1;
  TextArg path(ctx), name(ctx);
  OT_REFPAK* ref = next_ref(ctx);
  if (path.null() || name.null()) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  Key key(path.text(), kQueryValue, false);
  DWORD type = 0, size = 0;
  // This first query passes no buffer and brings only type and size, so a value that is not text
  // is turned down before its data is read.
  bool ok = ref && key.get() && RegQueryValueExA(key.get(), name.text(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ);
  if (ok) {
    // The extra zero byte ends the text even if the value was stored without one.
    std::vector<char> data(size + 1, '\0');
    ok = RegQueryValueExA(key.get(), name.text(), nullptr, &type, (LPBYTE)data.data(), &size) == ERROR_SUCCESS &&
         assign_text(ctx, ref, data.data(), size);
  }
  sf::return_int(ctx, ok ? 1 : -1);
  return 1;
}

SF_HANDLER(fnRegistryGet2) {
  if (sf::refuse(ctx, "RegistryGet")) return 1;
  TextArg path(ctx), name(ctx);
  // The type has to be taken off the list to reach the reference behind it, but only its being
  // null matters. Its value is not used.
  OT_DATA_NODE* type_arg = ot_get_next_evaled_arg(ctx);
  const bool type_null = is_null_item(type_arg);
  if (type_arg) ot_free_val_ptr(ctx, type_arg);
  OT_REFPAK* ref = next_ref(ctx);
  if (path.null() || name.null() || type_null) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  Key key(path.text(), kQueryValue, false);
  uint8_t data[kTypedValueLimit];
  DWORD type = 0, size = sizeof data;
  bool ok = ref && key.get() && RegQueryValueExA(key.get(), name.text(), nullptr, &type, data, &size) == ERROR_SUCCESS;
  if (ok) {
    // The value's own type decides what the variable gets.
    switch (type) {
      case REG_SZ:
      case REG_EXPAND_SZ:
      case REG_LINK:
        ok = takes(ctx, ref, OT_STRING, false) && assign_text(ctx, ref, (const char*)data, size);
        break;
      case REG_BINARY:
        ok = takes(ctx, ref, OT_BLOB, false) && assign_blob(ctx, ref, data, size);
        break;
      case REG_DWORD:
      case REG_DWORD_BIG_ENDIAN: {
        uint32_t v = 0;
        // Fewer than four bytes fill the low end of the number on a little-endian machine: the
        // bytes 34 12 give 0x1234. The big-endian type is not swapped, and fnRegistrySet2 does not
        // swap it either, so a number comes back as it was written.
        memcpy(&v, data, size < sizeof v ? size : sizeof v);
        ok = takes(ctx, ref, OT_ULONG, false) && ot_assign_ref_ulong(ctx, ref, v, 0);
        break;
      }
      case REG_MULTI_SZ:
        ok = takes(ctx, ref, OT_STRING, true) && assign_texts(ctx, ref, split_multi((const char*)data, size));
        break;
      // Other types leave the variable as it was and give -1.
      default:
        ok = false;
    }
  }
  sf::return_int(ctx, ok ? 1 : -1);
  return 1;
}

SF_HANDLER(fnRegistrySet) {
  if (sf::refuse(ctx, "RegistrySet")) return 1;
  TextArg path(ctx), name(ctx), value(ctx);
  if (path.null() || name.null() || value.null()) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  // The key is made if it is missing, which is why the null check comes first: a call with a null
  // argument creates nothing.
  Key key(path.text(), kSetValue, true);
  // The length includes the closing zero, as the registry expects for texts.
  bool ok = key.get() && RegSetValueExA(key.get(), name.text(), 0, REG_SZ, (const BYTE*)value.text(),
                                        (DWORD)strlen(value.text()) + 1) == ERROR_SUCCESS;
  sf::return_int(ctx, ok ? 1 : -1);
  return 1;
}

SF_HANDLER(fnRegistrySet2) {
  if (sf::refuse(ctx, "RegistrySet")) return 1;
  TextArg path(ctx), name(ctx);
  int32_t type_null = 0;
  const int32_t type = ot_get_simple_intarg(ctx, &type_null);
  std::string bytes;
  bool value_null = true;
  // The type decides how the next argument is read, so it must be known before the value is
  // fetched. A null type counts as 0 and falls to the default.
  switch (type_null ? 0 : type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_LINK: {
      TextArg text(ctx);
      value_null = text.null();
      bytes.assign(text.text(), strlen(text.text()) + 1);
      break;
    }
    case REG_BINARY: {
      OT_DATA_NODE* blob = ot_get_next_evaled_arg(ctx);
      value_null = is_null_item(blob);
      const uint8_t* body = value_null ? nullptr : (const uint8_t*)ot_get_valptr(ctx, blob);
      // A blob starts with its length in four bytes, followed by the data. The data is copied out
      // before the argument is freed below.
      if (body) {
        uint32_t n;
        memcpy(&n, body, sizeof n);
        bytes.assign((const char*)body + 4, n);
      }
      if (blob) ot_free_val_ptr(ctx, blob);
      break;
    }
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN: {
      int32_t n = 0;
      const uint32_t v = ot_get_ulongarg(ctx, &n);
      value_null = n != 0;
      bytes.assign((const char*)&v, sizeof v);
      break;
    }
    case REG_MULTI_SZ: {
      OT_REFPAK* ref = next_ref(ctx);
      if (ref && !join_multi(ctx, ot_refpak_target(ctx, ref), &bytes)) {
        sf::return_int(ctx, -1, true);  // an array of more than one dimension
        return 1;
      }
      value_null = ref == nullptr;
      break;
    }
    default:
      // For an unknown type the value is not read and not treated as null, so the call ends with a
      // plain -1. Only a null type makes the answer null.
      value_null = type_null != 0;
  }
  if (path.null() || name.null() || type_null || value_null) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  bool ok = false;
  // The range covers exactly the types handled above. The check comes before the key is opened, so
  // neither a wrong type nor an empty blob leaves a new key behind.
  if (type >= REG_SZ && type <= REG_MULTI_SZ && !(type == REG_BINARY && bytes.empty())) {
    Key key(path.text(), kSetValue, true);
    ok = key.get() && RegSetValueExA(key.get(), name.text(), 0, (DWORD)type, (const BYTE*)bytes.data(),
                                     (DWORD)bytes.size()) == ERROR_SUCCESS;
  }
  sf::return_int(ctx, ok ? 1 : -1);
  return 1;
}

SF_HANDLER(fnRegistryDelete) {
  if (sf::refuse(ctx, "RegistryDelete")) return 1;
  TextArg path(ctx), name(ctx);
  if (path.null() || name.null()) {
    sf::return_int(ctx, -1, true);
    return 1;
  }
  bool ok = false;
  uint32_t root = 0;
  const char* below = nullptr;
  // An empty name means the key itself, which is deleted through its root without being opened.
  // The registry refuses this for a key that still has sub-keys.
  if (!*name.text()) {
    ok = FN_RegistryRootKey(path.text(), &root, &below) && RegDeleteKeyA((HKEY)(uintptr_t)root, below) == ERROR_SUCCESS;
  } else {
    // The key is opened but not created, so deleting a value below a missing key gives -1 and
    // makes nothing.
    Key key(path.text(), kWriteAccess, false);
    ok = key.get() && RegDeleteValueA(key.get(), name.text()) == ERROR_SUCCESS;
  }
  sf::return_int(ctx, ok ? 1 : -1);
  return 1;
}

SF_HANDLER(fnRegistryKeys) { return enumerate(ctx, "RegistryKeys", true); }
SF_HANDLER(fnRegistryValues) { return enumerate(ctx, "RegistryValues", false); }
