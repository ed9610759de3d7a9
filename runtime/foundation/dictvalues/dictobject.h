// The dictionary object behind both dictionary interfaces, and the
// operations both interface tables share.
#ifndef KV_DICTVALUES_DICTOBJECT_H
#define KV_DICTVALUES_DICTOBJECT_H

#include <stddef.h>

#include "foundation/values/valueobject.h"
#include "kvdictvalue.h"

struct DictEntry {
  DictEntry* next;
  DictEntry* prev;
  IUnknown* item;     // one counted reference
  IValueString* key;  // one counted reference; null for an integer key
  ULONG number;       // the integer key; 0 with a key string
  const char* text;   // the key string's text, valid while key is held
};

struct DictValue {
  IValueUlongDictionary ul;
  IValueStringDictionary str;
  DictEntry** buckets;  // first entry of each chain
  ULONG bucket_count;
  ULONG flags;
  LONG refs;
  ULONG count;
  BOOL case_sensitive;

  static const VoInterface interfaces[];
  static const unsigned interface_count;
  static void destroy(DictValue* d);
};

// A key as the operations compare it: a text (non-null) or an integer.
struct DictKey {
  const char* text;
  ULONG number;
};

extern const IValueStringDictionaryVtbl kStringDictTable;
extern const IValueUlongDictionaryVtbl kUlongDictTable;

inline DictValue* dict_of(IValueStringDictionary* iface) {
  return reinterpret_cast<DictValue*>(reinterpret_cast<char*>(iface) - offsetof(DictValue, str));
}
inline DictValue* dict_of(IValueUlongDictionary* iface) {
  return reinterpret_cast<DictValue*>(reinterpret_cast<char*>(iface) - offsetof(DictValue, ul));
}

// An empty dictionary with the given bucket count (at least 1).
HRESULT dict_create(ULONG bucket_count, ULONG flags, DictValue** out);
// The bucket count of a dictionary created with the given size; false when
// its bucket array could not be addressed.
bool dict_buckets_for_size(ULONG size, ULONG* out);

// A new entry under the key (key string with its text, or null and the
// number) holding item, at the end of its chain.
HRESULT dict_add(DictValue* d, IValueString* key, const char* text, ULONG number, IUnknown* item);
HRESULT dict_remove(DictValue* d, const DictKey& key, IUnknown* item);
HRESULT dict_remove_key(DictValue* d, const DictKey& key);
HRESULT dict_lookup(DictValue* d, const DictKey& key, IUnknown** out);
HRESULT dict_lookup_all(DictValue* d, const DictKey& key, IEnumUnknown** out);
HRESULT dict_enum_values(DictValue* d, IEnumUnknown** out);
HRESULT dict_enum_keys(DictValue* d, IEnumUnknown** out);
void dict_remove_all(DictValue* d);
HRESULT dict_clone(DictValue* d, DictValue** out);
HRESULT dict_test_flag(DictValue* d, ULONG mask);
HRESULT dict_get_count(DictValue* d, ULONG* out);
HRESULT dict_is_empty(DictValue* d, ULONG* out);

#endif
