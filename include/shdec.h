/* Decimal numbers: the fixed-point record SH_DEC and the exported operations
 * on it (arithmetic with its rounding variants, comparison, sign and
 * magnitude queries, conversions to and from text, integers, floating-point
 * numbers and packed BCD).
 *
 * The value of a record is magnitude / 10^scale, negated when bit 0 of flags
 * is set; a zero magnitude is zero whatever the flag. Every arithmetic result
 * has a scale of at most 18 and a magnitude below 2^63, and is the exact
 * result rounded once, half away from zero, to its scale.
 *
 * Record operations return the result pointer on success and on a warning
 * (-305, -308, and -307 of ConvAsciiToDecimal for a value too small) and null
 * on a failure; operations returning a number return the code on a failure.
 * The result may be one of the operands. */
#ifndef KV_SHDEC_H
#define KV_SHDEC_H

#include <stddef.h>
#include <stdint.h>

#include "kvapi.h"

typedef struct SH_DEC {
  uint16_t flags;  /* SHDEC_NEGATIVE; no other bit is used */
  int16_t scale;   /* digits after the decimal point, 0 to 28 */
  uint16_t mag[5]; /* 80-bit magnitude, least significant 16-bit word first */
  uint16_t fill;   /* carries nothing; keeps the record at 16 bytes */
} SH_DEC;

#ifdef __cplusplus
static_assert(sizeof(SH_DEC) == 16, "SH_DEC is a stored record of 16 bytes");
static_assert(offsetof(SH_DEC, flags) == 0 && offsetof(SH_DEC, scale) == 2 && offsetof(SH_DEC, mag) == 4 &&
                  offsetof(SH_DEC, fill) == 14,
              "SH_DEC layout");
#endif

#define SHDEC_NEGATIVE 0x0001
#define SHDEC_MAX_SCALE 28  /* scales an operand may carry */
#define SHDEC_MAX_PLACES 18 /* places a result may carry */
#define SHDEC_TEXT_SIZE 32  /* longest text of ConvDecimalToAscii with its NUL */
#define SHDEC_BCD_SIZE 16   /* longest output of shDecToBCD */

/* Result codes. */
#define SHDEC_NULL_ARGUMENT (-301)  /* a pointer argument is null */
#define SHDEC_NO_TEXT (-302)        /* text null or empty; null text buffer */
#define SHDEC_BAD_SCALE (-303)      /* an operand's scale is outside 0 to 28 */
#define SHDEC_OVERFLOW (-304)       /* the result does not fit */
#define SHDEC_ZERO_RESULT (-305)    /* all digits lost (warning; failure of DivideDecimal) */
#define SHDEC_BAD_CHARACTER (-306)  /* a character not allowed in decimal text */
#define SHDEC_OUT_OF_RANGE (-307)   /* out of range of a conversion's target */
#define SHDEC_DIGITS_DROPPED (-308) /* a conversion dropped digits (warning) */
#define SHDEC_DIVIDE_BY_ZERO (-309)
#define SHDEC_BAD_EXPONENT (-310)  /* zero to a non-positive power; negative base, exponent 0 */
#define SHDEC_BAD_LOGARITHM (-311) /* negative base with an exponent that is not whole */
#define SHDEC_BAD_PLACES (-313)    /* a number of places outside 0 to 18 */

/* d = +0 with scale 2. */
KVEXPORT SH_DEC* KVAPI ZeroDecimal(SH_DEC* d);
/* Copy of a, the sign of a negative non-zero value cleared. */
KVEXPORT SH_DEC* KVAPI AbsoluteDecimal(SH_DEC* result, const SH_DEC* a);
/* Copy of a with the sign bit inverted (also for zero). */
KVEXPORT SH_DEC* KVAPI ChangeSignDecimal(SH_DEC* result, const SH_DEC* a);
/* 1 positive, -1 negative, 0 zero. */
KVEXPORT int16_t KVAPI TestSignDecimal(const SH_DEC* a);
/* The scale. */
KVEXPORT int16_t KVAPI DecimalPrecision(const SH_DEC* a);
/* floor(log10 |a|); -32767 for zero. */
KVEXPORT int16_t KVAPI MagnitudeOfDecimal(const SH_DEC* a);
/* -1, 0 or 1 as a is less than, equal to or greater than b. */
KVEXPORT int16_t KVAPI CompareDecimal(const SH_DEC* a, const SH_DEC* b);
/* The smaller (larger) operand; on equality Minimum takes a, Maximum b. */
KVEXPORT SH_DEC* KVAPI MinimumDecimal(SH_DEC* result, const SH_DEC* a, const SH_DEC* b);
KVEXPORT SH_DEC* KVAPI MaximumDecimal(SH_DEC* result, const SH_DEC* a, const SH_DEC* b);

/* a + b, a - b, a * b: the exact result with max(scale a, scale b) places (for
 * a product scale a + scale b), at most 18, and as many fewer as keep the
 * magnitude below 2^63 (-304 when even 0 places do not). */
