// The subclass procedure of the in-place edit's children: the keys that
// move the current cell go to the control, the others reach the edit with
// the host told of them; typing under the limit keeps double-byte
// characters whole; clicks, focus, wheel turns and the background.
#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "edit_local.h"
#include "kvstg.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzinput.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"

extern "C" LRESULT CALLBACK rzWinProcStatic(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

using namespace rzedit;

namespace {

constexpr uint32_t kNoOwnColor = 0x20000000u;

// The procedure of a window class by name, or null.
WNDPROC class_proc(const char* name) {
  WNDCLASSA wc{};
  return GetClassInfoA(nullptr, name, &wc) ? wc.lpfnWndProc : nullptr;
}

LRESULT call(WNDPROC proc, HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return proc ? CallWindowProcA(proc, w, m, wp, lp) : DefWindowProcA(w, m, wp, lp);
}

// The default processing of a child's message.
LRESULT fallback(RZ_INSTANCE* in, HWND w, UINT m, WPARAM wp, LPARAM lp) {
  const int id = GetDlgCtrlID(w);
  if (id == RZ_EDIT_SORT_ROW_ID) return rzWinProcStatic(w, m, wp, lp);
  HWND parent = GetParent(w);
  if (!parent || rzInstanceFromWindow(parent) != in) return DefWindowProcA(w, m, wp, lp);
  if (id == RZ_EDIT_CRITERIA_ID) return call(class_proc("edit"), w, m, wp, lp);
  const auto index = static_cast<int16_t>(reinterpret_cast<intptr_t>(GetPropA(w, "rzprop")));
  RZ_EDITCTL* r = rzEditRecord(in, index);
  return call(r ? r->original : nullptr, w, m, wp, lp);
}

bool down(int vk) { return GetKeyState(vk) < 0; }

// The key notification: the virtual key and the modifiers (1 Shift, 2
// Ctrl, 3 both). False when the host destroyed the control.
bool key_notify(RZ_INSTANCE* in, WPARAM key) {
  if (!rzNotifyWanted(in, RZ_NOTIFY_KEY)) return true;
  in->notify_args.words[0] = static_cast<int32_t>(key);
  in->notify_args.words[1] = (down(VK_SHIFT) ? 1 : 0) | (down(VK_CONTROL) ? 2 : 0);
  return rzNotifyRaise(in, RZ_NOTIFY_KEY, nullptr, nullptr);
}

LPARAM to_control(RZ_INSTANCE* in, HWND w, LPARAM lp) {
  POINT p{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
  MapWindowPoints(w, in->window, &p, 1);
  return MAKELPARAM(p.x, p.y);
}

bool dropdown_edit(RZ_INSTANCE* in) {
  if (in->edit_window && in->edit_window == in->query_static) return true;
  RZ_EDITCTL* r = current_record(in);
  return r && dropdown_kind(r->edit_style);
}

bool separator_differs(const RZ_INSTANCE* in) { return in->decimal_separator && in->decimal_separator != '.'; }

LRESULT on_keydown(RZ_INSTANCE* in, HWND w, WPARAM key, LPARAM lp) {
  HWND control = in->window;
  switch (key) {
    case VK_TAB:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
      return SendMessageA(control, WM_KEYDOWN, key, lp);
    case VK_RETURN:
      in->edit_enter_kept = static_cast<uint8_t>(rzEditEnterAllowed(in));
      if (!IsWindow(control) || rzInstanceFromWindow(control) != in) return 0;
      if (!in->edit_enter_kept) return SendMessageA(control, WM_KEYDOWN, key, lp);
      if (!key_notify(in, key)) return 0;
      return fallback(in, w, WM_KEYDOWN, key, lp);
    case VK_HOME:
    case VK_END:
      if (down(VK_CONTROL)) return SendMessageA(control, WM_KEYDOWN, key, lp);
      if (!key_notify(in, key)) return 0;
      return fallback(in, w, WM_KEYDOWN, key, lp);
    case VK_UP:
    case VK_DOWN: {
      if (rzEditDropdownKey(in, static_cast<UINT>(key))) return 0;
      if (dropdown_edit(in)) {
        rzEditArrowKey(in, static_cast<UINT>(key));
        return 0;
      }
      const auto line = static_cast<int32_t>(SendMessageA(w, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0));
      const bool edge = key == VK_UP ? line == 0
                                     : line + 1 == static_cast<int32_t>(SendMessageA(w, EM_GETLINECOUNT, 0, 0));
      if (edge) return SendMessageA(control, WM_KEYDOWN, key, lp);
      if (!key_notify(in, key)) return 0;
      return fallback(in, w, WM_KEYDOWN, key, lp);
    }
    case VK_DECIMAL:
      if (separator_differs(in)) return fallback(in, w, WM_CHAR, static_cast<BYTE>(in->decimal_separator), lp);
      break;
    case VK_F4: {
      const int32_t toggled = rzEditDropdownKey(in, static_cast<UINT>(key));
      if (!key_notify(in, key)) return 0;
      return toggled ? 0 : fallback(in, w, WM_KEYDOWN, key, lp);
    }
    default:
      break;
  }
  if (!key_notify(in, key)) return 0;
  return fallback(in, w, WM_KEYDOWN, key, lp);
}

LRESULT on_keyup(RZ_INSTANCE* in, HWND w, WPARAM key, LPARAM lp) {
  switch (key) {
    case VK_TAB:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
      return 0;
    case VK_RETURN:
      if (!in->edit_enter_kept) return 0;
      break;
    case VK_HOME:
    case VK_END:
      if (down(VK_CONTROL)) return 0;
      break;
    default:
      break;
  }
  return fallback(in, w, WM_KEYUP, key, lp);
}

// Typing under the column's limit: a double-byte character that does not
// fit is dropped whole, lead and trail byte.
bool drop_for_limit(RZ_INSTANCE* in, HWND w, BYTE ch, bool trail) {
  const RZ_COLUMN_OBJ* c = current_column(in);
  const int32_t limit = c ? c->limit : 0;
  if (!limit) return false;
  DWORD start = 0, end = 0;
  SendMessageA(w, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const int32_t length = GetWindowTextLengthA(w);
  const bool over = length + 2 - static_cast<int32_t>(end - start) > limit;
  if (in->edit_lead_dropped) {
    in->edit_lead_dropped = 0;
    if (trail && over) return true;
  } else if (!trail && IsDBCSLeadByte(ch) && over) {
    in->edit_lead_dropped = 1;
    return true;
  }
  return false;
}

LRESULT on_char(RZ_INSTANCE* in, HWND w, WPARAM wp, LPARAM lp) {
  const auto ch = static_cast<BYTE>(wp);
  const bool trail = in->edit_after_lead != 0;
  in->edit_after_lead = static_cast<uint8_t>(!trail && IsDBCSLeadByte(ch));
  if (!trail) {
    if (ch == '\t' || ch == 27) return 0;
    if (ch == '\r' && !in->edit_enter_kept) return 0;
    if ((ch == ',' || ch == '.') && separator_differs(in)) {
      if (down(VK_DECIMAL) && (GetKeyState(VK_NUMLOCK) & 1)) return 0;
      return fallback(in, w, WM_CHAR, wp, lp);
    }
  }
  if (drop_for_limit(in, w, ch, trail)) {
    if (trail) in->edit_after_lead = 0;
    return 0;
  }
  RZ_EDITCTL* r = current_record(in);
  if (r && !trail && !in->edit_after_lead) {
    if ((r->window_style & kCaseUpper) && ch >= 'a' && ch <= 'z') wp = ch - 'a' + 'A';
    else if ((r->window_style & kCaseLower) && ch >= 'A' && ch <= 'Z') wp = ch - 'A' + 'a';
  }
  return fallback(in, w, WM_CHAR, wp, lp);
}

LRESULT on_syschar(RZ_INSTANCE* in, HWND w, WPARAM wp, LPARAM lp) {
  if (const int32_t taken = rzColumnAccelerator(in, static_cast<UINT>(wp))) return taken;
  in->pending_syskey = static_cast<int16_t>(wp);
  if (rzNotifyWanted(in, RZ_NOTIFY_SYSKEY)) {
    int32_t answer = 0;
    if (!rzNotifyRaise(in, RZ_NOTIFY_SYSKEY, nullptr, &answer)) return 0;
    if (answer) {
      in->state1 |= RZ_SF1_SWALLOW_SYSCOMMAND;
      return 0;
    }
  }
  return DefWindowProcA(w, WM_SYSCHAR, wp, lp);
}

LRESULT on_erase(RZ_INSTANCE* in, HWND w, WPARAM wp, LPARAM lp) {
  RZ_COLUMN_OBJ* c = current_column(in);
  if (!c || current_row(in) < 0 || !c->background.color) return fallback(in, w, WM_ERASEBKGND, wp, lp);
  const int32_t saved = in->eval_row;
  in->eval_row = absolute_row(c, current_row(in));
  const auto color = static_cast<uint32_t>(rzEvalAttrLong(in, c->background.color));
  in->eval_row = saved;
  if (color & kNoOwnColor) return fallback(in, w, WM_ERASEBKGND, wp, lp);
  HDC dc = reinterpret_cast<HDC>(wp);
  RECT client;
  GetClientRect(w, &client);
  HBRUSH brush = CreateSolidBrush(rzResolveColor(color));
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, client.left, client.top, client.right - client.left, client.bottom - client.top, PATCOPY);
  SelectObject(dc, old);
  DeleteObject(brush);
  return 1;
}

LRESULT double_click(RZ_INSTANCE* in, HWND w, WPARAM wp, LPARAM lp, bool counted) {
  HWND control = in->window;
  if (counted) {
    fallback(in, w, WM_LBUTTONUP, wp, lp);
    fallback(in, w, WM_LBUTTONDBLCLK, wp, lp);
  } else {
    fallback(in, w, WM_LBUTTONDBLCLK, wp, lp);
  }
  if (!IsWindow(control) || rzInstanceFromWindow(control) != in) return 0;
  return SendMessageA(control, WM_LBUTTONDBLCLK, wp, to_control(in, w, lp));
}

LRESULT on_press(RZ_INSTANCE* in, HWND w, WPARAM wp, LPARAM lp) {
  RZ_INPUT_STATE* state = rzInputState(in);
  bool counted = false;
  if (state) {
    const uint32_t last = state->press_time;
    counted = last && static_cast<uint32_t>(GetMessageTime()) - last <= GetDoubleClickTime();
    state->press_time = 0;
  }
  if (counted) return double_click(in, w, wp, lp, true);
  if (dropdown_edit(in)) return fallback(in, w, WM_LBUTTONDOWN, wp, lp);
  if (const LRESULT answer = SendMessageA(in->window, WM_LBUTTONDOWN, wp, to_control(in, w, lp))) return answer;
  return fallback(in, w, WM_LBUTTONDOWN, wp, lp);
}

LRESULT on_wheel(RZ_INSTANCE* in, WPARAM wp, LPARAM lp) {
  HWND target = in->window;
  if (!(in->state1 & RZ_SF1_QUERY_MODE) && dropdown_edit(in)) {
    HWND d = current_dropdown(in);
    if (d && IsWindowVisible(d)) target = d;
  }
  SendMessageA(target, WM_MOUSEWHEEL, wp, lp);
  return 1;
}

}  // namespace

extern "C" KVEXPORT LRESULT KVAPI rzWinProcEdit(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  HWND parent = GetParent(w);
  RZ_INSTANCE* in = parent ? rzInstanceFromWindow(parent) : nullptr;
  if (!in) {
    char name[64] = {};
    GetClassNameA(w, name, sizeof name);
    const LRESULT answer = call(class_proc(name), w, m, wp, lp);
    if (m == WM_NCDESTROY) RemovePropA(w, "rzprop");
    return answer;
  }
  switch (m) {
    case WM_KEYDOWN:
      return on_keydown(in, w, wp, lp);
    case WM_KEYUP:
      return on_keyup(in, w, wp, lp);
    case WM_CHAR:
      return on_char(in, w, wp, lp);
    case WM_SYSKEYDOWN:
      if (wp == VK_UP || wp == VK_DOWN) rzEditDropdownKey(in, static_cast<UINT>(wp));
      return fallback(in, w, m, wp, lp);
    case WM_SYSCHAR:
      return on_syschar(in, w, wp, lp);
    case WM_SYSCOMMAND:
      in->state1 &= ~RZ_SF1_SWALLOW_SYSCOMMAND;
      return DefWindowProcA(w, m, wp, lp);
    case WM_ERASEBKGND:
      return on_erase(in, w, wp, lp);
    case WM_SETFOCUS:
      if (!in->has_focus) {
        in->has_focus = 1;
        rzFocusRepaint(in);
      }
      return fallback(in, w, m, wp, lp);
    case WM_KILLFOCUS:
      rzOnKillFocus(in, reinterpret_cast<HWND>(wp));
      return fallback(in, w, m, wp, lp);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
    case WM_LBUTTONDOWN:
      return on_press(in, w, wp, lp);
    case WM_LBUTTONDBLCLK:
      return double_click(in, w, wp, lp, false);
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      if (const LRESULT answer = SendMessageA(in->window, m, wp, to_control(in, w, lp))) return answer;
      return fallback(in, w, m, wp, lp);
    case WM_MOUSEWHEEL:
      return on_wheel(in, wp, lp);
    case WM_NCDESTROY: {
      const LRESULT answer = fallback(in, w, m, wp, lp);
      RemovePropA(w, "rzprop");
      return answer;
    }
    default:
      // UNFINISHED: WM_IME_NOTIFY reaches the control's input-method
      // handling first once the control has one.
      return fallback(in, w, m, wp, lp);
  }
}
