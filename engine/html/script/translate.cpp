// The translation of one statement into a client-script body: the context,
// the entry point, temporaries and indentation, the settling of null
// conditions, literals, references to columns and computed fields, and the
// conditional value that IF of every type shares.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "core/api/rzexpr.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzstatement.h"
#include "html/script/script_local.h"
#include "rzopcode_table.h"

namespace rzscript {

// Translates one statement into a script body that assigns its value to a target. rzExprToScript
// writes the source comment, then has the dispatcher for the wanted kind append preparatory
// statements to ctx->output, the value's script to e and its null condition to n, and finally
// writes the assignment. References and conditionals put their values in temporaries, and
// rzScriptResolveNull turns a null condition into an if/else. The helpers share the context's
// output, indent and temporary counter. Errors only set ctx->failed, which is checked at the end,
// so text may still be appended after one.
void put(RZ_SCRIPT_EXPR_CTX* ctx, RZ_HTML_BUFFER* buffer, const char* text) {
  if (buffer && !rzHtmlBufferAppend(buffer, text, int32_t(strlen(text)))) fail(ctx);
}

void putInt(RZ_SCRIPT_EXPR_CTX* ctx, RZ_HTML_BUFFER* buffer, long value) {
  char digits[24];
  snprintf(digits, sizeof digits, "%ld", value);
  put(ctx, buffer, digits);
}

// The "true" joined to n is the mark that rzScriptAlwaysNull looks for, so one such operand makes
// the whole expression null.
void alwaysNull(RZ_SCRIPT_EXPR_CTX* ctx, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n) {
  put(ctx, e, "null");
  rzScriptNullJoin(ctx, n);
  put(ctx, n, "true");
}

// A line at the current level: indentation, the pieces, CR LF.
static void line(RZ_SCRIPT_EXPR_CTX* ctx, std::initializer_list<const char*> pieces) {
  rzScriptIndent(ctx, &ctx->output);
  for (const char* p : pieces) put(ctx, &ctx->output, p);
  put(ctx, &ctx->output, "\r\n");
}

// Becomes an if/else statement that fills a temporary, because the branches may need statements of
// their own. Those are written between the branch's braces, so only the chosen branch reads its
// columns.
void conditional(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, Dispatcher values, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n) {
  if (ctx->failed) return;
  char name[RZ_SCRIPT_TEMP_NAME];
  rzScriptNewTemp(ctx, name, "cond_temp");
  Buf ce, cn;
  rzScriptBool(ctx, operand(node, 0), &ce, &cn);
  line(ctx, {"var ", name, ";"});
  line(ctx, {"if (", ce.text(), ")"});
  Buf rn;
  for (int branch = 1; branch <= 2; ++branch) {
    if (branch == 2) line(ctx, {"else"});
    ctx->indent++;
    line(ctx, {"{"});
    const void* value = operand(node, branch);
    Buf ve, vn, r;
    values(ctx, value, &ve, &vn);
    // The branches' null conditions gather in rn, which serves only as a flag that either value
    // may be null. The condition handed to the caller tests the temporary instead.
    rzScriptResolveNull(ctx, "null", value && rzScriptIsNullableRef(value), &ve, &vn, &r, &rn, nullptr);
    line(ctx, {name, " = ", r.text(), ";"});
    line(ctx, {"}"});
    ctx->indent--;
  }
  put(ctx, e, name);
  if (!rn.empty()) {
    rzScriptNullJoin(ctx, n);
    put(ctx, n, name);
    put(ctx, n, " == null");
  }
}

}  // namespace rzscript

using namespace rzscript;

// The temporary counter starts at 0 only here. A context used for several translations goes on
// counting, so its temporaries keep distinct names.
extern "C" void rzScriptCtxInit(RZ_SCRIPT_EXPR_CTX* ctx, uint32_t script40) {
  ctx->output = RZ_HTML_BUFFER{};
  ctx->failed = 0;
  ctx->script40 = script40;
  ctx->sections = nullptr;
  ctx->tempCounter = 0;
  ctx->indent = 1;
}

