// The kinds whose drawing comes with other parts of the control: the
// crosstab (its cells are the objects of its own report), the nested
// report (its child paints itself), OLE objects and blob cells.
// report and blob cells, and graphs, which draw nothing until
// graphs are built for rows.
#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "core/api/rzentries.h"
#include "painters_local.h"
#include "present/api/rzmetafile.h"
#include "present/api/rznested.h"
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

// UNFINISHED: the blob cell's object or picture for the row comes with
// blob columns.
extern "C" void rzPaintTableBlob(RZ_INSTANCE*, RZ_PAINT_CONTEXT*, RZ_OBJECT*) {}
