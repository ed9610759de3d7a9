// The setter of an object found by name, chosen by the object's kind.
#include "api/api/rzmodify.h"
#include "core/api/rzobjects.h"

extern "C" int rzModifyObject(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object, const char* path) {
  switch (object->kind) {
    case RZ_OBJ_COLUMN: return rzModifyColumn(c, object, path, reinterpret_cast<RZ_COLUMN_OBJ*>(object)->column);
    case RZ_OBJ_BITMAP:
    case RZ_OBJ_COMPUTE:
    case RZ_OBJ_ELLIPSE:
    case RZ_OBJ_LINE:
    case RZ_OBJ_RECTANGLE:
    case RZ_OBJ_ROUNDRECTANGLE:
    case RZ_OBJ_TEXT:
    case RZ_OBJ_BUTTON:
    case RZ_OBJ_GROUPBOX:
    case RZ_OBJ_TABLEBLOB: return rzModifyShape(c, object, path);
    case RZ_OBJ_GRAPH: return rzModifyGraph(c, object, path);
    case RZ_OBJ_REPORT: return rzModifyReport(c, object, path);
    case RZ_OBJ_OLE: return rzModifyOle(c, object, path);
    default:
      // A crosstab object has no attributes of its own to change.
      return 1;
  }
}
