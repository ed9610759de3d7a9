// The entries of a dictionary: chains of entries per bucket, keyed lookups
// and removals, enumerations, clone and the object's lifecycle.
#include "dictobject.h"

#include <stdio.h>
#include <string.h>

#include "foundation/values/textops.h"
#include "foundation/values/valuecreate.h"
#include "dicthash.h"

// Keeps entries in an array of buckets, each the head of a doubly linked chain, with text and
// integer keys side by side. Every keyed operation picks a bucket with bucket_of and tests the
// chain with matches, so the two must agree on case. Entries join at the tail in dict_add and
// leave through unlink_entry, which keep the links, the count and the references in step. The
// enumerations and dict_clone walk the buckets in index order, and each chain from its oldest
// entry.
const VoInterface DictValue::interfaces[] = {
    {&IID_IValueStringDictionary, offsetof(DictValue, str)},  // also IUnknown
    {&IID_IValueUlongDictionary, offsetof(DictValue, ul)},
};
const unsigned DictValue::interface_count = 2;

// The entries go first, since removing them needs the bucket array and releases their items and
// keys.
void DictValue::destroy(DictValue* d) {
  dict_remove_all(d);
  vo_free(d->buckets);
  vo_free(d);
}

namespace {

// A non-null text marks a text key; number counts only without one. bucket_count must not be 0, as
// both hashes take a remainder by it.
ULONG bucket_of(const DictValue* d, const DictKey& key) {
  return key.text ? dict_text_bucket(key.text, strlen(key.text), d->bucket_count, !d->case_sensitive)
                  : dict_number_bucket(key.number, d->bucket_count);
}

// The kind of key is tested first, because text entries store number 0 and would otherwise match
// integer key 0.
bool matches(const DictValue* d, const DictEntry* e, const DictKey& key) {
  if (key.text) return e->key && vo_text_compare(e->text, key.text, !d->case_sensitive) == 0;
  return !e->key && e->number == key.number;
}

// bucket must be e's own: an entry without a predecessor is the head, and the bucket then takes
// its successor. e is freed here, so callers read e->next beforehand.
void unlink_entry(DictValue* d, ULONG bucket, DictEntry* e) {
  (e->prev ? e->prev->next : d->buckets[bucket]) = e->next;
  if (e->next) e->next->prev = e->prev;
  e->item->lpVtbl->Release(e->item);
  if (e->key) e->key->lpVtbl->Release(e->key);
  vo_free(e);
  --d->count;
}

// An array of count pointers, null for count 0; false when it cannot be had.
bool alloc_array(size_t count, IUnknown*** out) {
  size_t bytes;
  *out = nullptr;
  if (!vo_mul(count, sizeof(IUnknown*), &bytes)) return false;
  *out = static_cast<IUnknown**>(vo_alloc(bytes));
  return !count || *out;
}

// The key of an entry as a new reference: its key string, or a new string
// of the integer key's decimal digits.
HRESULT key_of(const DictEntry* e, IUnknown** out) {
  if (e->key) {
    e->key->lpVtbl->AddRef(e->key);
    *out = reinterpret_cast<IUnknown*>(e->key);
    return S_OK;
  }
  // Room for the ten digits of 4294967295 and the terminating zero.
  char digits[12];
  int n = snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(e->number));
  IValueString* s = nullptr;
  HRESULT hr = vo_string_from_bytes(digits, static_cast<size_t>(n), &s);
  *out = reinterpret_cast<IUnknown*>(s);
  return hr;
}

}  // namespace

