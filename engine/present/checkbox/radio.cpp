// A click or a key on the current radio-button cell: the chosen button's
// data value is accepted like a typed text.
#include "checkbox_local.h"
#include "kvstg.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "present/api/rzinput.h"
#include "present/api/rzlayout.h"

// Each path returns 0, so the result does not tell whether a button was chosen. Keys come through
// x as negative codes: -1 for previous, -2 for next, -3 with the index in y.
extern "C" int32_t rzRadioClick(RZ_INSTANCE* in, int32_t x, int32_t y) {
  checkbox::Cell cell;
  if (!checkbox::current_cell(in, &cell)) return 0;
  if ((cell.column->edit_style & RZ_STYLE_CODE_MASK) != RZ_STYLE_RADIOBUTTONS) return 0;
  const RZ_CODETABLE* table = rzColumnCodeTable(in, static_cast<int16_t>(cell.column->column));
  if (!table || table->count < 2 || !cell.column->limit) return 0;
  RECT r;
  const int pane = (in->state1 & RZ_SF1_RIGHT_PANE) ? 1 : 0;
  if (!rzItemRect(in, &r, cell.row, &cell.column->header, pane)) return 0;
  checkbox::RadioLayout layout;
  if (!checkbox::radio_layout(table->count, cell.column->limit, r, &layout)) return 0;
  std::string item;
  if (!checkbox::item_text(in, cell.row, cell.column, &item)) return 0;
  const int32_t current = checkbox::radio_current(table, item);
  const int32_t index = checkbox::radio_new_index(current, table->count, layout, r, x, y);
  if (index < 0) return 0;
  // The flag has to be set before rzAcceptText, which accepts a text only while the cell counts as
  // modified.
  in->state1 |= RZ_SF1_EDIT_CHANGED;
  const char* value = table->entries[index].value;
  // rzAcceptText frees the text it is given, so it gets a copy from the instance's pool and never
  // the code table's own string.
  rzAcceptText(in, value ? kvstg_strdup(in->pool, value, in->sub) : nullptr);
  rzRadioInvalidate(in, &r, &cell.column->header, 1);
  UpdateWindow(in->window);
  return 0;
}
