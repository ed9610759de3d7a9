/* The C-library behaviour the system relies on, as the Windows C runtime has
 * it under code page 932: its pseudo-random generator, the double-byte string
 * functions (_mbs*), the numeric conversions (_fcvt, _ecvt, _gcvt, _itoa) and
 * the path and case helpers. C linkage, cdecl, as a C library exports them.
 *
 * Characters: a lead byte (0x81-0x9F, 0xE0-0xFC) and the byte after it form
 * one double-byte character whose value is lead << 8 | trail; every other
 * byte is a character by itself. A lead byte directly before the terminator
 * is no character: counting, comparing and searching end there. Case mapping
 * changes the ASCII letters and the full-width Latin letters (0x8260-0x8279
 * upper, 0x8281-0x829A lower), never a byte of another double-byte character;
 * case-blind comparison compares lower case. */
#ifndef KVPLAT_KVCRT_H
#define KVPLAT_KVCRT_H
#include "windef.h"

/* The 15-bit generator: state = state * 214013 + 2531011, result
 * (state >> 16) & 0x7FFF. One state for the process, seeded 1. Named crt_* so as
 * not to replace the host C library's rand for the whole process. */
#define CRT_RAND_MAX 0x7FFF
KVPLAT_API int crt_rand(void);
KVPLAT_API void crt_srand(unsigned int seed);

/* Byte and character classes. */
#define _MBC_SINGLE 0
#define _MBC_LEAD 1
#define _MBC_TRAIL 2
#define _MBC_ILLEGAL (-1)
/* Only the low byte of c counts for the byte tests. */
KVPLAT_API int _ismbblead(unsigned int c);
KVPLAT_API int _ismbbtrail(unsigned int c);
/* The class of byte c after a byte of class ctype: after _MBC_LEAD a valid
 * trail byte is _MBC_TRAIL; otherwise a lead byte is _MBC_LEAD, a byte of
 * 0x20-0x7E or 0xA1-0xDF is _MBC_SINGLE, anything else _MBC_ILLEGAL. */
KVPLAT_API int _mbbtype(unsigned char c, int ctype);
/* The class of the byte at offset count, scanning from the start of str;
 * _MBC_ILLEGAL when the text ends before it. */
KVPLAT_API int _mbsbtype(const unsigned char* str, size_t count);
/* Character tests (c is a byte, or lead << 8 | trail): digits 0-9 and
 * full-width 0x824F-0x8258; spaces 0x09-0x0D, 0x20 and 0x8140; letters A-Z,
 * a-z, the half-width katakana 0xA6-0xDF and the full-width Latin letters. */
KVPLAT_API int _ismbcdigit(unsigned int c);
KVPLAT_API int _ismbcspace(unsigned int c);
KVPLAT_API int _ismbcalpha(unsigned int c);
KVPLAT_API int _ismbcalnum(unsigned int c);
KVPLAT_API unsigned int _mbctolower(unsigned int c);
KVPLAT_API unsigned int _mbctoupper(unsigned int c);
/* 2 when *c is a lead byte, else 1. */
KVPLAT_API size_t _mbclen(const unsigned char* c);

/* Stepping. */
KVPLAT_API size_t _mbslen(const unsigned char* str);
KVPLAT_API unsigned char* _mbsinc(const unsigned char* current);
/* The character before current, or NULL when current is at or before start. */
KVPLAT_API unsigned char* _mbsdec(const unsigned char* start, const unsigned char* current);
KVPLAT_API unsigned int _mbsnextc(const unsigned char* str);

/* Comparison by character values: -1, 0 or 1. The n forms count characters,
 * the nb forms bytes (a double-byte character that does not fit whole in the
 * count ends the text). */
KVPLAT_API int _mbscmp(const unsigned char* s1, const unsigned char* s2);
KVPLAT_API int _mbsicmp(const unsigned char* s1, const unsigned char* s2);
KVPLAT_API int _mbsncmp(const unsigned char* s1, const unsigned char* s2, size_t count);
KVPLAT_API int _mbsnicmp(const unsigned char* s1, const unsigned char* s2, size_t count);
KVPLAT_API int _mbsnbcmp(const unsigned char* s1, const unsigned char* s2, size_t count);
KVPLAT_API int _mbsnbicmp(const unsigned char* s1, const unsigned char* s2, size_t count);

