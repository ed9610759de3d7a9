// The tooltip window "KVTooltips16_70": its tool requests, the relayed mouse
// messages and the timers that show and hide the tip.
#include <cstdlib>
#include <cstring>

#include "controls/api/kvshr.h"
#include "kvtooltip.h"
#include "controls/own/mouse_buttons.h"
#include "tooltip_local.h"

namespace {
constexpr UINT_PTR kWaitTimer = 1, kShowTimer = 2;
constexpr int kShowTick = 250;

KVTooltip* object_of(HWND window) { return (KVTooltip*)GetWindowLongA(window, 0); }

KVTooltip* new_object(HWND window) {
  KVTooltip* tip = new KVTooltip{};
  tip->window = window;
  NONCLIENTMETRICSA metrics = {};
  metrics.cbSize = sizeof metrics;
  HFONT status = SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)
                     ? CreateFontIndirectA(&metrics.lfStatusFont)
                     : nullptr;
  tip->font = status != nullptr ? status : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
  tip->font_owned = status != nullptr;
  tip->active = 1;
  tip->initial_delay = 750;
  tip->autopop_delay = 5000;
  tip->reshow_delay = 250;
  tip->current = -1;
  SetWindowLongA(window, 0, (LONG)tip);
  return tip;
}

void free_object(KVTooltip* tip) {
  if (tip->font_owned) DeleteObject(tip->font);
  for (int i = 0; i < tip->count; ++i)
    if (tip->tools[i].uFlags & TTF_SUBCLASS) tt_unsubclass(tt_subclass_target(&tip->tools[i]));
  tt_free_tools(tip);
  free(tip->shown_text);
  SetWindowLongA(tip->window, 0, 0);
  delete tip;
}

void forget(KVTooltip* tip) {
  tt_hide(tip);
  tip->current = -1;
}

void set_delay(KVTooltip* tip, WPARAM which, int ms) {
  switch (which) {
    case TTDT_AUTOMATIC:
      tip->initial_delay = tip->reshow_delay = ms;
      tip->autopop_delay = ms * 10;
      break;
    case TTDT_RESHOW:
      tip->reshow_delay = ms;
      break;
    case TTDT_AUTOPOP:
      tip->autopop_delay = ms;
      break;
    case TTDT_INITIAL:
      tip->initial_delay = ms;
      break;
  }
}

void relay(KVTooltip* tip, const MSG* m) {
  if (m == nullptr || !tip->active) return;
  if (GetActiveWindow() == nullptr && !(GetWindowLongA(tip->window, GWL_STYLE) & TTS_ALWAYSTIP)) return;
  if (mouse_button_message(m->message)) {
    tt_hide(tip);
    return;
  }
  if (m->message != WM_MOUSEMOVE || (m->wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) return;
  const POINT at = {(short)LOWORD(m->lParam), (short)HIWORD(m->lParam)};
  const int tool = tt_tool_at(tip, m->hwnd, at);
  if (tool == tip->current) return;
  if (tool < 0) {
    forget(tip);
  } else if (tip->current >= 0) {
    tt_hide(tip);
    tip->current = tool;
    tt_start_timer(tip, kWaitTimer, tip->reshow_delay);
  } else {
    tip->current = tool;
    tt_start_timer(tip, kWaitTimer, tip->initial_delay);
  }
}

// The tool under the cursor, found in the window there.
int tool_under_cursor(KVTooltip* tip) {
  POINT at;
  GetCursorPos(&at);
  HWND window = (HWND)SendMessageA(tip->window, TTM_WINDOWFROMPOINT, 0, (LPARAM)&at);
  if (window == nullptr) return -1;
  ScreenToClient(window, &at);
  return tt_tool_at(tip, window, at);
}

void on_timer(KVTooltip* tip, UINT_PTR id) {
  const int tool = tool_under_cursor(tip);
  if (id == kWaitTimer) {
    KillTimer(tip->window, kWaitTimer);
    tip->timer = 0;
    if (tool >= 0 && tool == tip->current) {
      tt_show(tip);
      tip->remaining = tip->autopop_delay;
      tt_start_timer(tip, kShowTimer, kShowTick);
    } else {
      tip->current = -1;
    }
    return;
  }
  if (id != kShowTimer) return;
  tip->remaining -= kShowTick;
  if (tip->remaining < 0) tt_hide(tip);
  if (tool >= 0 && tool != tip->current) {
    tt_hide(tip);
    tip->current = tool;
    tt_start_timer(tip, kWaitTimer, tip->reshow_delay);
  } else if (tool < 0) {
    forget(tip);
  }
}

// Removes a tool, keeping the current one pointing at the same tool.
void delete_tool(KVTooltip* tip, int index) {
  if (index == tip->current) forget(tip);
  if (tip->tools[index].uFlags & TTF_SUBCLASS) tt_unsubclass(tt_subclass_target(&tip->tools[index]));
  tt_remove(tip, index);
  if (tip->current > index) --tip->current;
}

LRESULT set_tool_info(KVTooltip* tip, const TOOLINFOA* record) {
  const int i = tt_find(tip, record);
  if (i < 0) return 0;
  TOOLINFOA* tool = &tip->tools[i];
  if (tool->uFlags & TTF_SUBCLASS) tt_unsubclass(tt_subclass_target(tool));
  const LPSTR old_text = tool->lpszText;
  *tool = *record;
  tool->lpszText = old_text;
  tt_set_text(tool, record->lpszText);
  if (tool->uFlags & TTF_SUBCLASS) tt_subclass(tt_subclass_target(tool), tip->window);
  return 0;
}

LRESULT tool_request(KVTooltip* tip, UINT message, WPARAM wparam, LPARAM lparam) {
  TOOLINFOA* record = (TOOLINFOA*)lparam;
  switch (message) {
    case TTM_ADDTOOLA:
      if (!tt_add(tip, record)) return 0;
      if (record->uFlags & TTF_SUBCLASS) tt_subclass(tt_subclass_target(record), tip->window);
      return 1;
    case TTM_DELTOOLA: {
      const int i = tt_find(tip, record);
      if (i >= 0) delete_tool(tip, i);
      return 0;
    }
    case TTM_NEWTOOLRECTA: {
      const int i = tt_find(tip, record);
      if (i >= 0) tip->tools[i].rect = record->rect;
      return 0;
    }
    case TTM_GETTOOLINFOA: {
      const int i = tt_find(tip, record);
      if (i < 0) return 0;
      tt_copy_out(&tip->tools[i], record);
      return 1;
    }
    case TTM_SETTOOLINFOA:
      return set_tool_info(tip, record);
    case TTM_HITTESTA: {
      const TTHITTESTINFOA* hit = (const TTHITTESTINFOA*)lparam;
      return hit != nullptr && tt_tool_at(tip, hit->hwnd, hit->pt) >= 0;
    }
    case TTM_GETTEXTA: {
      const int i = tt_find(tip, record);
      if (i >= 0) tt_text_out(&tip->tools[i], record);
      return 0;
    }
    case TTM_UPDATETIPTEXTA: {
      const int i = tt_find(tip, record);
      if (i < 0) return 0;
      tip->tools[i].hinst = record->hinst;
      tt_set_text(&tip->tools[i], record->lpszText);
      return 0;
    }
    case TTM_GETTOOLCOUNT:
      return tip->count;
    case TTM_ENUMTOOLSA:
      if ((int)wparam < 0 || (int)wparam >= tip->count || !tt_record_ok(record)) return 0;
      tt_copy_out(&tip->tools[wparam], record);
      return 1;
    case TTM_GETCURRENTTOOLA:
      if (tip->current < 0 || !tt_record_ok(record)) return 0;
      tt_copy_out(&tip->tools[tip->current], record);
      return 1;
  }
  return 0;
}

}  // namespace

