// Test support: keys below HKEY_CLASSES_ROOT in the test's own platform
// root, as a server's registration would write them, and the entries a
// test server library exports besides its class objects.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "libloaderapi.h"
#include "winerror.h"
#include "winreg.h"

// The default value of the key (made when missing); false when it cannot
// be written. Programs without GoogleTest (fuzz targets) use this one.
inline bool write_class_value(const std::string& path, const std::string& value) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const LONG set = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                  static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
  return set == ERROR_SUCCESS;
}

// The same in a test: a failure fails it.
inline void set_class_value(const std::string& path, const std::string& value) {
  ASSERT_TRUE(write_class_value(path, value)) << path;
}

// An in-process class (braced class id text) served by the library at the
// path, known by the ProgID both ways.
inline void register_inproc_class(const std::string& clsid, const std::string& library, const std::string& progid) {
  const std::string key = "CLSID\\" + clsid;
  ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\InprocServer32", library));
  ASSERT_NO_FATAL_FAILURE(set_class_value(key + "\\ProgID", progid));
  ASSERT_NO_FATAL_FAILURE(set_class_value(progid + "\\CLSID", clsid));
}

// The export of the server library, null when either is missing. The
// library stays loaded: the test's objects may still use it.
template <class Fn>
Fn server_entry(const char* library, const char* name) {
  HMODULE module = LoadLibraryA(library);
  return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}
