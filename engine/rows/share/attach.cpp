// Starting and ending the sharing of a control's rows.
#include "rows/api/rztrans.h"
#include "rows/share/share_local.h"

namespace {

// Private message a rich-text control reloads its rows on.
constexpr UINT kRichTextReload = 3051;
// Private message that scrolls a rich-text control to a row.
constexpr UINT kScrollToRow = 1315;

// Every row of the owner's three buffers, one buffer at a time.
template <typename Fn>
void eachBuffer(RZ_ROW_STORE* store, Fn fn) {
  fn(store->primaryRows, store->primaryCount);
  fn(store->filtered.rows, store->filtered.count);
  fn(store->deleted.rows, store->deleted.count);
}

// Removes one sharing control from the owner: empty buffers of its own,
// its level records gone from the owner's rows, no share owner.
void detachOne(RZ_INSTANCE* owner, HWND window, int32_t freeLevels) {
  RZ_ROW_STORE* store = owner->row_store;
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !in->row_store)
    return;
  RZ_ROW_STORE saved = *store;
  store->primaryCount = store->primaryCapacity = 0;
  store->primaryRows = nullptr;
  store->deleted = RZ_ROW_BUFFER{};
  store->filtered = RZ_ROW_BUFFER{};
  rzShareRefreshOne(window, store, 1);
  rzShareCopyBuffers(store, &saved);
  int16_t index = in->row_store->levelIndex;
  eachBuffer(store, [&](RZ_ROW** rows, int32_t count) { rzShareRemoveLevel(owner, rows, count, index, freeLevels); });
  in->row_store->levelIndex = 0;
  in->row_store->shareOwner = nullptr;
}

// Finds the window in the list and makes its node current.
bool findWindow(SH_LIST* list, HWND window) {
  for (void* item = shlist_get_first(list); item; item = shlist_get_next(list))
    if (item == window)
      return true;
  return false;
}

}  // namespace

void rzShareDataDetach(HWND ownerWindow, HWND window, int32_t freeLevels) {
  RZ_INSTANCE* owner = rzInstanceFromWindow(ownerWindow);
  if (!owner || !owner->row_store || !owner->row_store->shareList)
    return;
  RZ_ROW_STORE* store = owner->row_store;
  RzQueryDataRows data(owner);
  if (window == ownerWindow) {
    for (HWND other : rzShareWindows(owner))
      rzShareDataDetach(ownerWindow, other, freeLevels);
  } else if (findWindow(store->shareList, window)) {
    shlist_remove(store->shareList);
    detachOne(owner, window, freeLevels);
    int16_t index = 1;
    for (HWND other : rzShareWindows(owner))
      if (RZ_INSTANCE* in = rzInstanceFromWindow(other))
        if (in->row_store)
          in->row_store->levelIndex = index++;
    store->levelCount = static_cast<int16_t>(shlist_get_count(store->shareList) + 1);
    if (!store->shareList->first) {
      shlist_delete(store->shareList);
      store->shareList = nullptr;
    }
  }
  owner->state1 |= RZ_SF1_AGGR_PENDING;
}

int16_t rzShareDataOff(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !in->row_store)
    return -5;
  rzShareDataDetach(in->row_store->shareOwner ? in->row_store->shareOwner : window, window, 1);
  if (in->presentation_style == RZ_STYLE_RICHTEXT)
    SendMessageA(window, kScrollToRow, 0, 0);
  return 0;
}

int16_t rzShareData(HWND primary, HWND secondary) {
  RZ_INSTANCE* owner = rzShareOwnerInstance(rzInstanceFromWindow(primary));
  RZ_INSTANCE* in = rzInstanceFromWindow(secondary);
  if (!owner || !in || !in->row_store || owner == in || (owner->state2 & RZ_SF2_NESTED))
    return -5;
  RZ_ROW_STORE* store = owner->row_store;
  if (int match = rzShareColumnsMatch(store, in->row_store))
    return static_cast<int16_t>(match);
  if (in->row_store->shareOwner == owner->window)
    return 0;
  if (in->row_store->shareOwner || in->row_store->shareList)
    rzShareDataOff(secondary);
  // A control that starts to share shows no criteria of its own any more.
  rzQueryDataRowsShow(in);
  if (in->row_store->criteria)
    rzQueryCritFree(in, in->row_store->criteria, in->row_store->cellCount);
  if (!store->shareList && !(store->shareList = shlist_new(owner->pool, owner->sub)))
    return -5;
  if (!shlist_insert(store->shareList, secondary))
    return -5;
  // A control that starts to share keeps no rows of its own.
  rzBuffersRelease(in->row_store, in->pool);
  in->row_store->currentRow = -1;
  in->row_store->storageMode = store->storageMode;
  in->row_store->shareOwner = owner->window;
  in->row_store->levelIndex = store->levelCount++;
  RzQueryDataRows data(owner);
  eachBuffer(store, [&](RZ_ROW** rows, int32_t count) { rzShareAddLevel(owner, in, rows, 0, count); });
  rzShareRefreshOne(secondary, store, 1);
  rzDropdownRetrieveChildren(in, nullptr);
  if (in->presentation_style == RZ_STYLE_RICHTEXT)
    SendMessageA(secondary, kRichTextReload, 0, 0);
  return 0;
}
