// The namespace of named kernel objects within the process, and the
// create-or-open step that events, mutexes and semaphores share.
#include <map>
#include <mutex>
#include <string>

#include "errhandlingapi.h"
#include "kvplat_handles.h"
#include "syncobj.h"
#include "winerror.h"

namespace {

struct Names {
  std::mutex lock;
  std::map<std::string, KVPLAT_KOBJ*> by_name;
  std::map<KVPLAT_KOBJ*, std::string> by_object;
};

Names& names() {
  static Names* n = new Names;  // never destroyed: objects may be destroyed during exit
  return *n;
}

// A reference to an object found in the table, unless its last reference is
// being dropped right now (its destroy function waits for the table lock).
bool addref_if_live(KVPLAT_KOBJ* obj) {
  long refs = __atomic_load_n(&obj->refs, __ATOMIC_RELAXED);
  while (refs > 0)
    if (__atomic_compare_exchange_n(&obj->refs, &refs, refs + 1, true, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED))
      return true;
  return false;
}

// The live object of the name, with a reference; nullptr when there is none.
// Called with the table locked.
KVPLAT_KOBJ* find_live(Names& n, const std::string& name) {
  auto it = n.by_name.find(name);
  return it != n.by_name.end() && addref_if_live(it->second) ? it->second : nullptr;
}

}  // namespace

KVPLAT_KOBJ* kvplat_named_insert(LPCSTR name, KVPLAT_KOBJ* obj, BOOL* existed) {
  Names& n = names();
  KVPLAT_KOBJ* clash = nullptr;
  {
    std::lock_guard<std::mutex> g(n.lock);
    *existed = FALSE;
    if (KVPLAT_KOBJ* other = find_live(n, name)) {
      if (other->kind == obj->kind) {
        *existed = TRUE;
        return other;
      }
      clash = other;
    } else {
      auto dying = n.by_name.find(name);
      if (dying != n.by_name.end()) n.by_object.erase(dying->second);
      n.by_name[name] = obj;
      n.by_object[obj] = name;
      return obj;
    }
  }
  kvplat_kobj_release(clash);  // outside the lock: it may be the last reference
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

KVPLAT_KOBJ* kvplat_named_lookup(LPCSTR name, int kind) {
  Names& n = names();
  KVPLAT_KOBJ* obj;
  {
    std::lock_guard<std::mutex> g(n.lock);
    obj = find_live(n, name);
  }
  if (!obj) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  if (kind != KVH_ANY && obj->kind != kind) {
    kvplat_kobj_release(obj);
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return obj;
}

void kvplat_named_remove(KVPLAT_KOBJ* obj) {
  Names& n = names();
  std::lock_guard<std::mutex> g(n.lock);
  auto it = n.by_object.find(obj);
  if (it == n.by_object.end()) return;
  n.by_name.erase(it->second);
  n.by_object.erase(it);
}

HANDLE kv_sync_publish(KVPLAT_KOBJ* obj, LPCSTR name) {
  KVPLAT_KOBJ* target = obj;
  BOOL existed = FALSE;
  if (name && *name) {
    target = kvplat_named_insert(name, obj, &existed);
    if (!target) {
      kvplat_kobj_release(obj);
      return nullptr;
    }
    if (existed) kvplat_kobj_release(obj);
  }
  HANDLE h = kvplat_handle_open(target);
  kvplat_kobj_release(target);
  if (h) SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE kv_sync_open(LPCSTR name, int kind) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  KVPLAT_KOBJ* obj = kvplat_named_lookup(name, kind);
  if (!obj) return nullptr;
  HANDLE h = kvplat_handle_open(obj);
  kvplat_kobj_release(obj);
  return h;
}
