// The kinds whose drawing comes with other parts of the control: the
// crosstab (its cells are the objects of its own report), the nested
// report and blob cells, and graphs, which draw nothing until
// graphs are built for rows.
#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "present/api/rzpaint.h"

// The crosstab's cells are painted as the objects of its own report.
extern "C" void rzPaintCrosstab(RZ_INSTANCE*, RZ_PAINT_CONTEXT*, RZ_OBJECT*) {}

// UNFINISHED: the nested report painted into its area, with its border,
// comes with nested reports.
extern "C" void rzPaintReport(RZ_INSTANCE*, RZ_PAINT_CONTEXT*, RZ_OBJECT*) {}

// UNFINISHED: the blob cell's object or picture for the row comes with
// blob columns.
extern "C" void rzPaintTableBlob(RZ_INSTANCE*, RZ_PAINT_CONTEXT*, RZ_OBJECT*) {}
