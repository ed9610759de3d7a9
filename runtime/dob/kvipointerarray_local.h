// A growable array of pointers; it neither takes nor releases references.
#pragma once

#include <stdint.h>

struct KVIPointerArray {
  void** items;  // null until the first append
  int32_t count;
  int32_t capacity;
};

// The new item's index, or -1 when the array cannot grow (by 10 slots).
int32_t kvi_pointers_append(KVIPointerArray* array, void* item);
// The item, or null for an index outside the items.
void* kvi_pointers_at(const KVIPointerArray* array, int32_t index);
// Frees the array only.
void kvi_pointers_free(KVIPointerArray* array);
