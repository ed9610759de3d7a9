// Any bytes as a compiled object image in memory: what loads is written
// again, and that image loads and writes to the same bytes; what does not
// load leaves nothing in the pool.
#include <string>

#include "../fuzz_target.h"
#include "kvrzimage.h"

namespace {

// base comes first so that the OS_STREAM pointer the writer passes back is also the address of the
// whole OutStream, which append relies on for its cast.
struct OutStream {
  OS_STREAM base;
  std::string bytes;
};

LONG STDMETHODCALLTYPE no_interface(OS_STREAM*, const void*, void** out) {
  *out = nullptr;
  return static_cast<LONG>(0x80004002);
}
// Serves both reference-count slots with a constant: the stream is a local of save and goes with
// its scope, so no count is kept.
ULONG STDMETHODCALLTYPE one(OS_STREAM*) { return 1; }
LONG STDMETHODCALLTYPE no_read(OS_STREAM*, void*, ULONG, ULONG* done) {
  *done = 0;
  return static_cast<LONG>(0x80004005);
}
LONG STDMETHODCALLTYPE append(OS_STREAM* s, const void* data, ULONG count, ULONG* done) {
  reinterpret_cast<OutStream*>(s)->bytes.append(static_cast<const char*>(data), count);
  *done = count;
  return 0;
}
const OS_STREAMVTBL kOut = {no_interface, one, one, no_read, append};

DWORD blocks(KVSTG_POOL* pool) {
  KVSTG_STAT s;
  kvstg_stat(pool, &s);
  return s.blocks_in_use;
}

void* load(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const void* data, size_t size) {
  rzImageReader r;
  rzImageReaderBegin(&r, pool, sub, nullptr);
  void* in = rzImageReadMemory(&r, data, static_cast<uint32_t>(size)) ? rzImageResolveInstance(&r, 1) : nullptr;
  // On success the second argument is 0, since the caller goes on using the instance; on failure
  // it is r.count, and the caller then expects the pool's block count back at its starting value.
  rzImageFreeTable(&r, in ? 0 : r.count);
  return in;
}

// The writer works in a pool of its own, ended before the return; the bytes outlive it because
// they are held in a std::string.
std::string save(void* instance) {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  rzImageWriter w;
  OutStream out{{&kOut}, {}};
  if (!rzImageWriterBegin(&w, pool, sub, 64) || rzImageWriteInstance(&w, instance) != 1 ||
      !rzImageWriteStream(&w, &out.base))
    abort();
  kvstg_end(pool);
  return out.bytes;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  KVSTG_POOL* pool = kvstg_begin(0);
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  // Counted after the subpool is made, so the subpool's own blocks belong to the baseline.
  const DWORD before = blocks(pool);
  void* in = load(pool, sub, data, size);
  if (!in) {
    if (blocks(pool) != before) abort();
    kvstg_end(pool);
    return 0;
  }
  const std::string first = save(in);
  KVSTG_POOL* again = kvstg_begin(0);
  void* reloaded = load(again, kvstg_new_pool(again), first.data(), first.size());
  if (!reloaded) abort();
  KVSTG_POOL* third = kvstg_begin(0);
  void* settled = load(third, kvstg_new_pool(third), first.data(), first.size());
  // Two loads of the same bytes in separate pools must write equal images.
  if (!settled || save(settled) != save(reloaded)) abort();
  kvstg_end(third);
  kvstg_end(again);
  kvstg_end(pool);
  return 0;
}
