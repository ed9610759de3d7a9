// The objects of a band's chain, each written by the writer of its kind.
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"
#include "core/api/rzwriter.h"

namespace {

typedef void (*ObjectWriter)(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);

// The writer of each object kind (RZ_OBJ_KIND), null for a kind whose
// writer does not exist yet: its objects are left out.
// UNFINISHED: the writers of graphs, nested reports, OLE objects, table
// blobs and crosstabs add their cases.
ObjectWriter writer_of(uint16_t kind) {
  switch (kind) {
    case RZ_OBJ_COLUMN: return rzWriteColumn;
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
