// The list-view window "KVListView32_70": its object and the table of the
// messages it answers; each message's work lives with its part.
#include <cstdlib>
#include <cstring>

#include "controls/api/kvlistview.h"
#include "controls/api/kvshr.h"
#include "listview_local.h"
#include "controls/own/own_class.h"

namespace {

KV_LISTVIEW* new_object(HWND window) {
  KV_LISTVIEW* lv = (KV_LISTVIEW*)calloc(1, sizeof(KV_LISTVIEW));
  if (lv == nullptr) return nullptr;
  lv->window = window;
  lv->style = (DWORD)GetWindowLongA(window, GWL_STYLE) | WS_CLIPSIBLINGS;
  SetWindowLongA(window, GWL_STYLE, (LONG)lv->style);
  lv->background = GetSysColor(COLOR_WINDOW);
  lv->background_brush = CreateSolidBrush(lv->background);
  lv->text_colour = GetSysColor(COLOR_WINDOWTEXT);
  lv->text_background = lv->background;
  lv->font = (HFONT)GetStockObject(ANSI_VAR_FONT);
  lv->redraw = 1;
  lv->layout_needed = 1;
  lv->scroll_update = 1;
  lv->normal_cx = lv->normal_cy = lv->small_cx = lv->small_cy = lv->state_cx = lv->state_cy = 1;
  lv->focused = lv->anchor = -1;
  SetWindowLongA(window, 0, (LONG)lv);
  lv_metrics(lv);
  return lv;
}

LRESULT set_image_list(KV_LISTVIEW* lv, WPARAM kind, KVIMAGELIST* list) {
  KVIMAGELIST** slot = kind == LVSIL_NORMAL ? &lv->normal : kind == LVSIL_SMALL ? &lv->small
                                           : kind == LVSIL_STATE  ? &lv->state
                                                                  : nullptr;
  if (slot == nullptr) return 0;
  KVIMAGELIST* previous = *slot;
  *slot = list;
  int32_t cx = 0, cy = 0;
  if (list != nullptr) KVImageList_GetIconSize(list, &cx, &cy);
  int* size = kind == LVSIL_NORMAL ? &lv->normal_cx : kind == LVSIL_SMALL ? &lv->small_cx : &lv->state_cx;
  size[0] = cx;
  size[1] = cy;
  lv_forget_sizes(lv);
  lv_due(lv);
  return (LRESULT)previous;
}

KVIMAGELIST* image_list(const KV_LISTVIEW* lv, WPARAM kind) {
  return kind == LVSIL_NORMAL ? lv->normal : kind == LVSIL_SMALL ? lv->small : kind == LVSIL_STATE ? lv->state : nullptr;
}

void repaint(KV_LISTVIEW* lv) {
  if (lv->redraw) InvalidateRect(lv->window, nullptr, TRUE);
}

LRESULT set_colour(KV_LISTVIEW* lv, UINT message, COLORREF colour) {
  if (message == LVM_SETBKCOLOR) {
    lv->background = colour;
    if (lv->background_brush) DeleteObject(lv->background_brush);
    lv->background_brush = colour == CLR_NONE ? nullptr : CreateSolidBrush(colour);
  } else if (message == LVM_SETTEXTCOLOR) {
    lv->text_colour = colour;
  } else {
    lv->text_background = colour;
  }
  repaint(lv);
  return 1;
}

LRESULT set_item_state(KV_LISTVIEW* lv, int index, const LVITEMA* in) {
  if (!lv_valid(lv, index) || in == nullptr) return 0;
  LVITEMA& it = lv->items[index].item;
  it.state = (it.state & ~in->stateMask) | (in->state & in->stateMask);
  lv_invalidate_item(lv, index);
  return 1;
}

LRESULT item_text(KV_LISTVIEW* lv, UINT message, int index, LVITEMA* in) {
  if (in == nullptr) return 0;
  LVITEMA request = *in;
  request.iItem = index;
  request.mask = LVIF_TEXT;
  if (message == LVM_SETITEMTEXTA) return lv_set_item(lv, &request);
  if (in->cchTextMax <= 0 || in->pszText == nullptr) return 0;
  if (!lv_get_item(lv, &request)) return 0;
  return (LRESULT)strlen(in->pszText);
}

LRESULT set_position(KV_LISTVIEW* lv, int index, POINT at) {
  if (!lv_icon_views(lv) || !lv_valid(lv, index)) return 0;
  KV_LVITEM& it = lv->items[index];
  if (lv_view(lv) == LVS_SMALLICON) {
    at.x = lv->small_w > 0 ? at.x * lv->spacing_x / lv->small_w : at.x;
    at.y = lv->small_h > 0 ? at.y * lv->spacing_y / lv->small_h : at.y;
  } else {
    at.x -= (lv->spacing_x - lv->normal_cx) / 2;
    at.y -= 2;
  }
  it.pos = at;
  lv_due(lv);
  return 1;
}

LRESULT get_position(KV_LISTVIEW* lv, int index, POINT* out) {
  if (out == nullptr || !lv_layout_for(lv, index)) return 0;
  *out = POINT{lv->items[index].icon.left, lv->items[index].icon.top};
  return 1;
}

LRESULT redraw_items(KV_LISTVIEW* lv, int first, int last) {
  if (!lv_valid(lv, first) || !lv_valid(lv, last) || first > last) return 0;
  for (int i = first; i <= last; ++i) lv_invalidate_item(lv, i);
  return 1;
}

LRESULT top_index(KV_LISTVIEW* lv) {
  if (lv_icon_views(lv)) return 0;
  lv_ensure_layout(lv);
  for (int i = 0; i < lv->count; ++i)
    if (lv->items[i].icon.left >= lv->origin.x && lv->items[i].icon.top >= lv->origin.y + lv->header_height) return i;
  return 0;
}

LRESULT update_item(KV_LISTVIEW* lv, int index) {
  if (!lv_valid(lv, index)) return 0;
  lv->items[index].sized = 0;
  lv_due(lv);
  lv_invalidate_item(lv, index);
  return 1;
}

LRESULT size_changed(KV_LISTVIEW* lv, WPARAM kind, int width, int height) {
  if (kind != SIZE_RESTORED && kind != SIZE_MAXIMIZED) return 0;
  const int old_height = lv->area.bottom;
  lv->area = RECT{0, lv->header_height, width, height};
  lv_due(lv);
  if (height == old_height) return 0;
  if (lv_view(lv) == LVS_LIST) {
    InvalidateRect(lv->window, nullptr, TRUE);
  } else if (lv_view(lv) == LVS_REPORT && lv->small_h > 0) {
    const int rows = (height - lv->header_height) / lv->small_h;
    RECT strip = {0, lv->header_height + rows * lv->small_h, width, height};
    InvalidateRect(lv->window, &strip, TRUE);
  }
  return 0;
}

void focus_changed(KV_LISTVIEW* lv, bool gained) {
  lv_notify_plain(lv, gained ? NM_SETFOCUS : NM_KILLFOCUS);
  if (gained && lv->focused < 0 && lv->count > 0) {
    lv->focused = 0;
    lv->items[0].item.state |= LVIS_FOCUSED;
  }
  lv->has_focus = gained;
  if (lv_valid(lv, lv->focused)) lv_invalidate_item(lv, lv->focused);
}

LRESULT item_spacing(KV_LISTVIEW* lv, WPARAM small) {
  if (!lv->metrics_known) lv_metrics(lv);
  return small ? MAKELONG(lv->small_w, lv->small_h) : MAKELONG(lv->spacing_x, lv->spacing_y);
}

LRESULT dispatch(KV_LISTVIEW* lv, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case LVM_GETBKCOLOR:
      return (LRESULT)lv->background;
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTCOLOR:
    case LVM_SETTEXTBKCOLOR:
      return set_colour(lv, message, (COLORREF)lparam);
    case LVM_GETTEXTCOLOR:
      return (LRESULT)lv->text_colour;
    case LVM_GETTEXTBKCOLOR:
      return (LRESULT)lv->text_background;
    case LVM_GETIMAGELIST:
      return (LRESULT)image_list(lv, wparam);
    case LVM_SETIMAGELIST:
      return set_image_list(lv, wparam, (KVIMAGELIST*)lparam);
    case LVM_GETITEMCOUNT:
      return lv->count;
    case LVM_GETITEMA:
      return lv_get_item(lv, (LVITEMA*)lparam);
    case LVM_SETITEMA:
      return lv_set_item(lv, (const LVITEMA*)lparam);
    case LVM_INSERTITEMA:
      return lv_insert_item(lv, (const LVITEMA*)lparam);
    case LVM_DELETEITEM:
      return lv_delete_item(lv, (int)wparam);
    case LVM_DELETEALLITEMS:
      return lv_delete_all(lv);
    case LVM_GETCALLBACKMASK:
      return lv->callback_mask;
    case LVM_SETCALLBACKMASK:
      if (wparam & ~(WPARAM)(LVIS_FOCUSED | LVIS_SELECTED)) return 0;
      lv->callback_mask = (UINT)wparam;
      return 1;
    case LVM_GETNEXTITEM:
      return lv_next_item(lv, (int)wparam, (UINT)lparam);
    case LVM_FINDITEMA:
      return lv_find_item(lv, (int)wparam, (const LVFINDINFOA*)lparam);
    case LVM_GETITEMRECT:
      return lv_item_rect(lv, (int)wparam, (RECT*)lparam);
    case LVM_SETITEMPOSITION:
      return set_position(lv, (int)wparam, POINT{(short)LOWORD(lparam), (short)HIWORD(lparam)});
    case LVM_SETITEMPOSITION32:
      return lparam ? set_position(lv, (int)wparam, *(const POINT*)lparam) : 0;
    case LVM_GETITEMPOSITION:
      return get_position(lv, (int)wparam, (POINT*)lparam);
    case LVM_GETSTRINGWIDTHA:
      return lparam ? lv_text_width(lv, (const char*)lparam) : 0;
    case LVM_HITTEST:
      return lv_hit_test(lv, (LVHITTESTINFO*)lparam);
    case LVM_ENSUREVISIBLE:
      return lv_ensure_visible(lv, (int)wparam, (BOOL)lparam, nullptr);
    case LVM_SCROLL:
      return lv_scroll_request(lv, (int)wparam, (int)lparam);
    case LVM_REDRAWITEMS:
      return redraw_items(lv, (int)wparam, (int)lparam);
    case LVM_ARRANGE:
      return lv_arrange(lv, (int)wparam);
    case LVM_EDITLABELA:
      return lv_edit_begin(lv, (int)wparam);
    case LVM_GETEDITCONTROL:
      return (LRESULT)lv->edit;
    case LVM_GETCOLUMNA:
    case LVM_SETCOLUMNA:
    case LVM_INSERTCOLUMNA:
    case LVM_DELETECOLUMN:
    case LVM_GETCOLUMNWIDTH:
    case LVM_SETCOLUMNWIDTH:
      return lv_column_request(lv, message, wparam, lparam);
    case LVM_CREATEDRAGIMAGE:
      return lv_drag_image(lv, (int)wparam, (POINT*)lparam);
    case LVM_GETVIEWRECT:
      if (lparam == 0) return 0;
      lv_ensure_layout(lv);
      *(RECT*)lparam = lv->bounds;
      return 1;
    case LVM_GETTOPINDEX:
      return top_index(lv);
    case LVM_GETCOUNTPERPAGE:
      if (lv_icon_views(lv)) return lv->count;
      return lv->small_h > 0 ? (lv->area.bottom - lv->area.top) / lv->small_h : 0;
    case LVM_GETORIGIN:
      if (!lv_icon_views(lv) || lparam == 0) return 0;
      *(POINT*)lparam = lv->origin;
      return 1;
    case LVM_UPDATE:
      return update_item(lv, (int)wparam);
    case LVM_SETITEMSTATE:
      return set_item_state(lv, (int)wparam, (const LVITEMA*)lparam);
    case LVM_GETITEMSTATE:
      return lv_valid(lv, (int)wparam) ? (LRESULT)(lv->items[wparam].item.state & (UINT)lparam) : 0;
    case LVM_GETITEMTEXTA:
    case LVM_SETITEMTEXTA:
      return item_text(lv, message, (int)wparam, (LVITEMA*)lparam);
    case LVM_SETITEMCOUNT:
      return lv_reserve(lv, (int)wparam) ? 1 : 0;
    case LVM_SORTITEMS:
      return lv_sort(lv, (KV_LVCOMPARE)lparam, (LPARAM)wparam);
    case KV_LVM_SORTITEMS:
      if (lparam == 0) return 0;
      return lv_sort(lv, ((const KV_LVSORT*)lparam)->compare, ((const KV_LVSORT*)lparam)->argument);
    case LVM_GETSELECTEDCOUNT: {
      int n = 0;
      for (int i = 0; i < lv->count; ++i) n += (lv->items[i].item.state & LVIS_SELECTED) != 0;
      return n;
    }
    case LVM_GETITEMSPACING:
      return item_spacing(lv, wparam);
    case LVM_GETISEARCHSTRINGA:
      return own_search_string(&lv->search, lv->search_timer != 0, (char*)lparam);
    case WM_DESTROY:
      lv_delete_all(lv);
      break;
    case WM_SIZE:
      return size_changed(lv, wparam, (short)LOWORD(lparam), (short)HIWORD(lparam));
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      focus_changed(lv, message == WM_SETFOCUS);
      return 0;
    case WM_ENABLE:
      InvalidateRect(lv->window, nullptr, TRUE);
      return 0;
    case WM_SETREDRAW:
      lv->redraw = lv->layout_needed = wparam ? 1 : 0;
      if (wparam && lv_valid(lv, lv->focused)) lv_ensure_visible(lv, lv->focused, FALSE, nullptr);
      return 0;
    case WM_PAINT:
      lv_paint(lv);
      return 0;
    case WM_ERASEBKGND:
      return lv_erase(lv, (HDC)wparam);
    case WM_SETTINGCHANGE:
      lv_forget_sizes(lv);
      lv_due(lv);
      return 0;
    case WM_CANCELMODE:
      lv_edit_end(lv);
      return 0;
    case WM_SETFONT:
      lv->font = wparam ? (HFONT)wparam : (HFONT)GetStockObject(ANSI_VAR_FONT);
      lv_forget_sizes(lv);
      lv_due(lv);
      repaint(lv);
      return 0;
    case WM_GETFONT:
      return (LRESULT)lv->font;
    case WM_NOTIFY:
      if (lparam && ((NMHDR*)lparam)->idFrom == kHeaderId) return lv_header_note(lv, (NMHDR*)lparam);
      return 0;
    case WM_STYLECHANGED:
      if (wparam == (WPARAM)GWL_STYLE && lparam) lv_style_changed(lv, ((const STYLESTRUCT*)lparam)->styleNew);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      return lv_key(lv, (UINT)wparam, lparam);
    case WM_CHAR:
      lv_char(lv, (char)wparam);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wparam) == kEditId) {
        if (lv->edit != nullptr && (HWND)lparam == lv->edit) lv_edit_command(lv, wparam, lparam);
        if (HIWORD(wparam) == EN_KILLFOCUS) return 0;
      }
      return SendMessageA(GetParent(lv->window), WM_COMMAND, wparam, lparam);
    case WM_TIMER:
      if (wparam == kEditTimer) {
        KillTimer(lv->window, kEditTimer);
        lv->edit_timer = 0;
        if (lv_valid(lv, lv->focused)) lv_edit_begin(lv, lv->focused);
      } else if (wparam == kSearchTimer) {
        lv_search_end(lv);
      }
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      return lv_scroll_message(lv, message == WM_HSCROLL ? SB_HORZ : SB_VERT, (int)wparam);
    case WM_MOUSEWHEEL:
      return lv_wheel(lv, wparam);
    case WM_CTLCOLOREDIT:
      SetBkColor((HDC)wparam, lv->background);
      return (LRESULT)lv->background_brush;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEMOVE:
      return lv_mouse(lv, message, wparam, lparam);
    case WM_CAPTURECHANGED:
      lv->button_tracking = 0;
      return 0;
  }
  return DefWindowProcA(lv->window, message, wparam, lparam);
}
}  // namespace

