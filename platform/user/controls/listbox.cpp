// The window procedure of the list box: the messages keep the items,
// selection and notifications; a change of what is shown repaints it and
// sets its own scroll bars.
#include "listbox.h"

#include <string.h>

#include <algorithm>

#include "controls.h"
#include "kvcrt.h"
#include "winctl.h"
#include "winnls.h"

namespace {

bool valid(const ListBox& lb, WPARAM index) { return (long)index >= 0 && (size_t)index < lb.items.size(); }

// WM_DELETEITEM to the parent for an owner-drawn item or one with data.
void tell_deleted(const ListBox& lb, int index) {
  const ListItem& item = lb.items[(size_t)index];
  if (!listbox_owner_drawn(lb) && !item.data) return;
  DELETEITEMSTRUCT di = {ODT_LISTBOX, (UINT)GetWindowLongA(lb.hwnd, GWL_ID), (UINT)index, lb.hwnd, item.data};
  SendMessageA(GetParent(lb.hwnd), WM_DELETEITEM, (WPARAM)di.CtlID, (LPARAM)&di);
}

LRESULT insert(ListBox& lb, WPARAM index, LPCSTR text) {
  long at = (long)index;
  if (at < -1 || at > (long)lb.items.size()) return LB_ERR;
  return listbox_insert_at(lb, at == -1 ? lb.items.size() : (size_t)at, text);
}

LRESULT erase(ListBox& lb, WPARAM index) {
  if (!valid(lb, index)) return LB_ERR;
  int at = (int)index;
  tell_deleted(lb, at);
  lb.items.erase(lb.items.begin() + at);
  for (int* i : {&lb.current, &lb.anchor}) {
    if (*i == at && !listbox_multi(lb))
      *i = -1;
    else if (*i > at || (*i == at && at == (int)lb.items.size()))
      --*i;
  }
  lb.top = std::clamp(lb.top, 0, std::max(0, (int)lb.items.size() - 1));
  return (LRESULT)lb.items.size();
}

void reset(ListBox& lb) {
  for (int i = 0; i < (int)lb.items.size(); ++i) tell_deleted(lb, i);
  lb.items.clear();
  lb.current = lb.anchor = -1;
  lb.top = 0;
}

// LB_FINDSTRING and LB_FINDSTRINGEXACT: the first match after start (-1:
// from the first item), wrapping round; case is ignored.
LRESULT find(const ListBox& lb, WPARAM start, LPCSTR text, bool exact) {
  int n = (int)lb.items.size();
  int from = (long)start < 0 || (long)start >= n ? 0 : (int)start + 1;
  size_t len = text && listbox_has_strings(lb) ? strlen(text) : 0;
  for (int k = 0; k < n; ++k) {
    const ListItem& item = lb.items[(size_t)((from + k) % n)];
    bool hit;
    if (!listbox_has_strings(lb)) {
      hit = item.data == (ULONG_PTR)text;
    } else if (exact) {
      hit = lstrcmpiA(item.text.c_str(), text ? text : "") == 0;
    } else {
      hit = _mbsnbicmp((const unsigned char*)item.text.c_str(), (const unsigned char*)(text ? text : ""), len) == 0;
    }
    if (hit) return (from + k) % n;
  }
  return LB_ERR;
}

LRESULT get_text(const ListBox& lb, WPARAM index, LPSTR buf) {
  if (!valid(lb, index)) return LB_ERR;
  const ListItem& item = lb.items[(size_t)index];
  if (!listbox_has_strings(lb)) {
    if (buf) memcpy(buf, &item.data, sizeof item.data);
    return sizeof item.data;
  }
  if (buf) memcpy(buf, item.text.c_str(), item.text.size() + 1);
  return (LRESULT)item.text.size();
}

LRESULT set_cur_sel(ListBox& lb, WPARAM index) {
  if (listbox_multi(lb)) return LB_ERR;
  if ((long)index == -1) {
    listbox_set_current(lb, -1, true);
    return LB_ERR;
  }
  if (!valid(lb, index)) return LB_ERR;
  listbox_set_current(lb, (int)index, true);
  return (LRESULT)index;
}

LRESULT set_sel(ListBox& lb, WPARAM on, LPARAM index) {
  if (!listbox_multi(lb) || ((long)index != -1 && !valid(lb, (WPARAM)index))) return LB_ERR;
  listbox_select(lb, (int)index, on != 0);
  return 0;
}

LRESULT sel_count(const ListBox& lb) {
  if (!listbox_multi(lb)) return LB_ERR;
  return std::count_if(lb.items.begin(), lb.items.end(), [](const ListItem& i) { return i.selected; });
}

LRESULT sel_items(const ListBox& lb, WPARAM max, int* out) {
  if (!listbox_multi(lb)) return LB_ERR;
  int n = 0;
  for (size_t i = 0; i < lb.items.size() && n < (int)max; ++i)
    if (lb.items[i].selected) out[n++] = (int)i;
  return n;
}

LRESULT select_string(ListBox& lb, WPARAM start, LPCSTR text) {
  LRESULT at = find(lb, start, text, false);
  if (at == LB_ERR) return LB_ERR;
  listbox_set_current(lb, (int)at, true);
  return at;
}

LRESULT set_top(ListBox& lb, WPARAM index) {
  if (!valid(lb, index)) return LB_ERR;
  lb.top = std::min((int)index, std::max(0, (int)lb.items.size() - listbox_visible(lb)));
  return 0;
}

LRESULT item_rect(const ListBox& lb, WPARAM index, RECT* r) {
  if (!valid(lb, index) || !r) return LB_ERR;
  int y = ((int)index - lb.top) * lb.item_height;
  *r = RECT{0, y, lb.width, y + lb.item_height};
  return 0;
}

// LB_ITEMFROMPOINT: the item in the low word, 1 in the high word when the
// point lies outside the client area or below the last item.
LRESULT item_from_point(const ListBox& lb, LPARAM point) {
  int x = (SHORT)LOWORD(point), y = (SHORT)HIWORD(point);
  int n = (int)lb.items.size();
  if (n == 0) return MAKELONG(0, 1);
  int index = listbox_index_at(lb, y);
  bool outside = x < 0 || x >= lb.width || y < 0 || y >= lb.height || index >= n;
  return MAKELONG(std::clamp(index, 0, n - 1), outside ? 1 : 0);
}

// Owner-drawn fixed items take the height the parent measures at creation.
void measure(ListBox& lb) {
  lb.item_height = control_line_height(lb.font);
  if (!(listbox_style(lb) & LBS_OWNERDRAWFIXED)) return;
  MEASUREITEMSTRUCT mi = {
      ODT_LISTBOX, (UINT)GetWindowLongA(lb.hwnd, GWL_ID), 0, (UINT)lb.width, (UINT)lb.item_height, 0};
  SendMessageA(GetParent(lb.hwnd), WM_MEASUREITEM, (WPARAM)mi.CtlID, (LPARAM)&mi);
  lb.item_height = (int)mi.itemHeight;
}

ListBox* create(HWND hwnd, const CREATESTRUCTA* cs) {
  auto* lb = new ListBox;
  lb->hwnd = hwnd;
  lb->width = cs->cx;
  lb->height = cs->cy;
  lb->bars = (DWORD)cs->style & (WS_VSCROLL | WS_HSCROLL);
  return lb;
}

LRESULT message(ListBox& lb, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_PAINT: listbox_paint(lb); return 0;
    case WM_CREATE: measure(lb); return 0;
    case WM_DESTROY: reset(lb); return 0;
    case WM_SIZE:
      lb.width = (SHORT)LOWORD(lparam);
      lb.height = (SHORT)HIWORD(lparam);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      lb.focus = msg == WM_SETFOCUS;
      listbox_draw(lb, lb.current, ODA_FOCUS);
      control_notify(lb.hwnd, lb.focus ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      lb.font = (HANDLE)wparam;
      if (!listbox_owner_drawn(lb)) lb.item_height = control_line_height(lb.font);
      return 0;
    case WM_GETFONT: return (LRESULT)lb.font;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
      control_hold_mouse(lb.hwnd, true);
      if (!IsWindow(lb.hwnd)) return 0;
      listbox_click(lb, (SHORT)LOWORD(lparam), (SHORT)HIWORD(lparam), (wparam & MK_SHIFT) != 0,
                    (wparam & MK_CONTROL) != 0);
      return 0;
    case WM_LBUTTONDBLCLK: listbox_notify(lb, LBN_DBLCLK); return 0;
    case WM_MOUSEMOVE:
      if ((wparam & MK_LBUTTON) && GetCapture() == lb.hwnd) listbox_drag(lb, (SHORT)LOWORD(lparam), (SHORT)HIWORD(lparam));
      return 0;
    case WM_LBUTTONUP: control_free_mouse(lb.hwnd); return 0;
    case WM_KEYDOWN:
      listbox_key_down(lb, (UINT)wparam, control_key_down(VK_SHIFT), control_key_down(VK_CONTROL));
      return 0;
    case WM_CHAR: listbox_char(lb, (BYTE)wparam); return 0;
    case LB_ADDSTRING: return listbox_add(lb, (LPCSTR)lparam);
    case LB_INSERTSTRING: return insert(lb, wparam, (LPCSTR)lparam);
    case LB_DELETESTRING: return erase(lb, wparam);
    case LB_RESETCONTENT: reset(lb); return LB_OKAY;
    case LB_GETCOUNT: return (LRESULT)lb.items.size();
    case LB_GETTEXT: return get_text(lb, wparam, (LPSTR)lparam);
    case LB_GETTEXTLEN: return get_text(lb, wparam, nullptr);
    case LB_SETCURSEL: return set_cur_sel(lb, wparam);
    case LB_GETCURSEL: return lb.current;
    case LB_SETSEL: return set_sel(lb, wparam, lparam);
    case LB_GETSEL: return valid(lb, wparam) ? (LRESULT)listbox_selected(lb, (int)wparam) : LB_ERR;
    case LB_GETSELCOUNT: return sel_count(lb);
    case LB_GETSELITEMS: return sel_items(lb, wparam, (int*)lparam);
    case LB_FINDSTRING: return find(lb, wparam, (LPCSTR)lparam, false);
    case LB_FINDSTRINGEXACT: return find(lb, wparam, (LPCSTR)lparam, true);
    case LB_SELECTSTRING: return select_string(lb, wparam, (LPCSTR)lparam);
    case LB_SETITEMDATA:
      if (!valid(lb, wparam)) return LB_ERR;
      lb.items[wparam].data = (ULONG_PTR)lparam;
      return TRUE;
    case LB_GETITEMDATA: return valid(lb, wparam) ? (LRESULT)lb.items[wparam].data : LB_ERR;
    case LB_SETTOPINDEX: return set_top(lb, wparam);
    case LB_GETTOPINDEX: return lb.top;
    case LB_SETITEMHEIGHT:
      if (LOWORD(lparam) > 255) return LB_ERR;
      lb.item_height = LOWORD(lparam);
      return 0;
    case LB_GETITEMHEIGHT: return lb.item_height;
    case LB_SETHORIZONTALEXTENT:
      lb.extent = (int)wparam;
      lb.left = std::clamp(lb.left, 0, std::max(0, lb.extent - (int)lb.width));
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      // Those of the list box's own bars; a scroll bar control's carry it.
      if (!lparam) listbox_scroll(lb, msg == WM_VSCROLL ? SB_VERT : SB_HORZ, wparam);
      return 0;
    case LB_GETHORIZONTALEXTENT: return lb.extent;
    case LB_SETTABSTOPS: lb.tabs.assign((const int*)lparam, (const int*)lparam + (lparam ? wparam : 0)); return TRUE;
    case LB_GETITEMRECT: return item_rect(lb, wparam, (RECT*)lparam);
    case LB_ITEMFROMPOINT: return item_from_point(lb, lparam);
    case LB_SETCARETINDEX:
      if (!valid(lb, wparam)) return LB_ERR;
      listbox_set_current(lb, (int)wparam, !listbox_multi(lb));
      return 0;
    case LB_GETCARETINDEX: return lb.current;
    case LB_SETANCHORINDEX:
      if (!valid(lb, wparam)) return LB_ERR;
      lb.anchor = (int)wparam;
      return 0;
    case LB_GETANCHORINDEX: return lb.anchor;
    case LB_DIR: return listbox_dir(lb, (UINT)wparam, (LPCSTR)lparam);
    default: return DefWindowProcA(lb.hwnd, msg, wparam, lparam);
  }
}

// Does the message change what the list box shows? It is painted again with
// the next painting, not at once: items are often added by the thousand.
bool changes_look(UINT msg) {
  switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_LBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_SIZE:
    case WM_ENABLE:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCURSEL:
    case LB_SETSEL:
    case LB_SELECTSTRING:
    case LB_SETTOPINDEX:
    case LB_SETITEMHEIGHT:
    case LB_SETTABSTOPS:
    case LB_SETCARETINDEX:
    case LB_SETHORIZONTALEXTENT:
    case WM_SETFONT:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case LB_DIR: return true;
    default: return false;
  }
}

LRESULT looked_message(ListBox& lb, UINT msg, WPARAM wparam, LPARAM lparam) {
  HWND hwnd = lb.hwnd;
  LRESULT result = message(lb, msg, wparam, lparam);
  if (changes_look(msg) && listbox_of(hwnd) == &lb) {
    listbox_update_bars(lb);
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  return result;
}

// LBN_ERRSPACE goes to the parent whatever the style.
LRESULT no_memory(ListBox& lb) {
  control_notify(lb.hwnd, (WORD)LBN_ERRSPACE);
  return LB_ERRSPACE;
}

}  // namespace

ListBox* listbox_of(HWND hwnd) { return control_record<ListBox>(hwnd); }

LRESULT CALLBACK kv_listbox_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  static const ControlOps<ListBox> ops = {create, looked_message, no_memory};
  return control_proc(hwnd, msg, wparam, lparam, ops);
}
