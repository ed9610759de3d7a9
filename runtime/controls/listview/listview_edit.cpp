// Editing an item's label in place: an edit control over the label that
// grows with its text; Enter or the loss of its focus ends it, and the
// parent hears the text with LVN_ENDLABELEDITA (the list keeps its own).
#include <algorithm>
#include <cstdlib>
#include <string>

#include "controls/api/kvlistview.h"
#include "controls/api/kvshr.h"
#include "listview_local.h"

namespace {
constexpr char kPreviousProc[] = "KVListViewEditPrevious";

int edge() { return KVSHR_NewShell ? 2 : 4; }

// Measures the text as it wraps in a label 4 pixels narrower than the grid spacing. An empty text
// is measured as "X" to get the height of one line, and takes the full spacing as its width.
SIZE wrapped(KV_LISTVIEW* lv, const char* text) {
  HDC dc = GetDC(lv->window);
  HGDIOBJ old = SelectObject(dc, lv->font);
  RECT r = {0, 0, lv->spacing_x - 4, 0};
  DrawTextA(dc, *text ? text : "X", -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL | DT_CENTER);
  SelectObject(dc, old);
  ReleaseDC(lv->window, dc);
  return SIZE{*text ? r.right - r.left : lv->spacing_x, r.bottom - r.top};
}

std::string edit_text(HWND edit) {
  // The extra character is room for the terminator; the text is then cut to the length that was
  // really copied.
  std::string text(GetWindowTextLengthA(edit) + 1, '\0');
  text.resize(GetWindowTextA(edit, text.data(), (int)text.size()));
  return text;
}

// Starts from a copy of the stored item, so the parent also sees its state and lParam. The text
// stays the caller's and must outlive the notification.
NMLVDISPINFOA record_of(KV_LISTVIEW* lv, int index, char* text) {
  NMLVDISPINFOA info = {};
  info.item = lv->items[index].item;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = index;
  info.item.iSubItem = 0;
  info.item.pszText = text;
  return info;
}

// Fits the editor to its text over the label of the item under edit.
void fit_editor(KV_LISTVIEW* lv) {
  // While an editor is open, spare holds the index of its item, which may have been deleted since.
  if (!lv_valid(lv, lv->spare)) return;
  const std::string text = edit_text(lv->edit);
  RECT label = lv->items[lv->spare].label;
  lv_to_client(lv, &label);
  RECT r;
  if (lv_view(lv) == LVS_ICON) {
    const SIZE s = wrapped(lv, text.c_str());
    // The editor stays centred as it grows: a label from 10 to 70 has its centre at 40, and a text
    // of 60 gives a width of 72, so it spans 4 to 76.
    const int width = s.cx + 12, centre = (label.left + label.right) / 2;
    r = RECT{centre - width / 2, label.top - edge(), centre - width / 2 + width, label.top + s.cy + edge()};
  } else {
    const int width = std::min(lv_text_width(lv, text.c_str()) + 20, (int)(lv->area.right - label.left));
    r = RECT{label.left, label.top - edge(), label.left + width, label.bottom + edge()};
  }
  SetWindowPos(lv->edit, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}
}  // namespace

LRESULT lv_edit_begin(KV_LISTVIEW* lv, int index) {
  if (!lv_valid(lv, index)) return 0;
  lv_edit_end(lv);
  if (lv->focused != index) lv_change_state(lv, index, LVIS_FOCUSED, LVIS_FOCUSED);
  if (!lv_layout_for(lv, index)) return 0;
  const char* label = lv_text(lv, index, 0);
  // Fetching the text can run the parent's code, which may destroy the list, so this comes before
  // anything else is read from it.
  if (lv_gone(lv)) return 0;
  const std::string text = label;
  RECT r = lv->items[index].label;
  if (lv_view(lv) == LVS_ICON) {
    const SIZE s = wrapped(lv, label);
    r.right = r.left + s.cx;
    r.bottom = r.top + s.cy;
    lv_ensure_visible(lv, index, FALSE, &r);
    // Converted after lv_ensure_visible, because scrolling changes where the label lies in the
    // window.
    lv_to_client(lv, &r);
    InflateRect(&r, 4, edge());
  } else {
    lv_to_client(lv, &r);
    r.right += 20;
    InflateRect(&r, 0, 2);
  }
  const DWORD style = lv_view(lv) == LVS_ICON ? WS_CHILD | WS_BORDER | ES_MULTILINE | ES_CENTER | ES_AUTOVSCROLL
                                              : WS_CHILD | WS_BORDER | ES_AUTOHSCROLL;
  lv->spare = index;
  HWND edit = CreateWindowExA(0, "EDIT", text.c_str(), style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                              lv->window, (HMENU)(INT_PTR)kEditId, (HINSTANCE)GetWindowLongA(lv->window, GWL_HINSTANCE),
                              nullptr);
  if (edit == nullptr) return 0;
  SetPropA(edit, kPreviousProc, (HANDLE)SetWindowLongA(edit, GWL_WNDPROC, (LONG)KVListViewEditProc));
  SendMessageA(edit, WM_SETFONT, (WPARAM)lv->font, 0);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  std::string copy = text;
  NMLVDISPINFOA info = record_of(lv, index, copy.data());
  // The window is still hidden and lv->edit still unset, so a refusal only has to destroy it. The
  // parent gets a copy of the text; changing it doesn't alter the editor.
  if (lv_notify(lv, LVN_BEGINLABELEDITA, &info.hdr) != 0 || lv_gone(lv)) {
    DestroyWindow(edit);
    return 0;
  }
  lv->edit = edit;
  lv_invalidate_item(lv, index);
  ShowWindow(edit, SW_SHOW);
  SetFocus(edit);
  return (LRESULT)edit;
}

void lv_edit_end(KV_LISTVIEW* lv) {
  if (lv->edit_timer) {
    KillTimer(lv->window, kEditTimer);
    lv->edit_timer = 0;
  }
  HWND edit = lv->edit;
  if (edit == nullptr) return;
  // Cleared first, because the notification and DestroyWindow can both lead back here; a nested
  // call then returns at the null test above.
  lv->edit = nullptr;
  std::string text = edit_text(edit);
  // If the item has gone, the parent isn't told, but the editor is still destroyed.
  if (lv_valid(lv, lv->spare)) {
    NMLVDISPINFOA info = record_of(lv, lv->spare, text.data());
    lv_notify(lv, LVN_ENDLABELEDITA, &info.hdr);
  }
  DestroyWindow(edit);
  lv_invalidate_item(lv, lv->spare);
}

void lv_edit_command(KV_LISTVIEW* lv, WPARAM wparam, LPARAM) {
  switch (HIWORD(wparam)) {
    case EN_UPDATE:
      fit_editor(lv);
      break;
    case EN_KILLFOCUS:
      // Posted and not sent, so the edit control can finish handling the loss of focus before it
      // is destroyed.
      PostMessageA(lv->window, WM_CANCELMODE, 0, 0);
      break;
  }
}

LRESULT KVAPI KVListViewEditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WNDPROC previous = (WNDPROC)GetPropA(window, kPreviousProc);
  const bool enter = (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) &&
                     (wparam == VK_RETURN);
  // All three messages of the key are swallowed, so the control neither breaks the line nor beeps.
  // Moving the focus to the list raises EN_KILLFOCUS, which ends the edit.
  if (enter) {
    SetFocus(GetParent(window));
    return 0;
  }
  // This is the window's last message. The procedure was read above, so the call below still
  // reaches it.
  if (message == WM_NCDESTROY) RemovePropA(window, kPreviousProc);
  return previous != nullptr ? CallWindowProcA(previous, window, message, wparam, lparam)
                             : DefWindowProcA(window, message, wparam, lparam);
}
