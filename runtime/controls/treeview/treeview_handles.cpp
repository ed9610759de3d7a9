#include "treeview_handles.h"

#include <cstdint>
#include <cstdlib>

namespace {
size_t slot_of(const KV_TVITEM* it, size_t capacity) {
  uintptr_t h = (uintptr_t)it;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return (size_t)h & (capacity - 1);
}
}  // namespace

TvHandles::~TvHandles() { free(slots); }

bool TvHandles::contains(const KV_TVITEM* it) const {
  if (capacity == 0 || it == nullptr || it == gone()) return false;
  for (size_t i = slot_of(it, capacity);; i = (i + 1) & (capacity - 1)) {
    if (slots[i] == it) return true;
    if (slots[i] == nullptr) return false;
  }
}

bool TvHandles::insert(KV_TVITEM* it) {
  if ((used + 1) * 4 > capacity * 3) {
    const size_t grown = capacity == 0 ? 64 : count * 4 > capacity ? capacity * 2 : capacity;
    KV_TVITEM** fresh = (KV_TVITEM**)calloc(grown, sizeof(KV_TVITEM*));
    if (fresh == nullptr) return false;
    for (size_t i = 0; i < capacity; ++i) {
      KV_TVITEM* old = slots[i];
      if (old == nullptr || old == gone()) continue;
      size_t j = slot_of(old, grown);
      while (fresh[j] != nullptr) j = (j + 1) & (grown - 1);
      fresh[j] = old;
    }
    free(slots);
    slots = fresh;
    capacity = grown;
    used = count;
  }
  size_t i = slot_of(it, capacity);
  while (slots[i] != nullptr) i = (i + 1) & (capacity - 1);
  slots[i] = it;
  ++count;
  ++used;
  return true;
}

void TvHandles::erase(const KV_TVITEM* it) {
  if (capacity == 0) return;
  for (size_t i = slot_of(it, capacity); slots[i] != nullptr; i = (i + 1) & (capacity - 1))
    if (slots[i] == it) {
      slots[i] = gone();
      --count;
      return;
    }
}

void TvHandles::clear() {
  free(slots);
  slots = nullptr;
  capacity = count = used = 0;
}
