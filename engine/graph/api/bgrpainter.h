// What a graph's layouts leave behind: figures, which each describe one
// visible part of the graph, and the painters they build (markers, texts,
// polylines, polygons and, in 3D graphs, faces of solids over shared
// projected vertices), kept in the scene's two display lists for painting,
// depth sorting and hit testing.
#pragma once

#include <stdint.h>

#include "graph/api/bgrcolor.h"
#include "graph/api/bgrview.h"

struct BgrElement;
struct BgrFigure;
struct BgrSymbolBitmapRef;

// Painting order that means "none": after every order, depth decides.
#define BGR_NO_ORDER (-99999)

// The shapes painters answer.
#define BGR_SHAPE_MARKER 0
#define BGR_SHAPE_POLYLINE 2
#define BGR_SHAPE_POLYGON 3
#define BGR_SHAPE_SOLID 4
#define BGR_SHAPE_FACE 5
#define BGR_SHAPE_LEADER 6
#define BGR_SHAPE_TEXT 7

// A point of a solid shared by its edges and faces: where the layout put it
// and where the view projects it. It lives in the scene's vertex list while
// its use count is above 0.
struct BgrVertex : BgrListNode {
  BgrPoint3 model;
  BgrPoint3 view;

  BgrVertex(KVSTG_POOL* p, KVSTG_SUBPOOL* s, int32_t x, int32_t y, int32_t z)
      : BgrListNode(p, s), model(x, y, z), view(x, y, z) {
    useCount = 1;
  }
  // Lowers the use count; at 0 the vertex is deleted.
  void Release();
  void Project(const BgrView* v);
};

// A new vertex at (x, y, z) in the scene's vertex list (use count 1), or null.
BgrVertex* BgrNewVertex(BgrScene* scene, int32_t x, int32_t y, int32_t z);

// The vertices of one edge of a solid, in order: two for a straight edge,
// any number for an arc. An edge made holding its vertices releases them
// when it is deleted.
struct BgrEdge : BgrPtrVector {
  uint32_t holds;

  BgrEdge(KVSTG_POOL* p, KVSTG_SUBPOOL* s, int32_t growth = 2) : BgrPtrVector(p, s, growth), holds(0) {}
  // The pair a-b, raising both use counts when hold is set.
  BgrEdge(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrVertex* a, BgrVertex* b, bool hold);
  ~BgrEdge() override;
  BgrVertex* Vertex(int32_t position) const { return (BgrVertex*)Get(position); }
};

// The extent of a painter in device units: -1 in a coordinate is unset;
// nz is the z part of a face's outline normal.
struct BgrBounds {
  BgrPoint3 min, max;
  int32_t nz;

  BgrBounds() { Reset(); }
  void Reset();
  void Add(int32_t x, int32_t y);
  void Add(int32_t x, int32_t y, int32_t z);
  void Add(const BgrVertex* v) { Add(v->view.x, v->view.y, v->view.z); }
  void Merge(const BgrBounds& other);
};

// One drawable part of the painting.
struct BgrPainter : BgrListNode {
  BgrPainter* nextOfFigure;
  BgrFigure* figure;
  uint32_t colourRole;  // 0 foreground, 1 background, 2 shade; texts 88
  BgrStyle* style;      // null: the style of the figure's owner
  BgrBounds bounds;
  uint32_t hidden;
  int32_t zOrder;

  BgrPainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list, uint32_t role, BgrStyle* st,
             uint32_t hide, int32_t order);
  ~BgrPainter() override;
  BgrPainter(const BgrPainter&) = delete;
  BgrPainter& operator=(const BgrPainter&) = delete;

  virtual void Project(const BgrView* view) = 0;
  virtual void Paint(HDC referenceDC, HDC targetDC, BgrDcState* state) = 0;
  virtual int32_t PaintLogical() { return 0; }
  virtual int32_t ShapeCode() const = 0;
  virtual int32_t IsSpatial() const = 0;
  virtual void Measure() = 0;
  virtual int32_t HitTest(int32_t x, int32_t y) = 0;

  // The scene of the figure's owner element.
  BgrScene* Scene() const;
  // The style that paints: the painter's own, else its owner element's.
  BgrStyle* PaintStyle() const;
};

// A painter in device coordinates: nothing to project, never depth sorted,
// hit by its bounds rectangle.
struct BgrFlatPainter : BgrPainter {
  using BgrPainter::BgrPainter;
  void Project(const BgrView*) override {}
  int32_t IsSpatial() const override { return 0; }
  int32_t HitTest(int32_t x, int32_t y) override;
};

struct BgrMarkerPainter final : BgrFlatPainter {
  int32_t x, y, width, height;
  BgrSymbolBitmapRef* symbol;

  BgrMarkerPainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list, uint32_t role, BgrStyle* st,
                   uint32_t hide, int32_t order, int32_t cx, int32_t cy, int32_t w, int32_t h,
                   BgrSymbolBitmapRef* sym);
  void Paint(HDC referenceDC, HDC targetDC, BgrDcState* state) override;
  int32_t ShapeCode() const override { return BGR_SHAPE_MARKER; }
  void Measure() override;
};

// A polyline (or, closed and filled, a polygon) of device points.
struct BgrPolylinePainter final : BgrFlatPainter {
  int32_t count;
  POINT* points;
  uint32_t lineStyle;

  BgrPolylinePainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list, uint32_t role,
                     BgrStyle* st, uint32_t hide, int32_t order, int32_t n, const POINT* pts, uint32_t line);
  ~BgrPolylinePainter() override { Free(points); }
  void Paint(HDC referenceDC, HDC targetDC, BgrDcState* state) override;
  int32_t ShapeCode() const override { return BGR_SHAPE_POLYLINE; }
  void Measure() override;
  int32_t HitTest(int32_t x, int32_t y) override;
};

struct BgrPolygonPainter final : BgrFlatPainter {
  int32_t count;
  POINT* points;

  BgrPolygonPainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list, uint32_t role,
                    BgrStyle* st, uint32_t hide, int32_t order, int32_t n, const POINT* pts);
  ~BgrPolygonPainter() override { Free(points); }
  void Paint(HDC referenceDC, HDC targetDC, BgrDcState* state) override;
  int32_t ShapeCode() const override { return BGR_SHAPE_POLYGON; }
  void Measure() override;
  int32_t HitTest(int32_t x, int32_t y) override;
};

struct BgrValue;

// A text drawn at its anchor; clipped by a polygon when it has one.
struct BgrTextPainter final : BgrFlatPainter {
  int32_t x, y;
  int32_t boxLeft, boxTop, boxHeight, boxWidth;  // -1: unknown
  BgrValue* text;                                // the figure's
  uint32_t align, valign;
  const POINT* clipPoints;                       // the figure's
  int32_t clipCount;

  BgrTextPainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list, uint32_t hide, int32_t order,
                 int32_t ax, int32_t ay, int32_t left, int32_t top, int32_t height, int32_t width, BgrValue* value,
                 uint32_t h, uint32_t v);
  void Paint(HDC referenceDC, HDC targetDC, BgrDcState* state) override;
  int32_t PaintLogical() override;
  int32_t ShapeCode() const override { return BGR_SHAPE_TEXT; }
  void Measure() override;
  int32_t HitTest(int32_t x, int32_t y) override;
  void SetClip(int32_t count, const POINT* points) {
    clipCount = count;
    clipPoints = points;
  }
};

// A text anchored at a projected vertex, moved by a device offset.
struct BgrText3DPainter final : BgrPainter {
  BgrVertex* anchor;
  int32_t boxLeft, boxTop, boxHeight, boxWidth;
  int32_t offsetX, offsetY;
  BgrValue* text;
  uint32_t align, valign;
  const POINT* clipPoints;
  int32_t clipCount;

  BgrText3DPainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list, uint32_t hide,
                   int32_t order, const BgrPoint3& at, int32_t dx, int32_t dy, int32_t left, int32_t top,
                   int32_t height, int32_t width, BgrValue* value, uint32_t h, uint32_t v);
  ~BgrText3DPainter() override;
  void Project(const BgrView* view) override;
  void Paint(HDC referenceDC, HDC targetDC, BgrDcState* state) override;
  int32_t ShapeCode() const override { return BGR_SHAPE_TEXT; }
  int32_t IsSpatial() const override { return 1; }
  void Measure() override;
  int32_t HitTest(int32_t x, int32_t y) override;
  void SetClip(int32_t count, const POINT* points) {
    clipCount = count;
    clipPoints = points;
  }
};

// A line from a device point to a projected vertex (a 3D pie's label leader).
struct BgrLeaderPainter final : BgrFlatPainter {
  POINT start;
  BgrVertex* end;
  uint32_t lineStyle;

  BgrLeaderPainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list, uint32_t role,
                   BgrStyle* st, uint32_t hide, int32_t order, POINT from, const BgrPoint3& to, uint32_t line);
  ~BgrLeaderPainter() override;
  void Project(const BgrView* view) override;
  void Paint(HDC referenceDC, HDC targetDC, BgrDcState* state) override;
  int32_t ShapeCode() const override { return BGR_SHAPE_LEADER; }
  void Measure() override;
  int32_t HitTest(int32_t x, int32_t y) override;
};

// A polyline or polygon through vertices of the scene, each its own.
struct BgrPolyline3DPainter final : BgrPainter {
  int32_t count;
  BgrVertex** vertices;
  uint32_t lineStyle;

  BgrPolyline3DPainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list, uint32_t role,
                       BgrStyle* st, uint32_t hide, int32_t order, int32_t n, const BgrPoint3* pts,
                       uint32_t line);
  ~BgrPolyline3DPainter() override;
  void Project(const BgrView* view) override;
  void Paint(HDC referenceDC, HDC targetDC, BgrDcState* state) override;
  int32_t ShapeCode() const override { return BGR_SHAPE_POLYLINE; }
  int32_t IsSpatial() const override { return 1; }
  void Measure() override;
  int32_t HitTest(int32_t x, int32_t y) override;
};

