// The temporary record store: records appended to a temporary file and read
// back by offset.
#include <string.h>

#include "fileapi.h"
#include "kvplat_handles.h"
#include "shtmpstore.h"

namespace {

// No handle is kept between calls: kvfstg_alloc and kvfstg_get open the file by its path anew.
// OPEN_EXISTING makes the open fail once the file is gone, where a creating mode would start an
// empty one.
HANDLE open_store(const KVFSTG* store, DWORD access) {
  return CreateFileA(store->path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool write_all(HANDLE h, const void* data, DWORD length) {
  DWORD done = 0;
  return WriteFile(h, data, length, &done, nullptr) && done == length;
}

bool read_all(HANDLE h, void* dest, DWORD length) {
  DWORD done = 0;
  return ReadFile(h, dest, length, &done, nullptr) && done == length;
}

}  // namespace

KVFSTG* KVAPI kvfstg_begin(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub) {
  char dir[MAX_PATH];
  char name[MAX_PATH];
  DWORD n = GetTempPathA(sizeof dir, dir);
  // When the buffer is too small the service returns the size it needs, so a result of sizeof dir
  // or more means that dir holds no path.
  if (n == 0 || n >= sizeof dir) return nullptr;
  // The platform creates the file exclusively with mode 0600.
  if (GetTempFileNameA(dir, "KVTP", 0, name) == 0) return nullptr;
  KVFSTG* store = (KVFSTG*)kvstg_alc(pool, sizeof(KVFSTG), sub);
  char* path = store ? kvstg_strdup(pool, name, sub) : nullptr;
  if (path == nullptr) {
    if (store) kvstg_fee(pool, store);
    DeleteFileA(name);
    return nullptr;
  }
  store->pool = pool;
  store->sub = sub;
  store->path = path;
  store->end = 0;
  return store;
}

DWORD KVAPI kvfstg_alloc(KVFSTG* store, const void* data, DWORD length) {
  HANDLE h = open_store(store, GENERIC_WRITE);
  if (h == INVALID_HANDLE_VALUE) return 0;
  DWORD offset = store->end;
  // A record is a DWORD length followed by its bytes: 10 bytes stored at offset 0 move the end to
  // 14.
  bool ok = SetFilePointer(h, (LONG)offset, nullptr, FILE_BEGIN) == offset &&
            write_all(h, &length, sizeof length) && write_all(h, data, length);
  if (!ok) {
    // Drop a partly written record so that the file ends at the end offset.
    SetFilePointer(h, (LONG)offset, nullptr, FILE_BEGIN);
    SetEndOfFile(h);
  }
  CloseHandle(h);
  if (!ok) return 0;
  // The end moves only after a complete write, so the next record after a failure takes the same
  // offset.
  store->end = offset + sizeof length + length;
  return offset;
}

void* KVAPI kvfstg_get(KVFSTG* store, DWORD offset) {
  // Testing offset > end first keeps the unsigned subtraction from wrapping.
  if (offset > store->end || store->end - offset < sizeof(DWORD)) return nullptr;
  HANDLE h = open_store(store, GENERIC_READ);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  DWORD length = 0;
  void* block = nullptr;
  if (SetFilePointer(h, (LONG)offset, nullptr, FILE_BEGIN) == offset &&
      read_all(h, &length, sizeof length) && length <= store->end - offset - sizeof length) {
    // An empty record still gets a block of one byte, so that null is left to mean failure.
    block = kvstg_alc(store->pool, length ? length : 1, store->sub);
    if (block && !read_all(h, block, length)) {
      kvstg_fee(store->pool, block);
      block = nullptr;
    }
  }
  CloseHandle(h);
  return block;
}

int KVAPI kvfstg_free(KVFSTG*, DWORD) { return 1; }

int KVAPI kvfstg_end(KVFSTG* store) {
  // The path is needed for the delete and is itself reached through the store, hence this order.
  DeleteFileA(store->path);
  kvstg_fee(store->pool, store->path);
  kvstg_fee(store->pool, store);
  return 1;
}
