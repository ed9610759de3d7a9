// The business graph: type and 3D settings, three axes, categories and
// series, text elements with their label expressions, the legend, the scene
// of the last layout and the cached bitmap of the last drawing.
#pragma once

#include "bgrsettings.h"
#include "graph/api/bgraxis.h"
#include "graph/api/bgrdata.h"

struct obThis;
struct RZ_IMPORT_REQUEST;

// Text element ids: 0 and 8 the legend, 1 title, 2-4 the series, category
// and value axis titles, 5-7 their tick texts, 9 data and pie labels.
#define BGR_TEXT_ELEMENTS 10

// Families (the layouts that draw the types).
#define BGR_FAMILY_AREA 0
#define BGR_FAMILY_BAR 1
#define BGR_FAMILY_COLUMN 6
#define BGR_FAMILY_LINE 11
#define BGR_FAMILY_PIE 12
#define BGR_FAMILY_SCATTER 13

// Data modes: what the graph shows.
#define BGR_DATA_SUPPLIED 0
#define BGR_DATA_TEST 1
#define BGR_DATA_SAMPLE 2
#define BGR_DATA_SAMPLES 3

// One axis: its settings, its title and tick-label attributes, the scale
// it computes from the data.
struct BgrAxis : BgrElement {
  BgrGraph* graph;
  BgrTextValue* title;             // own attributes
  BgrAxisScale scale;              // id, auto scale, bounds, intervals, divisions, data type, units
  uint32_t valueType;              // 0 actual, 1 cumulative, 2 percentage, 3 cumulative percentage
  uint32_t frame, primaryLine, secondaryLine, majorGridLine, minorGridLine, dropLines, originLine;
  uint32_t majorTic, minorTic;     // 0 none, 1 inside, 2 outside, 3 both
  int32_t majorTicLength, minorTicLength;  // set by the layout
  uint32_t shadeBackEdge;
  BgrDisplayAttributes* labels;    // tick labels
  uint32_t ownsLabels;
  BgrValue* minimumValue;          // date-time bounds, or the first label of a text axis
  BgrValue* maximumValue;
  uint16_t labelEveryN;

  // On a private copy of the style; labels a copy of defaults with a
  // transparent background, the title on its own record.
  BgrAxis(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrGraph* owner, uint32_t id, BgrStyle* shared,
          BgrDisplayAttributes* defaults);
  BgrAxis(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrGraph* owner, BgrAxis& source);
  ~BgrAxis() override;
  int32_t Kind() const override { return 9 + (int32_t)scale.axisId; }

  // The alignment, rotation and data-type defaults of the graph's family.
  void ApplyOrientation();
  // 0, 1 already so, -1 refused (the data it invalidates is removed).
  int32_t SetDataType(uint32_t kind);
  int32_t GetExchange(BgrAxisSettings* record);
  int32_t SetExchange(const BgrAxisSettings* record);
  // Scales from the data's extremes (null for none).
  int32_t Scale(BgrValue* minimum, BgrValue* maximum);
  // 1 when a value of the kind may stand on the axis.
  bool Accepts(int32_t kind) const;
};

// Legend positions: 0 none, 1 left, 2 right, 3 top, 4 bottom.
struct BgrLegend : BgrElement {
  BgrDisplayAttributes* legendText;  // owned
  uint32_t legendPosition;

  BgrLegend(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrStyle* shared, BgrDisplayAttributes& text);
  BgrLegend(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrLegend& source, BgrStyle* target);
  ~BgrLegend() override { BgrDelete(legendText); }
  int32_t Kind() const override { return 8; }
};

// The frame rectangles of the last layout.
struct BgrLayoutRects : BgrObject {
  RECT rects[10];
  using BgrObject::BgrObject;
};

struct BgrGraph : BgrElement {
  HWND window;
  obThis* session;
  uint32_t type;
  uint32_t family;
  int32_t width, height;
  int32_t plotSize;
  int32_t plotCentreX, plotCentreY;
  BgrLegend* legend;
  uint32_t border;
  int32_t marginX, marginY;
  uint32_t xIsString;
  uint32_t dataMode;
  BgrTextValue* title;
  BgrDisplayAttributes* textDefaults;
  BgrLayoutRects* layoutRects;
  uint32_t is3D, solid, stacked;
  double overlap;  // 0..1
  double gap;      // 0..9.99
  int16_t elevation, rotation, perspective;
  double depth;    // 0.1..5.0
  uint32_t seriesSort;
  BgrAxis* axes[3];
  BgrCategoryList* categories;
  BgrPtrVector* seriesList;  // of BgrSeries, owned
  uint32_t allowDataTypeChange;
  HWND anchorWindow;
  uint32_t anchorOwned;
  uint16_t anchorColumns[9];
  BgrDisplayAttributes* labelText;
  uint32_t dirty;
  uint32_t laidOut;
  HBITMAP bitmap;

  // Built-in defaults: a column graph titled "(なし)".
  BgrGraph(KVSTG_POOL* p, KVSTG_SUBPOOL* s, obThis* C, HWND owner, int32_t w, int32_t h);
  // From a graph control's definition record.
  BgrGraph(KVSTG_POOL* p, KVSTG_SUBPOOL* s, obThis* C, const BgrGraphSettings& settings);
  // A copy of source (C null: the source's session).
  BgrGraph(KVSTG_POOL* p, KVSTG_SUBPOOL* s, BgrGraph& source, obThis* C);
  ~BgrGraph() override;

