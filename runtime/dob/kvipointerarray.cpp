// The growable pointer array of the interface objects' lists.
#include "kvipointerarray_local.h"

#include <stdlib.h>
#include <string.h>

// Holds pointers in one block that gains ten slots when full: the first append makes room for 10,
// and the 11th moves the items into a block of 20.
int32_t kvi_pointers_append(KVIPointerArray* array, void* item) {
  if (array->count == array->capacity) {
    const int32_t capacity = array->capacity + 10;
    void** grown = (void**)calloc((size_t)capacity, sizeof(void*));
    // The old block is untouched until the new one exists, so a failed growth keeps the array as
    // it was.
    if (!grown) return -1;
    if (array->count) memcpy(grown, array->items, (size_t)array->count * sizeof(void*));
    free(array->items);
    array->items = grown;
    array->capacity = capacity;
  }
  array->items[array->count] = item;
  return array->count++;
}

void* kvi_pointers_at(const KVIPointerArray* array, int32_t index) {
  if (!array->items || index < 0 || index >= array->count) return nullptr;
  return array->items[index];
}

void kvi_pointers_free(KVIPointerArray* array) {
  free(array->items);
  array->items = nullptr;
  array->count = array->capacity = 0;
}
