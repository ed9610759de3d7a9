// Test support of the COM tests: default values of keys below
// HKEY_CLASSES_ROOT written in the test's own registry, and ASCII texts as
// wide ones.
#pragma once

#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "winerror.h"
#include "winreg.h"

inline void set_class_value(const std::string& path, const std::string& value) {
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE*)value.c_str(), value.size() + 1));
  RegCloseKey(key);
}

inline std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
