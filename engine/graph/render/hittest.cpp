// What lies under a point of a drawn graph, and the outline of an element's
// frame rectangle inverted on the screen.
#include <math.h>

#include "graph/api/bgrfigure.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrhit.h"
#include "graph/api/bgrlayout.h"

namespace {

// Answers what lies under a point of a drawn graph and inverts an element's area in a window.
// BgrFrameOutline is the shared step: it turns the index of a layout rectangle into a closed
// polygon of five points, projected where the graph is in 3D. The two click functions ask the
// scene for a figure first and try the axis outlines only when nothing is hit. The inverting
// function maps a kind to a rectangle index and fills that same polygon. Rectangles and figures
// are read as the last layout left them, so the graph must have been laid out before.
bool bars(const BgrGraph* g) { return g->family == BGR_FAMILY_BAR; }

// The kind a figure reports: its own, or for 51 its owner's.
int32_t reported(const BgrFigure* f, uint32_t kind) {
  return kind == 51 && f->owner ? f->owner->Kind() : (int32_t)kind;
}

// A region that can't be created counts as a miss. Its right and bottom edges are outside, as with
// GDI rectangles.
bool inside(const POINT* outline, POINT p) {
  HRGN region = CreatePolygonRgn(outline, 5, WINDING);
  if (!region) return false;
  const bool in = PtInRegion(region, p.x, p.y) != FALSE;
  DeleteObject(region);
  return in;
}

// Without a hit: the kind of the axis whose tick texts hold the point.
void axis_fallback(BgrGraph* g, POINT p, int32_t* kind) {
  // Pies return here with the caller's kind untouched.
  if (g->family == BGR_FAMILY_PIE) return;
  POINT outline[5];
  // The order matters where outlines overlap: the first that holds the point wins. Bar graphs swap
  // the two axes, so rectangle 6 then stands for the value axis.
  if (BgrFrameOutline(g, 6, 0, 0, outline) == 0 && inside(outline, p)) {
    *kind = g->axes[bars(g) ? BGR_AXIS_VALUE : BGR_AXIS_CATEGORY]->Kind();
    return;
  }
  if (BgrFrameOutline(g, 7, 0, 0, outline) == 0 && inside(outline, p)) {
    *kind = g->axes[bars(g) ? BGR_AXIS_CATEGORY : BGR_AXIS_VALUE]->Kind();
    return;
  }
  if (g->is3D && BgrFrameOutline(g, 8, 0, 0, outline) == 0 && inside(outline, p))
    *kind = g->axes[BGR_AXIS_SERIES]->Kind();
}

}  // namespace

// Needs room for five points. Each failure returns -1 before a point is written, so pts is valid
// only after 0.
int32_t BgrFrameOutline(BgrGraph* g, int32_t index, int32_t dx, int32_t dy, POINT* pts) {
  if (index < 0 || index > 9) return -1;
  const RECT& r = g->layoutRects->rects[index];
  const int32_t L = r.left, T = r.top, W = r.right - r.left, H = r.bottom - r.top;
  if (!g->is3D || index <= 1) {
    pts[0] = POINT{L, T};
    pts[1] = POINT{L + W, T};
    pts[2] = POINT{L + W, T + H};
    pts[3] = POINT{L, T + H};
  } else if (index == 2 || index == 9) {
    return -1;
  } else if (index <= 5) {
    // The axis-label figure of the rectangle: its first painter's bounds.
    const int32_t want = index == 5 ? 5 : (index == 3) != bars(g) ? 6 : 7;
    const BgrFigure* label = nullptr;
    // Rectangle 3 looks for kind 6 and rectangle 4 for kind 7; in a bar graph it is the other way
    // round.
    for (BgrObject* o = g->figureChain; o && !label; o = static_cast<BgrFigure*>(o)->nextOfOwner) {
      auto* f = static_cast<BgrFigure*>(o);
      if (reported(f, f->kindWord1) == want) label = f;
    }
    // The bounds come from a painter, so a label without one yields no outline.
    if (!label || !label->painters) return -1;
    const BgrBounds& b = label->painters->bounds;
    pts[0] = POINT{b.min.x, b.min.y};
    pts[1] = POINT{b.max.x, b.min.y};
    pts[2] = POINT{b.max.x, b.max.y};
    pts[3] = POINT{b.min.x, b.max.y};
  } else {
    const RECT& r6 = g->layoutRects->rects[6];
    // Depth in pixels, rounded: a width of 200 and a depth factor of 0.5 give d = 100 and z = 98.
    const int32_t d = (int32_t)trunc((r6.right - r6.left) * g->depth + 0.5), z = d - 2;
    const bool above = BgrHorizontalOnTop(g, d), right = BgrVerticalOnRight(g, d);
    auto P = [&](int32_t x, int32_t y, int32_t zz) {
      const BgrPoint3 q = BgrProjected(g, x, y, zz);
      return POINT{q.x, q.y};
    };
    if (index == 6) {
      if (above) {
        // Only the edge next to the plot is projected; the other is that edge moved by H on the
        // screen, so the band keeps its height however the graph is turned.
        const POINT B = P(L, T + H, 0), C = P(L + W, T + H, 0);
        pts[0] = POINT{C.x, C.y - H};
        pts[1] = POINT{B.x, B.y - H};
        pts[2] = B;
        pts[3] = C;
      } else {
        const POINT A = P(L, T, 0), B = P(L + W, T, 0);
        pts[0] = A;
        pts[1] = B;
        pts[2] = POINT{B.x, B.y + H};
        pts[3] = POINT{A.x, A.y + H};
      }
    } else if (index == 7) {
      // As for rectangle 6, but with a projected vertical edge and the unprojected width W.
      if (right) {
        const POINT A = P(L, T, 0), D = P(L, T + H, 0);
        pts[0] = A;
        pts[1] = POINT{A.x + W, A.y};
        pts[2] = POINT{D.x + W, D.y};
        pts[3] = D;
      } else {
        const POINT B = P(L + W, T, 0), C = P(L + W, T + H, 0);
        pts[0] = POINT{B.x - W, B.y};
        pts[1] = B;
        pts[2] = C;
        pts[3] = POINT{C.x - W, C.y};
      }
    } else if (right) {
      // Rectangle 8 follows an edge that runs in depth between 0 and z. The two ends change places
      // with above, which keeps the corners in order round the outline.
      const int32_t y = above ? T : T + H;
      const POINT B = above ? P(L + W, y, 0) : P(L + W, y, z), C = above ? P(L + W, y, z) : P(L + W, y, 0);
      pts[0] = POINT{B.x - W, B.y};
      pts[1] = B;
      pts[2] = C;
      pts[3] = POINT{C.x - W, C.y};
    } else {
      const POINT A = above ? P(L, T, 0) : P(L, T + H, z), D = above ? P(L, T, z) : P(L, T + H, 0);
      pts[0] = A;
      pts[1] = POINT{A.x + W, A.y};
      pts[2] = POINT{D.x + W, D.y};
      pts[3] = D;
    }
  }
  // The shift is added after projection, so dx and dy are screen pixels.
  for (int i = 0; i < 4; i++) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  pts[4] = pts[0];
  return 0;
}

