// Where the boxes, buttons and texts of check-box and radio cells lie,
// and a device to measure them on.
#include "checkbox_local.h"
#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"

namespace checkbox {

namespace {

// The top of a box of the size centred in the height from top, kept
// inside the cell.
int32_t centred_top(int32_t top, int32_t height, int32_t size, const RECT& cell) {
  int32_t y = top + height / 2 - size / 2;
  if (y + size > cell.bottom) y = cell.bottom - size;
  return y < cell.top ? cell.top : y;
}

}  // namespace

Placed place_check(RZ_INSTANCE* in, RZ_COLUMN_OBJ* column, const RECT& cell, int32_t size) {
  const auto* box = static_cast<const RZ_CHECKBOX*>(column->style_record);
  const bool left_text = (column->edit_style & RZ_CHECKBOX_LEFTTEXT) != 0;
  Placed p;
  p.text = cell;
  if (left_text)
    p.text.right -= size * 3 / 2;
  else
    p.text.left += size * 3 / 2;
  int32_t x = cell.left;
  if (left_text)
    x = cell.right - size;
  else if ((!box || !box->text || !*box->text) && rzEvalAttrLong(in, column->alignment) == 2)
    x = cell.left + (cell.right - cell.left - size) / 2;
  if (x < cell.left) x = cell.left;
  const int32_t y = centred_top(cell.top, cell.bottom - cell.top, size, cell);
  p.box = {x, y, x + size, y + size};
  return p;
}

Placed place_radio(RZ_COLUMN_OBJ* column, const RadioLayout& layout, const RECT& cell, int32_t i, int32_t size,
                   int32_t line) {
  const int32_t left = cell.left + i / layout.rows * layout.column_width;
  const int32_t top = cell.top + i % layout.rows * layout.item_height;
  const int32_t right = left + layout.column_width;
  Placed p;
  p.text = {left + size * 3 / 2, top, right, top + layout.item_height};
  int32_t x = left;
  if (column->edit_style & RZ_RADIO_LEFTTEXT) {
    x = right - size * 2;
    if (x < left) x = left;
    p.text = {left, top, x, top + layout.item_height};
  }
  int32_t y = top + layout.item_height / 2 - line / 2;
  if (y + size > cell.bottom) y = cell.bottom - size;
  if (y < cell.top) y = cell.top;
  // The button is drawn 3 pixels right of its place.
  p.box = {x + 3, y, x + 3 + size, y + size};
  return p;
}

Measure::Measure(RZ_INSTANCE* in, RZ_COLUMN_OBJ* column) : in_(in) {
  context_.dc = context_.screen_dc = GetDC(in->window);
  if (context_.dc) before_ = rzFontSelect(in, column->font, &context_, 0);
}

Measure::~Measure() {
  if (!context_.dc) return;
  if (before_) SelectObject(context_.dc, before_);
  ReleaseDC(in_->window, context_.dc);
}

}  // namespace checkbox
