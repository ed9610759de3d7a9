// The graph's exports: lifetime (each graph in a sub-pool of its own), the
// type, 3D and bar settings with their clamps, colours and fill of the
// graph's style, title, legend, data types, sorts, resets and test data.
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrtext.h"
#include "kvcrt.h"

namespace {

// Exported C entry points that check their arguments, then store into a BgrGraph or hand the work
// to its methods. Creation and copying run through create, which gives the graph a sub-pool that
// BGR_DestroyGraph later frees whole. Marking the graph dirty makes the next BgrGraph::Show lay it
// out again instead of copying the cached bitmap. Colour and fill changes go through OwnStyle,
// reads go to the current style. Without a graph, calls that return a status answer -1, while
// those that return a pointer or a colour answer null or 0.
int32_t round_percent(double fraction) { return (int32_t)(fraction * 100 + 0.5); }

// value clamped to lo..hi: 0, or 1 when it had to be clamped.
template <class T>
int32_t clamp_into(T* field, int32_t value, int32_t lo, int32_t hi) {
  *field = (T)(value < lo ? lo : value > hi ? hi : value);
  // Both bounds are in range: an elevation of 120 within -90..90 stores 90 and answers 1, while 90
  // itself answers 0.
  return value < lo || value > hi ? 1 : 0;
}

int32_t clamp_fraction(double* field, int32_t percent, int32_t lo, int32_t hi) {
  const int32_t answer = percent < lo || percent > hi ? 1 : 0;
  *field = (percent < lo ? lo : percent > hi ? hi : percent) * 0.01;
  return answer;
}

// A graph built in a new sub-pool of the pool by make, remembered as the
// last graph; null when the sub-pool cannot be had.
template <class Make>
BgrGraph* create(KVSTG_POOL* pool, Make make) {
  if (!pool) return nullptr;
  KVSTG_SUBPOOL* sub = kvstg_new_pool(pool);
  if (!sub) return nullptr;
  // home carries the parent pool and the sub-pool to BgrNew; BGR_DestroyGraph needs the same pair
  // to free the graph.
  BgrObject home(pool, sub);
  BgrGraph* graph = make(home);
  if (!graph) {
    // Nothing else refers to the new sub-pool yet, so it has to be given back here or it stays
    // allocated until the parent pool goes.
    kvstg_free_pool(pool, sub);
    return nullptr;
  }
  // Reached on success alone, so a failed creation leaves the previous graph as the answer of
  // BGR_GetLastGraph.
  BgrRememberGraph(graph);
  return graph;
}

// C is null when BGR_CopyGraph copies within the source's own pool; BGR_CopyGraphAcrossStorage
// passes the caller's C and pool. Either way the copy becomes the last graph and needs its own
// BGR_DestroyGraph.
BgrGraph* copy(BgrGraph* graph, obThis* C, KVSTG_POOL* pool) {
  return create(pool, [&](const BgrObject& home) { return BgrNew<BgrGraph>(home, *graph, C); });
}

// A colour of the graph's style set on its private style: 0 or 1.
int32_t set_colour(BgrGraph* g, int32_t part, uint32_t colour, bool refresh) {
  if (!g || !g->style) return -1;
  BgrStyle* own = g->OwnStyle();
  if (!own) return -1;
  const int32_t answer = own->Part(part)->SetColor(colour);
  // The refill runs after the colour is in place, so test or sample data is built with the new
  // style. A graph in another data mode keeps its data, as RefreshSampleData then does nothing but
  // answer 1.
  if (refresh) g->RefreshSampleData();
  g->MarkDirty();
  return answer;
}

// A missing graph or style answers 0, which a caller cannot tell from a colour that resolves to 0.
uint32_t get_colour(BgrGraph* g, int32_t part) {
  return g && g->style ? g->style->Part(part)->Resolve() : 0;
}

// A plain setting stored: 0, the graph marked dirty (-1 for no graph).
int32_t store(BgrGraph* g, uint32_t BgrGraph::*field, int32_t value) {
  if (!g) return -1;
  g->*field = (uint32_t)value;
  g->MarkDirty();
  return 0;
}

// Axis 0 is the series, 1 the category and 2 the value axis, as the exports below pass them.
// Answers -1 for no graph or a locked one, -2 for no such axis, 1 when the kind is already set,
// otherwise what the axis answers.
int32_t set_data_type(BgrGraph* g, int32_t axis, uint32_t kind) {
  if (!g) return -1;
  // The lock is tested before the kind, so a locked graph refuses even the kind the axis already
  // has. EnsureDataType tests in the other order and accepts it.
  if (!g->allowDataTypeChange) return -1;
  BgrAxis* a = g->Axis(axis);
  if (!a) return -2;
  if (a->scale.dataType == kind) return 1;
  return a->SetDataType(kind);
}

// The caller's kind is written only when the answer is 0.
int32_t get_data_type(BgrGraph* g, int32_t axis, uint32_t* kind) {
  if (!g || !kind || !g->Axis(axis)) return -1;
  *kind = g->Axis(axis)->scale.dataType;
  return 0;
}


// Sort callback of BGR_SetSeriesSort, with order pointing at the requested sort order. Series
// without a name compare as empty text, and case is ignored.
int KVAPI compare_series(void* order, void* a, void* b) {
  const BgrSeries* x = (const BgrSeries*)a;
  const BgrSeries* y = (const BgrSeries*)b;
  const int c = _mbsicmp((const unsigned char*)(x->name && x->name->text ? x->name->text : ""),
                         (const unsigned char*)(y->name && y->name->text ? y->name->text : ""));
  // Order 2 reverses the sign for a descending sort; equal names stay 0 either way.
  return *(uint32_t*)order == 2 ? -c : c;
}

}  // namespace

