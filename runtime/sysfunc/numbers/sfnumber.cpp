// The numeric functions: most take an argument of any numeric type, work in
// its machine type and deliver a double.
#include <math.h>

#include "kvstg.h"
#include "core/api/otvalue.h"
#include "core/api/rterror.h"
#include "core/api/rtmath.h"
#include "sysfunc/frame/sfargs.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"
#include "shdec.h"
#include "sysinfoapi.h"

using namespace sf;

namespace {

constexpr uint32_t kDrawRange = 32768;  // draws are masked to 15 bits

void free_items(obThis* ctx, OT_DATA_NODE* a, OT_DATA_NODE* b) {
  if (a) ot_free_val_ptr(ctx, a);
  if (b) ot_free_val_ptr(ctx, b);
}

// The two arguments of Max, Min and Mod; false, with a null double set and
// their data freed, when one is null.
bool pair_args(obThis* ctx, OT_DATA_NODE** a, OT_DATA_NODE** b) {
  *a = ot_get_next_evaled_arg(ctx);
  *b = ot_get_next_evaled_arg(ctx);
  if (!is_null_item(*a) && !is_null_item(*b)) return true;
  free_items(ctx, *a, *b);
  return_double(ctx, 0, true);
  return false;
}

// The next argument: its type, null flag and value as a double (0 for a
// type that is not numeric); its data is freed.
struct Number {
  uint16_t type = OT_VOID;
  bool null = true;
  double value = 0;
};
Number number_arg(obThis* ctx) {
  OT_DATA_NODE* item = ot_get_next_evaled_arg(ctx);
  Number n;
  if (!item) return n;
  n.type = item->type;
  n.null = is_null_item(item);
  if (!n.null && is_numeric(item->type))
    n.value = ot_convert_to_double(ctx, item);
  else
    ot_free_val_ptr(ctx, item);
  return n;
}

// A double function of any numeric argument; 0 for a type that is not numeric.
int32_t of_double(obThis* ctx, double (*fn)(double)) {
  Number x = number_arg(ctx);
  if (x.null)
    return_double(ctx, 0, true);
  else
    return_double(ctx, is_numeric(x.type) ? fn(x.value) : 0.0);
  return 1;
}

// Log, LogTen and Sqrt: outside the domain 20505 is raised and the argument
// delivered.
int32_t checked(obThis* ctx, rtmath::Domain domain) {
  Number x = number_arg(ctx);
  if (x.null) {
    return_double(ctx, 0, true);
    return 1;
  }
  double result = x.value;
  if (!rtmath::in_domain(domain, x.value, &result)) rt_error(ctx, RT_ERR_NEGATIVE_VALUE);
  return_double(ctx, result);
  return 1;
}

// Max and Min compare in the common type; doubles and decimals as doubles.
// The second argument is delivered unless the first is strictly greater
// (or smaller).
int32_t extreme(obThis* ctx, bool greatest) {
  OT_DATA_NODE *a, *b;
  if (!pair_args(ctx, &a, &b)) return 1;
  const uint16_t common = ot_math_type_convert(a->type, b->type);
  if (!is_numeric(common)) {
    free_items(ctx, a, b);
    return_double(ctx, 0);
    return 1;
  }
  const double x = ot_convert_to_double(ctx, a), y = ot_convert_to_double(ctx, b);
  double r;
  switch (common) {
    case OT_INTEGER:
    case OT_LONG:
      r = greatest ? rtmath::maximum_of((int64_t)x, (int64_t)y) : rtmath::minimum_of((int64_t)x, (int64_t)y);
      break;
    case OT_UINT:
    case OT_ULONG:
      r = greatest ? rtmath::maximum_of((uint64_t)x, (uint64_t)y) : rtmath::minimum_of((uint64_t)x, (uint64_t)y);
      break;
    case OT_REAL:
      r = greatest ? rtmath::maximum_of((float)x, (float)y) : rtmath::minimum_of((float)x, (float)y);
      break;
    default:
      r = greatest ? rtmath::maximum_of(x, y) : rtmath::minimum_of(x, y);
      break;
  }
  return_double(ctx, r);
  return 1;
}

// Round and Truncate of a decimal to a number of places.
int32_t places(obThis* ctx, SH_DEC* (KVAPI* op)(SH_DEC*, const SH_DEC*, int16_t)) {
  int32_t xnull = 0, nnull = 0;
  SH_DEC* x = ot_get_decarg(ctx, &xnull);
  const int16_t n = ot_get_intarg(ctx, &nnull);
  SH_DEC* result = nullptr;
  if (x && !xnull && !nnull) {
    result = (SH_DEC*)kvstg_alc(ctx->pool, sizeof(SH_DEC), ctx->lvalue_subpool);
    if (!op(result, x, n)) {
      kvstg_fee(ctx->pool, result);
      result = nullptr;
    }
  }
  kvstg_fee(ctx->pool, x);
  return_dec(ctx, result, result == nullptr);
  return 1;
}

int32_t half(obThis* ctx, int shift) {
  LongArg v(ctx);
  return_int(ctx, v.null ? -1 : rtmath::half_word((uint32_t)v.value, shift), v.null);
  return 1;
}

}  // namespace