  // What the 3D painters read of the projection.
  int32_t ChartWidth() const;
  int32_t ChartHeight() const;
  int32_t DepthPixels() const;

  BgrAxis* Axis(int32_t index) const { return index >= 0 && index <= 2 ? axes[index] : nullptr; }
  BgrSeries* SeriesAt(int32_t n) const { return seriesList ? (BgrSeries*)seriesList->Get(n) : nullptr; }
  int32_t SeriesCount() const { return seriesList ? seriesList->count : 0; }
  // The display attributes of a text element, null for an invalid id.
  BgrDisplayAttributes* TextAttributes(int32_t element) const;
  void MarkDirty() { dirty = 1; }
  // 0 changed, 1 already that type.
  int32_t SetType(uint32_t newType, bool withTestData);
  // The type's flags and view defaults; -1 for a type above 16.
  int32_t ApplyTypeDefaults();
  // Test or sample data again when shown: 0, or 1 for supplied data.
  int32_t RefreshSampleData();
  bool AllowsOverlays() const;
  // The axes' data-type admission.
  int32_t EnsureDataType(int32_t axis, uint32_t kind);
  int32_t EnsureDataTypes(uint32_t categoryKind, uint32_t valueKind);

  // Series of the graph: the position or -1.
  int32_t CreateSeries(const char* name, int32_t position);
  int32_t DestroySeries(int32_t position);
  int32_t FindSeries(const char* name) const;
  void RecolourSeries();
  // The larger of the category count and the longest series.
  int32_t MaxItemCount() const;
  // Removes by what: 0 everything, 1 the series (categories kept), 2 the
  // data points and categories, 3 the data points. -1 for another what.
  int32_t Reset(int32_t what);

  // The default label expressions (every element, or only empty ones).
  void ResetLabelExpressions();
  void SetDefaultLabelExpressions();

  // Size setters: store, drop the bitmap. 0, or 1 unchanged.
  int32_t SetWidth(int32_t w);
  int32_t SetHeight(int32_t h);
  // Deletes the bitmap and marks the graph dirty.
  void DropBitmap();

  // Drawing. The layout pass paints into the scene's target; the drawing
  // steps of the frame, axes and families run inside it (graphshow.cpp).
  int32_t Layout();
  // Into the cached bitmap: 0, or -1 (dirty stays) when none can be made.
  int32_t RenderToBitmap(HDC reference);
  int32_t Show(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h);
  int32_t ShowDirect(HDC reference, HDC target, int32_t x, int32_t y, int32_t w, int32_t h);
  int32_t CopyToClipboard();
  int32_t SetTitle(const char* text);

  // Points from tab-separated rows (series, category or x, value): the rows
  // imported, or a negative code.
  int32_t Import(RZ_IMPORT_REQUEST* request);
  // Points as rows through the export writer of the format (the user asked
  // for the file when none is named; a negative headings writes a heading
  // row): the writer's end, 1 cancelled, -1 failed.
  int32_t Save(const char* file, int16_t format, int16_t headings);

  // The expression anchor: a hidden control whose one row holds the graph's
  // variables and whose computed fields are the text elements' expressions.
  // 0; -1 not compiled or created; -2 no row; a source failure - 20.
  int32_t BuildAnchor(int32_t option);
  // Destroys the expression anchor when the graph owns it.
  void DestroyOwnedAnchor();
  // Row 1 of the anchor: 0, or -1 without anchor (-2, -3 missing parts).
  int32_t FillGraphValues();
  int32_t FillSeriesValues(int32_t series);
  int32_t FillCategoryValues(int32_t category);
  int32_t FillPointValues(int32_t series, int32_t point);
  // 0 expression, 1 literal text, -1 refused (null: the element's own).
  int32_t SetExpression(int32_t element, const char* text);
  int32_t SetFormat(int32_t element, const char* text);
  // The value of a text element read from the anchor's row into buffer,
  // formatted by the element's attributes: the buffer, or null.
  char* ElementText(int32_t element, char* buffer, int32_t size);

 private:
  void CreateParts();
  void SetDefaults();
};

// Fills the graph with test data (3 series, 1 in the pie family) or sample
// data (several: 3 series, else 1): 0, or the series creation's negative
// answer.
int32_t BgrFillData(BgrGraph* graph, bool test, bool several);

// Where and how a graph's points are saved: the file (up to 127
// characters), the format code and whether a heading row is written.
struct BgrSaveRequest {
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* subPool;
  char file[128];
  int32_t format;
  int32_t headings;
};

// The file dialog on the engine's template 2000 for a save request (title
// and filter string resources; the filter's last character separates its
// parts): 0 with the request's file, format and headings the user chose;
// -1 cancelled or failed; -4, -5 the title or filter cannot be loaded.
int32_t BgrSaveAsDialog(HWND window, BgrSaveRequest* request, UINT titleId, UINT filterId);

// A new value of the data type from an imported text on the attributes:
// 0, or -1 when the text is no value of that type.
int32_t BgrImportTextValue(BgrGraph* graph, BgrDisplayAttributes* attributes, const char* text, BgrValue** out,
                           uint32_t kind);

// Module state of the calling thread: the last graph created, re-created or
// copied (kept after its destruction).
BgrGraph* BgrLastGraph();
void BgrRememberGraph(BgrGraph* graph);
