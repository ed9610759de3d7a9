// Every built-in function name in every argument form over a small compiled
// store: it parses, and it gives a value for valid arguments; the reserved
// names record message 14.
#include <gtest/gtest.h>
#include <string.h>

#include <set>
#include <string>

#include "core/api/rzcrosstab.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzmessage.h"
#include "core/api/rzobjects.h"
#include "core/api/rzparser.h"
#include "eval_fixture.h"
#include "rzopcode_table.h"
#include "windows.h"

namespace {

using evaltest::date;
using evaltest::datetime;
using evaltest::tod;

// Names whose value needs what the store below lacks (aggregates need their
// results computed over the rows); their forms must parse, and their value
// is not checked. Remove a name here once it evaluates.
const std::set<std::string> kNotYetEvaluated = {
    // over rows
    "SUM", "AVG", "STDEV", "STDEVP", "VAR", "VARP", "MEDIAN", "MODE", "COUNT", "FIRST", "LAST", "MAX", "MIN", "LARGE",
    "SMALL", "PERCENT", "CUMSUM", "CUMULATIVESUM", "CUMPCT", "CUMULATIVEPERCENT",
};

// The reserved names: known, and refused in any call.
const char* const kReserved[] = {"CUMAVG",        "CUMCOUNT",        "CUMMAX",        "CUMMIN",       "CUMULATIVEAVG",
                                 "CUMULATIVECOUNT", "CUMULATIVEMAX", "CUMULATIVEMIN", "PREVIOUS"};

// A name and one of its argument forms, over the columns n (number 2.5),
// s (text "abc"), d (date 2001-02-03), t (time 10:20:30) and dt (datetime
// 2001-02-03 04:05:06) of row 0.
struct Form {
  // Upper-case spelling, as in the library's name table. It is compared by exact text with
  // kNotYetEvaluated and with rzFunctionNames, so a lower-case entry here would count as a
  // different name.
  const char* name;
  // Parsed as written, then once more in upper case. Only the spelling written here is evaluated.
  const char* text;
};
// A name gets one entry for each argument form, so COUNT stands here four times, for n, s, d and
// t. Together with kReserved the names must cover the library's name table: a new builtin needs an
// entry in one of the two lists, and the expected count of 114 in the test has to follow.
const Form kForms[] = {
    {"ABS", "abs(n)"}, {"CEILING", "ceiling(n)"}, {"COS", "cos(n)"}, {"EXP", "exp(n)"}, {"FACT", "fact(3)"},
    {"INT", "int(n)"}, {"LOG", "log(n)"}, {"LOGTEN", "logten(n)"}, {"PI", "pi(1)"}, {"RAND", "rand(10)"},
    {"SIGN", "sign(n)"}, {"SIN", "sin(n)"}, {"SQRT", "sqrt(n)"}, {"TAN", "tan(n)"}, {"CHAR", "char(65)"},
    {"SPACE", "space(3)"}, {"MOD", "mod(7, 3)"}, {"ROUND", "round(n, 1)"}, {"TRUNCATE", "truncate(n, 0)"},
    {"RGB", "rgb(1, 2, 3)"}, {"ASC", "asc(s)"}, {"LEN", "len(s)"}, {"LONG", "long('12')"}, {"REAL", "real('1.5')"},
    {"INTEGER", "integer('12')"}, {"NUMBER", "number('3.5')"}, {"POS", "pos(s, 'b')"}, {"POS", "pos(s, 'b', 1)"},
    {"YEAR", "year(d)"}, {"MONTH", "month(d)"}, {"DAY", "day(d)"}, {"DAYNUMBER", "daynumber(d)"},
    {"DAYNAME", "dayname(d)"}, {"HOUR", "hour(t)"}, {"MINUTE", "minute(dt)"}, {"SECOND", "second(t)"},
    {"DAYSAFTER", "daysafter(d, d)"}, {"SECONDSAFTER", "secondsafter(t, t)"}, {"RELATIVEDATE", "relativedate(d, 3)"},
    {"RELATIVETIME", "relativetime(t, 5)"}, {"PROFILEINT", "profileint('none.ini', 'sec', 'key', 5)"},
    {"PROFILESTRING", "profilestring('none.ini', 'sec', 'key', 'default')"}, {"ROWCOUNT", "rowcount()"},
    {"GETROW", "getrow()"}, {"CURRENTROW", "currentrow()"}, {"ROWHEIGHT", "rowheight()"}, {"PAGE", "page()"},
    {"PAGECOUNT", "pagecount()"}, {"PAGEACROSS", "pageacross()"}, {"PAGECOUNTACROSS", "pagecountacross()"},
    {"CROSSTABSUM", "crosstabsum(1)"}, {"CROSSTABSUM", "crosstabsum(1, 2, 'x')"}, {"CROSSTABAVG", "crosstabavg(1)"},
    {"CROSSTABAVG", "crosstabavg(1, 2, 'x')"}, {"CROSSTABCOUNT", "crosstabcount(1)"},
    {"CROSSTABCOUNT", "crosstabcount(1, 2, 'x')"}, {"CROSSTABMIN", "crosstabmin(1)"},
    {"CROSSTABMIN", "crosstabmin(1, 2, 'x')"}, {"CROSSTABMAX", "crosstabmax(1)"},
    {"CROSSTABMAX", "crosstabmax(1, 2, 'x')"}, {"TODAY", "today()"}, {"NOW", "now()"},
    {"DATE", "date('2001-02-03')"}, {"DATE", "date(2001, 2, 3)"}, {"DATE", "date(dt)"},
    {"DATETIME", "datetime('2001-02-03 04:05:06')"}, {"DATETIME", "datetime(d)"}, {"DATETIME", "datetime(d, t)"},
    {"TIME", "time('10:20:30')"}, {"TIME", "time(dt)"}, {"LOWER", "lower(s)"}, {"UPPER", "upper(s)"},
    {"LEFTTRIM", "lefttrim(s)"}, {"RIGHTTRIM", "righttrim(s)"}, {"TRIM", "trim(s)"}, {"WORDCAP", "wordcap(s)"},
    {"DESCRIBE", "describe('n.type')"}, {"BITMAP", "bitmap('a.bmp')"}, {"LEFT", "left(s, 2)"},
    {"RIGHT", "right(s, 2)"}, {"FILL", "fill(s, 5)"}, {"MID", "mid(s, 2)"}, {"MID", "mid(s, 2, 1)"},
    {"REPLACE", "replace(s, 1, 1, 'z')"}, {"STRING", "string(n)"}, {"STRING", "string(n, '0.00')"},
    {"STRING", "string(d)"}, {"STRING", "string(d, 'yyyy')"}, {"STRING", "string(t)"}, {"STRING", "string(t, 'hh')"},
    {"STRING", "string(dt)"}, {"STRING", "string(s)"}, {"STRING", "string(s, '@@')"}, {"GETTEXT", "gettext()"},
    {"LOOKUPDISPLAY", "lookupdisplay(s)"}, {"IF", "if(n > 1, 1, 2)"}, {"IF", "if(n > 1, 'a', s)"},
    {"IF", "if(n > 1, d, dt)"}, {"IF", "if(n < 1, t, t)"},
    {"CASE", "case(n when 1 to 2, 2.5 then 'a' else 'b')"}, {"CASE", "case(s when is > 'a' then 1 else 2)"},
    {"CASE", "case(d when d then dt)"}, {"CASE", "case(t when is <> t then t else t)"},
    {"ISNULL", "isnull(n)"}, {"ISNULL", "isnull(s)"}, {"ISNULL", "isnull(d)"}, {"ISNULL", "isnull(t)"},
    {"ISNUMBER", "isnumber('1')"}, {"ISDATE", "isdate('2001-01-01')"}, {"ISTIME", "istime('10:00')"},
    {"ISROWNEW", "isrownew()"}, {"ISROWNEW", "isrownew(1)"}, {"ISROWMODIFIED", "isrowmodified()"},
    {"ISROWMODIFIED", "isrowmodified(1)"}, {"ISSELECTED", "isselected()"}, {"ISSELECTED", "isselected(1)"},
    {"MATCH", "match(s, '^a')"}, {"SUM", "sum(n)"}, {"SUM", "sum(n for all)"}, {"SUM", "sum(n for all distinct s)"},
    {"AVG", "avg(n)"}, {"STDEV", "stdev(n)"}, {"STDEVP", "stdevp(n)"}, {"VAR", "var(n)"}, {"VARP", "varp(n)"},
    {"MEDIAN", "median(n)"}, {"MODE", "mode(n)"}, {"COUNT", "count(n)"}, {"COUNT", "count(s)"},
    {"COUNT", "count(d)"}, {"COUNT", "count(t)"}, {"FIRST", "first(n)"}, {"FIRST", "first(s)"},
    {"FIRST", "first(d)"}, {"FIRST", "first(t)"}, {"LAST", "last(n)"}, {"LAST", "last(s)"}, {"LAST", "last(d)"},
    {"LAST", "last(t)"}, {"MAX", "max(n)"}, {"MAX", "max(s)"}, {"MAX", "max(d)"}, {"MAX", "max(t)"},
    {"MIN", "min(n)"}, {"MIN", "min(s)"}, {"MIN", "min(d)"}, {"MIN", "min(t)"}, {"LARGE", "large(n, n, 1)"},
    {"LARGE", "large(s, n, 1)"}, {"LARGE", "large(d, n, 1)"}, {"LARGE", "large(t, n, 1)"},
    {"SMALL", "small(n, n, 1)"}, {"SMALL", "small(s, n, 1)"}, {"SMALL", "small(d, n, 1)"},
    {"SMALL", "small(t, n, 1 for all)"}, {"PERCENT", "percent(n)"}, {"CUMSUM", "cumsum(n)"},
    {"CUMULATIVESUM", "cumulativesum(n for all)"}, {"CUMPCT", "cumpct(n)"},
    {"CUMULATIVEPERCENT", "cumulativepercent(n)"},
};

// Builds, afresh for each test, a one-row store with the surroundings that some functions read
// besides the items: a crosstab column map, a pending edit text and a column object. parse() turns
// a text into a statement, and has_value() evaluates that statement for row 0. Both work on the
// same instance, so the constructor has to finish the store and the parse context before either is
// called.
class Catalogue : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, with the module handle of the test program
  // itself.
  static void SetUpTestSuite() { rzLibraryStart(GetModuleHandleA(nullptr)); }

