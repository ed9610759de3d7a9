// Temporary files, deletion by a wide name, and files read or written in
// one piece.
#include <string.h>

#include "core/api/rztext.h"
#include "osfile.h"
#include "windows.h"

namespace {

// The bytes a multibyte file name may take with its NUL.
constexpr int kRemoveNameSize = 300;

}  // namespace

char* rzTempFileName(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub) {
  char directory[MAX_PATH];
  const DWORD n = GetTempPathA(MAX_PATH, directory);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  char name[MAX_PATH];
  if (!GetTempFileNameA(directory, "KVRZ", 0, name)) return nullptr;
  return kvstg_strdup(pool, name, sub);
}

int rzRemoveFileWide(const WCHAR* name) {
  char path[kRemoveNameSize];
  memset(path, 0, sizeof path);
  // A name that does not fit is refused whole: a shortened one could name
  // another file.
  if (!name || WideCharToMultiByte(CP_ACP, 0, name, -1, path, sizeof path, nullptr, nullptr) <= 0) return -1;
  return kvstg_remove_imp(path);
}

uint32_t* rzReadWholeFile(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* name) {
  OS_FILE file;
  if (!osFileOpenRead(pool, sub, &file, name, 0)) return nullptr;
  uint32_t* block = nullptr;
  const DWORD size = osFileSize(&file);
  if (size > 0) block = static_cast<uint32_t*>(kvstg_alc(pool, size + 4, sub));
  if (block) {
    block[0] = size;
    if (osFileRead(&file, block + 1, size) != size) {
      kvstg_fee(pool, block);
      block = nullptr;
    }
  }
  osFileClose(&file, 0);
  return block;
}

int rzWriteWholeFile(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* name, const void* data, uint32_t length) {
  OS_FILE file;
  if (!osFileOpenNew(pool, sub, &file, name, 0)) return 0;
  const int all = osFileWrite(&file, data, length) == length;
  // The waiting bytes are written at the close: it fails when they are not.
  return osFileClose(&file, all);
}
