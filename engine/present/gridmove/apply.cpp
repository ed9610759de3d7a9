// The end of a column drag: a header dropped on another boundary moves its
// column there; a border released elsewhere gives the column its new
// width (or collapses it), moves the columns after it and tells the host.
#include <stdio.h>
#include <string.h>

#include "core/api/rzexpr.h"
#include "core/api/rzobjects.h"
#include "core/api/rzparser.h"
#include "core/api/rzunits.h"
#include "gridmove_local.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr int16_t kColumnsMoved = 0x935;
constexpr int16_t kColumnResized = 0x936;

RZ_STMT_INT_T* int_of(RZ_STATEMENT* s) {
  return s && s->kind == RZX_STMT_INT ? reinterpret_cast<RZ_STMT_INT_T*>(s) : nullptr;
}

// Adds delta pixels to the slot, not below 0 when clamped, and writes its
// units and text; a slot shared with other objects is made the object's
// own first.
void add_pixels(RZ_INSTANCE* in, RZ_STATEMENT** at, int32_t delta, bool clamp) {
  if (!at || !int_of(*at)) return;
  rzAttrUnshare(in, at);
  RZ_STATEMENT* slot = *at;
  int32_t pixels = rzGridSlotPixels(in, slot) + delta;
  if (clamp && pixels < 0) pixels = 0;
  int32_t units = rzPixelsToUnitsX(in, pixels);
  if (clamp && units < 0) units = 0;
  rzGridSlotSet(in, slot, pixels, units);
}

bool in_header_list(const RZ_INSTANCE* in, const RZ_BAND* band) {
  for (const RZ_BAND* b = in->header_bands; b; b = b->next)
    if (b == band) return true;
  return false;
}

bool several_header_bands(const RZ_INSTANCE* in) { return in->header_bands && in->header_bands->next; }

// The defining object's width expression becomes the constant it shows.
void width_to_constant(RZ_INSTANCE* in, RZ_OBJECT* o) {
  RZ_STATEMENT** ws = rzGridObjWidthSlot(o);
  if (!ws || !*ws || !(*ws)->source || !strchr((*ws)->source, '\t')) return;
  const int32_t pixels = rzGridSlotPixels(in, *ws);
  const int32_t units = rzGridSlotUnits(in, *ws);
  char text[16];
  snprintf(text, sizeof text, "%ld", static_cast<long>(units));
  RZ_STATEMENT* made = rzParseExpr(in, text, RZX_STMT_INT);
  RZ_STMT_INT_T* n = int_of(made);
  if (!n) return;
  n->unit_kind = RZ_UNIT_HORIZONTAL;
  n->cached = pixels;
  n->constant = units;
  rzExprFree(in, *ws);
  *ws = made;
}

// The new widths of a resized column: its objects, and with several header
// bands the header texts over its old span.
void resize_column(RZ_INSTANCE* in, RZ_GRID_COLUMN& c, int32_t delta, int32_t old_x, int32_t old_width) {
  const bool several = several_header_bands(in);
  for (void* item = shlist_get_first(c.objects); item; item = shlist_get_next(c.objects)) {
    auto* o = static_cast<RZ_OBJECT*>(item);
    if (several && o->kind == RZ_OBJ_TEXT && in_header_list(in, o->band)) continue;
    RZ_STATEMENT** ws = rzGridObjWidthSlot(o);
    if (!ws) continue;
    add_pixels(in, ws, delta, true);
    // UNFINISHED: a bitmap's or button's picture is not dropped for
    // loading at the new size until the painters keep their pictures.
  }
  width_to_constant(in, c.object);
  if (!several) return;
  for (RZ_BAND* b = in->header_bands; b; b = b->next) {
    for (RZ_OBJECT* o = b->first_object; o; o = o->next) {
      if (o->kind != RZ_OBJ_TEXT) continue;
      RZ_STATEMENT** xs = rzGridObjXSlot(o);
      RZ_STATEMENT** ws = rzGridObjWidthSlot(o);
      if (!xs || !ws) continue;
      const int32_t x = rzGridSlotPixels(in, *xs), w = rzGridSlotPixels(in, *ws);
      if (x <= old_x + old_width && x + w >= old_x) add_pixels(in, ws, delta, false);
    }
  }
}

// The document x of a client x in the pane it lies in.
int32_t document_x(RZ_INSTANCE* in, int32_t x) {
  int32_t d;
  if (rzmove::pane_of(in, x)) d = x - (in->split_position + GetSystemMetrics(SM_CXFRAME) * 5 / 4) + in->hscroll[1];
  else d = x + in->hscroll[0];
  return d + in->preview_offset_x - in->preview_margin_left;
}

