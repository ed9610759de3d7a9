// Test support for the platform's settings: a temporary directory removed
// afterwards, and environment settings set for one scope (the platform's
// settings snapshot is dropped on both ends).
#pragma once
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "kvplat_base.h"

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

class ScopedEnv {
 public:
  // value nullptr unsets the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
    kvplat_reset_settings();
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_.c_str(), old_->c_str(), 1);
    else
      unsetenv(name_.c_str());
    kvplat_reset_settings();
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};
