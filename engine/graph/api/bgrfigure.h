// The figures layouts place: one per visible part of a graph (a bar, a line
// segment, a pie slice, a marker, a wall, a solid), in device coordinates,
// each with the element kind, series and data point hit testing reports.
// Building a figure replaces its painters.
#pragma once

#include "graph/api/bgrpainter.h"
#include "graph/api/bgrvalue.h"

struct BgrSeries;

// Class codes.
#define BGR_FIGURE_MARKER 1
#define BGR_FIGURE_BAR 2
#define BGR_FIGURE_SLICE 3
#define BGR_FIGURE_LINE 4
#define BGR_FIGURE_AREA 5
#define BGR_FIGURE_RECT 6
#define BGR_FIGURE_TEXT 7
#define BGR_FIGURE_BAR3D 9
#define BGR_FIGURE_QUAD_OUTLINE 10
#define BGR_FIGURE_SLICE3D 11
#define BGR_FIGURE_LINE3D 12
#define BGR_FIGURE_QUAD 14
#define BGR_FIGURE_LEADER3D 15
#define BGR_FIGURE_TEXT3D 16
#define BGR_FIGURE_RIBBON 17
#define BGR_FIGURE_SLAB 18
#define BGR_FIGURE_POLYLINE 19

// A figure of a data point or element: what it reports and the style it
// owns (null: its owner's).
struct BgrDataFigure : BgrFigure {
  uint32_t kind{}, kind2{};
  BgrSeries* series{};
  int32_t item{};

  BgrDataFigure(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrElement* owner, BgrListNode** list, uint32_t k, uint32_t k2,
                BgrSeries* ser, int32_t it, uint32_t hide, int32_t order)
      : BgrFigure(p, s, owner, list, k, k2, hide, order), kind(k), kind2(k2), series(ser), item(it) {}
};

// The common start of every build: the old painters deleted. And its end:
// registered at once when asked.
#define BGR_FIGURE_CLASS(name, code)                                                     \
  int32_t ClassCode() const override { return code; }                                   \
  int32_t BuildPainters(int32_t registerNow) override;                                   \
  using BgrDataFigure::BgrDataFigure

struct BgrMarkerFigure final : BgrDataFigure {
  int32_t x{}, y{}, width{}, height{};
  uint32_t colourRole{};
  BgrSymbolBitmapRef* symbol{};
  BgrStyle* style{};
  BGR_FIGURE_CLASS(BgrMarkerFigure, BGR_FIGURE_MARKER);
  ~BgrMarkerFigure() override;
};

struct BgrBarFigure final : BgrDataFigure {
  int32_t x{}, y{}, width{}, height{}, depth{};
  uint32_t colourRole{};
  uint32_t solid{};
  BgrStyle* style{};
  BGR_FIGURE_CLASS(BgrBarFigure, BGR_FIGURE_BAR);
  ~BgrBarFigure() override;
};

struct BgrSliceFigure final : BgrDataFigure {
  int32_t cx{}, cy{}, radius{};
  double endAngle{}, startAngle{};
  BgrStyle* style{};
  BGR_FIGURE_CLASS(BgrSliceFigure, BGR_FIGURE_SLICE);
  ~BgrSliceFigure() override;
};

struct BgrLineFigure final : BgrDataFigure {
  int32_t x1{}, y1{}, x2{}, y2{};
  uint32_t lineStyle{}, colourRole{};
  BgrStyle* style{};
  BGR_FIGURE_CLASS(BgrLineFigure, BGR_FIGURE_LINE);
  ~BgrLineFigure() override;
  // The end points are kept as 16-bit values.
  void SetPoints(int32_t ax, int32_t ay, int32_t bx, int32_t by);
};

struct BgrAreaFigure final : BgrDataFigure {
  POINT* points{};
  int32_t count{};
  uint32_t colourRole{};
  BgrStyle* style{};
  BGR_FIGURE_CLASS(BgrAreaFigure, BGR_FIGURE_AREA);
  ~BgrAreaFigure() override;
  // An own copy of the points: 0, or -1 without memory (count 0).
  int32_t SetPoints(int32_t n, const POINT* pts);
};

struct BgrRectFigure final : BgrDataFigure {
  int32_t x{}, y{}, width{}, height{};
  uint32_t colourRole{};
  BgrStyle* style{};
  BGR_FIGURE_CLASS(BgrRectFigure, BGR_FIGURE_RECT);
  ~BgrRectFigure() override;
};

struct BgrQuadOutlineFigure final : BgrDataFigure {
  BgrPoint3 corners[4];
  uint32_t lineStyle{}, colourRole{};
  BgrStyle* style{};
  BGR_FIGURE_CLASS(BgrQuadOutlineFigure, BGR_FIGURE_QUAD_OUTLINE);
  ~BgrQuadOutlineFigure() override;
};

