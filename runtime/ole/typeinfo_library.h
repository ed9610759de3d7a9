// Test support of the OLE module: the type library of a control-like class
// (testdata/classinfo.tlbtext) registered in the test's own root, and the
// panel class naming it.
#ifndef KV_OLE_TYPEINFO_LIBRARY_H
#define KV_OLE_TYPEINFO_LIBRARY_H

#include <string>

#include <gtest/gtest.h>

#include <oleauto.h>

#include "class_registry.h"

#ifndef KV_CLASSINFO_TLB
#error "the test program is built without the path of its type library"
#endif

namespace kvtest {

constexpr const char* kPanel = "{6B7C4106-4B56-11D2-9E31-0060084B5670}";
constexpr const char* kLibrary = "{6B7C4100-4B56-11D2-9E31-0060084B5670}";

inline std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The library registered as the platform registers one (version 2.0,
// locale 9), and the panel class naming it.
inline void register_library() {
  ITypeLib* lib = nullptr;
  const std::u16string path = wide(KV_CLASSINFO_TLB);
  ASSERT_EQ(LoadTypeLib(path.c_str(), &lib), S_OK);
  ASSERT_EQ(RegisterTypeLib(lib, path.c_str(), nullptr), S_OK);
  lib->lpVtbl->Release(lib);
  const std::string cls = std::string("CLSID\\") + kPanel;
  ASSERT_NO_FATAL_FAILURE(set_class_value(cls + "\\TypeLib", kLibrary));
  ASSERT_NO_FATAL_FAILURE(set_class_value(cls + "\\Version", "2"));
}

}  // namespace kvtest

#endif