LRESULT KVAPI KVTooltipProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  KVTooltip* tip = object_of(window);
  if (tip == nullptr) tip = new_object(window);
  switch (message) {
    case WM_CREATE: {
      const LONG style = GetWindowLongA(window, GWL_STYLE) & ~(WS_CHILD | WS_POPUP | WS_BORDER | WS_DLGFRAME);
      SetWindowLongA(window, GWL_STYLE, style | WS_POPUP);
      SetWindowLongA(window, GWL_EXSTYLE, GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
      return 0;
    }
    case WM_PAINT:
      tt_paint(tip);
      return 0;
    case WM_WININICHANGE:
      return 0;
    case WM_SETFONT:
      if (tip->font_owned) DeleteObject(tip->font);
      tip->font = (HFONT)wparam;
      tip->font_owned = 0;
      if (LOWORD(lparam)) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return (LRESULT)tip->font;
    case WM_TIMER:
      on_timer(tip, wparam);
      return 0;
    case WM_MOUSEMOVE:
      forget(tip);
      return 0;
    case WM_NCDESTROY: {
      const LRESULT r = DefWindowProcA(window, message, wparam, lparam);
      free_object(tip);
      return r;
    }
    case TTM_ACTIVATE:
      tip->active = wparam != 0;
      if (!tip->active) forget(tip);
      return 0;
    case TTM_SETDELAYTIME:
      set_delay(tip, wparam, (int)(short)LOWORD(lparam));
      return 0;
    case TTM_RELAYEVENT:
      relay(tip, (const MSG*)lparam);
      return 0;
    case TTM_WINDOWFROMPOINT:
      return lparam ? (LRESULT)WindowFromPoint(*(const POINT*)lparam) : 0;
    case TTM_ADDTOOLA:
    case TTM_DELTOOLA:
    case TTM_NEWTOOLRECTA:
    case TTM_GETTOOLINFOA:
    case TTM_SETTOOLINFOA:
    case TTM_HITTESTA:
    case TTM_GETTEXTA:
    case TTM_UPDATETIPTEXTA:
    case TTM_GETTOOLCOUNT:
    case TTM_ENUMTOOLSA:
    case TTM_GETCURRENTTOOLA:
      return tool_request(tip, message, wparam, lparam);
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

ATOM KVTooltip_Register(void) {
  WNDCLASSA wc = {};
  if (KVSHR_NewShell && GetClassInfoA(KVSHR_Instance, TOOLTIPS_CLASSA, &wc)) {
    wc.style |= CS_GLOBALCLASS;
    wc.hInstance = KVSHR_Instance;
    wc.lpszClassName = KV_TOOLTIP_CLASS;
    return RegisterClassA(&wc);
  }
  wc = {};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = KVTooltipProc;
  wc.cbWndExtra = sizeof(KVTooltip*);
  wc.hInstance = KVSHR_Instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  wc.lpszClassName = KV_TOOLTIP_CLASS;
  return RegisterClassA(&wc);
}

int KVTooltip_Unregister(void) { return UnregisterClassA(KV_TOOLTIP_CLASS, KVSHR_Instance); }
