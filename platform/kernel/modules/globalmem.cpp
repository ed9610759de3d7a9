// Global and local memory with handles (globalmem.h). Every block has a
// record; fixed blocks are known by their pointer, moveable ones by the
// address of the record's data pointer, so that *(void**)handle is the data
// as on Windows. Local* share the table with Global*.
#include "globalmem.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#include "errhandlingapi.h"
#include "kvplat_dde.h"
#include "winerror.h"

namespace {

struct Block {
  void* data; // first member: a moveable block's handle is &data
  SIZE_T size;
  SIZE_T capacity; // bytes allocated; the block grows in place up to this
  bool moveable;
  UINT attributes; // GMEM_DDESHARE, GMEM_DISCARDABLE as given
  long locks;
};

struct Table {
  std::mutex mu;
  std::unordered_map<uintptr_t, Block*> by_handle;
  std::unordered_map<uintptr_t, Block*> by_data;
};

// Never destroyed: blocks may be freed by code that runs at exit.
Table& table() {
  static Table* t = new Table;
  return *t;
}

const UINT kAttributes = GMEM_DDESHARE | GMEM_DISCARDABLE;

HGLOBAL handle_of(Block* b) { return b->moveable ? (HGLOBAL)&b->data : (HGLOBAL)b->data; }

Block* find(Table& t, HGLOBAL h) {
  auto it = t.by_handle.find((uintptr_t)h);
  if (it != t.by_handle.end()) return it->second;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

// Sets the block's data to at least n bytes (its contents up to the old size
// kept); false when there is no memory.
bool resize_data(Block* b, SIZE_T n, bool zero) {
  if (n > (SIZE_T)-1 - 16) return false;
  SIZE_T capacity = n == 0 ? 16 : (n + 15) & ~(SIZE_T)15;
  void* data = realloc(b->data, capacity);
  if (data == nullptr) return false;
  if (zero && n > b->size) memset((char*)data + b->size, 0, n - b->size);
  b->data = data;
  b->capacity = capacity;
  b->size = n;
  return true;
}

HGLOBAL alloc(UINT flags, SIZE_T bytes) {
  Block* b = new (std::nothrow) Block{nullptr, 0, 0, (flags & GMEM_MOVEABLE) != 0, flags & kAttributes, 0};
  // A moveable block of size 0 starts discarded: a handle without data.
  if (b == nullptr || ((!b->moveable || bytes > 0) && !resize_data(b, bytes, (flags & GMEM_ZEROINIT) != 0))) {
    delete b;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  t.by_handle[(uintptr_t)handle_of(b)] = b;
  if (b->data != nullptr) t.by_data[(uintptr_t)b->data] = b;
  return handle_of(b);
}

HGLOBAL realloc_block(HGLOBAL hMem, SIZE_T bytes, UINT flags) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  Block* b = find(t, hMem);
  if (b == nullptr) return nullptr;
  if (flags & GMEM_MODIFY) {
    b->attributes = (b->attributes & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE);
    if (!b->moveable && (flags & GMEM_MOVEABLE)) { // a fixed block becomes moveable, its data stays
      t.by_handle.erase((uintptr_t)b->data);
      b->moveable = true;
      t.by_handle[(uintptr_t)handle_of(b)] = b;
    }
    return handle_of(b);
  }
  if (b->moveable && bytes == 0) { // discard
    if (b->locks > 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    t.by_data.erase((uintptr_t)b->data);
    free(b->data);
    *b = Block{nullptr, 0, 0, true, b->attributes, 0};
    return handle_of(b);
  }
  bool zero = (flags & GMEM_ZEROINIT) != 0;
  if (b->data != nullptr && bytes <= b->capacity) { // in place
    if (zero && bytes > b->size) memset((char*)b->data + b->size, 0, bytes - b->size);
    b->size = bytes;
    return handle_of(b);
  }
  bool may_move = (flags & GMEM_MOVEABLE) || (b->moveable && b->locks == 0);
  void* old = b->data;
  if (!may_move || !resize_data(b, bytes, zero)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  t.by_data.erase((uintptr_t)old);
  t.by_data[(uintptr_t)b->data] = b;
  if (!b->moveable) {
    t.by_handle.erase((uintptr_t)old);
    t.by_handle[(uintptr_t)b->data] = b;
  }
  return handle_of(b);
}

UINT local_to_global(UINT flags) {
  return (flags & ~(UINT)LMEM_DISCARDABLE) | ((flags & LMEM_DISCARDABLE) ? GMEM_DISCARDABLE : 0);
}

} // namespace

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  if (uFlags & ~(UINT)GMEM_VALID_FLAGS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return alloc(uFlags, dwBytes);
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  if (uFlags & ~(UINT)(GMEM_VALID_FLAGS | GMEM_MODIFY)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return realloc_block(hMem, dwBytes, uFlags);
}

LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  Block* b = find(t, hMem);
  if (b == nullptr) return nullptr;
  if (!b->moveable) return b->data;
  if (b->data == nullptr) {
    SetLastError(ERROR_DISCARDED);
    return nullptr;
  }
  ++b->locks;
  return b->data;
}

BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  Block* b = find(t, hMem);
  if (b == nullptr) return FALSE;
  if (b->moveable && b->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  // A fixed block's lock count is always zero.
  if (!b->moveable || --b->locks == 0) {
    SetLastError(NO_ERROR);
    return FALSE;
  }
  return TRUE;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
  if (hMem == nullptr) return nullptr;
  Table& t = table();
  Block* b;
  {
    std::lock_guard<std::mutex> lock(t.mu);
    b = find(t, hMem);
    if (b == nullptr) return hMem;
    t.by_handle.erase((uintptr_t)hMem);
    if (b->data != nullptr) t.by_data.erase((uintptr_t)b->data);
  }
  free(b->data);
  delete b;
  return nullptr;
}

SIZE_T WINAPI GlobalSize(HGLOBAL hMem) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  Block* b = find(t, hMem);
  return b != nullptr ? b->size : 0;
}

HGLOBAL WINAPI GlobalHandle(LPCVOID pMem) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.by_data.find((uintptr_t)pMem);
  if (it != t.by_data.end()) return handle_of(it->second);
  Block* b = find(t, (HGLOBAL)pMem);
  return b != nullptr ? handle_of(b) : nullptr;
}

UINT WINAPI GlobalFlags(HGLOBAL hMem) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  Block* b = find(t, hMem);
  if (b == nullptr) return GMEM_INVALID_HANDLE;
  UINT locks = b->locks < GMEM_LOCKCOUNT ? (UINT)b->locks : GMEM_LOCKCOUNT;
  return locks | b->attributes | ((b->moveable && b->data == nullptr) ? GMEM_DISCARDED : 0);
}

