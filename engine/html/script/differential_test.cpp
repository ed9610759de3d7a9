// Translated expressions run in a headless browser over the rows of a
// control, against the engine's own evaluation of the same expressions for
// the same rows: numbers to 1e-12 relative, texts byte for byte after the
// page's Shift_JIS, booleans, dates and times by their fields, nulls alike.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/api/rzeval.h"
#include "core/api/rzexpr.h"
#include "core/api/rzparser.h"
#include "html/api/rzexprscript.h"
#include "kvplat_base.h"
#include "rows_fixture.h"
#include "rzopcode_table.h"

namespace {

using rowstest::Cp932;

// Columns n, m (numbers), s, t (texts), d (date), tm (time), dt (datetime);
// nulls in every column, double-byte texts whose trail bytes are a
// backslash.
const char kColumns[] =
    "column=(type=number name=n dbname=\"n\") column=(type=number name=m dbname=\"m\") "
    "column=(type=char(20) name=s dbname=\"s\") column=(type=char(20) name=t dbname=\"t\") "
    "column=(type=date name=d dbname=\"d\") column=(type=time name=tm dbname=\"tm\") "
    "column=(type=datetime name=dt dbname=\"dt\")";
// Each line is one row of seven values in the column order above. The second row leaves only m and
// t set, so operations on n, s and the dates meet nulls there, while the third brings a zero,
// outer blanks in a text and a leap day.
const char kRows[] =
    "2.5, 4, \"abc\", \"ソ表×\", 2003-05-17, 13:45:07, 2003-12-31 23:59:59, "
    "null, -3, null, \"abc\", null, null, null, "
    "0, 10.75, \" x y \", \"表\", 2024-02-29, 00:00:01, 2000-01-01 00:00:00, "
    "-7.5, null, \"Abc~~d\", null, 1999-12-31, 23:59:59, null";
// Has to agree with the rows above: the loops that write the page and the expected values both run
// to it, and the test stops early when the loaded count differs.
const int kRowCount = 4;

// The kind steers three steps: the statement opcode to parse under, the result asked of the
// translator, and the engine evaluator whose answer is expected. The text is converted to code
// page 932 for the parser but goes into the expected JSON as it stands.
struct Expression {
  int32_t kind;  // RZ_SCRIPT_RESULT_KIND
  const char* text;
};

// Every opcode of the script forms that evaluates alike on both sides (the
// functions of the page's time and of row state, random numbers and the
// format functions stay out).
const Expression kExpressions[] = {
    {RZ_SCRIPT_NUMBER, "-n"},
    {RZ_SCRIPT_NUMBER, "n * m"},
    {RZ_SCRIPT_NUMBER, "n + m"},
    {RZ_SCRIPT_NUMBER, "n - m"},
    {RZ_SCRIPT_NUMBER, "n / m"},
    {RZ_SCRIPT_NUMBER, "m ^ 2"},
    {RZ_SCRIPT_NUMBER, "asc(s)"},
    {RZ_SCRIPT_NUMBER, "len(s)"},
    {RZ_SCRIPT_NUMBER, "pos(s, 'b')"},
    {RZ_SCRIPT_NUMBER, "pos(s, 'x', 3)"},
    // Texts count and cut in code page 932 bytes, as the engine does: a
    // double-byte character is two, a cut through one leaves its byte.
    {RZ_SCRIPT_NUMBER, "len(t)"},
    {RZ_SCRIPT_NUMBER, "asc(t)"},
    {RZ_SCRIPT_NUMBER, "asc('ｱ')"},
    {RZ_SCRIPT_NUMBER, "pos(t, '表')"},
    {RZ_SCRIPT_NUMBER, "pos(t, '表', 2)"},
    {RZ_SCRIPT_NUMBER, "pos(t, '\\')"},
    {RZ_SCRIPT_NUMBER, "pos(t + 'ab', 'b', 4)"},
    {RZ_SCRIPT_NUMBER, "len('ｱｲ' + t)"},
    {RZ_SCRIPT_NUMBER, "ceiling(n)"},
    {RZ_SCRIPT_NUMBER, "cos(n)"},
    {RZ_SCRIPT_NUMBER, "exp(n)"},
    {RZ_SCRIPT_NUMBER, "fact(m)"},
    {RZ_SCRIPT_NUMBER, "fact(m + 1)"},
    {RZ_SCRIPT_NUMBER, "int(n)"},
    {RZ_SCRIPT_NUMBER, "log(abs(m))"},
    {RZ_SCRIPT_NUMBER, "logten(abs(m))"},
    {RZ_SCRIPT_NUMBER, "mod(m, 3)"},
    {RZ_SCRIPT_NUMBER, "pi(n)"},
    {RZ_SCRIPT_NUMBER, "round(n, 0)"},
    {RZ_SCRIPT_NUMBER, "round(m, 1)"},
    {RZ_SCRIPT_NUMBER, "sign(n)"},
    {RZ_SCRIPT_NUMBER, "sin(n)"},
    {RZ_SCRIPT_NUMBER, "sqrt(abs(n))"},
    {RZ_SCRIPT_NUMBER, "tan(n)"},
    {RZ_SCRIPT_NUMBER, "truncate(m, 1)"},
    {RZ_SCRIPT_NUMBER, "day(d)"},
    {RZ_SCRIPT_NUMBER, "daynumber(d)"},
    {RZ_SCRIPT_NUMBER, "daysafter(d, date(dt))"},
    {RZ_SCRIPT_NUMBER, "month(d)"},
    {RZ_SCRIPT_NUMBER, "year(dt)"},
    {RZ_SCRIPT_NUMBER, "hour(tm)"},
    {RZ_SCRIPT_NUMBER, "minute(tm)"},
    {RZ_SCRIPT_NUMBER, "second(tm)"},
    {RZ_SCRIPT_NUMBER, "secondsafter(tm, time(dt))"},
    {RZ_SCRIPT_NUMBER, "abs(n)"},
    {RZ_SCRIPT_NUMBER, "number('12.5')"},
    {RZ_SCRIPT_NUMBER, "real(' 1e3 ')"},
    {RZ_SCRIPT_NUMBER, "integer('42')"},
    {RZ_SCRIPT_NUMBER, "long('-42')"},
    {RZ_SCRIPT_NUMBER, "if(n > 1, m, 5)"},
    {RZ_SCRIPT_NUMBER, "if(n > 1, if(m > 3, fact(m), m + 1), if(isnull(n), n, -m))"},
    {RZ_SCRIPT_NUMBER, "getrow()"},
    {RZ_SCRIPT_NUMBER, "rowcount()"},
    {RZ_SCRIPT_NUMBER, "rgb(1, 2, 3)"},
    {RZ_SCRIPT_NUMBER, "profileint('f', 's', 'k', 7)"},
    {RZ_SCRIPT_NUMBER, "pageacross() + pagecountacross()"},
    {RZ_SCRIPT_WHOLE_NUMBER, "m * 2.5"},
    {RZ_SCRIPT_TEXT, "s + t"},
    {RZ_SCRIPT_TEXT, "t + 'ソ'"},
    {RZ_SCRIPT_TEXT, "char(65)"},
    {RZ_SCRIPT_TEXT, "fill('ab', 5)"},
    {RZ_SCRIPT_TEXT, "left(s, 2)"},
    {RZ_SCRIPT_TEXT, "lower('ABC' + s)"},
    {RZ_SCRIPT_TEXT, "lefttrim(s)"},
    {RZ_SCRIPT_TEXT, "mid(s, 2, 2)"},
    {RZ_SCRIPT_TEXT, "mid(s, 2)"},
    {RZ_SCRIPT_TEXT, "replace(s, 2, 1, 'Z')"},
    {RZ_SCRIPT_TEXT, "right(s, 2)"},
    {RZ_SCRIPT_TEXT, "righttrim(s)"},
    {RZ_SCRIPT_TEXT, "space(3)"},
    {RZ_SCRIPT_TEXT, "left(t, 4)"},
    {RZ_SCRIPT_TEXT, "right(t, 2)"},
    {RZ_SCRIPT_TEXT, "right(t, 1)"},
    {RZ_SCRIPT_TEXT, "mid(t, 3, 2)"},
    {RZ_SCRIPT_TEXT, "mid(t, 2, 1)"},
    {RZ_SCRIPT_TEXT, "mid(t, 3)"},
    {RZ_SCRIPT_TEXT, "replace(t, 3, 2, 'ab')"},
    {RZ_SCRIPT_TEXT, "fill(t, 4)"},
    {RZ_SCRIPT_TEXT, "fill('ｱ表', 7)"},
    {RZ_SCRIPT_TEXT, "upper('aｂcσ' + t)"},
    {RZ_SCRIPT_TEXT, "lower('AＢCΣ' + t)"},
    {RZ_SCRIPT_TEXT, "trim(s)"},
    {RZ_SCRIPT_TEXT, "upper(s)"},
    {RZ_SCRIPT_TEXT, "dayname(d)"},
    {RZ_SCRIPT_TEXT, "wordcap(s)"},
    {RZ_SCRIPT_TEXT, "if(isnull(s), t, s)"},
    {RZ_SCRIPT_TEXT, "string(n)"},
    // Display formats, as the engine lays values out.
    {RZ_SCRIPT_TEXT, "string(n * 1000 + m, '#,##0.00')"},
    {RZ_SCRIPT_TEXT, "string(n, '#,##0.00;(#,##0.00)')"},
    {RZ_SCRIPT_TEXT, "string(m / 80, '0.0%')"},
    {RZ_SCRIPT_TEXT, "string(m, '0')"},
    {RZ_SCRIPT_TEXT, "string(m / 3, '0.000')"},
    {RZ_SCRIPT_TEXT, "string(n, '#.##')"},
    {RZ_SCRIPT_TEXT, "string(n, '[general]')"},
    {RZ_SCRIPT_TEXT, "string(m / 7, '[general]')"},
    {RZ_SCRIPT_TEXT, "string(n, '0.00;-0.00;zero;none')"},
    {RZ_SCRIPT_TEXT, "string(d, 'mm/dd/yyyy')"},
    {RZ_SCRIPT_TEXT, "string(d, 'd-m-yy')"},
    {RZ_SCRIPT_TEXT, "string(d, '[shortdate]')"},
    {RZ_SCRIPT_TEXT, "string(dt, 'yyyy-mm-dd hh:mm:ss')"},
    {RZ_SCRIPT_TEXT, "string(tm, 'hh:mm AM/PM')"},
    {RZ_SCRIPT_TEXT, "string(tm, 'h:mm a/p')"},
    {RZ_SCRIPT_TEXT, "string(s, '@@-@@')"},
    {RZ_SCRIPT_TEXT, "string(s, '[general]!')"},
    {RZ_SCRIPT_TEXT, "string(d)"},
    {RZ_SCRIPT_TEXT, "string(tm)"},
    {RZ_SCRIPT_TEXT, "string(dt)"},
    {RZ_SCRIPT_TEXT, "profilestring('f', 's', 'k', '既定')"},
    {RZ_SCRIPT_BOOLEAN, "n < m"},
    {RZ_SCRIPT_BOOLEAN, "n <= m"},
    {RZ_SCRIPT_BOOLEAN, "n <> m"},
    {RZ_SCRIPT_BOOLEAN, "n = m"},
    {RZ_SCRIPT_BOOLEAN, "n > m"},
    {RZ_SCRIPT_BOOLEAN, "n >= m"},
    {RZ_SCRIPT_BOOLEAN, "s < t"},
    {RZ_SCRIPT_BOOLEAN, "s = 'abc'"},
    {RZ_SCRIPT_BOOLEAN, "t = 'ソ表×'"},
    {RZ_SCRIPT_BOOLEAN, "s <> t"},
    {RZ_SCRIPT_BOOLEAN, "tm < time(dt)"},
    {RZ_SCRIPT_BOOLEAN, "tm >= time(dt)"},
    {RZ_SCRIPT_BOOLEAN, "d < date(dt)"},
    {RZ_SCRIPT_BOOLEAN, "d = date(2003, 5, 17)"},
    {RZ_SCRIPT_BOOLEAN, "n > 1 and m < 5"},
    {RZ_SCRIPT_BOOLEAN, "n > 1 or isnull(m)"},
    {RZ_SCRIPT_BOOLEAN, "not (n > 1)"},
    {RZ_SCRIPT_BOOLEAN, "match(s, '^a')"},
    {RZ_SCRIPT_BOOLEAN, "s like 'a%'"},
    {RZ_SCRIPT_BOOLEAN, "s like '%b_'"},
    {RZ_SCRIPT_BOOLEAN, "n between 0 and 3"},
    {RZ_SCRIPT_BOOLEAN, "s between 'a' and 'b'"},
    {RZ_SCRIPT_BOOLEAN, "d between date(2000, 1, 1) and date(2010, 1, 1)"},
    {RZ_SCRIPT_BOOLEAN, "n in (2.5, 0, m)"},
    {RZ_SCRIPT_BOOLEAN, "t in ('abc', 'ソ表×')"},
    {RZ_SCRIPT_BOOLEAN, "isnumber(s)"},
    {RZ_SCRIPT_BOOLEAN, "isnull(n)"},
    {RZ_SCRIPT_BOOLEAN, "isnull(s)"},
    {RZ_SCRIPT_BOOLEAN, "isnull(d)"},
    {RZ_SCRIPT_BOOLEAN, "isselected()"},
    {RZ_SCRIPT_BOOLEAN, "isdate('2003-05-17')"},
    {RZ_SCRIPT_BOOLEAN, "isdate(s)"},
    {RZ_SCRIPT_BOOLEAN, "istime('13:45')"},
    {RZ_SCRIPT_BOOLEAN, "istime('25:00')"},
    {RZ_SCRIPT_BOOLEAN, "tm between time(dt) and time('23:59:59')"},
    {RZ_SCRIPT_BOOLEAN, "d in (date(2003, 5, 17), date(1999, 12, 31))"},
    {RZ_SCRIPT_BOOLEAN, "tm in (time(dt), time('00:00:01'))"},
    {RZ_SCRIPT_BOOLEAN, "dt > datetime(d)"},
    {RZ_SCRIPT_BOOLEAN, "s = t or s <= t or s > t or s >= t"},
    {RZ_SCRIPT_DATETIME, "d"},
    {RZ_SCRIPT_DATETIME, "date(dt)"},
    {RZ_SCRIPT_DATETIME, "date(2003, 5, 17)"},
    {RZ_SCRIPT_DATETIME, "datetime(d)"},
    {RZ_SCRIPT_DATETIME, "datetime(d, tm)"},
    {RZ_SCRIPT_DATETIME, "time(dt)"},
    {RZ_SCRIPT_DATETIME, "relativedate(d, 30)"},
    {RZ_SCRIPT_DATETIME, "relativedate(d, -400)"},
    {RZ_SCRIPT_DATETIME, "relativetime(tm, 3600)"},
    {RZ_SCRIPT_DATETIME, "if(n > 1, d, date(dt))"},
    {RZ_SCRIPT_DATETIME, "if(n > 1, tm, time(dt))"},
    {RZ_SCRIPT_DATETIME, "date('2003-05-17')"},
    {RZ_SCRIPT_DATETIME, "relativedate(2003-05-17, n)"},
    {RZ_SCRIPT_DATETIME, "relativetime(13:45:07, n)"},
    {RZ_SCRIPT_DATETIME, "time('13:45:07')"},
    {RZ_SCRIPT_DATETIME, "datetime('2003-05-17 13:45:07')"},
};

// Expressions without a script form; the last one's source would end the
// comment and the script block if its comment were written raw.
const Expression kUntranslatable[] = {
    {RZ_SCRIPT_NUMBER, "sum(n for all)"},
    {RZ_SCRIPT_NUMBER, "case(n when 1 then 2 else 3)"},
    {RZ_SCRIPT_TEXT, "describe('x')"},
    {RZ_SCRIPT_TEXT, "lookupdisplay(s)"},
    {RZ_SCRIPT_NUMBER, "len('*/ </script> <!--') + sum(m for all)"},
};

// Both number kinds share the numeric statement through the default case, because they differ only
// in how the result is cut afterwards. Dates pass RZX_NOT_BUILTIN in place of a statement opcode.
uint16_t statementKind(int32_t kind) {
  switch (kind) {
    case RZ_SCRIPT_BOOLEAN:
      return RZX_STMT_BOOL;
    case RZ_SCRIPT_TEXT:
      return RZX_STMT_STR;
    case RZ_SCRIPT_DATETIME:
      return RZX_NOT_BUILTIN;
    default:
      return RZX_STMT_NUM;
  }
}

// Three output bytes for each input byte are enough: a half-width katakana grows from one byte to
// three, a double-byte character from two to at most three. A terminator counted in the result is
// dropped, and the n > 0 test keeps that look at the last byte inside the buffer.
std::string utf8(const char* cp932) {
  std::vector<char> out(strlen(cp932) * 3 + 8);
  int n = kvplat_cp932_to_utf8(cp932, -1, out.data(), int(out.size()));
  return std::string(out.data(), n > 0 && out[n - 1] == 0 ? n - 1 : n);
}

// Expects UTF-8 and passes bytes from 0x20 up through, apart from the quote and the backslash,
// which get a backslash in front.
std::string jsonText(const std::string& s) {
  std::string out = "\"";
  // The loop variable is unsigned so that bytes of 0x80 and above do not turn negative and fall
  // under the control character test.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\')
      out += '\\', out += char(c);
    else if (c < 0x20) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\u%04x", c);
      out += hex;
    } else
      out += char(c);
  }
  return out + "\"";
}

