// Increment and decrement of an any-typed item in place. A NULL item is
// left alone; the type word is kept.
#include <cstring>

#include "any_numbers.h"
#include "core/api/rterror.h"

using namespace anyops;

namespace {

int step(obThis* ctx, OT_DATA_NODE* item, int delta) {
  if (is_array(item)) return array_error(ctx);
  if (is_null(item)) return 1;
  if (!is_numeric(item)) return unsuitable(ctx, item);
  switch (item->type) {
    case OT_INTEGER:
    case OT_UINT:
      item->value = (item->value & 0xFFFF0000u) | ((item->value + static_cast<uint32_t>(delta)) & 0xFFFFu);
      return 1;
    case OT_LONG:
    case OT_ULONG:
      item->value += static_cast<uint32_t>(delta);
      return 1;
    case OT_REAL: {
      float f;
      std::memcpy(&f, &item->value, sizeof f);
      f = static_cast<float>(f + delta);
      std::memcpy(&item->value, &f, sizeof f);
      return 1;
    }
    case OT_DOUBLE: {
      // A new block replaces the item's data (the old one freed when the
      // item owned it); after an overflow that stops execution the item is
      // unchanged.
      const double value = ot_get_double_value(ctx, item) + delta;
      if (double_overflows(value) && !rt_error(ctx, RT_ERR_OVERFLOW)) return 0;
      consume(ctx, item);
      set_double(ctx, item, value, false);
      return 1;
    }
    default: {
      const SH_DEC current = read_decimal(ctx, item);
      SH_DEC one, value;
      ConvIntToDecimal(&one, static_cast<int16_t>(delta));
      ZeroDecimal(&value);
      AddDecimal(&value, &current, &one);
      consume(ctx, item);
      set_decimal(ctx, item, value, false);
      return 1;
    }
  }
}

}  // namespace

extern "C" {

OBEXPORT int OBAPI ot_incr_any(obThis* ctx, OT_DATA_NODE* item) { return step(ctx, item, 1); }
OBEXPORT int OBAPI ot_decr_any(obThis* ctx, OT_DATA_NODE* item) { return step(ctx, item, -1); }

}  // extern "C"
