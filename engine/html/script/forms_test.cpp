// The script forms of the operators and functions: the expression each
// gives, its null condition, the statements before it and the library
// sections it records.
#include <gtest/gtest.h>

#include "html/script/script_nodes.h"

using namespace scripttest;

namespace {

const std::vector<std::string> kNone;
const char* const DT = "DatetimeManagement";

SH_TIME stamp(int y, int mo, int d, int h, int mi, int s, int32_t us) {
  return SH_TIME{us, static_cast<int16_t>(y - 1900), uint8_t(mo - 1), uint8_t(d), uint8_t(h), uint8_t(mi), uint8_t(s),
                 0};
}

struct Expect {
  const char* what;
  Fragment got;
  const char* e;
  const char* n;
  std::vector<std::string> sections;
};
void check(const std::vector<Expect>& cases) {
  for (const Expect& c : cases) {
    EXPECT_TRUE(c.got.ok) << c.what;
    EXPECT_EQ(c.got.e, c.e) << c.what;
    EXPECT_EQ(c.got.n, c.n) << c.what;
    EXPECT_EQ(c.got.sections, c.sections) << c.what;
  }
}

TEST(ScriptForms, Numbers) {
  Nodes x;
  auto a = [&] { return x.col(RZX_COL_NUM, 1); };
  auto s = [&] { return x.col(RZX_COL_STR, 2); };
  auto d = [&] { return x.col(RZX_COL_DATE, 3); };
  check({
      {"a * (b + 1)", fragment(rzScriptNumber, x.op(RZX_MUL, {a(), x.op(RZX_ADD, {x.col(RZX_COL_NUM, 2), x.num(1)})})),
       "(temp0 * (temp1 + 1))", "temp0 == null || temp1 == null", kNone},
      {"POS", fragment(rzScriptNumber, x.op(RZX_POS, {s(), x.col(RZX_COL_STR, 3), nullptr})),
       "RZ_Pos(temp0, temp1)", "temp0 == null || temp1 == null", {"RZ_TextBytes", "RZ_Pos"}},
      {"POS from 3", fragment(rzScriptNumber, x.op(RZX_POS, {s(), x.col(RZX_COL_STR, 3), x.num(3)})),
       "RZ_Pos(temp0, temp1, 3)", "temp0 == null || temp1 == null", {"RZ_TextBytes", "RZ_Pos"}},
      {"MONTH", fragment(rzScriptNumber, x.op(RZX_MONTH, {d()})), "(temp0.month + 1)", "temp0 == null", {DT}},
      {"ROUND", fragment(rzScriptNumber, x.op(RZX_ROUND, {a(), x.num(2)})), "RZ_Round( temp0, 2)", "temp0 == null",
       kNone},
      {"PROFILEINT", fragment(rzScriptNumber, x.op(RZX_PROFILEINT, {x.str("f"), x.str("s"), x.str("k"), x.num(7)})),
       "7", "", kNone},
      {"^", fragment(rzScriptNumber, x.op(RZX_POW, {a(), x.num(2)})), "Math.pow(temp0, 2)", "temp0 == null", kNone},
      {"LOGTEN", fragment(rzScriptNumber, x.op(RZX_LOGTEN, {x.num(100)})), "RZ_LogTen(100)", "", {"RZ_LogTen"}},
      {"DAYSAFTER",
       fragment(rzScriptNumber, x.op(RZX_DAYSAFTER, {d(), x.col(RZX_COL_DATE, 4)})),
       "RZ_DaysAfter(temp0, temp1)",
       "temp0 == null || temp1 == null",
       {DT, "RZ_DaysAfter"}},
      {"RGB", fragment(rzScriptNumber, x.op(RZX_RGB, {x.num(1), x.num(2), x.num(3)})), "(1+(256*2)+(65536*3))", "",
       kNone},
      {"ROWCOUNT", fragment(rzScriptNumber, x.op(RZX_ROWCOUNT)), "exprCtx.rz.rowCount", "", kNone},
      {"GETROW", fragment(rzScriptNumber, x.op(RZX_GETROW)), "exprCtx.row", "", kNone},
      {"LEN", fragment(rzScriptNumber, x.op(RZX_LEN, {s()})), "RZ_Len(temp0)", "temp0 == null",
       {"RZ_TextBytes", "RZ_Len"}},
      {"INTEGER", fragment(rzScriptNumber, x.op(RZX_INTEGER, {s()})), "RZ_IntParse(temp0)", "temp0 == null", kNone},
  });
}

TEST(ScriptForms, FactSettlesItsArgument) {
  Nodes x;
  Fragment f = fragment(rzScriptNumber, x.op(RZX_FACT, {x.col(RZX_COL_NUM, 1)}));
  EXPECT_EQ(f.output, lines({"    var temp1 = exprCtx.rz.rows[exprCtx.row][1];", "    var temp0 = RZ_Fact(temp1);"}));
  EXPECT_EQ(f.e, "temp0");
  EXPECT_EQ(f.n, "temp0 == null");
  EXPECT_EQ(f.sections, std::vector<std::string>{"RZ_Fact"});
  EXPECT_EQ(fragment(rzScriptNumber, x.op(RZX_FACT, {x.num(3)})).output, lines({"    var temp0 = RZ_Fact(3);"}));
  f = fragment(rzScriptNumber, x.op(RZX_FACT, {x.op(RZX_ADD, {x.col(RZX_COL_NUM, 1), x.num(1)})}));
  EXPECT_EQ(f.output, lines({"    var temp1 = exprCtx.rz.rows[exprCtx.row][1];", "    var temp2;",
                             "    if (temp1 == null)", "        temp2 = null;", "    else",
                             "        temp2 = (temp1 + 1);", "    var temp0 = RZ_Fact(temp2);"}));
}

TEST(ScriptForms, ConditionalValue) {
  Nodes x;
  const void* cond = x.op(RZX_NUM_GT, {x.col(RZX_COL_NUM, 1), x.num(1)});
  Fragment f = fragment(rzScriptNumber, x.op(RZX_IF_NUM, {cond, x.num(4), x.num(5)}));
  EXPECT_EQ(f.output,
            lines({"    var temp1 = exprCtx.rz.rows[exprCtx.row][1];", "    var bool_temp2;", "    if (temp1 == null)",
                   "        bool_temp2 = false;", "    else", "        bool_temp2 = (temp1 > 1);",
                   "    var cond_temp0;", "    if (bool_temp2)", "        {", "        cond_temp0 = 4;", "        }",
                   "    else", "        {", "        cond_temp0 = 5;", "        }"}));
  EXPECT_EQ(f.e, "cond_temp0");
  EXPECT_EQ(f.n, "");
  f = fragment(rzScriptNumber, x.op(RZX_IF_NUM, {x.op(RZX_NUM_GT, {x.col(RZX_COL_NUM, 1), x.num(1)}),
                                                 x.col(RZX_COL_NUM, 2), x.num(5)}));
  EXPECT_EQ(f.n, "cond_temp0 == null");
  // IN's null condition is no part of the condition.
  const void* in = x.op(RZX_IN_NUM, {x.col(RZX_COL_NUM, 1), x.list(1, {x.num(1), x.col(RZX_COL_NUM, 2)})});
  f = fragment(rzScriptNumber, x.op(RZX_IF_NUM, {in, x.num(1), x.num(0)}));
  EXPECT_NE(f.output.find("    if (RZ_In(temp1,1,temp2))\r\n"), std::string::npos) << f.output;
  // Text and date values through the same template.
  f = fragment(rzScriptString, x.op(RZX_IF_STR, {x.op(RZX_ISSELECTED), x.col(RZX_COL_STR, 1), x.str("-")}));
  EXPECT_EQ(f.e, "cond_temp0");
  EXPECT_EQ(f.n, "cond_temp0 == null");
  f = fragment(rzScriptDateTime, x.op(RZX_IF_DATE, {x.op(RZX_ISSELECTED), x.op(RZX_TODAY), x.op(RZX_TODAY)}));
  EXPECT_EQ(f.n, "");
}

TEST(ScriptForms, NoScriptForm) {
  Nodes x;
  EXPECT_FALSE(fragment(rzScriptNumber, x.op(RZX_SUM, {x.col(RZX_COL_NUM, 1)})).ok);
  EXPECT_FALSE(fragment(rzScriptNumber, x.op(RZX_CASE_NUM)).ok);
  EXPECT_FALSE(fragment(rzScriptNumber, x.op(RZX_ARG_NUM)).ok);
  EXPECT_FALSE(fragment(rzScriptNumber, x.op(RZX_CALL_NUM)).ok);
  EXPECT_FALSE(fragment(rzScriptNumber, x.op(RZX_ASC, {x.str("a")}), false).ok);
  EXPECT_TRUE(fragment(rzScriptNumber, x.op(RZX_ASC, {x.str("a")}), true).ok);
  for (uint16_t op : {RZX_DESCRIBE, RZX_LOOKUPDISPLAY, RZX_CALL_STR, RZX_ARG_STR, RZX_CASE_STR})
    EXPECT_FALSE(fragment(rzScriptString, x.op(op, {x.str("a")})).ok) << op;
  for (uint16_t op : {RZX_CALL_DATE, RZX_CALL_TIME, RZX_ARG_DATE, RZX_ARG_TIME, RZX_CASE_DATE, RZX_CASE_TIME})
    EXPECT_FALSE(fragment(rzScriptDateTime, x.op(op, {x.str("a")})).ok) << op;
  EXPECT_FALSE(fragment(rzScriptString, x.op(RZX_CHAR, {x.num(65)}), false).ok);
  EXPECT_FALSE(fragment(rzScriptBool, x.op(RZX_MATCH, {x.str("a"), x.str("a")}), false).ok);
  EXPECT_FALSE(fragment(rzScriptBool, x.op(RZX_LIKE, {x.str("a"), x.str("a"), nullptr}), false).ok);
  EXPECT_FALSE(fragment(rzScriptString, x.op(RZX_STRING_STR, {x.str("a"), nullptr})).ok);
}

TEST(ScriptForms, Booleans) {
  Nodes x;
  auto a = [&] { return x.col(RZX_COL_NUM, 1); };
  const void* both =
      x.op(RZX_AND, {x.op(RZX_NUM_GT, {a(), x.num(1)}), x.op(RZX_NUM_LT, {x.col(RZX_COL_NUM, 2), x.num(2)})});
  Body b = translate(RZ_SCRIPT_BOOLEAN, x.stmt(RZX_STMT_BOOL, both));
  EXPECT_NE(b.text.find("    result = (bool_temp1 && bool_temp3);\r\n"), std::string::npos) << b.text;
  const void* dates = x.op(RZX_DATE_LT, {x.col(RZX_COL_DATE, 1), x.col(RZX_COL_DATE, 2)});
  const void* times = x.op(RZX_TIME_GE, {x.col(RZX_COL_TIME, 1), x.col(RZX_COL_TIME, 2)});
  check({
      {"ISNULL column", fragment(rzScriptBool, x.op(RZX_ISNULL_NUM, {a()})), "(temp0 == null)", "", kNone},
      {"ISNULL a + b", fragment(rzScriptBool, x.op(RZX_ISNULL_NUM, {x.op(RZX_ADD, {a(), x.col(RZX_COL_NUM, 2)})})),
       "(temp0 == null || temp1 == null)", "", kNone},
      {"ISNULL constant", fragment(rzScriptBool, x.op(RZX_ISNULL_NUM, {x.num(1)})), "false", "", kNone},
      {"ISNULL no field", fragment(rzScriptBool, x.op(RZX_ISNULL_STR, {x.cref(RZX_CREF_STR, nullptr)})), "true", "",
       kNone},
      {"NOT ISNULL", fragment(rzScriptBool, x.op(RZX_NOT, {x.op(RZX_ISNULL_NUM, {a()})})), "(!(temp0 == null))", "",
       kNone},
      {"IN",
       fragment(rzScriptBool, x.op(RZX_IN_NUM, {a(), x.list(1, {x.num(1), x.col(RZX_COL_NUM, 2)})})),
       "RZ_In(temp0,1,temp1)",
       "temp0 == null || temp1 == null",
       {"RZ_In"}},
      {"IN settled",
       fragment(rzScriptBool,
                x.op(RZX_IN_NUM, {a(), x.list(1, {x.num(1), x.op(RZX_ADD, {x.col(RZX_COL_NUM, 2), x.num(1)})})})),
       "RZ_In(temp0,1,temp2)",
       "temp0 == null || temp2 == null",
       {"RZ_In"}},
      {"IN empty", fragment(rzScriptBool, x.op(RZX_IN_NUM, {x.num(1), x.list(1, {})})), "RZ_In(1)", "", {"RZ_In"}},
      {"IN dates",
       fragment(rzScriptBool, x.op(RZX_IN_DATE, {x.op(RZX_TODAY), x.list(6, {x.op(RZX_TODAY)})})),
       "RZ_InByFunc(RZ_Today(), RZ_DatetimeCompare,RZ_Today())",
       "",
       {DT, "RZ_InByFunc", "RZ_DatetimeCompare", DT, DT}},
      {"BETWEEN",
       fragment(rzScriptBool, x.op(RZX_BETWEEN_NUM, {x.num(3), x.num(1), x.num(5)})),
       "RZ_Between(3,1,5)",
       "",
       {"RZ_Between"}},
      {"BETWEEN times",
       fragment(rzScriptBool, x.op(RZX_BETWEEN_TIME, {x.op(RZX_NOW), x.op(RZX_NOW), x.op(RZX_NOW)})),
       "RZ_BetweenByFunc(RZ_Now(),RZ_Now(),RZ_Now(), RZ_TimeCompare)",
       "",
       {DT, "RZ_BetweenByFunc", "RZ_TimeCompare", DT, DT, DT}},
      {"dates", fragment(rzScriptBool, dates), "bool_temp2", "", {DT, "RZ_DatetimeCompare"}},
      {"times", fragment(rzScriptBool, times), "bool_temp2", "", {DT, "RZ_TimeCompare"}},
      {"LIKE",
       fragment(rzScriptBool, x.op(RZX_LIKE, {x.str("abc"), x.str("a%"), nullptr})),
       "RZ_ConvertLike(\"a%\").test(\"abc\")",
       "",
       {"RZ_ConvertLike"}},
      {"LIKE escape",
       fragment(rzScriptBool, x.op(RZX_LIKE, {x.str("abc"), x.str("a!%"), x.str("!")})),
       "RZ_ConvertLike(\"a!%\",\"!\").test(\"abc\")",
       "",
       {"RZ_ConvertLike"}},
      {"MATCH", fragment(rzScriptBool, x.op(RZX_MATCH, {x.str("abc"), x.str("^a")})),
       "(new RegExp(\"^a\")).test(\"abc\")", "", kNone},
      {"ISSELECTED", fragment(rzScriptBool, x.op(RZX_ISSELECTED)), "false", "", kNone},
      {"ISROWNEW", fragment(rzScriptBool, x.op(RZX_ISROWNEW)), "(exprCtx.rz.rows[exprCtx.row][0].state >= 2)", "",
       kNone},
      {"ISROWMODIFIED", fragment(rzScriptBool, x.op(RZX_ISROWMODIFIED)), "(exprCtx.rz.rows[exprCtx.row][0].state != 4)",
       "", kNone},
      {"ISDATE", fragment(rzScriptBool, x.op(RZX_ISDATE, {x.str("x")})), "RZ_IsDate(\"x\")", "", {DT}},
      {"column text, no text",
       fragment(rzScriptBool, x.op(RZX_STRCOL_EQ_CONST, {x.col(RZX_COL_STR, 1), x.str(nullptr)})), "false", "", kNone},
  });
  Fragment f = fragment(rzScriptBool, dates);
  EXPECT_NE(f.output.find("bool_temp2 = (RZ_DatetimeCompare(temp0,temp1) < 0);"), std::string::npos) << f.output;
  f = fragment(rzScriptBool, times);
  EXPECT_NE(f.output.find("bool_temp2 = (RZ_TimeCompare(temp0,temp1) >= 0);"), std::string::npos) << f.output;
  f = fragment(rzScriptBool, x.op(RZX_STRCOL_EQ_CONST, {x.col(RZX_COL_STR, 1), x.str("ab")}));
  EXPECT_EQ(f.output, lines({"    var temp0 = exprCtx.rz.rows[exprCtx.row][1];", "    var bool_temp1;",
                             "    if (temp0 == null)", "        bool_temp1 = false;", "    else",
                             "        bool_temp1 = (RZ_LeftTrim(temp0) == RZ_LeftTrim(\"ab\"));"}));
  EXPECT_EQ(f.sections, std::vector<std::string>{"RZ_LeftTrim"});
  f = fragment(rzScriptBool, x.op(RZX_NUM_NE, {a(), x.num(1)}));
  EXPECT_NE(f.output.find("bool_temp1 = (temp0 != 1);"), std::string::npos);
}

TEST(ScriptForms, Texts) {
  Nodes x;
  auto s = [&] { return x.col(RZX_COL_STR, 3); };
  Body b = translate(RZ_SCRIPT_TEXT, x.stmt(RZX_STMT_STR, x.op(RZX_UPPER, {s()}), "upper(s)"));
  EXPECT_EQ(b.text,
            lines({"    /* upper(s) */", "    var temp0 = exprCtx.rz.rows[exprCtx.row][3];", "    if (temp0 == null)",
                   "        result = null;", "    else", "        result = RZ_Upper(temp0);"}));
  EXPECT_EQ(b.sections, (std::vector<std::string>{"RZ_Upper"}));
  const void* n1 = x.col(RZX_COL_NUM, 1);
  check({
      {"MID",
       fragment(rzScriptString, x.op(RZX_MID, {s(), x.num(2), x.num(3)})),
       "RZ_Mid(temp0, 2, 3)",
       "temp0 == null",
       {"RZ_TextBytes", "RZ_Mid"}},
      {"MID from",
       fragment(rzScriptString, x.op(RZX_MID, {s(), x.num(2), nullptr})),
       "RZ_Mid(temp0, 2)",
       "temp0 == null",
       {"RZ_TextBytes", "RZ_Mid"}},
      {"LEFT", fragment(rzScriptString, x.op(RZX_LEFT, {x.str("abc"), x.num(2)})), "RZ_Left(\"abc\", 2)", "",
       {"RZ_TextBytes", "RZ_Left"}},
      {"+", fragment(rzScriptString, x.op(RZX_CONCAT, {s(), x.str("!")})), "(temp0 + \"!\")", "temp0 == null", kNone},
      {"+ any", fragment(rzScriptString, x.op(RZX_CONCAT, {x.op(RZX_LEN, {s()}), x.op(RZX_ISSELECTED)})),
       "(RZ_Len(temp0) + false)", "temp0 == null", {"RZ_TextBytes", "RZ_Len"}},
      {"STRING fmt",
       fragment(rzScriptString, x.op(RZX_STRING_NUM, {n1, x.str("0.00")})),
       "RZ_FormatNumber(\"0.00\", temp0)",
       "",
       {"RZ_FormatNumber"}},
      {"STRING", fragment(rzScriptString, x.op(RZX_STRING_NUM, {x.col(RZX_COL_NUM, 1), nullptr})), "(temp0).toString()",
       "temp0 == null", kNone},
      {"STRING date",
       fragment(rzScriptString, x.op(RZX_STRING_DATE, {x.col(RZX_COL_DATE, 1), nullptr})),
       "temp0.toString()",
       "temp0 == null",
       {DT, "RZ_FormatDate"}},
      {"STRING text",
       fragment(rzScriptString, x.op(RZX_STRING_STR, {s(), x.col(RZX_COL_STR, 4)})),
       "RZ_FormatString(temp1, temp0)",
       "temp1 == null",
       {"RZ_FormatString"}},
      {"CHAR", fragment(rzScriptString, x.op(RZX_CHAR, {x.num(65)})), "String.fromCharCode(65)", "", kNone},
      {"GETTEXT", fragment(rzScriptString, x.op(RZX_GETTEXT)), "exprCtx.currentText", "", kNone},
      {"TRIM", fragment(rzScriptString, x.op(RZX_TRIM, {s()})), "RZ_Trim( temp0)", "temp0 == null", kNone},
      {"no text", fragment(rzScriptString, x.str(nullptr)), "null", "true", kNone},
      {"PROFILESTRING",
       fragment(rzScriptString, x.op(RZX_PROFILESTRING, {x.str("f"), x.str("s"), x.str("k"), x.str("d")})), "\"d\"", "",
       kNone},
      {"REPLACE",
       fragment(rzScriptString, x.op(RZX_REPLACE, {s(), x.num(1), x.num(2), x.str("z")})),
       "RZ_Replace(temp0, 1, 2, \"z\")",
       "temp0 == null",
       {"RZ_TextBytes", "RZ_Replace"}},
      {"DAYNAME",
       fragment(rzScriptString, x.op(RZX_DAYNAME, {x.op(RZX_TODAY)})),
       "RZ_DayName(RZ_Today())",
       "",
       {"RZ_DayName", DT}},
  });
  Fragment f =
      fragment(rzScriptString, x.op(RZX_STRING_NUM, {x.op(RZX_ADD, {x.col(RZX_COL_NUM, 1), x.num(1)}), x.str("0")}));
  EXPECT_EQ(f.output,
            lines({"    var temp0 = exprCtx.rz.rows[exprCtx.row][1];", "    var temp1;", "    if (temp0 == null)",
                   "        temp1 = null;", "    else", "        temp1 = (temp0 + 1);"}));
  EXPECT_EQ(f.e, "RZ_FormatNumber(\"0\", temp1)");
  EXPECT_EQ(f.n, "");
  f = fragment(rzScriptString,
               x.op(RZX_STRING_NUM, {x.op(RZX_ADD, {x.col(RZX_COL_NUM, 1), x.num(1)}), x.col(RZX_COL_STR, 2)}));
  EXPECT_EQ(f.e, "RZ_FormatNumber(temp1, temp2)");
  EXPECT_EQ(f.n, "temp1 == null");
  EXPECT_EQ(translate(RZ_SCRIPT_TEXT, x.stmt(RZX_STMT_STR, x.op(RZX_GETTEXT))).text,
            lines({"    /* x */", "    result = exprCtx.currentText;"}));
}

TEST(ScriptForms, DatesAndTimes) {
  Nodes x;
  const void* day = x.when(RZX_CONST_DATE, stamp(2003, 5, 17, 255, 0, 0, 0));
  Body b = translate(RZ_SCRIPT_DATETIME, x.stmt(RZX_STMT_DATE, day, "2003-05-17"));
  EXPECT_EQ(b.text, lines({"    /* 2003-05-17 */", "    result = (new RZ_DateClass(103, 4, 17));"}));
  EXPECT_EQ(b.sections, std::vector<std::string>{DT});
  check({
      {"time",
       fragment(rzScriptDateTime, x.when(RZX_CONST_TIME, stamp(1900, 1, 0, 13, 45, 7, 123456))),
       "(new RZ_TimeClass(13, 45, 7, 123456))",
       "",
       {DT}},
      {"datetime",
       fragment(rzScriptDateTime, x.when(RZX_CONST_DATETIME, stamp(2003, 12, 31, 23, 59, 59, 0))),
       "(new RZ_DatetimeClass(103, 11, 31, 23, 59, 59, 0))",
       "",
       {DT}},
      {"before 1900",
       fragment(rzScriptDateTime, x.when(RZX_CONST_DATE, stamp(1850, 1, 2, 0, 0, 0, 0))),
       "(new RZ_DateClass(-50, 0, 2))",
       "",
       {DT}},
      {"DATE y m d",
       fragment(rzScriptDateTime, x.op(RZX_DATE_YMD, {x.num(2003), x.num(5), x.num(17)})),
       "(new RZ_DateClass(2003 - 1900, 5 - 1, 17))",
       "",
       {DT}},
      {"RELATIVEDATE",
       fragment(rzScriptDateTime, x.op(RZX_RELATIVEDATE, {x.col(RZX_COL_DATE, 4), x.num(3)})),
       "RZ_RelativeDate(temp0, 3)",
       "temp0 == null",
       {DT, "RZ_RelativeDate"}},
      {"DATETIME date",
       fragment(rzScriptDateTime, x.op(RZX_DATETIME_DT, {x.col(RZX_COL_DATE, 4), nullptr})),
       "(new RZ_DatetimeClass(temp0,null))",
       "temp0 == null",
       {DT}},
      {"DATETIME date time",
       fragment(rzScriptDateTime, x.op(RZX_DATETIME_DT, {x.col(RZX_COL_DATE, 4), x.col(RZX_COL_TIME, 5)})),
       "(new RZ_DatetimeClass(temp0,temp1))",
       "temp0 == null || temp1 == null",
       {DT}},
      {"TODAY", fragment(rzScriptDateTime, x.op(RZX_TODAY)), "RZ_Today()", "", {DT}},
      {"NOW", fragment(rzScriptDateTime, x.op(RZX_NOW)), "RZ_Now()", "", {DT}},
      {"TIME of datetime",
       fragment(rzScriptDateTime, x.op(RZX_TIME_DT, {x.col(RZX_COL_DATETIME, 1)})),
       "RZ_DatetimeToTime(temp0)",
       "temp0 == null",
       {DT, "RZ_DatetimeToTime"}},
      {"DATE of text",
       fragment(rzScriptDateTime, x.op(RZX_DATE_STR, {x.str("2003-05-17")})),
       "RZ_DateParse(\"2003-05-17\")",
       "",
       {DT}},
  });
}

}  // namespace
