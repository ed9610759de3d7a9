/* Graphs of a report's graph objects: built from the rows the object's
 * range covers (all rows, the current row's group, the current page),
 * kept in the object's graph cache and discarded when the rows or the
 * definition change. */
#ifndef KV_BGRREPORT_H
#define KV_BGRREPORT_H

#include <stdint.h>

#include "core/api/rzeval.h"
#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "kvapi.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

struct BgrGraph;

/* One built graph of a graph object: a reserved word (0) and the graph. */
typedef struct RZ_GRAPH_CACHE_ENTRY {
  uint32_t reserved;
  struct BgrGraph* graph;
} RZ_GRAPH_CACHE_ENTRY;

/* The graph object's flags word: the graph is being built and shown (a
 * discard from outside leaves it), and the cached graph's font heights were
 * last set for a printer. */
#define RZ_GRAPHF_BUILDING 0x4000u
#define RZ_GRAPHF_PRINTER_FONTS 0x8000u

/* What a comparison of two rows of a graph object reads: the object, the
 * evaluation (row 0 of the store, its primary array pointed at the row),
 * whether the rows differed in their series, the feed pass and whether the
 * rows are not grouped at all. */
typedef struct RZ_GRAPH_SORT_CTX {
  RZ_OBJECT* graphObject;
  RZ_EVAL_CONTEXT evalContext;
  int32_t seriesChanged;
  int16_t pass;
  int32_t onePointPerRow;
} RZ_GRAPH_SORT_CTX;

/* The graph of a graph object for a paint of width x height pixels on the
 * device context (screen or printer): the cached one of an all-rows object,
 * else a new one set up from the object's attributes at the instance's
 * current row and fed from the rows of its range. 0 for an object of
 * another kind and when no graph can be made. The row argument is not
 * read. */
struct BgrGraph* rzBuildGraph(RZ_INSTANCE* instance, RZ_OBJECT* object, int32_t row, int32_t width, int32_t height,
                              HDC dc);
/* Destroys the object's cached graphs unless it is being built: 0. The
 * argument is the object walk's and is not read. */
int rzDiscardGraphs(RZ_INSTANCE* instance, RZ_OBJECT* object, void* argument);
/* The order of two rows for a graph object's grouping by their series,
 * then category key of the context's pass: -1, 0 or 1 (a text key: the
 * string comparison's answer). Rows of a scatter graph never compare
 * equal. */
KVEXPORT int16_t KVAPI rzGraphSortCmp(RZ_GRAPH_SORT_CTX* context, void* rowA, void* rowB);
/* The cached graph of the named graph object (message 1354): null for a
 * nested report child, a null or unknown name, another kind or an empty
 * cache. */
struct BgrGraph* rzGetGraphObject(RZ_INSTANCE* instance, const char* name);

#ifdef __cplusplus
}
#endif

#endif
