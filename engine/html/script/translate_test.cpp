// The bodies the translator writes for whole statements: the source
// comment, the null test, temporaries, literals, references and the
// dispatch of the statement kinds.
#include <gtest/gtest.h>

#include "html/script/script_nodes.h"

using namespace scripttest;

namespace {

TEST(ScriptTranslate, SumOfTwoColumnsTestsBothForNull) {
  Nodes x;
  RZ_STATEMENT* s = x.stmt(RZX_STMT_NUM, x.op(RZX_ADD, {x.col(RZX_COL_NUM, 1), x.col(RZX_COL_NUM, 2)}), "a + b");
  Body b = translate(RZ_SCRIPT_NUMBER, s);
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(b.text,
            lines({"    /* a + b */", "    var temp0 = exprCtx.rz.rows[exprCtx.row][1];",
                   "    var temp1 = exprCtx.rz.rows[exprCtx.row][2];", "    if (temp0 == null || temp1 == null)",
                   "        result = null;", "    else", "        result = (temp0 + temp1);"}));
  EXPECT_TRUE(b.sections.empty());
}

TEST(ScriptTranslate, ConstantsWithoutTree) {
  Nodes x;
  auto number = [&](double v, const char* source) {
    auto* s = reinterpret_cast<RZ_STMT_NUM_T*>(x.stmt(RZX_STMT_NUM, nullptr, source));
    s->constant = v;
    return &s->h;
  };
  EXPECT_EQ(translate(RZ_SCRIPT_NUMBER, number(3.5, "3.5")).text, lines({"    /* 3.5 */", "    result = 3.5;"}));
  EXPECT_EQ(translate(RZ_SCRIPT_NUMBER, number(0.1, "0.1")).text,
            lines({"    /* 0.1 */", "    result = 0.10000000000000000555;"}));
  EXPECT_EQ(translate(RZ_SCRIPT_NUMBER, number(1e21, "1e21")).text, lines({"    /* 1e21 */", "    result = 1e+21;"}));
  // The engine's null number stands for no constant.
  EXPECT_EQ(translate(RZ_SCRIPT_NUMBER, number(RZ_NULL_NUMBER, "")).text, lines({"    /*  */", "    result = null;"}));
  auto* whole = reinterpret_cast<RZ_STMT_INT_T*>(x.stmt(RZX_STMT_INT, nullptr, "-7"));
  whole->constant = -7;
  EXPECT_EQ(translate(RZ_SCRIPT_NUMBER, &whole->h).text, lines({"    /* -7 */", "    result = -7;"}));
  // A date statement has no constant form.
  EXPECT_FALSE(translate(RZ_SCRIPT_DATETIME, x.stmt(RZX_STMT_DATE, nullptr)).ok);
  // A boolean statement without tree is its constant.
  auto* yes = reinterpret_cast<RZ_STMT_BOOL_T*>(x.stmt(RZX_STMT_BOOL, nullptr, "1"));
  yes->constant = 1;
  EXPECT_EQ(translate(RZ_SCRIPT_BOOLEAN, &yes->h).text, lines({"    /* 1 */", "    result = true;"}));
  EXPECT_EQ(translate(RZ_SCRIPT_BOOLEAN, x.stmt(RZX_STMT_BOOL, nullptr, "0")).text,
            lines({"    /* 0 */", "    result = false;"}));
}

// Text constants are script strings whatever they hold: the quote, CR, LF
// and backslash escaped, "<" hidden from the HTML parser, and double-byte
// characters (whose trail byte may look like a backslash or a tilde)
// copied as they stand.
TEST(ScriptTranslate, TextLiteralsAreEscapedScriptStrings) {
  Nodes x;
  const struct {
    const char* text;
    const char* literal;
  } cases[] = {
      {"say \"hi\"\r\nnow", "\"say \\\"hi\\\"\\r\\nnow\""},
      {"a\\b", "\"a\\\\b\""},
      {"\"><script>x</script>", "\"\\\">\\x3Cscript>x\\x3C/script>\""},
      {"' onmouseover=", "\"\\' onmouseover=\""},
      {"*/ ~ &", "\"*/ ~ &\""},
      {"\x83\x5C", "\"\x83\x5C\""},        // a trail byte 0x5C
      {"\x95\x5C\\", "\"\x95\x5C\\\\\""},  // then a backslash of its own
      {"\x81\x7E", "\"\x81\x7E\""},        // a trail byte 0x7E
      {"\x83\"", "\"\x83\\\"\""},          // a lead byte without trail
      {"", "\"\""},
  };
  for (const auto& c : cases) {
    auto* s = reinterpret_cast<RZ_STMT_STR_T*>(x.stmt(RZX_STMT_STR, nullptr, "t"));
    s->constant = const_cast<char*>(c.text);
    EXPECT_EQ(translate(RZ_SCRIPT_TEXT, &s->h).text,
              lines({"    /* t */", (std::string("    result = ") + c.literal + ";").c_str()}))
        << c.text;
  }
  // The same through a text node.
  Fragment f = fragment(rzScriptString, x.str("\x83\x5C\"<"));
  EXPECT_EQ(f.e, "\"\x83\x5C\\\"\\x3C\"");
  EXPECT_EQ(f.n, "");
}

TEST(ScriptTranslate, SourceCommentCannotCloseTheCommentOrTheBlock) {
  Nodes x;
  Body b = translate(RZ_SCRIPT_NUMBER, x.stmt(RZX_STMT_NUM, x.num(1), "1 /* x */ </SCRIPT> <!--"));
  EXPECT_EQ(b.text, lines({"    /* 1 /* x *\\/ <\\/SCRIPT> <\\!-- */", "    result = 1;"}));
}

TEST(ScriptTranslate, RecordOfNoStatementKind) {
  Nodes x;
  RZ_STATEMENT* s = x.stmt(50, nullptr);
  const char* comment = "    /* BAD EXPR SOURCE, SHOULD BE A STATEMENT!!! */";
  EXPECT_EQ(translate(RZ_SCRIPT_TEXT, s).text, lines({comment, "    result = null;"}));
  EXPECT_EQ(translate(RZ_SCRIPT_DATETIME, s).text, lines({comment, "    result = null;"}));
  EXPECT_EQ(translate(RZ_SCRIPT_BOOLEAN, s).text, lines({comment, "    result = false;"}));
  EXPECT_FALSE(translate(RZ_SCRIPT_NUMBER, s).ok);
  EXPECT_FALSE(translate(9, x.stmt(RZX_STMT_NUM, x.num(1))).ok) << "no such result kind";
}

TEST(ScriptTranslate, ColumnReferences) {
  Nodes x;
  EXPECT_EQ(fragment(rzScriptNumber, x.col(RZX_COL_NUM, 12, 2, 1)).output,
            "    var temp0 = exprCtx.rz.rows[exprCtx.row+2][0].original[12];\r\n");
  EXPECT_EQ(fragment(rzScriptString, x.col(RZX_COL_STR, 3, -1)).output,
            "    var temp0 = exprCtx.rz.rows[exprCtx.row-1][3];\r\n");
  for (uint16_t op : {RZX_COL_DATE, RZX_COL_TIME, RZX_COL_DATETIME}) {
    Fragment f = fragment(rzScriptDateTime, x.col(op, 4));
    EXPECT_EQ(f.output, "    var temp0 = exprCtx.rz.rows[exprCtx.row][4];\r\n") << op;
    EXPECT_EQ(f.e, "temp0");
    EXPECT_EQ(f.n, "temp0 == null");
  }
  // Twelve references: twelve temporaries in hexadecimal, twelve parts.
  const void* sum = x.col(RZX_COL_NUM, 1);
  for (uint16_t c = 2; c <= 12; ++c) sum = x.op(RZX_ADD, {sum, x.col(RZX_COL_NUM, c)});
  Fragment f = fragment(rzScriptNumber, sum);
  std::string declared, condition;
  const char* names[] = {"temp0", "temp1", "temp2", "temp3", "temp4", "temp5",
                         "temp6", "temp7", "temp8", "temp9", "tempA", "tempB"};
  for (int c = 0; c < 12; ++c) {
    declared +=
        "    var " + std::string(names[c]) + " = exprCtx.rz.rows[exprCtx.row][" + std::to_string(c + 1) + "];\r\n";
    condition += (c ? " || " : "") + std::string(names[c]) + " == null";
  }
  EXPECT_EQ(f.output, declared);
  EXPECT_EQ(f.n, condition);
}

TEST(ScriptTranslate, ComputedFieldReferences) {
  Nodes x;
  Fragment f = fragment(rzScriptNumber, x.cref(RZX_CREF_NUM, "total"));
  EXPECT_EQ(f.output, "    var temp0 = exprCtx.rz.gobs.total.compute(exprCtx);\r\n");
  EXPECT_EQ(f.e, "temp0");
  EXPECT_EQ(f.n, "temp0 == null");
  EXPECT_EQ(translate(RZ_SCRIPT_TEXT, x.stmt(RZX_STMT_STR, x.cref(RZX_CREF_STR, nullptr))).text,
            lines({"    /* x */", "    result = null;"}));
  // A name that would not be a script name has no script form.
  EXPECT_FALSE(fragment(rzScriptNumber, x.cref(RZX_CREF_NUM, "a.b;alert(1)")).ok);
  EXPECT_FALSE(fragment(rzScriptNumber, x.cref(RZX_CREF_NUM, "1st")).ok);
}

TEST(ScriptTranslate, BooleanOfANullableComparison) {
  Nodes x;
  const void* a_gt_1 = x.op(RZX_NUM_GT, {x.col(RZX_COL_NUM, 1), x.num(1)});
  EXPECT_EQ(translate(RZ_SCRIPT_BOOLEAN, x.stmt(RZX_STMT_BOOL, a_gt_1, "a > 1")).text,
            lines({"    /* a > 1 */", "    var temp0 = exprCtx.rz.rows[exprCtx.row][1];", "    var bool_temp1;",
                   "    if (temp0 == null)", "        bool_temp1 = false;", "    else",
                   "        bool_temp1 = (temp0 > 1);", "    result = bool_temp1;"}));
}

TEST(ScriptTranslate, WholeNumberAndSectionList) {
  Nodes x;
  RZ_STATEMENT* s = x.stmt(RZX_STMT_NUM, x.op(RZX_ADD, {x.col(RZX_COL_NUM, 1), x.num(2)}), "a + 2");
  EXPECT_EQ(translate(RZ_SCRIPT_WHOLE_NUMBER, s).text,
            lines({"    /* a + 2 */", "    var temp0 = exprCtx.rz.rows[exprCtx.row][1];", "    if (temp0 == null)",
                   "        result = null;", "    else", "        result = Math.trunc((temp0 + 2));"}));
  // Without a list the translation succeeds and records nothing.
  RZ_SCRIPT_EXPR_CTX ctx;
  rzScriptCtxInit(&ctx, 1);
  RZ_STATEMENT* month = x.stmt(RZX_STMT_NUM, x.op(RZX_MONTH, {x.col(RZX_COL_DATE, 1)}));
  EXPECT_NE(rzExprToScript(&ctx, RZ_SCRIPT_NUMBER, month, "result", nullptr), nullptr);
  // The context is used again: the body starts anew, temporaries go on.
  const char* again = rzExprToScript(&ctx, RZ_SCRIPT_NUMBER, x.stmt(RZX_STMT_NUM, x.num(1), "1"), "r", nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(std::string(again), lines({"    /* 1 */", "    r = 1;"}));
  rzScriptCtxFree(&ctx);
}

TEST(ScriptTranslate, FailureDiscardsTheBody) {
  Nodes x;
  // A missing operand, an aggregate reference, a script call.
  EXPECT_FALSE(translate(RZ_SCRIPT_NUMBER, x.stmt(RZX_STMT_NUM, x.op(RZX_ADD, {x.num(1), nullptr}))).ok);
  EXPECT_FALSE(translate(RZ_SCRIPT_TEXT, x.stmt(RZX_STMT_STR, x.op(RZX_AGGREF))).ok);
  EXPECT_FALSE(translate(RZ_SCRIPT_BOOLEAN, x.stmt(RZX_STMT_BOOL, x.op(RZX_CALL_BOOL))).ok);
  EXPECT_FALSE(translate(RZ_SCRIPT_DATETIME, x.stmt(RZX_STMT_DATE, x.op(RZX_AGGREF))).ok);
  EXPECT_FALSE(translate(RZ_SCRIPT_TEXT, x.stmt(RZX_STMT_BITMAP, nullptr)).ok) << "a picture without tree";
  EXPECT_FALSE(fragment(rzScriptAnyType, x.op(RZX_CUMREF)).ok);
  // A value of no type is null where any type is taken.
  Fragment f = fragment(rzScriptString, x.op(RZX_CONCAT, {x.str("a"), x.op(RZX_OP167)}));
  EXPECT_TRUE(f.ok);
  EXPECT_EQ(f.e, "(\"a\" + null)");
  EXPECT_EQ(f.n, "true");
  // A text statement asked as a number parses its text.
  auto* digits = reinterpret_cast<RZ_STMT_STR_T*>(x.stmt(RZX_STMT_STR, nullptr, "'12'"));
  digits->constant = const_cast<char*>("12");
  EXPECT_EQ(translate(RZ_SCRIPT_NUMBER, &digits->h).text,
            lines({"    /* '12' */", "    result = RZ_FloatParse(\"12\");"}));
  EXPECT_EQ(translate(RZ_SCRIPT_NUMBER, x.stmt(RZX_STMT_STR, nullptr)).text,
            lines({"    /* x */", "    result = null;"}));
  // Unknown nodes are null in text and date context and false as booleans.
  EXPECT_EQ(translate(RZ_SCRIPT_TEXT, x.stmt(RZX_STMT_STR, x.op(RZX_OP167))).text,
            lines({"    /* x */", "    result = null;"}));
  EXPECT_EQ(translate(RZ_SCRIPT_BOOLEAN, x.stmt(RZX_STMT_BOOL, x.op(RZX_OP167))).text,
            lines({"    /* x */", "    result = false;"}));
}

TEST(ScriptTranslate, BufferGrowth) {
  RZ_HTML_BUFFER b{};
  ASSERT_TRUE(rzHtmlBufferAppend(&b, "abc", 3));
  EXPECT_EQ(b.capacity, 515);  // 0 + 3 + 512
  EXPECT_STREQ(b.text, "abc");
  std::string big(3000, 'x');
  ASSERT_TRUE(rzHtmlBufferAppend(&b, big.data(), 3000));
  EXPECT_EQ(b.capacity, 515 + 3000 + 512);
  EXPECT_EQ(b.length, 3003);
  EXPECT_EQ(std::string(b.text).size(), 3003u);
  rzHtmlBufferFree(&b);
  ASSERT_TRUE(rzHtmlBufferAppendChar(&b, 'q'));
  EXPECT_EQ(b.capacity, 501);
  EXPECT_STREQ(b.text, "q");
  rzHtmlBufferFree(&b);
}

}  // namespace
