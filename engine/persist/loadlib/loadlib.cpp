// rzLoadLibrary: the instance a library entry "<name>.rzo" holds, from the
// first library of the list that has that entry. The entry's source syntax
// is compiled; the bare name of the runtime library stands for the runtime
// library's own file, whose image carries a library behind it.
#include <string.h>

#include <string>

#include "core/api/rzcompile.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "lmi.h"
#include "lmlib.h"
#include "windows.h"

namespace {

constexpr char kRuntimeLibrary[] = "kvvm70j.dll";
constexpr char kEntrySuffix[] = ".rzo";
// A compiled image begins with this mark; every other entry is source
// syntax.
constexpr char kImageMark[] = "KRZ0700";

// The file a library name is read from.
std::string library_file(const char* library) {
  if (lstrcmpiA(library, kRuntimeLibrary) != 0) return library;
  char own[MAX_PATH] = "";
  HMODULE runtime = GetModuleHandleA(kRuntimeLibrary);
  const DWORD n = runtime ? GetModuleFileNameA(runtime, own, sizeof own) : 0;
  return n > 0 && n < sizeof own ? own : library;
}

// The whole entry's data with a terminator, in the pool; null when the
// library lacks the entry or cannot be read.
char* read_entry(KVSTG_POOL* pool, const char* library, const char* entry) {
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool, library_file(library).c_str(), LM_MODE_READ, 0);
  if (!lib) return nullptr;
  char* data = nullptr;
  LMI_ENTRY_INFO info = {};
  if (LMI_EntryInformation(lib, entry, &info) == 0 && LMI_OpenEntry(lib, entry, LM_ENTRY_READ, nullptr) == 0) {
    data = static_cast<char*>(kvstg_alc(pool, info.length + 1, nullptr));
    DWORD got = 0;
    while (data && got < info.length) {
      const int n = LMI_ReadEntry(lib, data + got, info.length - got);
      if (n <= 0) break;
      got += static_cast<DWORD>(n);
    }
    if (data && got == info.length) {
      data[got] = '\0';
    } else if (data) {
      kvstg_fee(pool, data);
      data = nullptr;
    }
    LMI_CloseEntry(lib);
  }
  LMI_CloseLibrary(lib);
  return data;
}

}  // namespace

extern "C" KVEXPORT RZ_INSTANCE* KVAPI rzLoadLibrary(const char* const* libraries, int32_t count, const WCHAR* entry,
                                                     obThis* C) {
  if (!libraries || count <= 0 || !entry || !*entry) return nullptr;
  char name[MAX_PATH];
  const int n = WideCharToMultiByte(CP_ACP, 0, entry, -1, name, sizeof name - (sizeof kEntrySuffix - 1), nullptr,
                                    nullptr);
  if (n <= 0) return nullptr;
  strcat(name, kEntrySuffix);
  KVSTG_POOL* pool = kvstg_begin(0);
  if (!pool) return nullptr;
  char* data = nullptr;
  for (int32_t i = 0; i < count && !data; ++i)
    if (libraries[i] && *libraries[i]) data = read_entry(pool, libraries[i], name);
  RZ_INSTANCE* in = nullptr;
  // UNFINISHED: a compiled image (KRZ0700) is loaded once the engine reads
  // its images; until then such an entry loads nothing.
  if (data && strncmp(data, kImageMark, sizeof kImageMark - 1) != 0) {
    // A library entry that does not compile loads nothing; the caller
    // reports its own failure, no box is shown.
    char errors[RZ_COMPILE_ERROR_SIZE] = "";
    in = rzCompile(data, errors, C, 0);
  }
  kvstg_end(pool);
  return in;
}
