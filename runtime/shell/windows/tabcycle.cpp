// Ctrl+Tab on a control switches the page of the tab control that encloses
// it, skipping the pages the tab control marks as not to be visited.
#include <string.h>

#include "commctrl.h"
#include "shell/api/fnactive.h"
#include "fnmainwnd.h"
#include "wndmain_local.h"

namespace {

// The tab control's item record with the runtime tab
// control's own two words at the end.
constexpr uint32_t kTabItemExtMask = 0x600;
struct TabItem {
  uint32_t mask;
  uint32_t words[12];
  uint32_t skip;     // non-zero: the page is not visited
  uint32_t present;  // non-zero: the page exists
};
static_assert(sizeof(TabItem) == 60, "the runtime tab control's 60-byte item record");

bool accepted(HWND tab, int32_t page) {
  TabItem item;
  memset(&item, 0, sizeof item);
  item.mask = kTabItemExtMask;
  if (!SendMessageA(tab, TCM_GETITEMA, (WPARAM)page, (LPARAM)&item)) return false;
  return item.present != 0 && item.skip == 0;
}

}  // namespace

FN_CTLDATA* OBAPI FN_TabFindInWindow(FN_CTLDATA* rec) {
  for (FN_CTLDATA* r = rec ? rec->first_child : nullptr; r; r = r->next_sibling) {
    if (r->class_id == KV_SYSCLASS_TAB) return r;
    if (r->class_id == KV_SYSCLASS_USEROBJECT)
      if (FN_CTLDATA* inner = FN_TabFindInWindow(r)) return inner;
  }
  return nullptr;
}

int32_t OBAPI FN_TabCyclePage(FN_CTLDATA* rec) {
  FN_CTLDATA* tab = nullptr;
  for (FN_CTLDATA* r = rec; r && !tab; r = FN_CtlFromWnd(GetParent(r->window))) {
    if (r->class_id == KV_SYSCLASS_TAB) tab = r;
    else if (r->class_id == FN_CLASS_WINDOW) {
      tab = FN_TabFindInWindow(r);
      if (!tab) return 0;
    }
  }
  if (!tab) return 0;
  const int32_t count = (int32_t)SendMessageA(tab->window, TCM_GETITEMCOUNT, 0, 0);
  if (count < 2) return 0;
  const int32_t current = (int32_t)SendMessageA(tab->window, TCM_GETCURSEL, 0, 0);
  const bool back = GetKeyState(VK_SHIFT) < 0;
  int32_t page = current;
  for (int32_t step = 0; step < count; ++step) {
    page = back ? (page > 0 ? page - 1 : count - 1) : (page + 1 < count ? page + 1 : 0);
    if (page == current) return 1;
    if (accepted(tab->window, page)) {
      FN_TabSetCurSel(tab->owner_ctx, tab, page);
      return 1;
    }
  }
  return 1;
}
