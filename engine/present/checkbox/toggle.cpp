// A click or the space bar on the current check-box cell: the item takes
// the box's next value, which is accepted like a typed text.
#include "checkbox_local.h"
#include "kvstg.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "present/api/rzinput.h"
#include "present/api/rzlayout.h"

extern "C" int32_t rzCheckboxToggle(RZ_INSTANCE* in, int32_t x, int32_t y) {
  checkbox::Cell cell;
  if (!checkbox::current_cell(in, &cell)) return 0;
  if ((cell.column->edit_style & RZ_STYLE_CODE_MASK) != RZ_STYLE_CHECKBOX || !cell.column->style_record) return 0;
  if (x != -1 || y != -1) {
    RECT r;
    const int pane = (in->state1 & RZ_SF1_RIGHT_PANE) ? 1 : 0;
    const POINT p = {x, y};
    if (!rzItemRect(in, &r, cell.row, &cell.column->header, pane) || !PtInRect(&r, p)) return 0;
  }
  std::string item;
  if (!checkbox::item_text(in, cell.row, cell.column, &item)) return 0;
  const char* next = checkbox::next_value(static_cast<const RZ_CHECKBOX*>(cell.column->style_record), item);
  in->state1 |= RZ_SF1_EDIT_CHANGED;
  rzAcceptText(in, next ? kvstg_strdup(in->pool, next, in->sub) : nullptr);
  UpdateWindow(in->window);
  return 0;
}
