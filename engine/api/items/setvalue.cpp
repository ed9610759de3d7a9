// Items of the primary buffer set from a number, a decimal or a date-time,
// converted to the column's type; the row keeps the retrieved value as the
// item's original and is marked modified, what depends on the item is
// recomputed and the item repainted. A nested child's change goes back
// into its parent row.
#include <float.h>
#include <math.h>
#include <string.h>

#include "items_local.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzsetitem.h"
#include "shdec.h"
#include "shdt.h"

namespace {

enum class Given { kDouble, kDecimal, kLong, kReal, kULong, kDateTime };

bool numeric(uint8_t type) {
  return type == RZ_TYPE_NUMBER || type == RZ_TYPE_DECIMAL || type == RZ_TYPE_REAL || type == RZ_TYPE_LONG ||
         type == RZ_TYPE_ULONG;
}

bool temporal(uint8_t type) { return type == RZ_TYPE_DATETIME || type == RZ_TYPE_DATE || type == RZ_TYPE_TIME; }

// Truncated toward zero to 64 bits, of which the low 32 are kept; a value
// that has no 64-bit integer (NaN, infinities, beyond 2^63) gives 0, as
// the processor's conversion leaves there.
uint32_t low_bits(double v) {
  if (!(v > -9223372036854775808.0 && v < 9223372036854775808.0)) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v)));
}

// Narrowed to 32 bits: beyond the float range an infinity of its sign.
float narrowed(double v) {
  if (v > FLT_MAX) return INFINITY;
  if (v < -FLT_MAX) return -INFINITY;
  return static_cast<float>(v);
}

// The given value as a double, for the number, real and integer columns.
bool as_double(Given given, const void* value, double* out) {
  switch (given) {
    case Given::kDouble:
      *out = *static_cast<const double*>(value);
      return true;
    case Given::kDecimal:
      return ConvDecToDouble(out, static_cast<const SH_DEC*>(value)) != nullptr;
    case Given::kLong:
      *out = *static_cast<const int32_t*>(value);
      return true;
    case Given::kReal:
      *out = *static_cast<const float*>(value);
      return true;
    default:
      *out = *static_cast<const uint32_t*>(value);
      return true;
  }
}

bool to_decimal(Given given, const void* value, uint8_t precision, SH_DEC* out) {
  switch (given) {
    case Given::kDouble:
      return ConvDoubleToDecimal(out, static_cast<const double*>(value)) != nullptr;
    case Given::kDecimal:
      return RoundDecimal(out, static_cast<const SH_DEC*>(value), precision) != nullptr;
    case Given::kLong:
      return ConvLongToDecimal(out, *static_cast<const int32_t*>(value)) != nullptr;
    case Given::kReal:
      return ConvFloatToDecimal(out, static_cast<const float*>(value)) != nullptr;
    default:
      return ConvUnsLongToDecimal(out, *static_cast<const uint32_t*>(value)) != nullptr;
  }
}

// The 32 bits of an integer column: integers as they are, numbers
// truncated, decimals rounded (0 when out of range).
uint32_t to_integer(Given given, const void* value, uint8_t type) {
  switch (given) {
    case Given::kLong:
    case Given::kULong:
      return *static_cast<const uint32_t*>(value);
    case Given::kDecimal:
      if (type == RZ_TYPE_LONG) {
        int32_t l = 0;
        if (!ConvDecToLong(&l, static_cast<const SH_DEC*>(value))) l = 0;
        return static_cast<uint32_t>(l);
      } else {
        uint32_t u = 0;
        if (!ConvDecToUnsLong(&u, static_cast<const SH_DEC*>(value))) u = 0;
        return u;
      }
    default: {
      double d = 0;
      as_double(given, value, &d);
      return low_bits(d);
    }
  }
}

// A date-time fitted to its column: a date-time without time gets
// midnight, a date loses its time, a time its date.
void fit_time(SH_TIME* t, uint8_t type) {
  if (type == RZ_TYPE_DATETIME && t->hour == SH_NO_TIME) t->hour = t->minute = t->second = 0, t->microsecond = 0;
  if (type == RZ_TYPE_DATE) t->hour = SH_NO_TIME;
  if (type == RZ_TYPE_TIME) t->year = SH_NO_DATE, t->spare = 0;
}

