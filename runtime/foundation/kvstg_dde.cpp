// DDE memory: movable, shareable global memory that carries its own handle
// in its first four bytes, ahead of the address handed out.
#include "globalmem.h"
#include "kvstg.h"

namespace {

inline HGLOBAL* handle_slot(void* address) { return static_cast<HGLOBAL*>(address) - 1; }

}  // namespace

void* KVAPI kvstg_dde_alloc(WORD size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size + sizeof(HGLOBAL));
  if (!h) return nullptr;
  HGLOBAL* p = static_cast<HGLOBAL*>(GlobalLock(h));
  if (!p) {
    GlobalFree(h);
    return nullptr;
  }
  *p = h;
  return p + 1;
}

int KVAPI kvstg_dde_free(void* address) {
  HGLOBAL h = *handle_slot(address);
  GlobalUnlock(h);
  return GlobalFree(h) == nullptr;
}

HGLOBAL KVAPI kvstg_dde_get_handle(void* address) { return *handle_slot(address); }

void* KVAPI kvstg_dde_lock(HGLOBAL handle) {
  HGLOBAL* p = static_cast<HGLOBAL*>(GlobalLock(handle));
  return p ? p + 1 : nullptr;
}

int KVAPI kvstg_dde_unlock(HGLOBAL handle) { return GlobalUnlock(handle); }
