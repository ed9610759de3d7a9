// Editing an item's label in place: an edit control over the label that
// grows with its text; Enter or the loss of its focus ends it, and the
// parent hears the text with TVN_ENDLABELEDITA and stores it itself.
#include <algorithm>
#include <string>

#include "controls/api/kvshr.h"
#include "treeview_local.h"

namespace {
constexpr char kPreviousProc[] = "KVTreeEditPrevious";

int edge() { return KVSHR_NewShell ? 2 : 4; }

std::string edit_text(HWND edit) {
  std::string text(GetWindowTextLengthA(edit) + 1, '\0');
  text.resize(GetWindowTextA(edit, text.data(), (int)text.size()));
  return text;
}

LRESULT tell(KV_TREEVIEW* tv, UINT code, KV_TVITEM* it, char* text) {
  NMTVDISPINFOA info = {};
  info.item = it->item;
  info.item.mask = TVIF_TEXT;
  info.item.pszText = text;
  return tv_notify(tv, code, &info.hdr);
}

RECT label_rect(KV_TREEVIEW* tv, KV_TVITEM* it) {
  RECT r = {0, 0, 0, 0};
  *(HTREEITEM*)&r = (HTREEITEM)it;
  tv_item_rect(tv, TRUE, &r);
  return r;
}

HFONT font_of(const KV_TREEVIEW* tv, const KV_TVITEM* it) {
  return (it->item.state & TVIS_BOLD) && tv->bold ? tv->bold : tv->font;
}
}  // namespace

// Each notification on the way (the end of an edit before, the selection,
// the label's layout and text, the start) may destroy the tree: the editor
// then is not made.
LRESULT tv_edit_begin(KV_TREEVIEW* tv, KV_TVITEM* it) {
  if (it == nullptr) return 0;
  tv_edit_end(tv, false);
  if (!tv_valid(tv, (HTREEITEM)it)) return 0;
  if (it != tv->selected) tv_select(tv, TVGN_CARET, it, TVC_UNKNOWN, true);
  if (!tv_valid(tv, (HTREEITEM)it)) return 0;
  RECT r = label_rect(tv, it);
  if (tv_gone(tv)) return 0;
  r.right += 20;
  InflateRect(&r, 0, edge());
  const std::string text = tv_text(tv, it);
  if (tv_gone(tv)) return 0;
  HWND edit = CreateWindowExA(0, "EDIT", text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top,
                              r.right - r.left, r.bottom - r.top, tv->window, (HMENU)(INT_PTR)kTvEditId,
                              (HINSTANCE)GetWindowLongA(tv->window, GWL_HINSTANCE), nullptr);
  if (edit == nullptr) return 0;
  SetPropA(edit, kPreviousProc, (HANDLE)SetWindowLongA(edit, GWL_WNDPROC, (LONG)KVTreeEditProc));
  SendMessageA(edit, WM_SETFONT, (WPARAM)font_of(tv, it), 0);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  std::string copy = text;
  if (tell(tv, TVN_BEGINLABELEDITA, it, copy.data()) != 0 || tv_gone(tv)) {
    DestroyWindow(edit);
    return 0;
  }
  tv->edit = edit;
  tv->editing = it;
  tv_invalidate_item(tv, it);
  ShowWindow(edit, SW_SHOW);
  SetFocus(edit);
  return (LRESULT)edit;
}

LRESULT tv_edit_end(KV_TREEVIEW* tv, bool cancel) {
  if (tv->search_timer) tv_search_end(tv);
  if (tv->edit_timer) {
    KillTimer(tv->window, kTvEditTimer);
    tv->edit_timer = 0;
  }
  HWND edit = tv->edit;
  if (edit == nullptr) return 1;
  KV_TVITEM* it = tv->editing;
  tv->edit = nullptr;
  tv->editing = nullptr;
  std::string text = edit_text(edit);
  DestroyWindow(edit);
  if (it != nullptr && tv_valid(tv, (HTREEITEM)it)) {
    tv_invalidate_item(tv, it);
    if (tv->selected != nullptr) tell(tv, TVN_ENDLABELEDITA, tv->selected, cancel ? nullptr : text.data());
  }
  return 1;
}

void tv_edit_command(KV_TREEVIEW* tv, WPARAM wparam) {
  if (tv->edit == nullptr || tv->editing == nullptr) return;
  if (HIWORD(wparam) == EN_KILLFOCUS) {
    PostMessageA(tv->window, TVM_ENDEDITLABELNOW, FALSE, 0);
    return;
  }
  if (HIWORD(wparam) != EN_UPDATE) return;
  const std::string text = edit_text(tv->edit);
  const RECT label = label_rect(tv, tv->editing);
  if (tv_gone(tv)) return;
  HDC dc = GetDC(tv->edit);
  HGDIOBJ old = SelectObject(dc, font_of(tv, tv->editing));
  SIZE size = {};
  GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &size);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(tv->edit, dc);
  const int width = std::min((int)size.cx + 20, (int)(tv->client.right - label.left));
  const int height = tm.tmHeight + 2 * edge();
  const int top = (label.top + label.bottom) / 2 - height / 2;
  SetWindowPos(tv->edit, nullptr, label.left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT KVAPI KVTreeEditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WNDPROC previous = (WNDPROC)GetPropA(window, kPreviousProc);
  if ((message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) && wparam == VK_RETURN) {
    SetFocus(GetParent(window));
    return 0;
  }
  if (message == WM_NCDESTROY) RemovePropA(window, kPreviousProc);
  return previous != nullptr ? CallWindowProcA(previous, window, message, wparam, lparam)
                             : DefWindowProcA(window, message, wparam, lparam);
}
