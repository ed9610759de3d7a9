// The tab ring of a window: its controls that the keyboard may reach, in
// the order of their tab order values, with a tab control's current page and
// a user object's own controls in their places, linked into a ring through
// the records' next and previous tab windows.
#include <string.h>

#include <vector>

#include "commctrl.h"
#include "shell/api/fnactive.h"
#include "fnmainwnd.h"
#include "wndmain_local.h"

namespace {


// The child records of rec that take part: tab order not 0, visible, not
// disabled; their links cleared first.
std::vector<FN_CTLDATA*> collect(const FN_CTLDATA* rec) {
  std::vector<FN_CTLDATA*> out;
  for (FN_CTLDATA* r = rec->first_child; r; r = r->next_sibling) {
    if (r->control_kind == FN_KIND_DRAWING || r->class_id == KV_SYSCLASS_MDICLIENT) continue;
    r->next_tab = r->prev_tab = nullptr;
    if (r->tab_order != 0 && fn_ctl_reachable(r->window)) out.push_back(r);
  }
  // Each position takes every later record with a smaller value in turn.
  for (size_t i = 0; i < out.size(); ++i)
    for (size_t j = i + 1; j < out.size(); ++j)
      if (out[j]->tab_order < out[i]->tab_order) std::swap(out[i], out[j]);
  return out;
}

// The page a tab control shows: its child record at the current selection.
FN_CTLDATA* current_page(const FN_CTLDATA* tab) {
  int32_t index = (int32_t)SendMessageA(tab->window, TCM_GETCURSEL, 0, 0);
  FN_CTLDATA* page = tab->first_child;
  while (page && index-- > 0) page = page->next_sibling;
  return index < 0 ? page : nullptr;
}

// A tab control followed by its current page's controls; a user object in
// place of its own controls.
void expand(const std::vector<FN_CTLDATA*>& sorted, std::vector<FN_CTLDATA*>& out) {
  for (FN_CTLDATA* r : sorted) {
    if (r->class_id == KV_SYSCLASS_USEROBJECT) {
      expand(collect(r), out);
      continue;
    }
    out.push_back(r);
    if (r->class_id == KV_SYSCLASS_TAB)
      if (FN_CTLDATA* page = current_page(r)) expand(collect(page), out);
  }
}

}  // namespace

HWND OBAPI FN_WndTabOrder(obThis* C, HWND window) {
  (void)C;
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  if (!rec) return window;
  std::vector<FN_CTLDATA*> ring;
  expand(collect(rec), ring);
  const size_t n = ring.size();
  for (size_t k = 0; k < n; ++k) {
    ring[k]->next_tab = ring[(k + 1) % n]->window;
    ring[k]->prev_tab = ring[(k + n - 1) % n]->window;
  }
  HWND first = n ? ring[0]->window : window;
  if (FN_WNDDATA* data = fn_wnd_data(rec); data && rec->class_id == FN_CLASS_WINDOW) data->first_tab = first;
  return first;
}

void OBAPI FN_WndSetFocusCtl(HWND window) {
  HWND at = window;
  const FN_CTLDATA* rec = nullptr;
  for (; at && !(rec = FN_CtlFromWnd(at)); at = GetParent(at)) {
  }
  if (!rec) return;
  // A control's window holds its focus control; a window holds its own.
  HWND holder = rec->class_id != FN_CLASS_WINDOW && rec->owner_window ? rec->owner_window : at;
  if (FN_CTLDATA* own = FN_CtlFromWnd(holder); own && own->class_id == FN_CLASS_WINDOW)
    fn_wnd_data(own)->focus_control = window;
}

HWND OBAPI FN_WndFindTop(HWND window) {
  for (HWND at = window ? GetParent(window) : nullptr; at; at = GetParent(at)) {
    char name[8] = "";
    GetClassNameA(at, name, sizeof name);
    if (strncmp(name, "FNWN", 4) == 0) return at;
  }
  return nullptr;
}
