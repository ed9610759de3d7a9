/* Evaluation of compiled expressions for one row: the evaluation context,
 * the counted texts evaluators hand out, the four evaluators by result kind
 * (number, date-time, text, boolean), the boolean evaluator's routines per
 * family, LIKE and MATCH patterns, the calls of global script functions and
 * the reading of item values as numbers.
 *
 * Evaluation never reports an error: what cannot be evaluated is the null
 * of the evaluator's kind (RZ_NULL_NUMBER, an SH_TIME without date and
 * time, a null text, false). */
#ifndef KV_RZEVAL_H
#define KV_RZEVAL_H

#include <stdint.h>

#include "core/api/rzexprtree.h"
#include "core/api/rzinstance.h"
#include "kvobinst.h"
#include "shdt.h"

#ifdef __cplusplus
extern "C" {
#endif

struct RZ_ROW_STORE;
struct OB_FUNCCALL_INFO;

/* What one evaluation reads: the instance, the 0-based row of the primary
 * buffer (it may lie outside the rows) and the store whose rows and columns
 * are read (usually the instance's own). Never changed by an evaluator. */
typedef struct RZ_EVAL_CONTEXT {
  RZ_INSTANCE* instance;
  int32_t row;
  struct RZ_ROW_STORE* store;
} RZ_EVAL_CONTEXT;

/* The evaluators. A null node and an opcode an evaluator does not take give
 * its null form. rzEvalDateTime fills and returns result. rzEvalBool gives 1
 * true, 0 false, a negative answer unknown (from a boolean script function
 * only). */
double rzEvalNumber(const void* node, const RZ_EVAL_CONTEXT* context);
SH_TIME* rzEvalDateTime(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context);
RZ_COUNTED_TEXT* rzEvalString(const void* node, const RZ_EVAL_CONTEXT* context);
int16_t rzEvalBool(const void* node, const RZ_EVAL_CONTEXT* context);
/* Any expression as text: a text result as it is, numbers, dates and times
 * in the instance's default display formats, booleans as "true" or
 * "false"; null for a null value and for any other kind. */
RZ_COUNTED_TEXT* rzEvalAsText(const void* node, const RZ_EVAL_CONTEXT* context);

/* The boolean evaluator's families, each for its own opcodes' nodes. */
int16_t rzEvalBetweenNumber(const void* node, const RZ_EVAL_CONTEXT* context);
int16_t rzEvalBetweenString(const void* node, const RZ_EVAL_CONTEXT* context);
int16_t rzEvalBetweenDate(const void* node, const RZ_EVAL_CONTEXT* context);
int16_t rzEvalBetweenTime(const void* node, const RZ_EVAL_CONTEXT* context);
int16_t rzEvalInNumber(const void* node, const RZ_EVAL_CONTEXT* context);
int16_t rzEvalInString(const void* node, const RZ_EVAL_CONTEXT* context);
int16_t rzEvalInDate(const void* node, const RZ_EVAL_CONTEXT* context);
int16_t rzEvalInTime(const void* node, const RZ_EVAL_CONTEXT* context);
int16_t rzEvalIsNumber(const void* node, const RZ_EVAL_CONTEXT* context);
int16_t rzEvalIsDate(const void* node, const RZ_EVAL_CONTEXT* context);
int16_t rzEvalIsDateTime(const void* node, const RZ_EVAL_CONTEXT* context);
int16_t rzEvalIsTime(const void* node, const RZ_EVAL_CONTEXT* context);
int16_t rzEvalIsSelected(const void* node, const RZ_EVAL_CONTEXT* context);
int16_t rzEvalIsRowModified(const void* node, const RZ_EVAL_CONTEXT* context);
int16_t rzEvalIsRowNew(const void* node, const RZ_EVAL_CONTEXT* context);
int16_t rzEvalLike(const void* node, const RZ_EVAL_CONTEXT* context);
int16_t rzEvalMatch(const void* node, const RZ_EVAL_CONTEXT* context);
int16_t rzEvalCallBool(const void* node, const RZ_EVAL_CONTEXT* context);

/* The compiled form of a LIKE pattern with its escape byte (1 for none), a
 * block of the instance's pool the caller frees (kvstg_fee); null when the
 * pattern ends right after the escape byte or holds "%%". Literal bytes and
 * the codes 1 any one byte, 2 a floating segment begins, 3 it ends, 4 the
 * rest of the text matches; 0 ends it. */
char* rzLikeCompile(RZ_INSTANCE* instance, const char* pattern, uint8_t escape);
/* 1 when the text matches the compiled pattern, else 0. */
int rzLikeMatch(const char* text, const char* compiled);

/* The program of a MATCH pattern for shregExprMatchW, a block of the
 * instance's pool the caller frees (kvstg_fee); null for a pattern that does
 * not compile. */
uint16_t* rzRegexCompile(RZ_INSTANCE* instance, const char* pattern);

/* The order of two dates (year, month, day), of two date-times (year,
 * month, day, hour, minute, second, microseconds) and of two times of day
 * (hour, minute, second, microseconds): the difference at the first field that differs as a
 * signed 16-bit value, microseconds as -1 or 1; 0 when equal. */
int16_t rzCompareDate(const SH_TIME* a, const SH_TIME* b);
int16_t rzCompareDateTime(const SH_TIME* a, const SH_TIME* b);
int16_t rzCompareTime(const SH_TIME* a, const SH_TIME* b);

/* The 0-based branch of a CASE node whose WHEN list first matches the
 * subject, 0xFFFF when none does (also for a null subject). */
uint16_t rzCaseSelect(const void* node, const RZ_EVAL_CONTEXT* context);

/* Calls the global script function of a call node (RZX_CALL_*) with its
 * arguments evaluated: the result item, or null when the instance has no
 * session, the function is not found or did not run. *call receives the
 * call information (null when none is left to free). The caller reads the
 * result and hands both to rzCallScriptFunctionEnd. */
OT_DATA_NODE* rzCallScriptFunction(const void* node, const RZ_EVAL_CONTEXT* context, struct OB_FUNCCALL_INFO** call);
void rzCallScriptFunctionEnd(const void* node, const RZ_EVAL_CONTEXT* context, struct OB_FUNCCALL_INFO* call,
                             OT_DATA_NODE* value);

/* An item value of the column type as a number: number, decimal, real,
 * long and unsigned long columns; RZ_NULL_NUMBER for a null value and for
 * any other type. */
double rzItemToNumber(const void* value, uint8_t type);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// The instance's evaluation row set to a row while the scope lasts.
class RzEvalRow {
 public:
  RzEvalRow(RZ_INSTANCE* in, int32_t row) : in_(in), saved_(in->eval_row) { in->eval_row = row; }
  ~RzEvalRow() { in_->eval_row = saved_; }
  RzEvalRow(const RzEvalRow&) = delete;
  RzEvalRow& operator=(const RzEvalRow&) = delete;

 private:
  RZ_INSTANCE* in_;
  int32_t saved_;
};
#endif

#endif
