// Reading a value item of any numeric type as a number of another width,
// and the in-place conversions that free the item's data afterwards.
#include <string.h>

#include <type_traits>

#include "kvstg.h"
#include "core/api/otvalue.h"
#include "shdec.h"

namespace {

// The number an item holds, in the widest form that keeps it exactly: an
// integer for the inline types, a double for real and double, a decimal
// kept aside for the decimal type.
struct Number {
  enum Kind { kInteger, kFloating, kDecimal } kind;
  int64_t integer;
  double floating;
  SH_DEC decimal;
};

Number read_number(obThis* ctx, const OT_DATA_NODE* item) {
  Number n{Number::kInteger, 0, 0.0, {}};
  switch (item->type) {
    case OT_INTEGER:
    case OT_BOOLEAN:
      n.integer = static_cast<int16_t>(item->value & 0xFFFFu);
      break;
    case OT_UINT:
      n.integer = static_cast<uint16_t>(item->value & 0xFFFFu);
      break;
    case OT_LONG:
      n.integer = static_cast<int32_t>(item->value);
      break;
    case OT_ULONG:
      n.integer = item->value;
      break;
    case OT_REAL: {
      float f;
      memcpy(&f, &item->value, sizeof f);
      n.kind = Number::kFloating;
      n.floating = f;
      break;
    }
    case OT_DOUBLE: {
      n.kind = Number::kFloating;
      const void* data = (item->flags & OT_FLAG_NULL) ? nullptr : ot_get_valptr(ctx, item);
      if (data) memcpy(&n.floating, data, sizeof n.floating);
      break;
    }
    case OT_DECIMAL: {
      const void* data = (item->flags & OT_FLAG_NULL) ? nullptr : ot_get_valptr(ctx, item);
      if (data) {
        n.kind = Number::kDecimal;
        memcpy(&n.decimal, data, sizeof n.decimal);
      }
      break;
    }
    default:
      break;
  }
  return n;
}

// Truncation toward zero as the processor's conversion does it: a value
// outside the 64-bit range, or not a number, gives the lowest 64-bit value.
int64_t truncate(double value) {
  const double limit = 9223372036854775808.0;  // 2^63
  if (!(value > -limit && value < limit)) return INT64_MIN;
  return static_cast<int64_t>(value);
}

int64_t as_integer(const Number& n) { return n.kind == Number::kFloating ? truncate(n.floating) : n.integer; }
double as_floating(const Number& n) {
  return n.kind == Number::kFloating ? n.floating : static_cast<double>(n.integer);
}

// The item's number as T: integers truncated and cut to T's width, a
// decimal through the decimal conversion of that width.
template <class T>
T read_as(obThis* ctx, const OT_DATA_NODE* item, T* (KVAPI* from_decimal)(T*, const SH_DEC*)) {
  const Number n = read_number(ctx, item);
  if (n.kind == Number::kDecimal) {
    T v = 0;
    from_decimal(&v, &n.decimal);
    return v;
  }
  if constexpr (std::is_floating_point_v<T>)
    return static_cast<T>(as_floating(n));
  else
    return static_cast<T>(as_integer(n));
}

}  // namespace

OBEXPORT int16_t OBAPI ot_get_int_value(obThis* ctx, const OT_DATA_NODE* item) {
  return read_as<int16_t>(ctx, item, ConvDecToInt);
}
OBEXPORT uint16_t OBAPI ot_get_uint_value(obThis* ctx, const OT_DATA_NODE* item) {
  return read_as<uint16_t>(ctx, item, ConvDecToUns);
}
OBEXPORT int32_t OBAPI ot_get_long_value(obThis* ctx, const OT_DATA_NODE* item) {
  return read_as<int32_t>(ctx, item, ConvDecToLong);
}
OBEXPORT uint32_t OBAPI ot_get_ulong_value(obThis* ctx, const OT_DATA_NODE* item) {
  return read_as<uint32_t>(ctx, item, ConvDecToUnsLong);
}
OBEXPORT float OBAPI ot_get_float_value(obThis* ctx, const OT_DATA_NODE* item) {
  return read_as<float>(ctx, item, ConvDecToFloat);
}
OBEXPORT double OBAPI ot_get_double_value(obThis* ctx, const OT_DATA_NODE* item) {
  return read_as<double>(ctx, item, ConvDecToDouble);
}

OBEXPORT SH_DEC* OBAPI ot_get_dec_value(obThis* ctx, const OT_DATA_NODE* item) {
  if (item->flags & OT_FLAG_NULL) return nullptr;
  const Number n = read_number(ctx, item);
  SH_DEC* d = static_cast<SH_DEC*>(
      kvstg_alc(ctx->pool, sizeof(SH_DEC), ctx->lvalue_subpool));
  if (!d) return nullptr;
  switch (item->type) {
    case OT_DECIMAL:
      *d = n.decimal;
      break;
    case OT_REAL: {
      const float f = static_cast<float>(n.floating);
      ConvFloatToDecimal(d, &f);
      break;
    }
    case OT_DOUBLE:
      ConvDoubleToDecimal(d, &n.floating);
      break;
    case OT_INTEGER:
    case OT_BOOLEAN:
      ConvIntToDecimal(d, static_cast<int16_t>(n.integer));
      break;
    case OT_UINT:
      ConvUnsToDecimal(d, static_cast<uint16_t>(n.integer));
      break;
    case OT_ULONG:
      ConvUnsLongToDecimal(d, static_cast<uint32_t>(n.integer));
      break;
    default:
      ConvLongToDecimal(d, static_cast<int32_t>(n.integer));
      break;
  }
  return d;
}

// The conversions read with the getter, then free what the item owned.
#define OT_CONVERT_TO(name, type, getter)                                 \
  OBEXPORT type OBAPI ot_convert_to_##name(obThis* ctx, OT_DATA_NODE* item) { \
    auto v = getter(ctx, item);                                           \
    ot_free_val_ptr(ctx, item);                                           \
    return v;                                                             \
  }
OT_CONVERT_TO(int, int16_t, ot_get_int_value)
OT_CONVERT_TO(uint, uint16_t, ot_get_uint_value)
OT_CONVERT_TO(long, int32_t, ot_get_long_value)
OT_CONVERT_TO(ulong, uint32_t, ot_get_ulong_value)
OT_CONVERT_TO(float, float, ot_get_float_value)
OT_CONVERT_TO(double, double, ot_get_double_value)
OT_CONVERT_TO(dec, SH_DEC*, ot_get_dec_value)
#undef OT_CONVERT_TO
