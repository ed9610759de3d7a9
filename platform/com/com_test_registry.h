// Test support of the COM tests: default values of keys below
// HKEY_CLASSES_ROOT written in the test's own registry (class_registry.h),
// and ASCII texts as wide ones.
#pragma once

#include <string>

#include "class_registry.h"

inline std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
