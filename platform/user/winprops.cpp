// Window properties: handles kept under an atom. A string key is the global
// atom of its name, so a property set by name is found by its atom and the
// reverse; names compare as the atom table compares them. Each property
// holds its atom, so the atom's number cannot pass to another name while
// the property lives.
#include "atom_hold.h"
#include "errhandlingapi.h"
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

// Looks the key's property up on the window under the lock: fn(window,
// iterator). A key without an atom has no property.
template <typename Fn>
HANDLE with_prop(HWND hwnd, LPCSTR key, Fn fn) {
  if (bad_key(key)) return nullptr;
  // An integer key is its atom; only a name is looked up.
  const ATOM atom = IS_INTRESOURCE(key) ? (ATOM)(ULONG_PTR)key : kvatom_lookup(key);
  wm_lock();
  HANDLE result = nullptr;
  if (WmWindow* w = wm_window_or_error(hwnd)) result = atom ? fn(*w, find(*w, atom)) : nullptr;
  wm_unlock();
  return result;
}

}  // namespace

void wm_props_release(WmWindow* w) {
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

HANDLE WINAPI GetPropA(HWND hWnd, LPCSTR lpString) {
  return with_prop(hWnd, lpString, [](WmWindow& w, std::vector<WmProp>::iterator it) {
    return it != w.props.end() ? it->data : nullptr;
  });
}

HANDLE WINAPI RemovePropA(HWND hWnd, LPCSTR lpString) {
  ATOM released = 0;
  HANDLE data = with_prop(hWnd, lpString, [&released](WmWindow& w, std::vector<WmProp>::iterator it) {
    if (it == w.props.end()) return (HANDLE) nullptr;
    HANDLE data = it->data;
    released = it->atom;
    w.props.erase(it);
    return data;
  });
  if (released) kvatom_release(released);
  return data;
}
