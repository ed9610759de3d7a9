// The kinds whose drawing comes with other parts of the control: the
// crosstab (its cells are the objects of its own report), the nested
// report (its child paints itself) and blob cells (drawn by their OLE
// controls).
#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "core/api/rzentries.h"
#include "painters_local.h"
#include "present/api/rzmetafile.h"
#include "present/api/rznested.h"
#include "present/api/rzblob.h"
#include "present/api/rzpaint.h"
#include "rows/api/rzrowstore.h"

// The crosstab's cells are painted as the objects of its own report.
extern "C" void rzPaintCrosstab(RZ_INSTANCE*, RZ_PAINT_CONTEXT*, RZ_OBJECT*) {}

// The nested report of the evaluation row painted into the report
// object's area, then its border around it.
extern "C" void rzPaintReport(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o) {
  if (!in->row_store || in->row_store->primaryCount <= 0) return;
  auto* r = reinterpret_cast<RZ_REPORT_OBJ*>(o);
  const RECT rect = rz_paint_object_rect(in, c, o, r->x, r->y, r->width, r->height, true);
  if (!rzNestedPaint(in, o, in->eval_row, &rect, c)) return;
  const int32_t style = r->border ? rzEvalAttrLong(in, r->border) : 0;
  if (style == 0) return;
  HRGN saved = c->clip_region;
  if (!(in->state3 & RZ_SF3_METAFILE)) {
    RECT grown;
    rzObjectRectClamp(in, style, &rect, &grown);
    HRGN around = CreateRectRgnIndirect(&grown);
    SelectClipRgn(c->dc, around);
    DeleteObject(around);
  }
  rzDrawBorder(in, c, o, &rect, style, nullptr);
  SelectClipRgn(c->dc, saved);
}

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
