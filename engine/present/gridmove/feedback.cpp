// The drag's feedback: an inverted line that follows a border being
// dragged, or a marker at the boundary a header would be dropped on. The
// first feedback of a header drag selects the column (Shift a range of
// columns, Ctrl one more).
#include <stdio.h>

#include <string>

#include "core/api/rzobjects.h"
#include "core/api/rzservices.h"
#include "gridmove_local.h"
#include "kvstg.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr COLORREF kMarkerColor = 0xC1C1C1;

// GetKeyState sets the high bit while the key is down, which makes its SHORT result negative.
bool key_down(int key) { return GetKeyState(key) < 0; }

// The name a selection text gives a column's defining object.
std::string name_of(RZ_OBJECT* o) {
  if (o->name && *o->name) return o->name;
  char number[16];
  snprintf(number, sizeof number, "#%d", static_cast<int>(rzObjectColumn(o)));
  return number;
}

int16_t index_of(RZ_GRID_COLUMNS* t, RZ_OBJECT* o) {
  for (int16_t i = 0; i < t->column_count; ++i)
    if (t->entries[i].object == o) return i;
  return -1;
}

// The selection text with the pressed column added as the keys ask.
void select_hit_column(RZ_INSTANCE* in, RZ_GRID_COLUMNS* t) {
  RZ_OBJECT* hit = t->entries[t->hit_column].object;
  // Must come before name_of, which would otherwise fall back to a number such as #3.
  if (!hit->name) rzGenObjectName(in, hit, nullptr);
  const int32_t count = in->row_store ? in->row_store->primaryCount : 0;
  char head[64];
  // With 25 rows and a column named price, the text becomes 1/25/price.
  snprintf(head, sizeof head, "1/%ld/", static_cast<long>(count));
  std::string a = head + name_of(hit);
  std::string text = a;
  SH_LIST* selection = static_cast<SH_LIST*>(in->grid_selection);
  const bool shift = key_down(VK_SHIFT), control = key_down(VK_CONTROL);
  if (selection && count && (shift || control)) {
    int16_t anchor = t->hit_column;
    if (shift) {
      // Shift first stretches the first selection entry over all rows, so the description taken
      // below includes that. The range starts at the first of its objects that defines a column,
      // or at the pressed column if none does.
      auto* first = static_cast<RZ_SELECTION*>(shlist_get_first(selection));
      first->from_row = 0;
      first->to_row = count - 1;
      for (void* o = first->objects ? shlist_get_first(first->objects) : nullptr; o;
           o = shlist_get_next(first->objects)) {
        const int16_t at = index_of(t, static_cast<RZ_OBJECT*>(o));
        if (at >= 0) {
          anchor = at;
          break;
        }
      }
    }
    char* current = rzGridSelectionDescribe(in);
    text = current && *current ? std::string(current) + ";" + a : a;
    kvstg_fee(in->pool, current);
    if (shift) {
      const int16_t low = anchor < t->hit_column ? anchor : t->hit_column;
      const int16_t high = anchor < t->hit_column ? t->hit_column : anchor;
      // With columns a, b, c, d, anchor b and d pressed, this appends /b/c/d.
      for (int16_t i = low; i <= high; ++i) text += "/" + name_of(t->entries[i].object);
    }
  }
  rzGridSelectionSet(in, text.c_str());
  // Paints the new selection before the marker is drawn; a later repaint would wipe the marker,
  // and erasing it by inversion would then leave a stray one.
  UpdateWindow(in->window);
}

// The marker of a move at boundary x p, or the line of a resize at x.
void draw_at(RZ_INSTANCE* in, HDC dc, bool move, int32_t p, int32_t pen_width) {
  const int32_t height = in->client_height;
  MoveToEx(dc, p, 0, nullptr);
  LineTo(dc, p, height);
  if (!move) return;
  const int32_t half = GetSystemMetrics(SM_CXSIZE) / 2;
  MoveToEx(dc, p - half, pen_width / 2, nullptr);
  LineTo(dc, p + half, pen_width / 2);
  MoveToEx(dc, p - half, height - pen_width / 2, nullptr);
  LineTo(dc, p + half, height - pen_width / 2);
}

}  // namespace

