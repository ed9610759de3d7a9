// The control's transaction: attaching the host's own and detaching it,
// cancelling the database request in progress, and the error of the last
// failed statement.
#include <string.h>

#include "core/api/rzwindow.h"
#include "items_local.h"
#include "kvdbi.h"
#include "kvrzentries.h"
#include "present/api/rznested.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrowstore.h"

namespace {

// The transaction a running retrieval, fetch by need or update works on.
DBI_TRANSACTION* active_transaction(const RZ_ROW_STORE* s) {
  if (s->retrieveTrans) return s->retrieveTrans;
  if (s->cursorTrans) return s->cursorTrans;
  return s->updateTrans;
}

bool retrieval_pending(const RZ_ROW_STORE* s) { return (s->flags & RZ_STORE_NEED_PENDING) != 0; }

}  // namespace

// UNFINISHED: a crosstab presentation's source store follows the attached
// transaction once the crosstab keeps a source store (issue 78).
extern "C" int32_t KVAPI rzSetTrans(HWND window, DBI_TRANSACTION* transaction) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return kNoInstance;
  RzNestedScope nested(in);
  if (!nested.ok() || !in->row_store) return kNoInstance;
  in->row_store->transaction = transaction;
  return 0;
}

extern "C" int32_t KVAPI rzDBCancel(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return kNoInstance;
  DBI_TRANSACTION* active = nullptr;
  {
    RzNestedScope nested(in);
    RZ_ROW_STORE* s = in->row_store;
    if (!nested.ok() || !s) return kNoInstance;
    active = active_transaction(s);
    if (!active) {
      if (retrieval_pending(s)) rzRetrieveCancel(in);
      return kNotPossible;
    }
    if (retrieval_pending(s))
      rzRetrieveCancel(in);
    else
      DBI_Cancel(active);
    s->flags |= RZ_STORE_CANCEL;
  }
  if (in->nested_child) in->nested_child->flags |= RZ_NCX_CANCELLED;
  if (!active_transaction(in->row_store)) return 1;
  const bool failed = active->error < 0 || active->error > 2;
  return failed ? -7 : 1;
}

// A retrieval still fetching or pending on the transaction ends first.
extern "C" int32_t KVAPI rzResetTrans(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return kNoInstance;
  RzNestedScope nested(in);
  RZ_ROW_STORE* s = in->row_store;
  if (!nested.ok() || !s) return kNoInstance;
  if (s->flags & (RZ_STORE_FETCHING | RZ_STORE_NEED_PENDING)) rzDBCancel(window);
  s->transaction = nullptr;
  s->retrieveTrans = nullptr;
  return 0;
}

extern "C" int32_t KVAPI rzGetDBError(HWND window, char* buffer, uint16_t size) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || size == 0 || !buffer) return kNoInstance;
  RzNestedScope nested(in);
  const RZ_ROW_STORE* s = in->row_store;
  if (!nested.ok() || !s) return kNoInstance;
  items_copy_padded(buffer, size, s->dbErrorText ? s->dbErrorText : "");
  return s->dbErrorCode;
}

extern "C" int32_t KVAPI rzGetDBErrorLength(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return kNoInstance;
  RzNestedScope nested(in);
  const RZ_ROW_STORE* s = in->row_store;
  if (!nested.ok() || !s) return kNoInstance;
  return s->dbErrorText ? static_cast<int32_t>(strlen(s->dbErrorText)) : 0;
}
