// The Sort message: the primary buffer sorted by the store's keys and shown
// again from its first row.
#include <windows.h>

#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsort.h"

namespace {

// The pointer shows the hourglass while the object lives.
struct Hourglass {
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ~Hourglass() { SetCursor(previous); }
};

// The rows are shown again from the first row, its first cell current.
void show_from_top(RZ_INSTANCE* in) {
  rzLayout(in, 0);
  in->row_store->firstVisible = 0;
  in->vscroll[0] = 0;
  rzVisibleRowsCompute(in);
  rzScrollBarsUpdate(in);
  rzEditShow(in, 0, 0, 1);
  if (in->window) SendMessageA(in->window, WM_VSCROLL, SB_TOP, 0);
}

}  // namespace

extern "C" int rzSort(RZ_INSTANCE* in) {
  RZ_ROW_STORE* store = in->row_store;
  if (!store || !store->sortKeys || store->sortKeys->count == 0 || store->primaryCount == 0) return 0;
  // Code waiting on a notification can tell that the rows were reordered.
  ++in->rows_generation;
  Hourglass hourglass;
  const bool rich = in->presentation_style == RZ_STYLE_RICHTEXT;
  if (!rich) {
    if (!rzAcceptText(in, 0)) return -1;
    rzEditShow(in, 0, -1, 0);
  }
  rzSortRows(in);
  if (!rich) show_from_top(in);
  rzAggrRecalc(in);
  rzReevalComputes(in);
  if (in->window) {
    rzInvalidate(in, nullptr, 1);
    UpdateWindow(in->window);
  }
  return 1;
}
