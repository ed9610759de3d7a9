// Bringing the sharing controls up to date with their owner's buffers.
#include "present/api/rzole.h"
#include "present/api/rzedit.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzgroups.h"
#include "rows/share/share_local.h"

// Once the store has the owner's buffer fields, what is derived from the rows is rebuilt: level
// records first, then aggregates, groups, layout, visible rows and scroll bars.
void rzShareRefreshOne(HWND window, RZ_ROW_STORE* ownerStore, int32_t showEdit) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !in->row_store || (in->state1 & RZ_SF1_QUERY_SWITCHING))
    return;
  rzShareCopyBuffers(in->row_store, ownerStore);
  // A store without a shareOwner yields the control itself, which needs no filling here.
  if (RZ_INSTANCE* owner = rzShareOwnerInstance(in); owner && owner != in)
    rzShareFillLevels(owner, in);
  // The old row number may lie past the new primaryCount.
  in->row_store->currentRow = -1;
  rzAggrRecalc(in);
  rzGroupsRecalc(in);
  rzLayout(in, 0);
  rzVisibleRowsCompute(in);
  rzScrollBarsUpdate(in);
  // The edit goes to the first cell of the rows, or away when there are
  // none or none is asked for.
  rzEditShow(in, showEdit && ownerStore->primaryCount > 0 ? 0 : -1, 0, 0);
  rzDiscardAllGraphs(in);
  rzOleResetInstance(in, 1);
  SendMessageA(window, WM_VSCROLL, SB_TOP, 0);
  InvalidateRect(window, nullptr, TRUE);
}

void rzShareRefreshAll(RZ_INSTANCE* owner, int32_t showEdit) {
  if (!owner->row_store || !owner->row_store->shareList || (owner->state1 & RZ_SF1_QUERY_SWITCHING))
    return;
  // Must outlive the walk, since each refresh copies the primaryRows and primaryCount the owner's
  // store holds at that moment.
  RzQueryDataRows data(owner);
  rzShareEach(owner, [&](RZ_INSTANCE* in, RZ_ROW_STORE*) { rzShareRefreshOne(in->window, owner->row_store, showEdit); });
}

// Copies the row pointers along with the counts, but recomputes no layout or scroll range.
void rzShareSyncCounts(RZ_INSTANCE* owner) {
  rzShareEach(owner, [&](RZ_INSTANCE*, RZ_ROW_STORE* shared) { rzShareCopyBuffers(shared, owner->row_store); });
}

// Unlike a full refresh, this leaves currentRow, the edit and the groups alone.
void rzShareSyncBuffers(RZ_INSTANCE* owner) {
  rzShareEach(owner, [&](RZ_INSTANCE* in, RZ_ROW_STORE* shared) {
    rzShareCopyBuffers(shared, owner->row_store);
    rzVisibleRowsCompute(in);
    rzScrollBarsUpdate(in);
  });
}
