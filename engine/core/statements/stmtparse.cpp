// The statement compile of an attribute text: under the constant option a
// text without a tab is a constant of the asked kind.
// UNFINISHED: a text that needs the expression parser (a constant and a
// tab before an expression, a list, or any text without the constant
// option) fails without a message until the parser exists, so that the
// caller keeps it as a placeholder written back as read.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "core/api/rzexpr.h"
#include "fjstr.h"
#include "kvstg.h"
#include "shdt.h"
#include "shintl.h"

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

// The constant statement of the kind for the text; null when the kind
// takes no constant or the text is no constant of it.
RZ_STATEMENT* constant_statement(RZ_PARSE_CONTEXT* context, uint16_t kind, const char* text) {
  char head[kConstantMax + 1];
  clip(head, text);
  int32_t integer = 0;
  switch (kind) {
    case RZX_STMT_BOOL: case RZX_STMT_NUM: case RZX_STMT_STR: case RZX_STMT_FORMAT:
    case RZX_STMT_TIME: case RZX_STMT_DATETIME: case RZX_STMT_BITMAP: case RZX_STMT_POINTER:
      break;
    case RZX_STMT_INT:
      if (!shIsValidReal(head) || !leading_integer(head, &integer)) return nullptr;
      break;
    default:
      return nullptr;
  }
  RZ_STATEMENT* s = static_cast<RZ_STATEMENT*>(kvstg_alc(context->pool, RZ_DEFAULT_STATEMENT_SIZE, context->sub));
  char* source = kvstg_strdup(context->pool, text, context->sub);
  if (!s || !source) {
    kvstg_fee(context->pool, s);
    kvstg_fee(context->pool, source);
    return nullptr;
  }
  memset(s, 0, RZ_DEFAULT_STATEMENT_SIZE);
  s->kind = kind;
  s->source = source;
  uint8_t value_class = 1;
  switch (kind) {
    case RZX_STMT_BOOL: reinterpret_cast<RZ_STMT_BOOL_T*>(s)->constant = is_true(head) ? 1 : 0; break;
    case RZX_STMT_NUM: {
      RZ_STMT_NUM_T* n = reinterpret_cast<RZ_STMT_NUM_T*>(s);
      n->dynamic = 1;
      n->constant = RZ_NULL_NUMBER;
      value_class = 2;
      break;
    }
    case RZX_STMT_INT: {
      RZ_STMT_INT_T* n = reinterpret_cast<RZ_STMT_INT_T*>(s);
      n->dynamic = 1;
      n->constant = integer;
      value_class = 2;
      break;
    }
    case RZX_STMT_STR: {
      RZ_STMT_STR_T* t = reinterpret_cast<RZ_STMT_STR_T*>(s);
      t->dynamic = 1;
      t->constant = kvstg_strdup(context->pool, text, context->sub);
      break;
    }
    case RZX_STMT_FORMAT: {
      RZ_STMT_FORMAT_T* t = reinterpret_cast<RZ_STMT_FORMAT_T*>(s);
      t->dynamic = 1;
      t->constant = kvstg_strdup(context->pool, text, context->sub);
      break;
    }
    case RZX_STMT_POINTER: {
      RZ_STMT_POINTER_T* t = reinterpret_cast<RZ_STMT_POINTER_T*>(s);
      t->dynamic = 1;
      t->constant = kvstg_strdup(context->pool, text, context->sub);
      break;
    }
    case RZX_STMT_TIME:
    case RZX_STMT_DATETIME: {
      RZ_STMT_TIME_T* t = reinterpret_cast<RZ_STMT_TIME_T*>(s);
      t->dynamic = 1;
      parse_time(&t->constant, head, kind == RZX_STMT_TIME ? SHDT_TIME : SHDT_DATETIME);
      value_class = kind == RZX_STMT_TIME ? 5 : 3;
      break;
    }
    default: break;
  }
  context->value_class = value_class;
  context->display_width = 0;
  return s;
}

}  // namespace

extern "C" RZ_STATEMENT* rzParseStatement(RZ_PARSE_CONTEXT* context, uint16_t kind, int constant_option,
                                          char* error) {
  if (error) error[0] = 0;
  const char* text = context->text ? context->text : "";
  if (!constant_option || kind == RZX_LIST || fjstrchr(text, '\t')) return nullptr;
  return constant_statement(context, kind, text);
}
