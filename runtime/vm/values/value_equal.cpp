// Equality of two values of the same type.
#include <string.h>

#include "shdec.h"
#include "shdt.h"
#include "value_data.h"

namespace {

// Compares two items by resolving each to its data and choosing the comparison from the first
// item's type, so both must have the same type. Doubles take their own path, where NULL or missing
// data counts as 0.0.
double double_of(const OT_DATA_NODE* item, OB_CONPOOL* pool) {
  if (item->flags & OT_FLAG_NULL) return 0.0;
  const void* data = ot_data_address(item, pool);
  double d = 0.0;
  if (data) memcpy(&d, data, sizeof d);
  return d;
}

// Lengths are compared first, so memcmp never runs past the shorter blob.
bool blobs_equal(const uint8_t* a, const uint8_t* b) {
  uint32_t la, lb;
  memcpy(&la, a, sizeof la);
  memcpy(&lb, b, sizeof lb);
  return la == lb && memcmp(a + 4, b + 4, la) == 0;
}

// The part a type does not use counts as equal; a datetime needs both.
bool times_equal(uint16_t type, const SH_TIME* a, const SH_TIME* b) {
  bool date = type == OT_TIME || shdtDiffDate(a, b) == 0;
  bool time = type == OT_DATE || shdtDiffTime(a, b) == 0;
  return date && time;
}

}  // namespace

OBEXPORT int OBAPI ot_values_equal(obThis* ctx, const OT_DATA_NODE* a, const OT_DATA_NODE* b) {
  OB_CONPOOL* pool = ot_current_pool(ctx);
  if (a->type == OT_DOUBLE) return double_of(a, pool) == double_of(b, pool);
  const void* da = ot_data_address(a, pool);
  const void* db = ot_data_address(b, pool);
  // Missing data on either side makes the values unequal, even when both lack it.
  if (!da || !db) return 0;
  switch (a->type) {
    case OT_DECIMAL:
      return CompareDecimal(static_cast<const SH_DEC*>(da), static_cast<const SH_DEC*>(db)) == 0;
    case OT_STRING:
      return strcmp(static_cast<const char*>(da), static_cast<const char*>(db)) == 0;
    case OT_BLOB:
      return blobs_equal(static_cast<const uint8_t*>(da), static_cast<const uint8_t*>(db));
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME:
      return times_equal(a->type, static_cast<const SH_TIME*>(da), static_cast<const SH_TIME*>(db));
    default:
      return 0;
  }
}
