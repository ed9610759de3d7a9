// The items of a list box: adding, finding, selecting, deleting.
#include <string.h>

#include <algorithm>

#include "controls.h"
#include "kvcrt.h"
#include "listbox.h"
#include "winctl.h"
#include "winnls.h"

static_assert(sizeof(DRAWITEMSTRUCT) == 48, "the owner-draw record is 48 bytes");
static_assert(sizeof(MEASUREITEMSTRUCT) == 24, "the measure record is 24 bytes");

bool listbox_owner_drawn(const ListBox& lb) {
  return (listbox_style(lb) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}

int listbox_index_at(const ListBox& lb, int y) { return lb.top + (y < 0 ? -1 : y / std::max(1, lb.item_height)); }

DWORD listbox_style(const ListBox& lb) { return (DWORD)GetWindowLongA(lb.hwnd, GWL_STYLE); }

bool listbox_multi(const ListBox& lb) { return (listbox_style(lb) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

bool listbox_has_strings(const ListBox& lb) { return !listbox_owner_drawn(lb) || (listbox_style(lb) & LBS_HASSTRINGS); }

bool listbox_selected(const ListBox& lb, int index) {
  return listbox_multi(lb) ? lb.items[(size_t)index].selected : index == lb.current;
}

int listbox_visible(const ListBox& lb) { return std::max(1, (int)lb.height / std::max(1, lb.item_height)); }

void listbox_notify(const ListBox& lb, WORD code) {
  if (listbox_style(lb) & LBS_NOTIFY) control_notify(lb.hwnd, code);
}

void listbox_draw(const ListBox& lb, int index, UINT action, HDC dc) {
  if (!listbox_owner_drawn(lb) || index < 0 || index >= (int)lb.items.size()) return;
  DRAWITEMSTRUCT di = {};
  di.CtlType = ODT_LISTBOX;
  di.CtlID = (UINT)GetWindowLongA(lb.hwnd, GWL_ID);
  di.itemID = (UINT)index;
  di.itemAction = action;
  di.itemState = (listbox_selected(lb, index) ? ODS_SELECTED : 0) | (lb.focus && index == lb.current ? ODS_FOCUS : 0) |
                 ((listbox_style(lb) & WS_DISABLED) ? ODS_DISABLED : 0);
  di.hwndItem = lb.hwnd;
  di.hDC = dc ? dc : GetDC(lb.hwnd);
  int y = (index - lb.top) * lb.item_height;
  // The item spans the horizontal extent and moves left with the scroll.
  di.rcItem = RECT{-lb.left, y, std::max((int)lb.width, lb.extent) - lb.left, y + lb.item_height};
  di.itemData = lb.items[(size_t)index].data;
  SendMessageA(GetParent(lb.hwnd), WM_DRAWITEM, (WPARAM)di.CtlID, (LPARAM)&di);
  if (!dc && di.hDC) ReleaseDC(lb.hwnd, di.hDC);
}

void listbox_show(ListBox& lb, int index) {
  if (index < 0) return;
  int shown = listbox_visible(lb);
  if (index < lb.top) lb.top = index;
  if (index >= lb.top + shown) lb.top = index - shown + 1;
}

void listbox_set_current(ListBox& lb, int index, bool select) {
  int old = lb.current;
  lb.current = index;
  if (select && listbox_multi(lb)) {
    for (size_t i = 0; i < lb.items.size(); ++i) {
      bool on = (int)i == index;
      if (lb.items[i].selected != on) {
        lb.items[i].selected = on;
        if ((int)i != old && (int)i != index) listbox_draw(lb, (int)i, ODA_SELECT);
      }
    }
  }
  listbox_show(lb, index);
  if (old != index) {
    listbox_draw(lb, old, ODA_SELECT);
    listbox_draw(lb, index, ODA_SELECT);
  }
}

void listbox_select(ListBox& lb, int index, bool on) {
  for (size_t i = 0; i < lb.items.size(); ++i) {
    if ((index == -1 || (int)i == index) && lb.items[i].selected != on) {
      lb.items[i].selected = on;
      listbox_draw(lb, (int)i, ODA_SELECT);
    }
  }
}

LRESULT listbox_insert_at(ListBox& lb, size_t at, LPCSTR text) {
  ListItem item;
  if (listbox_has_strings(lb)) {
    item.text = text ? text : "";
  } else {
    item.data = (ULONG_PTR)text;  // owner-drawn items without strings keep the value
  }
  lb.items.insert(lb.items.begin() + (long)at, std::move(item));
  if (lb.current >= (int)at) ++lb.current;
  if (lb.anchor >= (int)at) ++lb.anchor;
  return (LRESULT)at;
}

LRESULT listbox_add(ListBox& lb, LPCSTR text) {
  if (!(listbox_style(lb) & LBS_SORT)) return listbox_insert_at(lb, lb.items.size(), text);
  // After the items it does not come before; an owner-drawn item without a
  // string is compared by the owner (WM_COMPAREITEM), the new one as item 1.
  bool by_owner = !listbox_has_strings(lb);
  UINT id = (UINT)GetWindowLongA(lb.hwnd, GWL_ID);
  auto before = [&](const ListItem& item, size_t index) {
    if (!by_owner) return lstrcmpiA(text ? text : "", item.text.c_str()) < 0;
    COMPAREITEMSTRUCT ci = {ODT_LISTBOX, id, lb.hwnd, (UINT)-1, (ULONG_PTR)text, (UINT)index, item.data, 0};
    return (int)SendMessageA(GetParent(lb.hwnd), WM_COMPAREITEM, id, (LPARAM)&ci) < 0;
  };
  size_t lo = 0, hi = lb.items.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (before(lb.items[mid], mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return listbox_insert_at(lb, lo, text);
}
