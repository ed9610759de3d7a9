// The loader object: its libraries, reference count and destruction.
#include <stdlib.h>
#include <string.h>

#include <new>

#include "loader_local.h"

using namespace obloader;

namespace {

// Builds and destroys loader objects and finds or adds their libraries by name, ignoring case. The
// constructor lists the first library and then the given names through find_library, which appends
// under the loader's lock. A loader starts with a count of 0, so its maker has to call AddRef. The
// Release that brings the count to 0 unlists the loader, and deletes it under the registry's lock.
OB_LOADER_LIBRARY* new_library(const char* name) {
  OB_LOADER_LIBRARY* library = static_cast<OB_LOADER_LIBRARY*>(calloc(1, sizeof(OB_LOADER_LIBRARY)));
  if (!library) return nullptr;
  library->name = strdup(name);
  if (!library->name) {
    free(library);
    return nullptr;
  }
  sh_grwblk_init(&library->slots, OB_LOADER_GROWTH, sizeof(OB_GROUP_SLOT*));
  InitializeCriticalSection(&library->lock);
  return library;
}

// Frees the library's slot list but not the slot objects in it, which belong to the loader's own
// slot array. The pool has to be the one add_slot grew the list from.
void free_library(KVSTG_POOL* pool, OB_LOADER_LIBRARY* library) {
  kvstg_fee(pool, library->slots.data);
  DeleteCriticalSection(&library->lock);
  free(library->name);
  free(library);
}

}  // namespace

void obloader::trace_library_added(obThis* ctx, OB_LOADER_LIBRARY* library) {
  if (ctx && ob_traced(ctx, OB_TRACE_LOADER))
    _sh_dbg_out(OB_TRACE_LOADER, "Library Added (0x%08x) %s\n", hex(library), library->name);
}

GroupLoader::GroupLoader(KVSTG_POOL* registry_pool, obThis* ctx, const char* first, const char* const* names,
                         int count)
    : pool(registry_pool), library_count(0), libraries(nullptr), slot_count(0), refcount(0) {
  sh_grwblk_init(&slots, OB_LOADER_GROWTH, sizeof(OB_GROUP_SLOT*));
  if (ctx && ob_traced(ctx, OB_TRACE_LOADER))
    _sh_dbg_out(OB_TRACE_LOADER, "GroupLoader Created : 0x%08x NumLibs : %d ObThis : 0x%08x\n", hex(this), count + 1,
                hex(ctx));
  // The lock has to exist before the first find_library call, which enters it.
  InitializeCriticalSection(&lock);
  OB_LOADER_LIBRARY* unused;
  find_library(ctx, first, 1, &unused);
  // A null name, or one already listed in other case, adds nothing, so library_count can end below
  // count + 1; loader_for_session checks for that.
  for (int i = 0; i < count; ++i)
    if (names[i]) find_library(ctx, names[i], 1, &unused);
}

// Slot objects are freed once, through the array indexed by id, since the library lists point to
// the same objects. The arrays go back to the registry's pool, so this has to run before that pool
// ends.
GroupLoader::~GroupLoader() {
  for (uint16_t i = 0; i < library_count; ++i) free_library(pool, libraries[i]);
  free(libraries);
  OB_GROUP_SLOT** items = static_cast<OB_GROUP_SLOT**>(slots.data);
  for (DWORD id = 0; id < slots.count; ++id) free_slot_object(items[id]);
  kvstg_fee(pool, slots.data);
  DeleteCriticalSection(&lock);
}

int32_t __attribute__((stdcall)) GroupLoader::QueryInterface(const void*, void** out) {
  if (out) *out = nullptr;
  return OB_LOADER_NOINTERFACE;
}

uint32_t __attribute__((stdcall)) GroupLoader::AddRef() {
  return static_cast<uint32_t>(InterlockedIncrement(&refcount));
}

uint32_t __attribute__((stdcall)) GroupLoader::Release() {
  LONG left = InterlockedDecrement(&refcount);
  if (left > 0) return static_cast<uint32_t>(left);
  GroupLoaderRegistry* registry = GroupLoaderRegistry::get();
  if (!registry) return 0;
  // The registry hands out no loader whose count reached 0: this thread is
  // the only one left to reach it. (Were it handed out again, its next
  // release could delete it while this one still waits for the lock.)
  EnterCriticalSection(&registry->lock);
  registry->remove_loader(this);
  if (registry->loaders.count == 0 && registry->system_group) {
    registry->free_group_subpool(registry->system_group->subpool);
    // Cleared so that loader_for_session does not register the freed group with the next loader.
    registry->system_group = nullptr;
  }
  delete this;
  LeaveCriticalSection(&registry->lock);
  return 0;
}

int32_t GroupLoader::find_library(obThis* ctx, const char* name, int add, OB_LOADER_LIBRARY** out) {
  *out = nullptr;
  if (!name) return OB_LOADER_FAIL;
  EnterCriticalSection(&lock);
  for (uint16_t i = 0; i < library_count; ++i)
    if (lstrcmpiA(libraries[i]->name, name) == 0) {
      *out = libraries[i];
      LeaveCriticalSection(&lock);
      return OB_LOADER_OK;
    }
  int32_t hr = OB_LOADER_FAIL;
  if (add) {
    OB_LOADER_LIBRARY* library = new_library(name);
    void* grown = library ? realloc(libraries, (library_count + 1u) * sizeof(OB_LOADER_LIBRARY*)) : nullptr;
    if (grown) {
      // A failed realloc leaves the old array valid, so the member changes only on success;
      // otherwise the unlisted new library is freed.
      libraries = static_cast<OB_LOADER_LIBRARY**>(grown);
      libraries[library_count++] = library;
      *out = library;
      hr = OB_LOADER_LIBRARY_ADDED;
      trace_library_added(ctx, library);
    } else if (library) {
      free_library(pool, library);
    }
  }
  LeaveCriticalSection(&lock);
  return hr;
}
