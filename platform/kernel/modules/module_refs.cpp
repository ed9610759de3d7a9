// Reference counts of modules loaded through LoadLibrary*. The lock is never
// held across dlopen or dlclose: a module's constructors may load modules.
#include "module_refs.h"

#include <dlfcn.h>
#include <mutex>
#include <unordered_map>

#include "loaded_modules.h"

namespace {

struct Counted {
  void* dlhandle;
  long count;
};

struct RefTable {
  std::mutex mu;
  std::unordered_map<uintptr_t, Counted> modules;
};

// Never destroyed: modules may be freed by code that runs at exit.
RefTable& table() {
  static RefTable* t = new RefTable;
  return *t;
}

} // namespace

uintptr_t kvmod_refs_add(void* dlhandle) {
  uintptr_t base = kvmod_base_of_handle(dlhandle);
  void* extra = dlhandle;
  if (base != 0) {
    RefTable& t = table();
    std::lock_guard<std::mutex> lock(t.mu);
    auto it = t.modules.find(base);
    if (it == t.modules.end()) {
      t.modules.emplace(base, Counted{dlhandle, 1});
      extra = nullptr;
    } else {
      ++it->second.count;
    }
  }
  if (extra != nullptr) dlclose(extra);
  return base;
}

bool kvmod_refs_release(uintptr_t base, void** to_close) {
  *to_close = nullptr;
  RefTable& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.modules.find(base);
  if (it == t.modules.end()) return false;
  if (--it->second.count == 0) {
    *to_close = it->second.dlhandle;
    t.modules.erase(it);
  }
  return true;
}
