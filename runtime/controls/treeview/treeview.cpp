// The tree-view window "KVTreeView32_70": its object and the table of the
// messages it answers; each message's work lives with its part.
#include <cstdlib>
#include <new>

#include "controls/api/kvshr.h"
#include "controls/own/own_class.h"
#include "treeview_local.h"

namespace {
constexpr int kStartIndent = 19;

void set_font(KV_TREEVIEW* tv, HFONT font) {
  tv->font = font != nullptr ? font : (HFONT)GetStockObject(ANSI_VAR_FONT);
  if (tv->bold) DeleteObject(tv->bold);
  LOGFONTA lf = {};
  GetObjectA(tv->font, sizeof lf, &lf);
  lf.lfWeight = FW_BOLD;
  tv->bold = CreateFontIndirectA(&lf);
  tv_metrics(tv);
}

void clear_bars(KV_TREEVIEW* tv) {
  if (KVSHR_NewShell) {
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    SetScrollInfo(tv->window, SB_VERT, &si, FALSE);
    SetScrollInfo(tv->window, SB_HORZ, &si, FALSE);
  } else {
    SetScrollRange(tv->window, SB_VERT, 0, 0, FALSE);
    SetScrollRange(tv->window, SB_HORZ, 0, 0, FALSE);
  }
}

KV_TREEVIEW* new_object(HWND window) {
  KV_TREEVIEW* tv = (KV_TREEVIEW*)calloc(1, sizeof(KV_TREEVIEW));
  if (tv == nullptr) return nullptr;
  tv->live = new (std::nothrow) TvHandles;
  if (tv->live == nullptr) {
    free(tv);
    return nullptr;
  }
  tv->window = window;
  tv->redraw = tv->layout_needed = tv->click_acted = 1;
  tv->glyph_width = tv->indent = kStartIndent;
  GetClientRect(window, &tv->client);
  SetWindowLongA(window, 0, (LONG)tv);
  clear_bars(tv);
  set_font(tv, nullptr);
  return tv;
}

LRESULT set_image_list(KV_TREEVIEW* tv, WPARAM kind, KV_IMAGELIST list) {
  if (kind != TVSIL_NORMAL && kind != TVSIL_STATE) return 0;
  KV_IMAGELIST* slot = kind == TVSIL_NORMAL ? &tv->normal : &tv->state;
  KV_IMAGELIST previous = *slot;
  *slot = list;
  tv_metrics(tv);
  return (LRESULT)previous;
}

LRESULT set_indent(KV_TREEVIEW* tv, int value) {
  int indent = value > tv->image_slot ? value : tv->image_slot;
  if (indent < 5) indent = 5;
  tv->indent = tv->glyph_width = indent;
  tv_build_glyphs(tv);
  tv_due(tv);
  tv_repaint(tv);
  return 0;
}

void style_changed(KV_TREEVIEW* tv, DWORD style) {
  tv_edit_end(tv, false);
  if (!(style & TVS_HASLINES)) {
    style &= ~(DWORD)(TVS_HASBUTTONS | TVS_LINESATROOT);
    if ((DWORD)GetWindowLongA(tv->window, GWL_STYLE) != style) {
      tv->style = style;
      SetWindowLongA(tv->window, GWL_STYLE, (LONG)style);
    }
  }
  tv->style = style;
  tv_due(tv);
  tv_repaint(tv);
}

LRESULT size_changed(KV_TREEVIEW* tv, WPARAM kind, int width, int height) {
  if (kind != SIZE_RESTORED && kind != SIZE_MAXIMIZED) return 0;
  const int old_height = tv->client.bottom;
  tv->client.right = width;
  tv->client.bottom = height;
  if (height != old_height && tv->item_height > 0) {
    RECT strip = {0, height / tv->item_height * tv->item_height, width, height};
    InvalidateRect(tv->window, &strip, TRUE);
  }
  tv_due(tv);
  return 0;
}

void focus_changed(KV_TREEVIEW* tv, bool gained) {
  tv_notify_plain(tv, gained ? NM_SETFOCUS : NM_KILLFOCUS);
  if (gained && tv->selected == nullptr && tv->top != nullptr) tv_select(tv, TVGN_CARET, tv->top, TVC_UNKNOWN, false);
  tv->has_focus = gained;
  tv_invalidate_item(tv, tv->selected);
}

LRESULT timer(KV_TREEVIEW* tv, WPARAM id) {
  if (id == kTvEditTimer) {
    KillTimer(tv->window, kTvEditTimer);
    tv->edit_timer = 0;
    if (tv->selected != nullptr) tv_edit_begin(tv, tv->selected);
  } else if (id == kTvSearchTimer) {
    tv_search_end(tv);
  }
  return 0;
}

LRESULT dispatch(KV_TREEVIEW* tv, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case TVM_INSERTITEMA: return tv_insert(tv, (const TVINSERTSTRUCTA*)lparam);
    case TVM_DELETEITEM: return tv_delete(tv, (HTREEITEM)lparam);
    case TVM_EXPAND: {
      KV_TVITEM* it = tv_item(tv, (HTREEITEM)lparam);
      return it ? tv_expand(tv, (UINT)wparam, it) : 0;
    }
    case TVM_GETITEMRECT: return tv_item_rect(tv, (BOOL)wparam, (RECT*)lparam);
    case TVM_GETCOUNT: return tv_count(tv);
    case TVM_GETINDENT: return tv->indent;
    case TVM_SETINDENT: return set_indent(tv, (int)wparam);
    case TVM_GETIMAGELIST:
      return wparam == TVSIL_NORMAL ? (LRESULT)tv->normal : wparam == TVSIL_STATE ? (LRESULT)tv->state : 0;
    case TVM_SETIMAGELIST: return set_image_list(tv, wparam, (KV_IMAGELIST)lparam);
    case TVM_GETNEXTITEM: return tv_next_item(tv, (UINT)wparam, (HTREEITEM)lparam);
    case TVM_SELECTITEM: {
      if (wparam != TVGN_CARET && wparam != TVGN_DROPHILITE && wparam != TVGN_FIRSTVISIBLE) return 0;
      KV_TVITEM* it = tv_item(tv, (HTREEITEM)lparam);
      if (it == nullptr && lparam != 0) return 0;
      return tv_select(tv, (UINT)wparam, it, TVC_UNKNOWN, true);
    }
    case TVM_GETITEMA: return tv_get_item(tv, (TVITEMA*)lparam);
    case TVM_SETITEMA: return tv_set_item(tv, (const TVITEMA*)lparam);
    case TVM_EDITLABELA: return tv_edit_begin(tv, tv_item(tv, (HTREEITEM)lparam));
    case TVM_ENDEDITLABELNOW: return tv_edit_end(tv, wparam != 0);
    case TVM_GETEDITCONTROL: return (LRESULT)tv->edit;
    case TVM_GETVISIBLECOUNT: return tv_visible_count(tv);
    case TVM_HITTEST: return tv_hit_test(tv, (TVHITTESTINFO*)lparam);
    case TVM_CREATEDRAGIMAGE: return tv_drag_image(tv, tv_item(tv, (HTREEITEM)lparam));
    case TVM_SORTCHILDREN: return tv_sort(tv, (HTREEITEM)lparam, nullptr, 0, (BOOL)wparam);
    case TVM_SORTCHILDRENCB: {
      const TVSORTCB* sort = (const TVSORTCB*)lparam;
      if (sort == nullptr) return 0;
      return tv_sort(tv, sort->hParent, sort->lpfnCompare, sort->lParam, (BOOL)wparam);
    }
    case TVM_ENSUREVISIBLE: {
      KV_TVITEM* it = tv_item(tv, (HTREEITEM)lparam);
      return it ? tv_ensure_visible(tv, it) : 0;
    }
    case TVM_GETISEARCHSTRINGA: return own_search_string(&tv->search, tv->search_timer != 0, (char*)lparam);
    case WM_DESTROY:
      tv_delete(tv, TVI_ROOT);
      break;
    case WM_SIZE: return size_changed(tv, wparam, (short)LOWORD(lparam), (short)HIWORD(lparam));
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      focus_changed(tv, message == WM_SETFOCUS);
      return 0;
    case WM_ENABLE:
      tv_repaint(tv);
      return 0;
    case WM_SYSCOLORCHANGE:
      tv_repaint(tv);
      return 0;
    case WM_SETREDRAW:
      tv->redraw = tv->layout_needed = wparam ? 1 : 0;
      if (wparam && tv->selected != nullptr) tv_ensure_visible(tv, tv->selected);
      return 0;
    case WM_PAINT:
      tv_paint(tv);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      set_font(tv, (HFONT)wparam);
      return 0;
    case WM_GETFONT: return (LRESULT)tv->font;
    case WM_STYLECHANGED:
      if (wparam == (WPARAM)GWL_STYLE && lparam) style_changed(tv, ((const STYLESTRUCT*)lparam)->styleNew);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: return tv_key(tv, (UINT)wparam, lparam);
    case WM_CHAR:
      tv_char(tv, (char)wparam);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wparam) == kTvEditId && tv->edit != nullptr && (HWND)lparam == tv->edit) {
        tv_edit_command(tv, wparam);
        if (HIWORD(wparam) == EN_KILLFOCUS) return 0;
      }
      return SendMessageA(GetParent(tv->window), WM_COMMAND, wparam, lparam);
    case WM_TIMER: return timer(tv, wparam);
    case WM_HSCROLL:
    case WM_VSCROLL:
      return tv_scroll_message(tv, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wparam), (short)HIWORD(wparam));
    case WM_MOUSEWHEEL: return tv_wheel(tv, wparam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEMOVE:
      return tv_mouse(tv, message, wparam, lparam);
    case WM_CAPTURECHANGED:
      if ((HWND)lparam != tv->window) tv->tracking = 0;
      return 0;
  }
  return DefWindowProcA(tv->window, message, wparam, lparam);
}

