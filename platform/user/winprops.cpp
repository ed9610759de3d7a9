// Window properties: handles kept under an atom. A string key is the global
// atom of its name, so a property set by name is found by its atom and the
// reverse; names compare as the atom table compares them. Each property
// holds its atom, so the atom's number cannot pass to another name while
// the property lives.
#include <atomic>

#include "atom_hold.h"
#include "errhandlingapi.h"
#include "kvplat_props.h"
#include "winerror.h"
#include "wm_state.h"

namespace {

std::vector<WmProp>::iterator find(WmWindow& w, ATOM atom) {
  auto it = w.props.begin();
  while (it != w.props.end() && it->atom != atom) ++it;
  return it;
}

// A null atom or an empty name names no property.
bool bad_key(LPCSTR key) {
  if (key != nullptr && (IS_INTRESOURCE(key) || *key != '\0')) return false;
  SetLastError(ERROR_INVALID_PARAMETER);
  return true;
}

// The atom of a key; 0 for a name no atom has.
ATOM key_atom(LPCSTR key) { return IS_INTRESOURCE(key) ? (ATOM)(ULONG_PTR)key : kvatom_lookup(key); }

// Looks the key's property up on the window under the lock: fn(window,
// iterator). A key without an atom has no property.
template <typename Fn>
HANDLE with_prop(HWND hwnd, LPCSTR key, Fn fn) {
  if (bad_key(key)) return nullptr;
  const ATOM atom = key_atom(key);
  wm_lock();
  HANDLE result = nullptr;
  if (WmWindow* w = wm_window_or_error(hwnd)) result = atom ? fn(*w, find(*w, atom)) : nullptr;
  wm_unlock();
  return result;
}

// The window procedures read their windows' records at every message: each
// thread remembers the last answers it found, by window and atom, as of a
// count of the changes of all windows' properties. An answer is good while
// the count stays: no property was set or removed and no window went since.
struct PropSeen {
  HWND hwnd;
  ATOM atom;
  HANDLE data;
  unsigned changes;
};
constexpr unsigned kPropsSeen = 4;
__thread PropSeen props_seen[kPropsSeen];
std::atomic<unsigned> prop_changes{1};

PropSeen& seen_entry(HWND hwnd, ATOM atom) {
  return props_seen[((DWORD)(ULONG_PTR)hwnd ^ atom) % kPropsSeen];
}

// With the lock held: a property was set or removed, or a window went.
void props_changed() { prop_changes.fetch_add(1, std::memory_order_release); }

}  // namespace

void wm_props_release(WmWindow* w) {
  props_changed();
  for (const WmProp& p : w->props) kvatom_release(p.atom);
  w->props.clear();
}

BOOL WINAPI SetPropA(HWND hWnd, LPCSTR lpString, HANDLE hData) {
  if (bad_key(lpString)) return FALSE;
  const ATOM atom = kvatom_hold(lpString);
  if (!atom) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  wm_lock();
  WmWindow* w = wm_window_or_error(hWnd);
  bool held = false;
  if (w) {
    props_changed();
    auto it = find(*w, atom);
    held = it == w->props.end();
    if (held)
      w->props.push_back(WmProp{atom, hData});
    else
      it->data = hData;
  }
  wm_unlock();
  if (!held) kvatom_release(atom);
  return w != nullptr;
}

namespace {

// GetPropA past what the thread remembers: looked up under the lock, and
// remembered.
[[gnu::noinline]] HANDLE look_prop(HWND hwnd, LPCSTR key) {
  if (bad_key(key)) return nullptr;
  const ATOM atom = key_atom(key);
  wm_lock();
  HANDLE data = nullptr;
  // A name without an atom names no property; the handle is still checked.
  if (WmWindow* w = wm_window_or_error(hwnd); w && atom) {
    auto it = find(*w, atom);
    data = it != w->props.end() ? it->data : nullptr;
    // The count changes only under the lock: read here, it is the one the
    // answer holds for.
    seen_entry(hwnd, atom) = PropSeen{hwnd, atom, data, prop_changes.load(std::memory_order_relaxed)};
  }
  wm_unlock();
  return data;
}

// What the thread remembers of the atom's property on the window, or null.
// An entry stays only while no window went: a remembered window is live.
const PropSeen* seen_of(HWND hwnd, ATOM atom) {
  const PropSeen& seen = seen_entry(hwnd, atom);
  return seen.hwnd == hwnd && seen.atom == atom && seen.changes == prop_changes.load(std::memory_order_acquire)
             ? &seen
             : nullptr;
}

// kvplat_window_atom_prop past what the thread remembers, out of the way of
// its few instructions for an answer remembered.
[[gnu::noinline]] HANDLE look_atom_prop(HWND hwnd, ATOM atom) {
  return wm_window_live(hwnd) && atom ? look_prop(hwnd, MAKEINTATOM(atom)) : nullptr;
}

}  // namespace

HANDLE WINAPI GetPropA(HWND hWnd, LPCSTR lpString) {
  // An atom key the thread has asked about before, on a window it has
  // found (no entry holds a null window).
  if (lpString && IS_INTRESOURCE(lpString))
    if (const PropSeen* seen = seen_of(hWnd, (ATOM)(ULONG_PTR)lpString)) return seen->data;
  return look_prop(hWnd, lpString);
}

HANDLE kvplat_window_atom_prop(HWND hWnd, ATOM atom) {
  if (!hWnd) return nullptr;
  if (const PropSeen* seen = seen_of(hWnd, atom)) return seen->data;
  return look_atom_prop(hWnd, atom);
}

DWORD kvplat_window_props_stamp(void) { return prop_changes.load(std::memory_order_acquire); }

HANDLE WINAPI RemovePropA(HWND hWnd, LPCSTR lpString) {
  ATOM released = 0;
  HANDLE data = with_prop(hWnd, lpString, [&released](WmWindow& w, std::vector<WmProp>::iterator it) {
    if (it == w.props.end()) return (HANDLE) nullptr;
    props_changed();
    HANDLE data = it->data;
    released = it->atom;
    w.props.erase(it);
    return data;
  });
  if (released) kvatom_release(released);
  return data;
}