  Catalogue() : s_({RZ_TYPE_NUMBER, RZ_TYPE_CHAR, RZ_TYPE_DATE, RZ_TYPE_TIME, RZ_TYPE_DATETIME}) {
    const char* names[] = {"n", "s", "d", "t", "dt"};
    // Columns count from 1 and the names array from 0, so column 3 takes names[2], "d". The forms
    // refer to the columns by these names.
    for (int c = 1; c <= 5; ++c) strcpy(s_.store->column[c].name, names[c - 1]);
    // Assigned, not or-ed in: any other bit of state2 is cleared.
    s_.instance.state2 = RZ_SF2_NO_USER_INTERFACE;
    s_.append();
    const double n = 2.5;
    const SH_TIME d = date(2001, 2, 3), t = tod(10, 20, 30), dt = datetime(2001, 2, 3, 4, 5, 6);
    s_.set(0, 1, &n);
    s_.set(0, 2, "abc");
    s_.set(0, 3, &d);
    s_.set(0, 4, &t);
    s_.set(0, 5, &dt);
    // Rows count from 0, so this makes the single appended row the current one.
    s_.store->currentRow = 0;
    // A crosstab build put column n into value group 1 under the labels x
    // and y; the in-place edit has a text pending.
    KVSTG_POOL* pool = s_.instance.pool;
    // The struct itself carries the first text pointer, so room for one more makes two labels.
    auto* labels = static_cast<RZ_CROSSTAB_LABELS*>(kvstg_alc(pool, sizeof(RZ_CROSSTAB_LABELS) + sizeof(char*), nullptr));
    *labels = {2, {kvstg_strdup(pool, "x", nullptr)}};
    labels->text[1] = kvstg_strdup(pool, "y", nullptr);
    // Again the struct carries entry 0, and the extra entry is for column 1. The entries are
    // indexed by column number, so entry 0 is a filler in group 0 without labels. With a count of
    // 2, columns 2 to 5 lie outside the map and belong to no group.
    auto* map = static_cast<RZ_CROSSTAB_COLUMNS*>(kvstg_alc(pool, sizeof(RZ_CROSSTAB_COLUMNS) + sizeof(RZ_CROSSTAB_COLUMN), nullptr));
    map->count = 2;
    map->column[0] = {0, nullptr};
    // This makes crosstabsum(1, 2, 'x') find column n: with two labels, level 2 selects the text
    // at 2 - 2 = 0, which is "x".
    map->column[1] = {1, labels};
    s_.instance.crosstab_columns = map;
    // The field wants a writable pointer, but this is a string literal: nothing may write through
    // it or free it.
    s_.instance.pending_edit_text = const_cast<char*>("typed");
    // A column object shows s.
    auto* shown = static_cast<RZ_COLUMN_OBJ*>(kvstg_alc(pool, sizeof(RZ_COLUMN_OBJ), nullptr));
    // Cleared first, so that the fields not set below are zero.
    memset(shown, 0, sizeof *shown);
    shown->header.kind = RZ_OBJ_COLUMN;
    shown->column = 2;
    // The link runs both ways: the object names column 2, and column 2 points back at the header
    // of the object.
    s_.store->column[2].displayObject = &shown->header;
    // Comes last, when the columns have their names and the instance is filled; parse() uses the
    // instance's parse context.
    rzInitParseContext(&s_.instance);
  }

