// Radio-button groups: the radio buttons among a window's (user object's,
// group box's) children are grouped by the group box that holds each one,
// get consecutive control ids group by group, and the window layer, not the
// button class, keeps each group exclusive once any group box holds one.
#include <vector>

#include "shell/api/fnactive.h"
#include "fnmainwnd.h"
#include "core/api/obfield.h"
#include "wndmain_local.h"
#include "fnctl_fields.h"

namespace {

constexpr uint32_t kAutomaticField = FNF_RADIOBUTTON_AUTOMATIC;

struct Radio {
  FN_CTLDATA* rec;
  FN_RADIOGROUP* data;
};

// Sorted first: the larger group box handle (as unsigned), then the larger
// x, then the larger y.
bool before(const Radio& a, const Radio& b) {
  const uintptr_t ga = (uintptr_t)a.data->group_box, gb = (uintptr_t)b.data->group_box;
  if (ga != gb) return ga > gb;
  if (a.rec->x != b.rec->x) return a.rec->x > b.rec->x;
  return a.rec->y > b.rec->y;
}

// Exchange sort: each pass brings the first of the remaining ones forward.
void order(std::vector<Radio>& list) {
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j)
      if (before(list[j], list[i])) std::swap(list[i], list[j]);
}

void set_id(const Radio& r, int32_t id) { SetWindowLongA(r.rec->window, GWL_ID, id); }

// The automatic style gives way to the plain radio-button style.
void make_plain(obThis* C, FN_CTLDATA* rec) {
  if (!rec->object || !ob_get_ulong_field(C, rec->object, kAutomaticField)) return;
  rec->style = (rec->style & ~(uint32_t)BS_AUTORADIOBUTTON) | BS_RADIOBUTTON;
  if (IsWindow(rec->window)) SendMessageA(rec->window, BM_SETSTYLE, rec->style & 0xFFFF, FALSE);
}

}  // namespace

HWND OBAPI FN_RadioFindGroupBox(FN_CTLDATA* first_child, FN_CTLDATA* radio) {
  RECT own;
  if (!radio || !GetWindowRect(radio->window, &own)) return nullptr;
  const POINT corner{own.left, own.top};
  HWND found = nullptr;
  int32_t nearest = 32767;
  for (FN_CTLDATA* r = first_child; r; r = r->next_sibling) {
    RECT box;
    if (r->class_id != KV_SYSCLASS_GROUPBOX || !GetWindowRect(r->window, &box) || !PtInRect(&box, corner)) continue;
    if (own.left - box.left < nearest) {
      nearest = own.left - box.left;
      found = r->window;
    }
  }
  return found;
}

int32_t OBAPI FN_RadioGroupBuild(HWND window) {
  FN_CTLDATA* parent = FN_CtlFromWnd(window);
  if (!parent) return 0;
  obThis* C = parent->owner_ctx;
  std::vector<Radio> list;
  for (FN_CTLDATA* r = parent->first_child; r; r = r->next_sibling)
    if (FN_RADIOGROUP* data = fn_radio_data(r)) {
      data->group_box = FN_RadioFindGroupBox(parent->first_child, r);
      data->first_id = data->last_id = -1;
      list.push_back({r, data});
    }
  order(list);
  // Grouped ones from the end of the list: a new group box starts a group.
  int32_t n = 0, first = 0;
  HWND box = nullptr;
  size_t group_start = list.size();
  for (size_t k = list.size(); k-- > 0;) {
    FN_RADIOGROUP* d = list[k].data;
    if (!d->group_box) continue;
    ++n;
    if (d->group_box != box) {
      box = d->group_box;
      first = n;
      group_start = k;
    }
    d->first_id = first;
    set_id(list[k], n);
    for (size_t j = k; j <= group_start; ++j)
      if (list[j].data->group_box == box && list[j].data->first_id != -1) list[j].data->last_id = n;
  }
  if (n > 0)
    for (const Radio& r : list) make_plain(C, r.rec);
  // The ungrouped ones form one more group after the last.
  int32_t id = n;
  for (size_t k = list.size(); k-- > 0;)
    if (!list[k].data->group_box) {
      list[k].data->first_id = n + 1;
      set_id(list[k], ++id);
    }
  for (const Radio& r : list)
    if (!r.data->group_box) r.data->last_id = id;
  return 1;
}

void OBAPI FN_GroupBoxFocus(HWND group_box) {
  const FN_CTLDATA* parent = FN_CtlFromWnd(GetParent(group_box));
  if (!parent) return;
  const FN_RADIOGROUP* group = nullptr;
  for (FN_CTLDATA* r = parent->first_child; r && !group; r = r->next_sibling)
    if (const FN_RADIOGROUP* d = fn_radio_data(r); d && d->group_box == group_box) group = d;
  if (!group || group->first_id == -1 || group->last_id == -1) return;
  for (int32_t id = group->first_id; id <= group->last_id; ++id) {
    HWND radio = GetDlgItem(parent->window, id);
    if (radio && SendMessageA(radio, BM_GETCHECK, 0, 0) != BST_UNCHECKED) {
      SetFocus(radio);
      return;
    }
  }
  if (HWND radio = GetDlgItem(parent->window, group->first_id)) SetFocus(radio);
}

