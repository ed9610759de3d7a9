// The converters between the numeric types: integer, long, real, double,
// decimal, unsignedinteger and unsignedlong. Integer targets keep the low
// 16 or 32 bits of the source's value (floating sources truncated toward
// zero first); doubles and decimals are new blocks of the session pool.
#include "argconv_local.h"

using namespace argconv;

namespace {

// The 64-bit parameter holds each integer source's value unchanged, signed or unsigned, so the
// cast here is the one place bits are dropped: 70000 is stored as 70000 - 65536 = 4464.
int to_int(OT_DATA_NODE* item, int64_t v) {
  put_u16(item, OT_INTEGER, (uint16_t)v);
  return 1;
}
// A negative value wraps modulo 65536, so -1 is stored as 65535.
int to_uint(OT_DATA_NODE* item, int64_t v) {
  put_u16(item, OT_UINT, (uint16_t)v);
  return 1;
}
// The bits are stored unsigned and take their sign back when read_long reads them: an unsigned
// 4294967295 reads back as -1.
int to_long(OT_DATA_NODE* item, int64_t v) {
  put_word(item, OT_LONG, (uint32_t)v);
  return 1;
}
int to_ulong(OT_DATA_NODE* item, int64_t v) {
  put_word(item, OT_ULONG, (uint32_t)v);
  return 1;
}
int to_real(OT_DATA_NODE* item, float v) {
  put_real(item, v);
  return 1;
}

// The parameter type of each helper must match its shdec routine in signedness: 65535 sent through
// the signed 16-bit one would become -1.
SH_DEC dec_of_int(int16_t v) { SH_DEC d; ConvIntToDecimal(&d, v); return d; }
SH_DEC dec_of_uint(uint16_t v) { SH_DEC d; ConvUnsToDecimal(&d, v); return d; }
SH_DEC dec_of_long(int32_t v) { SH_DEC d; ConvLongToDecimal(&d, v); return d; }
SH_DEC dec_of_ulong(uint32_t v) { SH_DEC d; ConvUnsLongToDecimal(&d, v); return d; }
// The floating routines take the address of their source, here the helper's own parameter, which
// lives until the call returns.
SH_DEC dec_of_real(float v) { SH_DEC d; ConvFloatToDecimal(&d, &v); return d; }
SH_DEC dec_of_double(double v) { SH_DEC d; ConvDoubleToDecimal(&d, &v); return d; }

}  // namespace

// All converters share this signature so that they can stand in one table of OT_ARGCNV_FN. They
// rewrite the item in place and return 1, or 0 when no pool block could be had.
#define ARGCNV(name) OBEXPORT int OBAPI ot_argcnv_##name(obThis* ctx, OT_DATA_NODE* item)

// The source is read as an argument, so before the writer replaces the item's value and type.
ARGCNV(int_to_long) { (void)ctx; return to_long(item, read_int(item)); }
ARGCNV(int_to_real) { (void)ctx; return to_real(item, (float)read_int(item)); }
// Converters with a pool block pass on the writer's result, since the allocation can fail; those
// that store in the item itself cannot fail.
ARGCNV(int_to_double) { return put_double(ctx, item, read_int(item)); }
ARGCNV(int_to_dec) { return put_dec(ctx, item, dec_of_int(read_int(item))); }
ARGCNV(int_to_uint) { (void)ctx; return to_uint(item, read_int(item)); }
ARGCNV(int_to_ulong) { (void)ctx; return to_ulong(item, read_int(item)); }

ARGCNV(long_to_int) { (void)ctx; return to_int(item, read_long(item)); }
// A float holds 24 significant bits, so larger magnitudes may round: 16777217 becomes 16777216.
ARGCNV(long_to_real) { (void)ctx; return to_real(item, (float)read_long(item)); }
ARGCNV(long_to_double) { return put_double(ctx, item, read_long(item)); }
ARGCNV(long_to_dec) { return put_dec(ctx, item, dec_of_long(read_long(item))); }
ARGCNV(long_to_uint) { (void)ctx; return to_uint(item, read_long(item)); }
ARGCNV(long_to_ulong) { (void)ctx; return to_ulong(item, read_long(item)); }

