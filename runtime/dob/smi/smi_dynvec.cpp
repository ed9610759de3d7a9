// The growable vector of the message layer and the object manager.
#include <stdlib.h>
#include <string.h>

#include "dob/api/smi.h"

namespace {

// Reading past the end extends the vector, so a lookup can change count and capacity. Growth may
// move the data, so a pointer from an earlier call is invalid after one that grows. Returns null
// when memory runs out, with the old block and counts still in place.
uint8_t* entry_at(dynvec* v, int32_t index, int32_t size) {
  if (index >= v->count) {
    if (index >= v->capacity) {
      // With step 8, capacity 8 and index 20, capacity becomes 16, then 24.
      int32_t capacity = v->capacity + v->step;
      while (capacity <= index) capacity += v->step;
      const size_t bytes = static_cast<size_t>(capacity) * size;
      auto* grown = static_cast<uint8_t*>(v->pool ? kvstg_realc(v->pool, v->data, static_cast<DWORD>(bytes), nullptr) : realloc(v->data, bytes));
      if (!grown) return nullptr;
      // Only the added tail is cleared.
      memset(grown + static_cast<size_t>(v->capacity) * size, 0, static_cast<size_t>(capacity - v->capacity) * size);
      v->data = grown;
      v->capacity = capacity;
    }
    v->count = index + 1;
  }
  return v->data + static_cast<size_t>(index) * size;
}

}  // namespace

extern "C" void* KVAPI dynvec16_at(dynvec* v, int32_t index) { return entry_at(v, index, 16); }

void** dynvec_ptr_at(dynvec* v, int32_t index) { return reinterpret_cast<void**>(entry_at(v, index, 4)); }

void dynvec_free(dynvec* v) {
  if (v->pool)
    kvstg_fee(v->pool, v->data);
  else
    free(v->data);
  v->data = nullptr;
  v->count = v->capacity = 0;
}
