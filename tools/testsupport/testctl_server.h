// Test support: kvtestctl.dll registered in the test's own platform root
// as a control (its three classes with their library path and ProgIDs,
// the control keys, the type library beside the library), and the
// library's modes and count of live objects. The test program is built
// with KVTESTCTL_LIBRARY, the library's path (its type library lies
// beside it).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "class_registry.h"
#include "kvtestctl.h"

#ifndef KVTESTCTL_LIBRARY
#error "the test program is built without the path of kvtestctl.dll"
#endif

// kvtestctl.tlb beside the library, as a host path.
inline std::string test_ctl_typelib() {
  const std::string library = KVTESTCTL_LIBRARY;
  return library.substr(0, library.rfind('/') + 1) + KVTESTCTL_TYPELIB_NAME;
}

inline void register_test_ctl() {
  for (const auto& c : {std::pair<const char*, const char*>{KVTESTCTL_CLSID_TEXT, KVTESTCTL_PROGID},
                        {KVTESTCTL_OPTION_CLSID_TEXT, KVTESTCTL_OPTION_PROGID}}) {
    ASSERT_NO_FATAL_FAILURE(register_inproc_class(c.first, KVTESTCTL_LIBRARY, c.second));
    const std::string key = std::string("CLSID\\") + c.first;
    ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\Control", ""));
    ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\TypeLib", KVTESTCTL_LIBID_TEXT));
    ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\Version", "1.0"));
    ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\MiscStatus\\1", std::to_string(KVTESTCTL_MISC_DEFAULT)));
  }
  ASSERT_NO_FATAL_FAILURE(register_inproc_class(KVTESTCTL_PAGE_CLSID_TEXT, KVTESTCTL_LIBRARY, KVTESTCTL_PAGE_PROGID));
  const std::string lib = std::string("TypeLib\\") + KVTESTCTL_LIBID_TEXT + "\\1.0";
  ASSERT_NO_FATAL_FAILURE(set_class_value(lib, "KvTest Control"));
  char windows_path[MAX_PATH];
  ASSERT_GT(kvplat_path_from_host(test_ctl_typelib().c_str(), windows_path, sizeof windows_path), 0);
  ASSERT_NO_FATAL_FAILURE(set_class_value(lib + "\\0\\win32", windows_path));
}

// Sets one of the library's modes (kvtestctl.h); answers the value it
// replaced.
inline DWORD test_ctl_mode(DWORD mode, DWORD value) {
  auto set = server_entry<KvTestCtlSetModeFn>(KVTESTCTL_LIBRARY, KVTESTCTL_SET_MODE);
  return set ? set(mode, value) : 0;
}

// The library's objects still alive (-1 when it cannot be loaded).
inline LONG test_ctl_live_objects() {
  auto live = server_entry<KvTestCtlLiveObjectsFn>(KVTESTCTL_LIBRARY, KVTESTCTL_LIVE_OBJECTS);
  return live ? live() : -1;
}