extern "C" {

KVEXPORT BgrGraph* KVAPI BGR_CreateGraph(obThis* C, KVSTG_POOL* pool, HWND window, int32_t width, int32_t height) {
  return create(pool, [&](const BgrObject& home) { return BgrNew<BgrGraph>(home, C, window, width, height); });
}

KVEXPORT BgrGraph* KVAPI BGR_ReCreateGraph(obThis* C, KVSTG_POOL* pool, const BgrGraphSettings* settings) {
  // The creating lambda dereferences settings, so null has to be turned away before a sub-pool is
  // taken.
  if (!settings) return nullptr;
  return create(pool, [&](const BgrObject& home) { return BgrNew<BgrGraph>(home, C, *settings); });
}

KVEXPORT BgrGraph* KVAPI BGR_CopyGraph(BgrGraph* graph) { return graph ? copy(graph, nullptr, graph->pool) : nullptr; }

KVEXPORT BgrGraph* KVAPI BGR_CopyGraphAcrossStorage(BgrGraph* graph, obThis* C, KVSTG_POOL* pool) {
  return graph ? copy(graph, C, pool) : nullptr;
}

KVEXPORT BgrGraph* KVAPI BGR_GetLastGraph(void) { return BgrLastGraph(); }

KVEXPORT int32_t KVAPI BGR_DestroyGraph(BgrGraph* graph) {
  if (!graph) return -1;
  // The pool goes at once; what lives outside it goes first: the GDI
  // objects of the caches, the bitmap and an anchor window the graph owns.
  if (graph->scene) graph->scene->ReleaseCaches();
  graph->DropBitmap();
  graph->DestroyOwnedAnchor();
  // The graph itself lies in this sub-pool: its pointer is dead after the call, and nothing may be
  // read from it.
  kvstg_free_pool(graph->pool, graph->subPool);
  return 0;
}

KVEXPORT int32_t KVAPI BGR_SetGraphType(BgrGraph* graph, int32_t type) {
  return graph ? graph->SetType((uint32_t)type, false) : -1;
}

KVEXPORT int32_t KVAPI BGR_GetGraphType(BgrGraph* graph) { return graph ? (int32_t)graph->type : -1; }

KVEXPORT int32_t KVAPI BGR_Set3D(BgrGraph* graph, int32_t flag) {
  if (!graph) return -1;
  const uint32_t t = graph->type;
  // Switching 3D on is limited to these types; switching it off is accepted for every type.
  if (flag && t != 2 && t != 7 && t != 14 && t != 15 && t != 16) return -1;
  graph->is3D = flag ? 1 : 0;
  graph->MarkDirty();
  return 0;
}

KVEXPORT int32_t KVAPI BGR_Get3D(BgrGraph* graph) { return graph ? (int32_t)graph->is3D : -1; }

KVEXPORT int32_t KVAPI BGR_Set3DObjects(BgrGraph* graph, int32_t flag) { return store(graph, &BgrGraph::solid, flag); }

KVEXPORT int32_t KVAPI BGR_Get3DObjects(BgrGraph* graph) { return graph ? (int32_t)graph->solid : -1; }

KVEXPORT int32_t KVAPI BGR_SetStacked(BgrGraph* graph, int32_t flag) { return store(graph, &BgrGraph::stacked, flag); }

KVEXPORT int32_t KVAPI BGR_GetStacked(BgrGraph* graph) { return graph ? (int32_t)graph->stacked : -1; }

KVEXPORT int32_t KVAPI BGR_SetElevation(BgrGraph* graph, int32_t degrees) {
  if (!graph) return -1;
  // Marked before the clamp and without comparing values, so setting the same angle again also
  // costs a new layout.
  graph->MarkDirty();
  return clamp_into(&graph->elevation, degrees, -90, 90);
}

KVEXPORT int32_t KVAPI BGR_GetElevation(BgrGraph* graph) { return graph ? graph->elevation : -1; }

KVEXPORT int32_t KVAPI BGR_SetRotation(BgrGraph* graph, int32_t degrees) {
  if (!graph) return -1;
  graph->MarkDirty();
  return clamp_into(&graph->rotation, degrees, -90, 90);
}

KVEXPORT int32_t KVAPI BGR_GetRotation(BgrGraph* graph) { return graph ? graph->rotation : -1; }

KVEXPORT int32_t KVAPI BGR_SetPerspective(BgrGraph* graph, int32_t perspective) {
  if (!graph) return -1;
  graph->MarkDirty();
  // The lower bound is 1, so a perspective of 0 is stored as 1 and answers 1.
  return clamp_into(&graph->perspective, perspective, 1, 100);
}

KVEXPORT int32_t KVAPI BGR_GetPerspective(BgrGraph* graph) { return graph ? graph->perspective : -1; }

KVEXPORT int32_t KVAPI BGR_SetDepth(BgrGraph* graph, int32_t percent) {
  if (!graph) return -1;
  graph->MarkDirty();
  return clamp_fraction(&graph->depth, percent, 10, 500);
}

KVEXPORT int32_t KVAPI BGR_GetDepth(BgrGraph* graph) { return graph ? round_percent(graph->depth) : -1; }

KVEXPORT int32_t KVAPI BGR_SetGap(BgrGraph* graph, int16_t percent) {
  if (!graph) return -1;
  graph->MarkDirty();
  // A gap may exceed the full width: 150 percent is stored as 1.5, up to 9.99 for 999.
  return clamp_fraction(&graph->gap, percent, 0, 999);
}

KVEXPORT int32_t KVAPI BGR_GetGap(BgrGraph* graph) { return graph ? round_percent(graph->gap) : -1; }

KVEXPORT int32_t KVAPI BGR_SetOverlap(BgrGraph* graph, int16_t percent) {
  // Overlap is accepted for types 1 and 6; with another type the stored value stays as it was and
  // the graph is not marked dirty.
  if (!graph || (graph->type != 1 && graph->type != 6)) return -1;
  graph->MarkDirty();
  return clamp_fraction(&graph->overlap, percent, 0, 100);
}

KVEXPORT int32_t KVAPI BGR_GetOverlap(BgrGraph* graph) { return graph ? round_percent(graph->overlap) : -1; }

KVEXPORT int32_t KVAPI BGR_SetColor(BgrGraph* graph, uint32_t colour) { return set_colour(graph, 0, colour, true); }
// Same effect as BGR_SetColor: the graph's style is set, and series are not visited here.
KVEXPORT int32_t KVAPI BGR_SetAllColors(BgrGraph* graph, uint32_t colour) { return BGR_SetColor(graph, colour); }
KVEXPORT int32_t KVAPI BGR_SetBkColor(BgrGraph* graph, uint32_t colour) { return set_colour(graph, 1, colour, true); }
KVEXPORT int32_t KVAPI BGR_SetAllBkColors(BgrGraph* graph, uint32_t colour) { return BGR_SetBkColor(graph, colour); }

// Part 2 is set without refilling test or sample data, unlike the fore and back colours.
KVEXPORT int32_t KVAPI BGR_SetShadeColor(BgrGraph* graph, uint32_t colour) {
  if (graph) graph->MarkDirty();
  return set_colour(graph, 2, colour, false);
}

KVEXPORT uint32_t KVAPI BGR_GetColor(BgrGraph* graph) { return get_colour(graph, 0); }
KVEXPORT uint32_t KVAPI BGR_GetBkColor(BgrGraph* graph) { return get_colour(graph, 1); }
KVEXPORT uint32_t KVAPI BGR_GetShadeColor(BgrGraph* graph) { return get_colour(graph, 2); }

KVEXPORT int32_t KVAPI BGR_SetFill(BgrGraph* graph, uint32_t fill) {
  if (!graph || !graph->style) return -1;
  BgrStyle* own = graph->OwnStyle();
  if (!own) return -1;
  // An answer of 1 is passed on before the dirty mark, so the cached bitmap stays in use.
  if (own->SetFill(fill) == 1) return 1;
  graph->MarkDirty();
  return 0;
}

KVEXPORT uint32_t KVAPI BGR_GetFill(BgrGraph* graph) { return graph && graph->style ? graph->style->fill : 0; }

KVEXPORT const char* KVAPI BGR_GetTitle(BgrGraph* graph) {
  const char* text = nullptr;
  // text stays null without a graph or a title, and that null is the answer.
  if (graph && graph->title) graph->title->GetText(&text);
  return text;
}

KVEXPORT int32_t KVAPI BGR_SetLegend(BgrGraph* graph, int32_t position) {
  if (!graph || !graph->legend) return -1;
  graph->legend->legendPosition = (uint32_t)position;
  graph->MarkDirty();
  return 0;
}

KVEXPORT int32_t KVAPI BGR_GetLegend(BgrGraph* graph) {
  return graph && graph->legend ? (int32_t)graph->legend->legendPosition : -1;
}

KVEXPORT int32_t KVAPI BGR_SetBorder(BgrGraph* graph, int32_t flag) { return store(graph, &BgrGraph::border, flag); }

KVEXPORT int32_t KVAPI BGR_GetBorder(BgrGraph* graph) { return graph ? (int32_t)graph->border : -1; }

KVEXPORT int32_t KVAPI BGR_SetXisString(BgrGraph* graph, int32_t flag) { return store(graph, &BgrGraph::xIsString, flag); }

KVEXPORT int32_t KVAPI BGR_GetXisString(BgrGraph* graph) { return graph ? (int32_t)graph->xIsString : -1; }

KVEXPORT int32_t KVAPI BGR_SetSeriesDataType(BgrGraph* graph, uint32_t kind) { return set_data_type(graph, 0, kind); }
KVEXPORT int32_t KVAPI BGR_SetCategoryDataType(BgrGraph* graph, uint32_t kind) {
  return set_data_type(graph, 1, kind);
}
KVEXPORT int32_t KVAPI BGR_SetValueDataType(BgrGraph* graph, uint32_t kind) { return set_data_type(graph, 2, kind); }
KVEXPORT int32_t KVAPI BGR_GetSeriesDataType(BgrGraph* graph, uint32_t* kind) { return get_data_type(graph, 0, kind); }
KVEXPORT int32_t KVAPI BGR_GetCategoryDataType(BgrGraph* graph, uint32_t* kind) {
  return get_data_type(graph, 1, kind);
}
KVEXPORT int32_t KVAPI BGR_GetValueDataType(BgrGraph* graph, uint32_t* kind) { return get_data_type(graph, 2, kind); }

KVEXPORT int32_t KVAPI BGR_SetAllowDataTypeChange(BgrGraph* graph, int32_t flag) {
  if (!graph) return -1;
  // No dirty mark: the flag governs later type changes and alters nothing already drawn.
  graph->allowDataTypeChange = (uint32_t)flag;
  return 0;
}

KVEXPORT int32_t KVAPI BGR_SetSeriesSort(BgrGraph* graph, int32_t order) {
  if (!graph) return -1;
  // Asking for the current order ends here, without a refill, a sort or a new layout.
  if ((uint32_t)order == graph->seriesSort) return 0;
  graph->MarkDirty();
  graph->seriesSort = (uint32_t)order;
  // Test and sample data are filled again under the new order instead of being sorted;
  // RefreshSampleData answers 1 when the graph keeps its data. Orders other than 1 and 2 leave the
  // series where they stand, and apply to series created later.
  if (graph->RefreshSampleData() == 1 && (order == 1 || order == 2)) graph->seriesList->Sort(compare_series, &order);
  return 0;
}

KVEXPORT int32_t KVAPI BGR_GetSeriesSort(BgrGraph* graph, uint32_t* order) {
  if (!graph || !order) return -1;
  *order = graph->seriesSort;
  return 0;
}

KVEXPORT int32_t KVAPI BGR_SetCategorySort(BgrGraph* graph, int32_t order) {
  return graph && graph->categories ? graph->categories->SetSortOrder((uint32_t)order) : -1;
}

KVEXPORT int32_t KVAPI BGR_GetCategorySort(BgrGraph* graph, uint32_t* order) {
  if (!graph || !order || !graph->categories) return -1;
  *order = graph->categories->sortOrder;
  return 0;
}

KVEXPORT int32_t KVAPI BGR_Reset(BgrGraph* graph, int32_t what) { return graph ? graph->Reset(what) : -1; }

KVEXPORT int32_t KVAPI BGR_CreateTestData(BgrGraph* graph) { return graph ? BgrFillData(graph, true, true) : -1; }

KVEXPORT int32_t KVAPI BGR_CreateSampleData(BgrGraph* graph, int32_t several) {
  // Any nonzero several asks for several series; test data passes true for both flags.
  return graph ? BgrFillData(graph, false, several != 0) : -1;
}

KVEXPORT int32_t KVAPI BGR_SetAxisValues(BgrGraph* graph, int32_t axis, const BgrAxisSettings* settings) {
  BgrAxis* a = graph ? graph->Axis(axis) : nullptr;
  if (!a || !settings) return -1;
  return a->SetExchange(settings);
}

KVEXPORT int32_t KVAPI BGR_SetDisplayAttributes(BgrGraph* graph, int32_t element,
                                                const BgrDisplayAttributeSettings* attributes) {
  BgrDisplayAttributes* a = graph ? graph->TextAttributes(element) : nullptr;
  if (!a || !attributes) return -1;
  // The attributes' current formatKind is handed back in, so the exchange is made under the kind
  // already set.
  const int32_t answer = a->SetExchange(attributes, a->formatKind);
  // A negative answer leaves the label expressions and the cached bitmap as they were.
  if (answer >= 0) {
    graph->SetDefaultLabelExpressions();
    graph->MarkDirty();
  }
  return answer;
}

}  // extern "C"
