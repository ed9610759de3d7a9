// Library entries read whole.
// UNFINISHED: a session's library cache (LMI_OpenRuntimeLibrary,
// LMI_SearchForRuntimeLibrary) is not used yet; the libraries of the list
// are opened directly.
#include "picture_entry.h"

#include "lmi.h"
#include "lmlib.h"

namespace {

constexpr int kLibraryBuffer = 16384;
// An entry larger than this is no picture the screen needs.
constexpr DWORD kMaxEntry = 64u << 20;

}  // namespace

bool kv_read_library_entry(KVSTG_POOL* pool, char** library_list, const char* name, std::vector<BYTE>* data) {
  if (!pool || !library_list || !name || !*name) return false;
  for (char** path = library_list; *path; ++path) {
    LMI_LIBRARY* lib = LMI_OpenLibrary(pool, *path, LM_MODE_READ, kLibraryBuffer);
    if (!lib) continue;
    LMI_ENTRY_INFO info{};
    bool done = false;
    if (LMI_EntryInformation(lib, name, &info) == 0 && info.length <= kMaxEntry &&
        LMI_OpenEntry(lib, name, LM_ENTRY_READ, nullptr) == 0) {
      data->resize(info.length);
      done = !info.length || LMI_ReadEntry(lib, data->data(), info.length) == (int)info.length;
      LMI_CloseEntry(lib);
    }
    LMI_CloseLibrary(lib);
    if (done) return true;
  }
  return false;
}
