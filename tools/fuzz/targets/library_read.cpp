// Library files read only: the input as a library, opened for reading, its
// entries listed, each described and read to its end, and its check-out
// records looked up.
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

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  static const FuzzScratchFile file("fuzz.kvl");
  const char* path = file.write(data, size);
  KVSTG_POOL* pool = kvstg_begin(0);
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool, path, LM_MODE_READ, 0);
  if (lib) {
    std::vector<std::string> names;
    LMI_ListEntries(lib, ".*", collect, &names);
    // Names the listing may not give: a search for them walks the directory
    // down to where they would stand (one of them is in the seeds).
    for (const char* probe : {"w_entry037.srw", "a.srw", "zzzz.srw"}) names.push_back(probe);
    for (const std::string& n : names) {
      LMI_ENTRY_INFO info;
      LMI_EntryInformation(lib, n.c_str(), &info);
      if (LMI_OpenEntry(lib, n.c_str(), LM_ENTRY_READ, nullptr) == 0) {
        char buf[1024];
        while (LMI_ReadEntry(lib, buf, sizeof buf) > 0) {
        }
        LMI_CloseEntry(lib);
      }
    }
    char user[256], other[256];
    BYTE status;
    LMI_IsEntryCheckedOut(lib, names[0].c_str(), user, &status, other);
    LMI_CloseLibrary(lib);
  }
  kvstg_end(pool);
  return 0;
}
