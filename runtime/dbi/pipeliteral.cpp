// Values of a row as SQL literals of the destination: texts in quotes with
// their quotes doubled, numbers by the general (or, for large magnitudes,
// the exponent) number mask and rewritten as the destination wants its
// numeric and decimal literals, dates, times and date-times as the DBMS's
// own literal, a null key value as " IS NULL".
#include <ctype.h>
#include <math.h>
#include <string.h>

#include <string>

#include "pipeint.h"
#include "shdec.h"
#include "shdt.h"
#include "shformat.h"

namespace {

bool quoted_type(int32_t type) { return type == 1 || type == 2 || type == 7 || type == 8 || type == 9 || type == 14; }
bool decimal_type(int32_t type) { return type == 4 || type == 17; }

// Whether a text is a plain number: a sign, digits with at most one point,
// an exponent; blanks around it. Only such a text is written unquoted.
bool number_text(const char* p) {
  while (*p == ' ') ++p;
  if (*p == '+' || *p == '-') ++p;
  int digits = 0;
  while (isdigit((unsigned char)*p)) ++p, ++digits;
  if (*p == '.') ++p;
  while (isdigit((unsigned char)*p)) ++p, ++digits;
  if (!digits) return false;
  if (*p == 'e' || *p == 'E') {
    ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!isdigit((unsigned char)*p)) return false;
    while (isdigit((unsigned char)*p)) ++p;
  }
  while (*p == ' ') ++p;
  return *p == 0;
}

// A driver literal request runs with the connection's cursor-state word
// cleared; the word comes back after it.
class CursorCleared {
 public:
  explicit CursorCleared(DBI_TRANSACTION* t) : t_(t), saved_(t->cursorstate) { t->cursorstate = 0; }
  ~CursorCleared() { t_->cursorstate = saved_; }

 private:
  DBI_TRANSACTION* t_;
  DWORD saved_;
};

// The text the driver answered a literal request with, when it answered.
void take_answer(DBI_TRANSACTION* t, std::string& text) {
  const char* answer = t->error == 0 ? (const char*)(uintptr_t)t->result : nullptr;
  if (answer) text = answer;
}

// A number text rewritten for the destination: with the decimal separator
// (0 for none) and the numeric literal form (request 250) when numeric is
// set, in the decimal literal form (request 221) when decimal is set.
void rewrite_number(DBI_TRANSACTION* t, std::string& text, bool numeric, BYTE separator, bool ask, bool decimal) {
  if (numeric) {
    CursorCleared cleared(t);
    std::string buffer = text;
    buffer.resize(text.size() + 64);
    DBI_NumericString(t, &buffer[0], 0, separator ? (char)separator : '.', ask, 0);
    buffer.resize(strlen(buffer.c_str()));
    text = buffer;
    if (ask) take_answer(t, text);
  }
  if (decimal) {
    SH_DEC d{};
    if (!ConvAsciiToDecimal(&d, text.c_str())) return;
    CursorCleared cleared(t);
    DBI_DecimalString(t, &d);
    take_answer(t, text);
  }
}

std::string number(const DP_TRANSFER_STATE* s, double v, bool* general) {
  char out[36];
  *general = fabs(v) < 2147483647.0;
  shformatDouble(out, (int)sizeof out, *general ? s->general : s->exponent, v, SHFMT_VALUE);
  return out;
}

// A date, time or date-time as the destination's column type takes it.
SH_TIME moment(int32_t bindtype, int32_t desttype, const SH_TIME* value) {
  SH_TIME when = *value;
  if (bindtype == 7 || desttype == 7) when.hour = SH_NO_TIME, when.minute = when.second = 0, when.microsecond = 0;
  if (bindtype == 8 || desttype == 8) when.year = SH_NO_DATE;
  return when;
}

}  // namespace

void KVAPI DP_AppendSQLLiteral(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int32_t bindtype, int32_t desttype,
                              const void* value, int32_t indicator, DP_TRANSFER_STATE* state, DBI_TRANSACTION* t,
                              char** text, DWORD* length, DWORD* capacity, int large) {
  std::string out;
  const bool quoted = quoted_type(desttype);
  bool general = false;
  if (indicator < 0) {
    out = " IS NULL";
  } else {
    switch (bindtype) {
      case 1: case 18: {
        const char* v = (const char*)value;
        // A text goes bare into a numeric column only when it is a number;
        // any other text is quoted, so that the database refuses it as a
        // value instead of taking it as part of the statement.
        if (!quoted && number_text(v)) {
          out = v;
          break;
        }
        out = "'";
        for (; *v; ++v) out += *v == '\'' ? "''" : std::string(1, *v);
        out += "'";
        break;
      }
      case 3: case 21: {
        const double v = bindtype == 3 ? *(const double*)value : (double)*(const float*)value;
        out = number(state, v, &general);
        rewrite_number(t, out, !quoted && (state->separator || state->numericliterals), state->separator,
                       state->numericliterals, general && decimal_type(desttype) && state->decimalliterals);
        if (quoted) out = "'" + out + "'";
        break;
      }
      case 4: case 17: {
        char digits[SHDEC_TEXT_SIZE];
        out = ConvDecimalToAscii(digits, (const SH_DEC*)value);
        rewrite_number(t, out, !quoted && state->numericliterals, 0, true,
                       decimal_type(desttype) && state->decimalliterals);
        if (quoted) out = "'" + out + "'";
        break;
      }
      case 20: case 22: {
        const double v = bindtype == 20 ? (double)*(const uint32_t*)value : (double)*(const int32_t*)value;
        char digits[36];
        shformatDouble(digits, (int)sizeof digits, state->general, v, SHFMT_VALUE);
        out = quoted ? std::string("'") + digits + "'" : digits;
        break;
      }
      case 7: case 8: case 9: {
        const SH_TIME when = moment(bindtype, desttype, (const SH_TIME*)value);
        CursorCleared cleared(t);
        char* literal = nullptr;
        DBI_DateString(t, &when, &literal);
        if (t->error == 0 && literal) out = literal;
        break;
      }
      default:
        break;
    }
  }
  if (!out.empty()) DP_AppendText(pool, sub, text, capacity, length, out.c_str(), large);
}
