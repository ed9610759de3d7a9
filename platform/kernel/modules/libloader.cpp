// LoadLibrary, FreeLibrary, GetProcAddress, GetModuleHandle, GetModuleFileName.
#include "libloaderapi.h"

#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <string>

#include "cp932_text.h"
#include "datafile_modules.h"
#include "errhandlingapi.h"
#include "kvplat_base.h"
#include "loaded_modules.h"
#include "module_alias.h"
#include "module_refs.h"
#include "module_search.h"
#include "winerror.h"

namespace {

// The Win32 error for a failed dlopen of an existing file; the loader's own
// message goes to the debug output, since it names what is missing.
DWORD dlopen_error() {
  const char* msg = dlerror();
  if (msg == nullptr) return ERROR_BAD_EXE_FORMAT;
  std::string text = std::string("LoadLibrary: ") + msg + "\n";
  char text932[PATH_MAX + 256];
  if (kvplat_utf8_to_cp932(text.c_str(), -1, text932, sizeof text932) >= 0) OutputDebugStringA(text932);
  if (strstr(msg, "undefined symbol") != nullptr) return ERROR_PROC_NOT_FOUND;
  if (strstr(msg, "cannot open shared object file") != nullptr) return ERROR_MOD_NOT_FOUND; // a dependency
  return ERROR_BAD_EXE_FORMAT;
}

// mode: RTLD_LAZY or RTLD_NOW for a module loaded to run; as_data reads a
// module that is not loaded yet from its file and runs none of its code.
HMODULE load(LPCSTR name, int mode, bool as_data) {
  KvModName parsed;
  std::string host;
  uintptr_t loaded = 0;
  KvModFound found = kvmod_parse_name(name, &parsed) ? kvmod_find_file(parsed, &host, &loaded) : KVMOD_NOT_FOUND;
  if (found == KVMOD_NOT_FOUND) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (as_data && loaded == 0 && found == KVMOD_FOUND) return (HMODULE)kvmod_data_load(host.c_str());
  // A module loaded already (the main program too, which dlopen refuses to
  // load again) is opened by its base.
  void* dl = loaded != 0 ? kvmod_open_base(loaded, mode) : dlopen(host.c_str(), mode | RTLD_LOCAL);
  if (dl == nullptr) {
    SetLastError(dlopen_error());
    return nullptr;
  }
  uintptr_t base = kvmod_refs_add(dl);
  if (base == 0) SetLastError(ERROR_BAD_EXE_FORMAT);
  // A system library that the platform serves answers with its own handle.
  if (base != 0 && found == KVMOD_FOUND_PLATFORM) base = kvmod_alias_handle(parsed.written.c_str());
  return (HMODULE)base;
}

// The base of a loaded module by name: a name with a directory part is that
// file; one without is compared with the file names of the loaded modules.
uintptr_t loaded_base(LPCSTR name) {
  KvModName parsed;
  if (!kvmod_parse_name(name, &parsed)) return 0;
  if (parsed.name_off > 0) {
    char host[PATH_MAX];
    return kvplat_path_to_host(parsed.path.c_str(), host, sizeof host) < 0 ? 0 : kvmod_base_of_file(host);
  }
  // A system library the platform does not provide is never searched
  // for, but one the process loaded by its path (a stand-in) is found by
  // its name like any other.
  if (kvmod_alias_of(parsed.written.c_str()) == KVMOD_ALIAS_PLATFORM) return kvmod_alias_handle(parsed.written.c_str());
  return kvmod_loaded_by_name(parsed);
}

// "_name@12" (stdcall) and "@name@12" (fastcall) to "name".
std::string undecorated(const char* name) {
  std::string s(name);
  size_t at = s.rfind('@');
  if (at == std::string::npos || at + 1 == s.size() || s.find_first_not_of("0123456789", at + 1) != std::string::npos)
    return s;
  s.resize(at);
  if (!s.empty() && (s[0] == '_' || s[0] == '@')) s.erase(0, 1);
  return s;
}

} // namespace

HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName) { return LoadLibraryExA(lpLibFileName, nullptr, 0); }

HMODULE WINAPI LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags) {
  const DWORD known = DONT_RESOLVE_DLL_REFERENCES | LOAD_LIBRARY_AS_DATAFILE | LOAD_WITH_ALTERED_SEARCH_PATH;
  if (lpLibFileName == nullptr || hFile != nullptr || (dwFlags & ~known) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A module loaded already is answered with its own handle, as Windows does.
  bool lazy = (dwFlags & (DONT_RESOLVE_DLL_REFERENCES | LOAD_LIBRARY_AS_DATAFILE)) != 0;
  return load(lpLibFileName, lazy ? RTLD_LAZY : RTLD_NOW, (dwFlags & LOAD_LIBRARY_AS_DATAFILE) != 0);
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
  if (kvmod_data_release((uintptr_t)hLibModule)) return TRUE;
  void* to_close = nullptr;
  if (!kvmod_refs_release(kvmod_handle_base((uintptr_t)hLibModule), &to_close)) {
    std::string path;
    if (hLibModule != nullptr && kvmod_module_path((uintptr_t)hLibModule, &path)) return TRUE;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  if (to_close != nullptr && dlclose(to_close) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (IS_INTRESOURCE(lpProcName)) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* proc;
  std::string name = undecorated(lpProcName);
  if (!kvmod_module_symbol((uintptr_t)hModule, name.c_str(), &proc)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // A system library's handle finds only the names of its own list.
  if (!kvmod_handle_serves((uintptr_t)hModule, name.c_str())) proc = nullptr;
  if (proc == nullptr) SetLastError(ERROR_PROC_NOT_FOUND);
  return (FARPROC)proc;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
  if (lpModuleName == nullptr) return (HMODULE)kvmod_main_base();
  uintptr_t base = loaded_base(lpModuleName);
  if (base == 0) SetLastError(ERROR_MOD_NOT_FOUND);
  return (HMODULE)base;
}

BOOL WINAPI GetModuleHandleExA(DWORD dwFlags, LPCSTR lpModuleName, HMODULE* phModule) {
  const DWORD known = GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT |
                      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
  const DWORD pin_unchanged = GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (phModule != nullptr) *phModule = nullptr;
  if (phModule == nullptr || (dwFlags & ~known) != 0 || (dwFlags & pin_unchanged) == pin_unchanged) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uintptr_t base = (dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) ? kvmod_base_of_address(lpModuleName)
                                                                       : (uintptr_t)GetModuleHandleA(lpModuleName);
  if (base == 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  if (!(dwFlags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT)) {
    // A pinned module is never unloaded; otherwise the reference is one that
    // FreeLibrary releases.
    bool pin = (dwFlags & GET_MODULE_HANDLE_EX_FLAG_PIN) != 0;
    void* dl = kvmod_open_base(base, RTLD_LAZY | (pin ? RTLD_NODELETE : 0));
    if (dl == nullptr) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return FALSE;
    }
    if (pin) {
      dlclose(dl);
    } else {
      kvmod_refs_add(dl);
    }
  }
  *phModule = (HMODULE)base;
  return TRUE;
}

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  std::string host;
  if (!kvmod_module_path(hModule != nullptr ? (uintptr_t)hModule : kvmod_main_base(), &host)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  char win[PATH_MAX];
  int len = kvplat_path_from_host(host.c_str(), win, sizeof win);
  if (len < 0) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return 0;
  }
  if (nSize == 0 || lpFilename == nullptr) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if ((DWORD)len < nSize) {
    memcpy(lpFilename, win, len + 1);
    return len;
  }
  kvmod_cp932_copy(win, len, lpFilename, (int)(nSize > INT_MAX ? INT_MAX : nSize));
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return nSize;
}

BOOL WINAPI DisableThreadLibraryCalls(HMODULE hLibModule) { return TRUE; }
