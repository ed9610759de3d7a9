// The tests' engine library: the stand-in a test chooses, and once it is
// loaded its exports and the engine calls it recorded.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "shell/api/fnrzbind.h"
#include "kvplat_base.h"
#include "libloaderapi.h"
#include "scoped_env.h"
#include "scoped_library.h"

namespace enginetest {

// The engine library's stand-in of a folder for the binding, which checks
// for the file along the search path and loads it by its file name: the
// folder goes on KVPATH, and the stand-in is loaded by its path, so that the
// binding gets it even where another library of that name lies earlier on
// the search path. A folder without a stand-in loads none. The test holds
// the stand-in until the next use, a release or its end, and KVPATH is
// given back its earlier value at the end.
class StandIn {
 public:
  void use(const char* dir) {
    if (path_) {
      setenv("KVPATH", dir, 1);
      kvplat_reset_settings();
    } else {
      path_.emplace("KVPATH", dir);
    }
    if (library_.load(std::string(dir) + "/" FN_RZ_LIBRARY)) {
      EXPECT_EQ(GetModuleHandleA(FN_RZ_LIBRARY), library_.module()) << "another engine library is loaded";
    }
  }
  // The test's reference goes: the binding's own alone keeps the library.
  void release() { library_.release(); }

 private:
  std::optional<ScopedEnv> path_;
  ScopedLibrary library_;
};

// Whether the engine library built beside the runtime library is loaded. A
// test program holds the runtime itself: that engine would bring the
// runtime library into the process a second time, so its tests load a
// stand-in by its path before anything binds the engine by name.
inline bool built_engine_loaded() {
  HMODULE engine = GetModuleHandleA(FN_RZ_LIBRARY);
  char path[4096] = "", host[4096] = "";
  return engine && GetModuleFileNameA(engine, path, sizeof path) && kvplat_path_to_host(path, host, sizeof host) > 0 &&
         std::string(host) == KV_BIN_DIR "/" FN_RZ_LIBRARY;
}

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
