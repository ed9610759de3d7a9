// Emptying the row buffers, in its least form: the rows of the three
// buffers and their arrays are freed, row identities start again and the
// spill file is cut back; sharing and the display wait for the row data's
// reset.
#include "core/api/rzservices.h"
#include "rows/api/rzrowstore.h"

extern "C" void rzResetAll(RZ_INSTANCE* in, int) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store) return;
  rzBuffersRelease(store, in->pool);
}
