// What the compute, text and drawing readers share beyond the common
// object reader: the check of the required slots, the right edge and the
// reader of the kinds that have no attribute of their own.
#include "shapes_local.h"

namespace rzshapes {

bool HasRequired(const RZ_COMPILE_STATE* cs, const ShapeKind& kind, const RZ_OBJECT* record) {
  if (kind.required && !SlotAt(record, kind.required)) return false;
  if (kind.place_optional_in_richtext && cs->instance->presentation_style == RZ_STYLE_RICHTEXT) return true;
  for (uint16_t offset : kind.place)
    if (!SlotAt(record, offset)) return false;
  return true;
}

int32_t RightEdge(const ShapeKind& kind, const RZ_OBJECT* record) {
  int32_t first = rzSlotConstant(SlotAt(record, kind.place[0]));
  if (kind.line) {
    int32_t second = rzSlotConstant(SlotAt(record, kind.place[2]));
    return first > second ? first : second;
  }
  return first + rzSlotConstant(SlotAt(record, kind.place[3]));
}

uint16_t ReadShape(RZ_COMPILE_STATE* cs, const ShapeKind& kind, RZ_OBJECT** place) {
  if (place) *place = nullptr;
  RZ_OBJECT_READ read;
  if (!rzObjectReadBegin(&read, cs, &kind.desc)) return 1;
  if (rzObjectReadAttrs(&read, nullptr, nullptr) != 0 || !HasRequired(cs, kind, read.record))
    return rzObjectReadFail(&read, place);
  return rzObjectReadEnd(&read, nullptr, RightEdge(kind, read.record), place);
}

}  // namespace rzshapes
