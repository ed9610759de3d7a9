// Test support of the COM tests: default values of keys below
// HKEY_CLASSES_ROOT written in the test's own registry (class_registry.h),
// ASCII texts as wide ones, and a moniker's display name.
#pragma once

#include <string>

#include "class_registry.h"
#include "objbase.h"

inline std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The moniker's display name; "?" when it has none.
inline std::u16string shown(IMoniker* m) {
  LPOLESTR name = nullptr;
  if (m->lpVtbl->GetDisplayName(m, nullptr, nullptr, &name) != S_OK) return u"?";
  std::u16string out(name);
  CoTaskMemFree(name);
  return out;
}
