// How each kind of this module reads its attributes, for the setters that
// change the same attributes of a live object.
#include "shapes_local.h"

extern "C" const RZ_OBJECT_KIND_DESC* rzShapeKindDesc(uint16_t kind) {
  switch (kind) {
    case RZ_OBJ_COMPUTE: return rzshapes::ComputeKind();
    case RZ_OBJ_TEXT: return rzshapes::TextKind();
    default: return rzshapes::DrawingKind(kind);
  }
}
