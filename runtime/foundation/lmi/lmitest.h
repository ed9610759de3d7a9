// Test support of the library manager's tests: a scratch directory, a pool,
// libraries made and entries written and read through the LMI_* operations.
#ifndef KV_LMITEST_H
#define KV_LMITEST_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lmi.h"

namespace lmitest {

// The scratch directory of the program (lower-case: library paths are). The
// platform root is the program's own (kv_test_private_root).
inline const std::string& dir() {
  static std::string d = [] {
    std::string base = "/tmp/lmitest" + std::to_string(getpid());
    std::string cmd = "rm -rf " + base + " && mkdir -p " + base;
    EXPECT_EQ(system(cmd.c_str()), 0);
    return base;
  }();
  return d;
}

// Removes the scratch directory when the program ends.
inline struct ScratchCleanup {
  ~ScratchCleanup() {
    std::string cmd = "rm -rf /tmp/lmitest" + std::to_string(getpid());
    if (system(cmd.c_str()) != 0) fprintf(stderr, "scratch directory left behind\n");
  }
} scratch_cleanup;

inline std::string path(const std::string& name) { return dir() + "/" + name; }

inline KVSTG_POOL* pool() {
  static KVSTG_POOL* p = kvstg_begin(0);
  return p;
}

inline std::vector<unsigned char> file_bytes(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void put_bytes(const std::string& p, const std::vector<unsigned char>& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline bool exists(const std::string& p) { return access(p.c_str(), F_OK) == 0; }

// A new library (any old file of that name removed first).
inline std::string fresh_library(const std::string& name, const char* comment = "test") {
  std::string p = path(name);
  unlink(p.c_str());
  EXPECT_EQ(LMI_CreateLibrary(pool(), p.c_str(), comment), 0) << p;
  return p;
}

inline int write_entry(LMI_LIBRARY* lib, const std::string& name, const std::string& data,
                       const char* comment = nullptr) {
  int r = LMI_OpenEntry(lib, name.c_str(), LM_ENTRY_WRITE, comment);
  if (r < 0) return r;
  int w = data.empty() ? 0 : LMI_WriteEntry(lib, data.data(), static_cast<DWORD>(data.size()));
  int c = LMI_CloseEntry(lib);
  return w < 0 ? w : c;
}

// The entry's data; "<code>" when it cannot be read.
inline std::string read_entry(LMI_LIBRARY* lib, const std::string& name) {
  int r = LMI_OpenEntry(lib, name.c_str(), LM_ENTRY_READ, nullptr);
  if (r < 0) return "<" + std::to_string(r) + ">";
  std::string out;
  char buf[1000];
  while ((r = LMI_ReadEntry(lib, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(r));
  LMI_CloseEntry(lib);
  return r < 0 ? "<" + std::to_string(r) + ">" : out;
}

// Writes entries into the library at the path.
inline void put(const std::string& lib_path, const std::vector<std::pair<std::string, std::string>>& entries) {
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), lib_path.c_str(), LM_MODE_UPDATE, 0);
  ASSERT_NE(lib, nullptr) << lib_path;
  for (const auto& e : entries) EXPECT_EQ(write_entry(lib, e.first, e.second), 0) << e.first;
  EXPECT_EQ(LMI_CloseLibrary(lib), 0);
}

// One entry's data from the library at the path.
inline std::string get(const std::string& lib_path, const std::string& name) {
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool(), lib_path.c_str(), LM_MODE_READ, 0);
  if (!lib) return "<no library>";
  std::string d = read_entry(lib, name);
  LMI_CloseLibrary(lib);
  return d;
}

}  // namespace lmitest

#endif
