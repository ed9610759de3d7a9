// The window procedure of the combo box: it makes its edit and list
// children, hands the item messages to the list and keeps the edit's text
// following the list's selection.
#include "combobox.h"

#include <algorithm>
#include <string>

#include "control_base.h"
#include "dbcs_text.h"
#include "winnls.h"
#include "winctl.h"

namespace {

LRESULT to_list(const ComboBox& cb, UINT msg, WPARAM wparam, LPARAM lparam) {
  return SendMessageA(cb.list, msg, wparam, lparam);
}

std::string item_text(const ComboBox& cb, LRESULT index) {
  LRESULT n = to_list(cb, LB_GETTEXTLEN, (WPARAM)index, 0);
  if (n < 0) return std::string();
  std::string s((size_t)n + 1, '\0');
  to_list(cb, LB_GETTEXT, (WPARAM)index, (LPARAM)s.data());
  s.resize((size_t)n);
  return s;
}

// The edit child shows the selected item (nothing when none is).
void show_selection(ComboBox& cb) {
  if (!cb.edit) {
    combo_redraw(cb);
    return;
  }
  std::string s = item_text(cb, to_list(cb, LB_GETCURSEL, 0, 0));
  cb.quiet = true;
  SetWindowTextA(cb.edit, s.c_str());
  cb.quiet = false;
  if (cb.focus) SendMessageA(cb.edit, EM_SETSEL, 0, -1);
}

int field_height(const ComboBox& cb) { return combo_field(cb).bottom; }

// Places the children: the edit in the field's text box, the list below the
// field.
void layout(ComboBox& cb) {
  RECT rc = control_client(cb.hwnd);
  int width = rc.right - rc.left;
  int field = field_height(cb);
  if (cb.edit) {
    RECT box = combo_text_box(cb);
    SetWindowPos(cb.edit, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (cb.kind == CBS_SIMPLE) {
    SetWindowPos(cb.list, nullptr, 0, field, width, std::max(0, (int)rc.bottom - field), SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(cb.list, nullptr, 0, field, std::max(width, cb.dropped_width), cb.list_height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// A drop-down box is as high as its field; its list keeps the rest of the
// height asked at creation (one item at least).
void set_field_item(ComboBox& cb, int height) {
  cb.field_item = height;
  if (cb.kind != CBS_SIMPLE) {
    RECT wr;
    GetWindowRect(cb.hwnd, &wr);
    SetWindowPos(cb.hwnd, nullptr, 0, 0, wr.right - wr.left, field_height(cb),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  layout(cb);
}

// The children of a box made disabled are disabled with it.
DWORD list_style(DWORD style) {
  DWORD out = WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | (style & WS_DISABLED);
  if (style & CBS_SORT) out |= LBS_SORT;
  if (style & CBS_OWNERDRAWFIXED) out |= LBS_OWNERDRAWFIXED;
  if (style & CBS_OWNERDRAWVARIABLE) out |= LBS_OWNERDRAWVARIABLE;
  if (style & CBS_HASSTRINGS) out |= LBS_HASSTRINGS;
  if (style & CBS_NOINTEGRALHEIGHT) out |= LBS_NOINTEGRALHEIGHT;
  if (style & CBS_DISABLENOSCROLL) out |= LBS_DISABLENOSCROLL;
  return out;
}

DWORD edit_style(DWORD style) {
  DWORD out = WS_CHILD | WS_VISIBLE | (style & WS_DISABLED);
  if (style & CBS_AUTOHSCROLL) out |= ES_AUTOHSCROLL;
  if (style & CBS_UPPERCASE) out |= ES_UPPERCASE;
  if (style & CBS_LOWERCASE) out |= ES_LOWERCASE;
  if (style & CBS_OEMCONVERT) out |= ES_OEMCONVERT;
  return out;
}

// An owner-drawn box asks its parent for the height of the selection field
// (item -1), the font's line height unless the parent changes it.
int measure_field(const ComboBox& cb) {
  if (!(control_style(cb.hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) return cb.field_item;
  UINT id = (UINT)GetWindowLongA(cb.hwnd, GWL_ID);
  MEASUREITEMSTRUCT mi = {ODT_COMBOBOX, id, (UINT)-1, 0, (UINT)cb.field_item, 0};
  RECT rc = control_client(cb.hwnd);
  mi.itemWidth = (UINT)rc.right;
  SendMessageA(GetParent(cb.hwnd), WM_MEASUREITEM, id, (LPARAM)&mi);
  return (int)mi.itemHeight;
}

LRESULT create_children(ComboBox& cb, const CREATESTRUCTA* cs) {
  DWORD style = control_style(cb.hwnd);
  cb.kind = (style & 3) == 0 ? CBS_SIMPLE : style & 3;
  cb.field_item = control_line_height(nullptr);
  HINSTANCE inst = cs->hInstance;
  bool simple = cb.kind == CBS_SIMPLE;
  cb.list = CreateWindowExA(simple ? 0 : WS_EX_TOPMOST, "ComboLBox", "", list_style(style) | (simple ? WS_VISIBLE : 0),
                            0, field_height(cb), cs->cx, std::max(0, cs->cy - field_height(cb)), cb.hwnd,
                            (HMENU)(ULONG_PTR)kComboListId, inst, nullptr);
  if (!cb.list) return -1;
  if (cb.kind != CBS_DROPDOWNLIST) {
    cb.edit = CreateWindowExA(0, "Edit", "", edit_style(style), 0, 0, cs->cx, field_height(cb), cb.hwnd,
                              (HMENU)(ULONG_PTR)kComboEditId, inst, nullptr);
    if (!cb.edit) return -1;
    SetWindowLongA(cb.edit, GWL_WNDPROC, (LONG)(ULONG_PTR)kv_combo_edit_proc);
  }
  int item = (int)to_list(cb, LB_GETITEMHEIGHT, 0, 0);
  cb.list_height = std::max(cs->cy - field_height(cb), item + 2);
  set_field_item(cb, measure_field(cb));
  return 0;
}

// The text of a drop-down list is its selected item's.
LRESULT get_text(const ComboBox& cb, WPARAM size, LPSTR buf) {
  if (cb.edit) return SendMessageA(cb.edit, WM_GETTEXT, size, (LPARAM)buf);
  std::string s = item_text(cb, to_list(cb, LB_GETCURSEL, 0, 0));
  if (!buf || size == 0) return 0;
  return (LRESULT)cp932_copy(s, buf, size);
}

LRESULT set_text(ComboBox& cb, LPCSTR text) {
  if (cb.edit) return SendMessageA(cb.edit, WM_SETTEXT, 0, (LPARAM)text);
  LRESULT at = to_list(cb, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(text ? text : ""));
  if (at == LB_ERR) return CB_ERR;
  to_list(cb, LB_SETCURSEL, (WPARAM)at, 0);
  return TRUE;
}

LRESULT select(ComboBox& cb, UINT msg, WPARAM wparam, LPARAM lparam) {
  LRESULT r = to_list(cb, msg, wparam, lparam);
  if (r != LB_ERR || msg == LB_SETCURSEL) show_selection(cb);
  return r;
}

LRESULT edit_sel(const ComboBox& cb, WPARAM wparam, LPARAM lparam) {
  if (!cb.edit) return CB_ERR;
  return SendMessageA(cb.edit, EM_GETSEL, wparam, lparam);
}

LRESULT set_edit_sel(const ComboBox& cb, LPARAM lparam) {
  if (!cb.edit) return CB_ERR;
  SendMessageA(cb.edit, EM_SETSEL, (WPARAM)(LONG)(SHORT)LOWORD(lparam), (LPARAM)(LONG)(SHORT)HIWORD(lparam));
  return TRUE;
}

LRESULT dropped_rect(const ComboBox& cb, RECT* out) {
  if (!out) return CB_ERR;
  GetWindowRect(cb.list, out);
  return TRUE;
}

// What the children tell the box, told on to its parent in its own terms.
LRESULT child_command(ComboBox& cb, WPARAM wparam) {
  WORD code = HIWORD(wparam);
  if (LOWORD(wparam) == kComboEditId) {
    if (code == EN_CHANGE && !cb.quiet) control_notify(cb.hwnd, CBN_EDITCHANGE);
    if (code == EN_UPDATE && !cb.quiet) control_notify(cb.hwnd, CBN_EDITUPDATE);
    if (code == EN_ERRSPACE) control_notify(cb.hwnd, (WORD)CBN_ERRSPACE);
  } else if (LOWORD(wparam) == kComboListId) {
    if (code == LBN_SELCHANGE) {
      show_selection(cb);
      control_notify(cb.hwnd, CBN_SELCHANGE);
    }
    if (code == LBN_DBLCLK) control_notify(cb.hwnd, CBN_DBLCLK);
    if (code == (WORD)LBN_ERRSPACE) control_notify(cb.hwnd, (WORD)CBN_ERRSPACE);
  }
  return 0;
}

// The list's owner-draw messages go to the box's parent as the box's own.
LRESULT owner_draw(const ComboBox& cb, UINT msg, LPARAM lparam) {
  UINT id = (UINT)GetWindowLongA(cb.hwnd, GWL_ID);
  if (msg == WM_MEASUREITEM) {
    auto* mi = (MEASUREITEMSTRUCT*)lparam;
    mi->CtlType = ODT_COMBOBOX;
    mi->CtlID = id;
  } else if (msg == WM_DRAWITEM) {
    auto* di = (DRAWITEMSTRUCT*)lparam;
    di->CtlType = ODT_COMBOBOX;
    di->CtlID = id;
    di->hwndItem = cb.hwnd;
  } else if (msg == WM_COMPAREITEM) {
    auto* ci = (COMPAREITEMSTRUCT*)lparam;
    ci->CtlType = ODT_COMBOBOX;
    ci->CtlID = id;
    ci->hwndItem = cb.hwnd;
  } else {
    auto* di = (DELETEITEMSTRUCT*)lparam;
    di->CtlType = ODT_COMBOBOX;
    di->CtlID = id;
    di->hwndItem = cb.hwnd;
  }
  return SendMessageA(GetParent(cb.hwnd), msg, id, lparam);
}

bool ours(const ComboBox& cb, HWND h) { return h && (h == cb.hwnd || h == cb.edit || h == cb.list); }

void click(ComboBox& cb, LPARAM lparam) {
  if (cb.edit) SetFocus(cb.edit);
  else SetFocus(cb.hwnd);
  if (cb.kind == CBS_SIMPLE) return;
  POINT pt = control_point(lparam);
  RECT button = combo_button(cb);
  if (cb.kind == CBS_DROPDOWN && !PtInRect(&button, pt)) return;
  bool drop = !cb.dropped;
  combo_drop(cb, drop, true);
  if (drop && cb.dropped) combo_press(cb, true);
}

// The scroll bars a box's style names are its list's (which always has the
// vertical one): the box itself has none beside its field.
ComboBox* create(HWND hwnd, const CREATESTRUCTA*) {
  auto* cb = new ComboBox;
  cb->hwnd = hwnd;
  SetWindowLongA(hwnd, GWL_STYLE, (LONG)(control_style(hwnd) & ~(DWORD)(WS_VSCROLL | WS_HSCROLL)));
  return cb;
}

LRESULT message(ComboBox& cb, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_CREATE: return create_children(cb, (const CREATESTRUCTA*)lparam);
    case WM_SIZE: layout(cb); return 0;
    case WM_PAINT: combo_paint(cb); return 0;
    case WM_LBUTTONUP: combo_press(cb, false); return 0;
    case WM_SETFONT:
      cb.font = (HANDLE)wparam;
      if (cb.edit) SendMessageA(cb.edit, WM_SETFONT, wparam, lparam);
      to_list(cb, WM_SETFONT, wparam, lparam);
      if (!(control_style(cb.hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)))
        set_field_item(cb, control_line_height(cb.font));
      return 0;
    case WM_GETFONT: return (LRESULT)cb.font;
    case WM_ENABLE:
      if (cb.edit) EnableWindow(cb.edit, (BOOL)wparam);
      EnableWindow(cb.list, (BOOL)wparam);
      combo_redraw(cb);
      return 0;
    case WM_SETFOCUS:
      if (cb.edit) SetFocus(cb.edit);
      else combo_focus(cb, true);
      return 0;
    case WM_KILLFOCUS:
      if (!ours(cb, (HWND)wparam)) combo_focus(cb, false);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_GETTEXT: return get_text(cb, wparam, (LPSTR)lparam);
    case WM_GETTEXTLENGTH:
      return cb.edit ? SendMessageA(cb.edit, WM_GETTEXTLENGTH, 0, 0)
                     : (LRESULT)item_text(cb, to_list(cb, LB_GETCURSEL, 0, 0)).size();
    case WM_SETTEXT: return set_text(cb, (LPCSTR)lparam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: click(cb, lparam); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (combo_key(cb, (UINT)wparam, msg == WM_SYSKEYDOWN)) return 0;
      return DefWindowProcA(cb.hwnd, msg, wparam, lparam);
    case WM_CHAR:
      if (!cb.edit) to_list(cb, WM_CHAR, wparam, lparam);
      return 0;
    case WM_COMMAND: return child_command(cb, wparam);
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM: return owner_draw(cb, msg, lparam);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:  // a disabled or read-only edit
    case WM_CTLCOLORLISTBOX: return SendMessageA(GetParent(cb.hwnd), msg, wparam, lparam);
    case CB_ADDSTRING: return to_list(cb, LB_ADDSTRING, wparam, lparam);
    case CB_INSERTSTRING: return to_list(cb, LB_INSERTSTRING, wparam, lparam);
    case CB_DELETESTRING: return to_list(cb, LB_DELETESTRING, wparam, lparam);
    case CB_DIR: return to_list(cb, LB_DIR, wparam, lparam);
    case CB_GETCOUNT: return to_list(cb, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return to_list(cb, LB_GETCURSEL, 0, 0);
    case CB_GETLBTEXT: return to_list(cb, LB_GETTEXT, wparam, lparam);
    case CB_GETLBTEXTLEN: return to_list(cb, LB_GETTEXTLEN, wparam, 0);
    case CB_FINDSTRING: return to_list(cb, LB_FINDSTRING, wparam, lparam);
    case CB_FINDSTRINGEXACT: return to_list(cb, LB_FINDSTRINGEXACT, wparam, lparam);
    case CB_GETITEMDATA: return to_list(cb, LB_GETITEMDATA, wparam, 0);
    case CB_SETITEMDATA: return to_list(cb, LB_SETITEMDATA, wparam, lparam);
    case CB_GETTOPINDEX: return to_list(cb, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX: return to_list(cb, LB_SETTOPINDEX, wparam, 0);
    case CB_GETHORIZONTALEXTENT: return to_list(cb, LB_GETHORIZONTALEXTENT, 0, 0);
    case CB_SETHORIZONTALEXTENT: return to_list(cb, LB_SETHORIZONTALEXTENT, wparam, 0);
    case CB_SETCURSEL: return select(cb, LB_SETCURSEL, wparam, 0);
    case CB_SELECTSTRING: return select(cb, LB_SELECTSTRING, wparam, lparam);
    case CB_RESETCONTENT:
      to_list(cb, LB_RESETCONTENT, 0, 0);
      show_selection(cb);
      return CB_OKAY;
    case CB_GETEDITSEL: return edit_sel(cb, wparam, lparam);
    // The clipboard messages act on the edit field.
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
      return cb.edit ? SendMessageA(cb.edit, msg, 0, 0) : 0;
    case CB_SETEDITSEL: return set_edit_sel(cb, lparam);
    case CB_LIMITTEXT:
      if (cb.edit) SendMessageA(cb.edit, EM_LIMITTEXT, wparam, 0);
      return TRUE;
    case CB_SHOWDROPDOWN: combo_drop(cb, wparam != 0, true); return TRUE;
    case CB_GETDROPPEDSTATE: return cb.dropped;
    case CB_GETDROPPEDCONTROLRECT: return dropped_rect(cb, (RECT*)lparam);
    case CB_GETITEMHEIGHT: return (long)wparam == -1 ? cb.field_item : to_list(cb, LB_GETITEMHEIGHT, wparam, 0);
    case CB_SETITEMHEIGHT:
      if ((long)wparam != -1) return to_list(cb, LB_SETITEMHEIGHT, wparam, lparam);
      if (LOWORD(lparam) > 255) return CB_ERR;
      set_field_item(cb, LOWORD(lparam));
      return 0;
    case CB_SETEXTENDEDUI: cb.extended_ui = wparam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return cb.extended_ui;
    case CB_GETDROPPEDWIDTH: return cb.dropped_width ? cb.dropped_width : control_client(cb.hwnd).right;
    case CB_SETDROPPEDWIDTH:
      cb.dropped_width = (int)wparam;
      layout(cb);
      return std::max(cb.dropped_width, (int)control_client(cb.hwnd).right);
    default: return DefWindowProcA(cb.hwnd, msg, wparam, lparam);
  }
}

LRESULT no_memory(ComboBox& cb) {
  control_notify(cb.hwnd, (WORD)CBN_ERRSPACE);
  return CB_ERRSPACE;
}

}  // namespace

ComboBox* combo_of(HWND hwnd) {
  char cls[16];
  if (!GetClassNameA(hwnd, cls, sizeof cls) || lstrcmpiA(cls, "ComboBox") != 0) return nullptr;
  return control_record<ComboBox>(hwnd);
}

LRESULT CALLBACK kv_combobox_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  static const ControlOps<ComboBox> ops = {create, message, no_memory};
  return control_proc(hwnd, msg, wparam, lparam, ops);
}
