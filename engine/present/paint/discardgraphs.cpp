// Discarding the graphs built for the graph objects, so that each is built
// again from the rows after they changed.
#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "present/api/rzpaint.h"

namespace {

// UNFINISHED: a graph object keeps no built graph yet; the graphs built for
// it are destroyed here once graph objects are drawn from their rows
// (issues 80 and 81).
int discard_graphs(RZ_INSTANCE*, RZ_OBJECT*, void*) { return 0; }

}  // namespace

extern "C" void rzDiscardAllGraphs(RZ_INSTANCE* in) { rzForEachObject(in, nullptr, discard_graphs, RZ_OBJ_GRAPH); }
