// Library files updated: the input as a library, opened for update, a new
// entry written, the first listed entry replaced and the last one deleted.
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

void write_entry(LMI_LIBRARY* lib, const char* name, size_t length) {
  if (LMI_OpenEntry(lib, name, LM_ENTRY_WRITE, "comment") != 0) return;
  std::string data(length, 'd');
  LMI_WriteEntry(lib, data.data(), static_cast<DWORD>(data.size()));
  LMI_CloseEntry(lib);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  static const FuzzScratchFile file("fuzz.kvl");
  const char* path = file.write(data, size);
  KVSTG_POOL* pool = kvstg_begin(0);
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool, path, LM_MODE_UPDATE, 0);
  if (lib) {
    std::vector<std::string> names;
    LMI_ListEntries(lib, "*", collect, &names);
    write_entry(lib, "added.srw", 700);
    if (!names.empty()) {
      write_entry(lib, names.front().c_str(), 40);
      LMI_DeleteEntry(lib, names.back().c_str());
    }
    LMI_CloseLibrary(lib);
  }
  kvstg_end(pool);
  return 0;
}
