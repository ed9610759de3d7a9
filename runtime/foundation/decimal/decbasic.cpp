// Zero, sign, scale and magnitude queries, comparison, minimum and maximum.
#include "decerror.h"

using namespace kvdec;

namespace {

// Answers questions about decimals and makes copies of them without any rounding arithmetic. Sign
// work reads the flags and magnitude words directly, while comparison and magnitude first load the
// operand into a Num. Queries return an operand's error code in place of an answer; functions with
// a result return that pointer, or null on failure. Minimum and maximum both rest on
// CompareDecimal.
bool magnitude_is_zero(const SH_DEC& d) { return !(d.mag[0] | d.mag[1] | d.mag[2] | d.mag[3] | d.mag[4]); }

// Copies a into result with the flags changed by edit.
template <class Edit>
SH_DEC* copy_with_flags(SH_DEC* result, const SH_DEC* a, Edit edit) {
  if (check_operand(a)) return nullptr;
  if (!result) return fail<SH_DEC>(SHDEC_NULL_ARGUMENT);
  *result = *a;
  result->flags = edit(*a);
  return result;
}

// Copies a when take_a, else b; a failed comparison is passed on as null.
template <class TakeA>
SH_DEC* choose(SH_DEC* result, const SH_DEC* a, const SH_DEC* b, TakeA take_a) {
  int16_t c = CompareDecimal(a, b);
  // The comparison itself gives -1, 0 or 1, so a value below -1 is an operand's error code.
  if (c < -1) return nullptr;
  if (!result) return fail<SH_DEC>(SHDEC_NULL_ARGUMENT);
  *result = take_a(c) ? *a : *b;
  return result;
}

}  // namespace

KVEXPORT SH_DEC* KVAPI ZeroDecimal(SH_DEC* d) {
  if (!d) return fail<SH_DEC>(SHDEC_NULL_ARGUMENT);
  Num z;
  set_zero2(z);
  store(z, d);
  return d;
}

KVEXPORT SH_DEC* KVAPI AbsoluteDecimal(SH_DEC* result, const SH_DEC* a) {
  return copy_with_flags(result, a, [](const SH_DEC& d) {
    // A zero keeps its flags, so a negative zero stays negative here.
    return static_cast<uint16_t>(magnitude_is_zero(d) ? d.flags : d.flags & ~SHDEC_NEGATIVE);
  });
}

KVEXPORT SH_DEC* KVAPI ChangeSignDecimal(SH_DEC* result, const SH_DEC* a) {
  return copy_with_flags(result, a, [](const SH_DEC& d) { return static_cast<uint16_t>(d.flags ^ SHDEC_NEGATIVE); });
}

KVEXPORT int16_t KVAPI TestSignDecimal(const SH_DEC* a) {
  if (int code = check_operand(a)) return static_cast<int16_t>(code);
  return magnitude_is_zero(*a) ? 0 : (a->flags & SHDEC_NEGATIVE) ? -1 : 1;
}

KVEXPORT int16_t KVAPI DecimalPrecision(const SH_DEC* a) {
  if (int code = check_operand(a)) return static_cast<int16_t>(code);
  return a->scale;
}

KVEXPORT int16_t KVAPI MagnitudeOfDecimal(const SH_DEC* a) {
  if (int code = check_operand(a)) return static_cast<int16_t>(code);
  Num x;
  load(*a, x);
  if (is_zero(x)) return -32767;
  // The power of ten of the leading digit: 123.45 gives 5 - 2 - 1 = 2, and 0.05 gives 1 - 2 - 1 =
  // -2.
  return static_cast<int16_t>(digit_count(x.mag) - x.scale - 1);
}

KVEXPORT int16_t KVAPI CompareDecimal(const SH_DEC* a, const SH_DEC* b) {
  int code = check_operand(a);
  if (!code) code = check_operand(b);
  if (code) return static_cast<int16_t>(code);
  Num x, y;
  load(*a, x);
  load(*b, y);
  return static_cast<int16_t>(compare(x, y));
}

KVEXPORT SH_DEC* KVAPI MinimumDecimal(SH_DEC* result, const SH_DEC* a, const SH_DEC* b) {
  return choose(result, a, b, [](int c) { return c <= 0; });
}

KVEXPORT SH_DEC* KVAPI MaximumDecimal(SH_DEC* result, const SH_DEC* a, const SH_DEC* b) {
  // A tie takes b here but a in MinimumDecimal, which shows when equal values differ in scale, as
  // 1.0 and 1.00 do.
  return choose(result, a, b, [](int c) { return c > 0; });
}
