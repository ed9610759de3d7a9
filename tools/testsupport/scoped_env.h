// Test support: an environment setting set for one scope and given back its
// earlier value (or unset again) when the scope ends. The platform's settings
// snapshot is dropped on both ends, so that the platform reads the setting
// anew each time.
#pragma once
#include <stdlib.h>

#include <optional>
#include <string>

#include "kvplat_base.h"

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
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
  ~ScopedEnv() {
    if (old_)
      setenv(name_.c_str(), old_->c_str(), 1);
    else
      unsetenv(name_.c_str());
    kvplat_reset_settings();
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};