/* Searching: matches start only at character boundaries, so a trail byte
 * equal to the searched character never matches. c is a byte or
 * lead << 8 | trail; c 0 finds the terminator. Byte offsets are returned by
 * _mbsspn and _mbscspn. _mbstok keeps its position per thread. */
KVPLAT_API unsigned char* _mbschr(const unsigned char* str, unsigned int c);
KVPLAT_API unsigned char* _mbsrchr(const unsigned char* str, unsigned int c);
KVPLAT_API unsigned char* _mbsstr(const unsigned char* str, const unsigned char* substr);
KVPLAT_API size_t _mbsspn(const unsigned char* str, const unsigned char* set);
KVPLAT_API size_t _mbscspn(const unsigned char* str, const unsigned char* set);
KVPLAT_API unsigned char* _mbspbrk(const unsigned char* str, const unsigned char* set);
KVPLAT_API unsigned char* _mbstok(unsigned char* str, const unsigned char* delim);

/* Copying and changing in place. _mbsncpy copies count characters,
 * _mbsnbcpy count bytes (leaving out a double-byte character that does not
 * fit whole); both fill the rest of the count with NULs and terminate only
 * when the source ends within the count. _mbsdup returns memory to free()
 * (NULL for NULL). */
KVPLAT_API unsigned char* _mbscpy(unsigned char* dst, const unsigned char* src);
KVPLAT_API unsigned char* _mbscat(unsigned char* dst, const unsigned char* src);
KVPLAT_API unsigned char* _mbsncpy(unsigned char* dst, const unsigned char* src, size_t count);
KVPLAT_API unsigned char* _mbsnbcpy(unsigned char* dst, const unsigned char* src, size_t count);
KVPLAT_API unsigned char* _mbsdup(const unsigned char* str);
KVPLAT_API unsigned char* _mbsrev(unsigned char* str);
KVPLAT_API unsigned char* _mbslwr(unsigned char* str);
KVPLAT_API unsigned char* _mbsupr(unsigned char* str);

/* Single-byte case helpers. They fold ASCII letters only and leave both bytes
 * of every double-byte character alone (a trail byte may look like a letter). */
KVPLAT_API int _stricmp(const char* s1, const char* s2);
KVPLAT_API int _strnicmp(const char* s1, const char* s2, size_t count);
KVPLAT_API char* _strlwr(char* str);
KVPLAT_API char* _strupr(char* str);

/* Paths: both '\' and '/' separate; a trail byte 0x5C does not. Each output
 * of _splitpath may be NULL and is cut to its size (_MAX_*, terminator
 * included) without splitting a character. */
#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256
KVPLAT_API void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
KVPLAT_API void _makepath(char* path, const char* drive, const char* dir, const char* fname,
                          const char* ext);

/* Floating point to digits. The value's first 17 significant digits are
 * rounded half up to the count asked for, and digits past the 17th are '0'.
 * _ecvt gives count digits, _fcvt the digits up to count places after the
 * point; *dec is the position of the decimal point in the digits, *sign is 1
 * for a negative value. Infinities and NaNs give "1#INF", "1#QNAN",
 * "1#SNAN" or "1#IND" (cut and rounded like digits). The result lives in a
 * buffer per thread, overwritten by the next call. */
#define _CVTBUFSIZE (309 + 40)
KVPLAT_API char* _ecvt(double value, int count, int* dec, int* sign);
KVPLAT_API char* _fcvt(double value, int count, int* dec, int* sign);
/* digits significant digits into buffer: fixed notation when the exponent is
 * from -1 to digits - 1, else d.ddde+XXX; trailing zeros after the point are
 * removed but the point stays ("1.", "0.5", "1.5e+020"). */
KVPLAT_API char* _gcvt(double value, int digits, char* buffer);

/* Integers to text in radix 2 to 36 (lower-case letters); a minus sign only
 * for a negative value in radix 10. Another radix gives "". */
KVPLAT_API char* _itoa(int value, char* buffer, int radix);
KVPLAT_API char* _ltoa(long value, char* buffer, int radix);
KVPLAT_API char* _ultoa(unsigned long value, char* buffer, int radix);

#endif
