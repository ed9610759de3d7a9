// Rows the library adds, removes and asks for: a control that shows
// another's rows has the owner do it.
#include "richtext_local.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzrowops.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr UINT kDeleteRow = 1307;
constexpr UINT kInsertRow = 1312;

// The window of the control whose rows this one shows, or null.
HWND share_owner(const RZ_INSTANCE* in, HWND window) {
  const HWND owner = in->row_store ? in->row_store->shareOwner : nullptr;
  return owner && owner != window ? owner : nullptr;
}

}  // namespace

extern "C" {

int32_t KVAPI rzrte_delete_row(HWND window, int32_t row) {
  RZ_INSTANCE* in = rzrte::instance(window);
  if (!in || !in->row_store) return 0;
  if (HWND owner = share_owner(in, window)) {
    SendMessageA(owner, kDeleteRow, 0, row);
    return 1;
  }
  if (row >= 1 && row <= in->row_store->primaryCount) rzDeleteRow(in, row - 1, 0);
  return 1;
}

int32_t KVAPI rzrte_insert_row(HWND window, int32_t row) {
  RZ_INSTANCE* in = rzrte::instance(window);
  if (!in || !in->row_store) return -1;
  if (HWND owner = share_owner(in, window))
    return static_cast<int32_t>(SendMessageA(owner, kInsertRow, 0, row));
  return rzInsertRow(in, row);
}

int32_t KVAPI rzrte_retrieve_as_required(HWND window) {
  RZ_INSTANCE* in = rzrte::instance(window);
  return in && in->row_store && (in->row_store->flags & RZ_STORE_RETRIEVE_AS_NEEDED) ? 1 : 0;
}

int32_t KVAPI rzrte_retrieve_pending(HWND window) {
  RZ_INSTANCE* in = rzrte::instance(window);
  if (!in || !in->row_store || !(in->row_store->flags & RZ_STORE_NEED_PENDING)) return 0;
  // The fetch pumps messages: the host may destroy the control meanwhile.
  return rzrte::guarded(in, window, 0, [&] {
    rzRetrieveMore(in, 0);
    return 1;
  });
}

}  // extern "C"
