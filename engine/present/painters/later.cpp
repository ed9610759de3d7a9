// The kinds whose drawing comes with other parts of the control: the
// crosstab (its cells are the objects of its own report), the nested
// report, blob cells (drawn by their OLE controls), and graphs, which draw
// nothing until graphs are built for rows.
#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "core/api/rzentries.h"
#include "painters_local.h"
#include "present/api/rzblob.h"
#include "present/api/rzpaint.h"
#include "rows/api/rzrowstore.h"

// The crosstab's cells are painted as the objects of its own report.
extern "C" void rzPaintCrosstab(RZ_INSTANCE*, RZ_PAINT_CONTEXT*, RZ_OBJECT*) {}

// UNFINISHED: the nested report painted into its area, with its border,
// comes with nested reports.
extern "C" void rzPaintReport(RZ_INSTANCE*, RZ_PAINT_CONTEXT*, RZ_OBJECT*) {}

// The border, then the row's cell, its OLE control showing the object.
extern "C" void rzPaintTableBlob(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o) {
  auto* t = reinterpret_cast<RZ_TABLEBLOB_OBJ*>(o);
  const int32_t saved = in->eval_row;
  const int32_t row = saved + t->index;
  RZ_ROW_STORE* s = in->row_store;
  if (!s || row < 0 || row >= s->primaryCount) return;
  in->eval_row = row;
  const RECT r = rz_paint_object_rect(in, c, o, t->x, t->y, t->width, t->height, false);
  const int32_t border = rzEvalAttrLong(in, t->border);
  if (rz_paint_meets(in, c, r, border)) {
    rzDrawBorder(in, c, o, &r, border, nullptr);
    rzOlePaintCell(in, c, row, o);
  }
  in->eval_row = saved;
}
