// The dispatch of a node by the value type it is translated as, and the
// table-driven script forms the translators of each type share.
#include <string.h>

#include "core/api/rzexprtree.h"
#include "core/api/rzstatement.h"
#include "html/script/script_local.h"
#include "rzopcode_table.h"

namespace rzscript {

bool applyForm(RZ_SCRIPT_EXPR_CTX* ctx, const Form* forms, size_t count, const void* node, RZ_HTML_BUFFER* e,
               RZ_HTML_BUFFER* n) {
  const uint16_t op = opcode(node);
  const Form* form = nullptr;
  for (size_t i = 0; i < count && !form; ++i)
    if (forms[i].opcode == op) form = &forms[i];
  if (!form) return false;
  if (form->needs_script40 && !ctx->script40) {
    fail(ctx);
    return true;
  }
  for (const char* s : form->sections)
    if (s) rzScriptRequireSection(ctx, s);
  const char* text = form->optional && !operand(node, form->optional - 1) ? form->short_text : form->text;
  for (const char* p = text; *p && !ctx->failed;) {
    if (*p != '{') {
      const char* end = strchr(p, '{');
      const int32_t length = end ? int32_t(end - p) : int32_t(strlen(p));
      if (e && !rzHtmlBufferAppend(e, p, length)) fail(ctx);
      p += length;
      continue;
    }
    const void* arg = operand(node, p[2] - '1');
    switch (p[1]) {
      case 'N':
        rzScriptNumber(ctx, arg, e, n);
        break;
      case 'S':
        rzScriptString(ctx, arg, e, n);
        break;
      case 'D':
        rzScriptDateTime(ctx, arg, e, n);
        break;
      case 'B':
        rzScriptBool(ctx, arg, e, n);
        break;
      default:
        rzScriptAnyType(ctx, arg, e, n);
        break;
    }
    p += 4;
  }
  return true;
}

}  // namespace rzscript

using namespace rzscript;

static const RZ_STATEMENT* statementOf(const void* node) { return static_cast<const RZ_STATEMENT*>(node); }

extern "C" void rzScriptNumber(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n) {
  if (ctx->failed) return;
  if (!node) return fail(ctx);
  switch (opcode(node)) {
    case RZX_STMT_NUM:
      if (statementOf(node)->tree) return rzScriptNumber(ctx, statementOf(node)->tree, e, n);
      return rzScriptNumberLiteral(ctx, e, n, static_cast<const RZ_STMT_NUM_T*>(node)->constant);
    case RZX_STMT_INT:
      if (statementOf(node)->tree) return rzScriptNumber(ctx, statementOf(node)->tree, e, n);
      return putInt(ctx, e, static_cast<const RZ_STMT_INT_T*>(node)->constant);
    case RZX_STMT_STR: {
      const char* constant = static_cast<const RZ_STMT_STR_T*>(node)->constant;
      if (!statementOf(node)->tree && !constant) return alwaysNull(ctx, e, n);
      put(ctx, e, "RZ_FloatParse(");
      if (statementOf(node)->tree)
        rzScriptString(ctx, statementOf(node)->tree, e, n);
      else
        rzScriptStringLiteral(ctx, e, constant);
      return put(ctx, e, ")");
    }
    case RZX_COL_NUM:
      return rzScriptColumnRef(ctx, node, e, n);
    case RZX_CONST_NUM: {
      double value;
      memcpy(&value, static_cast<const char*>(node) + 4, sizeof value);
      return rzScriptNumberLiteral(ctx, e, n, value);
    }
    case RZX_CREF_NUM:
      return rzScriptComputeRef(ctx, node, e, n);
    default:
      if (!numberForm(ctx, node, e, n)) fail(ctx);
  }
}

