// The crosstab functions over one crosstab row: the sum, average, count,
// least and greatest value of the numeric columns of a value group, in the
// three-argument forms only the columns whose labels match.
#include <float.h>

#include "core/api/rzcrosstab.h"
#include "eval_local.h"
#include "numfamilies.h"
#include "rows/api/rzrowstore.h"

namespace {

// CROSSTABxxx(group): the group number and the row offset.
struct RZ_XTAB_NODE {
  uint16_t opcode;
  uint16_t zero;
  uint16_t group;
  int16_t row_offset;
};
// CROSSTABxxx(group, level, label): the label text is the node's own.
struct RZ_XTAB3_NODE {
  uint16_t opcode;
  uint16_t zero;
  uint16_t group;
  uint16_t level;
  char* label;
  int16_t row_offset;
  uint16_t pad;
};
static_assert(offsetof(RZ_XTAB_NODE, row_offset) == 6 && sizeof(RZ_XTAB_NODE) == RZ_NODE_SIZE_XTABSUM,
              "crosstab function node");
static_assert(offsetof(RZ_XTAB3_NODE, label) == 8 && offsetof(RZ_XTAB3_NODE, row_offset) == 12 &&
                  sizeof(RZ_XTAB3_NODE) == RZ_NODE_SIZE_XTABSUM3,
              "three-argument crosstab function node");

bool numeric(uint8_t type) {
  return type == RZ_TYPE_NUMBER || type == RZ_TYPE_DECIMAL || type == RZ_TYPE_REAL || type == RZ_TYPE_LONG ||
         type == RZ_TYPE_ULONG;
}

// The instance whose crosstab build made the rows: the share owner's when
// the store shows another control's rows.
RZ_INSTANCE* data_owner(const RZ_EVAL_CONTEXT* context) {
  if (HWND owner = context->store->shareOwner)
    if (RZ_INSTANCE* in = rzInstanceFromWindow(owner)) return in;
  return context->instance;
}

}  // namespace

double rzNumCrosstab(const void* node, const RZ_EVAL_CONTEXT* context) {
  const uint16_t op = rzOpcodeOf(node);
  const bool labelled = op >= RZX_XTABSUM3;
  const auto* plain = static_cast<const RZ_XTAB_NODE*>(node);
  const auto* three = static_cast<const RZ_XTAB3_NODE*>(node);
  const int16_t offset = labelled ? three->row_offset : plain->row_offset;
  RZ_ROW_STORE* store = context->store;
  if (!store) return RZ_NULL_NUMBER;
  const int32_t row = context->row + offset;
  if (row < 0 || row >= store->primaryCount) return RZ_NULL_NUMBER;
  RZ_INSTANCE* owner = data_owner(context);
  double sum = 0, least = RZ_NULL_NUMBER, greatest = -DBL_MAX;
  int32_t count = 0;
  for (int16_t c = 1; c < store->cellCount; ++c) {
    if (!numeric(store->column[c].type)) continue;
    const bool member = labelled ? rzCrosstabColumnMatches(owner, c, three->group, three->level, three->label)
                                 : rzCrosstabColumnInGroup(owner, c, plain->group);
    if (!member) continue;
    const RZ_COLUMN_REF ref{RZX_COL_NUM, 0, static_cast<uint16_t>(c), 0, offset};
    RZ_COLUMN_VALUE v = rzColumnValueLoad(&ref, context);
    if (v.value) {
      const double x = rzItemToNumber(v.value, v.type);
      sum += x;
      ++count;
      if (x < least) least = x;
      if (x > greatest) greatest = x;
    }
    rzColumnValueRelease(context, &v);
  }
  switch (op) {
    case RZX_XTABSUM:
    case RZX_XTABSUM3:
      return sum;
    case RZX_XTABCOUNT:
    case RZX_XTABCOUNT3:
      return count;
    case RZX_XTABAVG:
    case RZX_XTABAVG3:
      return count ? sum / count : RZ_NULL_NUMBER;
    case RZX_XTABMIN_NUM:
    case RZX_XTABMIN3_NUM:
      return least;
    case RZX_XTABMAX_NUM:
    case RZX_XTABMAX3_NUM:
      return greatest == -DBL_MAX ? RZ_NULL_NUMBER : greatest;
  }
  return RZ_NULL_NUMBER;
}
