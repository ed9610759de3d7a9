// The property sheet's own keyboard handling over the sheet and its current
// page: tab order across both, Ctrl+Tab between pages, groups, Enter and
// Escape, mnemonics and the default push button.
#include <windows.h>

#include <cctype>
#include <string>
#include <vector>

#include "propsheet_local.h"

namespace kvps {

namespace {

// Keyboard messages are handled here before normal dispatch, so that the sheet and its current
// page, two separate windows, act as one dialog. keyboard sends key presses to key_down and
// characters to take_mnemonic, and true means the message must not be dispatched further. Moves
// between controls end in focus_control, which records the focus and then moves the default button
// look. Button commands are posted, not run in place. The focus, def_push and swallow_keyup fields
// carry state from one message to the next.
constexpr UINT kButtonCodes = DLGC_BUTTON | DLGC_RADIOBUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON;

// With a message the control can answer for that very key; without one it tells its general type.
// No control gives 0, which asks for no keys.
UINT code_of(HWND control, const MSG* msg = nullptr) {
  return control != nullptr ? (UINT)SendMessageA(control, WM_GETDLGCODE, msg ? msg->wParam : 0, (LPARAM)msg) : 0;
}

bool is_push(HWND control) { return (code_of(control) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

HWND page_window(const PropertySheetData* ps) {
  return ps->current >= 0 && ps->current < (int)ps->pages.size() ? ps->pages[ps->current]->window : nullptr;
}

// Pass a real window: null would match a page that has no window yet.
bool is_page(const PropertySheetData* ps, HWND window) {
  for (const PropertyPageData* page : ps->pages)
    if (page->window == window) return true;
  return false;
}

// The top-level child of the page (for a window inside it) or else of the
// sheet that holds the window; null for the sheet or the page themselves.
HWND top_child(const PropertySheetData* ps, HWND window) {
  // Focus inside a compound control counts as the control itself: the edit within a page's combo
  // box climbs to the combo box, whose parent is the page.
  HWND page = page_window(ps);
  HWND parent = page != nullptr && IsChild(page, window) ? page : ps->window;
  while (window != nullptr && GetParent(window) != parent) window = GetParent(window);
  return window;
}

void record_focus(PropertySheetData* ps, HWND window) {
  ps->focus = top_child(ps, window);
  HWND page = page_window(ps);
  ps->focus_in_page = page != nullptr && ps->focus != nullptr && IsChild(page, ps->focus);
}

void set_default(PropertySheetData* ps, HWND button) {
  HWND old = ps->def_push;
  // The old button may have gone with its page, hence IsWindow. The style test keeps a button that
  // is no longer a default push button from being restyled.
  if (old != nullptr && old != button && IsWindow(old) && (GetWindowLongA(old, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
    SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (button != nullptr) SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  ps->def_push = button;
}

// The controls in tab order: the sheet's, with the page's after the tab control.
std::vector<HWND> tab_order(const PropertySheetData* ps) {
  std::vector<HWND> order;
  HWND page = page_window(ps), tab = item(ps, KVPS_ID_TAB);
  for (HWND c = GetWindow(ps->window, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    // Page windows are siblings of the buttons but aren't stops themselves. With a tab control, OK
    // and Cancel, and a page holding a label and an edit, the order is tab, label, edit, OK,
    // Cancel.
    if (is_page(ps, c)) continue;
    order.push_back(c);
    if (c == tab && page != nullptr)
      for (HWND p = GetWindow(page, GW_CHILD); p != nullptr; p = GetWindow(p, GW_HWNDNEXT)) order.push_back(p);
  }
  return order;
}

bool usable(HWND c) { return (GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(c) && IsWindowVisible(c); }

void next_control(PropertySheetData* ps, bool back) {
  const std::vector<HWND> order = tab_order(ps);
  if (order.empty()) return;
  const int n = (int)order.size();
  int at = 0;
  while (at < n && order[at] != ps->focus) ++at;
  // An unlisted focus starts so that the first step lands on an end: with n = 5, back goes from 0
  // to 4 and forward from 4 to 0.
  if (at == n) at = back ? 0 : n - 1;
  for (int k = 1; k <= n; ++k) {
    // % keeps the sign in C++, so n is added before the second %: at 1, three back of five, -2
    // becomes 3. As k runs up to n, the starting control is tried last.
    HWND c = order[((at + (back ? -k : k)) % n + n) % n];
    if (usable(c)) {
      focus_control(ps, c);
      return;
    }
  }
}

// Ctrl+Tab: the next page whose tab is shown and enabled, with wrap-around.
void next_page(PropertySheetData* ps, bool back) {
  const int n = (int)ps->pages.size();
  if (n == 0 || ps->current < 0) return;
  // k stops before n, so the current page isn't selected again. From page 2 of three, forward
  // tries 0, then 1.
  for (int k = 1; k < n; ++k) {
    const int index = ((ps->current + (back ? -k : k)) % n + n) % n;
    if (!(ps->pages[index]->page.dwFlags & (KVPSP_HIDDEN | KVPSP_DISABLED))) {
      // The current page may refuse; the search ends here even then.
      select_page(ps, index, true);
      return;
    }
  }
}

// An arrow within a group of buttons: the tab stop moves along and a radio
// button reached is checked.
bool move_in_group(PropertySheetData* ps, HWND focus, UINT code, bool back) {
  // Controls that use arrows themselves, and those that aren't buttons, keep the key.
  if ((code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) || !(code & kButtonCodes) || focus == nullptr) return false;
  HWND to = GetNextDlgGroupItem(GetParent(focus), focus, back);
  // A group with nowhere to go still consumes the arrow.
  if (to == nullptr || to == focus) return true;
  // The tab stop follows the focus, so that Tab later returns to the button last reached in the
  // group.
  SetWindowLongA(focus, GWL_STYLE, GetWindowLongA(focus, GWL_STYLE) & ~WS_TABSTOP);
  SetWindowLongA(to, GWL_STYLE, GetWindowLongA(to, GWL_STYLE) | WS_TABSTOP);
  focus_control(ps, to);
  if (code_of(to) & DLGC_RADIOBUTTON) SendMessageA(to, BM_CLICK, 0, 0);
  return true;
}

// Enter: the current default push button's command, to the page when the
// button is in it, else to the sheet.
bool press_default(PropertySheetData* ps) {
  HWND button = ps->def_push;
  if (button == nullptr || !IsWindow(button)) return false;
  // A disabled or hidden default button still consumes Enter, but sends no command.
  if (IsWindowEnabled(button) && IsWindowVisible(button)) {
    HWND page = page_window(ps);
    HWND to = page != nullptr && GetParent(button) == page ? page : ps->window;
    PostMessageA(to, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), (LPARAM)button);
  }
  return true;
}

// The button's state isn't tested here; press_cancel does that for Escape.
void post_command(PropertySheetData* ps, int id) {
  PostMessageA(ps->window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)item(ps, id));
}

bool key_down(PropertySheetData* ps, const MSG* msg) {
  // The focus is recorded first because the Tab and arrow handling below starts from ps->focus.
  record_focus(ps, msg->hwnd);
  const UINT code = code_of(msg->hwnd, msg);
  const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  switch (msg->wParam) {
    case VK_ESCAPE: post_command(ps, IDCANCEL); return true;
    case VK_F1: post_command(ps, KVPS_ID_HELP); return true;
    case VK_TAB:
      // Escape, F1 and Tab come before the DLGC_WANTALLKEYS test, so a control that wants all keys
      // doesn't hold them back. A control that wants Tab gets it, but Ctrl+Tab still changes the
      // page.
      if ((code & DLGC_WANTTAB) && !ctrl) return false;
      if (ctrl)
        next_page(ps, shift);
      else
        next_control(ps, shift);
      return true;
  }
  if (code & DLGC_WANTALLKEYS) return false;
  switch (msg->wParam) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      return move_in_group(ps, ps->focus, code_of(ps->focus), msg->wParam == VK_LEFT || msg->wParam == VK_UP);
    case VK_RETURN: return press_default(ps);
  }
  return false;
}

// The character after a single '&' of a control's text, upper-cased; 0 when none.
int mnemonic(HWND control) {
  char buf[256];
  const int n = GetWindowTextA(control, buf, sizeof buf);
  // "&Name" gives 'N'. A doubled "&&" is a literal ampersand and is skipped as a pair, so "R&&D
  // &Go" gives 'G'; a trailing '&' names nothing.
  for (int i = 0; i + 1 < n; ++i) {
    if (buf[i] != '&') continue;
    if (buf[i + 1] != '&') return toupper((unsigned char)buf[i + 1]);
    ++i;
  }
  return 0;
}

// The control a mnemonic of the children of parent names, or null.
HWND by_mnemonic(const PropertySheetData* ps, HWND parent, int ch) {
  for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (is_page(ps, c)) continue;
    const UINT code = code_of(c);
    if (!(code & (kButtonCodes | DLGC_STATIC)) || mnemonic(c) != ch) continue;
    // A label stands for the control after it, so the mnemonic of "&Name" leads to its edit. If
    // that control is disabled or hidden, the search goes on.
    HWND target = (code & DLGC_STATIC) ? GetWindow(c, GW_HWNDNEXT) : c;
    if (target != nullptr && IsWindowEnabled(target) && IsWindowVisible(target)) return target;
  }
  return nullptr;
}

bool take_mnemonic(PropertySheetData* ps, int ch) {
  ch = toupper(ch);
  // The sheet's own controls win over the page's when both use the same letter.
  HWND target = by_mnemonic(ps, ps->window, ch);
  if (target == nullptr && page_window(ps) != nullptr) target = by_mnemonic(ps, page_window(ps), ch);
  if (target == nullptr) return false;
  focus_control(ps, target);
  if (code_of(target) & kButtonCodes) {
    // A button clicks when Space is released, so both messages are needed, and the focus must be
    // on it first.
    SendMessageA(target, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(target, WM_KEYUP, VK_SPACE, 0);
  }
  return true;
}

// IsChild is false for the sheet window itself, so only windows within it count.
bool in_sheet(const PropertySheetData* ps, HWND window) { return window != nullptr && IsChild(ps->window, window); }

}  // namespace

// Anything but a push button, such as an edit or check box, hands the default look back to the
// sheet's own default button.
void follow_focus(PropertySheetData* ps, HWND control) { set_default(ps, is_push(control) ? control : ps->def_button); }

void focus_control(PropertySheetData* ps, HWND control) {
  SetFocus(control);
  if (code_of(control) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
  record_focus(ps, control);
  // record_focus must run first: it turns a nested window into its top-level control, which is the
  // one judged here.
  follow_focus(ps, ps->focus != nullptr ? ps->focus : control);
}

bool keyboard(PropertySheetData* ps, const MSG* msg) {
  switch (msg->message) {
    case WM_LBUTTONDOWN:
      if (in_sheet(ps, msg->hwnd)) {
        record_focus(ps, msg->hwnd);
        // The default look moves already at the press; the click itself goes on to the control.
        follow_focus(ps, ps->focus);
      }
      return false;
    case WM_KEYDOWN:
      if (!in_sheet(ps, msg->hwnd) || !key_down(ps, msg)) return false;
      // The control never saw this key go down, so the next key up is withheld from it too.
      ps->swallow_keyup = 1;
      return true;
    case WM_KEYUP:
      if (!ps->swallow_keyup) return false;
      ps->swallow_keyup = 0;
      return true;
    case WM_CHAR: {
      if (!in_sheet(ps, msg->hwnd)) return false;
      const UINT code = code_of(msg->hwnd, msg);
      // Codes below 33 are control characters and the space. A control that wants characters keeps
      // them unless Alt is held.
      if ((code & DLGC_WANTALLKEYS) || msg->wParam < 33 || ((code & DLGC_WANTCHARS) && GetKeyState(VK_MENU) >= 0))
        return false;
      return take_mnemonic(ps, (int)msg->wParam);
    }
    case WM_SYSCHAR:
      // The lower bound leaves Alt+Space to Windows, which opens the window menu with it.
      return in_sheet(ps, msg->hwnd) && msg->wParam >= '1' && take_mnemonic(ps, (int)msg->wParam);
  }
  return false;
}

}  // namespace kvps
