// The OLE object painter: the object's area and border, then the object's
// OLE control for the row drawing itself there when it holds contents.
// Without a control the area keeps its background and border.
#include "core/api/rzattrs.h"
#include "core/api/rzentries.h"
#include "painters_local.h"
#include "present/api/rzole.h"
#include "present/api/rzpaint.h"

extern "C" void rzPaintOle(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o) {
  RECT r;
  if (!rz_paint_framed_area(in, c, o, &r)) return;
  auto* object = reinterpret_cast<RZ_OLE_OBJ*>(o);
  if (object->ole_flags & (RZ_OLE_PAINTING | RZ_OLE_DESTROYING)) return;
  // Requests to repaint that the control makes while it draws are dropped.
  object->ole_flags |= RZ_OLE_PAINTING;
  if (void* control = rzOlePrepare(in, o, in->eval_row, &r)) {
    int32_t has = 0;
    KVROI_ControlHasBinary(control, &has);
    if (has) {
      const KVROI_CONTROLSHOW show{c->dc, r, in->window, in->window};
      KVROI_ControlShow(control, &show);
    }
    // An object fed per paint is rebuilt with current data the next time.
    if (object->target && object->range != 0) rzOleObjectRelease(in, object, 1);
  }
  object->ole_flags &= ~RZ_OLE_PAINTING;
}
