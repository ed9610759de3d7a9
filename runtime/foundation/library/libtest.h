// Test support of the library file's tests: a scratch directory (the
// platform root is the program's own, kv_test_private_root), files as bytes,
// and entries written and read the way the library manager does it over the
// block and directory services.
#ifndef KV_LIBTEST_H
#define KV_LIBTEST_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lmlib.h"

namespace libtest {

// The scratch directory of the program (lower-case: library paths are).
const std::string& dir();
std::vector<unsigned char> file_bytes(const std::string& path);
void put_file(const std::string& path, const std::vector<unsigned char>& bytes);
long long file_size(const std::string& path);
// The independent checker's verdict: empty when the file is sound, else
// its messages.
std::string check(const std::string& path);
// The same for several files in one run of the checker.
std::string check(const std::vector<std::string>& paths);

KVSTG_POOL* pool();

// Writes (replaces) an entry: 0 or the first failing code.
int write_entry(LMI_LIBRARY* lib, const std::string& name, const std::string& data);
// Reads an entry's data; false when it is not there or a read fails.
bool read_entry(LMI_LIBRARY* lib, const std::string& name, std::string* data);
int delete_entry(LMI_LIBRARY* lib, const std::string& name);
// Every name of a listing, in listing order.
std::vector<std::string> list_names(LMI_LIBRARY* lib);

inline unsigned u32_at(const std::vector<unsigned char>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<unsigned>(b[at + 3]) << 24;
}

}  // namespace libtest

#endif
