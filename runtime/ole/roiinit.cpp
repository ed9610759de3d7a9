// The calling thread's OLE state, made on demand once per thread.
#include <ole2.h>

#include "ole/api/kvroimodule.h"

namespace {
thread_local bool t_ready = false;
}  // namespace

int KVAPI KVROI_Init(void) {
  if (t_ready) return 0;
  HRESULT hr = OleInitialize(nullptr);
  if (FAILED(hr)) return hr;
  t_ready = true;
  return 0;
}

int KVAPI KVROI_Term(void) {
  if (!t_ready) return 0;
  OleUninitialize();
  t_ready = false;
  return 0;
}
