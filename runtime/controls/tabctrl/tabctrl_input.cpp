// The tab control's selection, notifications, mouse, scrolling arrows,
// keyboard and tips.
#include "tabctrl_local.h"

namespace {

// The rule for the arrow, Home and End keys. tab_select does not apply it, so TCM_SETCURSEL can
// select a hidden or disabled tab.
bool selectable(const TabControl* tc, int i) { return tc->items[i]->visible && !tc->items[i]->disabled; }

// Stops at either end without a new layout. kLayoutScrolled leaves the new first tab alone, where
// kLayoutSelected could move it again to show the selected tab.
void scroll_one(TabControl* tc) {
  if (tc->forward_pressed && tc->first < tc->count - 1) ++tc->first;
  else if (tc->back_pressed && tc->first > 0) --tc->first;
  else return;
  tab_layout(tc, kLayoutScrolled);
}

// Meaningful only while one of the arrows is pressed; otherwise it answers the back arrow.
const RECT& pressed_arrow(const TabControl* tc) { return tc->forward_pressed ? tc->forward : tc->back; }

void press_arrow(TabControl* tc, bool forward) {
  // With the capture, the button's release reaches this window even when it happens outside.
  SetCapture(tc->window);
  tc->forward_pressed = forward;
  tc->back_pressed = !forward;
  tc->drawn_pressed = 1;
  tab_redraw_arrow(tc, pressed_arrow(tc));
  tc->timer = SetTimer(tc->window, kArrowTimer, kArrowRepeat, nullptr);
  // The first tick is swallowed: a short click scrolls once, in button_up, and holding the button
  // repeats from the second tick on.
  tc->skip_tick = 1;
}

void button_down(TabControl* tc, POINT at) {
  if ((tc->style & TCS_FOCUSONBUTTONDOWN) && !(tc->style & TCS_FOCUSNEVER)) SetFocus(tc->window);
  tab_release_arrow(tc, true);
  // The arrows are tested before the tabs because a tab can run beneath them.
  if (tc->scrolling && (PtInRect(&tc->forward, at) || PtInRect(&tc->back, at))) {
    press_arrow(tc, PtInRect(&tc->forward, at) != 0);
    return;
  }
  const int hit = tab_hit_test(tc, at, nullptr);
  if (hit < 0) return;
  if (hit == tc->selected) {
    if (!(tc->style & TCS_FOCUSNEVER)) SetFocus(tc->window);
  } else if (!tc->items[hit]->disabled) {
    tab_select(tc, hit, true);
  }
}

void button_up(TabControl* tc) {
  tab_notify(tc, NM_CLICK);
  if (!tc->forward_pressed && !tc->back_pressed) return;
  // Scrolling must come before the release, which clears the flags that scroll_one reads.
  if (tc->drawn_pressed) scroll_one(tc);
  tab_release_arrow(tc, true);
}

// Leaving the pressed arrow draws it raised and pauses the scrolling; coming back resumes it,
// since the press itself lasts until the release.
void pointer_moved(TabControl* tc, POINT at) {
  if (!tc->forward_pressed && !tc->back_pressed) return;
  const int inside = PtInRect(&pressed_arrow(tc), at) != 0;
  if (inside == tc->drawn_pressed) return;
  tc->drawn_pressed = inside;
  tab_redraw_arrow(tc, pressed_arrow(tc));
}

}  // namespace

LRESULT tab_notify(TabControl* tc, UINT code) {
  NMHDR head = {tc->window, (UINT_PTR)GetDlgCtrlID(tc->window), code};
  return SendMessageA(GetParent(tc->window), WM_NOTIFY, head.idFrom, (LPARAM)&head);
}

// Answers the former selection, or -1 when the index is out of range or the parent refuses. An
// index of -1 clears the selection, and choosing the selected tab again sends nothing.
int tab_select(TabControl* tc, int index, bool notify) {
  if (index < -1 || index >= tc->count) return -1;
  if (index == tc->selected) return index;
  if (notify && tab_notify(tc, TCN_SELCHANGING) == 1) return -1;
  const int old = tc->selected;
  tc->selected = index;
  if (GetFocus() == tc->window) tc->focus = index;
  tab_layout(tc, kLayoutSelected);
  if (notify) tab_notify(tc, TCN_SELCHANGE);
  return old;
}

void tab_release_arrow(TabControl* tc, bool release_capture) {
  if (!tc->forward_pressed && !tc->back_pressed) return;
  KillTimer(tc->window, kArrowTimer);
  tc->timer = 0;
  // A copy taken before the flags are cleared, because pressed_arrow chooses by them, while the
  // redraw has to see them cleared.
  const RECT arrow = pressed_arrow(tc);
  tc->forward_pressed = tc->back_pressed = tc->drawn_pressed = 0;
  tab_redraw_arrow(tc, arrow);
  // ReleaseCapture sends WM_CAPTURECHANGED, which calls this function again; with the flags
  // already cleared, that call returns at once.
  if (release_capture && GetCapture() == tc->window) ReleaseCapture();
}

