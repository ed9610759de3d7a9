// Library files updated: the input as a library, opened for update, a new
// entry written, the first listed entry replaced and the last one deleted.
// A change either takes effect or writes nothing: when every change was
// refused the file keeps its bytes, and when every change and the close
// answered 0 the new entry reads back and every other listed entry reads as
// it did before.
#include <map>
#include <string>
#include <vector>

#include "../fuzz_target.h"
#include "kvstg.h"
#include "lmi.h"

namespace {

int KVAPI collect(LMI_ENTRY_INFO* info, void* arg) {
  static_cast<std::vector<std::string>*>(arg)->push_back(info->name);
  return 0;
}

// 0, or the first code of the open, the write and the close of the entry.
int write_entry(LMI_LIBRARY* lib, const char* name, size_t length) {
  int rc = LMI_OpenEntry(lib, name, LM_ENTRY_WRITE, "comment");
  if (rc) return rc;
  std::string data(length, 'd');
  int w = LMI_WriteEntry(lib, data.data(), static_cast<DWORD>(data.size()));
  int c = LMI_CloseEntry(lib);
  return w < 0 ? w : c;
}

std::string file_bytes(const char* path) {
  std::string b;
  if (FILE* f = fopen(path, "rb")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) b.append(buf, n);
    fclose(f);
  }
  return b;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

// The entry's data, or its code when it cannot be read.
std::string read_entry(LMI_LIBRARY* lib, const std::string& name) {
  int rc = LMI_OpenEntry(lib, name.c_str(), LM_ENTRY_READ, nullptr);
  if (rc) return "<" + std::to_string(rc) + ">";
  std::string out;
  char buf[1024];
  int n;
  while ((n = LMI_ReadEntry(lib, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  LMI_CloseEntry(lib);
  return n < 0 ? "<" + std::to_string(n) + ">" : out;
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  static const FuzzScratchFile file("fuzz.kvl");
  const char* path = file.write(data, size);
  KVSTG_POOL* pool = kvstg_begin(0);
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool, path, LM_MODE_UPDATE, 0);
  if (lib) {
    std::vector<std::string> names;
    LMI_ListEntries(lib, ".*", collect, &names);
    // What every listed entry that no change touches reads before (names are
    // looked up lower-cased).
    std::map<std::string, std::string> before;
    for (const std::string& n : names) {
      std::string l = lower(n);
      if (l != "added.srw" && l != lower(names.front()) && l != lower(names.back())) before[n] = read_entry(lib, n);
    }
    // The new entry's name may be the one replaced or deleted after it.
    bool touched = !names.empty() && (lower(names.front()) == "added.srw" || lower(names.back()) == "added.srw");
    int rc = write_entry(lib, "added.srw", 700);
    bool all_refused = rc != 0, all_done = rc == 0;
    if (!names.empty()) {
      rc = write_entry(lib, names.front().c_str(), 40);
      all_refused = all_refused && rc != 0;
      all_done = all_done && rc == 0;
      rc = LMI_DeleteEntry(lib, names.back().c_str());
      all_refused = all_refused && rc != 0;
      all_done = all_done && rc == 0;
    }
    all_done = LMI_CloseLibrary(lib) == 0 && all_done;
    if (all_refused && file_bytes(path) != std::string(reinterpret_cast<const char*>(data), size)) abort();
    if (all_done && (lib = LMI_OpenLibrary(pool, path, LM_MODE_READ, 0))) {
      if (!touched && read_entry(lib, "added.srw") != std::string(700, 'd')) abort();
      for (const auto& [name, read] : before)
        if (read_entry(lib, name) != read) abort();
      LMI_CloseLibrary(lib);
    }
  }
  kvstg_end(pool);
  return 0;
}
