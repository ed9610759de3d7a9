// Flat and three-dimensional borders and filled middles in the system's
// colours, drawn with stock or temporary brushes and pens.
#include "osdraw.h"
#include "sysinfoapi.h"
#include "wingdi.h"
#include "winuser.h"

namespace {

constexpr int kWindowFrame = 6, kButtonFace = 15, kShadow = 16, kHighlight = 20, kDarkShadow = 21,
              kLight = 22;

// The index whose colour stands for index on this Windows version: the
// colours of 21 and 22 came with version 4.
int effective_index(int index) {
  if ((GetVersion() & 0xFF) >= 4) return index;
  if (index == kDarkShadow) return kWindowFrame;
  if (index == kLight) return kButtonFace;
  return index;
}

// The brush or pen a colour argument names, and whether it is ours to delete.
struct Tool {
  HGDIOBJ obj;
  bool temporary;
};

Tool brush_for(COLORREF colour, UINT flags) {
  if (flags & OS_DRAW_BLACK) return {GetStockObject(BLACK_BRUSH), false};
  if (flags & OS_DRAW_WHITE) return {GetStockObject(WHITE_BRUSH), false};
  if (flags & OS_DRAW_SYSCOLOR) return {GetSysColorBrush(effective_index((int)colour)), false};
  return {CreateSolidBrush(colour), true};
}

Tool pen_for(COLORREF colour, UINT flags) {
  if (flags & OS_DRAW_BLACK) return {GetStockObject(BLACK_PEN), false};
  if (flags & OS_DRAW_WHITE) return {GetStockObject(WHITE_PEN), false};
  if (flags & OS_DRAW_SYSCOLOR) return {CreatePen(PS_SOLID, 1, osGetSysColor((int)colour)), true};
  return {CreatePen(PS_SOLID, 1, colour), true};
}

void release(const Tool& t) {
  if (t.temporary && t.obj) DeleteObject(t.obj);
}

// A polyline through n points, the last point excluded as LineTo does.
void path(HDC dc, const POINT* p, int n) {
  MoveToEx(dc, p[0].x, p[0].y, nullptr);
  for (int i = 1; i < n; ++i) LineTo(dc, p[i].x, p[i].y);
}

// The lines of the sides named, on the pen selected.
void side_lines(HDC dc, const RECT& r, UINT sides) {
  const LONG l = r.left, t = r.top, rr = r.right, b = r.bottom;
  switch (sides & OS_SIDE_ALL) {
    case OS_SIDE_ALL: {
      POINT p[] = {{l, t}, {rr - 1, t}, {rr - 1, b - 1}, {l, b - 1}, {l, t}};
      path(dc, p, 5);
      return;
    }
    case OS_SIDE_LEFT | OS_SIDE_TOP: {
      POINT p[] = {{l, b - 1}, {l, t}, {rr, t}};
      path(dc, p, 3);
      return;
    }
    case OS_SIDE_RIGHT | OS_SIDE_BOTTOM: {
      POINT p[] = {{l, b - 1}, {rr - 1, b - 1}, {rr - 1, t - 1}};
      path(dc, p, 3);
      return;
    }
    default:
      break;
  }
  // Any other combination: each side on its own.
  if (sides & OS_SIDE_LEFT) {
    POINT p[] = {{l, t}, {l, b}};
    path(dc, p, 2);
  }
  if (sides & OS_SIDE_TOP) {
    POINT p[] = {{l, t}, {rr, t}};
    path(dc, p, 2);
  }
  if (sides & OS_SIDE_RIGHT) {
    POINT p[] = {{rr - 1, t}, {rr - 1, b}};
    path(dc, p, 2);
  }
  if (sides & OS_SIDE_BOTTOM) {
    POINT p[] = {{l, b - 1}, {rr, b - 1}};
    path(dc, p, 2);
  }
}

// The system colours of one edge kind: left and top, then right and bottom.
struct EdgeColours {
  int left_top, left_top_soft, right_bottom;
};

// The edge drawn of an outer (raised, sunken) or inner pair of kinds, or null.
const EdgeColours* edge_of(UINT edges, UINT raised, UINT sunken, const EdgeColours& up, const EdgeColours& down) {
  if (edges & raised) return &up;
  if (edges & sunken) return &down;
  return nullptr;
}

void draw_edge(HDC dc, const RECT& r, const EdgeColours& e, UINT sides, bool soft) {
  osDrawEdge2D(dc, &r, (COLORREF)(soft ? e.left_top_soft : e.left_top),
               OS_DRAW_SYSCOLOR | (sides & (OS_SIDE_LEFT | OS_SIDE_TOP)));
  osDrawEdge2D(dc, &r, (COLORREF)e.right_bottom, OS_DRAW_SYSCOLOR | (sides & (OS_SIDE_RIGHT | OS_SIDE_BOTTOM)));
}

RECT inset_sides(const RECT& r, UINT sides, int by) {
  RECT out = r;
  if (sides & OS_SIDE_LEFT) out.left += by;
  if (sides & OS_SIDE_TOP) out.top += by;
  if (sides & OS_SIDE_RIGHT) out.right -= by;
  if (sides & OS_SIDE_BOTTOM) out.bottom -= by;
  return out;
}

}  // namespace

COLORREF KVAPI osGetSysColor(int index) { return GetSysColor(effective_index(index)); }

int KVAPI osDrawMiddle(HDC dc, const RECT* rect, COLORREF colour, UINT flags, int inset) {
  if (!dc || !rect) return 0;
  RECT r = inset_sides(*rect, flags, inset);
  Tool brush = brush_for(colour, flags);
  FillRect(dc, &r, (HBRUSH)brush.obj);
  release(brush);
  return 1;
}

int KVAPI osDrawEdge2D(HDC dc, const RECT* rect, COLORREF colour, UINT flags) {
  if (!dc || !rect) return 0;
  if ((flags & OS_SIDE_ALL) == 0) return 1;
  Tool pen = pen_for(colour, flags);
  HGDIOBJ old = SelectObject(dc, pen.obj);
  side_lines(dc, *rect, flags);
  SelectObject(dc, old);
  release(pen);
  return 1;
}

int KVAPI osDrawEdge3D(HDC dc, const RECT* rect, UINT edges, UINT sides) {
  if (!dc || !rect) return 0;
  static const EdgeColours kRaisedOuter{kLight, kHighlight, kDarkShadow};
  static const EdgeColours kSunkenOuter{kShadow, kDarkShadow, kHighlight};
  static const EdgeColours kRaisedInner{kHighlight, kLight, kShadow};
  static const EdgeColours kSunkenInner{kDarkShadow, kShadow, kLight};
  const UINT extra = edges | sides;
  const bool soft = (extra & OS_EDGE_SOFT) != 0;
  const EdgeColours* outer = edge_of(edges, OS_EDGE_RAISEDOUTER, OS_EDGE_SUNKENOUTER, kRaisedOuter, kSunkenOuter);
  const EdgeColours* inner = edge_of(edges, OS_EDGE_RAISEDINNER, OS_EDGE_SUNKENINNER, kRaisedInner, kSunkenInner);
  RECT in = outer ? inset_sides(*rect, sides, 1) : *rect;
  if (outer) draw_edge(dc, *rect, *outer, sides, soft);
  if (inner) draw_edge(dc, in, *inner, sides, soft);
  if (extra & OS_EDGE_MIDDLE) {
    int levels = (outer ? 1 : 0) + (inner ? 1 : 0);
    osDrawMiddle(dc, rect, kButtonFace, OS_DRAW_SYSCOLOR | (sides & OS_SIDE_ALL), levels);
  }
  return 1;
}
