// The current cell of the self-drawn styles, an item's value text, the
// box size and the rules of the check box's and radio buttons' values.
#include <string.h>

#include "checkbox_local.h"
#include "present/api/rzgrid.h"
#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "kvcrt.h"
#include "kvstg.h"
#include "oscheckbox.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrow.h"

namespace checkbox {

// Use the cell only when the result is true: column and row are already filled in when the last
// range test fails.
bool current_cell(RZ_INSTANCE* in, Cell* cell) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || !s->primaryCount || !s->tabOrder || s->tabOrderCount < 1) return false;
  if (s->currentColumn < 0 || s->currentColumn >= s->tabOrderCount) return false;
  if ((in->state1 & RZ_SF1_PRINT_PREVIEW) || (in->state3 & RZ_SF3_READ_ONLY)) return false;
  // currentColumn is a position in the tab order, not a column number, and the object found there
  // may be something other than a column.
  RZ_OBJECT* o = s->tabOrder[s->currentColumn];
  if (!o || o->kind != RZ_OBJ_COLUMN) return false;
  cell->column = reinterpret_cast<RZ_COLUMN_OBJ*>(o);
  // A detail can hold several rows side by side or stacked: with current row 6 and row_in_detail 1
  // the cell lies in row 7, which must exist too.
  cell->row = s->currentRow + cell->column->row_in_detail;
  return cell->row >= 0 && cell->row < s->primaryCount;
}

bool item_text(RZ_INSTANCE* in, int32_t row, RZ_COLUMN_OBJ* column, std::string* text) {
  RZ_ROW_STORE* s = in->row_store;
  // Column numbers start at 1 here, so 0 is refused.
  if (!s || row < 0 || row >= s->primaryCount || column->column < 1 || column->column >= s->cellCount) return false;
  char* shown = rzItemFormatForDisplay(in, row, &column->header);
  *text = shown ? shown : RZ_NULL_TEXT;
  // The text has been copied into the string by now, so the pooled buffer can be given back.
  if (shown) kvstg_fee(in->pool, shown);
  return true;
}

namespace {

// A missing value matches nothing, not even an empty item.
bool same_ignoring_case(const char* value, const std::string& item) {
  return value && _mbsicmp(reinterpret_cast<const unsigned char*>(value),
                           reinterpret_cast<const unsigned char*>(item.c_str())) == 0;
}

}  // namespace

// With on "Y", off "N" and no other value, "y" gives "N", "N" gives "Y" and a null item gives "Y".
// The result points into the box's own values and is not a copy.
const char* next_value(const RZ_CHECKBOX* box, const std::string& item) {
  if (same_ignoring_case(box->on, item)) return box->off;
  if (same_ignoring_case(box->off, item)) return box->other ? box->other : box->on;
  return box->on;
}

int shown_state(const RZ_CHECKBOX* box, const std::string& item) {
  if (box->on && item == box->on) return 1;
  if (box->off && item == box->off) return 0;
  if (box->other && item == box->other) return 2;
  return box->off ? 0 : 1;
}

bool radio_layout(int32_t entries, int32_t columns, const RECT& cell, RadioLayout* layout) {
  if (entries < 1 || columns < 1) return false;
  // Rounded up so that each entry has a place: 5 entries in 2 columns need 3 rows.
  layout->rows = (columns + entries - 1) / columns;
  layout->item_height = (cell.bottom - cell.top) / layout->rows;
  layout->column_width = (cell.right - cell.left) / columns;
  // A true result means both sizes are at least 1, which radio_new_index relies on when it divides
  // by them.
  return layout->item_height > 0 && layout->column_width > 0;
}

int32_t radio_new_index(int32_t current, int32_t count, const RadioLayout& layout, const RECT& cell, int32_t x,
                        int32_t y) {
  int32_t index;
  if (x == -1 && y == -1)
    index = current < count && current > 0 ? current - 1 : 0;
  else if (x == -2 && y == -2)
    index = current >= count ? 0 : current == count - 1 ? current : current + 1;
  else if (x == -3)
    index = y;
  else
    index = (x - cell.left) / layout.column_width * layout.rows + (y - cell.top) / layout.item_height;
  if (index == current || index < 0 || index >= count) return -1;
  return index;
}

int32_t radio_current(const RZ_CODETABLE* table, const std::string& item) {
  // Entries without a value are skipped, and the first of several equal values wins.
  for (uint16_t i = 0; i < table->count; ++i)
    if (table->entries[i].value && item == table->entries[i].value) return i;
  return table->count;
}

bool on_screen(const RZ_INSTANCE* in) { return !(in->state1 & (RZ_SF1_PRINTER_DC | RZ_SF1_PRINT_PREVIEW)); }

int32_t box_size(RZ_INSTANCE* in, HDC dc, bool scale) {
  if (on_screen(in) && !scale) {
    // A height still 0 after the call falls through to the text line height.
    int16_t height = 0, width = 0;
    osLoadCheckBoxBitmapSize(&height, &width);
    if (height > 0) return height;
  }
  return rzTextLineHeight(in, dc);
}

void cell_colors(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_COLUMN_OBJ* column) {
  RZ_ROW_STORE* s = in->row_store;
  // The row comes from eval_row, so the caller must have set it to the row being painted.
  const int32_t row = in->eval_row;
  bool selected = false;
  if (on_screen(in) && c->band == in->detail_band && s && row >= 0 && row < s->primaryCount) {
    const RZ_ROW_LEVEL* level = rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
    selected = (rzLevelFlags(level) & RZ_LEVEL_SELECTED) != 0;
  }
  if (selected) {
    rzTextColorSet(in, 0x08000000u | COLOR_HIGHLIGHTTEXT, c);
    SetBkMode(c->dc, TRANSPARENT);
    // rzDropdownCellPaint fills the cell's background only while back_mode is 0, so this keeps the
    // selected row's highlight visible behind the text.
    c->back_mode = 1;
    c->known |= RZ_PC_BACK_MODE;
    return;
  }
  rzTextBackSet(in, &column->background, c);
  rzTextColorSet(in, static_cast<uint32_t>(rzEvalAttrLong(in, column->color)), c);
  // A cell inside the grid's cell selection is white on black.
  rzGridSelectionColors(in, c, &column->header);
}

}  // namespace checkbox
