// Growable pointer arrays {data, extent, capacity, step, pool}: touching a
// slot past the extent extends the array.
#include <stdlib.h>
#include <string.h>

#include "kvstg.h"
#include "core/api/obcall.h"

OBEXPORT void** OBAPI ob_ptr_array_slot(OB_PTR_ARRAY* array, uint32_t index) {
  if (index >= array->extent) {
    if (index >= array->capacity) {
      uint32_t step = array->step ? array->step : 1;
      uint32_t capacity = array->capacity;
      while (capacity <= index) capacity += step;
      size_t bytes = capacity * sizeof(void*);
      void* data = array->pool ? kvstg_realc(array->pool, array->data, bytes, nullptr) : realloc(array->data, bytes);
      if (!data) return nullptr;
      array->data = static_cast<void**>(data);
      memset(array->data + array->capacity, 0, (capacity - array->capacity) * sizeof(void*));
      array->capacity = capacity;
    }
    array->extent = index + 1;
  }
  return &array->data[index];
}
