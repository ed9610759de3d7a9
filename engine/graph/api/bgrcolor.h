// Graph colours: colour words with system-colour flags, the brushes and pens
// made from them and shared through the scene's caches, styles of three
// colours and a fill, and the selections painters make around a drawing.
#pragma once

#include "graph/api/bgrbase.h"

struct BgrGraph;
struct BgrView;
struct BgrPainter;
struct BgrFigure;

// The colour-word flags: bit 29 a transparent background, the others the
// system colours BgrResolveColor reads.
#define BGR_COLOR_TRANSPARENT 0x20000000u
#define BGR_COLOR_FLAGS 0xFF000000u

// The drawing state of a graph: what the layout measured and painted with,
// its lists, and the caches of brushes, pens and bitmaps every layout shares.
struct BgrScene : BgrObject {
  BgrGraph* graph;
  HDC referenceDC;
  HDC targetDC;
  BgrView* view;  // made by the first layout pass, deleted with the scene
  BgrListNode* penCache;
  BgrListNode* brushCache;
  BgrListNode* vertices;
  BgrListNode* bitmapCache;
  BgrListNode* figures;
  BgrListNode* painters;
  BgrListNode* flatList;
  BgrListNode* depthList;
  uint32_t state;

  BgrScene(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrGraph* owner);
  ~BgrScene() override;
  BgrScene(const BgrScene&) = delete;
  BgrScene& operator=(const BgrScene&) = delete;
  // Every node of the pen, brush and bitmap caches deleted, whatever its use
  // count, with its GDI object.
  void ReleaseCaches();

  // The display lists: flat painters by descending order (none last, equal
  // orders as they came), spatial ones from the farthest to the nearest.
  void AddFlat(BgrPainter* painter);
  void AddSpatial(BgrPainter* painter);
  // Every display node of the painter taken out of both lists.
  void RemovePainter(BgrPainter* painter);
  // Vertices projected, both lists rebuilt from the painter list; the state
  // becomes 1 (paint).
  void RebuildDisplayLists();
  // The depth list, then the flat list painted into targetDC; state 0.
  void PaintAll();
  void ClearDisplayLists();
  // Display nodes, figures, painters and vertices deleted, in that order.
  void Clear();
  // Runs the render states from runState (5: from the stored one): 4 clears
  // the scene, 3 builds every figure's painters, 2 rebuilds the display
  // lists, 1 paints them. 1 when the run ended by clearing, else 0.
  int32_t Run(uint32_t runState);
  // The figure of the topmost painter the device point hits: 0, or -1 (null).
  int32_t HitTest(int32_t x, int32_t y, BgrFigure** figure);
};

// A shared brush or pen of the scene's caches.
struct BgrGdiNode : BgrListNode {
  uint32_t rgb;      // resolved, top byte 0
  uint32_t pattern;  // brush: the fill code; pen: the pen style word
  HGDIOBJ handle;

  using BgrListNode::BgrListNode;
  ~BgrGdiNode() override {
    if (handle) DeleteObject(handle);
  }
};

// The system-colour rule: the first of bits 31, 25, 28, 30, 26 and 27 set
// names the system colour whose RGB replaces the word's (bit 27: the index
// in the low 16 bits); the flag byte stays. Other words are unchanged.
uint32_t BgrResolveColor(uint32_t word);
// Entry n modulo 14 of the default series palette.
uint32_t BgrDefaultColor(int32_t n);

// One colour of a style with the GDI objects made from it.
struct BgrColor : BgrObject {
  uint32_t color;
  uint32_t fill;  // 0 solid, 1 to 6 the hatch styles 0 to 5
  BgrGdiNode* brush;
  BgrGdiNode* monoBrush;
  BgrPtrVector* pens;
  BgrPtrVector* monoPens;
  BgrScene* scene;

  BgrColor(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrScene* sc, uint32_t word, uint32_t code);
  ~BgrColor() override;
  BgrColor(const BgrColor&) = delete;
  BgrColor& operator=(const BgrColor&) = delete;

  // 0 changed, 1 already so. A change releases the brushes and pens.
  int32_t SetColor(uint32_t word);
  int32_t SetFill(uint32_t code);
  // The word resolved now (stored, releasing the GDI objects on a change).
  uint32_t Resolve();
  HBRUSH Brush();
  // Black and white for monochrome devices: white for a transparent or
  // white colour, else a black hatch by the fill or the palette entry.
  HBRUSH MonoBrush();
  // A pen of the style word (low byte the style, bits 8-15 the signed width)
  // in this colour, or black when mono.
  HPEN Pen(uint32_t styleWord, bool mono);
  void Release();
};

// Foreground, background and shade colours with one fill pattern.
struct BgrStyle : BgrObject {
  BgrColor* foreground;
  BgrColor* background;
  BgrColor* shade;
  uint32_t fill;
  BgrScene* scene;

  BgrStyle(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrScene* sc, uint32_t fore, uint32_t back, uint32_t shadeWord,
           uint32_t code);
  // A copy of the other style's resolved colours (written back into it),
  // its fill and scene.
  BgrStyle(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrStyle& other);
  ~BgrStyle() override;
  BgrStyle(const BgrStyle&) = delete;
  BgrStyle& operator=(const BgrStyle&) = delete;

  // 1 when the fill is already the code, else 0 with the code on all three.
  int32_t SetFill(uint32_t code);
  // Part 0 foreground, 1 background, 2 shade; null for another.
  BgrColor* Part(int32_t part) const;
};

// What a painter changed in the target device context.
struct BgrDcState : BgrObject {
  uint32_t savedBkColor;
  uint16_t savedBkMode;
  HGDIOBJ previousBrush;
  HGDIOBJ previousPen;

  using BgrObject::BgrObject;
};

// The selections take the style that paints; painters without a style of
// their own hand in their owner element's (BgrPainter::PaintStyle).
// A device context of at most two colours.
bool BgrIsMonochrome(HDC dc);
// The brush and outline pen of an area of the style's part selected into the
// target: 0, or -1 for an unknown part (the background already saved).
int32_t BgrSelectFill(HDC referenceDC, HDC targetDC, BgrDcState* state, int32_t part, BgrStyle* style);
void BgrRestoreFill(HDC targetDC, const BgrDcState* state);
// The pen of a line of the style's part: 0, or -1 for an unknown part.
int32_t BgrSelectLine(HDC referenceDC, HDC targetDC, BgrDcState* state, int32_t part, uint32_t styleWord,
                      BgrStyle* style);
void BgrRestoreLine(HDC targetDC, const BgrDcState* state);
// The graph's background, framed in the foreground when border is set.
void BgrFillGraphBackground(BgrStyle* style, HDC targetDC, int32_t width, int32_t height, bool border);
void BgrFillRect(BgrStyle* style, HDC targetDC, int32_t left, int32_t top, int32_t width, int32_t height,
                 bool frame);
