// The number evaluator's function families, each in its own file; the
// evaluator's switch hands every node of a family to its function.
#ifndef KV_NUMFAMILIES_H
#define KV_NUMFAMILIES_H

#include "core/api/rzeval.h"
#include "kvapi.h"

// Negation, the four operators and ^.
double rzNumArith(const void* node, const RZ_EVAL_CONTEXT* context);
// The numeric functions: ABS to TRUNCATE, RAND and RGB.
double rzNumMath(const void* node, const RZ_EVAL_CONTEXT* context);
// Numbers of texts: LONG, INTEGER, REAL and NUMBER.
double rzNumFromText(const void* node, const RZ_EVAL_CONTEXT* context);
// Fields and differences of dates and times.
double rzNumFromDateTime(const void* node, const RZ_EVAL_CONTEXT* context);
// The row count and the row number.
double rzNumRows(const void* node, const RZ_EVAL_CONTEXT* context);
// PAGE and PAGECOUNT.
double rzNumPages(const void* node, const RZ_EVAL_CONTEXT* context);
// PAGEACROSS and PAGECOUNTACROSS.
double rzNumPagesAcross(const void* node, const RZ_EVAL_CONTEXT* context);
// The number forms of the crosstab functions.
double rzNumCrosstab(const void* node, const RZ_EVAL_CONTEXT* context);

// ROUND and TRUNCATE of x to n decimal places (n < 0: to tens, hundreds...).
double rzRoundNumber(double x, double n);
double rzTruncateNumber(double x, double n);

// shNormalizeReal or shNormalizeRealbyLocale.
typedef void(KVAPI* RZ_NUMBER_NORMALIZER)(char* out, const char* text);

// The text read as a double after `normalize` (shNormalizeReal or
// shNormalizeRealbyLocale) rewrote it; the text stays the caller's.
double rzNormalizedTextNumber(RZ_INSTANCE* instance, const char* text, RZ_NUMBER_NORMALIZER normalize);

#endif
