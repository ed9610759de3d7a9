// Repainting where a changed or released object is drawn, in every row.
#include "api/api/rzmodify.h"
#include "core/api/rzattrs.h"

extern "C" void rzModifyInvalidateObject(RZ_MODIFY_CONTEXT* c, RZ_OBJECT* object) {
  if (!object || c->target->presentation_style == RZ_STYLE_RICHTEXT) return;
  rzInvalidateObject(c->target, object, -1, 1);
}