bool first_row_top(RZ_INSTANCE* in, int32_t* top) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || s->firstVisible < 0 || s->firstVisible >= s->primaryCount) return false;
  *top = rzRowTrailer(s->primaryRows[s->firstVisible])->levels[s->levelIndex]->top;
  return true;
}

void resize_end(RZ_INSTANCE* in, RZ_GRID_COLUMNS* t) {
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ShowCursor(TRUE);
  const int32_t saved_row = in->eval_row;
  in->eval_row = 0;
  RZ_GRID_COLUMN& c = t->entries[t->hit_column];
  const int32_t x = rzmove::column_x(in, c), width = rzmove::column_width(in, c);
  const int32_t released = document_x(in, t->feedback_x);
  int32_t delta = released - (x + width);
  if (released < x) {
    const int32_t previous_right =
        t->hit_column > 0 ? rzmove::column_x(in, t->entries[t->hit_column - 1]) +
                                rzmove::column_width(in, t->entries[t->hit_column - 1])
                          : 0;
    delta = previous_right - (x + width);
  }
  if (delta < 0 && width <= 0) {
    in->eval_row = saved_row;
    ShowCursor(FALSE);
    SetCursor(previous);
    return;
  }
  in->state1 |= RZ_SF1_CHANGED;
  resize_column(in, c, delta, x, width);
  rzGridColsShiftX(in, delta, t->hit_column + 1, t->column_count);
  if (in->state1 & RZ_SF1_PRINT_PREVIEW) rzGridColsStorePositions(in, 2);
  in->widest_right_edge += rzPixelsToUnitsX(in, delta);
  rzSetExtent(in, in->client_width, in->client_height);
  if (in->detail_band && in->detail_band->height_autosize &&
      (c.object->flags & RZ_OBJF_HEIGHT_AUTOSIZE)) {
    rzLayout(in, nullptr);
    int32_t top;
    if (first_row_top(in, &top)) in->vscroll[0] = top - (in->groups ? in->group_header_height : 0);
  }
  in->eval_row = saved_row;
  rzScrollBarsUpdate(in);
  HWND window = in->window;
  rzNotifyHost(in, kColumnsMoved);
  if (rzInstanceFromWindow(window) != in) return;
  rzNotifyHost(in, kColumnResized);
  if (rzInstanceFromWindow(window) != in) return;
  rzInvalidate(in, nullptr, TRUE);
  UpdateWindow(window);
  ShowCursor(FALSE);
  SetCursor(previous);
}

}  // namespace

extern "C" void rzGridColsShiftX(RZ_INSTANCE* in, int32_t delta, int16_t first, int16_t end) {
  RZ_GRID_COLUMNS* t = rzmove::table(in);
  if (!t) return;
  for (int16_t i = first; i < end && i < t->column_count; ++i) {
    SH_LIST* list = t->entries[i].objects;
    for (void* item = shlist_get_first(list); item; item = shlist_get_next(list)) {
      auto* o = static_cast<RZ_OBJECT*>(item);
      if (o->kind == RZ_OBJ_CROSSTAB) continue;
      if (RZ_STATEMENT** xs = rzGridObjXSlot(o)) add_pixels(in, xs, delta, false);
      // A line moves both its end points.
      if (o->kind == RZ_OBJ_LINE)
        if (RZ_STATEMENT** x2 = rzGridObjWidthSlot(o)) add_pixels(in, x2, delta, false);
    }
  }
}

extern "C" int rzGridColumnMoveApply(RZ_INSTANCE* in) {
  RZ_GRID_COLUMNS* t = rzmove::table(in);
  if (!t || t->hit_column < 0) return 0;
  const int16_t s = t->hit_column, target = t->move_target;
  if (target == s || target == s + 1) return 0;
  const RZ_GRID_COLUMN moved = t->entries[s];
  if (target < s) {
    memmove(&t->entries[target + 1], &t->entries[target], (s - target) * sizeof(RZ_GRID_COLUMN));
    t->entries[target] = moved;
  } else {
    memmove(&t->entries[s], &t->entries[s + 1], (target - 1 - s) * sizeof(RZ_GRID_COLUMN));
    t->entries[target - 1] = moved;
  }
  rzGridColsStorePositions(in, 2);
  rzInvalidate(in, nullptr, TRUE);
  UpdateWindow(in->window);
  return 1;
}

extern "C" void rzGridDragEnd(RZ_INSTANCE* in) {
  RZ_GRID_COLUMNS* t = rzmove::table(in);
  if (!t || t->hit_column < 0) return;
  if (t->move_mode) {
    if (rzGridColumnMoveApply(in)) {
      in->state1 |= RZ_SF1_CHANGED;
      rzNotifyHost(in, kColumnsMoved);
    }
    return;
  }
  resize_end(in, t);
}
