// The growable array of class ids an enumeration collects, in the calling
// thread's OLE memory.
#include <string.h>

#include "ole/api/kvroiapp.h"
#include "ole/api/kvroiclasslist.h"

namespace {

CLSID* zeroed(int32_t count) {
  void* block = nullptr;
  KVROI_Alloc(&block, static_cast<uint32_t>(count) * sizeof(CLSID), "KVOLECLSIDITERATOR");
  if (block != nullptr) memset(block, 0, static_cast<size_t>(count) * sizeof(CLSID));
  return static_cast<CLSID*>(block);
}

}  // namespace

int32_t KVOLECLSIDITERATOR_Construct(KVOLECLSIDITERATOR* self) {
  *self = KVOLECLSIDITERATOR{};
  return KVOLECLSIDITERATOR_AllocCLSIDs(self, KVOLECLSIDITERATOR_GROWTH);
}

int32_t KVOLECLSIDITERATOR_AllocCLSIDs(KVOLECLSIDITERATOR* self, int32_t count) {
  KVOLECLSIDITERATOR_ClearCLSIDs(self);
  const int32_t capacity = count < 1 ? KVOLECLSIDITERATOR_GROWTH : count;
  self->entries = zeroed(capacity);
  if (self->entries == nullptr) return -1;
  self->capacity = capacity;
  return 0;
}

int32_t KVOLECLSIDITERATOR_ReAllocCLSIDs(KVOLECLSIDITERATOR* self, int32_t count) {
  if (self->capacity > INT32_MAX - KVOLECLSIDITERATOR_GROWTH) return -1;
  const int32_t capacity = count > self->capacity ? count : self->capacity + KVOLECLSIDITERATOR_GROWTH;
  CLSID* entries = zeroed(capacity);
  if (entries == nullptr) return -1;
  if (self->count > 0) memcpy(entries, self->entries, static_cast<size_t>(self->count) * sizeof(CLSID));
  void* old = self->entries;
  KVROI_Free(&old);
  self->entries = entries;
  self->capacity = capacity;
  return 0;
}

int32_t KVOLECLSIDITERATOR_AddCLSID(KVOLECLSIDITERATOR* self, REFCLSID id) {
  if (self->count >= self->capacity && KVOLECLSIDITERATOR_ReAllocCLSIDs(self, 0) != 0) return -1;
  self->entries[self->count++] = *id;
  return 0;
}

void KVOLECLSIDITERATOR_ClearCLSIDs(KVOLECLSIDITERATOR* self) {
  void* old = self->entries;
  KVROI_Free(&old);
  self->entries = nullptr;
  self->capacity = 0;
  self->count = 0;
}

void KVOLECLSIDITERATOR_Destroy(KVOLECLSIDITERATOR* self) { KVOLECLSIDITERATOR_ClearCLSIDs(self); }