  // The text as a statement of any kind; the message of a failure in error.
  RZ_STATEMENT* parse(const char* text, std::string* error) {
    // Copied to error whatever the outcome; after a success the tests expect it to be empty.
    char message[256];
    RZ_PARSE_CONTEXT* pc = s_.instance.parse_context;
    pc->text = text;
    RZ_STATEMENT* statement = rzParseStatement(pc, RZX_NOT_BUILTIN, 0, message);
    // The context borrowed the caller's characters for this one parse. The upper-case text lives
    // only for one pass of the test's loop, so the pointer must not stay behind.
    pc->text = nullptr;
    *error = message;
    return statement;
  }

  // Whether the statement gives a value for row 0 (a boolean always does,
  // unless it is unknown).
  bool has_value(const RZ_STATEMENT* statement) {
    RZ_EVAL_CONTEXT context = s_.at(0);
    // The kind of the statement decides which evaluator fits it.
    switch (statement->kind) {
      case RZX_STMT_NUM:
        // A null number is one particular value that compares equal to itself, so a plain
        // comparison finds it.
        return rzEvalNumber(statement, &context) != RZ_NULL_NUMBER;
      case RZX_STMT_STR:
      case RZX_STMT_BITMAP: {
        RZ_COUNTED_TEXT* text = rzEvalString(statement, &context);
        // Released before the test, also when it is null. After this the pointer is only compared,
        // not followed.
        rzCountedTextRelease(&s_.instance, text);
        return text != nullptr;
      }
      case RZX_STMT_DATE:
      case RZX_STMT_TIME:
      case RZX_STMT_DATETIME: {
        SH_TIME v;
        rzEvalDateTime(&v, statement, &context);
        // One half is enough: a plain date has no hour and a plain time has no year. A null has
        // neither.
        return v.year != SH_NO_DATE || v.hour != SH_NO_TIME;
      }
      case RZX_STMT_BOOL:
        // False is a value too, so 0 passes; a negative answer means unknown.
        return rzEvalBool(statement, &context) >= 0;
    }
    // A kind not listed above counts as giving no value, and the test then prints that kind.
    return false;
  }