bool dict_buckets_for_size(ULONG size, ULONG* out) {
  // Rounded to double before truncation: the x87 unit would otherwise keep
  // 5 * 1.2 as 5.999... in extended precision and give 5 buckets.
  volatile double wanted = static_cast<double>(size) * 1.2;
  // Compared as a double, since converting a value of 2^32 or more to a 32-bit ULONG would be
  // undefined. Size 0xFFFFFFFF gives about 5.15 * 10^9 and stops here.
  if (wanted >= 4294967296.0) return false;
  ULONG count = static_cast<ULONG>(wanted);
  size_t bytes;
  // Size 0 still needs one bucket, or the hash would divide by zero.
  if (count == 0) count = 1;
  if (!vo_mul(count, sizeof(DictEntry*), &bytes)) return false;
  *out = count;
  return true;
}

HRESULT dict_create(ULONG bucket_count, ULONG flags, DictValue** out) {
  *out = nullptr;
  size_t bytes;
  if (!vo_mul(bucket_count, sizeof(DictEntry*), &bytes)) return E_OUTOFMEMORY;
  DictEntry** buckets = static_cast<DictEntry**>(vo_alloc(bytes));
  if (!buckets) return E_OUTOFMEMORY;
  DictValue* d = vo_new<DictValue>();
  if (!d) {
    vo_free(buckets);
    return E_OUTOFMEMORY;
  }
  // Null heads mark empty chains; the walks rely on this.
  memset(buckets, 0, bytes);
  d->ul.lpVtbl = &kUlongDictTable;
  d->str.lpVtbl = &kStringDictTable;
  d->buckets = buckets;
  d->bucket_count = bucket_count;
  d->flags = flags;
  d->refs = 1;
  d->case_sensitive = (flags & KV_DICT_NOCASE) ? FALSE : TRUE;
  *out = d;
  return S_OK;
}

// text must be the characters of key: the entry stores the pointer without copying and relies on
// its reference to key to keep it valid. Equal keys are not looked for, so a repeated key adds
// another entry.
HRESULT dict_add(DictValue* d, IValueString* key, const char* text, ULONG number, IUnknown* item) {
  DictEntry* e = static_cast<DictEntry*>(vo_alloc(sizeof(DictEntry)));
  // Allocation comes first, so a failure leaves the dictionary and all reference counts unchanged.
  if (!e) return E_OUTOFMEMORY;
  ULONG bucket = bucket_of(d, DictKey{key ? text : nullptr, number});
  item->lpVtbl->AddRef(item);
  if (key) key->lpVtbl->AddRef(key);
  e->item = item;
  e->key = key;
  e->text = key ? text : nullptr;
  e->number = key ? 0 : number;
  e->next = nullptr;
  // Walks to the tail so that entries of a chain stay in the order of adding, which lookups and
  // enumerations show.
  DictEntry* last = d->buckets[bucket];
  while (last && last->next) last = last->next;
  e->prev = last;
  (last ? last->next : d->buckets[bucket]) = e;
  ++d->count;
  return S_OK;
}

HRESULT dict_remove(DictValue* d, const DictKey& key, IUnknown* item) {
  ULONG bucket = bucket_of(d, key);
  for (DictEntry* e = d->buckets[bucket]; e; e = e->next)
    if (e->item == item && matches(d, e, key)) {
      unlink_entry(d, bucket, e);
      return S_OK;
    }
  return E_FAIL;
}

HRESULT dict_remove_key(DictValue* d, const DictKey& key) {
  ULONG bucket = bucket_of(d, key);
  bool removed = false;
  for (DictEntry* e = d->buckets[bucket]; e;) {
    // Read now because unlink_entry frees e.
    DictEntry* next = e->next;
    if (matches(d, e, key)) {
      unlink_entry(d, bucket, e);
      removed = true;
    }
    e = next;
  }
  return removed ? S_OK : E_FAIL;
}

HRESULT dict_lookup(DictValue* d, const DictKey& key, IUnknown** out) {
  *out = nullptr;
  for (DictEntry* e = d->buckets[bucket_of(d, key)]; e; e = e->next)
    if (matches(d, e, key)) {
      e->item->lpVtbl->AddRef(e->item);
      *out = e->item;
      return S_OK;
    }
  return E_FAIL;
}

