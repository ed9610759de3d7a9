// The statement compile of an attribute text: under the constant option a
// text without a tab is a constant of the asked kind, and a constant, a tab
// and an expression give both; otherwise the whole text is an expression.
// The statement's kind follows the tree's result and the asked kind.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "core/api/rzexpr.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzmessage.h"
#include "core/api/rzparser.h"
#include "fjstr.h"
#include "kvstg.h"
#include "shdt.h"
#include "shintl.h"
#include "parser.h"

namespace {

// Constants are judged by their first 511 characters.
constexpr size_t kConstantMax = 511;

void clip(char* out, const char* text) {
  strncpy(out, text, kConstantMax);
  out[kConstantMax] = 0;
}

// The leading decimal digits with an optional sign, the rest ignored;
// false when they do not fit 32 bits.
bool leading_integer(const char* text, int32_t* value) {
  errno = 0;
  char* end;
  long long v = strtoll(text, &end, 10);
  if (end == text || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

bool is_true(const char* text) {
  return strcasecmp(text, "yes") == 0 || strcasecmp(text, "true") == 0 || strcmp(text, "1") == 0;
}

void parse_time(SH_TIME* out, const char* text, int mode) {
  if (shdtParse(out, text, mode) == 0) return;
  memset(out, 0, sizeof *out);
  out->year = -32767;
  out->hour = 255;
}


bool takes_constant(uint16_t kind) {
  switch (kind) {
    case RZX_STMT_BOOL: case RZX_STMT_NUM: case RZX_STMT_INT: case RZX_STMT_STR: case RZX_STMT_FORMAT:
    case RZX_STMT_TIME: case RZX_STMT_DATETIME: case RZX_STMT_BITMAP: case RZX_STMT_POINTER:
      return true;
    default:
      return false;
  }
}

// A zero-filled statement block of the kind; every kind is given the
// default statement's size so that it can stand in a placeholder's place.
RZ_STATEMENT* new_statement(RZ_PARSE_CONTEXT* context, uint16_t kind) {
  RZ_STATEMENT* s = static_cast<RZ_STATEMENT*>(kvstg_alc(context->pool, RZ_DEFAULT_STATEMENT_SIZE, context->sub));
  if (!s) return nullptr;
  memset(s, 0, RZ_DEFAULT_STATEMENT_SIZE);
  s->kind = kind;
  if (kind == RZX_STMT_NUM) reinterpret_cast<RZ_STMT_NUM_T*>(s)->constant = RZ_NULL_NUMBER;
  return s;
}

// The constant part into the statement of its kind; false (message 25)
// for an integer constant that is no number.
bool apply_constant(RZ_PARSE_CONTEXT* context, RZ_STATEMENT* s, const char* text) {
  char head[kConstantMax + 1];
  clip(head, text);
  switch (s->kind) {
    case RZX_STMT_BOOL: reinterpret_cast<RZ_STMT_BOOL_T*>(s)->constant = is_true(head) ? 1 : 0; return true;
    case RZX_STMT_INT: {
      int32_t integer = 0;
      if (!shIsValidReal(head) || !leading_integer(head, &integer)) return false;
      reinterpret_cast<RZ_STMT_INT_T*>(s)->constant = integer;
      return true;
    }
    case RZX_STMT_STR:
      return (reinterpret_cast<RZ_STMT_STR_T*>(s)->constant = kvstg_strdup(context->pool, text, context->sub));
    case RZX_STMT_FORMAT:
      return (reinterpret_cast<RZ_STMT_FORMAT_T*>(s)->constant = kvstg_strdup(context->pool, text, context->sub));
    case RZX_STMT_POINTER:
      return (reinterpret_cast<RZ_STMT_POINTER_T*>(s)->constant = kvstg_strdup(context->pool, text, context->sub));
    case RZX_STMT_TIME:
    case RZX_STMT_DATETIME:
      parse_time(&reinterpret_cast<RZ_STMT_TIME_T*>(s)->constant, head,
                 s->kind == RZX_STMT_TIME ? SHDT_TIME : SHDT_DATETIME);
      return true;
    default:
      return true;
  }
}

// The value class of a result kind, as a column type.
uint8_t value_class(uint16_t result) {
  switch (result) {
    case rzparse::KIND_NUMBER: return 2;
    case rzparse::KIND_TIME: return 5;
    case rzparse::KIND_DATE: return 3;
    default: return 1;
  }
}

// The result kind a statement of the kind stands for when it has no tree.
uint16_t kind_result(uint16_t kind) {
  switch (kind) {
    case RZX_STMT_BOOL: return rzparse::KIND_BOOL;
    case RZX_STMT_NUM:
    case RZX_STMT_INT: return rzparse::KIND_NUMBER;
    case RZX_STMT_TIME: return rzparse::KIND_TIME;
    case RZX_STMT_DATETIME: return rzparse::KIND_DATE;
    case RZX_STMT_BITMAP: return rzparse::KIND_BITMAP;
    default: return rzparse::KIND_STRING;
  }
}

// The whole text, the tree and the flags that every statement gets.
bool finish(RZ_PARSE_CONTEXT* context, RZ_STATEMENT* s, const char* text, void* tree, int16_t width) {
  s->source = kvstg_strdup(context->pool, text, context->sub);
  if (!s->source) return false;
  s->tree = tree;
  if ((s->kind >= RZX_STMT_NUM && s->kind <= RZX_STMT_DATETIME) || s->kind == RZX_STMT_POINTER)
    reinterpret_cast<RZ_STMT_INT_T*>(s)->dynamic = 1;
  context->value_class = value_class(tree ? rzparse::kind(tree) : kind_result(s->kind));
  context->display_width = width;
  return true;
}

// The message that names the asked kind as the one expected.
uint16_t requested_message(uint16_t requested) {
  switch (requested) {
    case RZX_STMT_BOOL: return 23;
    case RZX_STMT_NUM:
    case RZX_STMT_INT: return 25;
    case RZX_STMT_STR:
    case RZX_STMT_FORMAT:
    case RZX_STMT_POINTER: return 26;
    case RZX_STMT_TIME: return 27;
    case RZX_STMT_DATETIME: return 24;
    default: return 29;
  }
}

// The statement kind for a tree of the result kind when the asked kind
// takes it; 0 when it does not.
uint16_t statement_kind(uint16_t result, uint16_t requested) {
  bool any = requested == RZX_NOT_BUILTIN;
  switch (result) {
    case rzparse::KIND_STRING:
      if (requested == RZX_STMT_FORMAT || requested == RZX_STMT_POINTER) return requested;
      return any || requested == RZX_STMT_STR ? RZX_STMT_STR : 0;
    case rzparse::KIND_NUMBER:
      if (requested == RZX_STMT_INT) return requested;
      return any || requested == RZX_STMT_NUM ? RZX_STMT_NUM : 0;
    case rzparse::KIND_BOOL: return any || requested == RZX_STMT_BOOL ? RZX_STMT_BOOL : 0;
    case rzparse::KIND_TIME: return any || requested == RZX_STMT_TIME ? RZX_STMT_TIME : 0;
    case rzparse::KIND_DATE: return any || requested == RZX_STMT_DATETIME ? RZX_STMT_DATETIME : 0;
    case rzparse::KIND_BITMAP: return any || requested == RZX_STMT_BITMAP ? RZX_STMT_BITMAP : 0;
    default: return 0;
  }
}

}  // namespace

namespace rzparse {

void* whole(RZ_PARSE_STATE* st) {
  void* tree = subexpr(st);
  if (!failed(st) && !take_type(st, SH_TOKEN_END)) fail(st, 8);
  return failed(st) ? nullptr : tree;
}

RZ_STATEMENT* make_statement(RZ_PARSE_STATE* st, void* tree, uint16_t requested) {
  uint16_t result = kind(tree);
  uint16_t made = statement_kind(result, requested);
  if (!made) {
    fail(st, result == KIND_UNKNOWN ? 29 : requested_message(requested));
    return nullptr;
  }
  RZ_STATEMENT* s = new_statement(st->context, made);
  if (!s) fail(st, 19);
  return s;
}

}  // namespace rzparse

extern "C" RZ_STATEMENT* rzParseStatement(RZ_PARSE_CONTEXT* context, uint16_t kind, int constant_option,
                                          char* error) {
  if (error) error[0] = 0;
  if (kind == RZX_LIST) return rzParseExprList(context, error);
  const char* text = context->text ? context->text : "";
  const char* expression = text;
  char* constant = nullptr;
  RZ_STATEMENT* s = nullptr;
  RZ_PARSE_STATE st;
  if (constant_option) {
    const char* tab = fjstrchr(text, '\t');
    if (!tab) {
      // The whole text is the constant; nothing is parsed.
      if (!takes_constant(kind)) return nullptr;
      s = new_statement(context, kind);
      if (s && apply_constant(context, s, text) && finish(context, s, text, nullptr, 0)) return s;
      if (error && kind == RZX_STMT_INT) {
        char* message = rzFormatMessage(context->pool, context->sub, 25);
        if (message) strncpy(error, message, 255), error[255] = 0;
        kvstg_fee(context->pool, message);
      }
      return nullptr;
    }
    constant = static_cast<char*>(kvstg_alc(context->pool, static_cast<uint32_t>(tab - text + 1), context->sub));
    if (!constant) return nullptr;
    memcpy(constant, text, static_cast<size_t>(tab - text));
    constant[tab - text] = 0;
    expression = tab + 1;
  }
  if (!rzparse::begin(&st, context, context->pool, context->sub, expression)) {
    kvstg_fee(context->pool, constant);
    return nullptr;
  }
  void* tree = rzparse::whole(&st);
  if (!rzparse::failed(&st) && tree) s = rzparse::make_statement(&st, tree, kind);
  if (s && constant && !apply_constant(context, s, constant)) rzparse::fail(&st, 25);
  if (s && !rzparse::failed(&st) && !finish(context, s, text, tree, tree ? rzExprDisplayWidth(&st, tree) : static_cast<int16_t>(0)))
    rzparse::fail(&st, 19);
  if (rzparse::failed(&st)) s = nullptr;
  rzparse::take_error(&st, error);
  rzparse::end(&st);
  kvstg_fee(context->pool, constant);
  return s;
}
