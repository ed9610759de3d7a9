// The process-wide registry of group loaders.
#include <stdlib.h>
#include <string.h>

#include <kvcrt.h>

#include <new>

#include "loader_local.h"
#include "core/api/obtypedef.h"

using namespace obloader;

namespace {

GroupLoaderRegistry* volatile the_registry = nullptr;

GroupLoader** loaders_of(GroupLoaderRegistry* registry) {
  return static_cast<GroupLoader**>(registry->loaders.data);
}

// True when the loader's libraries are the first library followed by the
// names, in order.
bool same_list(const GroupLoader* loader, const char* first, const char* const* names, int count) {
  if (loader->library_count != count + 1) return false;
  if (_mbsicmp(reinterpret_cast<const unsigned char*>(loader->libraries[0]->name),
               reinterpret_cast<const unsigned char*>(first)) != 0)
    return false;
  for (int i = 0; i < count; ++i)
    if (!names[i] || _mbsicmp(reinterpret_cast<const unsigned char*>(loader->libraries[i + 1]->name),
                              reinterpret_cast<const unsigned char*>(names[i])) != 0)
      return false;
  return true;
}

// A further reference on a listed loader, unless its last one has gone: a
// loader whose count reached 0 is on its way out (its releaser deletes it)
// and is never handed out again.
bool take_listed(GroupLoader* loader) {
  LONG count = loader->refcount;
  while (count > 0) {
    const LONG seen = InterlockedCompareExchange(&loader->refcount, count + 1, count);
    if (seen == count) return true;
    count = seen;
  }
  return false;
}

}  // namespace

GroupLoaderRegistry::GroupLoaderRegistry()
    : pool(kvstg_begin_nofast(0)),
      system_group(nullptr),
      system_library(nullptr),
      system_entry(nullptr) {
  sh_grwblk_init(&loaders, OB_LOADER_GROWTH, sizeof(GroupLoader*));
  InitializeCriticalSection(&lock);
  InitializeCriticalSection(&subpool_lock);
}

GroupLoaderRegistry::~GroupLoaderRegistry() {
  for (DWORD i = 0; i < loaders.count; ++i) delete loaders_of(this)[i];
  DeleteCriticalSection(&subpool_lock);
  DeleteCriticalSection(&lock);
  // Every group sub-pool, the loaders' arrays and the names go with it.
  kvstg_end(pool);
}

int32_t __attribute__((stdcall)) GroupLoaderRegistry::QueryInterface(const void*, void** out) {
  if (out) *out = nullptr;
  return OB_LOADER_NOINTERFACE;
}
uint32_t __attribute__((stdcall)) GroupLoaderRegistry::AddRef() { return 1; }
uint32_t __attribute__((stdcall)) GroupLoaderRegistry::Release() { return 1; }

GroupLoaderRegistry* GroupLoaderRegistry::get() {
  GroupLoaderRegistry* registry = __atomic_load_n(&the_registry, __ATOMIC_ACQUIRE);
  if (registry) return registry;
  registry = new (std::nothrow) GroupLoaderRegistry();
  if (!registry) return nullptr;
  if (!registry->pool) {
    delete registry;
    return nullptr;
  }
  // The first thread to install its registry wins; the others drop theirs.
  void* before = InterlockedCompareExchangePointer(reinterpret_cast<PVOID volatile*>(&the_registry), registry, nullptr);
  if (before) {
    delete registry;
    return static_cast<GroupLoaderRegistry*>(before);
  }
  return registry;
}

