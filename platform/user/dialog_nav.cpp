// Keyboard navigation in dialogs: tab stops, groups, Enter, Esc and
// mnemonics (IsDialogMessageA), by what each control answers to WM_GETDLGCODE.
#include <ctype.h>

#include <string>
#include <vector>

#include "dialog.h"

namespace {

LONG style_of(HWND h) { return GetWindowLongA(h, GWL_STYLE); }

// The controls of a parent in tab order; a visible, enabled child that is a
// control parent (a dialog within the dialog) gives its own controls instead.
void add_controls(HWND parent, std::vector<HWND>& out) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if ((GetWindowLongA(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && dlg_usable(c))
      add_controls(c, out);
    else
      out.push_back(c);
}

std::vector<HWND> controls(HWND hdlg) {
  std::vector<HWND> out;
  add_controls(hdlg, out);
  return out;
}

// The index of h in all, all.size() when absent.
size_t index_of(const std::vector<HWND>& all, HWND h) {
  size_t i = 0;
  while (i < all.size() && all[i] != h) ++i;
  return i;
}

// The mnemonic of a text: the character after a single '&', 0 when none.
int mnemonic(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return toupper((unsigned char)text[i + 1]);
    ++i;
  }
  return 0;
}

// The control whose mnemonic is ch, searching on from the focus.
HWND by_mnemonic(HWND hdlg, HWND from, int ch) {
  std::vector<HWND> all = controls(hdlg);
  size_t start = index_of(all, from);
  for (size_t k = 1; k <= all.size(); ++k) {
    HWND c = all[(start + k) % all.size()];
    if (!dlg_usable(c) && !(dlg_code(c, nullptr) & DLGC_STATIC)) continue;
    if (!(style_of(c) & WS_VISIBLE)) continue;
    if ((dlg_code(c, nullptr) & DLGC_STATIC) && (style_of(c) & SS_NOPREFIX)) continue;
    if (mnemonic(dlg_text(c)) == toupper(ch)) return c;
  }
  return nullptr;
}

// A control's mnemonic: a label moves the focus to the control after it,
// a button takes the focus and is clicked.
bool take_mnemonic(HWND hdlg, HWND focus, int ch) {
  HWND c = by_mnemonic(hdlg, focus, ch);
  if (!c) return false;
  UINT code = dlg_code(c, nullptr);
  if (code & DLGC_STATIC) {
    std::vector<HWND> all = controls(hdlg);
    for (size_t i = index_of(all, c) + 1; i < all.size(); ++i)
      if (dlg_usable(all[i]) && !(dlg_code(all[i], nullptr) & DLGC_STATIC)) {
        dlg_set_focus(hdlg, all[i]);
        return true;
      }
    return true;
  }
  if (!IsWindowEnabled(c)) return true;
  dlg_set_focus(hdlg, c);
  if (code & DLGC_BUTTON) SendMessageA(c, BM_CLICK, 0, 0);
  return true;
}

// Enter: the focused push button, else the default one, else IDOK.
void press_enter(HWND hdlg, HWND focus) {
  if (focus && (dlg_code(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
    if (IsWindowEnabled(focus)) SendMessageA(hdlg, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED), (LPARAM)focus);
    return;
  }
  LRESULT def = SendMessageA(hdlg, DM_GETDEFID, 0, 0);
  int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
  HWND ctl = GetDlgItem(hdlg, id);
  if (!ctl || IsWindowEnabled(ctl)) SendMessageA(hdlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)ctl);
}

void press_escape(HWND hdlg) {
  HWND ctl = GetDlgItem(hdlg, IDCANCEL);
  if (!ctl || IsWindowEnabled(ctl)) SendMessageA(hdlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)ctl);
}

// An arrow moves in the group; an automatic radio button reached is checked.
void move_in_group(HWND hdlg, HWND focus, bool back) {
  HWND to = GetNextDlgGroupItem(hdlg, focus, back);
  if (!to || to == focus) return;
  dlg_set_focus(hdlg, to);
  if ((dlg_code(to, nullptr) & DLGC_RADIOBUTTON) && (style_of(to) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
    SendMessageA(to, BM_CLICK, 0, 0);
}

bool handle_key(HWND hdlg, const MSG* msg, HWND focus) {
  UINT code = dlg_code(msg->hwnd, msg);
  if (code & DLGC_WANTMESSAGE) return false;
  switch (msg->wParam) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return false;
      if (HWND to = GetNextDlgTabItem(hdlg, focus, GetKeyState(VK_SHIFT) < 0)) dlg_set_focus(hdlg, to);
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (code & DLGC_WANTARROWS) return false;
      move_in_group(hdlg, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
      return true;
    case VK_RETURN: press_enter(hdlg, focus); return true;
    case VK_ESCAPE: press_escape(hdlg); return true;
  }
  return false;
}

}  // namespace

BOOL WINAPI IsDialogMessageA(HWND hDlg, LPMSG lpMsg) {
  if (!lpMsg || !IsWindow(hDlg) || (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd))) return FALSE;
  HWND focus = GetFocus();
  if (focus && !IsChild(hDlg, focus)) focus = nullptr;
  bool done = false;
  if (lpMsg->message == WM_KEYDOWN) {
    done = handle_key(hDlg, lpMsg, focus);
  } else if (lpMsg->message == WM_CHAR || lpMsg->message == WM_SYSCHAR) {
    UINT code = dlg_code(lpMsg->hwnd, lpMsg);
    bool wanted = lpMsg->message == WM_CHAR && (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE));
    if (!wanted && lpMsg->wParam > ' ' && lpMsg->wParam < 0x80) done = take_mnemonic(hDlg, focus, (int)lpMsg->wParam);
  }
  if (!done) {
    TranslateMessage(lpMsg);
    DispatchMessageA(lpMsg);
  }
  return TRUE;
}

HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  std::vector<HWND> all = controls(hDlg);
  if (all.empty()) return nullptr;
  size_t n = all.size(), start = index_of(all, hCtl);
  if (start == n) start = bPrevious ? 0 : n - 1;  // from the start (or the end)
  for (size_t k = 1; k <= n; ++k) {
    HWND c = all[bPrevious ? (start + n - k) % n : (start + k) % n];
    if ((style_of(c) & WS_TABSTOP) && dlg_usable(c)) return c;
  }
  return hCtl;
}

HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  // A group is made of siblings: the controls of hCtl's own parent.
  std::vector<HWND> all;
  HWND parent = hCtl && IsChild(hDlg, hCtl) ? GetParent(hCtl) : nullptr;
  for (HWND c = parent ? GetWindow(parent, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
  size_t at = index_of(all, hCtl);
  if (at == all.size()) return nullptr;
  // The group: from the WS_GROUP control at or before hCtl up to the next one.
  size_t first = at;
  while (first > 0 && !(style_of(all[first]) & WS_GROUP)) --first;
  size_t end = at + 1;
  while (end < all.size() && !(style_of(all[end]) & WS_GROUP)) ++end;
  size_t n = end - first;
  for (size_t k = 1; k <= n; ++k) {
    size_t i = first + (bPrevious ? (at - first + n - k) % n : (at - first + k) % n);
    if (dlg_usable(all[i])) return all[i];
  }
  return hCtl;
}