HRESULT dict_lookup_all(DictValue* d, const DictKey& key, IEnumUnknown** out) {
  *out = nullptr;
  DictEntry* first = d->buckets[bucket_of(d, key)];
  // Only an empty bucket fails. If the chain holds other keys, the caller gets an enumerator
  // without items: with one bucket holding key 4, asking for key 3 succeeds.
  if (!first) return E_FAIL;
  IValueList* list = nullptr;
  HRESULT hr = CreateList(&list);
  for (DictEntry* e = first; SUCCEEDED(hr) && e; e = e->next)
    if (matches(d, e, key)) hr = list->lpVtbl->AddTail(list, e->item);
  if (SUCCEEDED(hr)) hr = list->lpVtbl->Enumerate(list, out);
  if (list) list->lpVtbl->Release(list);
  return hr;
}

HRESULT dict_enum_values(DictValue* d, IEnumUnknown** out) {
  *out = nullptr;
  IUnknown** items;
  // An empty dictionary gives a null array and n = 0, and still gets an enumerator.
  if (!alloc_array(d->count, &items)) return E_OUTOFMEMORY;
  size_t n = 0;
  for (ULONG b = 0; b < d->bucket_count; ++b)
    for (DictEntry* e = d->buckets[b]; e; e = e->next) items[n++] = e->item;
  HRESULT hr = vo_enum_create(items, n, 0, out);
  vo_free(items);
  return hr;
}

HRESULT dict_enum_keys(DictValue* d, IEnumUnknown** out) {
  *out = nullptr;
  IUnknown** keys;
  if (!alloc_array(d->count, &keys)) return E_OUTOFMEMORY;
  size_t n = 0;
  HRESULT hr = S_OK;
  for (ULONG b = 0; SUCCEEDED(hr) && b < d->bucket_count; ++b)
    for (DictEntry* e = d->buckets[b]; SUCCEEDED(hr) && e; e = e->next) {
      hr = key_of(e, &keys[n]);
      // n counts only the keys obtained, so after a failure the release below covers exactly
      // those.
      if (SUCCEEDED(hr)) ++n;
    }
  if (SUCCEEDED(hr)) hr = vo_enum_create(keys, n, 0, out);
  // key_of gave the array a reference to each key; they are dropped whether or not the enumerator
  // was created.
  vo_release_items(keys, n);
  vo_free(keys);
  return hr;
}

void dict_remove_all(DictValue* d) {
  for (ULONG b = 0; b < d->bucket_count; ++b)
    while (d->buckets[b]) unlink_entry(d, b, d->buckets[b]);
}

HRESULT dict_clone(DictValue* d, DictValue** out) {
  // The same bucket count and case rule put each entry in the same bucket, and appending in chain
  // order repeats the enumeration order. Items and key strings are shared.
  HRESULT hr = dict_create(d->bucket_count, d->flags, out);
  for (ULONG b = 0; SUCCEEDED(hr) && b < d->bucket_count; ++b)
    for (DictEntry* e = d->buckets[b]; SUCCEEDED(hr) && e; e = e->next)
      hr = dict_add(*out, e->key, e->text, e->number, e->item);
  // A clone that stopped halfway is destroyed with the references it took. When dict_create itself
  // failed, *out is null and there is nothing to undo.
  if (FAILED(hr) && *out) {
    DictValue::destroy(*out);
    *out = nullptr;
  }
  return hr;
}

// Succeeds if any bit of mask is set in the flags, not only if all are.
HRESULT dict_test_flag(DictValue* d, ULONG mask) { return (d->flags & mask) ? S_OK : E_FAIL; }

HRESULT dict_get_count(DictValue* d, ULONG* out) {
  if (!out) return E_INVALIDARG;
  *out = d->count;
  return S_OK;
}

HRESULT dict_is_empty(DictValue* d, ULONG* out) {
  if (!out) return E_INVALIDARG;
  *out = d->count == 0 ? 1 : 0;
  return S_OK;
}
