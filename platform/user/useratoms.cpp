// The shared atoms of the window manager (0xC000-0xFFFF): registered window
// messages and window class atoms. Names compare case-insensitively.
#include <string.h>

#include <algorithm>

#include "errhandlingapi.h"
#include "winerror.h"
#include "wm_state.h"

namespace {

constexpr DWORD kFirstAtom = 0xC000;
constexpr DWORD kAtomCount = 0x4000;

std::vector<std::string>& g_names = *new std::vector<std::string>;  // index = atom - kFirstAtom

ATOM find(LPCSTR name) {
  for (size_t i = 0; i < g_names.size(); ++i)
    if (wm_same_name(g_names[i], name)) return (ATOM)(kFirstAtom + i);
  return 0;
}

}  // namespace

ATOM wm_atom_add(LPCSTR name) {
  if (ATOM atom = find(name)) return atom;
  if (g_names.size() >= kAtomCount) return 0;
  g_names.emplace_back(name);
  return (ATOM)(kFirstAtom + g_names.size() - 1);
}

UINT WINAPI RegisterWindowMessageA(LPCSTR lpString) {
  if (!lpString || !*lpString) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  wm_lock();
  ATOM atom = wm_atom_add(lpString);
  wm_unlock();
  if (!atom) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return atom;
}

// The name of a registered clipboard format (a shared atom), cut to the
// buffer and always ended with NUL; 0 for a number that is no such atom.
int WINAPI GetClipboardFormatNameA(UINT format, LPSTR lpszFormatName, int cchMaxCount) {
  if (!lpszFormatName || cchMaxCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  lpszFormatName[0] = 0;
  wm_lock();
  std::string name;
  if (format >= kFirstAtom && format - kFirstAtom < g_names.size()) name = g_names[format - kFirstAtom];
  wm_unlock();
  if (name.empty()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const size_t n = std::min(name.size(), static_cast<size_t>(cchMaxCount - 1));
  memcpy(lpszFormatName, name.data(), n);
  lpszFormatName[n] = 0;
  return static_cast<int>(n);
}
