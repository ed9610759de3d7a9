// The icons and cursors made at run time: their records, each the target of
// its handle, are kept in one set so that a handle can be told from any
// other value.
#include <mutex>
#include <unordered_set>

#include "icon_record.h"
#include "wm_state.h"

namespace {

std::mutex g_icons_lock;
std::unordered_set<const IconRecord*>& icons() {
  static std::unordered_set<const IconRecord*> set;
  return set;
}

}  // namespace

HICON wm_icon_add(IconRecord* record) {
  std::lock_guard<std::mutex> hold(g_icons_lock);
  icons().insert(record);
  return (HICON)record;
}

IconRecord* wm_icon_take(HICON h) {
  std::lock_guard<std::mutex> hold(g_icons_lock);
  auto it = icons().find((const IconRecord*)h);
  if (it == icons().end() || (*it)->shared) return nullptr;
  icons().erase(it);
  return (IconRecord*)h;
}

const IconRecord* icon_record(HICON h) {
  if (const IconRecord* system = wm_system_cursor_record(h)) return system;
  std::lock_guard<std::mutex> hold(g_icons_lock);
  return icons().count((const IconRecord*)h) ? (const IconRecord*)h : nullptr;
}
