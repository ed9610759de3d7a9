// A drop-down's choice told to the control window.
#include "core/api/rzlibrary.h"
#include "present/api/rzchildwin.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr int kFirstEditId = 10;
constexpr int kSortRowId = 7;

}  // namespace

// The drop-down's "rzprop" holds its column's edit-record index; on the
// query-mode sort row (row 0 with query sort) the sort row's id serves.
extern "C" void rzChildWinNotify(RZ_INSTANCE* in, HWND dropdown, int code) {
  if (!in || !in->window) return;
  int id = kFirstEditId + static_cast<int>(reinterpret_cast<intptr_t>(
                              GetPropA(dropdown, MAKEINTATOM(rzLibrary()->prop_atom))));
  if ((in->state1 & RZ_SF1_QUERY_MODE) && (in->state2 & RZ_SF2_QUERY_SORT) && in->row_store &&
      in->row_store->currentRow == 0)
    id = kSortRowId;
  SendMessageA(in->window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)),
               reinterpret_cast<LPARAM>(dropdown));
}
