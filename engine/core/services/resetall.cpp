// Emptying the row buffers, in its least form: the rows of the three
// buffers and their arrays are freed, row identities start again, the
// spill file is cut back and, when asked, the control is redisplayed;
// sharing and the in-place edit wait for the row data's reset.
#include "present/api/rzole.h"
#include "core/api/rzservices.h"
#include "present/api/rznested.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrowstore.h"

extern "C" void rzResetAll(RZ_INSTANCE* in, int display) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store) return;
  rzBuffersRelease(store, in->pool);
  // A nested child's record of its parent row forgets the pages of the
  // rows that went.
  if (in->state2 & RZ_SF2_NESTED) rzNestedChildClear(in);
  if (in->presentation_style == RZ_STYLE_RICHTEXT) return;
  rzDiscardAllGraphs(in);
  rzOleResetInstance(in, 1);
  if (!display) return;
  rzVisibleRowsCompute(in);
  if (in->window) InvalidateRect(in->window, nullptr, TRUE);
}
