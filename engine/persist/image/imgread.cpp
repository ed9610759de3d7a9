// Reading an image's records into blocks of the new object's pool, from a
// stream or from memory (a library entry is read whole into memory first).
#include <string.h>

#include "image_local.h"
#include "kvrzimage.h"
#include "windows.h"

using namespace rzimage;

namespace {

// Reads through read(dest, count) -> bytes delivered; available() tells
// how many bytes the source can still give at most, so that counts and
// lengths beyond it are refused before anything grows for them.
template <typename Read, typename Available>
int read_records(rzImageReader* r, Read read, Available available) {
  uint8_t header[RZ_IMAGE_HEADER_SIZE];
  if (read(header, sizeof header) != sizeof header || memcmp(header, RZ_IMAGE_MARK, 7) != 0) return 0;
  r->swap = header[7] != r->own_order;
  const uint32_t n = rd32(header + 8, r->swap);
  r->count = 0;
  r->table = nullptr;
  if (n == 0) return 1;
  // Every record takes at least its length word; the table grows as the
  // records arrive, so a count that lies costs nothing.
  if (n > available() / 4) return 0;
  uint32_t capacity = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (i == capacity) {
      const uint32_t grown = capacity ? (capacity > n / 2 ? n : capacity * 2) : (n < 256 ? n : 256);
      void* t = r->table ? kvstg_realc(r->pool, r->table, grown * sizeof(rzImageEntry), r->sub)
                         : kvstg_alc(r->pool, grown * sizeof(rzImageEntry), r->sub);
      if (!t) return 0;
      r->table = static_cast<rzImageEntry*>(t);
      memset(r->table + capacity, 0, (grown - capacity) * sizeof(rzImageEntry));
      capacity = grown;
    }
    uint8_t word[4];
    if (read(word, 4) != 4) return 0;
    const uint32_t length = rd32(word, r->swap);
    if (length > available()) return 0;
    void* block = kvstg_alc(r->pool, length ? length : 1, r->sub);
    if (!block) return 0;
    r->table[i].block = block;
    r->table[i].length = length;
    r->count = i + 1;
    if (read(block, length) != length) return 0;
  }
  return 1;
}

}  // namespace

extern "C" void rzImageReaderBegin(rzImageReader* r, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, void* runtime) {
  memset(r, 0, sizeof *r);
  r->pool = pool;
  r->sub = sub;
  r->runtime = runtime;
  r->own_order = RZ_IMAGE_OWN_ORDER;
}

extern "C" int rzImageReadMemory(rzImageReader* r, const void* bytes, uint32_t length) {
  if (!bytes) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  uint32_t left = length;
  return read_records(r, [&](void* dest, uint32_t count) -> uint32_t {
    if (count > left) return 0;
    memcpy(dest, p, count);
    p += count;
    left -= count;
    return count;
  }, [&] { return left; });
}

extern "C" int rzImageReadStream(rzImageReader* r, OS_STREAM* stream) {
  if (!stream) return 0;
  HGLOBAL memory = GlobalAlloc(GMEM_FIXED, RZ_IMAGE_STREAM_BUFFER);
  if (!memory) return 0;
  OS_STGFILE in = {};
  in.buffer = static_cast<BYTE*>(memory);
  in.stream = stream;
  in.bufsize = RZ_IMAGE_STREAM_BUFFER;
  const int ok = read_records(r, [&](void* dest, uint32_t count) -> uint32_t {
    return count ? osStgFileRead(&in, dest, count) : 0;
  }, [] { return UINT32_MAX; });
  GlobalFree(memory);
  return ok;
}

extern "C" void rzImageFreeTable(rzImageReader* r, uint32_t count) {
  if (!r->table) return;
  for (uint32_t i = 0; i < count && i < r->count; ++i)
    if (r->table[i].block) kvstg_fee(r->pool, r->table[i].block);
  kvstg_fee(r->pool, r->table);
  r->table = nullptr;
  r->count = 0;
}
