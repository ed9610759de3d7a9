// Calls of the built-in functions: the name looked up in the function
// table, "(" and the arguments in the function's form, ")". A name that is
// no built-in function is a call of a global script function.
#include <stdlib.h>
#include <string.h>

#include "core/api/rzexprtree.h"
#include "parser.h"

namespace rzparse {

namespace {

// The argument forms of the plain functions: one letter per operand, in
// order (s string, n number, d date, t time, a any kind), a "?" before the
// last one when it may be left out with its ",". An empty form takes no
// argument.
struct Form {
  uint16_t code;
  const char* arguments;
};

constexpr Form kForms[] = {
    {RZX_ABS, "n"},          {RZX_CEILING, "n"},      {RZX_CHAR, "n"},       {RZX_COS, "n"},
    {RZX_EXP, "n"},          {RZX_FACT, "n"},         {RZX_INT, "n"},        {RZX_LOG, "n"},
    {RZX_LOGTEN, "n"},       {RZX_PI, "n"},           {RZX_RAND, "n"},       {RZX_SIGN, "n"},
    {RZX_SIN, "n"},          {RZX_SPACE, "n"},        {RZX_SQRT, "n"},       {RZX_TAN, "n"},
    {RZX_ASC, "s"},          {RZX_BITMAP, "s"},       {RZX_DESCRIBE, "s"},   {RZX_INTEGER, "s"},
    {RZX_ISDATE, "s"},       {RZX_ISNUMBER, "s"},     {RZX_ISTIME, "s"},     {RZX_LEFTTRIM, "s"},
    {RZX_LEN, "s"},          {RZX_LONG, "s"},         {RZX_LOWER, "s"},      {RZX_NUMBER, "s"},
    {RZX_REAL, "s"},         {RZX_RIGHTTRIM, "s"},    {RZX_TRIM, "s"},       {RZX_UPPER, "s"},
    {RZX_WORDCAP, "s"},      {RZX_DAY, "d"},          {RZX_DAYNAME, "d"},    {RZX_DAYNUMBER, "d"},
    {RZX_MONTH, "d"},        {RZX_YEAR, "d"},         {RZX_HOUR, "a"},       {RZX_MINUTE, "a"},
    {RZX_SECOND, "a"},       {RZX_FILL, "sn"},        {RZX_LEFT, "sn"},      {RZX_RIGHT, "sn"},
    {RZX_MATCH, "ss"},       {RZX_MOD, "nn"},         {RZX_ROUND, "nn"},     {RZX_TRUNCATE, "nn"},
    {RZX_DAYSAFTER, "dd"},   {RZX_RELATIVEDATE, "dn"}, {RZX_RELATIVETIME, "tn"}, {RZX_SECONDSAFTER, "tt"},
    {RZX_MID, "sn?n"},       {RZX_POS, "ss?n"},       {RZX_REPLACE, "snns"}, {RZX_PROFILESTRING, "ssss"},
    {RZX_PROFILEINT, "sssn"}, {RZX_RGB, "nnn"},       {RZX_TODAY, ""},       {RZX_NOW, ""},
    {RZX_GETTEXT, ""},       {RZX_PAGE, ""},          {RZX_PAGECOUNT, ""},   {RZX_ROWCOUNT, ""},
    {RZX_ROWHEIGHT, ""},     {RZX_PAGEACROSS, ""},    {RZX_PAGECOUNTACROSS, ""}, {RZX_CURRENTROW, ""},
    {RZX_GETROW, ""},
};

const Form* form_of(uint16_t code) {
  for (const Form& f : kForms)
    if (f.code == code) return &f;
  return nullptr;
}

uint16_t letter_kind(char letter) {
  switch (letter) {
    case 's': return KIND_STRING;
    case 'n': return KIND_NUMBER;
    case 'd': return KIND_DATE;
    case 't': return KIND_TIME;
    default: return KIND_UNKNOWN;
  }
}

// One argument of the letter's kind ("a": any), with a "," before it when
// it is not the first.
void* form_argument(RZ_PARSE_STATE* st, char letter, bool comma_before) {
  return letter == 'a' ? any_arg(st, comma_before) : typed_arg(st, letter_kind(letter), comma_before);
}

// The node of a plain function with its operands at +4, +8, ...
void* plain(RZ_PARSE_STATE* st, const Form* form) {
  uint32_t operands = 0;
  for (const char* p = form->arguments; *p; ++p)
    if (*p != '?') ++operands;
  void* n = node(st, form->code, form->code == RZX_GETROW ? 6 : 4 + 4 * operands);
  if (!n) return nullptr;
  uint32_t offset = 4;
  for (const char* p = form->arguments; *p; ++p, offset += 4) {
    if (*p == '?') {
      ++p;
      if (!take_symbol(st, ",")) break;
      void* arg = form_argument(st, *p, false);
      if (!arg) return nullptr;
      set_ptr(n, offset, arg);
      continue;
    }
    void* arg = form_argument(st, *p, p != form->arguments);
    if (!arg) return nullptr;
    set_ptr(n, offset, arg);
  }
  return n;
}

void* one(RZ_PARSE_STATE* st, uint16_t code, void* operand) {
  void* n = node(st, code, 8);
  if (n) set_ptr(n, 4, operand);
  return n;
}

void* two(RZ_PARSE_STATE* st, uint16_t code, void* left, void* right) {
  void* n = node(st, code, 12);
  if (n) {
    set_ptr(n, 4, left);
    set_ptr(n, 8, right);
  }
  return n;
}

// ISSELECTED, ISROWMODIFIED, ISROWNEW: an optional row number.
void* row_test(RZ_PARSE_STATE* st, uint16_t code) {
  void* row = nullptr;
  if (!at_type(st, SH_TOKEN_RPAREN)) {
    row = subexpr(st);
    if (!row) return nullptr;
    if (kind(row) != KIND_NUMBER) {
      fail(st, 25);
      return nullptr;
    }
  }
  return one(st, code, row);
}

void* isnull(RZ_PARSE_STATE* st) {
  void* value = subexpr(st);
  if (!value) return nullptr;
  uint16_t k = kind(value);
  return one(st, k == KIND_STRING ? RZX_ISNULL_STR : (k == KIND_DATE || k == KIND_TIME) ? RZX_ISNULL_DATE : RZX_ISNULL_NUM,
             value);
}

// DATE of a string, of a date, or of year, month and day.
void* date(RZ_PARSE_STATE* st) {
  void* value = subexpr(st);
  if (!value) return nullptr;
  switch (kind(value)) {
    case KIND_STRING: return one(st, RZX_DATE_STR, value);
    case KIND_DATE: return one(st, RZX_DATE_DT, value);
    case KIND_NUMBER: {
      void* month = typed_arg(st, KIND_NUMBER, true);
      void* day = typed_arg(st, KIND_NUMBER, true);
      if (!month || !day) return nullptr;
      void* n = node(st, RZX_DATE_YMD, 16);
      if (!n) return nullptr;
      set_ptr(n, 4, value);
      set_ptr(n, 8, month);
      set_ptr(n, 12, day);
      return n;
    }
    default: return nullptr;
  }
}

// DATETIME of a string, or of a date with an optional time.
void* datetime(RZ_PARSE_STATE* st) {
  void* value = subexpr(st);
  if (!value) return nullptr;
  switch (kind(value)) {
    case KIND_STRING: return one(st, RZX_DATETIME_STR, value);
    case KIND_DATE: {
      void* time = nullptr;
      if (take_symbol(st, ",") && !(time = typed_arg(st, KIND_TIME, false))) return nullptr;
      return two(st, RZX_DATETIME_DT, value, time);
    }
    default: return nullptr;
  }
}

void* time(RZ_PARSE_STATE* st) {
  void* value = subexpr(st);
  if (!value) return nullptr;
  switch (kind(value)) {
    case KIND_STRING: return one(st, RZX_TIME_STR, value);
    case KIND_DATE: return one(st, RZX_TIME_DT, value);
    default: return nullptr;
  }
}

// STRING of a value with an optional format.
void* string(RZ_PARSE_STATE* st) {
  void* value = subexpr(st);
  if (!value) return nullptr;
  uint16_t code;
  switch (kind(value)) {
    case KIND_STRING: code = RZX_STRING_STR; break;
    case KIND_NUMBER: code = RZX_STRING_NUM; break;
    case KIND_TIME: code = RZX_STRING_TIME; break;
    case KIND_DATE: code = RZX_STRING_DATE; break;
    default: return nullptr;
  }
  void* format = nullptr;
  if (take_symbol(st, ",") && !(format = typed_arg(st, KIND_STRING, false))) return nullptr;
  return two(st, code, value, format);
}

// IF(condition, then, else): both branches of one kind.
void* if_form(RZ_PARSE_STATE* st) {
  void* condition = typed_arg(st, KIND_BOOL, false);
  if (!condition) return nullptr;
  void* then = any_arg(st, true);
  if (!then) return nullptr;
  void* otherwise = any_arg(st, true);
  if (!otherwise) return nullptr;
  uint16_t k = kind(then);
  if (k != kind(otherwise)) {
    fail(st, 12);
    return nullptr;
  }
  uint16_t code;
  switch (k) {
    case KIND_STRING: code = RZX_IF_STR; break;
    case KIND_BITMAP: code = RZX_IF_BITMAP; break;
    case KIND_TIME: code = RZX_IF_TIME; break;
    case KIND_DATE: code = RZX_IF_DATE; break;
    default: code = RZX_IF_NUM; break;
  }
  void* n = node(st, code, 16);
  if (!n) return nullptr;
  set_ptr(n, 4, condition);
  set_ptr(n, 8, then);
  set_ptr(n, 12, otherwise);
  return n;
}

// LOOKUPDISPLAY of a column reference and nothing else.
void* lookupdisplay(RZ_PARSE_STATE* st) {
  void* column = column_ref(st);
  return column ? one(st, RZX_LOOKUPDISPLAY, column) : nullptr;
}

bool integer_token(RZ_PARSE_STATE* st, uint16_t* value) {
  SH_TOKEN_VALUE* v = take(st, SH_TOKEN_INTEGER);
  if (!v) return false;
  unsigned long n = strtoul(v->text, nullptr, 10);
  release(st, v);
  if (n > UINT16_MAX) return false;
  *value = static_cast<uint16_t>(n);
  return true;
}

// The crosstab functions: a value number, or two numbers and a text.
void* crosstab(RZ_PARSE_STATE* st, uint16_t code) {
  uint16_t first;
  if (!integer_token(st, &first)) return nullptr;
  if (!take_symbol(st, ",")) {
    void* n = node(st, code, 8);
    if (n) set_u16(n, 4, first);
    return n;
  }
  uint16_t second;
  if (!integer_token(st, &second) || !take_symbol(st, ",")) return nullptr;
  SH_TOKEN_VALUE* text = take(st, SH_TOKEN_STRING);
  if (!text) return nullptr;
  char* copy = kvstg_strdup(st->pool, text->text, st->sub);
  release(st, text);
  // The three-argument forms follow the one-argument forms at a fixed
  // distance (CROSSTABSUM 191 and 228 ... CROSSTABMAX 198 and 235).
  void* n = copy ? node(st, static_cast<uint16_t>(code + (RZX_XTABSUM3 - RZX_XTABSUM)), 16) : nullptr;
  if (!n) {
    kvstg_fee(st->pool, copy);
    return nullptr;
  }
  set_u16(n, 4, first);
  set_u16(n, 6, second);
  set_ptr(n, 8, copy);
  return n;
}

bool is_aggregate_name(uint16_t code) {
  switch (code) {
    case RZX_SUM: case RZX_AVG: case RZX_CUMSUM: case RZX_STDEV: case RZX_STDEVP: case RZX_VAR:
    case RZX_VARP: case RZX_MEDIAN: case RZX_MODE: case RZX_COUNT_NUM: case RZX_FIRST_NUM:
    case RZX_LAST_NUM: case RZX_MAX_NUM: case RZX_MIN_NUM: case RZX_PERCENT: case RZX_CUMPCT:
    case RZX_LARGE_NUM: case RZX_SMALL_NUM:
      return true;
    default:
      return false;
  }
}

// The arguments of the function and its node; null when they do not fit.
void* arguments(RZ_PARSE_STATE* st, uint16_t code) {
  if (const Form* form = form_of(code)) return plain(st, form);
  if (is_aggregate_name(code)) return aggregate(st, code);
  switch (code) {
    case RZX_ISSELECTED:
    case RZX_ISROWMODIFIED:
    case RZX_ISROWNEW: return row_test(st, code);
    case RZX_ISNULL_NUM: return isnull(st);
    case RZX_DATE_STR: return date(st);
    case RZX_DATETIME_STR: return datetime(st);
    case RZX_TIME_STR: return time(st);
    case RZX_STRING_NUM: return string(st);
    case RZX_IF_NUM: return if_form(st);
    case RZX_LOOKUPDISPLAY: return lookupdisplay(st);
    case RZX_XTABSUM:
    case RZX_XTABAVG:
    case RZX_XTABCOUNT:
    case RZX_XTABMIN_NUM:
    case RZX_XTABMAX_NUM: return crosstab(st, code);
    default: return nullptr;  // the reserved names
  }
}

}  // namespace

uint16_t function_name(RZ_PARSE_STATE* st) {
  SH_TOKEN_VALUE* name = take(st, SH_TOKEN_NAME);
  if (!name) return RZX_NOT_BUILTIN;
  return lookup(st, name, SH_TOKEN_NAME, rzFunctionNames, rzFunctionNamesCount);
}

void* function(RZ_PARSE_STATE* st) {
  if (failed(st)) return nullptr;
  uint16_t code = function_name(st);
  if (code == RZX_NOT_BUILTIN) return script_call(st);
  if (!take_type(st, SH_TOKEN_LPAREN)) {
    fail(st, 11);
    return nullptr;
  }
  if (code == RZX_CASE_NUM) return case_form(st);
  void* n = arguments(st, code);
  if (n && !take_type(st, SH_TOKEN_RPAREN)) {
    fail(st, 13);
    return nullptr;
  }
  if (!n) fail(st, 14);
  return n;
}

}  // namespace rzparse
