// What the scroll handlers share: the rows and their tops, the bars the
// positions are shown on, and the tests of the modes.
#ifndef KV_SCROLL_LOCAL_H
#define KV_SCROLL_LOCAL_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"
#include "windows.h"

namespace rzscroll {

inline int32_t row_count(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->primaryCount : 0; }

inline const RZ_ROW_LEVEL* level(const RZ_INSTANCE* in, int32_t row) {
  const RZ_ROW_STORE* s = in->row_store;
  return rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
}

// The pixel height of a band (0 for none).
int32_t band_pixels(const RZ_INSTANCE* in, const RZ_BAND* band);
// The detail band's height: the height of every row with fixed heights.
inline int32_t row_height(const RZ_INSTANCE* in) { return band_pixels(in, in->detail_band); }
// Rows keep heights of their own: the detail band autosizes, or rows were
// given heights.
bool own_heights(const RZ_INSTANCE* in);
// The height of a row: its own, or the detail band's.
int32_t height_of(const RZ_INSTANCE* in, int32_t row);
// Rows laid out across.
inline int32_t across(const RZ_INSTANCE* in) { return in->rows_per_detail > 1 ? in->rows_per_detail : 1; }
// The grid and crosstab presentations.
inline bool grid_like(const RZ_INSTANCE* in) {
  return in->presentation_style == RZ_STYLE_GRID || in->presentation_style == RZ_STYLE_CROSSTAB;
}
inline bool preview(const RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_PRINT_PREVIEW) != 0; }
// The newspaper columns of print preview, at least 1.
inline int32_t columns(const RZ_INSTANCE* in) { return in->print.columns > 1 ? in->print.columns : 1; }

// A scroll bar: the control's own bar window, or the window's built-in
// bar of the kind.
struct Bar {
  HWND window;
  int kind;
};
Bar vertical_bar(const RZ_INSTANCE* in);
Bar pane_bar(const RZ_INSTANCE* in, int pane);
// Sets the bar's range only when it differs; the bar is shown exactly when
// the range is not empty.
void set_range(Bar bar, int32_t low, int32_t high);
// The page and the thumb of a position on a bar.
void set_page(Bar bar, int32_t page);
void set_thumb(Bar bar, int32_t thumb);
// The thumb of the bar for the position over the visible length and the
// maximum.
void show_position(Bar bar, int32_t visible, int32_t position, int32_t maximum);

// The vertical bars by mode; nonzero when the bar was newly shown.
int vbar_rows(RZ_INSTANCE* in);
int vbar_pixels(RZ_INSTANCE* in);
int vbar_preview(RZ_INSTANCE* in);
// The vertical scroll in preview.
int32_t preview_vscroll(RZ_INSTANCE* in, int32_t position, int32_t code);
// The pages across the content spans, at least 1; the printable width of
// a page.
int32_t pages_across(RZ_INSTANCE* in);
int32_t printable_width(RZ_INSTANCE* in);

}  // namespace rzscroll

#endif
