// The reader of a module file read as data: whatever the bytes, a table it
// answers has every entry, name and data block inside the image it made.
#include "../fuzz_target.h"
#include "datafile_image.h"

namespace {

bool inside(const KvModDataImage& image, const void* p, size_t n) {
  const uintptr_t first = (uintptr_t)image.block.get(), at = (uintptr_t)p;
  return at >= first && at - first <= image.size && image.size - (at - first) >= n;
}

} // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  KvModDataImage image;
  if (!kvmod_data_image_read(data, size, &image) || image.table == nullptr) return 0;
  const KVPLAT_RESOURCE_TABLE* table = image.table;
  if (!inside(image, table, sizeof *table) ||
      (table->count && !inside(image, table->entries, table->count * sizeof(KVPLAT_RESOURCE_ENTRY))))
    abort();
  unsigned sum = 0;
  for (DWORD i = 0; i < table->count; ++i) {
    const KVPLAT_RESOURCE_ENTRY& e = table->entries[i];
    for (const char* name : {e.type_name, e.res_name})
      if (name && (!inside(image, name, 1) || !inside(image, name, strlen(name) + 1))) abort();
    if (!inside(image, e.data, e.size)) abort();
    for (DWORD b = 0; b < e.size; ++b) sum += static_cast<const uint8_t*>(e.data)[b];
  }
  volatile unsigned read_all = sum; // every data byte is read
  (void)read_all;
  return 0;
}