extern "C" void rzScriptCtxFree(RZ_SCRIPT_EXPR_CTX* ctx) { rzHtmlBufferFree(&ctx->output); }

// Relies on the statement opcodes being numbered without foreign ones between RZX_STMT_BOOL and
// RZX_STMT_POINTER.
static bool isStatementKind(uint16_t kind) { return kind >= RZX_STMT_BOOL && kind <= RZX_STMT_POINTER; }

extern "C" int rzScriptSourceComment(RZ_HTML_BUFFER* buffer, const void* statement) {
  const char* source = "BAD EXPR SOURCE, SHOULD BE A STATEMENT!!!";
  if (statement && isStatementKind(opcode(statement)))
    source =
        static_cast<const RZ_STATEMENT*>(statement)->source ? static_cast<const RZ_STATEMENT*>(statement)->source : "";
  if (!rzHtmlBufferAppend(buffer, "/* ", 3)) return 0;
  rzHtmlScriptCommentEscapeTo(buffer, source);
  return rzHtmlBufferAppend(buffer, " */\r\n", 5);
}

// The returned text belongs to ctx->output and lasts until the next translation with this context
// or rzScriptCtxFree. Null means failure, and the partial body must not be used.
extern "C" const char* rzExprToScript(RZ_SCRIPT_EXPR_CTX* ctx, int32_t kind, const void* statement, const char* target,
                                      RZ_SCRIPT_SECTION_LIST* sections) {
  ctx->output.length = 0;
  if (ctx->output.text) ctx->output.text[0] = 0;
  ctx->sections = sections;
  Buf e, n;
  rzScriptIndent(ctx, &ctx->output);
  if (!rzScriptSourceComment(&ctx->output, statement)) fail(ctx);
  if (!statement || !isStatementKind(opcode(statement))) {
    // A record of no statement kind is no tree to walk: it has the value of
    // an unknown node of the kind asked for.
    switch (kind) {
      case RZ_SCRIPT_BOOLEAN:
        put(ctx, &e, "false");
        break;
      case RZ_SCRIPT_TEXT:
      case RZ_SCRIPT_FORMAT:
      case RZ_SCRIPT_DATETIME:
        alwaysNull(ctx, &e, &n);
        break;
      default:
        fail(ctx);
        break;
    }
  } else
    switch (kind) {
      case RZ_SCRIPT_BOOLEAN:
        rzScriptBool(ctx, statement, &e, &n);
        break;
      case RZ_SCRIPT_TEXT:
      case RZ_SCRIPT_FORMAT:
        rzScriptString(ctx, statement, &e, &n);
        break;
      case RZ_SCRIPT_NUMBER:
        rzScriptNumber(ctx, statement, &e, &n);
        break;
      case RZ_SCRIPT_WHOLE_NUMBER:
        // Only the value is wrapped, not the null condition. The null test therefore runs first
        // and yields null, where Math.trunc(null) would give 0.
        put(ctx, &e, "Math.trunc(");
        rzScriptNumber(ctx, statement, &e, &n);
        put(ctx, &e, ")");
        break;
      case RZ_SCRIPT_DATETIME:
        rzScriptDateTime(ctx, statement, &e, &n);
        break;
      default:
        fail(ctx);
        break;
    }
  // A value that cannot be null is assigned directly and one that is always null needs no test.
  // Otherwise the if/else assigns to the target itself, which saves a temporary.
  if (n.empty())
    line(ctx, {target, " = ", e.text(), ";"});
  else if (rzScriptAlwaysNull(&n))
    line(ctx, {target, " = null;"});
  else
    rzScriptResolveNull(ctx, "null", 0, &e, &n, nullptr, nullptr, target);
  return ctx->failed ? nullptr : ctx->output.text;
}

// All prefixes draw on one counter, written in hexadecimal: temp0 may be followed by bool_temp1,
// and number 10 gives tempA.
extern "C" void rzScriptNewTemp(RZ_SCRIPT_EXPR_CTX* ctx, char* name, const char* prefix) {
  snprintf(name, RZ_SCRIPT_TEMP_NAME, "%s%X", prefix, ctx->tempCounter++);
}

