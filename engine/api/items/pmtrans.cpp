// A transaction the host releases, told to the control by its message.
#include "core/api/rzattrs.h"
#include "core/api/rzentries.h"
#include "items_local.h"
#include "kvrzentries.h"

namespace {

bool holds(const RZ_INSTANCE* in, LPARAM transaction) {
  return in->row_store && reinterpret_cast<LPARAM>(in->row_store->transaction) == transaction;
}

// The children of one report object, one per parent row that made one,
// let go of the transaction when they hold it.
int reset_children(RZ_INSTANCE* in, RZ_OBJECT* report, void* released) {
  const LPARAM transaction = *static_cast<const LPARAM*>(released);
  const int32_t slot = reinterpret_cast<RZ_REPORT_OBJ*>(report)->report_number - 1;
  for (int32_t r = 0; r < items_row_count(in); ++r) {
    const RZ_NESTED_ROW* head = rzNestedChildGet(in, slot, r, report->band, report);
    RZ_INSTANCE* child = head ? head->child : nullptr;
    if (child && rzInstanceIsLive(child) && holds(child, transaction)) rzResetTrans(child->window);
  }
  return 0;
}

}  // namespace

// A transaction the host releases: the control detaches it when it is the
// one attached, and so does every nested report child of its rows that
// holds it, whatever the presentation, so that no child keeps a released
// transaction.
extern "C" LRESULT rzPmTransReleased(RZ_INSTANCE* in, HWND window, WPARAM, LPARAM transaction) {
  if (!transaction) return 0;
  if (holds(in, transaction)) rzResetTrans(window);
  if (in->state2 & RZ_SF2_HAS_NESTED) rzForEachObject(in, &transaction, reset_children, RZ_OBJ_REPORT);
  return 0;
}
