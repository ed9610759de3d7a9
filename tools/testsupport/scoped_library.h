// Test support: a library loaded by its path for one scope. While it is
// loaded, a load by its file name alone answers this module, whatever lies
// on the search path, so a test that loads its stand-in first decides which
// module the code under test gets.
#pragma once
#include <string>

#include "libloaderapi.h"

class ScopedLibrary {
 public:
  ScopedLibrary() = default;
  explicit ScopedLibrary(const std::string& path) { load(path); }
  ~ScopedLibrary() { release(); }
  ScopedLibrary(const ScopedLibrary&) = delete;
  ScopedLibrary& operator=(const ScopedLibrary&) = delete;

  // Loads the file in place of the one held before; false when it does not
  // load.
  bool load(const std::string& path) {
    release();
    module_ = LoadLibraryA(path.c_str());
    return module_ != nullptr;
  }
  // The scope's reference goes now: only the references others took keep
  // the library loaded.
  void release() {
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
  }
  HMODULE module() const { return module_; }

 private:
  HMODULE module_ = nullptr;
};
