// The objects of a band's chain, each written by the writer of its kind.
#include "core/api/rzwriter.h"

#include "core/api/rzshapes.h"

namespace {

typedef void (*ObjectWriter)(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);

// The writer of each object kind (RZ_OBJ_KIND), null for a kind whose
// writer does not exist yet: its objects are left out.
// UNFINISHED: the writers of columns, graphs, nested reports, OLE objects,
// table blobs and crosstabs fill their rows of this table.
const ObjectWriter kWriters[RZ_OBJ_GROUPBOX + 1] = {
    rzWriteBitmap,          // RZ_OBJ_BITMAP
    nullptr,                // RZ_OBJ_COLUMN
    rzWriteCompute,         // RZ_OBJ_COMPUTE
    rzWriteEllipse,         // RZ_OBJ_ELLIPSE
    rzWriteLine,            // RZ_OBJ_LINE
    rzWriteRectangle,       // RZ_OBJ_RECTANGLE
    rzWriteRoundRectangle,  // RZ_OBJ_ROUNDRECTANGLE
    rzWriteText,            // RZ_OBJ_TEXT
    nullptr,                // RZ_OBJ_TABLEBLOB
    nullptr,                // RZ_OBJ_GRAPH
    nullptr,                // RZ_OBJ_CROSSTAB
    nullptr,                // RZ_OBJ_REPORT
    nullptr,                // RZ_OBJ_OLE
    rzWriteButton,          // RZ_OBJ_BUTTON
    rzWriteGroupbox,        // RZ_OBJ_GROUPBOX
};

}  // namespace

extern "C" void rzWriteObjects(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* first) {
  for (const RZ_OBJECT* o = first; o; o = o->next) {
    // Objects the engine made for its own layout are not part of the syntax.
    if (o->flags & RZ_OBJF_GENERATED) continue;
    if (o->kind < sizeof kWriters / sizeof kWriters[0] && kWriters[o->kind]) kWriters[o->kind](w, o);
  }
}
