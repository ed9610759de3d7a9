// The argument values of a nested report: its argument expressions,
// evaluated for the parent's evaluation row, in the forms of the child's
// declared retrieval arguments.
#include <stdlib.h>
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzentries.h"
#include "core/api/rzeval.h"
#include "core/api/rzmessage.h"
#include "core/api/rzservices.h"
#include "rows/api/rzcolumn.h"
#include "shdt.h"

namespace {

constexpr uint16_t kMessageBadArguments = 39;
constexpr uint16_t kMessageCaption = 144;

// Whether the statement's result kind fits the argument type; a date
// argument has had a date-time statement made a date one first.
bool fits(uint8_t type, uint16_t kind) {
  switch (type) {
    case RZ_ARG_STRING: return kind == RZX_STMT_STR;
    case RZ_ARG_NUMBER: return kind == RZX_STMT_NUM || kind == RZX_STMT_INT;
    case RZ_ARG_DATETIME: return kind == RZX_STMT_DATETIME;
    case RZ_ARG_DATE: return kind == RZX_STMT_DATE;
    case RZ_ARG_TIME: return kind == RZX_STMT_TIME;
    default: return false;
  }
}

// The statement's value as text for the argument type: the string
// expression's own text, any other as its display text. Null when the
// string does not evaluate.
char* value_text(RZ_INSTANCE* in, uint8_t type, RZ_STATEMENT* s) {
  if (type != RZ_ARG_STRING) return rzEvalToText(in, s);
  const RZ_EVAL_CONTEXT context = {in, in->eval_row, in->row_store};
  RZ_COUNTED_TEXT* value = rzEvalString(s, &context);
  if (!value) return nullptr;
  char* copy = kvstg_strdup(in->pool, value->text, in->sub);
  rzCountedTextRelease(in, value);
  return copy;
}

void* block(RZ_INSTANCE* in, const void* from, DWORD size) {
  void* to = kvstg_alc(in->pool, size, in->sub);
  if (to) memcpy(to, from, size);
  return to;
}

// The value of a non-empty text in the argument type's form; the text
// itself for a string.
void* value_of(RZ_INSTANCE* in, uint8_t type, char* text) {
  if (type == RZ_ARG_STRING) return text;
  void* value = nullptr;
  if (type == RZ_ARG_NUMBER) {
    const double number = atof(text);
    value = block(in, &number, sizeof number);
  } else {
    const int mode = type == RZ_ARG_DATETIME ? SHDT_DATETIME : type == RZ_ARG_DATE ? SHDT_DATE : SHDT_TIME;
    SH_TIME t = {};
    if (shdtParse(&t, text, mode) == 0) value = block(in, &t, sizeof t);
  }
  kvstg_fee(in->pool, text);
  return value;
}

void free_values(RZ_INSTANCE* in, RZ_NEST_ARG_VALUES* list) {
  for (uint16_t i = 0; i < list->count; ++i) kvstg_fee(in->pool, list->arg[i].value);
  kvstg_fee(in->pool, list);
}

void report_bad_arguments(RZ_INSTANCE* in) {
  if (in->state2 & RZ_SF2_NO_USER_INTERFACE) return;
  char* text = rzFormatMessage(in->pool, in->sub, kMessageBadArguments);
  char* caption = in->message_title ? nullptr : rzFormatMessage(in->pool, in->sub, kMessageCaption);
  MessageBoxA(nullptr, text ? text : "", in->message_title ? in->message_title : caption,
              MB_ICONEXCLAMATION | MB_TASKMODAL);
  kvstg_fee(in->pool, text);
  kvstg_fee(in->pool, caption);
}

}  // namespace

extern "C" RZ_NEST_ARG_VALUES* rzNestArgValues(RZ_INSTANCE* in, const RZ_ARG_DEF_LIST* declared,
                                               RZ_NEST_ARGS* args) {
  const uint16_t n = declared ? declared->count : 0;
  if ((args ? args->count : 0) != n) {
    report_bad_arguments(in);
    return nullptr;
  }
  const DWORD size = static_cast<DWORD>(sizeof(RZ_NEST_ARG_VALUES) + sizeof(RZ_NEST_ARG_VALUE) * n);
  auto* list = static_cast<RZ_NEST_ARG_VALUES*>(kvstg_alc(in->pool, size, in->sub));
  if (!list) return nullptr;
  memset(list, 0, size);
  list->count = n;
  for (uint16_t i = 0; i < n; ++i) {
    RZ_NEST_ARG_VALUE& entry = list->arg[i];
    entry.type = static_cast<uint8_t>(declared->arg[i].type);
    entry.unused[0] = entry.unused[1] = 0xFF;
  }
  for (uint16_t i = 0; i < n; ++i) {
    const uint8_t type = list->arg[i].type;
    if (type < RZ_ARG_STRING || type > RZ_ARG_TIME) continue;
    RZ_STATEMENT* s = args->args[i];
    if (s && type == RZ_ARG_DATE && s->kind == RZX_STMT_DATETIME) s->kind = RZX_STMT_DATE;
    if (!s || !fits(type, s->kind)) {
      free_values(in, list);
      report_bad_arguments(in);
      return nullptr;
    }
    char* text = value_text(in, type, s);
    if (text && !*text) {
      kvstg_fee(in->pool, text);
      text = nullptr;
    }
    if (text) list->arg[i].value = value_of(in, type, text);
  }
  return list;
}
