// The focus frame of the current cell: invalidated around a cell, drawn
// around the current one while the control has the focus on screen.
#include "core/api/rzdrawing.h"
#include "edit_local.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "present/api/rzinput.h"
#include "present/api/rzlayout.h"

using namespace rzedit;

namespace {

// The frame of a cell: the control rectangle of a check box or radio
// buttons, else the edit rectangle grown to the font's line height.
bool frame_of(RZ_INSTANCE* in, int32_t row, int32_t column, RECT* rect) {
  RZ_COLUMN_OBJ* c = tab_column(in, column);
  if (!c || row < 0) return false;
  const uint32_t kind = kind_of(style_of(in, c));
  if (kind == RZ_STYLE_CHECKBOX)
    return rzCheckboxTextRect(in, absolute_row(c, row), &c->header, rect) != 0;
  if (kind == RZ_STYLE_RADIOBUTTONS)
    return rzRadioFocusRect(in, absolute_row(c, row), &c->header, rect) != 0;
  if (!rzCellEditRect(in, rect, row, column)) return false;
  const int32_t line = column_font(in, c).line_height;
  if (rect->bottom - rect->top < line) rect->bottom = rect->top + line;
  return true;
}

void invalidate_edges(HWND w, const RECT& r) {
  const RECT edges[4] = {{r.left - 1, r.top - 1, r.right + 1, r.top},
                         {r.left - 1, r.bottom, r.right + 1, r.bottom + 1},
                         {r.left - 1, r.top, r.left, r.bottom},
                         {r.right, r.top, r.right + 1, r.bottom}};
  for (const RECT& e : edges) InvalidateRect(w, &e, FALSE);
}

}  // namespace

extern "C" void rzCellInvalidate(RZ_INSTANCE* in, int32_t row, int32_t column) {
  RECT r;
  if (in->window && frame_of(in, row, column, &r)) invalidate_edges(in->window, r);
}

extern "C" void rzCurrentCellFocusDraw(RZ_INSTANCE* in, HDC dc) {
  if (in->state1 & (RZ_SF1_PRINTER_DC | RZ_SF1_PRINT_PREVIEW)) return;
  RZ_COLUMN_OBJ* c = current_column(in);
  if (!c || !in->has_focus || current_row(in) < 0) return;
  const uint32_t style = style_of(in, c);
  const uint32_t kind = kind_of(style);
  RECT r;
  if (kind == RZ_STYLE_EDIT || kind == RZ_STYLE_EDITMASK) {
    const void* record = c->style_record;
    const uint16_t wanted = !record ? 0
                            : kind == RZ_STYLE_EDIT ? static_cast<const RZ_EDITFIELD*>(record)->focus_rectangle
                                                    : static_cast<const RZ_EDITMASK*>(record)->focus_rectangle;
    if (!wanted) return;
    if (kind == RZ_STYLE_EDIT &&
        (in->presentation_style == RZ_STYLE_GRID || in->presentation_style == RZ_STYLE_CROSSTAB))
      return;
    if (!frame_of(in, current_row(in), in->row_store->currentColumn, &r)) return;
  } else if (dropdown_kind(style)) {
    if (!rzCellEditRect(in, &r, current_row(in), in->row_store->currentColumn)) return;
    const int32_t line = column_font(in, c).line_height;
    rzDropdownEditRect(in, current_row(in), &c->header, &r, line + 2);
  } else if (!frame_of(in, current_row(in), in->row_store->currentColumn, &r)) {
    return;
  }
  InflateRect(&r, 1, 1);
  rzDrawFocusRect(in, dc, &r);
}
