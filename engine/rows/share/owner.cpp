// Which control holds the rows a control presents, and whether two tables
// can hold the same rows.
#include "rows/api/rzshare.h"

RZ_INSTANCE* rzShareOwnerInstance(RZ_INSTANCE* in) {
  if (!in || !in->row_store)
    return nullptr;
  if (!in->row_store->shareOwner)
    return in;
  RZ_INSTANCE* owner = rzInstanceFromWindow(in->row_store->shareOwner);
  return owner && owner->row_store ? owner : nullptr;
}

int rzShareColumnsMatch(const RZ_ROW_STORE* a, const RZ_ROW_STORE* b) {
  if (a->cellCount != b->cellCount)
    return -2;
  auto kind = [](uint8_t type) { return type == RZ_TYPE_DATE ? static_cast<uint8_t>(RZ_TYPE_DATETIME) : type; };
  for (int16_t c = 1; c < a->cellCount; ++c)
    if (kind(a->column[c].type) != kind(b->column[c].type))
      return -5;
  return 0;
}
