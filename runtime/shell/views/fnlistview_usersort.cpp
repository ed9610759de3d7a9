// The list view's user-defined sort: the items read out, ordered by the
// object's sort event on their places before the sort, and written back in
// the new order. The event runs scripts, which may change the list; the
// order is written back only when the control is still there with the
// items it had.
#include "shell/events/evtfire_local.h"
#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "fnlistview.h"
#include "fnlistview_local.h"
#include "shell/api/fnwindow.h"
#include "kvstg.h"
#include "core/api/obmgr.h"
#include "shgrwblk.h"
#include "kvsysevents.h"

namespace {

constexpr uint32_t kSortEvent = KV_SYSEVT_LVNSORT;

// The object is kept apart from the record, which a script may destroy.
struct UserSort {
  obThis* C;
  OB_OBJECT* object;
  uint32_t column;
};

uint32_t changes_of(const FN_CTLDATA* rec) {
  const auto* data = (const FN_LISTVIEWDATA*)rec->class_data;
  return data ? data->changes : 0;
}

}  // namespace

int KVAPI FN_ListViewCompare2(void* parm, void* first, void* second) {
  const auto* sort = (const UserSort*)parm;
  const auto* a = (const LVITEMA*)first;
  const auto* b = (const LVITEMA*)second;
  if (sort->object == nullptr) return 0;
  const LPARAM places = (LPARAM)((((uint32_t)b->iItem + 1) & 0xFFFF) << 16 | (((uint32_t)a->iItem + 1) & 0xFFFF));
  return FN_EvtFireToken(sort->C, sort->object, sort->column + 1, places, kSortEvent) == FN_EVT_RAN
             ? fn_script_value(sort->C)
             : 0;
}

int32_t FN_ListViewUserSort(obThis* C, FN_CTLDATA* rec, uint32_t column) {
  HWND w = rec->window;
  const int32_t n = (int32_t)SendMessageA(w, LVM_GETITEMCOUNT, 0, 0);
  if (n <= 0) return -1;
  auto* items = (LVITEMA*)kvstg_alc(ob_pool(C), (DWORD)(n * sizeof(LVITEMA)), nullptr);
  auto** order = (void**)kvstg_alc(ob_pool(C), (DWORD)(n * sizeof(void*)), nullptr);
  int32_t result = -1;
  if (items && order) {
    for (int32_t i = 0; i < n; ++i) {
      items[i] = LVITEMA{};
      items[i].mask = LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
      items[i].iItem = i;
      items[i].stateMask = 0xFFFF;
      SendMessageA(w, LVM_GETITEMA, 0, (LPARAM)&items[i]);
      order[i] = &items[i];
    }
    const uint32_t changes = changes_of(rec);
    UserSort parm{C, rec->object, column};
    sh_heapsort_param(&parm, order, n, FN_ListViewCompare2);
    // A destroyed control, or one whose items came or went, keeps what it
    // has: the saved items may name records that are gone.
    if (IsWindow(w) && FN_CtlFromWnd(w) == rec && changes_of(rec) == changes) {
      const bool icons = (rec->style & 3) == 0 || (rec->style & 3) == 2;
      for (int32_t i = 0; i < n; ++i) {
        LVITEMA put = *(const LVITEMA*)order[i];
        put.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
        put.iItem = i;
        put.iSubItem = 0;
        put.pszText = LPSTR_TEXTCALLBACKA;
        SendMessageA(w, LVM_SETITEMA, 0, (LPARAM)&put);
        if (icons) {
          POINT at{i, i};
          SendMessageA(w, LVM_SETITEMPOSITION32, (WPARAM)i, (LPARAM)&at);
        }
      }
      if (icons) SendMessageA(w, LVM_ARRANGE, LVA_DEFAULT, 0);
      result = 1;
    }
  }
  if (items) kvstg_fee(ob_pool(C), items);
  if (order) kvstg_fee(ob_pool(C), order);
  return result;
}
