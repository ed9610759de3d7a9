// Comparison of two value items by a type code.
#include <string.h>

#include "equality_local.h"
#include "core/api/rterror.h"
#include "shdbg.h"
#include "shdec.h"
#include "shdt.h"

namespace equality {
namespace {

inline uint16_t word16(const OT_DATA_NODE& item) { return static_cast<uint16_t>(item.value); }

float float_of(const OT_DATA_NODE& item) {
  float f;
  memcpy(&f, &item.value, sizeof f);
  return f;
}

// The data of a by-pointer value wherever it lies (a constant is read in
// the current group's pool); null when there is none.
const void* data_of(obThis* ctx, const OT_DATA_NODE& item) {
  if (!item.value) return nullptr;
  return ot_get_valptr(ctx, &item);
}

double double_of(obThis* ctx, const OT_DATA_NODE& item) {
  double d = 0.0;
  const void* data = is_null(item) ? nullptr : data_of(ctx, item);
  if (data) memcpy(&d, data, sizeof d);
  return d;
}

bool decimals_equal(const void* a, const void* b) {
  SH_DEC zero;
  ZeroDecimal(&zero);
  return CompareDecimal(a ? static_cast<const SH_DEC*>(a) : &zero, b ? static_cast<const SH_DEC*>(b) : &zero) == 0;
}

// A blob without body counts as empty.
bool blobs_equal(const void* a, const void* b) {
  uint32_t la = 0, lb = 0;
  if (a) memcpy(&la, a, sizeof la);
  if (b) memcpy(&lb, b, sizeof lb);
  if (la != lb) return false;
  return la == 0 || memcmp(static_cast<const uint8_t*>(a) + 4, static_cast<const uint8_t*>(b) + 4, la) == 0;
}

// Dates compare their date part, times their time part, datetimes both.
bool times_equal(uint16_t type, const void* a, const void* b) {
  if (!a || !b) return a == b;
  const auto* ta = static_cast<const SH_TIME*>(a);
  const auto* tb = static_cast<const SH_TIME*>(b);
  const bool date = type == OT_TIME || shdtDiffDate(ta, tb) == 0;
  const bool time = type == OT_DATE || shdtDiffTime(ta, tb) == 0;
  return date && time;
}

}  // namespace

bool equal_by_type(obThis* ctx, uint16_t type, const OT_DATA_NODE& a, const OT_DATA_NODE& b, bool* handled) {
  *handled = true;
  switch (type) {
    case OT_INTEGER:
    case OT_BOOLEAN:
    case OT_UINT:
    case OT_CHARACTER:
    case OT_OBJHANDLE:
      return word16(a) == word16(b);
    case OT_LONG:
    case OT_ULONG:
      return a.value == b.value;
    case OT_REAL:
      return float_of(a) == float_of(b);
    case OT_DOUBLE:
      return double_of(ctx, a) == double_of(ctx, b);
    case OT_DECIMAL:
      return decimals_equal(data_of(ctx, a), data_of(ctx, b));
    case OT_STRING: {
      const char* sa = static_cast<const char*>(data_of(ctx, a));
      const char* sb = static_cast<const char*>(data_of(ctx, b));
      return ot_ansi_strcmp(ctx, sa ? sa : "", sb ? sb : "") == 0;
    }
    case OT_BLOB:
      return blobs_equal(data_of(ctx, a), data_of(ctx, b));
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME:
      return times_equal(type, data_of(ctx, a), data_of(ctx, b));
    default:
      *handled = false;
      return false;
  }
}

bool equal_instances(obThis* ctx, const OT_DATA_NODE& a, const OT_DATA_NODE& b, int32_t* null_seen) {
  if (!is_autoinstantiated(a) && !is_autoinstantiated(b)) return a.value == b.value;
  return ot_is_struct_eq(ctx, &a, &b, null_seen) == 1;
}

void type_not_handled(obThis* ctx, const char* what) {
  _sh_dbg_out(0, "Internal Error: %s comparison: type not handled\n", what);
  rt_error(ctx, RT_ERR_INTERNAL);
}

}  // namespace equality
