// Making a cell current: the search for a cell that takes the focus, the
// host's say on a row change, the switch of the current edit and the
// loading of the cell's text; and going to a cell with the pending text
// accepted and the cells repainted.
#include "present/api/rzole.h"
#include "core/api/rzattrs.h"
#include "edit_local.h"
#include "kvstg.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzinput.h"
#include "present/api/rzlayout.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"
#include "rows/api/rzrow.h"

using namespace rzedit;

namespace {

constexpr int32_t kCriteriaLimit = 256;

bool quiet(const RZ_INSTANCE* in) { return (in->style & RZ_WS_NO_DISPLAY) != 0; }

// The rows of one detail line: rows laid out across share one.
int32_t line_rows(const RZ_INSTANCE* in) { return in->rows_per_detail > 1 ? in->rows_per_detail : 1; }

// Whether the column's cell in the absolute row takes the focus: a width
// above 0, not protected, visible; its attributes evaluated for that row.
bool focusable(RZ_INSTANCE* in, RZ_COLUMN_OBJ* c, int32_t absolute) {
  const int32_t saved = in->eval_row;
  in->eval_row = absolute;
  const bool wide = c->width && rzEvalAttrLong(in, c->width) > 0;
  const bool open = !c->protect || rzEvalAttrLong(in, c->protect) == 0;
  const bool visible = !c->header.visible || rzEvalAttrLong(in, c->header.visible) != 0;
  in->eval_row = saved;
  return wide && open && visible;
}

// Whether the row has a record for the level the control shows.
bool has_level(const RZ_ROW_STORE* s, int32_t row) {
  const RZ_ROW* r = s->primaryRows[row];
  RZ_ROW_LEVEL** levels = r ? rzRowTrailer(r)->levels : nullptr;
  return levels && levels[s->levelIndex];
}

// The first cell from (row, column) on that takes the focus, moving right
// and wrapping to column 0 of the next line; (-1, -1) past the last row or
// at a row without a record for the shown level.
// UNFINISHED: a detail column whose row counts no rows at the current
// level does not yet send the search to the next line; rows keep no such
// count.
void find_cell(RZ_INSTANCE* in, int32_t row, int32_t column, int32_t* row_out, int32_t* column_out) {
  *row_out = *column_out = -1;
  const RZ_ROW_STORE* s = in->row_store;
  const int32_t count = s->primaryCount, tabs = s->tabOrderCount;
  if (row < 0 || column < 0 || count < 1 || row >= count || tabs < 1 || !s->tabOrder) return;
  if (column >= tabs) column = 0;
  // At most every cell of every remaining line once.
  const int64_t limit = static_cast<int64_t>(tabs) * (count / line_rows(in) + 2);
  for (int64_t step = 0; step < limit; ++step) {
    RZ_COLUMN_OBJ* c = tab_column(in, column);
    const int32_t absolute = absolute_row(c, row);
    if (absolute >= count || !has_level(s, absolute)) return;
    if (c && focusable(in, c, absolute)) {
      *row_out = row;
      *column_out = column;
      return;
    }
    if (++column >= tabs) {
      column = 0;
      row += line_rows(in);
    }
  }
}

void close_dropdown(RZ_INSTANCE* in) {
  RZ_EDITCTL* r = current_record(in);
  if (!r || !dropdown_kind(r->edit_style) || show_list(r->edit_style)) return;
  HWND d = current_dropdown(in);
  if (d && IsWindowVisible(d)) rzDropdownShow(in, d, in->edit_window, kDropHide);
}

// Switches the current edit to the column's record (or its query-mode
// window).
void switch_edit(RZ_INSTANCE* in, RZ_COLUMN_OBJ* c, int32_t row) {
  in->edit_current = c ? rzEditRecordIndex(in, &c->header) : -1;
  RZ_EDITCTL* r = current_record(in);
  in->edit_window = r ? r->main : nullptr;
  if (HWND q = query_window(in, c, row)) in->edit_window = q;
}

// Loads the text, limit and selection and gives the edit the focus.
void load(RZ_INSTANCE* in, RZ_COLUMN_OBJ* c, int32_t row, char* text) {
  if (text) {
    rzEditSetRedraw(in, 0);
    rzEditSetText(in, text);
    in->state1 &= ~RZ_SF1_EDIT_CHANGED;
  }
  if (c && query_cell(in, c, row) && !on_sort_row(in, row)) {
    if (in->edit_window) {
      SendMessageA(in->edit_window, EM_SETSEL, 0, -1);
      SendMessageA(in->edit_window, EM_SCROLLCARET, 0, 0);
    }
    rzEditSetLimit(in, kCriteriaLimit);
  } else if (!on_sort_row(in, row)) {
    rzEditSetLimit(in, c ? c->limit : 0);
    rzEditSelectOnEntry(in);
  }
  const RZ_ROW_STORE* s = in->row_store;
  const int32_t absolute = absolute_row(c, row);
  if (row < 0 || absolute < s->firstVisible || absolute > s->lastVisible) {
    if (in->edit_window) rzEditHide(in);
    in->state1 |= RZ_SF1_EDIT_PLACEMENT;
  } else if (in->has_focus && in->edit_window && GetFocus() != in->edit_window) {
    SetFocus(in->edit_window);
  }
}

void quiet_road(RZ_INSTANCE* in, int32_t row, int32_t column) {
  RZ_ROW_STORE* s = in->row_store;
  int32_t r, col;
  find_cell(in, row, column, &r, &col);
  s->currentRow = r;
  s->currentColumn = static_cast<int16_t>(col);
  RZ_COLUMN_OBJ* c = tab_column(in, col);
  const int16_t index = c ? rzEditRecordIndex(in, &c->header) : -1;
  if (index != in->edit_current) switch_edit(in, c, r);
  char* text = c ? rzCurrentCellText(in) : nullptr;
  load(in, c, r, text);
  if (text) kvstg_fee(in->pool, text);
}

}  // namespace

