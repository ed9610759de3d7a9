// Decimals to and from 16- and 32-bit integers. A decimal is rounded half
// away from zero to a whole number; out of range is -307 and stores 0, a
// rounded value -308 (delivered).
#include "decerror.h"

using namespace kvdec;

namespace {

// Stores a rounded to a whole number through out when it lies in [lo, hi].
template <class T>
T* to_integer(T* out, const SH_DEC* a, int64_t lo, int64_t hi) {
  if (check_operand(a)) {
    if (out) *out = 0;
    return nullptr;
  }
  if (!out) return fail<T>(SHDEC_NULL_ARGUMENT);
  Num x;
  load(*a, x);
  bool inexact = false;
  drop_digits(x.mag, x.scale, false, Round::HalfUp, &inexact);
  // A negative value that rounds to zero is zero, also for the unsigned kinds.
  const uint64_t limit = x.neg ? static_cast<uint64_t>(-lo) : static_cast<uint64_t>(hi);
  if (!fits_u64(x.mag) || low_u64(x.mag) > limit) {
    *out = 0;
    return fail<T>(SHDEC_OUT_OF_RANGE);
  }
  const int64_t v = static_cast<int64_t>(low_u64(x.mag));
  *out = static_cast<T>(x.neg ? -v : v);
  if (inexact) report(SHDEC_DIGITS_DROPPED);
  return out;
}

SH_DEC* from_integer(SH_DEC* result, int64_t v) {
  if (!result) return fail<SH_DEC>(SHDEC_NULL_ARGUMENT);
  Num x;
  set_int(x, v);
  store(x, result);
  return result;
}

}  // namespace

KVEXPORT int16_t* KVAPI ConvDecToInt(int16_t* out, const SH_DEC* a) { return to_integer(out, a, -32768, 32767); }

KVEXPORT int32_t* KVAPI ConvDecToLong(int32_t* out, const SH_DEC* a) {
  return to_integer(out, a, -2147483648ll, 2147483647ll);
}

KVEXPORT uint16_t* KVAPI ConvDecToUns(uint16_t* out, const SH_DEC* a) { return to_integer(out, a, 0, 65535); }

KVEXPORT uint32_t* KVAPI ConvDecToUnsLong(uint32_t* out, const SH_DEC* a) {
  return to_integer(out, a, 0, 4294967295ll);
}

KVEXPORT SH_DEC* KVAPI ConvIntToDecimal(SH_DEC* result, int16_t v) { return from_integer(result, v); }
KVEXPORT SH_DEC* KVAPI ConvUnsToDecimal(SH_DEC* result, uint16_t v) { return from_integer(result, v); }
KVEXPORT SH_DEC* KVAPI ConvLongToDecimal(SH_DEC* result, int32_t v) { return from_integer(result, v); }
KVEXPORT SH_DEC* KVAPI ConvUnsLongToDecimal(SH_DEC* result, uint32_t v) { return from_integer(result, v); }
