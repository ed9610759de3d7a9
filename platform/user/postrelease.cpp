// Messages posted with a release callback: the blocks they own are freed
// once the message has been dispatched or dropped.
#include <algorithm>

#include "wm_state.h"

namespace {

bool same(const WmRelease& r, const MSG& m) { return r.hwnd == m.hwnd && r.msg == m.message && r.lparam == m.lParam; }

// With the lock held: releases and forgets the records that match.
template <typename Pred>
void release_if(WmQueue* q, Pred pred) {
  std::vector<WmRelease> gone;
  std::erase_if(q->releases, [&](const WmRelease& r) {
    if (!pred(r)) return false;
    gone.push_back(r);
    return true;
  });
  for (const WmRelease& r : gone) r.release(r.lparam);
}

}  // namespace

void wm_release_taken(WmQueue* q, const MSG& m) {
  release_if(q, [](const WmRelease& r) { return r.state == WmRelease::kTaken; });
  for (WmRelease& r : q->releases) {
    if (r.state == WmRelease::kQueued && same(r, m)) {
      r.state = WmRelease::kTaken;
      return;
    }
  }
}

void wm_release_dropped(WmQueue* q, HWND hwnd) {
  release_if(q, [hwnd](const WmRelease& r) { return !hwnd || (r.state == WmRelease::kQueued && r.hwnd == hwnd); });
}

bool wm_release_dispatching(const MSG& m) {
  wm_lock();
  bool found = false;
  for (WmRelease& r : wm_queue_self()->releases) {
    if (r.state == WmRelease::kTaken && same(r, m)) {
      r.state = WmRelease::kDispatching;
      found = true;
      break;
    }
  }
  wm_unlock();
  return found;
}

void wm_release_dispatched(const MSG& m) {
  wm_lock();
  WmQueue* q = wm_queue_self();
  bool first = true;
  release_if(q, [&](const WmRelease& r) {
    bool match = first && r.state == WmRelease::kDispatching && same(r, m);
    if (match) first = false;
    return match;
  });
  wm_unlock();
}