extern "C" void rzEditShow(RZ_INSTANCE* in, int32_t row, int32_t column, int notify) {
  RZ_ROW_STORE* s = in ? in->row_store : nullptr;
  if (!s) return;
  if (!in->edit_table) {
    in->edit_current = -1;
    forget_rect(in);
  }
  // 1. Controls without a display of their own take the quiet road.
  if (quiet(in)) {
    quiet_road(in, row, column);
    return;
  }
  if ((in->state2 & RZ_SF2_NESTED) || in->presentation_style == RZ_STYLE_RICHTEXT || in->notify_callback) return;
  // 2. An OLE object active in place that refuses to deactivate keeps the
  // cell current: the edit's caret goes to its start and the edit hides.
  if ((in->state2 & RZ_SF2_OLE_INPLACE) && !rzOleDeactivate(in->window, 0, 0)) {
    if (in->edit_window) {
      SendMessageA(in->edit_window, EM_SETSEL, 0, 0);
      ShowWindow(in->edit_window, SW_HIDE);
    }
    return;
  }
  // 3. Closing the old cell's drop-down.
  if (column == -1 || s->tabOrderCount < 1) row = -1;
  close_dropdown(in);
  RZ_COLUMN_OBJ* old_column = current_column(in);
  const int32_t old_row = s->currentRow;
  const int16_t old_index = s->currentColumn;
  const bool old_button = old_column && dropdown_kind(style_of(in, old_column)) &&
                          !use_as_border(style_of(in, old_column));
  // 4. and 5. The cell that takes the focus.
  int32_t new_row = -1, new_column = -1;
  find_cell(in, row, column, &new_row, &new_column);
  RZ_COLUMN_OBJ* c = tab_column(in, new_column);
  // 6. The host may keep the old row.
  const int32_t old_absolute = old_row < 0 ? -1 : absolute_row(old_column, old_row);
  const int32_t new_absolute = new_row < 0 ? -1 : absolute_row(c, new_row);
  if (!notify || old_absolute == new_absolute) {
    s->currentRow = new_row;
    s->currentColumn = static_cast<int16_t>(new_column);
  } else {
    HWND window = in->window;
    const int32_t armed = in->recovery_armed;
    const int32_t refused = rzNotifyRowChanging(in, old_absolute, new_absolute);
    if (!rzRecoveryCheck(window, in, armed)) return;
    if (refused) {
      new_row = old_row;
      new_column = old_index;
      c = old_column;
    } else {
      s->currentRow = new_row;
      s->currentColumn = static_cast<int16_t>(new_column);
      rzCurrentRowChange(in, new_row, old_row);
      if (!rzRecoveryCheck(window, in, armed)) return;
    }
  }
  const bool changed = new_row != old_row || new_column != old_index;
  // 7. The new column's record becomes the current edit.
  char* text = c ? rzCurrentCellText(in) : nullptr;
  if (old_button && old_row >= 0) rzInvalidateObject(in, &old_column->header, absolute_row(old_column, old_row), 0);
  in->state1 |= RZ_SF1_EDIT_PLACEMENT;
  rzEditHide(in);
  forget_rect(in);
  switch_edit(in, c, new_row);
  // 8. A drop-down cell draws its button.
  if (c && new_row >= 0 && dropdown_kind(style_of(in, c)) && !use_as_border(style_of(in, c)))
    rzInvalidateObject(in, &c->header, absolute_row(c, new_row), 0);
  // 9. Its text, and the host told of the new cell.
  load(in, c, new_row, text);
  if (text) kvstg_fee(in->pool, text);
  if (notify && changed && c && new_row >= 0 && rzNotifyWanted(in, RZ_NOTIFY_ITEMCHANGEFOCUS)) {
    void* object = script_object(in, &c->header);
    in->notify_args.words[0] = new_absolute + 1;
    in->notify_args.words[1] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(object));
    rzNotifyRaise(in, RZ_NOTIFY_ITEMCHANGEFOCUS, object, nullptr);
  }
}

extern "C" void rzCurrentCellRedraw(RZ_INSTANCE* in, int32_t row, int32_t column) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || in->presentation_style == RZ_STYLE_RICHTEXT) return;
  rzCellInvalidate(in, s->currentRow, s->currentColumn);
  RECT rect;
  if (!rzCellEditRect(in, &rect, row, column)) SetRectEmpty(&rect);
  HWND window = in->window;
  const int32_t armed = in->recovery_armed;
  rzAcceptText(in, 0);
  if (!rzRecoveryCheck(window, in, armed)) return;
  rzEditShow(in, row, column, 1);
  if (!rzRecoveryCheck(window, in, armed)) return;
  if (!(in->state1 & RZ_SF1_EDIT_PLACEMENT)) {
    RECT client{0, 0, in->client_width, in->client_height}, common;
    if (!IntersectRect(&common, &rect, &client)) {
      rzEditHide(in);
      in->state1 |= RZ_SF1_EDIT_PLACEMENT;
    }
  }
  RZ_COLUMN_OBJ* c = current_column(in);
  if (c && s->currentRow >= 0) {
    const uint32_t kind = kind_of(style_of(in, c));
    if (kind != RZ_STYLE_CHECKBOX && kind != RZ_STYLE_RADIOBUTTONS && kind != RZ_STYLE_EDITMASK)
      rzInvalidateObject(in, &c->header, absolute_row(c, s->currentRow), 0);
  }
  rzCellInvalidate(in, s->currentRow, s->currentColumn);
}
