// The row count, the row number of the evaluated row, the control's current
// row and the height of the evaluated row in the detail band's units.
#include "core/api/rzinstance.h"
#include "core/api/rzservices.h"
#include "core/api/rzunits.h"
#include "eval_local.h"
#include "numfamilies.h"
#include "rows/api/rzrow.h"

namespace {

// GETROW: the row offset the node carries after its opcode word.
struct RZ_ROW_NODE {
  uint16_t opcode;
  uint16_t zero;
  int16_t row_offset;
};
static_assert(offsetof(RZ_ROW_NODE, row_offset) == 4 && sizeof(RZ_ROW_NODE) == RZ_NODE_SIZE_GETROW, "row number node");

// The evaluated row's height: its fixed height, or the detail band's when
// that is not autosized, or the row's pixels in units.
double row_height(const RZ_EVAL_CONTEXT* context) {
  if (!context->store || context->row < 0 || context->row >= context->store->primaryCount) return RZ_NULL_NUMBER;
  RZ_INSTANCE* instance = context->instance;
  const RZ_ROW_STORE* own = instance->row_store;
  if (!own || context->row >= own->primaryCount) return RZ_NULL_NUMBER;
  RZ_ROW_LEVEL** levels = rzRowTrailer(own->primaryRows[context->row])->levels;
  const RZ_ROW_LEVEL* level = levels ? levels[own->levelIndex] : nullptr;
  if (!level) return RZ_NULL_NUMBER;
  if (level->layout[5] & RZ_LEVEL_FIXED_HEIGHT) return level->fixedHeight;
  const RZ_BAND* detail = instance->detail_band;
  if (detail && !detail->height_autosize) return detail->height;
  return rzPixelsToUnitsY(instance, level->height);
}

}  // namespace

double rzNumRows(const void* node, const RZ_EVAL_CONTEXT* context) {
  switch (rzOpcodeOf(node)) {
    case RZX_ROWCOUNT:
      return context->store ? context->store->primaryCount : 0;
    case RZX_GETROW:
      return static_cast<double>(context->row) + static_cast<const RZ_ROW_NODE*>(node)->row_offset + 1;
    case RZX_CURRENTROW: {
      // The row the control answers its host (message 1313); none is null.
      const int32_t row = rzGetCurrentRow(context->instance);
      return row > 0 ? row : RZ_NULL_NUMBER;
    }
    case RZX_ROWHEIGHT:
      return row_height(context);
  }
  return RZ_NULL_NUMBER;
}
