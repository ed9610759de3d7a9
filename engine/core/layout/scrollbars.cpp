// The control's scroll bars after a layout or a style change. The control
// has no scroll bar windows or split bar of its own yet: the window's
// standard vertical scroll bar is the only one kept, and the horizontal
// scroll range is left as it is.
#include "core/api/rzgeometry.h"
#include "core/api/rzinstance.h"
#include "core/api/rzpresent.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"

namespace {

// The bottom of the last row shown, in document pixels of the detail area,
// as the last layout placed it; 0 without rows.
int32_t rows_bottom(const RZ_INSTANCE* in) {
  const RZ_ROW_STORE* store = in->row_store;
  if (!store || store->primaryCount <= 0) return 0;
  const RZ_ROW_TRAILER* trailer = rzRowTrailer(store->primaryRows[store->primaryCount - 1]);
  const RZ_ROW_LEVEL* level = trailer->levels ? trailer->levels[store->levelIndex] : nullptr;
  return level ? level->top + level->height : 0;
}

}  // namespace

// Nothing to re-create until the control makes scroll bars of its own.
extern "C" void rzScrollBarsCreate(RZ_INSTANCE*) {}

// The vertical range is how far the rows and the summary reach below the
// room the header bands and the footer leave in the client area; the
// scroll position is kept inside it.
extern "C" void rzScrollBarsUpdate(RZ_INSTANCE* in) {
  if (!in->window || !(in->style & WS_VSCROLL)) return;
  RECT client;
  if (!GetClientRect(in->window, &client)) return;
  int32_t room = client.bottom - client.top - rzBandListHeight(in, in->header_bands) -
                 rzBandListHeight(in, in->footer_band);
  int32_t range = rows_bottom(in) + rzBandListHeight(in, in->summary_band) - room;
  if (range < 0) range = 0;
  SetScrollRange(in->window, SB_VERT, 0, range, FALSE);
  if (in->vscroll[0] > range) in->vscroll[0] = range;
  if (in->vscroll[0] < 0) in->vscroll[0] = 0;
  SetScrollPos(in->window, SB_VERT, in->vscroll[0], TRUE);
}
