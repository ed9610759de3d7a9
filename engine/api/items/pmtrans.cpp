// A transaction the host releases, told to the control by its message.
#include "items_local.h"
#include "kvrzentries.h"

// A transaction the host releases: the control detaches it when it is the
// one attached.
// UNFINISHED: the nested report children of a composite control that hold
// the transaction are reset too once the nested children can be walked
// per parent row from here.
extern "C" LRESULT rzPmTransReleased(RZ_INSTANCE* in, HWND window, WPARAM, LPARAM transaction) {
  if (in->row_store && transaction && reinterpret_cast<LPARAM>(in->row_store->transaction) == transaction)
    rzResetTrans(window);
  return 0;
}
