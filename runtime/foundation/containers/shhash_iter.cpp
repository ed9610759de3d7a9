// Walking a hash table in bucket order, and its chain statistics.
#include "shhash.h"

namespace {

// Makes the first item of the first bucket from b on that holds items the
// current position.
void* first_from(SH_HASH* t, LONG b) {
  for (; b < t->nbuckets; ++b) {
    SH_LIST* list = t->buckets[b];
    if (list && list->count) {
      t->curbucket = b;
      list->curr = list->first;
      return list->first->item;
    }
  }
  return nullptr;
}

}  // namespace

void* KVAPI shhash_get_first(SH_HASH* t) { return t ? first_from(t, 0) : nullptr; }

void* KVAPI shhash_get_next(SH_HASH* t) {
  if (!t || !t->nbuckets) return nullptr;
  SH_LIST* list = t->buckets[t->curbucket];
  if (list && list->curr) {
    if (list->curr != list->last) {
      list->curr = list->curr->next;
      return list->curr->item;
    }
    list->curr = nullptr;
  }
  return first_from(t, t->curbucket + 1);
}

void KVAPI shhash_traversal(SH_HASH* t, void* arg, SH_TRAVERSE_FN fn) {
  if (!t || !t->count) return;
  for (LONG b = 0; b < t->nbuckets; ++b)
    if (t->buckets[b] && !shlist_traversal(t->buckets[b], arg, fn)) return;
}

void KVAPI shhash_statistics(SH_HASH* t, SH_HASH_STATS* stats) {
  stats->load = 1.0;
  stats->meanchain = 0;
  stats->longest = 0;
  if (!t || t->nbuckets < 1) return;
  double load = (double)t->count / t->nbuckets;
  if (load >= 1.0) stats->load = load;
  DWORD lists = 0;
  for (LONG b = 0; b < t->nbuckets; ++b) {
    if (!t->buckets[b]) continue;
    ++lists;
    if (t->buckets[b]->count > stats->longest) stats->longest = t->buckets[b]->count;
  }
  if (lists) stats->meanchain = (double)t->count / lists;
}