// Call this before appending a condition. It writes the separator only if n already holds one, and
// n may be null.
extern "C" void rzScriptNullJoin(RZ_SCRIPT_EXPR_CTX* ctx, RZ_HTML_BUFFER* n) {
  if (n && n->length) put(ctx, n, " || ");
}

extern "C" void rzScriptIndent(RZ_SCRIPT_EXPR_CTX* ctx, RZ_HTML_BUFFER* buffer) {
  for (uint32_t i = 0; i < ctx->indent; ++i) put(ctx, buffer, "    ");
}

// Finds "true" anywhere in the condition, as in "temp0 == null || true". Conditions must not
// contain that word for another reason.
extern "C" int rzScriptAlwaysNull(const RZ_HTML_BUFFER* n) { return n->text && strstr(n->text, "true") != nullptr; }

// Names the nodes whose script is already a temporary tested against null, so rzScriptResolveNull
// can pass them on without a second one. The node must not be null, and the tests rely on the
// order of the opcodes.
extern "C" int rzScriptIsNullableRef(const void* node) {
  const uint16_t op = opcode(node);
  return (op >= RZX_COL_NUM && op <= RZX_COL_DATETIME) || op == RZX_FACT || (op >= RZX_CREF_NUM && op <= RZX_CREF_TIME);
}

// Appends an entry on each call, so a section required twice is listed twice. The name is kept as
// a pointer and must outlive the list.
extern "C" void rzScriptRequireSection(RZ_SCRIPT_EXPR_CTX* ctx, const char* name) {
  RZ_SCRIPT_SECTION_LIST* list = ctx->sections;
  if (!list) return;
  auto* s = static_cast<RZ_SCRIPT_SECTION*>(malloc(sizeof(RZ_SCRIPT_SECTION)));
  if (!s) return fail(ctx);
  s->next = nullptr;
  s->previous = list->tail;
  s->name = name;
  if (list->tail)
    list->tail->next = s;
  else
    list->head = s;
  list->tail = s;
}

// Settles a value and its null condition into a single script value. null_value is what stands for
// null: with "null" the outer condition is extended, while with "false" the result can no longer
// be null and adds nothing to it.
extern "C" void rzScriptResolveNull(RZ_SCRIPT_EXPR_CTX* ctx, const char* null_value, int pass_on,
                                    const RZ_HTML_BUFFER* inner_e, const RZ_HTML_BUFFER* inner_n, RZ_HTML_BUFFER* outer_e,
                                    RZ_HTML_BUFFER* outer_n, const char* target) {
  const char* ie = inner_e->text ? inner_e->text : "";
  const char* in = inner_n->text ? inner_n->text : "";
  const bool null_is_null = strcmp(null_value, "null") == 0;
  if (pass_on) {
    put(ctx, outer_e, ie);
    if (outer_n && inner_n->length) {
      rzScriptNullJoin(ctx, outer_n);
      put(ctx, outer_n, in);
    }
    return;
  }
  if (!inner_n->length) return put(ctx, outer_e, ie);
  if (rzScriptAlwaysNull(inner_n)) {
    put(ctx, outer_e, null_value);
    if (outer_n && null_is_null) {
      rzScriptNullJoin(ctx, outer_n);
      put(ctx, outer_n, "true");
    }
    return;
  }
  char name[RZ_SCRIPT_TEMP_NAME];
  if (!target) {
    rzScriptNewTemp(ctx, name, null_is_null ? "temp" : "bool_temp");
    line(ctx, {"var ", name, ";"});
    target = name;
  }
  // The value is computed only in the else branch, since script arithmetic would take null as 0
  // and make null + 2 equal 2.
  line(ctx, {"if (", in, ")"});
  ctx->indent++;
  line(ctx, {target, " = ", null_value, ";"});
  ctx->indent--;
  line(ctx, {"else"});
  ctx->indent++;
  line(ctx, {target, " = ", ie, ";"});
  ctx->indent--;
  put(ctx, outer_e, target);
  if (outer_n && null_is_null) {
    rzScriptNullJoin(ctx, outer_n);
    put(ctx, outer_n, target);
    put(ctx, outer_n, " == null");
  }
}