// A negative feedback_x means that nothing has been drawn yet. With erase set, the old mark is
// removed and feedback_x and move_target stay as they are. A negative x does nothing, even when
// erasing.
extern "C" void rzGridDragFeedback(RZ_INSTANCE* in, int32_t x, int erase) {
  RZ_GRID_COLUMNS* t = rzmove::table(in);
  if (x < 0 || !t) return;
  const bool move = t->move_mode != 0;
  if (move && t->feedback_x < 0 && t->hit_column >= 0) select_hit_column(in, t);
  if (move && t->feedback_x >= 0 && !erase) {
    // rzGridMoveTarget overwrites feedback_pane, but the old marker has to be erased in the pane
    // it was drawn in, so the pane is put back after this trial call.
    const int16_t saved_pane = t->feedback_pane;
    const int16_t target = rzGridMoveTarget(in, x);
    t->feedback_pane = saved_pane;
    if (target == t->move_target) return;
  }
  HDC dc = GetDC(in->window);
  if (!dc) return;
  const int32_t pen_width = GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXBORDER);
  HPEN pen = nullptr, old_pen = nullptr;
  int old_mix;
  if (move) {
    // Both this mode and R2_NOT undo themselves when the same line is drawn twice, so draw_at also
    // serves as the eraser.
    old_mix = SetROP2(dc, R2_NOTXORPEN);
    pen = CreatePen(PS_INSIDEFRAME, pen_width, kMarkerColor);
    old_pen = static_cast<HPEN>(SelectObject(dc, pen));
  } else {
    old_mix = SetROP2(dc, R2_NOT);
  }
  // The old mark goes first, while move_target and feedback_pane still describe where it was
  // drawn.
  if (t->feedback_x >= 0) draw_at(in, dc, move, move ? rzGridBoundaryX(in, t->move_target) : t->feedback_x, pen_width);
  if (!erase) {
    if (move) {
      t->move_target = rzGridMoveTarget(in, x);
      draw_at(in, dc, true, rzGridBoundaryX(in, t->move_target), pen_width);
    } else {
      draw_at(in, dc, false, x, pen_width);
    }
    t->feedback_x = static_cast<int16_t>(x);
  }
  SetROP2(dc, old_mix);
  if (pen) {
    SelectObject(dc, old_pen);
    DeleteObject(pen);
  }
  ReleaseDC(in->window, dc);
}

// Returns a boundary from 0 to visible_count and records the pane of x in feedback_pane. The
// column's midpoint decides: for column i from 100 to 180, x = 139 gives i and x = 140 gives i +
// 1. Columns without width are passed over.
extern "C" int16_t rzGridMoveTarget(RZ_INSTANCE* in, int32_t x) {
  RZ_GRID_COLUMNS* t = rzmove::table(in);
  if (!t) return 0;
  const int pane = rzmove::pane_of(in, x);
  t->feedback_pane = static_cast<int16_t>(pane);
  for (int16_t i = 0; i < t->visible_count; ++i) {
    const int32_t width = rzmove::column_width(in, t->entries[i]);
    if (width <= 0) continue;
    const int32_t left = rzmove::client_x(in, t->entries[i], pane), right = left + width;
    if (right < x) continue;
    return x >= left + (right - left) / 2 ? i + 1 : i;
  }
  return t->visible_count;
}

// Boundary n is the right edge of column n - 1, and values past the last visible column use that
// column's edge. The result depends on feedback_pane, so the pane must be set beforehand.
extern "C" int16_t rzGridBoundaryX(RZ_INSTANCE* in, int16_t boundary) {
  RZ_GRID_COLUMNS* t = rzmove::table(in);
  if (!t || boundary <= 0 || !t->visible_count) return 0;
  const int16_t before = boundary >= t->visible_count ? t->visible_count - 1 : boundary - 1;
  const RZ_GRID_COLUMN& c = t->entries[before];
  return static_cast<int16_t>(rzmove::client_x(in, c, t->feedback_pane) + rzmove::column_width(in, c));
}
