// The shared-object registry of a root context: a unique table of entries
// by instance name, in a pool of its own, guarded by a lock. Entries are
// counted, so one found by a caller stays valid after another thread
// unregisters it; entries leave the table under the lock and are released
// outside it (ending an entry ends a session thread).
#include <stdlib.h>

#include <vector>

#include "kvstg.h"
#include "shobj_internal.h"

namespace {

OB_SHARED_OBJECT_REGISTRY* new_registry() {
  auto* registry = static_cast<OB_SHARED_OBJECT_REGISTRY*>(calloc(1, sizeof(OB_SHARED_OBJECT_REGISTRY)));
  if (!registry) return nullptr;
  registry->pool = kvstg_begin(0);
  registry->table = registry->pool ? shhash_new(OB_SHOBJ_BUCKETS, obSharedObjectKeyFunc, 1, SHHASH_KEY_TEXT,
                                                registry->pool, nullptr)
                                   : nullptr;
  if (!registry->table) {
    if (registry->pool) kvstg_end(registry->pool);
    free(registry);
    return nullptr;
  }
  InitializeCriticalSection(&registry->lock);
  return registry;
}

void delete_registry(OB_SHARED_OBJECT_REGISTRY* registry) {
  shhash_delete(registry->table);
  DeleteCriticalSection(&registry->lock);
  kvstg_end(registry->pool);
  free(registry);
}

// Takes the entry of the name out of the table; under the lock.
OB_SHARED_OBJECT_ENTRY* take_out(OB_SHARED_OBJECT_REGISTRY* registry, const char* name) {
  if (!shhash_search(registry->table, name)) return nullptr;
  return static_cast<OB_SHARED_OBJECT_ENTRY*>(shhash_remove(registry->table));
}

}  // namespace

// Several threads may ask first at once: the one whose compare-exchange
// installs its registry wins, the others drop theirs.
OBEXPORT OB_SHARED_OBJECT_REGISTRY* OBAPI ob_get_shared_object_registry(obThis* ctx) {
  obThis* root = ob_root_context(ctx);
  auto* registry = root->shared_objects;
  if (registry) return registry;
  OB_SHARED_OBJECT_REGISTRY* made = new_registry();
  if (!made) return nullptr;
  registry = static_cast<OB_SHARED_OBJECT_REGISTRY*>(
      InterlockedCompareExchangePointer(reinterpret_cast<PVOID volatile*>(&root->shared_objects), made, nullptr));
  if (!registry) return made;
  delete_registry(made);
  return registry;
}

OBEXPORT OB_SHARED_OBJECT_ENTRY* OBAPI ob_find_shared_object(OB_SHARED_OBJECT_REGISTRY* registry, const char* name) {
  OB_SHARED_OBJECT_ENTRY* dead = nullptr;
  EnterCriticalSection(&registry->lock);
  auto* entry = static_cast<OB_SHARED_OBJECT_ENTRY*>(shhash_search(registry->table, name));
  if (entry && !ob_is_shared_object_alive(entry)) {
    dead = static_cast<OB_SHARED_OBJECT_ENTRY*>(shhash_remove(registry->table));
    entry = nullptr;
  }
  if (entry) ob_shobj_add_ref(entry);
  LeaveCriticalSection(&registry->lock);
  ob_release_shared_object(dead);
  return entry;
}

