// Focus arrival and departure, enabling, redraw switching and moving.
#include "core/api/rzhittest.h"
#include "present/api/rzinput.h"
#include "present/api/rzlookup.h"
#include "present/api/rzpaint.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzpresent.h"
#include "present/api/rznotify.h"
#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzaggr.h"

namespace {

bool previewing(const RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_PRINT_PREVIEW) != 0; }

// Returning TRUE keeps the enumeration going; FALSE would end it after the first child.
BOOL CALLBACK enable_child(HWND child, LPARAM enable) {
  EnableWindow(child, static_cast<BOOL>(enable));
  return TRUE;
}

}  // namespace

// Callers set has_focus first, since the drop-down branch reads it here and UpdateWindow paints
// before this returns.
extern "C" void rzFocusRepaint(RZ_INSTANCE* in) {
  if (in->presentation_style == RZ_STYLE_RICHTEXT || in->presentation_style == RZ_STYLE_GRAPH) {
    InvalidateRect(in->window, nullptr, TRUE);
    UpdateWindow(in->window);
    return;
  }
  RZ_ROW_STORE* store = in->row_store;
  // Without a row store, row stays -1, which switches off both the indicator and the drop-down
  // steps below.
  const int32_t row = store ? store->currentRow : -1;
  if (store) rzCellInvalidate(in, row, store->currentColumn);
  if (in->row_indicator.kind == RZ_ROW_INDICATOR_FOCUS && row >= 0) rzInvalidateRowIndicator(in, row);
  // A drop-down cell draws its button only while the control has the focus.
  const RZ_OBJECT* o = store && store->tabOrder && store->currentColumn >= 0 &&
                               store->currentColumn < store->tabOrderCount
                           ? store->tabOrder[store->currentColumn]
                           : nullptr;
  // The object's line within the detail is added to the row: row 4 with row_in_detail 1
  // invalidates at 5.
  if (in->has_focus && o && o->kind == RZ_OBJ_COLUMN && row >= 0) {
    const auto* c = reinterpret_cast<const RZ_COLUMN_OBJ*>(o);
    const uint32_t kind = c->edit_style & RZ_STYLE_CODE_MASK;
    if ((kind == RZ_STYLE_DDLB && !(c->edit_style & RZ_DDLB_USEASBORDER)) ||
        (kind == RZ_STYLE_DDRZ && !(c->edit_style & RZ_DDRZ_USEASBORDER)))
      rzInvalidateObject(in, const_cast<RZ_OBJECT*>(o), row + c->row_in_detail, 0);
  }
  UpdateWindow(in->window);
}

extern "C" LRESULT rzOnSetFocus(RZ_INSTANCE* in, HWND previous) {
  // The old state is read before it is overwritten, so 0x906 goes out only when has_focus changes
  // from 0 to 1.
  const bool had = in->has_focus != 0;
  in->has_focus = 1;
  HWND window = in->window;
  if (!previewing(in) && !(in->state1 & RZ_SF1_EDIT_PLACEMENT) && in->edit_window) SetFocus(in->edit_window);
  // Focus passing between the control and its own edit window repaints nothing.
  if (previous != window && (!in->edit_window || previous != in->edit_window)) rzFocusRepaint(in);
  if (!had && (in->event_flags[1] & 0x40000000u)) rzNotifyHost(in, 0x906);
  return 0;
}

extern "C" LRESULT rzOnKillFocus(RZ_INSTANCE* in, HWND next) {
  // These early returns leave has_focus at 1, so when the focus comes back rzOnSetFocus sends no
  // second 0x906.
  if (!next || !IsWindow(next) || previewing(in)) return 0;
  if (next == in->window || (in->edit_window && next == in->edit_window)) return 0;
  // The current column's drop-down child and the query list keep the focus
  // inside the control.
  if (next == in->query_list) return 0;
  if (const RZ_EDITCTL* r = rzEditRecord(in, in->edit_current))
    if ((r->edit_style & RZ_STYLE_CODE_MASK) == RZ_STYLE_DDRZ && next == r->dropdown) return 0;
  rzDropdownHide(in);
  const bool had = in->has_focus != 0;
  in->has_focus = 0;
  rzFocusRepaint(in);
  if (had && (in->event_flags[0] & 0x00020000u)) rzNotifyHost(in, 0x905);
  return 0;
}

extern "C" void rzOnEnable(RZ_INSTANCE* in, BOOL enable) {
  // EnumChildWindows also reaches the children of children; the control's own window is not among
  // them.
  EnumChildWindows(in->window, enable_child, enable);
}

extern "C" LRESULT rzOnSetRedraw(RZ_INSTANCE* in, WPARAM flag) {
  const LRESULT answer = DefWindowProcA(in->window, WM_SETREDRAW, flag, 0);
  if (!flag) {
    in->state1 |= RZ_SF1_REDRAW_OFF;
    return answer;
  }
  // Cleared before the postponed work below, so that the work runs with redraw already marked as
  // on.
  in->state1 &= ~RZ_SF1_REDRAW_OFF;
  for (HWND bar : in->own_bars)
    if (bar) InvalidateRect(bar, nullptr, TRUE);
  if (in->state1 & RZ_SF1_AGGR_PENDING) {
    // The pending bit is dropped before the recalculation, so a request raised during it survives
    // until the next switch-on. The layout bit below follows the same order.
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
  rzDropdownReplace(in, rzEditLineHeight(in) + 2);
  // The host's answer becomes the message result, whereas the focus handlers ignore it and return
  // 0.
  return rzNotifyHost(in, 0x911);
}
