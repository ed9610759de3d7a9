// Keys of a hash table: deriving an item's key, hashing it to its bucket and
// comparing two keys. Text keys are code page 932 texts compared as _mbscmp
// compares them (a null text counts as the empty text); list keys are
// SH_LISTs of such texts, whose current positions move as if walked with
// shlist_get_first and shlist_get_next.
#pragma once
#include "kvcrt.h"
#include "kvplat_base.h"
#include "shhash.h"

namespace kvhash {

inline const unsigned char* text_of(const void* key) {
  return key ? static_cast<const unsigned char*>(key) : reinterpret_cast<const unsigned char*>("");
}

// Rotate left by one bit, then add the byte by XOR, over the text's bytes.
inline DWORD hash_text(const unsigned char* s, DWORD h) {
  for (; *s; ++s) h = ((h << 1) | (h >> 31)) ^ *s;
  return h;
}

// At p a text ends for _mbscmp: the terminator, or a lead byte before it.
inline bool ends_at(const unsigned char* p) { return !p[0] || (kvplat_cp932_is_lead(p[0]) && !p[1]); }

// Equal under _mbscmp. Byte-equal texts are; texts that differ are only
// where both end at their first difference, which _mbscmp then decides.
inline bool texts_equal(const void* x, const void* y) {
  const unsigned char* a = text_of(x);
  const unsigned char* b = text_of(y);
  size_t i = 0;
  for (; a[i] == b[i]; ++i)
    if (!a[i]) return true;
  return ends_at(a + i) && ends_at(b + i) && _mbscmp(a, b) == 0;
}

inline DWORD hash_key(const SH_HASH* t, const void* key) {
  if (!t->keykind) return hash_text(text_of(key), 0);
  SH_LIST* list = static_cast<SH_LIST*>(const_cast<void*>(key));
  DWORD h = 0;
  SH_LIST_NODE* node = list->first;
  for (DWORD n = list->count; n; --n, node = node->next) h = hash_text(text_of(node->item), h);
  if (list->count) list->curr = nullptr;
  return h;
}

// The bucket of a hash: |h| as an unsigned number, modulo the bucket count.
inline LONG bucket_of(const SH_HASH* t, const void* key) {
  DWORD h = hash_key(t, key);
  DWORD magnitude = (LONG)h < 0 ? 0u - h : h;
  return (LONG)(magnitude % (DWORD)t->nbuckets);
}

inline bool lists_equal(SH_LIST* a, SH_LIST* b) {
  if (a->count != b->count) return false;
  SH_LIST_NODE *x = a->first, *y = b->first;
  for (DWORD n = a->count; n; --n, x = x->next, y = y->next) {
    a->curr = x;
    b->curr = y;
    if (!texts_equal(x->item, y->item)) return false;
  }
  if (a->count) a->curr = b->curr = nullptr;
  return true;
}

inline bool keys_equal(const SH_HASH* t, const void* a, const void* b) {
  if (!t->keykind) return texts_equal(a, b);
  return lists_equal(static_cast<SH_LIST*>(const_cast<void*>(a)), static_cast<SH_LIST*>(const_cast<void*>(b)));
}

inline void* key_of(const SH_HASH* t, void* item) {
  if (!t->keyfn.plain) return item;
  return t->keywitharg ? t->keyfn.witharg(item, t->keyarg) : t->keyfn.plain(item);
}

}  // namespace kvhash
