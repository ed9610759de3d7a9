// Attaching the host's own transaction to a control, and detaching it.
#include "core/api/rzwindow.h"
#include "kvrzentries.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrowstore.h"

extern "C" int32_t KVAPI rzSetTrans(HWND window, DBI_TRANSACTION* transaction) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !in->row_store) return -5;
  in->row_store->transaction = transaction;
  return 0;
}

// A retrieval by need still pending on the transaction ends first.
extern "C" int32_t KVAPI rzResetTrans(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !in->row_store) return -5;
  rzRetrieveCancel(in);
  in->row_store->transaction = nullptr;
  return 0;
}