// Expands the item and its subtree, depth first; a first expansion is
// told to the parent again.
void expand_all(HWND window, HTREEITEM item) {
  TVITEMA it = {};
  it.mask = TVIF_STATE;
  it.hItem = item;
  it.stateMask = (UINT)-1;
  if (!SendMessageA(window, TVM_GETITEMA, 0, (LPARAM)&it)) return;
  if (!(it.state & TVIS_EXPANDED)) {
    it.state &= ~(UINT)TVIS_EXPANDEDONCE;
    it.stateMask = TVIS_EXPANDEDONCE;
    SendMessageA(window, TVM_SETITEMA, 0, (LPARAM)&it);
  }
  SendMessageA(window, TVM_EXPAND, TVE_EXPAND, (LPARAM)item);
  for (HTREEITEM c = (HTREEITEM)SendMessageA(window, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item); c != nullptr;
       c = (HTREEITEM)SendMessageA(window, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)c))
    expand_all(window, c);
}

void sort_below(HWND window, HTREEITEM parent, const TVSORTCB* sort) {
  for (HTREEITEM c = (HTREEITEM)SendMessageA(window, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)parent); c != nullptr;
       c = (HTREEITEM)SendMessageA(window, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)c)) {
    TVSORTCB level = {c, sort->lpfnCompare, sort->lParam};
    SendMessageA(window, TVM_SORTCHILDRENCB, 0, (LPARAM)&level);
    sort_below(window, c, sort);
  }
}
}  // namespace

