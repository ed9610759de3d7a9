// Emptying the row buffers, in its least form: the rows of the three
// buffers are freed; sharing, the spill file and the display wait for the
// row data's reset.
#include "core/api/rzservices.h"
#include "rows/api/rzrowstore.h"

extern "C" void rzResetAll(RZ_INSTANCE* in, int) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store) return;
  const RZ_BUFFER buffers[] = {RZ_PRIMARY, RZ_DELETE, RZ_FILTER};
  for (RZ_BUFFER buffer : buffers) rzBufferEmpty(store, in->pool, buffer);
}
