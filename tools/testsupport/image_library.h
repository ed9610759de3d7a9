// Test support: library entries of compiled definitions. Each entry's
// syntax is compiled (rzCompile) and written as its image (rzSaveLibrary),
// as LibraryImport and the build's definitions write them; a library entry
// loads from its image alone.
#pragma once

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/api/rzcompile.h"
#include "kvrzentries.h"
#include "library_file.h"

namespace rztest {

struct ImageEntry {
  std::string name, syntax;
};

// The definition's image written as the entry of an existing library; use
// with ASSERT_NO_FATAL_FAILURE. A syntax that does not compile fails the
// test with the compiler's message.
inline void add_image_entry(const std::string& path, const ImageEntry& entry) {
  char errors[RZ_COMPILE_ERROR_SIZE] = "";
  RZ_INSTANCE* compiled = rzCompile(entry.syntax.c_str(), errors, nullptr, 0);
  ASSERT_NE(compiled, nullptr) << entry.name << ": " << std::string(errors, strnlen(errors, sizeof errors));
  const int32_t written = rzSaveLibrary(compiled, path.c_str(), entry.name.c_str());
  rzFree(compiled);
  ASSERT_EQ(written, 1) << path << ": " << entry.name;
}

// The library at the path, made anew, holding the definitions' images;
// use with ASSERT_NO_FATAL_FAILURE.
inline void make_image_library(const std::string& path, const std::vector<ImageEntry>& entries) {
  ASSERT_NO_FATAL_FAILURE(make_library(path, {}));
  for (const ImageEntry& e : entries) ASSERT_NO_FATAL_FAILURE(add_image_entry(path, e));
}

}  // namespace rztest