void tv_free_object(KV_TREEVIEW* tv) {
  tv_free_items(tv);
  delete tv->live;
  if (tv->glyphs) KVImageList_Destroy(tv->glyphs);
  own_search_clear(&tv->search);
  if (tv->bold) DeleteObject(tv->bold);
  free(tv);
}

LRESULT KVAPI KVTreeProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  KV_TREEVIEW* tv = tv_object(window);
  if (message == WM_CREATE && tv == nullptr) {
    tv = new_object(window);
    if (tv == nullptr) return DefWindowProcA(window, message, wparam, lparam);
    tv->style = 0;
    return 0;
  }
  if (tv == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  return own_run(tv, &tv->life, window, message, wparam, lparam, dispatch, tv_free_object);
}

void KVAPI KVTreeView_ExpandAll(HWND window, HTREEITEM item) {
  if (item != nullptr && item != TVI_ROOT) {
    expand_all(window, item);
    return;
  }
  HTREEITEM first = (HTREEITEM)SendMessageA(window, TVM_GETNEXTITEM, TVGN_ROOT, 0);
  for (HTREEITEM r = first; r != nullptr; r = (HTREEITEM)SendMessageA(window, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)r))
    expand_all(window, r);
  if (first != nullptr) SendMessageA(window, TVM_ENSUREVISIBLE, 0, (LPARAM)first);
}

int KVAPI KVTreeView_GetLevel(HWND window, HTREEITEM item) {
  int level = 0;
  for (HTREEITEM p = (HTREEITEM)SendMessageA(window, TVM_GETNEXTITEM, TVGN_PARENT, (LPARAM)item); p != nullptr;
       p = (HTREEITEM)SendMessageA(window, TVM_GETNEXTITEM, TVGN_PARENT, (LPARAM)p))
    ++level;
  return level;
}

int KVAPI KVTreeView_SetIntegralHeight(HWND window) {
  HTREEITEM top = (HTREEITEM)SendMessageA(window, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0);
  const int rows = (int)SendMessageA(window, TVM_GETVISIBLECOUNT, 0, 0);
  if (top == nullptr || rows < 1) return 0;
  RECT row = {};
  *(HTREEITEM*)&row = top;
  if (!SendMessageA(window, TVM_GETITEMRECT, FALSE, (LPARAM)&row)) return 0;
  RECT outer, client;
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  const int height = (row.bottom - row.top) * rows + (outer.bottom - outer.top) - (client.bottom - client.top);
  return SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, height,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT KVAPI KVTreeView_SortAllCB(HWND window, const TVSORTCB* sort) {
  if (sort == nullptr) return 0;
  const LRESULT first = SendMessageA(window, TVM_SORTCHILDRENCB, 0, (LPARAM)sort);
  sort_below(window, sort->hParent == TVI_ROOT ? nullptr : sort->hParent, sort);
  return first;
}

ATOM KVTreeView_Register(void) {
  return register_own_class("SysTreeView32", KV_TREEVIEW_CLASS, CS_DBLCLKS, KVTreeProc);
}

int KVTreeView_Unregister(void) { return UnregisterClassA(KV_TREEVIEW_CLASS, KVSHR_Instance); }