  evaltest::Store s_;
};

// Takes each form through parsing, evaluation and a second parse in upper case while collecting
// the names, then compares the collected names with the library's table in both directions.
TEST_F(Catalogue, EveryNameInEveryFormParsesAndGivesAValue) {
  std::set<std::string> covered;
  for (const Form& f : kForms) {
    SCOPED_TRACE(f.text);
    covered.insert(f.name);
    std::string error;
    RZ_STATEMENT* statement = parse(f.text, &error);
    // Ends the test at once, because has_value() reads the statement.
    ASSERT_NE(statement, nullptr) << error;
    EXPECT_EQ(error, "");
    if (!kNotYetEvaluated.count(f.name)) {
      EXPECT_TRUE(has_value(statement)) << "kind " << statement->kind;
    }
    // The upper-case spelling names the same function.
    std::string upper = f.text;
    // The whole text changes, quoted literals included: pos(s, 'b') becomes POS(S, 'B'). Column
    // names and words such as WHEN and FOR ALL are thereby tried in upper case as well. The value
    // could differ, so just the parse is checked. The cast to unsigned char is needed because
    // toupper is undefined for negative values other than EOF.
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(parse(upper.c_str(), &error), nullptr) << upper << ": " << error;
  }
  for (const char* name : kReserved) covered.insert(name);
  // The forms and the reserved names cover the whole name table.
  ASSERT_EQ(rzFunctionNamesCount, 114);
  for (int i = 0; i < rzFunctionNamesCount; ++i) EXPECT_TRUE(covered.count(rzFunctionNames[i].name)) << rzFunctionNames[i].name;
  // The loop has shown that each table name is covered. If the table holds no name twice, an equal
  // size also shows the reverse: no form carries a name that the table lacks.
  EXPECT_EQ(covered.size(), 114u);
}

// The expected text comes from the library's own formatter, so rewording message 14 does not break
// this test.
TEST_F(Catalogue, ReservedNamesRecordMessage14) {
  char* expected = rzFormatMessage(s_.instance.pool, nullptr, 14);
  // Comparing a std::string with a null char pointer is undefined, so a missing message has to
  // stop the test here.
  ASSERT_NE(expected, nullptr);
  for (const char* name : kReserved) {
    std::string text = name;
    // The argument is a valid column, which leaves the name as the reason for the refusal, as in
    // CUMAVG(n).
    text += "(n)";
    std::string error;
    EXPECT_EQ(parse(text.c_str(), &error), nullptr) << text;
    EXPECT_EQ(error, expected) << text;
  }
  kvstg_fee(s_.instance.pool, expected);
}

}  // namespace
