// The client rectangles of a row and of a cell of a row, as the painters,
// the editor and invalidation use them; coordinates stay within 16 bits.
#include "core/api/rzgeometry.h"
#include "core/api/rzunits.h"
#include "layout_local.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrowstore.h"

namespace {

using rzlayout::level;

int32_t clamp_client(int32_t v) { return v > 32767 ? 32767 : v < -32767 ? -32767 : v; }

// Within the rows shown: from the first shown to one past the last.
bool shown(const RZ_INSTANCE* in, int32_t row) {
  const RZ_ROW_STORE* s = in->row_store;
  if (!s || row < 0 || row >= s->primaryCount) return false;
  int32_t test = row;
  if (in->rows_per_detail > 1) test -= row % in->rows_per_detail;
  return test >= s->firstVisible && test <= s->lastVisible + 1;
}

// The document top of the line after the row's, with the group headers
// that open it; -1 after the last line.
int32_t next_line_top(const RZ_INSTANCE* in, int32_t row, int32_t* next_row) {
  const int32_t top = level(in, row)->top;
  for (int32_t r = row + 1; r < rzlayout::row_count(in); ++r) {
    const RZ_ROW_LEVEL* lv = level(in, r);
    if (lv->top == top) continue;
    *next_row = r;
    const RZ_GROUP_BREAK* b = lv->groupBreak;
    return b && b->header ? b->header_y : lv->top;
  }
  return -1;
}

}  // namespace

extern "C" int rzRowRect(RZ_INSTANCE* in, RECT* rect, int32_t row) {
  if (!shown(in, row)) return 0;
  const RZ_ROW_LEVEL* lv = level(in, row);
  int32_t height = rzlayout::band_height(in, in->detail_band);
  if (in->detail_band->height_autosize || (in->state2 & RZ_SF2_ROW_HEIGHTS)) {
    height = lv->height;
    int32_t next = -1;
    const int32_t next_top = next_line_top(in, row, &next);
    if (next >= 0) {
      const int32_t distance = next_top - lv->top;
      if (level(in, next)->page == lv->page) {
        if (distance < height) height = distance;
      } else if (distance > 0 && distance < height) {
        height = distance;
      }
    }
  }
  const int32_t top = rzToClientY(in, in->detail_band, lv->top, 0);
  rect->left = 0;
  rect->right = in->client_width;
  rect->top = clamp_client(top);
  rect->bottom = clamp_client(top + height);
  return 1;
}
