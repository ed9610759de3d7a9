// The text evaluator: literals, column reads, statements, script calls and
// the text functions; an opcode it does not take is the null text.
#include <string.h>

#include "eval_local.h"

namespace {

// The text is copied into a counted text of its own before the loaded value is released, so the
// result does not depend on v. A null item gives null, while an empty item gives an empty text;
// the two must stay distinct for callers.
RZ_COUNTED_TEXT* column_text(const RZ_COLUMN_REF* ref, const RZ_EVAL_CONTEXT* context) {
  RZ_COLUMN_VALUE v = rzColumnValueLoad(ref, context);
  RZ_COUNTED_TEXT* out = nullptr;
  if (v.value) {
    const char* chars = static_cast<const char*>(v.value);
    out = rzCountedTextNew(context->instance, chars, static_cast<uint32_t>(strlen(chars)));
  }
  rzColumnValueRelease(context, &v);
  return out;
}

// The statement's tree text, or a fresh copy of its constant when the tree
// gives none.
RZ_COUNTED_TEXT* with_constant(const RZ_STATEMENT* s, const char* constant, const RZ_EVAL_CONTEXT* context) {
  // The constant also steps in when a tree exists but evaluates to null, not just when the tree is
  // missing, because rzEvalString answers null for both. The tree's text goes to the caller
  // without a further retain.
  if (RZ_COUNTED_TEXT* text = rzEvalString(s->tree, context)) return text;
  if (!constant) return nullptr;
  return rzCountedTextNew(context->instance, constant, static_cast<uint32_t>(strlen(constant)));
}

}  // namespace

// Each non-null result is a reference the caller must give back with rzCountedTextRelease. Null
// stands for a null value and for a null node alike, so callers can pass on an absent operand
// untested.
extern "C" RZ_COUNTED_TEXT* rzEvalString(const void* node, const RZ_EVAL_CONTEXT* context) {
  if (!node) return nullptr;
  switch (rzOpcodeOf(node)) {
    case RZX_CONST_STR:
      // The literal's text is shared with the node; the retain balances the caller's later
      // release, which would otherwise drop the node's own reference.
      return rzCountedTextRetain(static_cast<const RZ_CONST_STR_NODE*>(node)->text);
    case RZX_COL_STR:
      return column_text(static_cast<const RZ_COLUMN_REF*>(node), context);
    case RZX_STMT_STR:
      return with_constant(static_cast<const RZ_STATEMENT*>(node), static_cast<const RZ_STMT_STR_T*>(node)->constant,
                           context);
    case RZX_STMT_FORMAT:
      return with_constant(static_cast<const RZ_STATEMENT*>(node),
                           static_cast<const RZ_STMT_FORMAT_T*>(node)->constant, context);
    case RZX_STMT_POINTER:
      return with_constant(static_cast<const RZ_STATEMENT*>(node),
                           static_cast<const RZ_STMT_POINTER_T*>(node)->constant, context);
    // Unlike the three statements above, this one has no constant to fall back on, so a null tree
    // text stays null.
    case RZX_STMT_BITMAP:
      return rzEvalString(static_cast<const RZ_STATEMENT*>(node)->tree, context);
    case RZX_CALL_STR:
      return rzCallString(node, context);
    // text functions
    case RZX_BITMAP:
      // As a text, the function is simply its first operand.
      return rzEvalString(rzOperand(node, 0), context);
    case RZX_CONCAT:
      return rzEvalConcat(node, context);
    case RZX_CHAR:
      return rzEvalChar(node, context);
    case RZX_FILL:
      return rzEvalFill(node, context);
    case RZX_SPACE:
      return rzEvalSpace(node, context);
    case RZX_LEFT:
      return rzEvalLeft(node, context);
    case RZX_RIGHT:
      return rzEvalRight(node, context);
    case RZX_MID:
      return rzEvalMid(node, context);
    case RZX_REPLACE:
      return rzEvalReplace(node, context);
    case RZX_LEFTTRIM:
    case RZX_RIGHTTRIM:
    case RZX_TRIM:
      return rzEvalTrim(node, context);
    case RZX_UPPER:
    case RZX_LOWER:
    case RZX_WORDCAP:
      return rzEvalCase(node, context);
    case RZX_DAYNAME:
      return rzEvalDayName(node, context);
    case RZX_STRING_NUM:
      return rzEvalStringNumber(node, context);
    case RZX_STRING_DATE:
      return rzEvalStringDate(node, context);
    case RZX_STRING_TIME:
      return rzEvalStringTime(node, context);
    case RZX_STRING_STR:
      return rzEvalStringText(node, context);
    case RZX_PROFILESTRING:
      return rzEvalProfileString(node, context);
    case RZX_DESCRIBE:
      return rzEvalDescribe(node, context);
    case RZX_GETTEXT:
      return rzEvalGetText(context);
    case RZX_LOOKUPDISPLAY:
      return rzEvalLookupDisplay(node, context);
    // Cached data, IF and CASE.
    case RZX_AGGREF: return rzAggrRefString(node, context);
    case RZX_CREF_STR: return rzFieldRefString(node, context);
    case RZX_ARG_STR: return rzArgRefString(node, context);
    // The chosen branch is evaluated here as a text; a null choice becomes the null text through
    // the test at the top.
    case RZX_IF_STR: return rzEvalString(rzIfChoice(node, context), context);
    case RZX_CASE_STR: return rzEvalString(rzCaseChoice(node, context), context);
  }
  return nullptr;
}