extern "C" {

KVEXPORT int32_t KVAPI BGR_GetClickedObject(BgrGraph* graph, POINT point, int32_t* kind, int32_t* series,
                                            int32_t* item) {
  // Cleared before the null check, so both are 0 even for a null graph, while kind keeps its old
  // value if nothing is found.
  if (series) *series = 0;
  if (item) *item = 0;
  if (!graph || !kind) return 0;
  BgrFigure* hit = nullptr;
  if (graph->scene->HitTest(point.x, point.y, &hit) == 0 && hit) {
    *kind = reported(hit, hit->kindWord1);
    auto* data = dynamic_cast<BgrDataFigure*>(hit);
    // The figure holds a pointer, so the number is found by comparing it with each series; numbers
    // count from 1, and 0 means no match.
    if (data && series && data->series)
      for (int32_t i = graph->SeriesCount(); i >= 1; i--)
        if (graph->SeriesAt(i) == data->series) {
          *series = i;
          break;
        }
    if (data && item) *item = data->item;
    return 0;
  }
  axis_fallback(graph, point, kind);
  return 0;
}

KVEXPORT int32_t KVAPI BGR_GetPainterObject(BgrGraph* graph, POINT point, int32_t* kind) {
  if (!graph || !kind) return 0;
  BgrFigure* hit = nullptr;
  if (graph->scene->HitTest(point.x, point.y, &hit) == 0 && hit) {
    *kind = reported(hit, hit->kindWord2);
    return 0;
  }
  axis_fallback(graph, point, kind);
  return 0;
}

KVEXPORT int32_t KVAPI BGR_InvertPainterObject(BgrGraph* graph, HWND window, int32_t x, int32_t y, int32_t kind) {
  if (!graph) return -1;
  const bool b = bars(graph);
  int32_t rect;
  switch (kind) {
    case 4: rect = 0; break;
    case 8: rect = 1; break;
    case 5: rect = 5; break;
    // Kinds 6 and 7, and 10 and 11, trade rectangles in a bar graph: kind 10 takes rectangle 7
    // there and 6 elsewhere.
    case 6: rect = b ? 4 : 3; break;
    case 7: rect = b ? 3 : 4; break;
    case 9: rect = 8; break;
    case 10: rect = b ? 7 : 6; break;
    case 11: rect = b ? 6 : 7; break;
    // Kind 12 succeeds without inverting anything.
    case 12: return 0;
    default: return -1;
  }
  POINT outline[5];
  if (BgrFrameOutline(graph, rect, x, y, outline) != 0) return -1;
  HDC dc = GetDC(window);
  if (!dc) return -1;
  HRGN region = CreatePolygonRgn(outline, 5, WINDING);
  if (region) {
    // Inverting is its own reverse, so a second call with the same arguments restores the pixels
    // if neither layout nor window has changed.
    InvertRgn(dc, region);
    DeleteObject(region);
  }
  ReleaseDC(window, dc);
  return region ? 0 : -1;
}

}  // extern "C"
