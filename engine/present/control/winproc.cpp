// The control's window procedure: every message runs under the instance's
// recovery point; the private messages are framed by their row of the
// message table (passed on to the owner of shared rows, answered 0 in a
// crosstab, served on the outer control for a nested child) and served by
// the function it names; the standard messages go to their handlers.
#include "present/api/rzole.h"
#include "core/api/rzhittest.h"
#include "core/api/rzinstance.h"
#include "core/api/rzunits.h"
#include "core/api/rzwindow.h"
#include "present/api/rzinput.h"
#include "present/api/rzpaint.h"
#include "present/api/rzcontrol.h"
#include "present/api/rznested.h"
#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzrowstore.h"
#include "rzmsg_framing.h"
#include "shintl.h"

namespace {

// The owner of the rows this control shows, null when it shows its own.
HWND share_owner(const RZ_INSTANCE* in) {
  // An owner handle equal to this control's own window counts as no owner. Otherwise frame would
  // send the message back to the same window, which would forward it again without end.
  const RZ_ROW_STORE* store = in->row_store;
  return store && store->shareOwner && store->shareOwner != in->window ? store->shareOwner : nullptr;
}

bool nested_child(const RZ_INSTANCE* in) { return (in->state2 & RZ_SF2_NESTED) != 0; }

// The framing bits are tried in a fixed order: default processing, crosstab, owner of shared rows,
// nested child, then the plain call. The first that settles the message returns, so a row with
// both the default and the owner bit never reaches the owner.
LRESULT frame(RZ_INSTANCE* in, HWND window, UINT message, WPARAM wparam, LPARAM lparam, const RZ_PM_ROW* row) {
  const uint16_t f = row->framing;
  if (f & RZ_PMF_DEFAULT) return DefWindowProcA(window, message, wparam, lparam);
  if ((f & RZ_PMF_CROSSTAB0) && in->presentation_style == RZ_STYLE_CROSSTAB) return 0;
  if (f & RZ_PMF_OWNER) {
    if (HWND owner = share_owner(in)) {
      // An owner that is gone has no rows to change: the request is
      // refused rather than served on this control's stale copy.
      if (!IsWindow(owner)) return -1;
      // The owner runs the message through its own window procedure, so the framing is decided
      // again there from the owner's style and state.
      return rzSendMessage(owner, message, wparam, lparam);
    }
  }
  if (nested_child(in)) {
    if (f & RZ_PMF_NESTEDFAIL) return -1;
    // Only the instance is exchanged here. The window stays the one the message came to, and the
    // tests and the served function below read the outer control's record.
    if (f & RZ_PMF_OUTER) in = rzOuterInstance(in);
    // The nested and leave bits ask for the scope on their own; the parent bit does so only if the
    // instance has a nested child with a parent. A row that fails this test goes on to the plain
    // call at the end.
    const bool framed = (f & (RZ_PMF_NESTED | RZ_PMF_LEAVE)) ||
                        ((f & RZ_PMF_PARENT) && in->nested_child && in->nested_child->parent);
    if (framed && row->serve) {
      // The child works on its buffers of parent row 0; what changed them
      // stores them back into that row before the child is left.
      RzNestedScope nested(in);
      // If the child cannot be entered, the function is not run at all and the answer is 0.
      if (!nested.ok()) return 0;
      const LRESULT answer = row->serve(in, window, wparam, lparam);
      // The leave bit alone gets the scope without the store-back. The answer is taken first, so
      // storing back cannot change it.
      if (f & (RZ_PMF_NESTED | RZ_PMF_PARENT)) nested.storeBack();
      return answer;
    }
  }
  if (!row->serve) return DefWindowProcA(window, message, wparam, lparam);
  return row->serve(in, window, wparam, lparam);
}

// Mouse coordinates are signed 16-bit values: while the mouse is captured the pointer may be left
// of or above the client area. A low word of 0xFFFB is -5 here and would be 65531 without the
// cast.
int16_t signed_x(LPARAM l) { return static_cast<int16_t>(LOWORD(l)); }
int16_t signed_y(LPARAM l) { return static_cast<int16_t>(HIWORD(l)); }

// A notification whose nonzero answer is the message's result.
LRESULT notify_or_default(RZ_INSTANCE* in, HWND window, UINT message, WPARAM wparam, LPARAM lparam, int16_t code) {
  // A host answer of 0 means default processing, so a host cannot make 0 the result by answering
  // it.
  if (const int32_t answer = rzNotifyHost(in, code)) return answer;
  return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT on_keydown(RZ_INSTANCE* in, HWND window, WPARAM wparam, LPARAM lparam) {
  // Bit 0 is Shift and bit 1 is Ctrl, so both together give 3. GetKeyState is negative while a key
  // is down.
  const int32_t shift = (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0);
  if (in->event_flags[0] & 0x00040000u) {
    in->notify_args.words[0] = static_cast<int32_t>(wparam);
    in->notify_args.words[1] = shift;
    if (rzNotifyHost(in, 0x916)) return 1;
  }
  const LRESULT answer = rzOnKeyDown(in, lparam, wparam);
  // Paints at once: WM_PAINT is only delivered when the queue holds nothing else, so a held key
  // could otherwise scroll on without the steps being seen.
  UpdateWindow(window);
  return answer;
}

LRESULT on_syschar(RZ_INSTANCE* in, HWND window, WPARAM wparam, LPARAM lparam) {
  // A column's accelerator goes first; when it takes the key, neither the host nor default
  // processing sees it.
  if (rzColumnAccelerator(in, wparam)) return 1;
  // The key stays in the instance while the host is notified and, if the host declines it, while
  // default processing runs. It is zeroed only after that.
  in->pending_syskey = static_cast<int16_t>(wparam);
  LRESULT answer;
  if (rzNotifyHost(in, 0x912)) {
    // The host has used the key, so the next WM_SYSCOMMAND is to be dropped; serve clears the bit
    // when it does so.
    in->state1 |= RZ_SF1_SWALLOW_SYSCOMMAND;
    answer = 0;
  } else {
    answer = DefWindowProcA(window, WM_SYSCHAR, wparam, lparam);
  }
  in->pending_syskey = 0;
  return answer;
}

LRESULT on_right_button(RZ_INSTANCE* in, UINT message, LPARAM lparam) {
  const struct {
    UINT message;
    uint32_t flag;
    int16_t code;
  } kinds[] = {{WM_RBUTTONDOWN, 0x20, 0x90A}, {WM_RBUTTONUP, 0x10, 0x90B}, {WM_RBUTTONDBLCLK, 0x40, 0x502}};
  // With its event bit set, the message goes to the host and the drag fields stay as they are.
  // With the bit clear, the loop runs out and the pending drag is forgotten.
  for (const auto& k : kinds) {
    if (k.message != message) continue;
    if (in->event_flags[0] & k.flag) return rzNotifyMouse(in, k.code, signed_x(lparam), signed_y(lparam));
  }
  in->drag_row = -1;
  in->drag_object = nullptr;
  return 0;
}

LRESULT on_wheel(RZ_INSTANCE* in, HWND window, WPARAM wparam, LPARAM lparam) {
  if (in->presentation_style == RZ_STYLE_GRAPH || in->presentation_style == 6) return 0;
  const int32_t h = in->detail_band ? rzUnitsToPixelsY(in, in->detail_band->height) : 0;
  int32_t rows = 0;
  if (h > 0) {
    const int32_t visible = (in->state1 & RZ_SF1_PRINT_PREVIEW) ? in->page_height : in->detail_area_height;
    // The whole bands that fit, times the rows side by side in each, plus one. An area of 100 with
    // a band height of 40 and 2 rows per detail gives 100 / 40 = 2, then 4, then 5. A height of 0
    // skips the division and leaves 0 rows.
    rows = visible / h * (in->rows_per_detail > 0 ? in->rows_per_detail : 1) + 1;
  }
  return rzOnMouseWheel(in, window, lparam, wparam, rows, 1);
}

LRESULT on_cursor(RZ_INSTANCE* in, HWND window, WPARAM wparam, LPARAM lparam) {
  // The low word is the hit-test code. During a drag the control keeps its own cursor even where
  // the pointer is outside the client area.
  if (!(in->state1 & RZ_SF1_DRAGGING) && LOWORD(lparam) != HTCLIENT)
    return DefWindowProcA(window, WM_SETCURSOR, wparam, lparam);
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(window, &p);
  rzSetMouseCursor(in, p.x, p.y);
  return 1;
}

bool print_job(const RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_PRINTER_DC) != 0; }

// Private messages are looked up before the switch, so a message with a table row never reaches a
// case below. Cases that return are finished; those that break also pass the timer cancel after
// the switch. A new case must choose between the two.
LRESULT serve(RZ_INSTANCE* in, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (const RZ_PM_ROW* row = rzPrivateMsgRow(message)) {
    // The text entry finds the instance and the row again from the window and then applies the
    // same framing.
    if (row->framing & RZ_PMF_TEXT) return rzWinProcText(window, message, wparam, lparam);
    return frame(in, window, message, wparam, lparam, row);
  }
  const bool activation_off = (in->style & (RZ_WS_DROPDOWN_CHILD | RZ_WS_NESTED_WINDOW)) != 0;
  LRESULT answer = 0;
  switch (message) {
    case WM_CREATE:
      rzOnCreate(window, reinterpret_cast<CREATESTRUCTA*>(lparam));
      return 0;
    case WM_MOVE:
      return rzOnMove(in);
    case WM_SIZE:
      return rzOnSize(in, lparam, wparam);
    case WM_ACTIVATE:
      if (activation_off) return 3;
      if (in->state2 & RZ_SF2_OLE_INPLACE) {
        const bool activated = wparam != 0 && HIWORD(lparam) == 0;
        rzOleIPactivate(window, activated ? 1 : 0);
        // The host may destroy or rebuild the control during the notification. The instance is
        // therefore looked up again and only compared, and default processing is skipped when the
        // host answered -1 and the instance has changed.
        if (rzNotifyHost(in, activated ? 0x932 : 0x931) == -1 && rzInstanceFromWindow(window) != in) return 0;
      }
      return DefWindowProcA(window, message, wparam, lparam);
    case WM_MOUSEACTIVATE:
      // 3 is MA_NOACTIVATE: the click is still delivered, but the window is not activated and the
      // focus stays where it was.
      if (activation_off) return 3;
      SetFocus(window);
      return DefWindowProcA(window, message, wparam, lparam);
    case WM_SETFOCUS:
      return rzOnSetFocus(in, reinterpret_cast<HWND>(wparam));
    case WM_KILLFOCUS:
      return rzOnKillFocus(in, reinterpret_cast<HWND>(wparam));
    case WM_ENABLE:
      rzOnEnable(in, static_cast<BOOL>(wparam));
      return 0;
    case WM_SETREDRAW:
      return rzOnSetRedraw(in, wparam);
    case WM_PAINT:
      // Pending aggregates are computed before anything is painted. The bit is cleared first, so a
      // request raised during the recalculation is kept for the next paint.
      if (in->state1 & RZ_SF1_AGGR_PENDING) {
        in->state1 &= ~RZ_SF1_AGGR_PENDING;
        rzRecalcAfterItemChange(in);
      }
      if (in->presentation_style == RZ_STYLE_RICHTEXT) return DefWindowProcA(window, message, wparam, lparam);
      return rzOnPaint(in, reinterpret_cast<HDC>(wparam));
    case WM_CLOSE:
      // The control never destroys itself on WM_CLOSE; an in-place active
      // OLE object is deactivated first (the close is refused meanwhile).
      if (print_job(in)) return 1;
      if (in->state2 & RZ_SF2_OLE_INPLACE)
        return rzOleDeactivate(window, 0, reinterpret_cast<LPARAM>(window)) ? 0 : 1;
      return 0;
    case WM_QUERYENDSESSION:
      // The results are the reverse of WM_CLOSE: here 0 refuses the end of the session and 1
      // allows it.
      if (print_job(in)) return 0;
      if (in->state2 & RZ_SF2_OLE_INPLACE)
        return rzOleDeactivate(window, 0, reinterpret_cast<LPARAM>(window)) ? 0 : 1;
      return 1;
    case WM_ERASEBKGND:
      // Nonzero reports the background as erased, so default processing never fills it with the
      // class brush ahead of the painting.
      return 1;
    case WM_SHOWWINDOW:
      if (!wparam) {
        rzDropdownHide(in);
        rzGdiCacheFree(in, 0);
        in->autosize_margin = -1;
        in->last_autosize_height = -1;
      } else {
        in->state1 &= ~RZ_SF1_REDRAW_OFF;
      }
      return DefWindowProcA(window, message, wparam, lparam);
    case WM_WININICHANGE:
      rzGdiCacheFree(in, 0);
      kvshr_intl();
      return DefWindowProcA(window, message, wparam, lparam);
    case WM_CANCELMODE:
      if (in->state1 & RZ_SF1_DRAGGING) {
        ReleaseCapture();
        in->state1 &= ~RZ_SF1_DRAGGING;
      }
      return 0;
    case WM_SETCURSOR:
      return on_cursor(in, window, wparam, lparam);
    case WM_NCHITTEST:
      return notify_or_default(in, window, message, wparam, lparam, 0x920);
    case WM_GETDLGCODE:
      // Claims arrows, Tab and the other keys, so that a dialog's keyboard navigation does not
      // take them before WM_KEYDOWN arrives.
      return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
    case WM_NCLBUTTONDOWN:
      return notify_or_default(in, window, message, wparam, lparam, 0x923);
    case WM_NCLBUTTONDBLCLK:
      return notify_or_default(in, window, message, wparam, lparam, 0x924);
    case WM_NCRBUTTONDOWN:
      return notify_or_default(in, window, message, wparam, lparam, 0x921);
    case WM_KEYDOWN:
      answer = on_keydown(in, window, wparam, lparam);
      break;
    case WM_CHAR:
      answer = rzOnChar(in, lparam, wparam);
      break;
    case WM_SYSCHAR:
      answer = on_syschar(in, window, wparam, lparam);
      break;
    case WM_COMMAND:
      return rzOnCommand(in, reinterpret_cast<HWND>(lparam), static_cast<int16_t>(LOWORD(wparam)),
                         static_cast<int16_t>(HIWORD(wparam)));
    case WM_SYSCOMMAND:
      if (in->state1 & RZ_SF1_SWALLOW_SYSCOMMAND) {
        in->state1 &= ~RZ_SF1_SWALLOW_SYSCOMMAND;
        return 0;
      }
      return DefWindowProcA(window, message, wparam, lparam);
    case WM_TIMER:
      // Each tick of timer 3 becomes a line-down scroll through the regular message path. It is
      // tested before the print job, so it also works while one runs; other timers then get
      // default processing only.
      if (wparam == 3) {
        SendMessageA(window, WM_VSCROLL, SB_LINEDOWN, 0);
        return 0;
      }
      if (print_job(in)) return DefWindowProcA(window, message, wparam, lparam);
      return rzOnTimer(in, reinterpret_cast<TIMERPROC>(lparam), wparam);
    case WM_HSCROLL:
      // The high word is the thumb position and the low word the scroll code, so a position from
      // the message is limited to 16 bits. The window handle is null for the window's own scroll
      // bar.
      return rzOnHScroll(in, reinterpret_cast<HWND>(lparam), HIWORD(wparam), LOWORD(wparam));
    case WM_VSCROLL:
      return rzOnVScroll(in, reinterpret_cast<HWND>(lparam), HIWORD(wparam), LOWORD(wparam));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: {
      // The kinds are the CTLCOLOR_EDIT, CTLCOLOR_LISTBOX and CTLCOLOR_STATIC values, 1, 2 and 6.
      // Without a brush from the handler the system's colours apply.
      const int kind = message == WM_CTLCOLOREDIT ? 1 : message == WM_CTLCOLORLISTBOX ? 2 : 6;
      if (HBRUSH brush = rzOnCtlColor(in, reinterpret_cast<HWND>(lparam), reinterpret_cast<HDC>(wparam), kind))
        return reinterpret_cast<LRESULT>(brush);
      return DefWindowProcA(window, message, wparam, lparam);
    }
    case WM_MOUSEMOVE:
      return rzOnMouseMove(in, POINT{signed_x(lparam), signed_y(lparam)}, wparam);
    case WM_LBUTTONDOWN:
      in->state2 |= RZ_SF2_LBUTTON_DOWN;
      answer = rzOnLButtonDown(in, signed_x(lparam), signed_y(lparam));
      // The press can end in host code that destroys or rebuilds the control, so the old pointer
      // is compared with the window's present instance before more is done. The same test guards
      // the timer cancel after the switch.
      if (rzInstanceFromWindow(window) == in) UpdateWindow(window);
      break;
    case WM_LBUTTONUP:
      in->state2 &= ~RZ_SF2_LBUTTON_DOWN;
      return rzOnLButtonUp(in, signed_x(lparam), signed_y(lparam));
    case WM_LBUTTONDBLCLK:
      answer = rzOnLButtonDblClk(in, signed_x(lparam), signed_y(lparam));
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return on_right_button(in, message, lparam);
    case WM_RBUTTONDBLCLK:
      answer = on_right_button(in, message, lparam);
      break;
    case WM_MBUTTONDOWN:
      answer = 0;
      break;
    case WM_MBUTTONUP:
      return 0;
    case WM_MOUSEWHEEL:
      return on_wheel(in, window, wparam, lparam);
    case WM_PALETTECHANGED:
    case WM_QUERYNEWPALETTE:
      // UNFINISHED: the pictures' palettes are realized when the palette
      // handler comes with the painters; the OLE controls' children are
      // told already.
      if (message == WM_PALETTECHANGED && reinterpret_cast<HWND>(wparam) == window) return 0;
      if (in->state2 & RZ_SF2_HAS_OLE) rzForwardToChildren(window, message, wparam, lparam);
      return 0;
    case WM_USER + 1:
      rzObjectIndexBuild(in);
      rzScrollBarsUpdate(in);
      return 0;
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
  // The key, character and press messages end a pending wheel turn.
  if (rzInstanceFromWindow(window) == in) rzCancelPendingTimer(in);
  return answer;
}

BOOL CALLBACK forward_to_child(HWND child, LPARAM data) {
  const MSG* m = reinterpret_cast<const MSG*>(data);
  SendMessageA(child, m->message, m->wParam, m->lParam);
  return TRUE;
}

}  // namespace

// The message travels in an MSG on the stack, which is enough because the enumeration and each
// SendMessageA finish before this returns. EnumChildWindows also visits children of children, so
// deeper windows get the message directly.
extern "C" BOOL rzForwardToChildren(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  MSG m{};
  m.message = message;
  m.wParam = wparam;
  m.lParam = lparam;
  return EnumChildWindows(window, forward_to_child, reinterpret_cast<LPARAM>(&m));
}

// Opens no recovery point of its own. The call from serve already runs inside one; a direct caller
// gets the framing without it.
extern "C" LRESULT rzWinProcText(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  const RZ_PM_ROW* row = rzPrivateMsgRow(message);
  if (!in || !row) return DefWindowProcA(window, message, wparam, lparam);
  return frame(in, window, message, wparam, lparam, row);
}

extern "C" KVEXPORT LRESULT CALLBACK rzWinProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Answered before the instance is looked up, because Windows can send this message before
  // WM_CREATE. The limits let the control shrink to nothing and grow to the largest signed 16-bit
  // size.
  if (message == WM_GETMINMAXINFO) {
    auto* mm = reinterpret_cast<MINMAXINFO*>(lparam);
    mm->ptMinTrackSize = POINT{0, 0};
    mm->ptMaxTrackSize = POINT{32767, 32767};
    return 0;
  }
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  // Without an instance only WM_CREATE does any work of the control; everything else, including
  // messages after the teardown, gets default processing.
  if (!in) {
    if (message == WM_CREATE) {
      rzOnCreate(window, reinterpret_cast<CREATESTRUCTA*>(lparam));
      return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
  }
  if (message == WM_DESTROY) {
    // The teardown frees the instance: nothing of it is restored after.
    rzInstanceRelease(in);
    return DefWindowProcA(window, message, wparam, lparam);
  }
  // A control without display serves only creation, sizing and messages from WM_USER up. Painting,
  // input and timers never reach its handlers.
  if ((in->style & RZ_WS_NO_DISPLAY) && message != WM_CREATE && message != WM_SIZE && message < WM_USER)
    return DefWindowProcA(window, message, wparam, lparam);
  return rzRecoveryRun(in, window, [&] { return serve(in, window, message, wparam, lparam); });
}
