// Invalidating an object: its rectangle in one row or in every row shown,
// in each pane of a split view; the whole control where an object has no
// simple place (summary, group bands, rotated text).
#include "present/api/rzole.h"
#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "core/api/rzunits.h"
#include "graph/api/bgrreport.h"
#include "present/api/rzblob.h"
#include "present/api/rzlayout.h"
#include "rows/api/rzrowstore.h"

namespace {

// Turns an object, or a list of them, into areas of the control to repaint. An object first loses
// its cached graph or OLE drawing; then its band and kind decide between the whole control and
// single rectangles. For rectangles, one helper picks the range of rows and another adds the
// object's area for each row and pane. Both read row positions from the row store's current level,
// so rows must be laid out and the visible range computed beforehand.
RZ_ROW_LEVEL* level(const RZ_INSTANCE* in, int32_t row) {
  const RZ_ROW_STORE* s = in->row_store;
  return rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
}

bool in_header_list(const RZ_INSTANCE* in, const RZ_BAND* band) {
  for (const RZ_BAND* b = in->header_bands; b; b = b->next)
    if (b == band) return true;
  return false;
}

bool is_group_band(const RZ_INSTANCE* in, const RZ_BAND* band) {
  for (const RZ_GROUP* g = in->groups; g; g = g->next)
    if (g->header == band || g->trailer == band) return true;
  return false;
}

void whole_control(RZ_INSTANCE* in) { rzInvalidate(in, nullptr, TRUE); }

// The rows to repaint: first and last inclusive; false for none.
struct Rows {
  int32_t first, last;
  bool detail;
};

// Tells whether the row after the last visible one is partly in view. A row with the same page
// number counts at once; otherwise printing and preview rule it out, and on screen its top must
// lie above the client's bottom. With tops at 21 + 30 * row and a height of 300, row 9 at 291
// counts and row 10 at 321 does not. The last row passed in must exist.
bool next_row_shows(const RZ_INSTANCE* in, int32_t last) {
  const int32_t next = last + 1;
  if (next >= in->row_store->primaryCount) return false;
  if (level(in, next)->page == level(in, last)->page) return true;
  if (in->state1 & (RZ_SF1_PRINTER_DC | RZ_SF1_PRINT_PREVIEW)) return false;
  return rzToClientY(in, in->detail_band, level(in, next)->top, 0) < in->client_height;
}

// Without rows, or before a first visible row is known, nothing is repainted, not even header or
// footer objects.
bool rows_for(RZ_INSTANCE* in, RZ_OBJECT* o, int32_t row, Rows* rows) {
  const RZ_ROW_STORE* s = in->row_store;
  const int32_t count = s ? s->primaryCount : 0;
  if (!count || s->firstVisible < 0) return false;
  // The stored last visible row can exceed the buffer after rows are removed, so it is cut to the
  // last existing one.
  const int32_t last_shown = s->lastVisible < count ? s->lastVisible : count - 1;
  RZ_BAND* band = o->band;
  // A footer object is evaluated for the last row shown and other bands outside the detail for the
  // first; neither is moved by that row's top.
  if (band == in->footer_band) {
    *rows = {last_shown, last_shown, false};
    return true;
  }
  if (band != in->detail_band) {
    *rows = {s->firstVisible, s->firstVisible, false};
    return true;
  }
  if (row >= 0) {
    // With 5 rows, a request for row 9 becomes row 4. A negative row means every row shown.
    if (row >= count) row = count - 1;
    *rows = {row, row, true};
    return true;
  }
  int32_t last = last_shown;
  if (next_row_shows(in, last)) ++last;
  *rows = {s->firstVisible, last, true};
  return true;
}

// The border the rectangle grows by: the object's border style; drop-down
// columns keep their own styles 1, 2, 3, 5 and 6, show 4 as 1 and others
// as a box; shapes pass the negated pen width.
int32_t border_of(RZ_INSTANCE* in, RZ_OBJECT* o) {
  switch (o->kind) {
    case RZ_OBJ_ELLIPSE:
    case RZ_OBJ_RECTANGLE:
    case RZ_OBJ_ROUNDRECTANGLE: {
      RZ_STATEMENT* pen = reinterpret_cast<RZ_SHAPE_OBJ*>(o)->pen.width;
      // The minus sign marks a pen for rzInvalidateRect: a width of 4 arrives as -4 and widens the
      // rectangle by 4 / 2 + 1 = 3 pixels on each side.
      return -(pen ? rzEvalAttrLong(in, pen) : 0);
    }
    default: break;
  }
  RZ_STATEMENT* slot = rzObjectBorder(o);
  int32_t border = slot ? rzEvalAttrLong(in, slot) : 0;
  if (o->kind == RZ_OBJ_COLUMN) {
    const uint32_t style = reinterpret_cast<RZ_COLUMN_OBJ*>(o)->edit_style & RZ_STYLE_CODE_MASK;
    if (style == RZ_STYLE_DDLB || style == RZ_STYLE_DDRZ) {
      if (border == 4)
        border = 1;
      else if (border != 1 && border != 2 && border != 3 && border != 5 && border != 6)
        border = 2;
    }
  }
  return border;
}

bool rotated(RZ_INSTANCE* in, RZ_OBJECT* o, const RZ_OBJECT_SLOTS& s) {
  if (o->kind != RZ_OBJ_COLUMN && o->kind != RZ_OBJ_COMPUTE && o->kind != RZ_OBJ_TEXT) return false;
  const RZ_FONT* font = s.font ? *s.font : nullptr;
  return font && font->escapement;
}

bool aggregates(RZ_INSTANCE* in, RZ_OBJECT* o) {
  if (o->kind != RZ_OBJ_COMPUTE || o->band != in->detail_band) return false;
  RZ_STATEMENT* e = reinterpret_cast<RZ_COMPUTE_OBJ*>(o)->expression;
  return e && e->tree && rzExprHasAggregate(e->tree);
}

void one_row(RZ_INSTANCE* in, RZ_OBJECT* o, const RZ_OBJECT_SLOTS& s, int32_t row, bool detail, bool with_border) {
  // Position, border and pen attributes may be expressions that depend on the row, so the
  // evaluation row is set before they are read.
  in->eval_row = row;
  const int32_t band_top = detail ? level(in, row)->top : 0;
  const int panes = in->split_position > 0 ? 2 : 1;
  if (o->kind == RZ_OBJ_LINE) {
    RZ_STATEMENT* pen = reinterpret_cast<RZ_LINE_OBJ*>(o)->pen.width;
    for (int pane = 0; pane < panes; ++pane)
      rzInvalidateLine(in, *s.position[0], *s.position[1], *s.position[2], *s.position[3], o->band, band_top, pane,
                       pen);
    return;
  }
  // A blob cell's control shows the row's current display name.
  if (o->kind == RZ_OBJ_TABLEBLOB) rzOleSetDisplayName(in, row, o);
  const int32_t border = with_border ? border_of(in, o) : 0;
  for (int pane = 0; pane < panes; ++pane)
    rzInvalidateRect(in, *s.position[0], *s.position[1], *s.position[2], *s.position[3], o->band, band_top, border,
                     pane);
}

}  // namespace