// Integers and longs through 64 bits: the smallest long gives 2147483648.
SF_HANDLER(fnAbs) {
  OT_DATA_NODE* item = ot_get_next_evaled_arg(ctx);
  if (is_null_item(item)) {
    if (item) ot_free_val_ptr(ctx, item);
    return_double(ctx, 0, true);
    return 1;
  }
  switch (item->type) {
    case OT_DECIMAL: {
      SH_DEC* d = (SH_DEC*)ot_get_valptr(ctx, item);
      SH_DEC a;
      double r = 0;
      const bool ok = d && AbsoluteDecimal(&a, d) && ConvDecToDouble(&r, &a);
      ot_free_val_ptr(ctx, item);
      return_double(ctx, r, !ok);
      return 1;
    }
    case OT_INTEGER:
    case OT_LONG:
      return_double(ctx, (double)llabs((long long)ot_convert_to_long(ctx, item)));
      return 1;
    default:
      if (!is_numeric(item->type)) {
        ot_free_val_ptr(ctx, item);
        return_double(ctx, 0);
        return 1;
      }
      return_double(ctx, fabs(ot_convert_to_double(ctx, item)));
      return 1;
  }
}

SF_HANDLER(fnCeiling) { return of_double(ctx, ceil); }
SF_HANDLER(fnCos) { return of_double(ctx, cos); }
SF_HANDLER(fnSin) { return of_double(ctx, sin); }
SF_HANDLER(fnTan) { return of_double(ctx, tan); }
SF_HANDLER(fnExp) { return of_double(ctx, rtmath::exp_e); }
SF_HANDLER(fnPi) { return of_double(ctx, rtmath::pi_times); }
SF_HANDLER(fnLog) { return checked(ctx, rtmath::Domain::log); }
SF_HANDLER(fnLogTen) { return checked(ctx, rtmath::Domain::logten); }
SF_HANDLER(fnSqrt) { return checked(ctx, rtmath::Domain::sqrt); }
SF_HANDLER(fnMax) { return extreme(ctx, true); }
SF_HANDLER(fnMin) { return extreme(ctx, false); }
SF_HANDLER(fnIntHigh) { return half(ctx, 16); }
SF_HANDLER(fnIntLow) { return half(ctx, 0); }
SF_HANDLER(fnRound) { return places(ctx, RoundDecimal); }
SF_HANDLER(fnTruncate) { return places(ctx, TruncateDecimal); }

// Above 170 the factorial is null, without an error.
SF_HANDLER(fnFact) {
  OT_DATA_NODE* item = ot_get_next_evaled_arg(ctx);
  if (is_null_item(item) || !is_numeric(item->type)) {
    const bool null = is_null_item(item);
    if (item) ot_free_val_ptr(ctx, item);
    return_double(ctx, null ? 0.0 : 1.0, null);
    return 1;
  }
  double product = 0;
  const bool fits = rtmath::factorial(ot_convert_to_int(ctx, item), &product);
  return_double(ctx, fits ? product : 0.0, !fits);
  return 1;
}