LONG kvplat_global_shared_blocks(void) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  LONG n = 0;
  for (const auto& e : t.by_handle) n += (e.second->attributes & GMEM_DDESHARE) != 0;
  return n;
}

HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) {
  if (uFlags & ~(UINT)LMEM_VALID_FLAGS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return alloc(local_to_global(uFlags), uBytes);
}

HLOCAL WINAPI LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags) {
  if (uFlags & ~(UINT)(LMEM_VALID_FLAGS | LMEM_MODIFY)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return realloc_block(hMem, uBytes, local_to_global(uFlags));
}

LPVOID WINAPI LocalLock(HLOCAL hMem) { return GlobalLock(hMem); }
BOOL WINAPI LocalUnlock(HLOCAL hMem) { return GlobalUnlock(hMem); }
HLOCAL WINAPI LocalFree(HLOCAL hMem) { return GlobalFree(hMem); }
SIZE_T WINAPI LocalSize(HLOCAL hMem) { return GlobalSize(hMem); }
HLOCAL WINAPI LocalHandle(LPCVOID pMem) { return GlobalHandle(pMem); }

UINT WINAPI LocalFlags(HLOCAL hMem) {
  UINT flags = GlobalFlags(hMem);
  if (flags == GMEM_INVALID_HANDLE) return LMEM_INVALID_HANDLE;
  return (flags & ~(UINT)GMEM_DISCARDABLE) | ((flags & GMEM_DISCARDABLE) ? LMEM_DISCARDABLE : 0);
}