// A live entry of the name wins; a dead one gives its place to the new
// entry. The check and the insert are one step under the lock, so of two
// threads registering one name exactly one succeeds.
OBEXPORT int32_t OBAPI ob_register_shared_object(OB_SHARED_OBJECT_REGISTRY* registry, obThis* ctx,
                                                 const char* class_name, const char* instance_name) {
  if (OB_SHARED_OBJECT_ENTRY* existing = ob_find_shared_object(registry, instance_name)) {
    ob_release_shared_object(existing);
    return OB_E_SHOBJ_NAME;
  }
  OB_SHARED_OBJECT_ENTRY* entry = ob_shobj_new_entry(class_name, instance_name);
  if (!entry) return OB_E_SHOBJ_NOT_CREATED;
  if (ob_shobj_create_object(entry, ctx) < 0) {
    ob_release_shared_object(entry);
    return OB_E_SHOBJ_NOT_CREATED;
  }
  OB_SHARED_OBJECT_ENTRY* dead = nullptr;
  int32_t status = 0;
  EnterCriticalSection(&registry->lock);
  auto* present = static_cast<OB_SHARED_OBJECT_ENTRY*>(shhash_search(registry->table, instance_name));
  if (present && ob_is_shared_object_alive(present))
    status = OB_E_SHOBJ_NAME;
  else if (present)
    dead = static_cast<OB_SHARED_OBJECT_ENTRY*>(shhash_remove(registry->table));
  if (status == 0 && shhash_insert(registry->table, entry) != SHHASH_INSERTED) status = OB_E_SHOBJ_NOT_CREATED;
  LeaveCriticalSection(&registry->lock);
  ob_release_shared_object(dead);
  if (status < 0) ob_release_shared_object(entry);
  return status;
}

OBEXPORT int32_t OBAPI ob_unregister_shared_object(OB_SHARED_OBJECT_REGISTRY* registry, const char* name) {
  EnterCriticalSection(&registry->lock);
  OB_SHARED_OBJECT_ENTRY* entry = take_out(registry, name);
  LeaveCriticalSection(&registry->lock);
  if (!entry) return OB_E_SHOBJ_NAME;
  ob_release_shared_object(entry);
  return 0;
}

void ob_shobj_walk(OB_SHARED_OBJECT_REGISTRY* registry, void (*visit)(OB_SHARED_OBJECT_ENTRY* entry, void* arg),
                   void* arg) {
  std::vector<OB_SHARED_OBJECT_ENTRY*> dead;
  EnterCriticalSection(&registry->lock);
  for (void* e = shhash_get_first(registry->table); e; e = shhash_get_next(registry->table)) {
    auto* entry = static_cast<OB_SHARED_OBJECT_ENTRY*>(e);
    if (ob_is_shared_object_alive(entry)) {
      visit(entry, arg);
    } else {
      ob_shobj_add_ref(entry);
      dead.push_back(entry);
    }
  }
  LeaveCriticalSection(&registry->lock);
  for (auto it = dead.rbegin(); it != dead.rend(); ++it) {
    OB_SHARED_OBJECT_ENTRY* removed = nullptr;
    EnterCriticalSection(&registry->lock);
    if (shhash_search(registry->table, (*it)->instance_name) == *it) removed = take_out(registry, (*it)->instance_name);
    LeaveCriticalSection(&registry->lock);
    ob_release_shared_object(removed);
    ob_release_shared_object(*it);
  }
}

OBEXPORT void OBAPI ob_clear_shared_objects(OB_SHARED_OBJECT_REGISTRY* registry) {
  std::vector<OB_SHARED_OBJECT_ENTRY*> taken;
  EnterCriticalSection(&registry->lock);
  for (void* e = shhash_get_first(registry->table); e; e = shhash_get_next(registry->table))
    taken.push_back(static_cast<OB_SHARED_OBJECT_ENTRY*>(e));
  shhash_clear(registry->table);
  LeaveCriticalSection(&registry->lock);
  for (OB_SHARED_OBJECT_ENTRY* e : taken) ob_release_shared_object(e);
}

OBEXPORT void OBAPI ob_destroy_shared_object_registry(obThis* ctx) {
  if (ctx->parent) return;
  auto* registry = static_cast<OB_SHARED_OBJECT_REGISTRY*>(
      InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(&ctx->shared_objects), nullptr));
  if (!registry) return;
  ob_clear_shared_objects(registry);
  delete_registry(registry);
}