KVEXPORT SH_DEC* KVAPI AddDecimal(SH_DEC* result, const SH_DEC* a, const SH_DEC* b);
KVEXPORT SH_DEC* KVAPI SubtractDecimal(SH_DEC* result, const SH_DEC* a, const SH_DEC* b);
KVEXPORT SH_DEC* KVAPI MultiplyDecimal(SH_DEC* result, const SH_DEC* a, const SH_DEC* b);
/* a * b with exactly max(scale a, scale b) places (above 18 is -313). */
KVEXPORT SH_DEC* KVAPI MultiplyDecimalAndRound(SH_DEC* result, const SH_DEC* a, const SH_DEC* b);
KVEXPORT SH_DEC* KVAPI MultiplyDecimalAndTruncate(SH_DEC* result, const SH_DEC* a, const SH_DEC* b);
/* a / b with as many places as keep the magnitude below 2^63, at most 18. */
KVEXPORT SH_DEC* KVAPI DivideDecimal(SH_DEC* result, const SH_DEC* a, const SH_DEC* b);
/* a / b with exactly max(scale a, scale b) places (above 18 is -313). */
KVEXPORT SH_DEC* KVAPI DivideDecimalAndRound(SH_DEC* result, const SH_DEC* a, const SH_DEC* b);
KVEXPORT SH_DEC* KVAPI DivideDecimalAndTruncate(SH_DEC* result, const SH_DEC* a, const SH_DEC* b);
/* a - q * b with q = a / b truncated to a whole number; the sign of a. */
KVEXPORT SH_DEC* KVAPI ModuloDecimal(SH_DEC* result, const SH_DEC* a, const SH_DEC* b);
/* a to the power b. */
KVEXPORT SH_DEC* KVAPI PowerDecimal(SH_DEC* result, const SH_DEC* a, const SH_DEC* b);
/* a with exactly n places (0 to 18). */
KVEXPORT SH_DEC* KVAPI RoundDecimal(SH_DEC* result, const SH_DEC* a, int16_t n);
KVEXPORT SH_DEC* KVAPI TruncateDecimal(SH_DEC* result, const SH_DEC* a, int16_t n);

/* Parses decimal text: blanks and tabs around it, a run of '+' and '-', digits
 * with ',' ignored and one '.', an optional exponent (e or E, sign, digits).
 * The text is only read. */
KVEXPORT SH_DEC* KVAPI ConvAsciiToDecimal(SH_DEC* result, const char* text);
/* Writes the text form ('-', digits, '.' before the scale digits) into a
 * buffer of at least SHDEC_TEXT_SIZE bytes; returns the buffer. */
KVEXPORT char* KVAPI ConvDecimalToAscii(char* buffer, const SH_DEC* a);
/* Store the binary value nearest to a through out; return out. */
KVEXPORT double* KVAPI ConvDecToDouble(double* out, const SH_DEC* a);
KVEXPORT float* KVAPI ConvDecToFloat(float* out, const SH_DEC* a);
/* Store a rounded half up to a whole number (0 on failure); return out. */
KVEXPORT int16_t* KVAPI ConvDecToInt(int16_t* out, const SH_DEC* a);
KVEXPORT int32_t* KVAPI ConvDecToLong(int32_t* out, const SH_DEC* a);
KVEXPORT uint16_t* KVAPI ConvDecToUns(uint16_t* out, const SH_DEC* a);
KVEXPORT uint32_t* KVAPI ConvDecToUnsLong(uint32_t* out, const SH_DEC* a);
/* The exact value with scale 0. */
KVEXPORT SH_DEC* KVAPI ConvIntToDecimal(SH_DEC* result, int16_t v);
KVEXPORT SH_DEC* KVAPI ConvUnsToDecimal(SH_DEC* result, uint16_t v);
KVEXPORT SH_DEC* KVAPI ConvLongToDecimal(SH_DEC* result, int32_t v);
KVEXPORT SH_DEC* KVAPI ConvUnsLongToDecimal(SH_DEC* result, uint32_t v);
/* The double with as many of 0 to 18 places as keep the magnitude below 2^63;
 * magnitudes of 2^63 and more or below 5e-19 are -307 and leave +0. */
KVEXPORT SH_DEC* KVAPI ConvDoubleToDecimal(SH_DEC* result, const double* x);
KVEXPORT SH_DEC* KVAPI ConvFloatToDecimal(SH_DEC* result, const float* x);
/* The double rounded half up to exactly n places (0 to 18). */
KVEXPORT SH_DEC* KVAPI ConvDoubleToDecimalRound(SH_DEC* result, double x, int16_t n);

/* Packs the text form of a two characters a byte (a digit as its value, '.'
 * as 10, '-' as 13, a leading 12 for an odd length) into a buffer of at least
 * SHDEC_BCD_SIZE bytes; *length receives the bytes written. Returns buffer. */
KVEXPORT unsigned char* KVAPI shDecToBCD(unsigned char* buffer, uint32_t* length, const SH_DEC* a);
/* Parses count bytes (at most 35) of packed BCD; returns what
 * ConvAsciiToDecimal returns. */
KVEXPORT SH_DEC* KVAPI shBCDToDec(const unsigned char* bytes, uint32_t count, SH_DEC* result);

#endif