extern "C" void rzInvalidateObject(RZ_INSTANCE* in, RZ_OBJECT* o, int32_t row, int32_t with_border) {
  if (!o || in->presentation_style == RZ_STYLE_RICHTEXT) return;
  // A graph drawn again is built again from its rows.
  if (o->kind == RZ_OBJ_GRAPH) rzDiscardGraphs(in, o, nullptr);
  // This and the graph discard come before the band and redraw checks, so stale drawings are
  // dropped even when no rectangle is added.
  if (o->kind == RZ_OBJ_OLE) rzOleObjectRelease(in, reinterpret_cast<RZ_OLE_OBJ*>(o), 0);
  RZ_BAND* band = o->band;
  if (band == in->summary_band || is_group_band(in, band)) {
    whole_control(in);
    return;
  }
  // An object in a band other than these is left alone.
  if (band != in->detail_band && band != in->footer_band && !in_header_list(in, band) &&
      band != in->background_band && band != in->foreground_band)
    return;
  RZ_OBJECT_SLOTS s;
  if (!rzObjectSlots(o, &s)) return;
  // Such a graph takes the full client area, whatever its position attributes say.
  if (o->kind == RZ_OBJ_GRAPH && (o->flags & RZ_OBJF_SIZE_TO_DISPLAY)) {
    if (in->state1 & RZ_SF1_REDRAW_OFF) return;
    const RECT all{0, 0, in->client_width, in->client_height};
    rzInvalidate(in, &all, TRUE);
    return;
  }
  if (rotated(in, o, s)) {
    whole_control(in);
    return;
  }
  // An aggregate's value can change in every row when one row changes, so a request for row 2
  // widens to all rows shown.
  if (aggregates(in, o)) row = -1;
  Rows rows;
  if (!rows_for(in, o, row, &rows)) return;
  // The evaluation row is left at the last row handled.
  for (int32_t r = rows.first; r <= rows.last; ++r) one_row(in, o, s, r, rows.detail, with_border != 0);
}

extern "C" void rzInvalidateObjectList(RZ_INSTANCE* in, RZ_EXPR_LIST_NODE* list, int32_t row) {
  if (in->state1 & RZ_SF1_REDRAW_OFF) {
    // While redraw is off only cached drawings need bringing up to date.
    const bool caches = (in->state1 & RZ_SF1_HAS_GRAPHS) || (in->state2 & RZ_SF2_HAS_OLE) ||
                        (in->row_store && in->row_store->blobColumns > 0);
    if (!caches) return;
  }
  for (RZ_EXPR_LIST_NODE* n = list; n; n = n->next) {
    // A flagged node repaints everything, yet its object still goes through the call below, which
    // drops its cached drawing.
    if (n->flags & 0x8000u) whole_control(in);
    rzInvalidateObject(in, n->object, row, 1);
  }
}

// Repaints from the end of the last row down to the bottom of the client area, and only when the
// summary band holds objects. Five rows of 30 starting at 21 give a top edge of 171. If the last
// row already reaches the bottom, nothing below it is visible and nothing is added.
extern "C" void rzInvalidateAfterInsert(RZ_INSTANCE* in) {
  const RZ_BAND* summary = in->summary_band;
  const RZ_ROW_STORE* s = in->row_store;
  if (!summary || !summary->first_object || !s || s->primaryCount <= 0) return;
  const RZ_ROW_LEVEL* last = level(in, s->primaryCount - 1);
  const int32_t y = rzToClientY(in, in->detail_band, last->top + last->height, 0);
  if (y >= in->client_height) return;
  const RECT r{0, y, in->client_width, in->client_height + 1};
  rzInvalidate(in, &r, TRUE);
}
