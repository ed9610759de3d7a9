// The process-wide set of live instances and the instance of a window.
#include <string.h>

#include <atomic>
#include <mutex>
#include <unordered_set>

#include "core/api/rzinstance.h"

namespace {

std::mutex g_lock;

// Counts the instances taken out of the set. A thread remembers the last
// instance the set vouched for with the count of that moment: while the
// count has not moved nothing left the set, so the same instance is still
// in it and the set need not be asked again. The entry points ask for the
// same control's instance call after call.
std::atomic<uint32_t> g_removals{0};
thread_local const void* t_vouched = nullptr;
thread_local uint32_t t_vouched_at = 0;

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
  g_removals.fetch_add(1, std::memory_order_release);
}

extern "C" int rzInstanceIsLive(const void* instance) {
  if (!instance) return 0;
  const uint32_t removals = g_removals.load(std::memory_order_acquire);
  if (instance != t_vouched || removals != t_vouched_at) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!live().count(instance)) return 0;
    t_vouched = instance;
    // The count as read under the lock: a removal after it moves it on.
    t_vouched_at = g_removals.load(std::memory_order_relaxed);
  }
  // The tag is read only once the set vouches for the memory.
  return memcmp(static_cast<const RZ_INSTANCE*>(instance)->tag, RZ_INSTANCE_TAG, 4) == 0;
}

extern "C" RZ_INSTANCE* rzInstanceFromWindow(HWND window) {
  if (!IsWindow(window)) return nullptr;
  // A window of another class keeps something else, or nothing, there.
  void* held = reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<ULONG>(GetWindowLongA(window, 0))));
  return rzInstanceIsLive(held) ? static_cast<RZ_INSTANCE*>(held) : nullptr;
}
