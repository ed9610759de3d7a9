// The task allocator: one process-wide IMalloc over the C heap.
#include <malloc.h>
#include <stdlib.h>

#include "objidl.h"
#include "stgobjects.h"

namespace {

HRESULT STDMETHODCALLTYPE QueryInterface(IMalloc* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Both accepted ids yield the same static object, and no count is raised because AddRef and
  // Release keep none.
  if (!stg::is_iid(iid, 0) && !stg::is_iid(iid, 2)) return E_NOINTERFACE;
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE AddRef(IMalloc*) { return 1; }
ULONG STDMETHODCALLTYPE Release(IMalloc*) { return 1; }
// A request for 0 bytes becomes 1, so a null result means that the heap failed, not that the size
// was zero.
void* STDMETHODCALLTYPE Alloc(IMalloc*, SIZE_T cb) { return malloc(cb ? cb : 1); }
void* STDMETHODCALLTYPE Realloc(IMalloc*, void* pv, SIZE_T cb) {
  // Size 0 frees the block and returns null, so pv is dead afterwards; a null pv with a larger
  // size simply allocates, as realloc does.
  if (cb == 0) {
    free(pv);
    return nullptr;
  }
  return realloc(pv, cb);
}
void STDMETHODCALLTYPE Free(IMalloc*, void* pv) { free(pv); }
// The usable size may exceed the size asked for, since the heap rounds blocks up.
SIZE_T STDMETHODCALLTYPE GetSize(IMalloc*, void* pv) { return pv ? malloc_usable_size(pv) : static_cast<SIZE_T>(-1); }
// In COM's terms -1 means "cannot tell": the heap is not consulted for a non-null pointer.
int STDMETHODCALLTYPE DidAlloc(IMalloc*, void* pv) { return pv ? -1 : 0; }
void STDMETHODCALLTYPE HeapMinimize(IMalloc*) {}

const IMallocVtbl kVtbl = {QueryInterface, AddRef, Release, Alloc, Realloc, Free, GetSize, DidAlloc, HeapMinimize};
IMalloc g_malloc = {&kVtbl};

}  // namespace

HRESULT WINAPI CoGetMalloc(DWORD dwMemContext, IMalloc** ppMalloc) {
  if (!ppMalloc) return E_INVALIDARG;
  *ppMalloc = nullptr;
  if (dwMemContext != 1) return E_INVALIDARG;
  *ppMalloc = &g_malloc;
  return S_OK;
}

LPVOID WINAPI CoTaskMemAlloc(SIZE_T cb) { return Alloc(&g_malloc, cb); }
LPVOID WINAPI CoTaskMemRealloc(LPVOID pv, SIZE_T cb) { return Realloc(&g_malloc, pv, cb); }
void WINAPI CoTaskMemFree(LPVOID pv) { free(pv); }