// Going through truncate and 64 bits avoids a direct cast of an out-of-range float to int16_t,
// which is undefined. 70000.7 becomes 70000, then 4464.
ARGCNV(real_to_int) { (void)ctx; return to_int(item, truncate(read_real(item))); }
ARGCNV(real_to_long) { (void)ctx; return to_long(item, truncate(read_real(item))); }
ARGCNV(real_to_double) { return put_double(ctx, item, (double)read_real(item)); }
ARGCNV(real_to_dec) { return put_dec(ctx, item, dec_of_real(read_real(item))); }
ARGCNV(real_to_uint) { (void)ctx; return to_uint(item, truncate(read_real(item))); }
ARGCNV(real_to_ulong) { (void)ctx; return to_ulong(item, truncate(read_real(item))); }

ARGCNV(double_to_int) { (void)ctx; return to_int(item, truncate(read_double(item))); }
ARGCNV(double_to_long) { (void)ctx; return to_long(item, truncate(read_double(item))); }
ARGCNV(double_to_real) { (void)ctx; return to_real(item, (float)read_double(item)); }
ARGCNV(double_to_dec) { return put_dec(ctx, item, dec_of_double(read_double(item))); }
ARGCNV(double_to_uint) { (void)ctx; return to_uint(item, truncate(read_double(item))); }
// 3000000000.9 gives 3000000000, above the signed 32-bit range but intact in the 64-bit step.
ARGCNV(double_to_ulong) { (void)ctx; return to_ulong(item, truncate(read_double(item))); }

// The decimal is copied out first, so the item can be overwritten freely; a NULL or a missing
// block arrives as decimal zero.
ARGCNV(dec_to_int) {
  (void)ctx;
  SH_DEC d = read_dec(item);
  int16_t v;
  return to_int(item, *ConvDecToInt(&v, &d));
}
ARGCNV(dec_to_long) {
  (void)ctx;
  SH_DEC d = read_dec(item);
  int32_t v;
  return to_long(item, *ConvDecToLong(&v, &d));
}
ARGCNV(dec_to_real) {
  (void)ctx;
  SH_DEC d = read_dec(item);
  float v;
  return to_real(item, *ConvDecToFloat(&v, &d));
}
ARGCNV(dec_to_double) {
  SH_DEC d = read_dec(item);
  double v;
  return put_double(ctx, item, *ConvDecToDouble(&v, &d));
}
ARGCNV(dec_to_uint) {
  (void)ctx;
  SH_DEC d = read_dec(item);
  uint16_t v;
  return to_uint(item, *ConvDecToUns(&v, &d));
}
ARGCNV(dec_to_ulong) {
  (void)ctx;
  SH_DEC d = read_dec(item);
  uint32_t v;
  return to_ulong(item, *ConvDecToUnsLong(&v, &d));
}

ARGCNV(uint_to_int) { (void)ctx; return to_int(item, read_uint(item)); }
// read_uint zero-extends, so 65535 stays 65535 and does not turn into -1.
ARGCNV(uint_to_long) { (void)ctx; return to_long(item, read_uint(item)); }
ARGCNV(uint_to_real) { (void)ctx; return to_real(item, (float)read_uint(item)); }
ARGCNV(uint_to_double) { return put_double(ctx, item, read_uint(item)); }
ARGCNV(uint_to_dec) { return put_dec(ctx, item, dec_of_uint(read_uint(item))); }
ARGCNV(uint_to_ulong) { (void)ctx; return to_ulong(item, read_uint(item)); }

ARGCNV(ulong_to_int) { (void)ctx; return to_int(item, read_ulong(item)); }
ARGCNV(ulong_to_long) { (void)ctx; return to_long(item, read_ulong(item)); }
ARGCNV(ulong_to_real) { (void)ctx; return to_real(item, (float)read_ulong(item)); }
ARGCNV(ulong_to_double) { return put_double(ctx, item, (double)read_ulong(item)); }
ARGCNV(ulong_to_dec) { return put_dec(ctx, item, dec_of_ulong(read_ulong(item))); }
ARGCNV(ulong_to_uint) { (void)ctx; return to_uint(item, read_ulong(item)); }

// The item keeps its type, flags and value, so a value held by pointer still refers to the
// caller's own block and not to a copy.
OBEXPORT int OBAPI ot_argcnv_same_type(obThis* ctx, OT_DATA_NODE* item) {
  (void)ctx;
  (void)item;
  return 1;
}
