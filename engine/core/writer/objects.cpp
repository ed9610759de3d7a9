// The objects of a band's chain, each written by the writer of its kind.
#include "core/api/rzobjects.h"
#include "core/api/rzwriter.h"

#include "core/api/rzentries.h"

namespace {

typedef void (*ObjectWriter)(RZ_SYNTAX_WRITER* w, const RZ_OBJECT* object);

// The writer of each object kind (RZ_OBJ_KIND), null for a kind whose
// writer does not exist yet: its objects are left out.
// UNFINISHED: the writers of the compute, text and drawing objects add
// their cases.
ObjectWriter writer_of(uint16_t kind) {
  switch (kind) {
    case RZ_OBJ_TABLEBLOB: return rzWriteTableblob;
    case RZ_OBJ_GRAPH: return rzWriteGraph;
    case RZ_OBJ_CROSSTAB: return rzWriteCrosstab;
    case RZ_OBJ_REPORT: return rzWriteReport;
    case RZ_OBJ_OLE: return rzWriteOle;
    case RZ_OBJ_COLUMN: return rzWriteColumn;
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
