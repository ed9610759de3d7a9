// The position, alignment, border and font slots of an object by its kind.
#include <stddef.h>
#include <string.h>

#include "core/api/rzentries.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzobjects.h"
#include "core/api/rzshapes.h"

namespace {

// Offsets of the slots in a kind's record; 0 where the kind has none (the
// header sits at 0, so no slot can).
struct KindSlots {
  uint16_t position[4]; /* x, y, width, height; a line: x1, y1, x2, y2 */
  uint16_t alignment, border, font;
};

#define POS(T) \
  { offsetof(T, x), offsetof(T, y), offsetof(T, width), offsetof(T, height) }

const KindSlots kKinds[] = {
    /* bitmap */ {POS(RZ_BITMAP_OBJ), 0, offsetof(RZ_BITMAP_OBJ, border), 0},
    /* column */
    {POS(RZ_COLUMN_OBJ), offsetof(RZ_COLUMN_OBJ, alignment), offsetof(RZ_COLUMN_OBJ, border),
     offsetof(RZ_COLUMN_OBJ, font)},
    /* compute */
    {POS(RZ_COMPUTE_OBJ), offsetof(RZ_COMPUTE_OBJ, alignment), offsetof(RZ_COMPUTE_OBJ, border),
     offsetof(RZ_COMPUTE_OBJ, font)},
    /* ellipse */ {POS(RZ_SHAPE_OBJ), 0, 0, 0},
    /* line */
    {{offsetof(RZ_LINE_OBJ, x1), offsetof(RZ_LINE_OBJ, y1), offsetof(RZ_LINE_OBJ, x2), offsetof(RZ_LINE_OBJ, y2)},
     0,
     0,
     0},
    /* rectangle */ {POS(RZ_SHAPE_OBJ), 0, 0, 0},
    /* roundrectangle */ {POS(RZ_SHAPE_OBJ), 0, 0, 0},
    /* text */
    {POS(RZ_TEXT_OBJ), offsetof(RZ_TEXT_OBJ, alignment), offsetof(RZ_TEXT_OBJ, border), offsetof(RZ_TEXT_OBJ, font)},
    /* tableblob */ {POS(RZ_TABLEBLOB_OBJ), 0, offsetof(RZ_TABLEBLOB_OBJ, border), 0},
    /* graph */ {POS(RZ_GRAPH_OBJ), 0, offsetof(RZ_GRAPH_OBJ, border), 0},
    /* crosstab: no geometry */ {{0, 0, 0, 0}, 0, 0, 0},
    /* report */ {POS(RZ_REPORT_OBJ), 0, offsetof(RZ_REPORT_OBJ, border), 0},
    /* ole */ {POS(RZ_OLE_OBJ), 0, offsetof(RZ_OLE_OBJ, border), 0},
    /* button */ {POS(RZ_BUTTON_OBJ), 0, offsetof(RZ_BUTTON_OBJ, border), offsetof(RZ_BUTTON_OBJ, font)},
    /* groupbox */ {POS(RZ_GROUPBOX_OBJ), 0, offsetof(RZ_GROUPBOX_OBJ, border), offsetof(RZ_GROUPBOX_OBJ, font)},
};

#undef POS

template <typename T>
T* field(RZ_OBJECT* object, uint16_t offset) {
  return offset ? reinterpret_cast<T*>(reinterpret_cast<char*>(object) + offset) : nullptr;
}

}  // namespace

extern "C" int rzObjectSlots(RZ_OBJECT* object, RZ_OBJECT_SLOTS* slots) {
  memset(slots, 0, sizeof *slots);
  if (!object || object->kind >= sizeof kKinds / sizeof kKinds[0]) return 0;
  const KindSlots& k = kKinds[object->kind];
  if (!k.position[0]) return 0;
  for (int i = 0; i < 4; ++i) slots->position[i] = field<RZ_STATEMENT*>(object, k.position[i]);
  slots->alignment = field<RZ_STATEMENT*>(object, k.alignment);
  slots->border = field<RZ_STATEMENT*>(object, k.border);
  slots->font = field<RZ_FONT*>(object, k.font);
  return 1;
}