struct BgrPolygon3DPainter final : BgrPainter {
  int32_t count;
  BgrVertex** vertices;

  BgrPolygon3DPainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list, uint32_t role,
                      BgrStyle* st, uint32_t hide, int32_t order, int32_t n, const BgrPoint3* pts);
  ~BgrPolygon3DPainter() override;
  void Project(const BgrView* view) override;
  void Paint(HDC referenceDC, HDC targetDC, BgrDcState* state) override;
  int32_t ShapeCode() const override { return BGR_SHAPE_POLYGON; }
  int32_t IsSpatial() const override { return 1; }
  void Measure() override;
  int32_t HitTest(int32_t x, int32_t y) override;
};

// One side of a solid: a closed walk over its edges.
struct BgrFacePainter final : BgrPainter {
  BgrPtrVector* edges;  // of BgrEdge, not owned

  BgrFacePainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list, uint32_t role, BgrStyle* st,
                 uint32_t hide, int32_t order, int32_t capacity);
  ~BgrFacePainter() override { BgrDelete(edges); }
  void Project(const BgrView* view) override;
  void Paint(HDC referenceDC, HDC targetDC, BgrDcState* state) override;
  int32_t ShapeCode() const override { return BGR_SHAPE_FACE; }
  int32_t IsSpatial() const override { return 1; }
  void Measure() override;
  int32_t HitTest(int32_t x, int32_t y) override;
  // The outline into out (room for 1 + the edges' vertex counts points): the
  // point count, the first point repeated at the end.
  int32_t Outline(POINT* out) const;
  int32_t OutlineCapacity() const;
};

// The faces and edges of one solid; it paints nothing itself and owns its
// edges (not its faces, which are painters of the figure).
struct BgrSolidPainter final : BgrPainter {
  BgrPtrVector* faces;
  BgrPtrVector* edges;

  BgrSolidPainter(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrFigure* f, BgrListNode** list, uint32_t role, BgrStyle* st,
                  uint32_t hide, int32_t order);
  ~BgrSolidPainter() override;
  void Project(const BgrView* view) override;
  void Paint(HDC, HDC, BgrDcState*) override {}
  int32_t ShapeCode() const override { return BGR_SHAPE_SOLID; }
  int32_t IsSpatial() const override { return 1; }
  void Measure() override;
  int32_t HitTest(int32_t x, int32_t y) override;
  // The edge a-b made, held by the solid's edge list; null when no memory.
  BgrEdge* AddEdge(BgrVertex* a, BgrVertex* b, bool hold);
};

// A node of the scene's flat or depth display list.
struct BgrDisplayNode : BgrListNode {
  BgrPainter* painter;
  using BgrListNode::BgrListNode;
};

// One drawable part placed by a layout: it builds the painters that draw it.
struct BgrFigure : BgrListNode {
  BgrFigure* nextOfOwner;
  uint32_t kindWord1, kindWord2;
  BgrPainter* painters;
  BgrElement* owner;
  uint32_t hidden;
  int32_t zOrder;

  // Links the figure at the head of the list and at the end of the owner's
  // figure chain.
  BgrFigure(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrElement* element, BgrListNode** list, uint32_t kind1,
            uint32_t kind2, uint32_t hide, int32_t order);
  ~BgrFigure() override;
  BgrFigure(const BgrFigure&) = delete;
  BgrFigure& operator=(const BgrFigure&) = delete;

  // Builds the painters; registerNow non-zero sorts and paints them at once.
  virtual int32_t BuildPainters(int32_t registerNow) = 0;
  virtual int32_t PaintUnmapped() { return 0; }
  virtual int32_t ClassCode() const = 0;

  BgrScene* Scene() const;
  // Every painter of the chain deleted.
  void DeletePainters();
  // The painter appended to the figure's chain.
  void Chain(BgrPainter* painter);
  // Each painter of the chain moved into the display lists, projected,
  // measured and painted now.
  void Register();
};

// The scene's painter-list head every new painter of the figure goes into.
BgrListNode** BgrPainterList(const BgrFigure* figure);

extern "C" {
// Whether the device point (px, py) lies within 2 units of the segment a-b.
int32_t BgrHitSegment(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx, int32_t by);
}

// A new painter of type T for the figure in its scene's painter list (from
// the scene's pool), or null.
template <class T, class... A>
T* BgrNewPainter(BgrFigure* figure, A&&... args) {
  BgrScene* scene = figure->Scene();
  void* block = scene->Allocate(sizeof(T));
  return block ? new (block) T(scene->pool, scene->subPool, figure, BgrPainterList(figure), static_cast<A&&>(args)...)
               : nullptr;
}
