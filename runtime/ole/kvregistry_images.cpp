// The image service behind component icons: an icon reference (file, icon
// index) becomes an index of the host's shared image list, through the
// host's system-image service for the file "system" and otherwise through
// the icon extracted from the file, which the host's icon-list service
// adds. Answers are kept in a cache for the service's lifetime.
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "kvcontext.h"
#include "shellapi.h"
#include "kvregistry_local.h"

using namespace kvregobj;

namespace {

// The cache's fixed number of buckets, made at the first insertion.
constexpr ULONG kBuckets = 17;

struct CacheEntry {
  CacheEntry* next;
  IValueString* file;  // counted
  LONG icon;
  LONG image;
};

struct IconCache {
  CacheEntry** buckets;
};

ULONG hash_of(const char* file, LONG icon) {
  ULONG h = static_cast<ULONG>(icon);
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(file); *p; ++p)
    h = ((h << 13) | (h >> 19)) ^ *p;
  return h;
}

// Equal texts (with regard to case) and equal indexes.
bool same_key(const CacheEntry* e, IValueString* file, LONG icon) {
  if (e->icon != icon) return false;
  LONG order = 1;
  return SUCCEEDED(e->file->lpVtbl->Compare(e->file, file, &order)) && order == 0;
}

LONG cache_lookup(const IconCache& cache, IValueString* file, LONG icon) {
  if (cache.buckets == nullptr) return -1;
  for (CacheEntry* e = cache.buckets[hash_of(text_of(file), icon) % kBuckets]; e; e = e->next)
    if (same_key(e, file, icon)) return e->image;
  return -1;
}

void cache_store(IconCache* cache, IValueString* file, LONG icon, LONG image) {
  if (cache->buckets == nullptr) {
    cache->buckets = static_cast<CacheEntry**>(calloc(kBuckets, sizeof(CacheEntry*)));
    if (cache->buckets == nullptr) return;
  }
  auto* e = static_cast<CacheEntry*>(calloc(1, sizeof(CacheEntry)));
  if (e == nullptr) return;
  CacheEntry*& head = cache->buckets[hash_of(text_of(file), icon) % kBuckets];
  e->next = head;
  e->file = file;
  file->lpVtbl->AddRef(file);
  e->icon = icon;
  e->image = image;
  head = e;
}

void cache_free(IconCache* cache) {
  if (cache->buckets == nullptr) return;
  for (ULONG i = 0; i < kBuckets; ++i) {
    for (CacheEntry* e = cache->buckets[i]; e;) {
      CacheEntry* next = e->next;
      e->file->lpVtbl->Release(e->file);
      free(e);
      e = next;
    }
  }
  free(cache->buckets);
  cache->buckets = nullptr;
}

struct ImageService {
  KvRegistryImageService face;
  volatile LONG count;
  IconCache cache;
  KvIconListService* icons;
  KvSystemImageService* system;
};

ImageService* from(KvRegistryImageService* s) { return reinterpret_cast<ImageService*>(s); }

void destroy(KvRegistryImageService* self) {
  ImageService* s = from(self);
  cache_free(&s->cache);
  if (s->icons) s->icons->lpVtbl->Release(s->icons);
  if (s->system) s->system->lpVtbl->Release(s->system);
  free(s);
}
constexpr auto query = counted_query<KvRegistryImageService, &IID_KvRegistryImageService>;
constexpr auto add = counted_add<KvRegistryImageService>;
constexpr auto release = counted_release<KvRegistryImageService, destroy>;

// The icon of that index in the file, or null.
HICON extract_icon(const char* file, LONG icon) {
  HMODULE runtime = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&KV_CreateRegistryImageService), &runtime);
  HICON found = ExtractIconA(runtime, file, static_cast<UINT>(icon));
  // The extraction answers 1 for a file that is no icon source.
  return reinterpret_cast<uintptr_t>(found) > 1 ? found : nullptr;
}

HRESULT STDMETHODCALLTYPE get_image_index(KvRegistryImageService* self, IValueString* file, LONG icon, LONG* out) {
  if (out == nullptr) return E_INVALIDARG;
  const char* name = text_of(file);
  if (name == nullptr) return E_INVALIDARG;
  ImageService* s = from(self);
  const LONG cached = cache_lookup(s->cache, file, icon);
  if (cached != -1) {
    *out = cached;
    return S_OK;
  }
  LONG image = -1;
  bool found = strcasecmp(name, "system") == 0 && s->system != nullptr &&
               SUCCEEDED(s->system->lpVtbl->GetSystemImage(s->system, icon, &image));
  if (!found) {
    HICON handle = extract_icon(name, icon);
    if (handle == nullptr || s->icons == nullptr) return E_FAIL;
    if (FAILED(s->icons->lpVtbl->AddIcon(s->icons, handle, &image))) return E_FAIL;
  }
  cache_store(&s->cache, file, icon, image);
  *out = image;
  return S_OK;
}

const KvRegistryImageServiceVtbl kTable = {query, add, release, get_image_index};

}  // namespace

extern "C" {

KVEXPORT HRESULT KVAPI KV_CreateRegistryImageService(KvContext* context, KvRegistryImageService** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  auto* s = static_cast<ImageService*>(calloc(1, sizeof(ImageService)));
  if (s == nullptr) return E_OUTOFMEMORY;
  s->face.lpVtbl = &kTable;
  s->count = 1;
  if (context != nullptr) {
    if (FAILED(context->lpVtbl->QueryService(context, &SID_KvIconListService, reinterpret_cast<void**>(&s->icons))))
      s->icons = nullptr;
    if (FAILED(context->lpVtbl->QueryService(context, &SID_KvSystemImageService,
                                             reinterpret_cast<void**>(&s->system))))
      s->system = nullptr;
  }
  *out = &s->face;
  return S_OK;
}

}  // extern "C"
