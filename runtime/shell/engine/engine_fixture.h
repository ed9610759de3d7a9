// The tests' engine library: the stand-in a test chooses, and once it is
// loaded its exports and the engine calls it recorded.
#pragma once

#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "shell/api/fnrzbind.h"
#include "kvplat_base.h"
#include "libloaderapi.h"
#include "scoped_library.h"

namespace enginetest {

// The engine library's stand-in of a folder for the binding, which checks
// for the file along the search path and loads it by its file name: the
// folder goes on KVPATH, and the stand-in is loaded by its path, so that the
// binding gets it even where another library of that name lies earlier on
// the search path. A folder without a stand-in loads none. The test holds
// the stand-in until the next use, a release or its end.
class StandIn {
 public:
  void use(const char* dir) {
    setenv("KVPATH", dir, 1);
    kvplat_reset_settings();
    if (library_.load(std::string(dir) + "/" FN_RZ_LIBRARY)) {
      EXPECT_EQ(GetModuleHandleA(FN_RZ_LIBRARY), library_.module()) << "another engine library is loaded";
    }
  }
  // The test's reference goes: the binding's own alone keeps the library.
  void release() { library_.release(); }

 private:
  ScopedLibrary library_;
};

// The stand-in's export of that name, through the loaded module.
template <typename T>
T engine_export(const char* name) {
  HMODULE engine = GetModuleHandleA(FN_RZ_LIBRARY);
  return engine ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(engine, name))) : nullptr;
}

// The calls recorded since the last take.
inline std::string calls() {
  auto take = engine_export<const char* (*)()>("engine_take_calls");
  return take ? take() : "<no engine>";
}

}  // namespace enginetest
