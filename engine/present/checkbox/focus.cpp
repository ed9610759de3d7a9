// The focus rectangles of check-box and radio cells (the text of the box,
// of the selected button) and their invalidation.
#include "checkbox_local.h"
#include "core/api/rzdrawing.h"
#include "present/api/rzinput.h"
#include "present/api/rzlayout.h"

namespace {

// The rectangle of a text placed in a cell: one line high, no wider than
// the text.
RECT text_rect(RZ_INSTANCE* in, HDC dc, const RECT& placed, const char* text) {
  // Only the right and bottom edges move, so the text's origin stays where the cell layout put it.
  // The width can shrink but never grow: a placed rectangle from 10 to 130 with a text 30 wide
  // ends at 40, while a text 200 wide still ends at 130.
  RECT r = placed;
  r.bottom = r.top + rzTextLineHeight(in, dc);
  SIZE extent = {0, 0};
  rzMeasureText(in, dc, text, &extent, 1);
  if (r.right > r.left + extent.cx) r.right = r.left + extent.cx;
  return r;
}

// The four one-pixel edges around a rectangle.
void invalidate_edges(RZ_INSTANCE* in, const RECT& r) {
  // RECT ends are exclusive, so the strips lie just outside r and r itself is not invalidated. For
  // {10, 20, 40, 33} they are {9, 19, 41, 20}, {9, 33, 41, 34}, {9, 20, 10, 33} and {40, 20, 41,
  // 33}; the first two take the corners.
  const RECT edges[] = {{r.left - 1, r.top - 1, r.right + 1, r.top},
                        {r.left - 1, r.bottom, r.right + 1, r.bottom + 1},
                        {r.left - 1, r.top, r.left, r.bottom},
                        {r.right, r.top, r.right + 1, r.bottom}};
  for (const RECT& e : edges) rzInvalidate(in, &e, 0);
}

// The box comes by value, so growing it by a pixel on each side leaves the caller's placement as
// it was.
void invalidate_box(RZ_INSTANCE* in, RECT box) {
  InflateRect(&box, 1, 1);
  rzInvalidate(in, &box, 0);
}

int pane_of(const RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_RIGHT_PANE) ? 1 : 0; }

}  // namespace

// On a 0 return *rect is untouched, so a caller must test the result before using it. A box
// without text gives 0 because the focus rectangle is that of the text.
extern "C" int rzCheckboxTextRect(RZ_INSTANCE* in, int32_t row, RZ_OBJECT* column, RECT* rect) {
  auto* col = reinterpret_cast<RZ_COLUMN_OBJ*>(column);
  const auto* box = static_cast<const RZ_CHECKBOX*>(col->style_record);
  if (!box || !box->text || !*box->text) return 0;
  RECT cell;
  if (!rzItemRect(in, &cell, row, column, pane_of(in))) return 0;
  // Measure selects the column's font into the window's device, so size, line height and text
  // width all belong to that font. Its destructor restores the font and releases the device on
  // each return below.
  checkbox::Measure m(in, col);
  if (!m.dc()) return 0;
  const int32_t size = checkbox::box_size(in, m.dc(), (col->edit_style & RZ_CHECKBOX_SCALE) != 0);
  *rect = text_rect(in, m.dc(), checkbox::place_check(in, col, cell, size).text, box->text);
  return 1;
}

extern "C" int rzRadioFocusRect(RZ_INSTANCE* in, int32_t row, RZ_OBJECT* column, RECT* rect) {
  auto* col = reinterpret_cast<RZ_COLUMN_OBJ*>(column);
  const RZ_CODETABLE* table = rzColumnCodeTable(in, static_cast<int16_t>(col->column));
  RECT cell;
  // An empty table has to be refused here: clamping the selection to count - 1 further down would
  // otherwise index entry -1.
  if (!table || !table->count || !rzItemRect(in, &cell, row, column, pane_of(in))) return 0;
  checkbox::RadioLayout layout;
  std::string item;
  if (!checkbox::radio_layout(table->count, col->limit, cell, &layout) ||
      !checkbox::item_text(in, row, col, &item))
    return 0;
  // An item that matches no button yields an index past the list, and the last button then takes
  // the focus. With two buttons and an unmatched value, 2 becomes 1.
  int32_t selected = checkbox::radio_current(table, item);
  if (selected >= table->count) selected = table->count - 1;
  checkbox::Measure m(in, col);
  if (!m.dc()) return 0;
  const int32_t size = checkbox::box_size(in, m.dc(), (col->edit_style & RZ_RADIO_SCALE) != 0);
  const int32_t line = rzTextLineHeight(in, m.dc());
  const RZ_CODE_ENTRY& e = table->entries[selected];
  *rect = text_rect(in, m.dc(), checkbox::place_radio(col, layout, cell, selected, size, line).text,
                    e.display ? e.display : "");
  return 1;
}

// Here rect is the cell's rectangle, already worked out by the caller. The same place_check call
// as in painting finds the box, so a change of state repaints the box and not the whole cell.
extern "C" void rzCheckboxInvalidate(RZ_INSTANCE* in, const RECT* rect, RZ_OBJECT* column, int focus) {
  auto* col = reinterpret_cast<RZ_COLUMN_OBJ*>(column);
  const auto* box = static_cast<const RZ_CHECKBOX*>(col->style_record);
  checkbox::Measure m(in, col);
  if (!m.dc()) return;
  const int32_t size = checkbox::box_size(in, m.dc(), (col->edit_style & RZ_CHECKBOX_SCALE) != 0);
  const checkbox::Placed placed = checkbox::place_check(in, col, *rect, size);
  invalidate_box(in, placed.box);
  // The test of the text matches the one in rzCheckboxTextRect: where that function gives no focus
  // rectangle, there are no edges to invalidate.
  if (focus && box && box->text && *box->text) invalidate_edges(in, text_rect(in, m.dc(), placed.text, box->text));
}

extern "C" void rzRadioInvalidate(RZ_INSTANCE* in, const RECT* rect, RZ_OBJECT* column, int focus) {
  auto* col = reinterpret_cast<RZ_COLUMN_OBJ*>(column);
  const RZ_CODETABLE* table = rzColumnCodeTable(in, static_cast<int16_t>(col->column));
  checkbox::RadioLayout layout;
  if (!table || !checkbox::radio_layout(table->count, col->limit, *rect, &layout)) return;
  checkbox::Measure m(in, col);
  if (!m.dc()) return;
  const int32_t size = checkbox::box_size(in, m.dc(), (col->edit_style & RZ_RADIO_SCALE) != 0);
  const int32_t line = rzTextLineHeight(in, m.dc());
  // All buttons are invalidated, since a new choice changes two of them, the one left and the one
  // taken, and the caller names neither.
  for (uint16_t i = 0; i < table->count; ++i) {
    const checkbox::Placed placed = checkbox::place_radio(col, layout, *rect, i, size, line);
    invalidate_box(in, placed.box);
    if (focus)
      invalidate_edges(in, text_rect(in, m.dc(), placed.text,
                                     table->entries[i].display ? table->entries[i].display : ""));
  }
}

extern "C" void rzInvalidateErase(RZ_INSTANCE* in, const RECT* rect) { rzInvalidate(in, rect, 1); }
