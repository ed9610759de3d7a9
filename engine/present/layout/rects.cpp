// The client rectangles of a row and of a cell of a row, as the painters,
// the editor and invalidation use them; coordinates stay within 16 bits.
// UNFINISHED: foreground objects that cover the whole control do not yet
// count as the whole client area when they cut the in-place edit's cell.
#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "core/api/rzunits.h"
#include "layout_local.h"
#include "present/api/rzinput.h"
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

namespace {

int32_t clamp_word(int32_t v) { return v > 32767 ? 32767 : v < -32768 ? -32768 : v; }

int32_t slot_value(RZ_INSTANCE* in, RZ_STATEMENT* slot) {
  if (!slot) return 0;
  if (slot->kind == RZX_STMT_INT && !slot->tree) return rzAttrPixels(in, slot);
  return rzEvalAttrLong(in, slot);
}

// The height an autosizing object needs in the row, measured with its font
// on the window's device; measured as fixed when that comes to 0.
int32_t measured_height(RZ_INSTANCE* in, RZ_OBJECT* o, const RZ_OBJECT_SLOTS& s, RZ_DRAW_CONTEXT* context,
                        int32_t row) {
  HFONT before = s.font ? rzFontSelect(in, *s.font, context, 0) : nullptr;
  int32_t h = rzObjectAutoHeight(in, o, context, row);
  if (h == 0) {
    o->flags &= static_cast<uint16_t>(~RZ_OBJF_HEIGHT_AUTOSIZE);
    h = rzObjectAutoHeight(in, o, context, row);
    o->flags |= RZ_OBJF_HEIGHT_AUTOSIZE;
  }
  if (before) SelectObject(context->dc, before);
  return h;
}

}  // namespace

extern "C" int rzItemRect(RZ_INSTANCE* in, RECT* rect, int32_t row, RZ_OBJECT* o, int pane) {
  if (!o) return rzRowRect(in, rect, row);
  if (o->kind != RZ_OBJ_COLUMN && o->kind != RZ_OBJ_TABLEBLOB) return 0;
  if (!shown(in, row)) return 0;
  RZ_OBJECT_SLOTS s;
  if (!rzObjectSlots(o, &s)) return 0;
  const int32_t saved = in->eval_row;
  in->eval_row = row;
  HDC dc = GetDC(in->window);
  RZ_DRAW_CONTEXT context{};
  context.dc = context.screen_dc = dc;
  context.pane = pane;
  context.band = o->band;
  const int32_t x = (o->flags & RZ_OBJF_SLIDE_LEFT) ? rzObjectXForRow(in, o, &context, *s.position[0], row)
                                                    : slot_value(in, *s.position[0]);
  const int32_t y = (o->flags & (RZ_OBJF_SLIDE_UP_ALL | RZ_OBJF_SLIDE_UP_DIRECTLY))
                        ? rzObjectYForRow(in, o, &context, *s.position[1], row)
                        : slot_value(in, *s.position[1]);
  const int32_t width = slot_value(in, *s.position[2]);
  const int32_t height = (o->flags & RZ_OBJF_HEIGHT_AUTOSIZE) ? measured_height(in, o, s, &context, row)
                                                              : slot_value(in, *s.position[3]);
  ReleaseDC(in->window, dc);
  in->eval_row = saved;
  const int32_t band_top = o->band == in->detail_band ? level(in, row)->top : 0;
  const int32_t left = rzToClientX(in, pane, x, 0);
  const int32_t top = rzToClientY(in, o->band, band_top + y, 0);
  rect->left = clamp_word(left);
  rect->right = clamp_word(left + width);
  rect->top = clamp_client(top);
  rect->bottom = clamp_client(top + height);
  return 1;
}

namespace {

// Every visible foreground object beside the cell's rows cuts the cell: one
// starting right of its left edge ends it there, one over its left edge
// starts it at the object's right.
void cut_by_foreground(RZ_INSTANCE* in, RECT* rect, int pane, int32_t row) {
  RZ_BAND* band = in->foreground_band;
  if (!band) return;
  const int32_t saved = in->eval_row;
  in->eval_row = row;
  for (RZ_OBJECT* o = band->first_object; o; o = o->next) {
    if (o->visible && !rzEvalAttrLong(in, o->visible)) continue;
    RECT d;
    rzObjectRect(in, o, &d, 0);
    const int32_t left = rzToClientX(in, pane, d.left, 0), right = rzToClientX(in, pane, d.right, 0);
    const int32_t top = rzToClientY(in, band, d.top, 0), bottom = rzToClientY(in, band, d.bottom, 0);
    if (bottom <= rect->top || top >= rect->bottom) continue;
    if (left > rect->left) {
      if (left < rect->right) rect->right = left;
    } else if (right > rect->left) {
      rect->left = right;
    }
  }
  in->eval_row = saved;
}

}  // namespace

extern "C" int rzCellEditRect(RZ_INSTANCE* in, RECT* rect, int32_t row, int32_t column) {
  const RZ_ROW_STORE* s = in->row_store;
  if (!s || s->primaryCount < 1 || column < 0 || !s->tabOrder || column >= s->tabOrderCount) return 0;
  RZ_OBJECT* o = s->tabOrder[column];
  if (!o || o->kind != RZ_OBJ_COLUMN) return 0;
  const int32_t absolute = row + reinterpret_cast<const RZ_COLUMN_OBJ*>(o)->row_in_detail;
  const bool right_pane = in->split_position > 0 && (in->state1 & RZ_SF1_RIGHT_PANE);
  if (!rzItemRect(in, rect, absolute, o, right_pane ? 1 : 0)) return 0;
  if (in->split_position > 0) {
    if (right_pane) {
      const int32_t start = in->split_position + GetSystemMetrics(SM_CXFRAME) * 5 / 4;
      if (rect->left < start) rect->left = start;
      if (rect->right > in->client_width) rect->right = in->client_width;
    } else if (rect->right > in->split_position) {
      rect->right = in->split_position;
    }
  }
  cut_by_foreground(in, rect, right_pane ? 1 : 0, absolute);
  return rect->right > rect->left && rect->bottom > rect->top ? 1 : 0;
}