extern "C" void rzScriptBool(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n) {
  if (ctx->failed) return;
  if (!node) return fail(ctx);
  if (opcode(node) == RZX_STMT_BOOL) {
    if (statementOf(node)->tree) return rzScriptBool(ctx, statementOf(node)->tree, e, n);
    // A constant condition is its constant.
    return put(ctx, e, static_cast<const RZ_STMT_BOOL_T*>(node)->constant ? "true" : "false");
  }
  Buf we, wn;
  // A wrapped test writes into buffers of its own; its null condition is
  // settled here, so that a test of a null value is false.
  RZ_HTML_BUFFER* te = e;
  RZ_HTML_BUFFER* tn = n;
  const uint16_t op = opcode(node);
  const bool wraps = op <= RZX_DATE_GE || op == RZX_MATCH || op == RZX_ISNUMBER || op == RZX_ISTIME ||
                     op == RZX_ISDATE || op == RZX_ISDATETIME || op == RZX_ISSELECTED || op == RZX_ISROWMODIFIED ||
                     op == RZX_ISROWNEW || op == RZX_LIKE || (op >= RZX_BETWEEN_NUM && op <= RZX_BETWEEN_TIME) ||
                     op == RZX_STRCOL_EQ_CONST;
  if (wraps) te = &we, tn = &wn;
  if (!boolForm(ctx, node, te, tn)) return put(ctx, e, "false");
  if (wraps && !ctx->failed) rzScriptResolveNull(ctx, "false", 0, te, tn, e, n, nullptr);
}

extern "C" void rzScriptString(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n) {
  if (ctx->failed) return;
  if (!node) return fail(ctx);
  switch (opcode(node)) {
    case RZX_STMT_STR:
    case RZX_STMT_FORMAT:
    case RZX_STMT_POINTER: {
      if (statementOf(node)->tree) return rzScriptString(ctx, statementOf(node)->tree, e, n);
      // The text statements keep their constant at the same place.
      const char* constant = static_cast<const RZ_STMT_STR_T*>(node)->constant;
      if (!constant) return alwaysNull(ctx, e, n);
      return rzScriptStringLiteral(ctx, e, constant);
    }
    case RZX_STMT_BITMAP:
      if (!statementOf(node)->tree) return fail(ctx);
      return rzScriptString(ctx, statementOf(node)->tree, e, n);
    case RZX_COL_STR:
      return rzScriptColumnRef(ctx, node, e, n);
    case RZX_CREF_STR:
      return rzScriptComputeRef(ctx, node, e, n);
    case RZX_AGGREF:
      return fail(ctx);
    default:
      if (!stringForm(ctx, node, e, n)) alwaysNull(ctx, e, n);
  }
}

extern "C" void rzScriptDateTime(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n) {
  if (ctx->failed) return;
  if (!node) return fail(ctx);
  switch (opcode(node)) {
    case RZX_STMT_DATE:
    case RZX_STMT_TIME:
    case RZX_STMT_DATETIME:
      if (!statementOf(node)->tree) return fail(ctx);
      return rzScriptDateTime(ctx, statementOf(node)->tree, e, n);
    case RZX_COL_DATE:
    case RZX_COL_TIME:
    case RZX_COL_DATETIME:
      return rzScriptColumnRef(ctx, node, e, n);
    case RZX_CREF_DATE:
    case RZX_CREF_TIME:
      return rzScriptComputeRef(ctx, node, e, n);
    case RZX_AGGREF:
      return fail(ctx);
    default:
      if (!dateForm(ctx, node, e, n)) alwaysNull(ctx, e, n);
  }
}

extern "C" void rzScriptAnyType(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n) {
  if (ctx->failed) return;
  if (!node) return fail(ctx);
  switch (rzExprResultType(node)) {
    case 0:
      return rzScriptString(ctx, node, e, n);
    case 1:
      return rzScriptNumber(ctx, node, e, n);
    case 3:
      return rzScriptBool(ctx, node, e, n);
    case 5:
    case 6:
      return rzScriptDateTime(ctx, node, e, n);
    default:
      if (opcode(node) == RZX_AGGREF || opcode(node) == RZX_CUMREF) return fail(ctx);
      return alwaysNull(ctx, e, n);
  }
}
