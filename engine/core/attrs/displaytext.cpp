// Display texts: a statement's value in the instance's default formats, and
// a computed field's value in its display format.
#include <stdio.h>
#include <string.h>

#include "attrs_local.h"
#include "core/api/rzattrs.h"
#include "core/api/rzexpr.h"
#include "core/api/rzshapes.h"
#include "kvstg.h"
#include "shformat.h"
#include "windows.h"

namespace {

// Characters of a number and of a date-time in the default formats.
constexpr int kNumberChars = 50;
constexpr int kDateTimeChars = 90;
// Room of a computed field's text; a longer text value gets its own.
constexpr int kComputeRoom = 1024;
constexpr size_t kLongText = 925;
constexpr size_t kLongTextExtra = 99;

enum DefaultFormat { kNumberFormat = 0, kDateTimeFormat = 1, kDateFormat = 2, kTimeFormat = 3 };

const SH_FORMAT* default_format(const RZ_INSTANCE* in, DefaultFormat which) {
  return reinterpret_cast<const SH_FORMAT*>(in->default_formats[which]);
}

int null_kind(bool is_null) { return is_null ? SHFMT_NULL : SHFMT_VALUE; }

}  // namespace

// The time separator of the regional settings, then the microseconds
// without trailing zeros.
extern "C" void rzTimeFractionAppend(char* out, size_t room, const SH_TIME* t) {
  if (t->hour == SH_NO_TIME || t->microsecond == 0) return;
  char separator[8];
  GetProfileStringA("intl", "sTime", ":", separator, sizeof separator);
  char fraction[24];
  snprintf(fraction, sizeof fraction, "%s%6.6ld", separator, static_cast<long>(t->microsecond));
  size_t n = strlen(fraction);
  while (n > 0 && fraction[n - 1] == '0') fraction[--n] = 0;
  size_t used = strlen(out);
  if (used < room) snprintf(out + used, room - used, "%s", fraction);
}

namespace {

// A date-time value of the kind in the default formats into out (room
// bytes).
void format_date_time(const RZ_INSTANCE* in, uint16_t kind, const SH_TIME& t, char* out, size_t room) {
  const SH_FORMAT* format;
  bool is_null;
  if (kind == RZX_STMT_DATE) {
    format = default_format(in, kDateFormat);
    is_null = t.year == SH_NO_DATE;
  } else if (kind == RZX_STMT_TIME) {
    format = default_format(in, kTimeFormat);
    is_null = t.hour == SH_NO_TIME;
  } else {
    format = default_format(in, t.hour != SH_NO_TIME ? kDateTimeFormat : kDateFormat);
    is_null = t.year == SH_NO_DATE;
  }
  shformatDateTime(out, kDateTimeChars, format, &t, null_kind(is_null));
  if (kind != RZX_STMT_DATE && !is_null) rzTimeFractionAppend(out, room, &t);
}

const char* bool_text(int16_t answer) { return answer > 0 ? "true" : "false"; }

}  // namespace

extern "C" char* rzEvalToText(RZ_INSTANCE* in, RZ_STATEMENT* s) {
  char text[128] = {};
  RZ_EVAL_CONTEXT context = rz_attr_context(in, true);
  switch (s ? s->kind : 0) {
    case RZX_STMT_BOOL:
      strcpy(text, bool_text(rzEvalBool(s, &context)));
      break;
    case RZX_STMT_NUM:
    case RZX_STMT_INT: {
      double value = rzEvalNumber(s, &context);
      shformatDouble(text, kNumberChars, default_format(in, kNumberFormat), value,
                     null_kind(value == RZ_NULL_NUMBER));
      break;
    }
    case RZX_STMT_STR:
    case RZX_STMT_BITMAP: {
      RZ_COUNTED_TEXT* value = rzEvalString(s, &context);
      char* copy = kvstg_strdup(in->pool, value ? value->text : "", in->sub);
      rzCountedTextRelease(in, value);
      return copy;
    }
    case RZX_STMT_DATE:
    case RZX_STMT_TIME:
    case RZX_STMT_DATETIME: {
      SH_TIME value;
      rzEvalDateTime(&value, s, &context);
      format_date_time(in, s->kind, value, text, sizeof text);
      break;
    }
    default:
      break;
  }
  return kvstg_strdup(in->pool, text, in->sub);
}

namespace {

// The display text of an expression statement in the display format of a
// format statement (resolved first when it has none or is dynamic): at most
// 1023 bytes, a long text value with 98 more than its own length.
char* display_text(RZ_INSTANCE* in, RZ_STATEMENT* format_statement, RZ_STATEMENT* expression, int32_t* length) {
  const SH_FORMAT* format = nullptr;
  if (format_statement && format_statement->kind == RZX_STMT_FORMAT) {
    RZ_STMT_FORMAT_T* f = reinterpret_cast<RZ_STMT_FORMAT_T*>(format_statement);
    format = reinterpret_cast<const SH_FORMAT*>(f->resolved && !f->dynamic ? f->resolved
                                                                         : rzEvalAttrFormat(in, format_statement));
  }
  RZ_EVAL_CONTEXT context = rz_attr_context(in, true);
  RZ_COUNTED_TEXT* value_text = nullptr;
  size_t room = kComputeRoom;
  if (expression && expression->kind == RZX_STMT_STR) {
    value_text = rzEvalString(expression, &context);
    size_t n = value_text ? strlen(value_text->text) : 0;
    if (n >= kLongText) room = n + kLongTextExtra;
  }
  char* out = static_cast<char*>(kvstg_alc(in->pool, static_cast<DWORD>(room), in->sub));
  if (!out) {
    rzCountedTextRelease(in, value_text);
    if (length) *length = 0;
    return nullptr;
  }
  memset(out, 0, room);
  int chars = static_cast<int>(room) - 1;
  switch (expression ? expression->kind : 0) {
    case RZX_STMT_BOOL:
      shformatString(out, chars, format, bool_text(rzEvalBool(expression, &context)), SHFMT_VALUE);
      break;
    case RZX_STMT_NUM:
    case RZX_STMT_INT: {
      double value = rzEvalNumber(expression, &context);
      shformatDouble(out, chars, format, value, null_kind(value == RZ_NULL_NUMBER));
      break;
    }
    case RZX_STMT_STR:
      shformatString(out, chars, format, value_text ? value_text->text : nullptr, null_kind(!value_text));
      break;
    case RZX_STMT_DATE:
    case RZX_STMT_DATETIME:
    case RZX_STMT_TIME: {
      SH_TIME value;
      rzEvalDateTime(&value, expression, &context);
      bool is_null = expression->kind == RZX_STMT_TIME ? value.hour == SH_NO_TIME : value.year == SH_NO_DATE;
      shformatDateTime(out, chars, format, &value, null_kind(is_null));
      break;
    }
    default:
      break;
  }
  rzCountedTextRelease(in, value_text);
  if (length) *length = static_cast<int32_t>(strlen(out));
  return out;
}

}  // namespace

extern "C" char* rzComputeDisplayText(RZ_INSTANCE* in, RZ_OBJECT* object, int32_t* length) {
  if (!object || object->kind != RZ_OBJ_COMPUTE) {
    if (length) *length = 0;
    return nullptr;
  }
  RZ_COMPUTE_OBJ* compute = reinterpret_cast<RZ_COMPUTE_OBJ*>(object);
  return display_text(in, compute->format, compute->expression, length);
}
