// Test support: a new library file holding the given entries, written
// through the library manager's exports.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvstg.h"
#include "lmi.h"
#include "lmlib.h"
#include "windows.h"

namespace rztest {

struct LibraryEntry {
  std::string name, data;
};

// The library at the path, made anew; use with ASSERT_NO_FATAL_FAILURE.
inline void make_library(const std::string& path, const std::vector<LibraryEntry>& entries) {
  KVSTG_POOL* pool = kvstg_begin(0);
  DeleteFileA(path.c_str());
  ASSERT_EQ(LMI_CreateLibrary(pool, path.c_str(), "test"), 0) << path;
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool, path.c_str(), LM_MODE_WRITE, 0);
  ASSERT_NE(lib, nullptr) << path;
  for (const LibraryEntry& e : entries) {
    ASSERT_EQ(LMI_OpenEntry(lib, e.name.c_str(), LM_ENTRY_WRITE, nullptr), 0) << e.name;
    if (!e.data.empty()) {
      ASSERT_EQ(LMI_WriteEntry(lib, e.data.data(), static_cast<DWORD>(e.data.size())),
                static_cast<int>(e.data.size()))
          << e.name;
    }
    ASSERT_EQ(LMI_CloseEntry(lib), 0);
  }
  ASSERT_EQ(LMI_CloseLibrary(lib), 0);
  kvstg_end(pool);
}

// An entry's data as the library manager reads it; "<no library>" or
// "<none>" when the library or the entry is missing.
inline std::string entry_data(const std::string& path, const char* entry) {
  KVSTG_POOL* pool = kvstg_begin(0);
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool, path.c_str(), LM_MODE_READ, 0);
  std::string out = lib ? "<none>" : "<no library>";
  LMI_ENTRY_INFO info = {};
  if (lib && LMI_EntryInformation(lib, entry, &info) == 0 && LMI_OpenEntry(lib, entry, LM_ENTRY_READ, nullptr) == 0) {
    out.assign(info.length, '\0');
    if (info.length && LMI_ReadEntry(lib, &out[0], info.length) != static_cast<int>(info.length)) out = "<short>";
    LMI_CloseEntry(lib);
  }
  if (lib) LMI_CloseLibrary(lib);
  kvstg_end(pool);
  return out;
}

}  // namespace rztest
