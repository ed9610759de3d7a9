// Hash tables: creation and freeing, insertion, searches and removal.
#include <string.h>

#include "hashkey.h"

using namespace kvhash;

namespace {

SH_HASH* make(LONG nbuckets, LONG unique, LONG keykind, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub) {
  SH_HASH* t = static_cast<SH_HASH*>(kvstg_alc(pool, sizeof(SH_HASH), sub));
  if (!t) return nullptr;
  memset(t, 0, sizeof *t);
  t->pool = pool;
  t->sub = sub;
  t->nbuckets = nbuckets > 0 ? nbuckets : 0;
  t->unique = unique;
  t->keykind = keykind;
  if (t->nbuckets) {
    size_t bytes = (size_t)t->nbuckets * sizeof(SH_LIST*);
    if (bytes / sizeof(SH_LIST*) != (size_t)t->nbuckets || bytes > 0xFFFFFFFFu ||
        !(t->buckets = static_cast<SH_LIST**>(kvstg_alc(pool, (DWORD)bytes, sub)))) {
      kvstg_fee(pool, t);
      return nullptr;
    }
    memset(t->buckets, 0, bytes);
  }
  return t;
}

// The first node from node to the end of list whose item has the key.
SH_LIST_NODE* find_from(const SH_HASH* t, const SH_LIST* list, SH_LIST_NODE* node, const void* key) {
  if (!node) return nullptr;
  for (;; node = node->next) {
    if (keys_equal(t, key_of(t, node->item), key)) return node;
    if (node == list->last) return nullptr;
  }
}

// Searches bucket b (made current) from its first node; the found node, or
// none, becomes the list's position.
void* search_bucket(SH_HASH* t, LONG b, const void* key) {
  t->curbucket = b;
  SH_LIST* list = t->buckets[b];
  if (!list) return nullptr;
  list->curr = find_from(t, list, list->first, key);
  return list->curr ? list->curr->item : nullptr;
}

void free_lists(SH_HASH* t) {
  for (LONG b = 0; b < t->nbuckets; ++b) {
    shlist_delete(t->buckets[b]);
    t->buckets[b] = nullptr;
  }
}

}  // namespace

SH_HASH* KVAPI shhash_new(LONG nbuckets, SH_HASH_KEY_FN keyfn, LONG unique, LONG keykind, KVSTG_POOL* pool,
                          KVSTG_SUBPOOL* sub) {
  SH_HASH* t = make(nbuckets, unique, keykind, pool, sub);
  if (t) t->keyfn.plain = keyfn;
  return t;
}

SH_HASH* KVAPI shhash_new_arg(LONG nbuckets, SH_HASH_KEY_ARG_FN keyfn, LONG unique, LONG keykind,
                              KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, void* keyarg) {
  SH_HASH* t = make(nbuckets, unique, keykind, pool, sub);
  if (!t) return nullptr;
  t->keyfn.witharg = keyfn;
  t->keyarg = keyarg;
  t->keywitharg = 1;
  return t;
}

void KVAPI shhash_delete(SH_HASH* t) {
  if (!t) return;
  free_lists(t);
  kvstg_fee(t->pool, t->buckets);
  kvstg_fee(t->pool, t);
}

void KVAPI shhash_clear(SH_HASH* t) {
  if (!t || !t->count) return;
  free_lists(t);
  t->count = 0;
}

int KVAPI shhash_insert(SH_HASH* t, void* item) {
  if (!t || !t->nbuckets) return 0;
  void* key = key_of(t, item);
  LONG b = bucket_of(t, key);
  if (t->unique) {
    if (search_bucket(t, b, key)) return SHHASH_DUPLICATE;
    // The key list is walked again, as hashing it anew would.
    if (t->keykind) b = bucket_of(t, key);
  }
  t->curbucket = b;
  SH_LIST*& list = t->buckets[b];
  if (!list && !(list = shlist_new(t->pool, t->sub))) return 0;
  int inserted = shlist_insert(list, item);
  if (inserted == 1) ++t->count;
  return inserted;
}

void* KVAPI shhash_search(SH_HASH* t, const void* key) {
  if (!t || !t->nbuckets) return nullptr;
  return search_bucket(t, bucket_of(t, key), key);
}

void* KVAPI shhash_searchNext(SH_HASH* t, const void* key) {
  if (!t || !t->nbuckets || t->unique) return nullptr;
  SH_LIST* list = t->buckets[t->curbucket];
  if (!list) return nullptr;
  SH_LIST_NODE* curr = list->curr;
  list->curr = curr && curr != list->last ? find_from(t, list, curr->next, key) : nullptr;
  return list->curr ? list->curr->item : nullptr;
}

void* KVAPI shhash_search_unique(SH_HASH* t, const void* key) {
  if (!t || !t->nbuckets) return nullptr;
  if (t->keykind) return shhash_search(t, key);
  SH_LIST* list = t->buckets[bucket_of(t, key)];
  SH_LIST_NODE* node = list ? find_from(t, list, list->first, key) : nullptr;
  return node ? node->item : nullptr;
}

SH_LIST* KVAPI shhash_searchSlot(SH_HASH* t, const void* key) {
  if (!t || !t->nbuckets) return nullptr;
  t->curbucket = bucket_of(t, key);
  return t->buckets[t->curbucket];
}

void* KVAPI shhash_remove(SH_HASH* t) {
  if (!t || !t->nbuckets) return nullptr;
  SH_LIST* list = t->buckets[t->curbucket];
  if (!list || !list->curr) return nullptr;
  --t->count;
  return shlist_remove(list);
}
