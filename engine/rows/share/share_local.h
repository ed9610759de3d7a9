// Walking the share list of an owner.
#ifndef RZ_ROWS_SHARE_SHARE_LOCAL_H
#define RZ_ROWS_SHARE_SHARE_LOCAL_H

#include "rows/api/rzquery.h"
#include "rows/api/rzshare.h"
#include <vector>

#include "shlist.h"

// The windows of the owner's sharing controls in list order (the list is a
// ring: its walk ends at its last node).
inline std::vector<HWND> rzShareWindows(const RZ_INSTANCE* owner) {
  std::vector<HWND> windows;
  SH_LIST* list = owner->row_store ? owner->row_store->shareList : nullptr;
  for (SH_LIST_NODE* node = list ? list->first : nullptr; node; node = node == list->last ? nullptr : node->next)
    windows.push_back(static_cast<HWND>(node->item));
  return windows;
}

// Calls fn(instance, store) for every sharing control of the owner whose
// window still holds an instance with a row store, in list order. The walk
// goes over a copy of the list, so fn may change it.
template <typename Fn>
void rzShareEach(RZ_INSTANCE* owner, Fn fn) {
  for (HWND window : rzShareWindows(owner)) {
    RZ_INSTANCE* in = rzInstanceFromWindow(window);
    if (in && in->row_store)
      fn(in, in->row_store);
  }
}

// The owner's data rows stand in its primary buffer while this lives,
// when query mode shows criteria there.
struct RzQueryDataRows {
  RZ_INSTANCE* in;
  int shown;
  explicit RzQueryDataRows(RZ_INSTANCE* instance) : in(instance), shown(rzQueryDataRowsShow(instance)) {}
  ~RzQueryDataRows() { rzQueryDataRowsHide(in, shown); }
  RzQueryDataRows(const RzQueryDataRows&) = delete;
  RzQueryDataRows& operator=(const RzQueryDataRows&) = delete;
};

// Gives every primary row of the owner that has no level record for the
// sharing control a zeroed one: rows appended while the control shared
// them without their records still need one before it lays them out.
void rzShareFillLevels(RZ_INSTANCE* owner, RZ_INSTANCE* shared);

// Copies the nine buffer fields of one store into another.
inline void rzShareCopyBuffers(RZ_ROW_STORE* to, const RZ_ROW_STORE* from) {
  to->primaryCount = from->primaryCount;
  to->primaryCapacity = from->primaryCapacity;
  to->primaryRows = from->primaryRows;
  to->deleted = from->deleted;
  to->filtered = from->filtered;
}

#endif