GroupLoader* GroupLoaderRegistry::loader_for_session(obThis* ctx, const char* const* names, int count,
                                                     int force_new) {
  if (count < 0 || (count > 0 && !names)) count = 0;
  const char* first = ctx->system_library ? ctx->system_library
                      : system_library    ? system_library
                                          : OB_SYSTEM_LIBRARY;
  EnterCriticalSection(&lock);
  GroupLoader* found = nullptr;
  for (DWORD i = 0; !force_new && !found && i < loaders.count; ++i)
    if (same_list(loaders_of(this)[i], first, names, count) && take_listed(loaders_of(this)[i]))
      found = loaders_of(this)[i];
  if (found) {
    if (ob_traced(ctx, OB_TRACE_LOADER))
      _sh_dbg_out(OB_TRACE_LOADER, "GroupLoader Reused  : 0x%08x ObThis : 0x%08x\n", hex(found), hex(ctx));
    LeaveCriticalSection(&lock);
    return found;
  }
  GroupLoader* loader = new (std::nothrow) GroupLoader(pool, ctx, first, names, count);
  if (loader && (loader->library_count != count + 1 || sh_add_to_grwblk(pool, &loaders, &loader, nullptr) < 0)) {
    delete loader;
    loader = nullptr;
  }
  if (loader) {
    loader->AddRef();
    if (system_group && system_library && lstrcmpiA(system_library, first) == 0) {
      // Keep the session's own table entry of the shared group while it
      // moves to the new loader.
      loader->register_group(ctx, system_group, system_library, system_entry, OB_LOCK_PERMANENT, OB_LOAD_COMPLETE, 0,
                             OB_NO_GROUP);
      ctx->system_group = system_group;
      ctx->system_group_id = system_group->group_id;
    }
  }
  LeaveCriticalSection(&lock);
  return loader;
}

void GroupLoaderRegistry::remove_loader(GroupLoader* loader) {
  GroupLoader** items = loaders_of(this);
  for (DWORD i = 0; i < loaders.count; ++i)
    if (items[i] == loader) {
      items[i] = items[--loaders.count];
      return;
    }
}

int32_t GroupLoaderRegistry::open_system_type_group(obThis* ctx) {
  const char* library = ctx->system_library ? ctx->system_library : OB_SYSTEM_LIBRARY;
  // Sessions sharing a loader share the group: the whole opening runs one
  // session at a time.
  EnterCriticalSection(&lock);
  OB_GROUP* group = ob_load_group_by_name(ctx, library, OB_SYSTEM_TYPE_ENTRY, OB_LOCK_PERMANENT, 0);
  if (!group) {
    LeaveCriticalSection(&lock);
    return OB_LOADER_FAIL;
  }
  keep_system_type_group(ctx, group, library, OB_SYSTEM_TYPE_ENTRY);
  ctx->current_group = group;
  // The stored group holds its classes' instance images and field counts,
  // and its virtual tables were made from their overrides when it was
  // read: nothing is rebuilt, so the sessions sharing the group read them
  // without any lock.
  LeaveCriticalSection(&lock);
  return OB_LOADER_OK;
}

void GroupLoaderRegistry::keep_system_type_group(obThis* ctx, OB_GROUP* group, const char* library,
                                                 const char* entry) {
  EnterCriticalSection(&lock);
  system_group = group;
  kvstg_fee(pool, system_library);
  kvstg_fee(pool, system_entry);
  system_library = kvstg_strdup(pool, library, nullptr);
  system_entry = kvstg_strdup(pool, entry, nullptr);
  LeaveCriticalSection(&lock);
  ctx->system_group = group;
  ctx->system_group_id = group->group_id;
}

KVSTG_SUBPOOL* GroupLoaderRegistry::new_group_subpool(const char* name) {
  EnterCriticalSection(&subpool_lock);
  KVSTG_SUBPOOL* sub = kvstg_new_pool_nofast(pool);
  if (sub && name) kvstg_set_pool_name(pool, sub, name);
  LeaveCriticalSection(&subpool_lock);
  return sub;
}

void GroupLoaderRegistry::free_group_subpool(KVSTG_SUBPOOL* sub) {
  EnterCriticalSection(&subpool_lock);
  kvstg_free_pool(pool, sub);
  LeaveCriticalSection(&subpool_lock);
}

OBEXPORT int OBAPI ob_open_system_type_group(obThis* ctx) {
  GroupLoaderRegistry* registry = GroupLoaderRegistry::get();
  return registry && registry->open_system_type_group(ctx) == OB_LOADER_OK ? 1 : 0;
}

OBEXPORT void OBAPI ob_destroy_loader_registry(void) {
  GroupLoaderRegistry* registry = static_cast<GroupLoaderRegistry*>(
      InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(&the_registry), nullptr));
  delete registry;
}
