// The addresses each session made for its own runtime messages to carry:
// trigger records and posted requests. A message is acted on only for an
// address its session holds here, so that a message any script can post
// never makes the window layer read an address it did not make.
#include <mutex>
#include <unordered_set>

#include "evtpost_local.h"

namespace {

struct Entry {
  const obThis* session;
  const void* address;
  bool operator==(const Entry& other) const { return session == other.session && address == other.address; }
};
struct EntryHash {
  size_t operator()(const Entry& e) const { return (uintptr_t)e.address * 31u ^ (uintptr_t)e.session; }
};

std::mutex live_lock;
std::unordered_set<Entry, EntryHash>& live() {
  static std::unordered_set<Entry, EntryHash> addresses;
  return addresses;
}

}  // namespace

void fn_live_add(obThis* C, const void* address) {
  std::lock_guard<std::mutex> hold(live_lock);
  live().insert({C, address});
}

int32_t fn_live_holds(obThis* C, const void* address) {
  std::lock_guard<std::mutex> hold(live_lock);
  return live().count({C, address}) ? 1 : 0;
}

int32_t fn_live_take(obThis* C, const void* address) {
  std::lock_guard<std::mutex> hold(live_lock);
  return live().erase({C, address}) ? 1 : 0;
}
