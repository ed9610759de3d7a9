// Test support for the platform's settings: a temporary directory removed
// afterwards, and environment settings set for one scope (the platform's
// settings snapshot is dropped on both ends).
#pragma once
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "kvplat_base.h"
#include "scoped_env.h"

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/kvplat_test_XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() {
    nftw(path_.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 16,
         FTW_DEPTH | FTW_PHYS);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

