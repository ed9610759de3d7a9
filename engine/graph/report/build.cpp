// Building a graph object's graph from the rows of its range, its cache,
// and the discards that make it build again.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzservices.h"
#include "graph/api/bgrexports.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "present/api/rznotify.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpresent.h"
#include "report_local.h"
#include "rows/api/rzrowstore.h"

namespace {

RZ_GRAPH_OBJ* graph_object(RZ_OBJECT* o) {
  return o && o->kind == RZ_OBJ_GRAPH ? reinterpret_cast<RZ_GRAPH_OBJ*>(o) : nullptr;
}

// Destroys the cached graphs and frees the cache, whatever the flags say.
void drop_cache(RZ_INSTANCE* in, RZ_GRAPH_OBJ* g) {
  // A count of 0 means there is no cache array, so a repeated discard does nothing.
  if (g->graph_count == 0) return;
  for (int32_t i = 0; i < g->graph_count; ++i) {
    if (RZ_GRAPH_CACHE_ENTRY* e = g->graph_cache[i]) {
      BGR_DestroyGraph(e->graph);
      kvstg_fee(in->pool, e);
      g->graph_cache[i] = nullptr;
    }
  }
  kvstg_fee(in->pool, g->graph_cache);
  g->graph_cache = nullptr;
  g->graph_count = 0;
}

bool printing(const RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_PRINTER_DC) != 0; }

// The group level a row begins (its outermost group's 0-based level), or
// -1 when no group begins there.
int32_t group_begun(const RZ_ROW_STORE* s, int32_t row) {
  // A row has trailer levels only where they were set up; a missing link anywhere on the way to
  // the header counts as no group beginning.
  const RZ_ROW_TRAILER* t = rzRowTrailer(s->primaryRows[row]);
  const RZ_ROW_LEVEL* lv = t->levels ? t->levels[s->levelIndex] : nullptr;
  return lv && lv->groupBreak && lv->groupBreak->header ? lv->groupBreak->header->level : -1;
}

// The rows [*first, *end) of the object's range at the current row.
void range_rows(RZ_INSTANCE* in, int16_t range, int32_t* first, int32_t* end) {
  RZ_ROW_STORE* s = in->row_store;
  *first = *end = 0;
  if (!s || s->primaryCount <= 0) return;
  if (range == 0) {
    *end = s->primaryCount;
  } else if (range < 0) {
    // A negative range takes the visible rows. lastVisible is inclusive, so it is held to the last
    // row and then raised by one to give the exclusive end.
    if (s->firstVisible < 0) return;
    *first = s->firstVisible;
    *end = (s->lastVisible < s->primaryCount ? s->lastVisible : s->primaryCount - 1) + 1;
    if (*end < *first) *end = *first;
  } else {
    const int32_t current = in->eval_row;
    if (current < 0 || current >= s->primaryCount) return;
    // Range 1 is the outermost group, level 0. A break of an outer level also bounds an inner
    // group, hence the test l <= level.
    const int32_t level = range - 1;
    auto begins = [&](int32_t r) {
      const int32_t l = group_begun(s, r);
      return l >= 0 && l <= level;
    };
    // Walks back to the row that begins the group, or to row 0, then on to the next beginning.
    // With groups starting at rows 0 and 3 of 7 and current row 5, the range is [3, 7).
    int32_t f = current;
    while (f > 0 && !begins(f)) --f;
    int32_t e = current + 1;
    while (e < s->primaryCount && !begins(e)) ++e;
    *first = f;
    *end = e;
  }
}

bool has_entries(const RZ_STATEMENT* list) { return rz_graph_list_entry(list, 0) != nullptr; }

// Feeds the graph from rows [first, end): their pointers stand in for the
// store's primary array for the time of the feed.
void feed(RZ_INSTANCE* in, RZ_GRAPH_OBJ* g, BgrGraph* graph, int32_t first, int32_t end) {
  RZ_ROW_STORE* s = in->row_store;
  const int32_t count = end - first;
  auto** copy = static_cast<RZ_ROW**>(kvstg_alc(in->pool, sizeof(RZ_ROW*) * count, nullptr));
  if (!copy) return;
  // rz_graph_feed_series may rearrange the primary rows in place, so it works on this copy and the
  // store's own order survives. The store's array must be put back before the copy is freed.
  memcpy(copy, s->primaryRows + first, sizeof(RZ_ROW*) * count);
  RZ_ROW** own = s->primaryRows;
  s->primaryRows = copy;
  const auto* series = reinterpret_cast<const RZ_STMT_LIST_T*>(g->series);
  // One pass for each series expression, and a single pass when there is none, so that a graph
  // without series is still fed.
  const int32_t passes = series && series->count > 0 ? series->count : 1;
  for (int32_t pass = 0; pass < passes; ++pass) rz_graph_feed_series(in, graph, g, count, static_cast<int16_t>(pass));
  s->primaryRows = own;
  kvstg_fee(in->pool, copy);
}

}  // namespace