void tab_timer(TabControl* tc) {
  if (!tc->forward_pressed && !tc->back_pressed) return;
  if (tc->skip_tick) {
    tc->skip_tick = 0;
    return;
  }
  if (tc->drawn_pressed) scroll_one(tc);
}

LRESULT tab_mouse(TabControl* tc, UINT message, WPARAM wparam, LPARAM lparam) {
  // The tooltip has to see the mouse messages to know when the pointer rests on a tool, and it
  // expects the position in screen coordinates.
  if (tc->tooltip != nullptr) {
    MSG m = {tc->window, message, wparam, lparam, (DWORD)GetMessageTime(), {}};
    m.pt.x = (short)LOWORD(GetMessagePos());
    m.pt.y = (short)HIWORD(GetMessagePos());
    SendMessageA(tc->tooltip, TTM_RELAYEVENT, 0, (LPARAM)&m);
  }
  // Read as signed, because the coordinates are negative left of or above the window while the
  // mouse is captured.
  const POINT at = {(short)LOWORD(lparam), (short)HIWORD(lparam)};
  switch (message) {
    // The second press of a double click also acts as a normal press, so quick clicks on an arrow
    // each count.
    case WM_LBUTTONDBLCLK: tab_notify(tc, NM_DBLCLK); [[fallthrough]];
    case WM_LBUTTONDOWN: button_down(tc, at); return 0;
    case WM_LBUTTONUP: button_up(tc); return 0;
    case WM_MOUSEMOVE: pointer_moved(tc, at); return 0;
    case WM_RBUTTONDOWN: tab_release_arrow(tc, true); return 0;
    case WM_RBUTTONUP:
      tab_notify(tc, NM_RCLICK);
      return DefWindowProcA(tc->window, message, wparam, lparam);
    case WM_RBUTTONDBLCLK: tab_notify(tc, NM_RDBLCLK); return 0;
    default: return DefWindowProcA(tc->window, message, wparam, lparam);
  }
}

void tab_key(TabControl* tc, WPARAM key, LPARAM flags) {
  if (key == VK_RETURN) tab_notify(tc, NM_RETURN);
  NMTCKEYDOWN note = {};
  note.hdr = {tc->window, (UINT_PTR)GetDlgCtrlID(tc->window), TCN_KEYDOWN};
  note.wVKey = (WORD)key;
  note.flags = (UINT)flags;
  // The parent hears of every key, even when there are no tabs or the key does not move the
  // selection.
  SendMessageA(GetParent(tc->window), WM_NOTIFY, note.hdr.idFrom, (LPARAM)&note);
  if (tc->count == 0) return;
  // Hidden and disabled tabs are skipped: from tab 1 with tab 2 disabled, Right selects tab 3.
  // With no selection (-1), Right starts at tab 0, End finds the last usable tab, and Left and
  // Home find nothing.
  const int sel = tc->selected;
  int found = -1;
  switch (key) {
    case VK_HOME:
      for (int i = 0; i < sel && found < 0; ++i)
        if (selectable(tc, i)) found = i;
      break;
    case VK_END:
      for (int i = tc->count - 1; i > sel && found < 0; --i)
        if (selectable(tc, i)) found = i;
      break;
    case VK_LEFT:
    case VK_UP:
      for (int i = sel - 1; i >= 0 && found < 0; --i)
        if (selectable(tc, i)) found = i;
      break;
    case VK_RIGHT:
    case VK_DOWN:
      for (int i = sel + 1; i < tc->count && found < 0; ++i)
        if (selectable(tc, i)) found = i;
      break;
    default: return;
  }
  if (found >= 0) tab_select(tc, found, true);
}

LRESULT tab_tip_request(TabControl* tc, NMHDR* head) {
  if (head == nullptr || head->code != TTN_NEEDTEXTA) return 0;
  // tab_add_tools uses the tab's index as the tool's id, so the id leads back to the tab. A tab
  // without its own tip passes the question on to the parent.
  const int index = (int)head->idFrom;
  if (index >= 0 && index < tc->count && tc->items[index]->tip != nullptr) {
    ((NMTTDISPINFOA*)head)->lpszText = tc->items[index]->tip;
    return 0;
  }
  return SendMessageA(GetParent(tc->window), WM_NOTIFY, (WPARAM)index, (LPARAM)head);
}
