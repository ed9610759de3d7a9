// Least forms of the current-row helpers until the notifications are built:
// rowchanging asks the host with both rows, rowchange moves the current row
// and tells the host.
#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "pending.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrowstore.h"

// PENDING: notify
extern "C" int32_t rzNotifyRowChanging(RZ_INSTANCE* in, int32_t current_row, int32_t new_row) {
  in->notify_args.words[0] = current_row + 1;
  in->notify_args.words[1] = new_row + 1;
  return rzNotifyHost(in, 0x802);
}

// PENDING: notify
extern "C" void rzCurrentRowChange(RZ_INSTANCE* in, int32_t new_row, int32_t) {
  if (!in->row_store) return;
  in->row_store->currentRow = new_row;
  in->notify_args.words[0] = new_row + 1;
  rzNotifyHost(in, 0x800);
}
