// Compiled definitions in libraries and in memory: rzSaveLibrary writes an
// instance's image as a library entry; rzLoadLibrary rebuilds the instance
// from the entry of the first library of the list that holds it, with the
// library list kept on it; rzLoadMemory rebuilds one from an image in
// memory. Nothing is compiled for an image.
#include <string.h>

#include "core/api/rzinstance.h"
#include "kvrzentries.h"
#include "kvrzimage.h"
#include "kvstg.h"
#include "present/api/rzlayout.h"
#include "windows.h"

namespace {

constexpr WORD kPageSize = 8192;

// A pool of its own for a loaded instance, labelled by its loader.
KVSTG_POOL* loader_pool(const char* label) {
  KVSTG_POOL* pool = kvstg_begin_nofast(kPageSize);
  if (pool) kvstg_set_pool_name(pool, nullptr, label);
  return pool;
}

// The instance the read records hold, living in the reader's pool; null
// (the pool ended) when it cannot be rebuilt.
RZ_INSTANCE* rebuild(rzImageReader* r) {
  auto* in = static_cast<RZ_INSTANCE*>(rzImageResolveInstance(r, 1));
  rzImageFreeTable(r, in ? 0 : r->count);
  rzImageFreeCompanion(r);
  if (!in) {
    kvstg_end(r->pool);
    return nullptr;
  }
  in->pool = r->pool;
  in->sub = nullptr;
  // A live instance as a compiled one is: registered, its grid columns in
  // the order of their positions.
  rzInstanceRegister(in);
  rzGridColsBuild(in);
  return in;
}

}  // namespace

extern "C" KVEXPORT RZ_INSTANCE* KVAPI rzLoadLibrary(const char* const* libraries, int32_t count, const WCHAR* entry,
                                                     obThis* C) {
  if (!libraries || count <= 0 || !entry || !*entry) return nullptr;
  char name[MAX_PATH];
  const int n = WideCharToMultiByte(CP_ACP, 0, entry, -1, name, sizeof name, nullptr,
                                    nullptr);
  if (n <= 0) return nullptr;
  KVSTG_POOL* pool = loader_pool("rzLoadLibrary");
  if (!pool) return nullptr;
  rzImageReader r;
  rzImageReaderBegin(&r, pool, nullptr, C);
  void* data;
  uint32_t length;
  if (!rzImageReadEntryData(&r, libraries, count, name, &data, &length)) {
    kvstg_end(pool);
    return nullptr;
  }
  // An entry loads from its image alone: syntax text or a damaged image
  // loads nothing (the reader refuses it).
  const int read = rzImageReadMemory(&r, data, length);
  if (data) kvstg_fee(pool, data);
  if (!read) {
    rzImageFreeTable(&r, r.count);
    kvstg_end(pool);
    return nullptr;
  }
  RZ_INSTANCE* in = rebuild(&r);
  if (!in) return nullptr;
  in->runtime_context = C;
  in->row_ids = nullptr;
  in->library_names = nullptr;
  in->library_count = 0;
  in->library_list = nullptr;
  if (rzSetLibrary(in, libraries, static_cast<uint16_t>(count)) != 0) {
    rzFree(in);
    return nullptr;
  }
  return in;
}

extern "C" KVEXPORT RZ_INSTANCE* KVAPI rzLoadMemory(const void* image, uint32_t length) {
  if (!image) return nullptr;
  KVSTG_POOL* pool = loader_pool("rzLoadMemory");
  if (!pool) return nullptr;
  rzImageReader r;
  rzImageReaderBegin(&r, pool, nullptr, nullptr);
  if (!rzImageReadMemory(&r, image, length)) {
    rzImageFreeTable(&r, r.count);
    kvstg_end(pool);
    return nullptr;
  }
  return rebuild(&r);
}

extern "C" KVEXPORT int32_t KVAPI rzSaveLibrary(RZ_INSTANCE* in, const char* library, const char* entry) {
  if (!in || memcmp(in->tag, RZ_INSTANCE_TAG, 3) != 0 || !library || !entry || !*entry) return 0;
  rzImageWriter w;
  if (!rzImageCollect(&w, in, "rzSaveLibrary")) return 0;
  const int written = rzImageWriteEntry(&w, library, entry);
  rzImageCollectEnd(&w);
  return written;
}
