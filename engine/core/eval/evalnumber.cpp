// The number evaluator: literals, column reads, statements, script calls
// and the function families of numfamilies.h; every other node is the null
// number.
#include "eval_local.h"
#include "numfamilies.h"
#include "shintl.h"

namespace {

double column_number(const RZ_COLUMN_REF* ref, const RZ_EVAL_CONTEXT* context) {
  RZ_COLUMN_VALUE v = rzColumnValueLoad(ref, context);
  // The conversion reads the item in place, so it has to finish before the release. The type
  // travels with the value because it decides how the bytes are read.
  const double out = rzItemToNumber(v.value, v.type);
  rzColumnValueRelease(context, &v);
  return out;
}

// A text statement used as a number: the locale's separators normalised,
// then the text read as a double.
double text_number(const RZ_STMT_STR_T* s, const RZ_EVAL_CONTEXT* context) {
  // The statement itself is passed on, not its tree, so the string evaluator decides what text the
  // statement stands for.
  RZ_COUNTED_TEXT* text = rzEvalString(s, context);
  if (!text) return RZ_NULL_NUMBER;
  // The number is taken while the text is still held; the reference is released straight after. On
  // the null path above there is nothing to release.
  const double out = rzNormalizedTextNumber(context->instance, text->text, shNormalizeReal);
  rzCountedTextRelease(context->instance, text);
  return out;
}

// A statement's tree, or its constant when the tree gives null.
double with_constant(const RZ_STATEMENT* s, double constant, const RZ_EVAL_CONTEXT* context) {
  // The constant serves both a missing tree and a tree that evaluates to null. With constant 5, a
  // null tree value gives 5, but a tree value of 0 is a real number and gives 0.
  if (!s->tree) return constant;
  const double value = rzEvalNumber(s->tree, context);
  return value == RZ_NULL_NUMBER ? constant : value;
}

}  // namespace

// Null is returned as the reserved value RZ_NULL_NUMBER, which callers recognise with ==. It must
// be tested for before any arithmetic or ordering, as compare_numbers does, or it would count as
// an ordinary number.
extern "C" double rzEvalNumber(const void* node, const RZ_EVAL_CONTEXT* context) {
  if (!node) return RZ_NULL_NUMBER;
  switch (rzOpcodeOf(node)) {
    case RZX_CONST_NUM:
      return static_cast<const RZ_CONST_NUM_NODE*>(node)->value;
    case RZX_COL_NUM:
      return column_number(static_cast<const RZ_COLUMN_REF*>(node), context);
    case RZX_STMT_NUM: {
      const auto* s = static_cast<const RZ_STMT_NUM_T*>(node);
      return with_constant(&s->h, s->constant, context);
    }
    case RZX_STMT_INT: {
      const auto* s = static_cast<const RZ_STMT_INT_T*>(node);
      // Differs from the numeric statement only in its layout; the constant is converted to double
      // when it is passed.
      return with_constant(&s->h, s->constant, context);
    }
    case RZX_STMT_STR:
      return text_number(static_cast<const RZ_STMT_STR_T*>(node), context);
    case RZX_CALL_NUM:
      return rzCallNumber(node, context);
    // Arithmetic, numeric functions, numbers of texts, dates and rows.
    case RZX_NEG:
    case RZX_MUL:
    case RZX_ADD:
    case RZX_SUB:
    case RZX_DIV:
    case RZX_POW:
      // The families from here on receive the whole node, not evaluated operands, since one
      // routine serves several opcodes and has to read the opcode again. A new opcode therefore
      // needs both a case here and handling in its family's routine.
      return rzNumArith(node, context);
    case RZX_ABS:
    case RZX_CEILING:
    case RZX_INT:
    case RZX_SIGN:
    case RZX_SQRT:
    case RZX_EXP:
    case RZX_LOG:
    case RZX_LOGTEN:
    case RZX_SIN:
    case RZX_COS:
    case RZX_TAN:
    case RZX_PI:
    case RZX_MOD:
    case RZX_FACT:
    case RZX_RAND:
    case RZX_ROUND:
    case RZX_TRUNCATE:
    case RZX_RGB:
      return rzNumMath(node, context);
    case RZX_LONG:
    case RZX_INTEGER:
    case RZX_REAL:
    case RZX_NUMBER:
      return rzNumFromText(node, context);
    case RZX_YEAR:
    case RZX_MONTH:
    case RZX_DAY:
    case RZX_DAYNUMBER:
    case RZX_DAYSAFTER:
    case RZX_HOUR:
    case RZX_MINUTE:
    case RZX_SECOND:
    case RZX_SECONDSAFTER:
      return rzNumFromDateTime(node, context);
    case RZX_ROWCOUNT:
    case RZX_GETROW:
    case RZX_CURRENTROW:
    case RZX_ROWHEIGHT:
      return rzNumRows(node, context);
    case RZX_PAGE:
    case RZX_PAGECOUNT:
      return rzNumPages(node, context);
    case RZX_PAGEACROSS:
    case RZX_PAGECOUNTACROSS:
      return rzNumPagesAcross(node, context);
    case RZX_XTABSUM:
    case RZX_XTABAVG:
    case RZX_XTABCOUNT:
    case RZX_XTABMIN_NUM:
    case RZX_XTABMAX_NUM:
    case RZX_XTABSUM3:
    case RZX_XTABAVG3:
    case RZX_XTABCOUNT3:
    case RZX_XTABMIN3_NUM:
    case RZX_XTABMAX3_NUM:
      // The two groups of crosstab opcodes, with and without the 3, share this routine.
      return rzNumCrosstab(node, context);
    // number functions over texts
    case RZX_LEN:
      return rzEvalLen(node, context);
    case RZX_ASC:
      return rzEvalAsc(node, context);
    case RZX_POS:
      return rzEvalPos(node, context);
    case RZX_PROFILEINT:
      return rzEvalProfileInt(node, context);
    // Cached data, IF and CASE.
    case RZX_AGGREF: return rzAggrRefNumber(node, context);
    case RZX_CUMREF: return rzCumRefNumber(node, context);
    case RZX_CREF_NUM: return rzFieldRefNumber(node, context);
    case RZX_ARG_NUM: return rzArgRefNumber(node, context);
    // The choice returns a node, not a value, and only that node is evaluated here. A CASE with no
    // matching branch and no ELSE yields a null node, which becomes the null number through the
    // check at the top.
    case RZX_IF_NUM: return rzEvalNumber(rzIfChoice(node, context), context);
    case RZX_CASE_NUM: return rzEvalNumber(rzCaseChoice(node, context), context);
  }
  // An opcode of another kind, such as a date literal, is not converted; it gives the null number.
  return RZ_NULL_NUMBER;
}
