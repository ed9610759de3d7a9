/* Dictionary values: reference-counted maps from keys to interface pointers
 * in a chained hash table. One object offers two interfaces over the same
 * entries: IValueStringDictionary, keyed by string values (kvvalue.h), and
 * IValueUlongDictionary, keyed by unsigned 32-bit integers. A key may hold
 * several items; each chain keeps insertion order.
 *
 * QueryInterface: IUnknown and IValueStringDictionary give the string-key
 * interface, IValueUlongDictionary the integer-key interface.
 *
 * Keys: integers by value; string keys by double-byte-aware comparison of
 * their texts, without regard to case when the dictionary was created with
 * flags bit 0 (KV_DICT_NOCASE). An integer key never matches an entry made
 * with a string key, nor a string key one made with an integer key. Key
 * strings handed in must be strings of this library (anything else:
 * E_INVALIDARG). Null out pointers, items, key strings and texts give
 * E_INVALIDARG; keyed lookups and removals that match nothing give E_FAIL.
 * LookupAll and LookupAllText give E_FAIL when the key's bucket is empty and
 * an empty enumerator when it holds only other keys. Enumerations walk the
 * buckets in ascending order, each chain from its first entry; EnumerateKeys
 * gives an integer key as a new string of its decimal digits. */
#ifndef KV_KVDICTVALUE_H
#define KV_KVDICTVALUE_H

#include "kvvalue.h"

/* Flags bit 0: keys are compared and hashed without regard to case. */
#define KV_DICT_NOCASE 0x1u
/* Size of the dictionaries made without one. */
#define KV_DICT_DEFAULT_SIZE 101u

typedef struct IValueStringDictionary IValueStringDictionary;
typedef struct IValueUlongDictionary IValueUlongDictionary;

typedef struct IValueStringDictionaryVtbl {
  KV_UNKNOWN_SLOTS(IValueStringDictionary);
  HRESULT(STDMETHODCALLTYPE* Add)(IValueStringDictionary* self, IValueString* key, IUnknown* item);
  HRESULT(STDMETHODCALLTYPE* Remove)(IValueStringDictionary* self, IValueString* key, IUnknown* item);
  HRESULT(STDMETHODCALLTYPE* RemoveKey)(IValueStringDictionary* self, IValueString* key);
  HRESULT(STDMETHODCALLTYPE* LookupText)(IValueStringDictionary* self, LPCSTR text, IUnknown** out);
  HRESULT(STDMETHODCALLTYPE* LookupAllText)(IValueStringDictionary* self, LPCSTR text, IEnumUnknown** out);
  HRESULT(STDMETHODCALLTYPE* Lookup)(IValueStringDictionary* self, IValueString* key, IUnknown** out);
  HRESULT(STDMETHODCALLTYPE* LookupAll)(IValueStringDictionary* self, IValueString* key, IEnumUnknown** out);
  HRESULT(STDMETHODCALLTYPE* EnumerateValues)(IValueStringDictionary* self, IEnumUnknown** out);
  HRESULT(STDMETHODCALLTYPE* EnumerateKeys)(IValueStringDictionary* self, IEnumUnknown** out);
  HRESULT(STDMETHODCALLTYPE* GetCount)(IValueStringDictionary* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* IsEmpty)(IValueStringDictionary* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* RemoveAll)(IValueStringDictionary* self);
  HRESULT(STDMETHODCALLTYPE* Clone)(IValueStringDictionary* self, IValueStringDictionary** out);
  HRESULT(STDMETHODCALLTYPE* TestFlag)(IValueStringDictionary* self, ULONG mask);
} IValueStringDictionaryVtbl;
struct IValueStringDictionary {
  const IValueStringDictionaryVtbl* lpVtbl;
};

/* Note the order of EnumerateKeys and EnumerateValues: keys first here. */
typedef struct IValueUlongDictionaryVtbl {
  KV_UNKNOWN_SLOTS(IValueUlongDictionary);
  HRESULT(STDMETHODCALLTYPE* Add)(IValueUlongDictionary* self, ULONG key, IUnknown* item);
  HRESULT(STDMETHODCALLTYPE* Remove)(IValueUlongDictionary* self, ULONG key, IUnknown* item);
  HRESULT(STDMETHODCALLTYPE* RemoveKey)(IValueUlongDictionary* self, ULONG key);
  HRESULT(STDMETHODCALLTYPE* Lookup)(IValueUlongDictionary* self, ULONG key, IUnknown** out);
  HRESULT(STDMETHODCALLTYPE* LookupAll)(IValueUlongDictionary* self, ULONG key, IEnumUnknown** out);
  HRESULT(STDMETHODCALLTYPE* EnumerateKeys)(IValueUlongDictionary* self, IEnumUnknown** out);
  HRESULT(STDMETHODCALLTYPE* EnumerateValues)(IValueUlongDictionary* self, IEnumUnknown** out);
  HRESULT(STDMETHODCALLTYPE* GetCount)(IValueUlongDictionary* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* IsEmpty)(IValueUlongDictionary* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* RemoveAll)(IValueUlongDictionary* self);
  HRESULT(STDMETHODCALLTYPE* Clone)(IValueUlongDictionary* self, IValueUlongDictionary** out);
  HRESULT(STDMETHODCALLTYPE* TestFlag)(IValueUlongDictionary* self, ULONG mask);
} IValueUlongDictionaryVtbl;
struct IValueUlongDictionary {
  const IValueUlongDictionaryVtbl* lpVtbl;
};

/* Creation: S_OK, or a failure with a null result (E_INVALIDARG for a null
 * out pointer, E_OUTOFMEMORY). A dictionary of size n has n * 1.2 buckets
 * (at least 1); a size whose bucket array cannot be addressed gives
 * E_OUTOFMEMORY. */
KVEXPORT HRESULT KVAPI CreateStringDictionary(IValueStringDictionary** out);
KVEXPORT HRESULT KVAPI CreateStringDictionaryWithSize(ULONG size, IValueStringDictionary** out);
KVEXPORT HRESULT KVAPI CreateStringDictionaryWithFlags(ULONG size, ULONG flags, IValueStringDictionary** out);
KVEXPORT HRESULT KVAPI CreateUlongDictionary(IValueUlongDictionary** out);
KVEXPORT HRESULT KVAPI CreateUlongDictionaryWithSize(ULONG size, IValueUlongDictionary** out);
KVEXPORT HRESULT KVAPI CreateUlongDictionaryWithFlags(ULONG size, ULONG flags, IValueUlongDictionary** out);

#endif