struct BgrLine3DFigure final : BgrDataFigure {
  BgrPoint3 p1, p2;
  uint32_t lineStyle{}, colourRole{};
  BgrStyle* style{};
  BGR_FIGURE_CLASS(BgrLine3DFigure, BGR_FIGURE_LINE3D);
  ~BgrLine3DFigure() override;
};

struct BgrQuadFigure final : BgrDataFigure {
  BgrPoint3 corners[4];
  uint32_t colourRole{};
  BgrStyle* style{};
  BGR_FIGURE_CLASS(BgrQuadFigure, BGR_FIGURE_QUAD);
  ~BgrQuadFigure() override;
};

struct BgrLeader3DFigure final : BgrDataFigure {
  int32_t x{}, y{};
  BgrPoint3 end;
  uint32_t lineStyle{}, colourRole{};
  BgrStyle* style{};
  BGR_FIGURE_CLASS(BgrLeader3DFigure, BGR_FIGURE_LEADER3D);
  ~BgrLeader3DFigure() override;
};

// The band under a 3D line segment from a (left end) to b (right end).
struct BgrRibbonFigure final : BgrDataFigure {
  BgrPoint3 a, b;
  int32_t depth{};
  BgrStyle* style{};
  BGR_FIGURE_CLASS(BgrRibbonFigure, BGR_FIGURE_RIBBON);
  ~BgrRibbonFigure() override;
};

// A closed outline extruded from z to z + depth.
struct BgrSlabFigure final : BgrDataFigure {
  int32_t z{}, depth{};
  POINT* points{};
  int32_t count{};
  BgrStyle* style{};
  BGR_FIGURE_CLASS(BgrSlabFigure, BGR_FIGURE_SLAB);
  ~BgrSlabFigure() override;
  // An own copy of the outline, closed by a copy of the first point when it
  // is open: 0, or -1 without memory (count 0).
  int32_t SetPoints(int32_t n, const POINT* pts);
};

struct BgrPolylineFigure final : BgrDataFigure {
  POINT* points{};
  int32_t count{};
  uint32_t lineStyle{}, colourRole{};
  BgrStyle* style{};
  BGR_FIGURE_CLASS(BgrPolylineFigure, BGR_FIGURE_POLYLINE);
  ~BgrPolylineFigure() override;
  int32_t SetPoints(int32_t n, const POINT* pts);
};

// A text of the graph, owned by the figure with its clip polygon.
struct BgrTextFigure final : BgrDataFigure {
  int32_t x{}, y{}, boxLeft{}, boxTop{}, boxWidth{}, boxHeight{};
  uint32_t align{}, valign{};
  BgrValue* text{};
  POINT* clipPoints{};
  int32_t clipCount{};
  BGR_FIGURE_CLASS(BgrTextFigure, BGR_FIGURE_TEXT);
  ~BgrTextFigure() override;
  // The first painter draws the text at its logical position.
  int32_t PaintUnmapped() override;
  // An own copy of the clip polygon (none for count 0): 0, or -1 without
  // memory.
  int32_t SetClip(int32_t count, const POINT* points);
};

// A text that follows a side of the 3D plot box.
struct BgrText3DFigure final : BgrDataFigure {
  int32_t x{}, y{}, z{}, offsetX{}, offsetY{}, boxLeft{}, boxTop{}, boxWidth{}, boxHeight{};
  uint32_t align{}, valign{};
  BgrValue* text{};
  POINT* clipPoints{};
  int32_t clipCount{};
  BGR_FIGURE_CLASS(BgrText3DFigure, BGR_FIGURE_TEXT3D);
  ~BgrText3DFigure() override;
  int32_t SetClip(int32_t count, const POINT* points);
};

// The box of a 3D bar or column: (x, y, z) its front bottom-left corner.
struct BgrBar3DFigure final : BgrDataFigure {
  int32_t x{}, y{}, z{}, width{}, height{}, depth{};
  BgrStyle* style{};
  BGR_FIGURE_CLASS(BgrBar3DFigure, BGR_FIGURE_BAR3D);
  ~BgrBar3DFigure() override;
};

// The thick wedge of a 3D pie slice: (x, y, z) the centre of its front.
struct BgrSlice3DFigure final : BgrDataFigure {
  int32_t x{}, y{}, z{}, thickness{}, radius{};
  double startAngle{}, endAngle{};
  BgrStyle* style{};
  BGR_FIGURE_CLASS(BgrSlice3DFigure, BGR_FIGURE_SLICE3D);
  ~BgrSlice3DFigure() override;
};

// The arc pieces of a slice of radius r from a0 to a1: about one per five
// pixels of arc.
int32_t BgrArcPieces(double a0, double a1, int32_t radius);
// The point of a slice's arc at angle a (y downwards).
POINT BgrArcPoint(int32_t cx, int32_t cy, int32_t radius, double a);