// A new value block of the column's type in the instance's pool, or null
// with *failed set when the conversion failed.
void* make_value(RZ_INSTANCE* in, const RZ_COLUMN& c, Given given, const void* value, bool* failed) {
  *failed = false;
  union {
    double d;
    float f;
    uint32_t u;
    SH_DEC dec;
    SH_TIME t;
  } out;
  size_t size = 0;
  switch (c.type) {
    case RZ_TYPE_NUMBER:
      *failed = !as_double(given, value, &out.d);
      size = sizeof out.d;
      break;
    case RZ_TYPE_DECIMAL:
      *failed = !to_decimal(given, value, c.precision, &out.dec);
      size = sizeof out.dec;
      break;
    case RZ_TYPE_REAL:
      if (given == Given::kReal) {
        out.f = *static_cast<const float*>(value);
      } else if (given == Given::kDecimal) {
        *failed = !ConvDecToFloat(&out.f, static_cast<const SH_DEC*>(value));
      } else {
        double d = 0;
        as_double(given, value, &d);
        out.f = narrowed(d);
      }
      size = sizeof out.f;
      break;
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG:
      out.u = to_integer(given, value, c.type);
      size = sizeof out.u;
      break;
    default:
      memcpy(&out.t, value, sizeof out.t);
      fit_time(&out.t, c.type);
      size = sizeof out.t;
      break;
  }
  if (*failed) return nullptr;
  void* block = kvstg_alc(in->pool, static_cast<DWORD>(size), in->sub);
  if (block) memcpy(block, &out, size);
  *failed = !block;
  return block;
}

int32_t set_value(HWND window, int32_t row, int16_t column, const void* value, Given given) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return kNoInstance;
  // A control showing another's rows changes them through their owner.
  if (in->row_store && in->row_store->shareOwner && in->row_store->shareOwner != window)
    return set_value(in->row_store->shareOwner, row, column, value, given);
  RzNestedScope nested(in);
  if (!nested.ok()) return kNoInstance;
  RZ_ROW_STORE* store = in->row_store;
  if (!store || column < 1 || column >= store->cellCount) return kBadColumn;
  const RZ_COLUMN& c = store->column[column];
  if (given == Given::kDateTime ? !temporal(c.type) : !numeric(c.type)) return kBadType;
  RzQueryModeOff query(in, true);
  if (row < 1 || row > store->primaryCount) return kBadRow;
  void* block = nullptr;
  if (value) {
    bool failed = false;
    block = make_value(in, c, given, value, &failed);
    if (failed) return kBadType;
  }
  items_store(in, row, column, block, !query.toggled());
  return 0;
}

}  // namespace

void items_store(RZ_INSTANCE* in, int32_t row, int16_t column, void* value, bool repaint) {
  rzSetItemValue(in, row - 1, column, value);
  rzRecalcAfterItemChange(in);
  if (repaint) items_item_refresh(in, row - 1, column);
  if (in->state2 & RZ_SF2_NESTED) rzNestedStoreBack(in);
}

#define KV_ITEM_SETTER(name, type, given)                                                        \
  extern "C" int32_t KVAPI name(HWND window, int32_t row, int16_t column, const type* value) {  \
    return set_value(window, row, column, value, given);                                         \
  }

KV_ITEM_SETTER(rzSetItemDouble, double, Given::kDouble)
KV_ITEM_SETTER(rzSetItemDecimal, SH_DEC, Given::kDecimal)
KV_ITEM_SETTER(rzSetItemLong, int32_t, Given::kLong)
KV_ITEM_SETTER(rzSetItemReal, float, Given::kReal)
KV_ITEM_SETTER(rzSetItemULong, uint32_t, Given::kULong)
KV_ITEM_SETTER(rzSetItemDateTime, SH_TIME, Given::kDateTime)
