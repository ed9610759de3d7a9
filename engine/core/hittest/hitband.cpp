// The object of one band's chain under a client point, tested from the
// object drawn last to the one drawn first: lines by their distance from
// the point, size-to-display objects anywhere, every other object by its
// rectangle for the row; group boxes, which lie under what they enclose,
// only when nothing else was hit.
#include <stdlib.h>

#include "core/api/rzattrs.h"
#include "core/api/rzentries.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzhittest.h"
#include "present/api/rzpresent.h"
#include "core/api/rzunits.h"
#include "rows/api/rzrowstore.h"

namespace {

// How near a line the point must be, in pixels on either axis.
constexpr int kLineReach = 9;
// A line's box narrower than this is widened by kLineWiden on each side.
constexpr int kLineThin = 8;
constexpr int kLineWiden = 4;
// The bottom of an autosizing object before it is measured.
constexpr int32_t kUnmeasuredBottom = 32767;

enum class Verdict { kMiss, kHit, kEnd };

struct Probe {
  RZ_INSTANCE* in;
  RZ_BAND* band;
  int32_t x, y;
  int pane;
  int32_t offset;
  int32_t row;
  RZ_DRAW_CONTEXT context;
};

int32_t value(RZ_INSTANCE* in, RZ_STATEMENT** slot) { return slot && *slot ? rzEvalAttrLong(in, *slot) : 0; }

bool inside(const RECT& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

int16_t i16(int32_t v) { return static_cast<int16_t>(v); }

// One side of a line's box: a zero extent gains a pixel each way, a thin
// one kLineWiden more; the low edge stays within the client area.
void widen(LONG* low, LONG* high) {
  if (*high == *low) --*low, ++*high;
  if (*high - *low < kLineThin) *low -= kLineWiden, *high += kLineWiden;
  if (*low < 0) *low = 0;
}

bool line_hit(const Probe& p, const RZ_OBJECT_SLOTS& s) {
  const int32_t x1 = rzToClientX(p.in, p.pane, value(p.in, s.position[0]), 1);
  const int32_t y1 = rzToClientY(p.in, p.band, p.offset + value(p.in, s.position[1]), 1);
  const int32_t x2 = rzToClientX(p.in, p.pane, value(p.in, s.position[2]), 1);
  const int32_t y2 = rzToClientY(p.in, p.band, p.offset + value(p.in, s.position[3]), 1);
  RECT box{x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1};
  widen(&box.left, &box.right);
  widen(&box.top, &box.bottom);
  if (!inside(box, p.x, p.y)) return false;
  // The distance across and down from the line, in the 16-bit arithmetic
  // of the pointer messages.
  int16_t dx = i16(x2 - x1), dy = i16(y1 - y2);
  if (!dx) dx = 1;
  if (!dy) dy = 1;
  const int16_t across = i16(x1 + i16(i16(i16(y1 - p.y) * dx) / dy) - p.x);
  if (abs(across) < kLineReach) return true;
  const int16_t down = i16(y1 - i16(i16(i16(p.x - x1) * dy) / dx) - p.y);
  return abs(down) < kLineReach;
}

// A nested report is tested only while its child for the row is there and
// not fetching rows; otherwise the band search ends. Its top is its y in
// the band alone; its bottom follows the child's laid-out height.
Verdict report_rect(Probe& p, RZ_OBJECT* o, const RZ_OBJECT_SLOTS& s, RECT* r) {
  RZ_REPORT_OBJ* report = reinterpret_cast<RZ_REPORT_OBJ*>(o);
  const int32_t slot = report->report_number - 1;
  RZ_INSTANCE* child = rzNestedSwitchTo(p.in, slot, p.row, o->band, o);
  if (!child) return Verdict::kEnd;
  const bool fetching = child->row_store && (child->row_store->flags & RZ_STORE_FETCHING);
  const int32_t height = child->nested_child ? child->nested_child->height : 0;
  rzNestedLeave(child, p.row);
  if (fetching) return Verdict::kEnd;
  r->top = rzToClientY(p.in, p.band, value(p.in, s.position[1]), 1);
  r->bottom = r->top + height;
  return Verdict::kMiss;
}

// The rectangle, widened by the sizing frame for a resizeable object,
// holds the point (right and bottom exclusive).
bool holds(const Probe& p, const RZ_OBJECT* o, RECT r) {
  if (o->flags & RZ_OBJF_RESIZEABLE) InflateRect(&r, GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
  return inside(r, p.x, p.y);
}

// An autosizing object is measured only when the point lies within its
// width below its top.
Verdict rect_hit(Probe& p, RZ_OBJECT* o, const RZ_OBJECT_SLOTS& s, bool autosize) {
  RECT r;
  r.left = rzToClientX(p.in, p.pane, rzObjectRowLeft(p.in, o, &p.context, p.row), 1);
  r.right = r.left + value(p.in, s.position[2]);
  const bool measure = autosize && o->kind != RZ_OBJ_REPORT && (o->flags & RZ_OBJF_HEIGHT_AUTOSIZE);
  if (o->kind == RZ_OBJ_REPORT) {
    if (report_rect(p, o, s, &r) == Verdict::kEnd) return Verdict::kEnd;
  } else {
    r.top = rzToClientY(p.in, p.band, p.offset + rzObjectRowTop(p.in, o, &p.context, p.row), 1);
    r.bottom = measure ? kUnmeasuredBottom : r.top + value(p.in, s.position[3]);
  }
  if (!holds(p, o, r)) return Verdict::kMiss;
  if (!measure) return Verdict::kHit;
  r.bottom = r.top + rzObjectAutoHeight(p.in, o, &p.context, p.row);
  return holds(p, o, r) ? Verdict::kHit : Verdict::kMiss;
}

bool visible(RZ_INSTANCE* in, RZ_OBJECT* o) { return !o->visible || rzEvalAttrLong(in, o->visible) != 0; }

// The first pass tests every object but group boxes, the second only them.
Verdict test(Probe& p, RZ_OBJECT* o, bool group_boxes) {
  if ((o->kind == RZ_OBJ_GROUPBOX) != group_boxes || o->kind == RZ_OBJ_CROSSTAB) return Verdict::kMiss;
  if (!visible(p.in, o)) return Verdict::kMiss;
  RZ_OBJECT_SLOTS s;
  if (!rzObjectSlots(o, &s)) return Verdict::kMiss;
  if (o->kind == RZ_OBJ_LINE) return line_hit(p, s) ? Verdict::kHit : Verdict::kMiss;
  if (o->flags & RZ_OBJF_SIZE_TO_DISPLAY) return Verdict::kHit;
  return rect_hit(p, o, s, !group_boxes);
}

// One pass over the chain backwards: the object hit, or null; *ended when
// a nested report ends the whole search.
RZ_OBJECT* pass(Probe& p, RZ_OBJECT* last, bool group_boxes, bool* ended) {
  for (RZ_OBJECT* o = last; o; o = o->previous) {
    const Verdict v = test(p, o, group_boxes);
    if (v == Verdict::kHit) return o;
    if (v == Verdict::kEnd) {
      *ended = true;
      return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

extern "C" RZ_OBJECT* rzHitTestBand(RZ_INSTANCE* in, RZ_BAND* band, RZ_OBJECT* last, int32_t x, int32_t y, int pane,
                                    int32_t band_offset, int32_t row) {
  if (!last) return nullptr;
  // Measuring happens on the screen, in device units.
  HDC dc = GetDC(nullptr);
  rzSetMapModeText(in, dc);
  RZ_DRAW_CONTEXT context{};
  context.dc = context.screen_dc = dc;
  context.pane = pane;
  context.band = band;
  context.band_offset = band_offset;
  Probe p{in, band, x, y, pane, band_offset, row, context};
  bool ended = false;
  RZ_OBJECT* hit = pass(p, last, false, &ended);
  if (!hit && !ended) hit = pass(p, last, true, &ended);
  ReleaseDC(nullptr, dc);
  return hit;
}