// Whole types as they are, the others rounded down; the low 16 bits.
SF_HANDLER(fnInt) {
  Number x = number_arg(ctx);
  int16_t r = 0;
  switch (x.type) {
    case OT_INTEGER:
    case OT_LONG:
    case OT_UINT:
    case OT_ULONG:
      r = (int16_t)(uint16_t)(uint64_t)(int64_t)x.value;
      break;
    case OT_REAL:
    case OT_DOUBLE:
    case OT_DECIMAL:
      r = rtmath::floor_to_int(x.value, true);
      break;
    default:
      break;
  }
  return_int(ctx, r, x.null);
  return 1;
}

// -1, 0 or 1; a value that is not a number gives -1.
SF_HANDLER(fnSign) {
  Number x = number_arg(ctx);
  int16_t r = 0;
  if (!x.null && is_numeric(x.type)) r = x.value > 0 ? 1 : x.value < 0 || isnan(x.value) ? -1 : 0;
  return_int(ctx, r, x.null);
  return 1;
}

// In the common type; a zero divisor raises 20501 and fails the call.
SF_HANDLER(fnMod) {
  OT_DATA_NODE *a, *b;
  if (!pair_args(ctx, &a, &b)) return 1;
  const uint16_t common = ot_math_type_convert(a->type, b->type);
  bool ok = true;
  double r = 0;
  if (common == OT_DECIMAL) {
    SH_DEC* x = ot_convert_to_dec(ctx, a);
    SH_DEC* y = ot_convert_to_dec(ctx, b);
    SH_DEC zero, m;
    ZeroDecimal(&zero);
    ok = x && y && CompareDecimal(y, &zero) != 0 && ModuloDecimal(&m, x, y) && ConvDecToDouble(&r, &m);
    kvstg_fee(ctx->pool, x);
    kvstg_fee(ctx->pool, y);
  } else if (!is_numeric(common)) {
    free_items(ctx, a, b);
  } else {
    const double x = ot_convert_to_double(ctx, a), y = ot_convert_to_double(ctx, b);
    switch (common) {
      case OT_INTEGER:
      case OT_LONG: {
        int32_t q = 0;
        ok = rtmath::remainder_of((int32_t)(int64_t)x, (int32_t)(int64_t)y, &q);
        r = q;
        break;
      }
      case OT_UINT:
      case OT_ULONG: {
        uint32_t q = 0;
        ok = rtmath::remainder_of((uint32_t)(uint64_t)x, (uint32_t)(uint64_t)y, &q);
        r = q;
        break;
      }
      default:
        ok = rtmath::double_remainder(x, y, false, &r);
        break;
    }
  }
  if (!ok) {
    return_double(ctx, 0, true);
    return rt_error(ctx, RT_ERR_DIVIDE_BY_ZERO);
  }
  return_double(ctx, r);
  return 1;
}

// A number from 1 to n from the process's 15-bit generator; 0 for n below 1.
SF_HANDLER(fnRand) {
  Number n = number_arg(ctx);
  int32_t r = 0;
  if (!n.null) {
    switch (n.type) {
      case OT_INTEGER:
      case OT_LONG:
        r = ot_rand(ctx, (int32_t)(int64_t)n.value);
        break;
      case OT_UINT:
      case OT_ULONG: {
        const uint32_t u = (uint32_t)(uint64_t)n.value;
        if (u != 0) r = (int32_t)(((uint32_t)ot_rand(ctx, kDrawRange) - 1) % u + 1);
        break;
      }
      case OT_REAL:
      case OT_DOUBLE:
      case OT_DECIMAL: {
        const double t = n.value >= 0 ? floor(n.value) : ceil(n.value);
        if (t > 0) r = (int32_t)trunc(fmod((double)(ot_rand(ctx, kDrawRange) - 1), t) + 1);
        break;
      }
      default:
        break;
    }
  }
  return_long(ctx, r, n.null);
  return 1;
}

// A seed of 0 takes the milliseconds since the system started.
SF_HANDLER(fnRandomize) {
  int32_t null = 0;
  const uint16_t seed = ot_get_uintarg(ctx, &null);
  if (!null) ot_randomize(ctx, seed ? seed : GetTickCount());
  return_int(ctx, 1, null != 0);
  return 1;
}
