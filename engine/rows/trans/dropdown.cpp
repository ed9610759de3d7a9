// Retrieving a control's drop-down children with a transaction it lends
// them: the store's running retrieval's, else its attached one.
#include "rows/api/rzrowstore.h"
#include "rows/api/rztrans.h"

extern "C" void rzDropdownRetrieveChildren(RZ_INSTANCE* in, struct RZ_OBJECT* column) {
  RZ_ROW_STORE* store = in->row_store;
  DBI_TRANSACTION* lent = store ? (store->retrieveTrans ? store->retrieveTrans : store->transaction) : nullptr;
  if (!lent) return;
  // UNFINISHED: the entries of the instance's child-window table marked as
  // drop-down children (the column's entry, or all for a null column) that
  // hold no rows and share none are retrieved with the lent transaction
  // (whose error code is cleared after each), once the presentation keeps
  // that table; until then the control has no child windows.
  (void)column;
}