std::string jsonNumber(double v) {
  // The engine marks null by a special number, so this test must come before any formatting, or
  // the marker would be printed as a value.
  if (v == RZ_NULL_NUMBER) return "null";
  // Only NaN differs from itself. JSON has no literal for it, so it travels as a text.
  if (v != v) return "\"NaN\"";
  char digits[40];
  // Seventeen significant digits bring back the same double when read again, so the formatting
  // adds no difference of its own to the comparison.
  snprintf(digits, sizeof digits, "%.17g", v);
  return digits;
}

// The engine's value of the statement for the row, as JSON.
std::string engineValue(RZ_INSTANCE* in, const void* statement, int32_t kind, int32_t row) {
  RZ_EVAL_CONTEXT c{in, row, in->row_store};
  switch (kind) {
    case RZ_SCRIPT_BOOLEAN:
      // Any answer that is not above zero is written as false, so a boolean never appears as null
      // in the expected values.
      return rzEvalBool(statement, &c) > 0 ? "true" : "false";
    case RZ_SCRIPT_TEXT: {
      RZ_COUNTED_TEXT* t = rzEvalString(statement, &c);
      // The JSON text is built before the release below, because it reads the characters of t.
      const std::string out = t ? jsonText(utf8(t->text)) : "null";
      rzCountedTextRelease(in, t);
      return out;
    }
    case RZ_SCRIPT_DATETIME: {
      SH_TIME t;
      rzEvalDateTime(&t, statement, &c);
      // The date half and the time half each have their own marker for absence, and the value is
      // null only when both are absent. A plain date or a plain time has one half and yields only
      // that half's fields.
      if (t.year == SH_NO_DATE && t.hour == SH_NO_TIME) return "null";
      std::ostringstream o;
      o << "{";
      if (t.year != SH_NO_DATE)
        o << "\"year\": " << t.year << ", \"month\": " << int(t.month) << ", \"day\": " << int(t.day);
      if (t.year != SH_NO_DATE && t.hour != SH_NO_TIME) o << ", ";
      // The casts make the fields print as digits even where their type is a character type. A
      // time of 13:45:07 gives {"hour": 13, "min": 45, "sec": 7, "usec": 0}.
      if (t.hour != SH_NO_TIME)
        o << "\"hour\": " << int(t.hour) << ", \"min\": " << int(t.minute) << ", \"sec\": " << int(t.second)
          << ", \"usec\": " << t.microsecond;
      o << "}";
      return o.str();
    }
    case RZ_SCRIPT_WHOLE_NUMBER: {
      const double v = rzEvalNumber(statement, &c);
      // Cuts toward zero: m * 2.5 is -7.5 in the second row and is expected as -7, and 26.875 in
      // the third as 26. The null marker is passed on uncut so that jsonNumber still recognises
      // it.
      return jsonNumber(v == RZ_NULL_NUMBER ? v : trunc(v));
    }
    default:
      return jsonNumber(rzEvalNumber(statement, &c));
  }
}