void lv_style_changed(KV_LISTVIEW* lv, DWORD now) {
  const DWORD old = lv->style;
  lv->style = now;
  if ((old ^ now) & LVS_TYPEMASK) {
    if (lv->header && lv_view(lv) != LVS_REPORT) ShowWindow(lv->header, SW_HIDE);
    lv->origin = POINT{0, 0};
    lv_forget_sizes(lv);
  }
  if ((now & LVS_SINGLESEL) && !(old & LVS_SINGLESEL))
    for (int i = 0; i < lv->count; ++i)
      if (i != lv->focused) lv->items[i].item.state &= ~LVIS_SELECTED;
  if ((old & LVS_NOSCROLL) && !(now & LVS_NOSCROLL)) lv->scroll_update = 1;
  if (((old ^ now) & LVS_NOCOLUMNHEADER) && lv->header && IsWindowVisible(lv->header))
    ShowWindow(lv->header, SW_HIDE);
  lv_due(lv);
  InvalidateRect(lv->window, nullptr, TRUE);
}

void lv_free_object(KV_LISTVIEW* lv) {
  if (lv->background_brush) DeleteObject(lv->background_brush);
  for (int i = 0; i < lv->count; ++i) lv_free_text(lv->items[i].item.pszText);
  free(lv->items);
  for (int c = 0; c < lv->column_count; ++c) {
    KV_LVCOLUMN& col = lv->columns[c];
    free(col.title);
    for (int i = 0; i < col.length; ++i) lv_free_text(col.texts[i]);
    free(col.texts);
  }
  free(lv->columns);
  if (!(lv->style & LVS_SHAREIMAGELISTS)) {
    if (lv->normal) KVImageList_Destroy(lv->normal);
    if (lv->small) KVImageList_Destroy(lv->small);
    if (lv->state) KVImageList_Destroy(lv->state);
  }
  own_search_clear(&lv->search);
  free(lv);
}

LRESULT KVAPI KVListViewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  KV_LISTVIEW* lv = lv_object(window);
  if (message == WM_CREATE && lv == nullptr) {
    lv = new_object(window);
    return lv == nullptr ? DefWindowProcA(window, message, wparam, lparam) : 0;
  }
  if (lv == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  return own_run(lv, &lv->life, window, message, wparam, lparam, dispatch, lv_free_object);
}

LRESULT KVAPI KVListView_SortItems(HWND window, KV_LVCOMPARE compare, LPARAM argument) {
  KV_LVSORT sort = {compare, argument};
  return SendMessageA(window, KV_LVM_SORTITEMS, 0, (LPARAM)&sort);
}

ATOM KVListView_Register(void) {
  return register_own_class("SysListView32", KV_LISTVIEW_CLASS, CS_DBLCLKS, KVListViewProc);
}

int KVListView_Unregister(void) { return UnregisterClassA(KV_LISTVIEW_CLASS, KVSHR_Instance); }
