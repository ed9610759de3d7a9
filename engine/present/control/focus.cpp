// Focus arrival and departure, enabling, redraw switching and moving.
#include "core/api/rzhittest.h"
#include "present/api/rzinput.h"
#include "present/api/rzpaint.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzaggr.h"

namespace {

bool previewing(const RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_PRINT_PREVIEW) != 0; }

BOOL CALLBACK enable_child(HWND child, LPARAM enable) {
  EnableWindow(child, static_cast<BOOL>(enable));
  return TRUE;
}

}  // namespace

extern "C" void rzFocusRepaint(RZ_INSTANCE* in) {
  if (in->presentation_style == RZ_STYLE_RICHTEXT || in->presentation_style == 3) {
    InvalidateRect(in->window, nullptr, TRUE);
    UpdateWindow(in->window);
    return;
  }
  // UNFINISHED: the current cell, the focus-rectangle row indicator and a
  // drop-down cell's button are invalidated when the in-place edit and the
  // row indicator come; until then the detail area is.
  if (const RZ_BAND* d = in->detail_band) InvalidateRect(in->window, &d->area, FALSE);
  UpdateWindow(in->window);
}

extern "C" LRESULT rzOnSetFocus(RZ_INSTANCE* in, HWND previous) {
  const bool had = in->has_focus != 0;
  in->has_focus = 1;
  HWND window = in->window;
  if (!previewing(in) && in->edit_window) SetFocus(in->edit_window);
  if (previous != window && (!in->edit_window || previous != in->edit_window)) rzFocusRepaint(in);
  if (!had && (in->event_flags[1] & 0x40000000u)) rzNotifyHost(in, 0x906);
  return 0;
}

extern "C" LRESULT rzOnKillFocus(RZ_INSTANCE* in, HWND next) {
  if (!next || !IsWindow(next) || previewing(in)) return 0;
  if (next == in->window || (in->edit_window && next == in->edit_window)) return 0;
  // UNFINISHED: the current column's drop-down child and the query list
  // window keep the focus inside the control when they come.
  rzDropdownHide(in);
  const bool had = in->has_focus != 0;
  in->has_focus = 0;
  rzFocusRepaint(in);
  if (had && (in->event_flags[0] & 0x00020000u)) rzNotifyHost(in, 0x905);
  return 0;
}

extern "C" void rzOnEnable(RZ_INSTANCE* in, BOOL enable) {
  EnumChildWindows(in->window, enable_child, enable);
}

extern "C" LRESULT rzOnSetRedraw(RZ_INSTANCE* in, WPARAM flag) {
  const LRESULT answer = DefWindowProcA(in->window, WM_SETREDRAW, flag, 0);
  if (!flag) {
    in->state1 |= RZ_SF1_REDRAW_OFF;
    return answer;
  }
  in->state1 &= ~RZ_SF1_REDRAW_OFF;
  // UNFINISHED: the five scroll-bar windows are invalidated when the
  // scroll bars are made.
  if (in->state1 & RZ_SF1_AGGR_PENDING) {
    in->state1 &= ~RZ_SF1_AGGR_PENDING;
    rzRecalcAfterItemChange(in);
  }
  if (in->state1 & RZ_SF1_LAYOUT_PENDING) {
    in->state1 &= ~RZ_SF1_LAYOUT_PENDING;
    rzLayout(in, 0);
    rzVisibleRowsCompute(in);
    rzScrollBarsUpdate(in);
  }
  return answer;
}

extern "C" LRESULT rzOnMove(RZ_INSTANCE* in) {
  rzDropdownHide(in);
  // UNFINISHED: the drop-down is placed again (rzDropdownReplace) when
  // drop-down cells come.
  return rzNotifyHost(in, 0x911);
}