// A column value of the row as a script value of the page.
std::string scriptValue(RZ_INSTANCE* in, int16_t column, int32_t row) {
  RZ_COLUMN_REF ref{};
  // One opcode for each column in the order of kColumns. Columns count from 1, hence the index
  // column - 1, and the caller must stay within 1 to 7.
  static const uint16_t ops[] = {RZX_COL_NUM,  RZX_COL_NUM,  RZX_COL_STR,     RZX_COL_STR,
                                 RZX_COL_DATE, RZX_COL_TIME, RZX_COL_DATETIME};
  // A column reference built by hand lets the engine's evaluators fetch the stored value, with no
  // expression to parse.
  ref.opcode = ops[column - 1];
  ref.column = uint16_t(column);
  RZ_EVAL_CONTEXT c{in, row, in->row_store};
  if (ref.opcode == RZX_COL_NUM) return jsonNumber(rzEvalNumber(&ref, &c));
  if (ref.opcode == RZX_COL_STR) {
    RZ_COUNTED_TEXT* t = rzEvalString(&ref, &c);
    std::string out = "null";
    if (t) {
      RZ_SCRIPT_EXPR_CTX ctx;
      rzScriptCtxInit(&ctx, 1);
      RZ_HTML_BUFFER e{};
      // The text is quoted by the same function that writes constants in translated expressions,
      // and its bytes stay in code page 932 like the rest of the page.
      rzScriptStringLiteral(&ctx, &e, t->text);
      // Assigning to the string copies the characters, so the buffer can be freed on the next
      // line.
      out = e.text;
      rzHtmlBufferFree(&e);
    }
    rzCountedTextRelease(in, t);
    return out;
  }
  SH_TIME t;
  rzEvalDateTime(&t, &ref, &c);
  // Holds the longest form with room to spare: seven numbers of up to eleven characters with the
  // class name and commas take about 110. The fields go in as the engine stores them, just as the
  // translator writes its date constants.
  char text[160];
  if (t.year == SH_NO_DATE && t.hour == SH_NO_TIME) return "null";
  if (ref.opcode == RZX_COL_DATE)
    snprintf(text, sizeof text, "new RZ_DateClass(%d, %d, %d)", t.year, t.month, t.day);
  else if (ref.opcode == RZX_COL_TIME)
    snprintf(text, sizeof text, "new RZ_TimeClass(%d, %d, %d, %d)", t.hour, t.minute, t.second, int(t.microsecond));
  else
    snprintf(text, sizeof text, "new RZ_DatetimeClass(%d, %d, %d, %d, %d, %d, %d)", t.year, t.month, t.day, t.hour,
             t.minute, t.second, int(t.microsecond));
  return text;
}