extern "C" void rzScriptNumberLiteral(RZ_SCRIPT_EXPR_CTX* ctx, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n, double value) {
  // The engine's null number and what no script literal can hold are null.
  if (!isfinite(value) || value == RZ_NULL_NUMBER) return alwaysNull(ctx, e, n);
  char digits[40];
  // Twenty significant digits are more than the 17 that a double needs to read back unchanged: 0.1
  // is written as 0.10000000000000000555.
  snprintf(digits, sizeof digits, "%.20g", value);
  put(ctx, e, digits);
}

// A quoted script string of the text in the page's script escape: a
// double-byte character is copied as its pair, so a trail byte that looks
// like a backslash stays part of it; quotes, backslash, CR and LF are
// escaped, and "<" is written as "\x3C" so that no "</script" or "<!--"
// appears inside a script block.
extern "C" void rzScriptStringLiteral(RZ_SCRIPT_EXPR_CTX* ctx, RZ_HTML_BUFFER* e, const char* text) {
  // The literal is built apart and appended to e in one piece.
  Buf out;
  RZ_HTML_BUFFER* b = &out;
  bool ok = rzHtmlBufferAppendChar(b, '"');
  if (ok) rzHtmlScriptEscapeTo(b, text);
  ok = ok && rzHtmlBufferAppendChar(b, '"');
  if (!ok) return fail(ctx);
  put(ctx, e, out.text());
}

extern "C" void rzScriptColumnRef(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n) {
  if (ctx->failed) return;
  const auto* ref = static_cast<const RZ_COLUMN_REF*>(node);
  char name[RZ_SCRIPT_TEMP_NAME];
  // The cell is read once into a temporary, which then serves both the null test and the value.
  rzScriptNewTemp(ctx, name, "temp");
  RZ_HTML_BUFFER* out = &ctx->output;
  rzScriptIndent(ctx, out);
  put(ctx, out, "var ");
  put(ctx, out, name);
  put(ctx, out, " = exprCtx.rz.rows[exprCtx.row");
  // A positive offset needs its plus sign written, a negative one brings its own minus: 2 gives
  // "row+2", -1 gives "row-1" and 0 adds nothing.
  if (ref->row_offset > 0) put(ctx, out, "+");
  if (ref->row_offset) putInt(ctx, out, ref->row_offset);
  put(ctx, out, ref->original ? "][0].original[" : "][");
  putInt(ctx, out, ref->column);
  put(ctx, out, "];\r\n");
  put(ctx, e, name);
  rzScriptNullJoin(ctx, n);
  put(ctx, n, name);
  put(ctx, n, " == null");
}

// Accepts ASCII letters, digits, "_" and "$" with no leading digit. An empty name is refused, as
// is "1st".
static bool isIdentifier(const char* s) {
  if (!*s || (*s >= '0' && *s <= '9')) return false;
  for (; *s; ++s)
    if (!((*s >= 'a' && *s <= 'z') || (*s >= 'A' && *s <= 'Z') || (*s >= '0' && *s <= '9') || *s == '_' || *s == '$'))
      return false;
  return true;
}

extern "C" void rzScriptComputeRef(RZ_SCRIPT_EXPR_CTX* ctx, const void* node, RZ_HTML_BUFFER* e, RZ_HTML_BUFFER* n) {
  if (ctx->failed) return;
  char name[RZ_SCRIPT_TEMP_NAME];
  rzScriptNewTemp(ctx, name, "temp");
  const char* field;
  memcpy(&field, static_cast<const char*>(node) + 4, sizeof field);
  // A reference without a name is null rather than a failure. The number drawn for its temporary
  // is simply skipped.
  if (!field) return alwaysNull(ctx, e, n);
  // The name becomes script: one that is no identifier has no script form.
  if (!isIdentifier(field)) return fail(ctx);
  line(ctx, {"var ", name, " = exprCtx.rz.gobs.", field, ".compute(exprCtx);"});
  put(ctx, e, name);
  rzScriptNullJoin(ctx, n);
  put(ctx, n, name);
  put(ctx, n, " == null");
}
