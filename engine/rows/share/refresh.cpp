// Bringing the sharing controls up to date with their owner's buffers.
#include "present/api/rzpresent.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzgroups.h"
#include "rows/share/share_local.h"

void rzShareRefreshOne(HWND window, RZ_ROW_STORE* ownerStore, int32_t showEdit) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !in->row_store || (in->state1 & RZ_SF1_QUERY_SWITCHING))
    return;
  rzShareCopyBuffers(in->row_store, ownerStore);
  if (RZ_INSTANCE* owner = rzShareOwnerInstance(in); owner && owner != in)
    rzShareFillLevels(owner, in);
  in->row_store->currentRow = -1;
  rzAggrRecalc(in);
  rzGroupsRecalc(in);
  // UNFINISHED: the control's in-place edit is placed (showEdit), its
  // graphs' built data discarded and its OLE objects' controls released,
  // once the presentation, graphs and OLE cells exist.
  (void)showEdit;
  rzLayout(in, 0);
  rzVisibleRowsCompute(in);
  rzScrollBarsUpdate(in);
  SendMessageA(window, WM_VSCROLL, SB_TOP, 0);
  InvalidateRect(window, nullptr, TRUE);
}

void rzShareRefreshAll(RZ_INSTANCE* owner, int32_t showEdit) {
  if (!owner->row_store || !owner->row_store->shareList || (owner->state1 & RZ_SF1_QUERY_SWITCHING))
    return;
  RzQueryDataRows data(owner);
  rzShareEach(owner, [&](RZ_INSTANCE* in, RZ_ROW_STORE*) { rzShareRefreshOne(in->window, owner->row_store, showEdit); });
}

void rzShareSyncCounts(RZ_INSTANCE* owner) {
  rzShareEach(owner, [&](RZ_INSTANCE*, RZ_ROW_STORE* shared) { rzShareCopyBuffers(shared, owner->row_store); });
}

void rzShareSyncBuffers(RZ_INSTANCE* owner) {
  rzShareEach(owner, [&](RZ_INSTANCE* in, RZ_ROW_STORE* shared) {
    rzShareCopyBuffers(shared, owner->row_store);
    rzVisibleRowsCompute(in);
    rzScrollBarsUpdate(in);
  });
}
