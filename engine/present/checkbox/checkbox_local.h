// What the check-box, radio-button and drop-down files share: the current
// cell, an item's value text, the box size, and the rules that choose a
// check box's next value and a radio button's index.
#ifndef KV_CHECKBOX_LOCAL_H
#define KV_CHECKBOX_LOCAL_H

#include <stdint.h>

#include <string>

#include "core/api/rzobjects.h"
#include "present/api/rzlookup.h"
#include "rows/api/rzrowstore.h"

namespace checkbox {

// The current cell: its column object and absolute row (0-based); false
// when there is none, no tab stop, or the control shows its preview or is
// read-only.
struct Cell {
  RZ_COLUMN_OBJ* column = nullptr;
  int32_t row = -1;
};
bool current_cell(RZ_INSTANCE* in, Cell* cell);

// The item's data value as text ("null!" for a null item); false when the
// row or column is outside the rows.
bool item_text(RZ_INSTANCE* in, int32_t row, RZ_COLUMN_OBJ* column, std::string* text);

// The value a click gives a check box whose item text is given: compared
// without regard to case with on, off and other in that order; on → off,
// off → other when given, else on; other → on; none → on. Null when that
// value is missing.
const char* next_value(const RZ_CHECKBOX* box, const std::string& item);

// The state the painter shows: 1 checked, 0 unchecked, 2 the third (item
// compared with regard to case); none of them: unchecked when there is an
// off value, else checked.
int shown_state(const RZ_CHECKBOX* box, const std::string& item);

// The buttons of a radio cell: rows per column, item height and column
// width; false when either size is 0.
struct RadioLayout {
  int32_t rows = 0;
  int32_t item_height = 0;
  int32_t column_width = 0;
};
bool radio_layout(int32_t entries, int32_t columns, const RECT& cell, RadioLayout* layout);

// The index a radio click asks for from the current index (count when the
// item matches no entry): (-1, -1) previous, (-2, -2) next, (-3, n) entry
// n, else the entry under the point. -1 when nothing changes.
int32_t radio_new_index(int32_t current, int32_t count, const RadioLayout& layout, const RECT& cell, int32_t x,
                        int32_t y);

// The index of the entry whose data value equals the text (with regard to
// case), else the entry count.
int32_t radio_current(const RZ_CODETABLE* table, const std::string& item);

// The size of a box: the check bitmap's on screen without scale, else the
// line height of the font selected on the device.
int32_t box_size(RZ_INSTANCE* in, HDC dc, bool scale);

// Whether drawing goes to the screen (no printer, no preview).
bool on_screen(const RZ_INSTANCE* in);

// Sets the text and background colours of a check-box or radio cell: the
// highlight text colour over a transparent background in a selected row,
// else the column's colours.
void cell_colors(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_COLUMN_OBJ* column);

// Where a check box and its text lie in a cell for a box of the size.
struct Placed {
  RECT box;
  RECT text;
};
Placed place_check(RZ_INSTANCE* in, RZ_COLUMN_OBJ* column, const RECT& cell, int32_t size);
// Where radio button i and its text lie in a cell.
Placed place_radio(RZ_COLUMN_OBJ* column, const RadioLayout& layout, const RECT& cell, int32_t i, int32_t size,
                   int32_t line);

// A measuring device for a column: the control window's device with the
// column's font selected; released at the end of its scope.
class Measure {
 public:
  Measure(RZ_INSTANCE* in, RZ_COLUMN_OBJ* column);
  ~Measure();
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;
  HDC dc() const { return context_.dc; }

 private:
  RZ_INSTANCE* in_;
  RZ_PAINT_CONTEXT context_ = {};
  HFONT before_ = nullptr;
};

// The screen point a drop-down of the size opens at for an edit (screen
// rectangle): below it, or above it when it would pass the screen's
// bottom; moved left to end at the screen's right edge.
POINT dropdown_origin(const RECT& edit, int32_t width, int32_t height, int32_t screen_width, int32_t screen_height);
// The screen rectangle of a placed drop-down of the height for an edit:
// below it overlapping its bottom edge, or above it; the edit's width + 2
// or the percentage of it; kept on the screen.
RECT dropdown_place_rect(const RECT& edit, int32_t height, uint16_t percent, int32_t screen_width,
                         int32_t screen_height);

}  // namespace checkbox

#endif
