// The setter of an object found by name, chosen by the object's kind.
#include "api/api/rzmodify.h"
#include "core/api/rzobjects.h"

extern "C" int rzModifyObject(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, const char* path) {
  switch (object->kind) {
    case RZ_OBJ_COLUMN: return rzModifyColumn(c, object, path, reinterpret_cast<RZ_COLUMN_OBJ*>(object)->column);
    default:
      // UNFINISHED: the setters of the other kinds (compute, text, button,
      // bitmap, group box, the shapes, graph, report, OLE and table-blob
      // objects) are still to be built; their commands are refused.
      return 1;
  }
}
