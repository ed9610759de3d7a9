// The date-time evaluator: literals, column reads, statements and script
// calls; every other node is the null date-time.
#include "eval_local.h"

extern "C" SH_TIME* rzEvalDateTime(SH_TIME* result, const void* node, const RZ_EVAL_CONTEXT* context) {
  rzNullDateTime(result);
  if (!node) return result;
  switch (rzOpcodeOf(node)) {
    case RZX_CONST_DATE:
    case RZX_CONST_TIME:
    case RZX_CONST_DATETIME:
      *result = static_cast<const RZ_CONST_TIME_NODE*>(node)->value;
      return result;
    case RZX_COL_DATE:
    case RZX_COL_TIME:
    case RZX_COL_DATETIME: {
      RZ_COLUMN_VALUE v = rzColumnValueLoad(static_cast<const RZ_COLUMN_REF*>(node), context);
      if (v.value) *result = *static_cast<const SH_TIME*>(v.value);
      rzColumnValueRelease(context, &v);
      return result;
    }
    case RZX_STMT_DATE:
    case RZX_STMT_TIME:
    case RZX_STMT_DATETIME:
      // The stored constant is not consulted: the tree's value only.
      return rzEvalDateTime(result, static_cast<const RZ_STATEMENT*>(node)->tree, context);
    case RZX_CALL_DATE:
    case RZX_CALL_TIME:
      return rzCallDateTime(result, node, context);
    // Cached data, IF and CASE.
    case RZX_AGGREF: return rzAggrRefDateTime(result, node, context);
    case RZX_CREF_DATE:
    case RZX_CREF_TIME: return rzFieldRefDateTime(result, node, context);
    case RZX_ARG_DATE:
    case RZX_ARG_TIME: return rzArgRefDateTime(result, node, context);
    case RZX_IF_DATE:
    case RZX_IF_TIME: return rzEvalDateTime(result, rzIfChoice(node, context), context);
    case RZX_CASE_DATE: return rzEvalDateTime(result, rzCaseChoice(node, context), context);
    case RZX_CASE_TIME:
      rzEvalDateTime(result, rzCaseChoice(node, context), context);
      rzDropDate(result);
      return result;
  }
  return result;
}