// Binary mode keeps line ends as they are. A file that cannot be opened yields an empty text.
std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Builds two things side by side from the same parsed statements: a page with one function for
// each expression, and a JSON list of the engine's answers. Function number k and entry number k
// belong together by position alone, so both must grow in the same loop. A Python script then gets
// the directory holding both files, and its exit status decides the test.
TEST(ScriptDifferential, TranslationsAnswerAsTheEngineInTheBrowser) {
  rowstest::Control control(rowstest::Source(kColumns, Cp932(kRows)));
  RZ_INSTANCE* in = control.in();
  ASSERT_NE(in, nullptr) << control.compiled.error;
  ASSERT_EQ(in->row_store->primaryCount, kRowCount);
  rzInitParseContext(in);
  ASSERT_NE(in->parse_context, nullptr);

  std::string page =
      "<!DOCTYPE html>\r\n<html><head><meta charset=\"Shift_JIS\"><link rel=\"icon\" "
      "href=\"data:,\"><title>t</title>\r\n<script>\r\n";
  // The library's source is UTF-8; the page's texts are code page 932.
  const std::string library = readFile(KV_SOURCE_DIR "/exprlib.js");
  // No character takes more bytes in code page 932 than in UTF-8, so the source's size is enough
  // room.
  std::vector<char> converted(library.size() + 8);
  const int length =
      kvplat_utf8_to_cp932(library.c_str(), int(library.size()), converted.data(), int(converted.size()));
  ASSERT_GT(length, 0);
  page.append(converted.data(), size_t(length));
  // The leading null makes script rows count from 1: the four rows give an array of five, and
  // engine row 0 is the page's row 1.
  page += "\r\n</script>\r\n<script>\r\nvar rzRows = [null";
  for (int32_t r = 0; r < kRowCount; ++r) {
    // Slot 0 of a row holds its state object, which the row state forms read as
    // rows[row][0].state; the columns therefore start at slot 1.
    page += ",\r\n  [{state: 0, original: []}";
    for (int16_t c = 1; c <= 7; ++c) page += ", " + scriptValue(in, c, r);
    page += "]";
  }
  page += "];\r\nvar rzFunctions = [];\r\n";
  // The expression as the engine parses it, null (with a failure) when not.
  const auto parse = [&](const Expression& x) -> RZ_STATEMENT* {
    const std::string text = Cp932(x.text);
    char error[256] = "";
    // The context only borrows the characters. The string dies when the lambda returns, so this
    // pointer is good for the one parse that follows.
    in->parse_context->text = text.c_str();
    RZ_STATEMENT* statement = rzParseStatement(in->parse_context, statementKind(x.kind), 0, error);
    // An ASSERT macro returns without a value, which a lambda with a result cannot do. The failure
    // is recorded here and the callers stop on the null.
    EXPECT_NE(statement, nullptr) << x.text << ": " << error;
    return statement;
  };
  std::string expected = "[";
  int index = 0;
  for (const Expression& x : kExpressions) {
    RZ_STATEMENT* statement = parse(x);
    ASSERT_NE(statement, nullptr) << x.text;
    RZ_SCRIPT_EXPR_CTX ctx;
    rzScriptCtxInit(&ctx, 1);
    const char* body = rzExprToScript(&ctx, x.kind, statement, "result", nullptr);
    // Every expression of this list must translate; a missing script form ends the test here,
    // before a browser is started.
    ASSERT_NE(body, nullptr) << x.text;
    page += "function f" + std::to_string(index) + "(exprCtx)\r\n{\r\n    var result;\r\n" + body +
            "    return result;\r\n}\r\nrzFunctions.push(f" + std::to_string(index) + ");\r\n";
    // The body has already been copied into the page and is not used after this point.
    rzScriptCtxFree(&ctx);
    expected += std::string(index ? ",\n" : "") + "{\"text\": " + jsonText(x.text) +
                ", \"boolean\": " + (x.kind == RZ_SCRIPT_BOOLEAN ? "true" : "false") + ", \"rows\": [";
    // The engine evaluates the very statement that was translated, so the statement may be freed
    // only after this loop.
    for (int32_t r = 0; r < kRowCount; ++r)
      expected += std::string(r ? ", " : "") + engineValue(in, statement, x.kind, r);
    expected += "]}";
    rzExprFree(in, statement);
    ++index;
  }
  expected += "]\n";
  // The generator writes what could not be translated as a comment with the
  // expression's source, and the page still runs.
  for (const Expression& x : kUntranslatable) {
    // These must still parse; only the translation below is expected to give null.
    RZ_STATEMENT* statement = parse(x);
    ASSERT_NE(statement, nullptr) << x.text;
    RZ_SCRIPT_EXPR_CTX ctx;
    rzScriptCtxInit(&ctx, 1);
    EXPECT_EQ(rzExprToScript(&ctx, x.kind, statement, "result", nullptr), nullptr) << x.text;
    RZ_HTML_BUFFER comment{};
    ASSERT_TRUE(rzScriptSourceComment(&comment, statement));
    // The comment lands in the same script block as the functions and ahead of the loop that runs
    // them, so a source that broke out of it would leave the page without results.
    page += std::string("// could not generate compute expression function for c\r\n") + comment.text;
    rzHtmlBufferFree(&comment);
    rzScriptCtxFree(&ctx);
    rzExprFree(in, statement);
  }
  // Runs every function over rows 1 to 4 in the order it was pushed. An exception is stored as an
  // error object in that row's place, so one failing expression does not stop the others or shift
  // their positions. The context describes a single page, which fixes what pageacross() and
  // pagecountacross() see. rzDone is set last, when rzResults is full.
  page +=
      "var rzResults = [];\r\n"
      "for (var i = 0; i < rzFunctions.length; i++) {\r\n"
      "  var values = [];\r\n"
      "  for (var r = 1; r < rzRows.length; r++) {\r\n"
      "    var ctx = {rz: {rows: rzRows, rowCount: rzRows.length - 1, currPage: 1, pageCount: 1, rowHeight: 20, gobs: "
      "{}},"
      " row: r, currentText: \"\"};\r\n"
      "    try { values.push(rzFunctions[i](ctx)); } catch (e) { values.push({error: String(e)}); }\r\n"
      "  }\r\n"
      "  rzResults.push(values);\r\n"
      "}\r\n"
      "window.rzDone = true;\r\n</script></head><body></body></html>\r\n";

  // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
  char dir[] = "/tmp/rzscriptXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  // Both streams are temporaries that close at the end of their statement, so the files are
  // complete before the command starts.
  std::ofstream(std::string(dir) + "/page.html", std::ios::binary) << page;
  std::ofstream(std::string(dir) + "/expected.json", std::ios::binary) << expected;
  // Error output is merged into the normal output, so that it shows up in the failure or skip
  // message.
  const std::string command = std::string("/usr/bin/python3 " KV_SOURCE_DIR "/browser_run.py ") + dir + " 2>&1";
  std::string output;
  // If popen fails, the status stays -1; its low seven bits are all set, WIFEXITED is false, and
  // the test fails instead of passing unrun.
  int status = -1;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) output += buf;
    // pclose waits for the script and returns a wait status, not the bare exit code, which is why
    // the macros below are needed.
    status = pclose(p);
  }
  // Exit code 77 counts as a skip with the script's output as the reason, and has to be tested
  // before the check for 0, which would report it as a failure.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << output;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  // After a failure the directory is kept, so that the page and the expected values can be opened
  // by hand.
  if (!HasFailure()) system((std::string("rm -rf ") + dir).c_str());
}

}  // namespace
