// The addresses each session made for its own runtime messages to carry:
// trigger records and posted requests. A message is acted on only for an
// address its session holds here, so that a message any script can post
// never makes the window layer read an address it did not make.
#include <mutex>
#include <set>
#include <utility>

#include "evtpost_local.h"

namespace {

std::mutex live_lock;
std::set<std::pair<const obThis*, const void*>>& live() {
  static std::set<std::pair<const obThis*, const void*>> addresses;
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
