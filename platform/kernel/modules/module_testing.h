// Helpers of the loader tests: temporary directories, copies of the test
// module and Windows forms of host paths.
#ifndef KVPLAT_MODULES_MODULE_TESTING_H
#define KVPLAT_MODULES_MODULE_TESTING_H
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "kvplat_base.h"
#include "windef.h"

namespace kvmod_testing {

// A fresh directory, removed with everything in it at the end of its scope.
class TempDir {
public:
  TempDir() {
    char tmpl[] = "/tmp/kvmodtest.XXXXXX";
    path_ = mkdtemp(tmpl) ? tmpl : "";
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }
  // A copy of the test module as <dir>/<relative> (UTF-8); returns its path.
  std::string copy_module(const std::string& relative) const {
    std::filesystem::path to = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(KVMOD_TEST_MODULE, to, std::filesystem::copy_options::overwrite_existing);
    return to.string();
  }

private:
  std::string path_;
};

// An export as the function type it has.
template <class T> T proc_as(FARPROC p) { return reinterpret_cast<T>(reinterpret_cast<void*>(p)); }

// The Windows form (code page 932) of a host path.
inline std::string win_path(const std::string& host) {
  char buf[PATH_MAX] = "";
  EXPECT_GE(kvplat_path_from_host(host.c_str(), buf, sizeof buf), 0) << host;
  return buf;
}

} // namespace kvmod_testing

#endif
