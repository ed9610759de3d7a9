// The reset message (1329): the control's rows go and the control shows
// itself empty from the top.
#include "core/api/rzdrawing.h"
#include "core/api/rzservices.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzretrieve.h"

extern "C" int32_t rzReset(RZ_INSTANCE* in) {
  if (!in->row_store) return 1;
  // The rows go with their level records' group-break records.
  // Query mode is left for the reset (the data rows go) and entered again.
  const bool query = (in->state1 & RZ_SF1_QUERY_MODE) && rzQueryModeSet(in, 0);
  ++in->rows_generation;
  rzResetAll(in, query ? 0 : 1);
  rzAggrRecalc(in);
  if (query && in->presentation_style != RZ_STYLE_RICHTEXT) rzQueryModeSet(in, 0);
  if (query || in->presentation_style == RZ_STYLE_RICHTEXT) return 1;
  HWND window = in->window;
  rzVisibleRowsCompute(in);
  rzScrollBarsUpdate(in);
  if (window) SendMessageA(window, WM_VSCROLL, SB_TOP, 0);
  if (window && rzInstanceFromWindow(window) != in) return 1;
  if (in->vscroll[0] != 0) {
    in->vscroll[0] = 0;
    rzVisibleRowsCompute(in);
  }
  rzInvalidate(in, nullptr, TRUE);
  if (window) UpdateWindow(window);
  return 1;
}
