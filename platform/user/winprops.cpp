// Window properties: handles kept under a string or a global atom. An atom
// key is the same key as its name; names compare case-insensitively.
#include <stdio.h>

#include "errhandlingapi.h"
#include "winatom.h"
#include "winerror.h"
#include "wm_state.h"

namespace {

// The name of a key: the string, or the atom's name ("#n" for an integer
// atom or an unknown one). FALSE for a null or empty key.
bool key_name(LPCSTR key, std::string* name) {
  if (!key) return false;
  if (!IS_INTRESOURCE(key)) {
    *name = key;
    return !name->empty();
  }
  ATOM atom = (ATOM)(ULONG_PTR)key;
  char buf[256];
  if (atom == 0) return false;
  if (atom < 0xC000 || GlobalGetAtomNameA(atom, buf, sizeof buf) == 0) snprintf(buf, sizeof buf, "#%u", atom);
  *name = buf;
  return true;
}

std::vector<WmProp>::iterator find(WmWindow& w, const std::string& name) {
  auto it = w.props.begin();
  while (it != w.props.end() && !wm_same_name(it->name, name.c_str())) ++it;
  return it;
}

// Looks the key up on the window under the lock: fn(window, iterator).
template <typename Fn>
HANDLE with_prop(HWND hwnd, LPCSTR key, Fn fn) {
  std::string name;
  if (!key_name(key, &name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  wm_lock();
  HANDLE result = nullptr;
  if (WmWindow* w = wm_window_or_error(hwnd)) result = fn(*w, find(*w, name), name);
  wm_unlock();
  return result;
}

}  // namespace

BOOL WINAPI SetPropA(HWND hWnd, LPCSTR lpString, HANDLE hData) {
  return with_prop(hWnd, lpString, [hData](WmWindow& w, std::vector<WmProp>::iterator it, const std::string& name) {
           if (it != w.props.end())
             it->data = hData;
           else
             w.props.push_back(WmProp{name, hData});
           return (HANDLE)1;
         }) != nullptr;
}

HANDLE WINAPI GetPropA(HWND hWnd, LPCSTR lpString) {
  return with_prop(hWnd, lpString, [](WmWindow& w, std::vector<WmProp>::iterator it, const std::string&) {
    return it != w.props.end() ? it->data : nullptr;
  });
}

HANDLE WINAPI RemovePropA(HWND hWnd, LPCSTR lpString) {
  return with_prop(hWnd, lpString, [](WmWindow& w, std::vector<WmProp>::iterator it, const std::string&) {
    if (it == w.props.end()) return (HANDLE) nullptr;
    HANDLE data = it->data;
    w.props.erase(it);
    return data;
  });
}
