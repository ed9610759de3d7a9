// Copying the resources named in a resource-list text into a library: a
// line "library(name)" copies name.rzo and, when there, name.bin from that
// library; any other line names a file whose content becomes an entry.
#include <cstdio>
#include <cstring>
#include <vector>

#include <windows.h>

#include "lmiint.h"
#include "foundation/api/rtentry.h"

namespace {

#define LMI_IDS_RESOURCE_FAILED 21303  // "copying resource %s failed ... continue?"

// Copies one entry of the source library into the open target; 0 or a code.
int copy_entry(KVSTG_POOL* pool, const std::string& source, const std::string& entry, LMI_LIBRARY* target) {
  LMI_LIBRARY* src = LMI_OpenLibrary(pool, source.c_str(), LM_MODE_READ, 0);
  if (!src) return LMI_E_IO;
  int r = LMI_OpenEntry(src, entry.c_str(), LM_ENTRY_READ, nullptr);
  if (r == 0) {
    r = lmi::copy_open_entry(src, target, entry);
    LMI_CloseEntry(src);
  }
  LMI_CloseLibrary(src);
  return r;
}

// The whole content of a file as an entry of the open target; 0 or a code.
int copy_file(const std::string& file, LMI_LIBRARY* target) {
  HANDLE f = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (f == INVALID_HANDLE_VALUE) return LMI_E_IO;
  int r = LMI_OpenEntry(target, file.c_str(), LM_ENTRY_WRITE, nullptr);
  if (r == 0) {
    BYTE piece[4096];
    DWORD got = 0;
    while (r >= 0 && ReadFile(f, piece, sizeof piece, &got, nullptr) && got > 0)
      r = LMI_WriteEntry(target, piece, got);
    int c = LMI_CloseEntry(target);
    r = r < 0 ? r : c;
  }
  CloseHandle(f);
  return r;
}

// One line: 0, a code, or 1 when it was skipped because the entry exists.
int copy_line(KVSTG_POOL* pool, const std::string& line, LMI_LIBRARY* target, bool skip_existing) {
  size_t open = line.find('(');
  bool from_library = open != std::string::npos && open > 0 && line.back() == ')';
  std::string first = from_library ? line.substr(open + 1, line.size() - open - 2) + ".rzo" : line;
  if (skip_existing && LMI_EntryExists(target, first.c_str()) == 0) return 1;
  if (!from_library) return copy_file(line, target);
  std::string source = line.substr(0, open);
  int r = copy_entry(pool, source, first, target);
  std::string bin = line.substr(open + 1, line.size() - open - 2) + ".bin";
  if (r == 0 && LMI_LibraryEntryExists(pool, bin.c_str(), source.c_str()) == 0)
    r = copy_entry(pool, source, bin, target);
  return r;
}

// Asks whether to go on after a failed line; No ends the copying.
bool go_on(HWND window, const std::string& line) {
  char format[512] = "", text[1024];
  LoadStringA(rt_lib_instance(), LMI_IDS_RESOURCE_FAILED, format, sizeof format);
  snprintf(text, sizeof text, format, line.c_str());
  return MessageBoxA(window, text, "", MB_YESNO | MB_ICONQUESTION) != IDNO;
}

}  // namespace

KVEXPORT int KVAPI LMI_CopyResourceFileBuffer(KVSTG_POOL* pool, HWND window, LMI_LIBRARY* library,
                                              const char* path, const char* text, DWORD length) {
  return kv_guarded(LMI_E_IO, [&]() -> int {
    if (!pool) return LMI_E_NULLPOOL;
    if (!text) return LMI_E_NULLBUF;
    if (!library && !path) return LMI_E_NAME;
    int result = 0;
    const char* end = text + length;
    for (const char* p = text; p < end;) {
      const char* stop = p;
      while (stop < end && *stop != '\r' && *stop != '\n' && *stop) ++stop;
      std::string line(p, stop);
      p = stop < end ? stop + 1 : stop;
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      int r;
      if (library) {
        r = copy_line(pool, line, library, false);
      } else {
        LMI_LIBRARY* target = LMI_OpenLibrary(pool, path, LM_MODE_WRITE, 0);
        r = target ? copy_line(pool, line, target, true) : LMI_E_IO;
        if (target) LMI_CloseLibrary(target);
      }
      if (r < 0) {
        result = r;
        if (window && !go_on(window, line)) break;
      }
    }
    return result;
  });
}
