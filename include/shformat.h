/* Display formats: the compilers of the date-time, number and string mask
 * languages into SH_FORMAT, and the formatters that lay values out by them.
 *
 * SH_FORMAT is a caller-owned byte buffer (SH_FORMAT_SIZE bytes where a
 * value keeps one): sections, each opened by a marker byte, of code bytes and
 * literal bytes, ended by a NUL. */
#ifndef KV_SHFORMAT_H
#define KV_SHFORMAT_H

#include "kvapi.h"
#include "shdec.h"
#include "shdt.h"

typedef unsigned char SH_FORMAT;
#define SH_FORMAT_SIZE 512

/* Compile the mask into at most size bytes of fmt; 0 or an error number
 * (SHFMT_ERR_*). On an error fmt holds a terminated prefix. */
KVEXPORT int KVAPI shformatCmplDateTimeMask(SH_FORMAT* fmt, const char* mask, int size);
KVEXPORT int KVAPI shformatCmplNumericMask(SH_FORMAT* fmt, const char* mask, int size);
KVEXPORT int KVAPI shformatCmplStringMask(SH_FORMAT* fmt, const char* mask, int size);

#define SHFMT_OK 0
#define SHFMT_ERR_TOO_LARGE 1
#define SHFMT_ERR_COLOUR 2
#define SHFMT_ERR_SECTIONS 3
#define SHFMT_ERR_CHARACTER 4
#define SHFMT_ERR_KEYWORD 5
#define SHFMT_ERR_PERIODS 6
#define SHFMT_ERR_END 7
#define SHFMT_ERR_MONTH 9
#define SHFMT_ERR_DAY 10
#define SHFMT_ERR_YEAR 11
#define SHFMT_ERR_HOUR 12
#define SHFMT_ERR_SECOND 13
#define SHFMT_ERR_MINUTE 14
#define SHFMT_ERR_HALFDAY 15
#define SHFMT_ERR_FRACTION 16

/* The message text of an error number into a buffer of at least 256 bytes;
 * returns the buffer. */
KVEXPORT char* KVAPI shformatErrorString(char* text, int error);

/* Kinds of value of the formatters. */
#define SHFMT_VALUE 0
#define SHFMT_NULL 1
#define SHFMT_AFTER_NULL 2

/* Each formatter writes at most size bytes of whole characters and a NUL
 * into out (which holds size + 1 bytes) and returns the colour number that
 * the chosen section names (0 when none). */
KVEXPORT long KVAPI shformatDateTime(char* out, int size, const SH_FORMAT* fmt, const SH_TIME* value, int kind);
KVEXPORT long KVAPI shformatDouble(char* out, int size, const SH_FORMAT* fmt, double value, int kind);
KVEXPORT long KVAPI shformatReal(char* out, int size, const SH_FORMAT* fmt, const float* value, int kind);
/* value may be null only with kind SHFMT_NULL or SHFMT_AFTER_NULL. */
KVEXPORT long KVAPI shformatDecimal(char* out, int size, const SH_FORMAT* fmt, const SH_DEC* value, int kind);
KVEXPORT long KVAPI shformatString(char* out, int size, const SH_FORMAT* fmt, const char* text, int kind);

#endif