// Answers the object's graph, which its cache owns; callers must not destroy it. A new graph is
// cached first, then given its settings, fed and announced to the host.
extern "C" BgrGraph* rzBuildGraph(RZ_INSTANCE* in, RZ_OBJECT* o, int32_t, int32_t width, int32_t height, HDC dc) {
  RZ_GRAPH_OBJ* g = graph_object(o);
  if (!g) return nullptr;
  // Only range 0 reuses the cache: the other ranges depend on the current or visible rows, so each
  // call builds them anew.
  if (g->range == 0 && g->graph_count > 0 && g->graph_cache[0]) {
    BgrGraph* cached = g->graph_cache[0]->graph;
    if (printing(in)) {
      rz_graph_apply_font_heights(in, g, cached, dc);
      // Remembers that the cached graph carries printer heights, so the next call for the screen
      // resets them once and later ones skip the work.
      g->graph_flags |= RZ_GRAPHF_PRINTER_FONTS;
    } else if (g->graph_flags & RZ_GRAPHF_PRINTER_FONTS) {
      rz_graph_apply_font_heights(in, g, cached, dc);
      g->graph_flags &= ~RZ_GRAPHF_PRINTER_FONTS;
    }
    return cached;
  }
  // The feed moves eval_row from group to group, so the caller's row is kept here and restored
  // before the host is notified.
  const int32_t currentRow = in->eval_row;
  int32_t first = 0, end = 0;
  range_rows(in, g->range, &first, &end);
  // The old graph goes before the new one is made, so a failure below leaves an empty cache and
  // not a stale graph.
  drop_cache(in, g);
  if (printing(in)) g->graph_flags |= RZ_GRAPHF_PRINTER_FONTS;
  else g->graph_flags &= ~RZ_GRAPHF_PRINTER_FONTS;
  // A graph that cannot be made caches nothing: the paint draws nothing.
  BgrGraph* graph = BGR_CreateGraph(in->runtime_context, in->pool, in->window, width, height);
  if (!graph) return nullptr;
  auto** cache = static_cast<RZ_GRAPH_CACHE_ENTRY**>(kvstg_alc(in->pool, sizeof(RZ_GRAPH_CACHE_ENTRY*), nullptr));
  auto* entry = static_cast<RZ_GRAPH_CACHE_ENTRY*>(kvstg_alc(in->pool, sizeof(RZ_GRAPH_CACHE_ENTRY), nullptr));
  if (!cache || !entry) {
    kvstg_fee(in->pool, cache);
    kvstg_fee(in->pool, entry);
    // The graph is not in the cache yet, so drop_cache could not reach it and it has to be
    // destroyed here.
    BGR_DestroyGraph(graph);
    return nullptr;
  }
  *entry = {0, graph};
  cache[0] = entry;
  g->graph_cache = cache;
  g->graph_count = 1;
  // Runs before the feed because the settings are evaluated at the current row, which the feed
  // changes.
  rz_graph_apply_settings(in, g, graph, dc);
  // Without rows, a category or a value, the graph keeps its settings but gets no points; it is
  // still cached and returned.
  if (end - first >= 1 && has_entries(g->category) && has_entries(g->values)) feed(in, g, graph, first, end);
  in->eval_row = currentRow;
  if (rzNotifyWanted(in, RZ_NOTIFY_GRAPHCREATE)) rzNotifyHost(in, RZ_NOTIFY_GRAPHCREATE);
  return graph;
}

extern "C" int rzDiscardGraphs(RZ_INSTANCE* in, RZ_OBJECT* o, void*) {
  RZ_GRAPH_OBJ* g = graph_object(o);
  // A graph flagged as building is kept, since its builder is still using it.
  if (g && !(g->graph_flags & RZ_GRAPHF_BUILDING)) drop_cache(in, g);
  return 0;
}

extern "C" void rzDiscardAllGraphs(RZ_INSTANCE* in) { rzForEachObject(in, nullptr, rzDiscardGraphs, RZ_OBJ_GRAPH); }

// Looks up only what is already cached and never builds, so the answer is null before the first
// build and after a discard.
extern "C" BgrGraph* rzGetGraphObject(RZ_INSTANCE* in, const char* name) {
  if (!in || !name || (in->state2 & RZ_SF2_NESTED)) return nullptr;
  RZ_GRAPH_OBJ* g = graph_object(rzObjectByName(in, name, 49));
  return g && g->graph_count > 0 && g->graph_cache[0] ? g->graph_cache[0]->graph : nullptr;
}

// lparam carries the object's name as a pointer, and the result is the graph pointer itself, 0
// when there is none.
extern "C" LRESULT rzPmGraphObject(RZ_INSTANCE* in, HWND, WPARAM, LPARAM lparam) {
  return reinterpret_cast<LRESULT>(rzGetGraphObject(in, reinterpret_cast<const char*>(lparam)));
}
