// The objects of a band's chain, each written by the writer of its kind.
#include "core/api/rzentries.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "core/api/rzwriter.h"

namespace {

typedef void (*ObjectWriter)(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);

// The writer of each object kind (RZ_OBJ_KIND), null for a kind without
// one: its objects are left out.
ObjectWriter writer_of(uint16_t kind) {
  switch (kind) {
    case RZ_OBJ_TABLEBLOB: return rzWriteTableblob;
    case RZ_OBJ_GRAPH: return rzWriteGraph;
    case RZ_OBJ_CROSSTAB: return rzWriteCrosstab;
    case RZ_OBJ_REPORT: return rzWriteReport;
    case RZ_OBJ_OLE: return rzWriteOle;
    case RZ_OBJ_COLUMN: return rzWriteColumnObject;
    case RZ_OBJ_BITMAP: return rzWriteBitmap;
    case RZ_OBJ_BUTTON: return rzWriteButton;
    case RZ_OBJ_COMPUTE: return rzWriteCompute;
    case RZ_OBJ_ELLIPSE: return rzWriteEllipse;
    case RZ_OBJ_GROUPBOX: return rzWriteGroupbox;
    case RZ_OBJ_LINE: return rzWriteLine;
    case RZ_OBJ_RECTANGLE: return rzWriteRectangle;
    case RZ_OBJ_ROUNDRECTANGLE: return rzWriteRoundRectangle;
    case RZ_OBJ_TEXT: return rzWriteText;
    default: return nullptr;
  }
}

}  // namespace

extern "C" void rzWriteObjects(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* first) {
  for (const RZ_OBJECT* o = first; o; o = o->next) {
    // Objects the engine made for its own layout are not part of the syntax.
    if (o->flags & RZ_OBJF_GENERATED) continue;
    if (ObjectWriter write = writer_of(o->kind)) write(w, o);
  }
}
