// The numeric conversions Dec, Double, Integer, Long and Real of a value of
// any type, and Long of two integers. Numbers convert as the value layer
// converts them; texts parse under the locale's separators; blobs give
// their first bytes as the raw value.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "kvstg.h"
#include "core/api/otvalue.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "shdec.h"
#include "shintl.h"

using namespace sf;

namespace {

// Longer number texts are not converted.
constexpr size_t kLongestNumberText = 100;

enum class Target { integer, long_, real, double_, dec };

uint16_t type_of(Target t) {
  switch (t) {
    case Target::integer: return OT_INTEGER;
    case Target::long_: return OT_LONG;
    case Target::real: return OT_REAL;
    case Target::double_: return OT_DOUBLE;
    case Target::dec: return OT_DECIMAL;
  }
  return OT_VOID;
}

size_t raw_size(Target t) {
  switch (t) {
    case Target::integer: return sizeof(int16_t);
    case Target::long_:
    case Target::real: return sizeof(int32_t);
    case Target::double_: return sizeof(double);
    case Target::dec: return sizeof(SH_DEC);
  }
  return 0;
}

// A converted value; a decimal is a block of the session pool (or null for 0).
struct Value {
  int32_t whole = 0;
  double floating = 0;
  SH_DEC* dec = nullptr;
};

KVSTG_POOL* pool_of(obThis* ctx) { return ctx->pool; }

SH_DEC* new_dec(obThis* ctx) {
  return (SH_DEC*)kvstg_alc(pool_of(ctx), sizeof(SH_DEC), ctx->lvalue_subpool);
}
// The decimal 0, without places.
SH_DEC* zero_dec(SH_DEC* d) { return ConvLongToDecimal(d, 0); }

// Integers and longs truncate the parsed double as the value layer
// truncates a double: toward zero, keeping the low bits.
Value of_parsed(obThis* ctx, Target t, double d) {
  Value v;
  OT_DATA_NODE item{(uint32_t)(uintptr_t)&d, kFlagsHeap, OT_DOUBLE};
  switch (t) {
    case Target::integer: v.whole = ot_get_int_value(ctx, &item); break;
    case Target::long_: v.whole = ot_get_long_value(ctx, &item); break;
    case Target::real: v.floating = (float)d; break;
    default: v.floating = d; break;
  }
  return v;
}

// A text of a valid number; anything else gives 0.
Value of_text(obThis* ctx, Target t, const char* text) {
  Value v;
  if (!text || strlen(text) > kLongestNumberText || !shIsValidReal(text)) return v;
  std::string normal(strlen(text) + 1, '\0');
  if (t == Target::real || t == Target::double_)
    shNormalizeRealbyLocale(&normal[0], text);
  else
    shNormalizeReal(&normal[0], text);
  if (t == Target::dec) {
    v.dec = new_dec(ctx);
    if (!ConvAsciiToDecimal(v.dec, normal.c_str())) zero_dec(v.dec);
    return v;
  }
  return of_parsed(ctx, t, strtod(normal.c_str(), nullptr));
}

// The blob's first bytes as the raw value when it holds enough of them.
Value of_blob(obThis* ctx, Target t, const uint8_t* body) {
  Value v;
  uint32_t length = 0;
  if (body) memcpy(&length, body, sizeof length);
  if (length < raw_size(t)) return v;
  const uint8_t* bytes = body + sizeof length;
  switch (t) {
    case Target::integer: {
      int16_t i;
      memcpy(&i, bytes, sizeof i);
      v.whole = i;
      break;
    }
    case Target::long_: memcpy(&v.whole, bytes, sizeof v.whole); break;
    case Target::real: {
      float f;
      memcpy(&f, bytes, sizeof f);
      v.floating = f;
      break;
    }
    case Target::double_: memcpy(&v.floating, bytes, sizeof v.floating); break;
    case Target::dec:
      v.dec = new_dec(ctx);
      memcpy(v.dec, bytes, sizeof(SH_DEC));
      break;
  }
  return v;
}

Value of_number(obThis* ctx, Target t, OT_DATA_NODE* item) {
  Value v;
  switch (t) {
    case Target::integer: v.whole = ot_convert_to_int(ctx, item); break;
    case Target::long_: v.whole = ot_convert_to_long(ctx, item); break;
    case Target::real: v.floating = ot_convert_to_float(ctx, item); break;
    case Target::double_: v.floating = ot_convert_to_double(ctx, item); break;
    case Target::dec: v.dec = ot_convert_to_dec(ctx, item); break;
  }
  return v;
}

void set_result(obThis* ctx, Target t, Value v) {
  switch (t) {
    case Target::integer: return return_int(ctx, (int16_t)v.whole);
    case Target::long_: return return_long(ctx, v.whole);
    case Target::real: return return_real(ctx, (float)v.floating);
    case Target::double_: return return_double(ctx, v.floating);
    case Target::dec:
      if (!v.dec) v.dec = zero_dec(new_dec(ctx));
      return return_dec(ctx, v.dec);
  }
}

int32_t convert(obThis* ctx, Target t) {
  OT_DATA_NODE* x = ot_get_next_evaled_arg(ctx);
  if (is_null_item(x)) {
    if (x) ot_free_val_ptr(ctx, x);
    return_null(ctx, type_of(t));
    return 1;
  }
  Value v;
  if (is_numeric(x->type)) {
    v = of_number(ctx, t, x);
  } else {
    if (x->type == OT_STRING) v = of_text(ctx, t, (const char*)ot_get_valptr(ctx, x));
    if (x->type == OT_BLOB) v = of_blob(ctx, t, (const uint8_t*)ot_get_valptr(ctx, x));
    ot_free_val_ptr(ctx, x);
  }
  set_result(ctx, t, v);
  return 1;
}

}  // namespace

SF_HANDLER(fnDec) { return convert(ctx, Target::dec); }
SF_HANDLER(fnDouble) { return convert(ctx, Target::double_); }
SF_HANDLER(fnInteger) { return convert(ctx, Target::integer); }
SF_HANDLER(fnLong) { return convert(ctx, Target::long_); }
SF_HANDLER(fnReal) { return convert(ctx, Target::real); }

// The high word and the low word of a long.
SF_HANDLER(fnLong2) {
  int32_t lnull = 0, hnull = 0;
  const uint16_t low = (uint16_t)ot_get_intarg(ctx, &lnull);
  const uint16_t high = (uint16_t)ot_get_intarg(ctx, &hnull);
  const bool null = lnull || hnull;
  return_long(ctx, null ? 0 : (int32_t)((uint32_t)high << 16 | low), null);
  return 1;
}
