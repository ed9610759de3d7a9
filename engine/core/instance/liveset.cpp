// The process-wide set of live instances and the instance of a window.
#include <string.h>

#include <mutex>
#include <unordered_set>

#include "core/api/rzinstance.h"

namespace {

std::mutex g_lock;

// Made on first use and ended with the library: a set kept beyond the
// library's unload would be memory that nothing reaches any more.
std::unordered_set<const void*>& live() {
  static std::unordered_set<const void*> set;
  return set;
}

}  // namespace

extern "C" void rzInstanceRegister(RZ_INSTANCE* instance) {
  if (!instance) return;
  std::lock_guard<std::mutex> hold(g_lock);
  live().insert(instance);
}

extern "C" void rzInstanceUnregister(RZ_INSTANCE* instance) {
  std::lock_guard<std::mutex> hold(g_lock);
  live().erase(instance);
}

extern "C" int rzInstanceIsLive(const void* instance) {
  if (!instance) return 0;
  std::lock_guard<std::mutex> hold(g_lock);
  // The tag is read only once the set vouches for the memory.
  return live().count(instance) && memcmp(static_cast<const RZ_INSTANCE*>(instance)->tag, RZ_INSTANCE_TAG, 4) == 0;
}

extern "C" RZ_INSTANCE* rzInstanceFromWindow(HWND window) {
  if (!IsWindow(window)) return nullptr;
  // A window of another class keeps something else, or nothing, there.
  void* held = reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<ULONG>(GetWindowLongA(window, 0))));
  return rzInstanceIsLive(held) ? static_cast<RZ_INSTANCE*>(held) : nullptr;
}
