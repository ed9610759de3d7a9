// The expression parser over a small table: texts to trees and result
// kinds, texts to messages, statements of the asked kinds with their
// constants, lists and sort keys.
#include <gtest/gtest.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "box_watch.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzmessage.h"
#include "core/api/rzparser.h"
#include "kvfunccall.h"
#include "kvplat_base.h"
#include "kvplat_responder.h"
#include "kvrzentries.h"
#include "rows/api/rzrowstore.h"
#include "parser.h"
#include "rows/api/rzcolumn.h"
#include "windows.h"

namespace {

// The length -1 marks a null-terminated input. When the converter counts the terminator in its
// result, that last byte is dropped, because a std::string that kept it would not compare equal to
// one built from a message buffer.
std::string cp932(const char* utf8) {
  char out[512];
  int n = kvplat_utf8_to_cp932(utf8, -1, out, sizeof out);
  return std::string(out, n > 0 && out[n - 1] == 0 ? n - 1 : n);
}

// The hash hands this the inserted Compute pointers. The cast works because the RZ_OBJECT header
// is the first member of Compute.
void* KVAPI object_key(void* object) { return static_cast<RZ_OBJECT*>(object)->name; }

// A compute object as the parser reads it: the header, then the slots up
// to its expression.
struct Compute {
  // Must stay first: object_key reads the entry through an RZ_OBJECT pointer.
  RZ_OBJECT h;
  // Zeroed filler that gives the expression its offset; a different number of slots would move the
  // expression away from where the parser reads it.
  void* slots[9];
  RZ_STATEMENT* expression;
};

// The table: emp_id number, name char(20), salary number, hired date,
// start time, stamp datetime, dept char(10), photo blob; two group
// levels; computed fields total (number) and label (string), and one
// whose expression is still unresolved; retrieval arguments arg_name
// (string), arg_n (number) and a list argument.
class Parser : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rzLibraryStart(GetModuleHandleA(nullptr)); }

  void SetUp() override {
    // A pool per test: both hashes, the parse states and the dumps draw on it, so ending it in
    // TearDown drops them together.
    pool_ = kvstg_begin_nofast(0);
    memset(&pc_, 0, sizeof pc_);
    pc_.pool = pool_;
    const struct {
      const char* name;
      uint8_t type;
      uint32_t length;
    } columns[] = {{"emp_id", RZ_TYPE_NUMBER, 8}, {"name", RZ_TYPE_CHAR, 21},  {"salary", RZ_TYPE_NUMBER, 8},
                   {"hired", RZ_TYPE_DATE, 12},   {"start", RZ_TYPE_TIME, 12}, {"stamp", RZ_TYPE_DATETIME, 12},
                   {"dept", RZ_TYPE_CHAR, 11},    {"photo", RZ_TYPE_BLOB, 4}};
    // The column hash stores pointers to the entries of columns_, so that array has to stay in
    // place for as long as the hash is used; a fixed member array does.
    pc_.column_hash = shhash_new(31, rzHashKeyOfEntry, 1, SHHASH_KEY_TEXT, pool_, nullptr);
    uint32_t n = 0;
    for (const auto& c : columns) {
      names_[n] = c.name;
      // Column numbers start at 1: salary is the third entry, so it gets n + 1 = 3 and appears as
      // COL_NUM(3, ...) and as "#3". The name pointer is taken after names_[n] has been assigned,
      // and that string is not changed afterwards.
      columns_[n] = RZ_PARSE_COLUMN{c.type, 0, names_[n].data(), n + 1, c.length};
      shhash_insert(pc_.column_hash, &columns_[n]);
      ++n;
    }
    pc_.columns = columns_;
    // One more than the number of columns, as numbering starts at 1: the eight columns give 9.
    pc_.column_count = static_cast<int16_t>(n + 1);
    // Groups are counted from 1 in the text and from 0 in the tree: "for group 2" dumps as level
    // 1, and "for group 3" gives message 3.
    pc_.group_count = 2;

    pc_.object_hash = shhash_new(31, object_key, 1, SHHASH_KEY_TEXT, pool_, nullptr);
    // The computed fields come after the columns because add_compute parses their expressions,
    // which name salary and name, against this same context.
    add_compute(&total_, "total", "salary * 2", RZX_NOT_BUILTIN);
    add_compute(&label_, "label", "name + 'x'", RZX_NOT_BUILTIN);
    add_compute(&later_, "later", "salary", RZX_NOT_BUILTIN);
    // Set after the parse, so the expression itself is complete and the flag alone makes the field
    // unusable: naming "later" gives message 8.
    later_.expression->flags |= RZ_STMTF_UNRESOLVED;

    // The definitions follow the list header in the same block, hence one allocation for the
    // header and three entries. It comes from calloc and not from the pool, so TearDown frees it
    // separately.
    args_ = static_cast<RZ_ARG_DEF_LIST*>(calloc(1, sizeof(RZ_ARG_DEF_LIST) + 3 * sizeof(RZ_ARG_DEF)));
    args_->count = 3;
    args_->arg[0] = RZ_ARG_DEF{const_cast<char*>("arg_name"), RZ_ARG_STRING, 0};
    args_->arg[1] = RZ_ARG_DEF{const_cast<char*>("arg_n"), RZ_ARG_NUMBER, 0};
    // The last field marks a list argument, which cannot stand as a single value: the text
    // "arg_list" gives message 8.
    args_->arg[2] = RZ_ARG_DEF{const_cast<char*>("arg_list"), RZ_ARG_NUMBER, 1};
    pc_.arguments = args_;
  }

  void TearDown() override {
    free(args_);
    kvstg_end(pool_);
  }

  // Parses the expression with the fixture's context, overwriting pc_.text, then enters the object
  // in the hash. Neither the name nor the object is copied here, so both must outlive the parses
  // that look the field up.
  void add_compute(Compute* c, const char* name, const char* expression, uint16_t kind) {
    memset(c, 0, sizeof *c);
    c->h.kind = RZ_OBJ_COMPUTE;
    c->h.name = const_cast<char*>(name);
    pc_.text = expression;
    c->expression = rzParseStatement(&pc_, kind, 0, nullptr);
    ASSERT_NE(c->expression, nullptr) << expression;
    shhash_insert(pc_.object_hash, c);
  }

  // The whole text as one expression: its tree and the parse's message.
  struct Outcome {
    void* tree;
    uint16_t error_id;
    std::string error;
  };
  // Runs the steps by hand instead of through rzParseStatement, so a test sees the bare tree and
  // the message number. The callers go on using the tree after the parse state has ended.
  Outcome parse(const char* text) {
    RZ_PARSE_STATE st;
    EXPECT_TRUE(rzparse::begin(&st, &pc_, pool_, nullptr, text));
    // The initializers of a braced list are evaluated left to right, so whole() has finished
    // before the message number and text are read. The text is copied into a std::string here
    // because the next call frees it.
    Outcome o{rzparse::whole(&st), st.error_id, st.error ? st.error : ""};
    // With no buffer given this just frees the text, which end() leaves to the caller.
    rzparse::take_error(&st, nullptr);
    rzparse::end(&st);
    return o;
  }

  // A null tree becomes "<null>", so a case that expects no tree can be compared in the same way
  // as the others.
  std::string dump(const void* tree) {
    if (!tree) return "<null>";
    char* text = rzExprDump(pool_, nullptr, tree);
    std::string s = text ? text : "<null>";
    kvstg_fee(pool_, text);
    return s;
  }

  RZ_STATEMENT* statement(const char* text, uint16_t kind, int constant, std::string* error) {
    // A value no parse writes: a test that expects an empty message also proves that the buffer
    // was set when the parse succeeded or the text was empty.
    char buffer[256] = "unset";
    pc_.text = text;
    RZ_STATEMENT* s = rzParseStatement(&pc_, kind, constant, buffer);
    *error = buffer;
    return s;
  }

  KVSTG_POOL* pool_ = nullptr;
  // Shared by the parses of one test. It carries results as well as input: value_class and
  // display_width are read from it after a parse.
  RZ_PARSE_CONTEXT pc_;
  RZ_PARSE_COLUMN columns_[8];
  // Holds the characters that the name pointers in columns_ refer to.
  std::string names_[8];
  Compute total_, label_, later_;
  RZ_ARG_DEF_LIST* args_ = nullptr;
};

// Operators of equal precedence group from the left, AND and OR included, since both have level 1.
// In "salary = 1 OR emp_id = 2 AND salary = 3" the AND first reduces the second comparison (level
// 2) and then the waiting OR, as 1 is not greater than 1. The result is AND(OR(...), ...).
TEST_F(Parser, TextsGiveTreesOfTheirKinds) {
  const struct {
    // In "1 + 2 * 3 - 4 / 2" the "*" (6) stays above "+" (5). The "-" (5) then reduces both, and
    // "/" (6) waits above "-", giving SUB(ADD(1, MUL(2, 3)), DIV(4, 2)). "^" is left-associative
    // as well, so "2 ^ 3 ^ 2" has POW(2, 3) as its left operand.
    const char* text;
    // A NOT before a comparison sign leaves no node, since "NOT <" turns into NUM_GE. Before LIKE,
    // IN or BETWEEN a NOT node of level 3 is pushed first; the level 4 operator stays above it, is
    // reduced first and becomes its operand. "'x' = name" dumps like "name = 'x'" because the
    // check swaps the operands to put the column on the left.
    const char* tree;
    // The result kinds of parser.h: 0 string, 1 number, 3 boolean, 5 time, 6 date. An IF over
    // bitmaps reports 8, the unknown kind, and not 7.
    uint16_t kind;
  } cases[] = {
      {"salary = 1 OR emp_id = 2 AND salary = 3", "AND(OR(NUM_EQ(COL_NUM(3, 0, 0), CONST_NUM(1)), NUM_EQ(COL_NUM(1, 0, 0), CONST_NUM(2))), NUM_EQ(COL_NUM(3, 0, 0), CONST_NUM(3)))", 3},
      {"2 ^ 3 ^ 2", "POW(POW(CONST_NUM(2), CONST_NUM(3)), CONST_NUM(2))", 1},
      {"1 + 2 * 3 - 4 / 2", "SUB(ADD(CONST_NUM(1), MUL(CONST_NUM(2), CONST_NUM(3))), DIV(CONST_NUM(4), CONST_NUM(2)))", 1},
      {"NOT salary = 1 AND emp_id = 2", "NOT(AND(NUM_EQ(COL_NUM(3, 0, 0), CONST_NUM(1)), NUM_EQ(COL_NUM(1, 0, 0), CONST_NUM(2))))", 3},
      {"salary NOT = 1", "NUM_NE(COL_NUM(3, 0, 0), CONST_NUM(1))", 3},
      {"salary NOT < 1", "NUM_GE(COL_NUM(3, 0, 0), CONST_NUM(1))", 3},
      {"name NOT LIKE 'x%'", "NOT(LIKE(COL_STR(2, 0, 0), CONST_STR('x%'), null))", 3},
      {"name LIKE 'x%' escape '!'", "LIKE(COL_STR(2, 0, 0), CONST_STR('x%'), CONST_STR('!'))", 3},
      {"salary NOT IN (1, 2)", "NOT(IN_NUM(COL_NUM(3, 0, 0), VALUELIST(2, 1, [CONST_NUM(1), CONST_NUM(2)])))", 3},
      {"salary NOT BETWEEN 1 AND 2", "NOT(BETWEEN_NUM(COL_NUM(3, 0, 0), CONST_NUM(1), CONST_NUM(2)))", 3},
      {"dept IN ('a', 'b')", "IN_STR(COL_STR(7, 0, 0), VALUELIST(2, 0, [CONST_STR('a'), CONST_STR('b')]))", 3},
      {"hired IN (2001-02-03)", "IN_DATE(COL_DATE(4, 0, 0), VALUELIST(1, 6, [CONST_DATE(2001-2-3 255:0:0.000000)]))", 3},
      {"start BETWEEN 10:00:00 AND 11:30:00", "BETWEEN_TIME(COL_TIME(5, 0, 0), CONST_TIME(-30867-1-0 10:0:0.000000), CONST_TIME(-30867-1-0 11:30:0.000000))", 3},
      {"hired BETWEEN 2001-01-01 AND today()", "BETWEEN_DATE(COL_DATE(4, 0, 0), CONST_DATE(2001-1-1 255:0:0.000000), TODAY)", 3},
      {"stamp > 2001-01-01 10:00:00", "DATE_GT(COL_DATETIME(6, 0, 0), CONST_DATETIME(2001-1-1 10:0:0.000000))", 3},
      {"'abc' + 1", "CONCAT(CONST_STR('abc'), CONST_NUM(1))", 0},
      {"1 + 2", "ADD(CONST_NUM(1), CONST_NUM(2))", 1},
      {"name = 'x'", "STRCOL_EQ_CONST(COL_STR(2, 0, 0), CONST_STR('x'))", 3},
      {"'x' = name", "STRCOL_EQ_CONST(COL_STR(2, 0, 0), CONST_STR('x'))", 3},
      {"name < 'x'", "STR_LT(COL_STR(2, 0, 0), CONST_STR('x'))", 3},
      {"start <> now()", "TIME_NE(COL_TIME(5, 0, 0), NOW)", 3},
      {"-salary", "NEG(COL_NUM(3, 0, 0))", 1},
      {"#3.original", "COL_NUM(3, 1, 0)", 1},
      {"emp.salary", "COL_NUM(3, 0, 0)", 1},
      {"salary.original", "COL_NUM(3, 1, 0)", 1},
      {"emp.salary.original", "COL_NUM(3, 1, 0)", 1},
      {"salary[-1]", "COL_NUM(3, 0, -1)", 1},
      {"salary[2]", "COL_NUM(3, 0, 2)", 1},
      {"#2", "COL_STR(2, 0, 0)", 0},
      {"total", "CREF_NUM(\"total\")", 1},
      {"label + 'x'", "CONCAT(CREF_STR(\"label\"), CONST_STR('x'))", 0},
      {"arg_name + 'x'", "CONCAT(ARG_STR(0), CONST_STR('x'))", 0},
      {"arg_n * 2", "MUL(ARG_NUM(1), CONST_NUM(2))", 1},
      {"abs(-1.5)", "ABS(NEG(CONST_NUM(1.5)))", 1},
      {"mid(name, 2)", "MID(COL_STR(2, 0, 0), CONST_NUM(2), null)", 0},
      {"mid(name, 2, 3)", "MID(COL_STR(2, 0, 0), CONST_NUM(2), CONST_NUM(3))", 0},
      {"pos(name, 'a')", "POS(COL_STR(2, 0, 0), CONST_STR('a'), null)", 1},
      {"replace(name, 1, 2, 'x')", "REPLACE(COL_STR(2, 0, 0), CONST_NUM(1), CONST_NUM(2), CONST_STR('x'))", 0},
      {"today()", "TODAY", 6},
      {"getrow()", "GETROW(0)", 1},
      {"isnull(name)", "ISNULL_STR(COL_STR(2, 0, 0))", 3},
      {"isnull(hired)", "ISNULL_DATE(COL_DATE(4, 0, 0))", 3},
      {"isnull(salary)", "ISNULL_NUM(COL_NUM(3, 0, 0))", 3},
      {"isrownew()", "ISROWNEW(null)", 3},
      {"isselected(2)", "ISSELECTED(CONST_NUM(2))", 3},
      {"date('2001-01-01')", "DATE_STR(CONST_STR('2001-01-01'))", 6},
      {"date(2001, 1, 2)", "DATE_YMD(CONST_NUM(2001), CONST_NUM(1), CONST_NUM(2))", 6},
      {"date(stamp)", "DATE_DT(COL_DATETIME(6, 0, 0))", 6},
      {"datetime(hired, start)", "DATETIME_DT(COL_DATE(4, 0, 0), COL_TIME(5, 0, 0))", 6},
      {"datetime(hired)", "DATETIME_DT(COL_DATE(4, 0, 0), null)", 6},
      {"time(stamp)", "TIME_DT(COL_DATETIME(6, 0, 0))", 5},
      {"time('10:00:00')", "TIME_STR(CONST_STR('10:00:00'))", 5},
      {"string(salary, '0.00')", "STRING_NUM(COL_NUM(3, 0, 0), CONST_STR('0.00'))", 0},
      {"string(hired)", "STRING_DATE(COL_DATE(4, 0, 0), null)", 0},
      {"string(start)", "STRING_TIME(COL_TIME(5, 0, 0), null)", 0},
      {"string(name)", "STRING_STR(COL_STR(2, 0, 0), null)", 0},
      {"if(salary > 1, 'a', name)", "IF_STR(NUM_GT(COL_NUM(3, 0, 0), CONST_NUM(1)), CONST_STR('a'), COL_STR(2, 0, 0))", 0},
      {"if(salary > 1, start, now())", "IF_TIME(NUM_GT(COL_NUM(3, 0, 0), CONST_NUM(1)), COL_TIME(5, 0, 0), NOW)", 5},
      {"if(salary > 1, bitmap('a'), bitmap('b'))", "IF_BITMAP(NUM_GT(COL_NUM(3, 0, 0), CONST_NUM(1)), BITMAP(CONST_STR('a')), BITMAP(CONST_STR('b')))", 8},
      {"lookupdisplay(dept)", "LOOKUPDISPLAY(COL_STR(7, 0, 0))", 0},
      {"crosstabsum(2)", "XTABSUM(2, 0)", 1},
      {"crosstabmax(1, 2, 'x')", "XTABMAX3_NUM(1, 2, \"x\", 0)", 1},
      {"rgb(1, 2, 3)", "RGB(CONST_NUM(1), CONST_NUM(2), CONST_NUM(3))", 1},
      {"sum(salary)", "SUM(COL_NUM(3, 0, 0), -, -1)", 1},
      {"sum(salary for group 2 distinct dept, hired)", "SUM(COL_NUM(3, 0, 0), *, 1)", 1},
      {"count(name for all)", "COUNT_STR(COL_STR(2, 0, 0), -, -1)", 1},
      {"max(hired for page)", "MAX_DATE(COL_DATE(4, 0, 0), -, -2)", 6},
      {"min(start for graph)", "MIN_TIME(COL_TIME(5, 0, 0), -, -3)", 5},
      {"first(salary for object)", "FIRST_NUM(COL_NUM(3, 0, 0), -, -3)", 1},
      {"percent(salary for group 1)", "DIV(COL_NUM(3, 0, 0), SUM(COL_NUM(3, 0, 0), -, 0))", 1},
      {"cumulativepercent(salary)", "DIV(CUMSUM(COL_NUM(3, 0, 0), -, -1), SUM(COL_NUM(3, 0, 0), -, -1))", 1},
      {"cumsum(salary for all)", "CUMSUM(COL_NUM(3, 0, 0), -, -1)", 1},
      {"large(name, salary, 3 for all)", "LARGE_STR(COL_STR(2, 0, 0), -, -1, COL_NUM(3, 0, 0), CONST_NUM(3))", 0},
      {"small(hired, salary, 1)", "SMALL_DATE(COL_DATE(4, 0, 0), -, -1, COL_NUM(3, 0, 0), CONST_NUM(1))", 6},
      {"case(dept when 'a', 'b' then 1 when is > 'x' then 2 else 3)", "CASE_NUM(COL_STR(7, 0, 0), CONST_NUM(3), 2, 0, [VALUELIST(2, 0, [CONST_STR('a'), CONST_STR('b')]), CONST_NUM(1), VALUELIST(1, 0, [WHEN_GT(CONST_STR('x'))]), CONST_NUM(2)])", 1},
      {"case(salary when 1 to 5 then start)", "CASE_TIME(COL_NUM(3, 0, 0), null, 1, 1, [VALUELIST(1, 1, [WHEN_RANGE(CONST_NUM(1), CONST_NUM(5))]), COL_TIME(5, 0, 0)])", 5},
      {"profileint('a', 'b', 'c', 1)", "PROFILEINT(CONST_STR('a'), CONST_STR('b'), CONST_STR('c'), CONST_NUM(1))", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Outcome o = parse(c.text);
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(dump(o.tree), c.tree);
    // The kind is derived from the finished tree, so this also catches an opcode that dumps as
    // expected but is classed wrongly.
    EXPECT_EQ(rzExprResultType(o.tree), c.kind);
  }
  // The distinct list, which the dump shows as a shared pointer.
  void* sum = parse("sum(salary for group 2 distinct dept, hired)").tree;
  ASSERT_NE(sum, nullptr);
  // Offset 8 of the aggregate node holds the distinct list. The list takes its element kind from
  // the first entry, so dept gives 0 although hired is a date; unlike an IN list, mixed kinds are
  // accepted.
  EXPECT_EQ(dump(rzparse::ptr(sum, 8)), "VALUELIST(2, 0, [COL_STR(7, 0, 0), COL_DATE(4, 0, 0)])");
  // "distinct" with no columns after it still makes a list: count 0 and kind 8, the kind of an
  // empty list.
  EXPECT_EQ(dump(rzparse::ptr(parse("sum(salary for all distinct)").tree, 8)), "VALUELIST(0, 8, [])");
}

// The first message recorded in a parse is the one kept, so a case names the earliest failure and
// not a later consequence. In "salary salary" the second name is no operator and is pushed back;
// the expression ends there, and message 8 comes from the text left over.
TEST_F(Parser, BadTextsGiveTheParsersMessages) {
  const struct {
    const char* text;
    // Checked besides the text because messages 8 and 17 have the same wording.
    uint16_t id;
    const char* message;
  } cases[] = {
      {"sum(salary for group 3)", 3, "選択されたグループ レベルは適切ではありません。"},
      {"salary salary", 8, "式は適切ではありません。"},
      {"today", 11, "関数名の後に'(' が必要です。"},
      {"if(salary > 1, 'a', 2)", 12, "IF の 2 番目と 3 番目の引数は同じ型でなければなりません。"},
      {"abs(1", 13, "式を終わらせるには関数の後に')' が必要です。"},
      {"cumulativecount(salary)", 14, "関数の引数が不適切です。"},
      {"salary +", 17, "式は適切ではありません。"},
      {"(1 + 2", 18, "とじカッコが抜けています。"},
      {"if(salary > 1 1, 2)", 22, "カンマが抜けています。"},
      {"salary > 1 and 'x'", 23, "TRUE/FALSE 式が期待されています。"},
      {"day(salary)", 24, "DATETIME 式が期待されています。"},
      {"salary * 'x'", 25, "NUMBER 式が期待されています。"},
      {"upper(salary)", 26, "STRING 式が期待されています。"},
      {"relativetime(hired, 1)", 27, "TIME 式が期待されています。"},
      {"#8", 31, "カラムの数が適切ではありません。"},
      {"sum(sum(salary))", 35, "集合体関数は集合体関数とネストできません。"},
      {"percent(salary for crosstab)", 36, "クロスタブではパーセント関数は使用できません。"},
      {"salary = 'x'", 109, "式の型は一致しなければなりません。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Outcome o = parse(c.text);
    // A failed parse yields no tree, even where part of the text was already built into nodes.
    EXPECT_EQ(o.tree, nullptr);
    EXPECT_EQ(o.error_id, c.id);
    EXPECT_EQ(o.error, cp932(c.message));
  }
  // A list element of a kind no list takes: the bitmap message.
  pc_.text = "salary, bitmap('a.bmp')";
  char error[256];
  // The first element is good, yet the second one makes the whole list fail.
  EXPECT_EQ(rzParseExprList(&pc_, error), nullptr);
  EXPECT_EQ(std::string(error), cp932("BITMAP 式が期待されています。"));
}

// The forms whose shape the grammar decides: precedence on one level, the
// NOT forms, LIKE taking the rest, column suffixes and offsets, function
// and aggregate forms.
TEST_F(Parser, EdgeCasesOfTheGrammar) {
  // LIKE reads its pattern as a new sub-expression, so in "name LIKE 'A%' AND emp_id > 1" the AND
  // belongs to the pattern. Its left operand 'A%' is no boolean, which records 23, and
  // like_operand replaces that with 26. Parentheses end the pattern at ")" and the text parses.
  const struct {
    // Two booleans pass the equal-kinds test of a comparison, so "(salary > 1) = (salary < 2)"
    // gets 25 from the switch on the kind and not 109. In "salary between 'a' and 2" the lower
    // bound makes it a string BETWEEN; the reduction then finds a number on the left and gives 8.
    const char* text;
    // An IN list is checked twice. "dept in ('a', 1)" fails while it is read, as the second
    // element differs in kind from the first. "salary in ('a')" reads well and fails at the
    // reduction, where the left operand's kind differs from the list's. Both give 8.
    uint16_t id;  // 0: parses
  } cases[] = {
      {"name LIKE 'A%' AND emp_id > 1", 26},
      {"(name LIKE 'A%') AND emp_id > 1", 0},
      {"salary[1", 31},
      {"#3.origin", 31},
      {"(salary > 1) = (salary < 2)", 25},
      {"cumulativeavg(salary)", 14},
      {"previous(salary)", 14},
      {"cumulativemax(salary)", 14},
      {"sum(salary distinct dept)", 8},
      {"sum(salary for week)", 8},
      {"sum(salary for group)", 3},
      {"sum(salary for 2)", 0},
      {"sum(salary for 0)", 3},
      {"salary not salary", 8},
      {"salary between 'a' and 2", 8},
      {"salary in ('a')", 8},
      {"dept in ('a', 1)", 8},
      {"salary in ()", 8},
      {"case(salary when 'a' then 1)", 14},
      {"case(salary when 1 then 1 when 2 then 'b')", 14},
      {"case(salary when 1 to 'b' then 1)", 8},
      {"case(salary when is like 1 then 1)", 8},
      {"case(salary when 1 then 2 else 'x')", 14},
      {"lookupdisplay(1)", 14},
      {"lookupdisplay(salary + 1)", 13},
      {"date(hired > hired)", 14},
      {"string(salary > 1)", 14},
      {"isselected('x')", 25},
      {"large(salary, sum(salary), 1)", 35},
      {"crosstabsum('x')", 14},
      {"arg_list", 8},
      {"later", 8},
      {"photo", 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Outcome o = parse(c.text);
    EXPECT_EQ(o.error_id, c.id);
    // Ties the two results together: a tree comes back exactly when no message is expected.
    EXPECT_EQ(o.tree != nullptr, c.id == 0);
  }
}

// A name that is longer than the field names the lookup compares is no
// computed field, whatever its first characters are.
TEST_F(Parser, LongNamesAreComparedWhole) {
  std::string name(50, 'q');
  // Declared here because the hash keeps its address; it has to live until the last parse of this
  // test.
  Compute q;
  add_compute(&q, name.c_str(), "salary", RZX_NOT_BUILTIN);
  EXPECT_EQ(dump(parse(name.c_str()).tree), "CREF_NUM(\"" + name + "\")");
  EXPECT_EQ(parse((name + "x").c_str()).error_id, 8);
}

// A kind of RZX_NOT_BUILTIN lets the expression's own kind decide the statement. A named kind must
// fit the result, and one result can serve several: a string makes a STR, FORMAT or POINTER
// statement, a number a NUM or INT one.
TEST_F(Parser, StatementsTakeTheAskedKinds) {
  const struct {
    const char* text;
    uint16_t asked;
    // With 1 the text starts with a constant, with a tab before the expression. "abc" is no
    // number, and 4294967296 is 2 to the 32nd, one more than 32 bits hold, so both fail for an INT
    // statement.
    int constant;
    uint16_t made;  // 0: fails with the message
    // An empty or blank text gives no statement and no message either, so a null result alone does
    // not tell a caller that the parse failed.
    const char* message;
  } cases[] = {
      {"salary + 1", RZX_NOT_BUILTIN, 0, RZX_STMT_NUM, ""},
      {"salary + 1", RZX_STMT_INT, 0, RZX_STMT_INT, ""},
      {"name", RZX_STMT_FORMAT, 0, RZX_STMT_FORMAT, ""},
      {"name", RZX_STMT_POINTER, 0, RZX_STMT_POINTER, ""},
      {"name", RZX_NOT_BUILTIN, 0, RZX_STMT_STR, ""},
      {"salary > 1", RZX_NOT_BUILTIN, 0, RZX_STMT_BOOL, ""},
      {"start", RZX_NOT_BUILTIN, 0, RZX_STMT_TIME, ""},
      {"hired", RZX_NOT_BUILTIN, 0, RZX_STMT_DATETIME, ""},
      {"stamp", RZX_STMT_DATETIME, 0, RZX_STMT_DATETIME, ""},
      {"bitmap(name)", RZX_NOT_BUILTIN, 0, RZX_STMT_BITMAP, ""},
      {"name", RZX_STMT_NUM, 0, 0, "NUMBER 式が期待されています。"},
      {"salary", RZX_STMT_STR, 0, 0, "STRING 式が期待されています。"},
      {"salary", RZX_STMT_BOOL, 0, 0, "TRUE/FALSE 式が期待されています。"},
      {"salary", RZX_STMT_TIME, 0, 0, "TIME 式が期待されています。"},
      {"salary", RZX_STMT_DATETIME, 0, 0, "DATETIME 式が期待されています。"},
      {"salary", RZX_STMT_BITMAP, 0, 0, "BITMAP 式が期待されています。"},
      {"abc\tif(salary > 1, 255, 0)", RZX_STMT_INT, 1, 0, "NUMBER 式が期待されています。"},
      {"abc", RZX_STMT_INT, 1, 0, "NUMBER 式が期待されています。"},
      {"4294967296", RZX_STMT_INT, 1, 0, "NUMBER 式が期待されています。"},
      {"x\tsalary + name", RZX_STMT_STR, 1, RZX_STMT_STR, ""},
      {"1", RZX_STMT_NUM, 0, RZX_STMT_NUM, ""},
      {"", RZX_NOT_BUILTIN, 1, 0, ""},
      {"   ", RZX_NOT_BUILTIN, 0, 0, ""},
      {"", RZX_STMT_NUM, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    RZ_STATEMENT* s = statement(c.text, c.asked, c.constant, &error);
    EXPECT_EQ(error, cp932(c.message));
    // Stops the test on a mismatch; the checks below may then rely on s being set when a statement
    // was expected.
    ASSERT_EQ(s != nullptr, c.made != 0);
    if (!s) continue;
    EXPECT_EQ(s->kind, c.made);
    // The source is the whole text, with the constant and the tab.
    EXPECT_STREQ(s->source, c.text);
    EXPECT_NE(s->tree, nullptr);
    // The cast reads "dynamic" through the INT layout for the remaining kinds, which relies on
    // their keeping that field in the same place. BOOL and BITMAP are left out; a BOOL statement
    // is read through its own type in the next test, where the field is 0.
    if (c.made != RZX_STMT_BOOL && c.made != RZX_STMT_BITMAP) {
      EXPECT_EQ(reinterpret_cast<RZ_STMT_INT_T*>(s)->dynamic, 1);
    }
  }
}

TEST_F(Parser, ConstantBeforeTheTab) {
  std::string error;
  // The constant goes into the statement and the text after the tab into the tree. Zero is a good
  // case for it, as it must be accepted as a given constant and not be taken for a missing one.
  auto* i = reinterpret_cast<RZ_STMT_INT_T*>(statement("0\tif(salary > 1, 255, 0)", RZX_STMT_INT, 1, &error));
  ASSERT_NE(i, nullptr) << error;
  EXPECT_EQ(i->constant, 0);
  EXPECT_EQ(dump(i->h.tree), "IF_NUM(NUM_GT(COL_NUM(3, 0, 0), CONST_NUM(1)), CONST_NUM(255), CONST_NUM(0))");
  // The class left by a numeric expression; the time expression below leaves 5.
  EXPECT_EQ(pc_.value_class, 2);

  auto* s = reinterpret_cast<RZ_STMT_STR_T*>(statement("Arial\tif(salary > 1, 'Courier', name)", RZX_STMT_STR, 1, &error));
  ASSERT_NE(s, nullptr) << error;
  EXPECT_STREQ(s->constant, "Arial");
  EXPECT_STREQ(s->h.source, "Arial\tif(salary > 1, 'Courier', name)");
  // The width comes from the wider branch of the IF: the column name has length 21, the literal
  // 'Courier' 7 characters.
  EXPECT_EQ(pc_.display_width, 21);

  auto* t = reinterpret_cast<RZ_STMT_TIME_T*>(statement("10:20:30\tstart", RZX_STMT_TIME, 1, &error));
  ASSERT_NE(t, nullptr) << error;
  EXPECT_EQ(t->constant.hour, 10);
  EXPECT_EQ(pc_.value_class, 5);

  auto* b = reinterpret_cast<RZ_STMT_BOOL_T*>(statement("yes\tsalary > 1", RZX_STMT_BOOL, 1, &error));
  ASSERT_NE(b, nullptr) << error;
  // The word "yes" is read as true. A boolean statement keeps "dynamic" at 0 although it has an
  // expression.
  EXPECT_EQ(b->constant, 1);
  EXPECT_EQ(b->dynamic, 0);
}

TEST_F(Parser, ListsKeepEachElementsText) {
  // The blanks around the commas are uneven on purpose: an element's source has to lose them at
  // both ends, so ",name ," gives "name", while the blanks inside "salary * 2" stay.
  pc_.text = "salary * 2,name ,  hired, salary > 1, start";
  char error[256];
  auto* list = reinterpret_cast<RZ_STMT_LIST_T*>(rzParseExprList(&pc_, error));
  ASSERT_NE(list, nullptr) << error;
  EXPECT_EQ(list->kind, RZX_LIST);
  EXPECT_STREQ(list->source, pc_.text);
  ASSERT_EQ(list->count, 5);
  const struct {
    const char* text;
    uint16_t kind;
  } elements[] = {{"salary * 2", RZX_STMT_NUM}, {"name", RZX_STMT_STR}, {"hired", RZX_STMT_DATETIME},
                  {"salary > 1", RZX_STMT_BOOL}, {"start", RZX_STMT_TIME}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(list->elements[i]->source, elements[i].text);
    EXPECT_EQ(list->elements[i]->kind, elements[i].kind);
  }
  // A list element has no constant part, so its constant is the null number.
  EXPECT_EQ(reinterpret_cast<RZ_STMT_NUM_T*>(list->elements[0])->constant, RZ_NULL_NUMBER);
  // The class of a number, as for the first element; the last one, start, is a time and would have
  // left 5.
  EXPECT_EQ(pc_.value_class, 2);
  // Through the statement compile, and an empty text.
  pc_.text = "dept";
  // The list kind sends the general entry point to the list parser, so even a single name comes
  // back as a list.
  EXPECT_EQ(rzParseStatement(&pc_, RZX_LIST, 1, error)->kind, RZX_LIST);
  pc_.text = "  ";
  EXPECT_EQ(rzParseExprList(&pc_, error), nullptr);
  EXPECT_STREQ(error, "");
  // A comma must be followed by an element; the good one before it is not returned.
  pc_.text = "salary,)";
  EXPECT_EQ(rzParseExprList(&pc_, error), nullptr);
  EXPECT_EQ(std::string(error), cp932("式は適切ではありません。"));
}

// A bare "a" or "d" after a key is dropped from its source, while a written-out direction stays:
// "dept d" gives "dept", but "salary * 2 descending" keeps its last word. Without a direction the
// order is ascending.
TEST_F(Parser, SortKeys) {
  const struct {
    const char* text;
    // Decides about a trailing comma: "dept," gives null with 0 and the one key with 1. An empty
    // text gives null either way.
    int allow_empty;
    // A key of a kind that cannot be sorted gives null when it comes first, but after a good key
    // the keys read so far are returned: "dept, bitmap(name)" yields dept. Text that cannot be
    // parsed, as in "dept nosuchcolumn", drops everything.
    std::vector<std::pair<std::string, int>> keys;  // empty: null
  } cases[] = {
      {"dept A, salary D", 0, {{"dept", 0}, {"salary", 1}}},
      {"salary * 2 descending,dept", 0, {{"salary * 2 descending", 1}, {"dept", 0}}},
      {"len(name) \x8d\x7e\x8f\x87, hired \x8f\xb8\x8f\x87", 0, {{"len(name) \x8d\x7e\x8f\x87", 1}, {"hired \x8f\xb8\x8f\x87", 0}}},
      {"dept d", 0, {{"dept", 1}}},
      {"", 0, {}},
      {"", 1, {}},
      {"dept,", 0, {}},
      {"dept,", 1, {{"dept", 0}}},
      {"bitmap(name), dept", 0, {}},
      {"dept, bitmap(name)", 0, {{"dept", 0}}},
      // Keys one after another without ",", as the sort dialog writes them.
      {"dept d salary a ", 0, {{"dept", 1}, {"salary", 0}}},
      {"len(name) d dept", 1, {{"len(name)", 1}, {"dept", 0}}},
      {"dept d )", 1, {}},
      {"dept nosuchcolumn", 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    RZ_SORT_SOURCE source{pool_, nullptr, c.text, &pc_, c.allow_empty};
    RZ_SORT_KEYS* keys = rzParseSortKeys(&source);
    if (c.keys.empty()) {
      EXPECT_EQ(keys, nullptr);
      continue;
    }
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->count, c.keys.size());
    for (size_t i = 0; i < c.keys.size(); ++i) {
      // The right side is a std::string, so this compares characters and not pointers.
      EXPECT_EQ(keys->keys[i].statement->source, c.keys[i].first);
      EXPECT_EQ(keys->keys[i].descending, c.keys[i].second);
    }
  }
}

TEST_F(Parser, LookupNameWithoutRegardToCase) {
  // Names are compared whole, so "sums" does not match "sum". "between" gives the number form,
  // which the operator reader replaces once the kind of the lower bound is known.
  EXPECT_EQ(rzLookupName("Sum", rzFunctionNames, rzFunctionNamesCount), RZX_SUM);
  EXPECT_EQ(rzLookupName("cumpct", rzFunctionNames, rzFunctionNamesCount), RZX_CUMPCT);
  EXPECT_EQ(rzLookupName("sums", rzFunctionNames, rzFunctionNamesCount), RZX_NOT_BUILTIN);
  EXPECT_EQ(rzLookupName("between", rzOperatorNames, rzOperatorNamesCount), RZX_BETWEEN_NUM);
  // Pins the size of the table: adding or removing a function name has to be matched here.
  EXPECT_EQ(rzFunctionNamesCount, 114);
}


// The session's function search, answered by the test: the name and the
// argument types it was asked with, and the answer it gives.
struct Search {
  // Reset before each case, so the counters and types belong to a single parse.
  std::string name;
  std::vector<uint16_t> types;
  uint16_t return_type = 0;
  // 1 means that no function was found, and is the default. 0 is success; another value, such as
  // 2, comes with call information but still makes the parse fail.
  uint32_t status = 1;
  int searched = 0;
  int freed = 0;
} g_search;
// Its address serves as the call information handle; the content is not used.
char g_call_information;

}  // namespace

// The session's function search, stood in for by the test.
extern "C" KVEXPORT struct OB_FUNCCALL_INFO* KVAPI ob_func_search(struct obThis*, const char* name,
                                                                   const uint16_t* arg_types, uint32_t arg_count,
                                                                   uint16_t* ret_type, uint32_t* reason) {
  ++g_search.searched;
  g_search.name = name;
  // Copied, because the array belongs to the caller and the test looks at the types after the
  // parse has returned.
  g_search.types.assign(arg_types, arg_types + arg_count);
  *ret_type = g_search.return_type;
  *reason = g_search.status;
  // Null goes with status 1 alone. With status 2 the caller still receives a handle and has to
  // give it back.
  return g_search.status == 1 ? nullptr : reinterpret_cast<struct OB_FUNCCALL_INFO*>(&g_call_information);
}

// Checks that the handle given back is the one the search returned, and counts it so that a leak
// or a double release shows up.
extern "C" KVEXPORT void KVAPI ob_del_funccall_info(struct obThis*, struct OB_FUNCCALL_INFO* info) {
  EXPECT_EQ(info, reinterpret_cast<struct OB_FUNCCALL_INFO*>(&g_call_information));
  ++g_search.freed;
}

namespace {

// The argument kinds reach the search as type codes: 4 number, 6 string, 7 boolean, 13 time, 14
// date. The return type coming back chooses the call opcode: 6 and 18 both make CALL_STR, and 11
// has no opcode and gives message 14. A function that is not found gives neither a tree nor a
// message.
TEST_F(Parser, ScriptFunctionsThroughTheSession) {
  const struct {
    const char* text;
    uint16_t return_type;
    uint32_t status;
    uint16_t id;       // the parse's message; 0 when none
    const char* tree;  // null: nothing parsed
    std::vector<uint16_t> types;
  } cases[] = {
      {"Net_Pay(salary, name, salary > 1, start, hired)", 4, 0, 0, "CALL_NUM(\"net_pay\", 5, [COL_NUM(3, 0, 0), COL_STR(2, 0, 0), NUM_GT(COL_NUM(3, 0, 0), CONST_NUM(1)), COL_TIME(5, 0, 0), COL_DATE(4, 0, 0)])", {4, 6, 7, 13, 14}},
      {"f()", 6, 0, 0, "CALL_STR(\"f\", 0, [])", {}},
      {"f(1)", 18, 0, 0, "CALL_STR(\"f\", 1, [CONST_NUM(1)])", {4}},
      {"f(1)", 7, 0, 0, "CALL_BOOL(\"f\", 1, [CONST_NUM(1)])", {4}},
      {"f(1)", 14, 0, 0, "CALL_DATE(\"f\", 1, [CONST_NUM(1)])", {4}},
      {"f(1)", 13, 0, 0, "CALL_TIME(\"f\", 1, [CONST_NUM(1)])", {4}},
      {"f(1)", 11, 0, 14, nullptr, {4}},
      {"f('x')", 4, 2, 14, nullptr, {6}},
      {"f(1)", 4, 1, 0, nullptr, {4}},
      {"f(1", 4, 0, 13, nullptr, {}},
  };
  int call = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Several cases share the text "f(1)"; the running number tells them apart in a failure
    // report.
    SCOPED_TRACE(++call);
    pc_.runtime_context = reinterpret_cast<struct obThis*>(&g_search);
    g_search = Search{};
    g_search.return_type = c.return_type;
    g_search.status = c.status;
    Outcome o = parse(c.text);
    EXPECT_EQ(o.error_id, c.id);
    EXPECT_EQ(dump(o.tree), c.tree ? c.tree : "<null>");
    // The closing parenthesis is missing here, so the call is incomplete and the search record is
    // not compared.
    if (c.id == 13) continue;
    EXPECT_EQ(g_search.types, c.types);
    // One release per handle: with status 1 there is nothing to free, while a refused function
    // (status 2, or return type 11) must be freed too.
    EXPECT_EQ(g_search.freed, c.status == 1 ? 0 : 1);
  }
  g_search = Search{};
  parse("Net_Pay(1)");
  EXPECT_EQ(g_search.name, "net_pay");
  // Without a session no script function is looked up.
  pc_.runtime_context = nullptr;
  g_search = Search{};
  // The name is then simply unknown, hence message 8 and not the 14 of a refused call.
  EXPECT_EQ(parse("f(1)").error_id, 8);
  EXPECT_EQ(g_search.searched, 0);
  // A name longer than the session's names finds none.
  pc_.runtime_context = reinterpret_cast<struct obThis*>(&g_search);
  // Set to succeed, so that the length of the name is what decides the next two parses.
  g_search.status = 0;
  g_search.return_type = 4;
  // 149 characters is the longest name accepted. One more gives message 14 before the search is
  // asked, which the counter, cleared in between, confirms.
  EXPECT_EQ(parse((std::string(149, 'g') + "(1)").c_str()).error_id, 0);
  g_search.searched = 0;
  EXPECT_EQ(parse((std::string(150, 'g') + "(1)").c_str()).error_id, 14);
  EXPECT_EQ(g_search.searched, 0);
}

}  // namespace

namespace {

// Every expression of the expressions corpus compiles: no attribute of it
// stays an unresolved placeholder.
TEST(ParserCorpus, EveryExpressionCompiles) {
  rzLibraryStart(GetModuleHandleA(nullptr));
  std::ifstream file(KV_SOURCE_DIR "/../writer/testdata/r8_expressions.rzs", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  char error[256] = "";
  RZ_INSTANCE* in = rzCompile(text.str().c_str(), error, nullptr, 0);
  ASSERT_NE(in, nullptr) << error;
  std::vector<std::pair<std::string, const RZ_STATEMENT*>> slots;
  RZ_ROW_STORE* store = in->row_store;
  ASSERT_NE(store, nullptr);
  // Columns are numbered from 1 and cellCount is one past the last, so entry 0 is skipped.
  for (int16_t c = 1; c < store->cellCount; ++c)
    slots.emplace_back(store->column[c].name, store->column[c].validation.statement);
  slots.emplace_back("filter", store->filter);
  for (const RZ_BAND* band : {in->header_bands, in->summary_band, in->footer_band, in->detail_band}) {
    // Unset band attributes are passed over here; the count below makes sure that none of the
    // expected ones went missing this way.
    if (band->color) slots.emplace_back("band color", static_cast<const RZ_STATEMENT*>(band->color));
    if (band->pointer) slots.emplace_back("band pointer", static_cast<const RZ_STATEMENT*>(band->pointer));
  }
  ASSERT_NE(in->groups, nullptr);
  slots.emplace_back("group header", static_cast<const RZ_STATEMENT*>(in->groups->header->color));
  slots.emplace_back("group trailer", static_cast<const RZ_STATEMENT*>(in->groups->trailer->color));
  // Without this a lost attribute would go unnoticed, since the loop below checks just what was
  // collected.
  EXPECT_EQ(slots.size(), 15u);
  for (const auto& [name, statement] : slots) {
    SCOPED_TRACE(name);
    ASSERT_NE(statement, nullptr);
    EXPECT_EQ(statement->flags & RZ_STMTF_UNRESOLVED, 0);
    EXPECT_NE(statement->tree, nullptr);
  }
  // Comes last because the collected statements belong to the instance.
  rzFree(in);
}

}  // namespace

namespace {

using rztest::BoxWatch;

// An instance's parse context over its row store: the names lower-cased in
// the columns, the old context given up when it is made again; a failed
// parse shown in a box unless the instance keeps quiet.
TEST(ParserInstance, ContextAndBoxes) {
  rzLibraryStart(GetModuleHandleA(nullptr));
  RZ_INSTANCE in;
  // The instance is built by hand on the stack, so its unset fields must be zero. It is taken down
  // by ending its pool and not by rzFree.
  memset(&in, 0, sizeof in);
  in.pool = kvstg_begin_nofast(0);
  in.group_count = 1;
  RZ_ROW_STORE* store = rzRowStoreMake(in.pool, nullptr, 2);
  ASSERT_NE(store, nullptr);
  // Writable arrays and not literals, because making the context lower-cases the column names in
  // place.
  char salary[] = "Salary", name[] = "NAME";
  store->column[1] = RZ_COLUMN{};
  store->column[1].name = salary;
  store->column[1].type = RZ_TYPE_NUMBER;
  store->column[1].length = 8;
  store->column[2] = RZ_COLUMN{};
  store->column[2].name = name;
  store->column[2].type = RZ_TYPE_CHAR;
  store->column[2].length = 31;
  in.row_store = store;

  rzInitParseContext(&in);
  RZ_PARSE_CONTEXT* first = in.parse_context;
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(salary, "salary");
  // Two columns give 3, counted as in the fixture above.
  EXPECT_EQ(first->column_count, 3);
  EXPECT_EQ(first->group_count, 1);
  // Upper case in the text still finds the column whose stored name is now lower case.
  RZ_STATEMENT* s = rzParseExpr(&in, "SALARY * 2 + sum(salary for group 1)", RZX_NOT_BUILTIN);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->kind, RZX_STMT_NUM);
  EXPECT_EQ(rzExprDisplayWidth(nullptr, s), 8);
  s = rzParseExpr(&in, "name + 'x'", RZX_STMT_STR);
  ASSERT_NE(s, nullptr);
  // A concatenation adds the widths: 31 for name and 1 for 'x'.
  EXPECT_EQ(first->display_width, 32);

  // Kinds 36 and 38 take a constant before a tab.
  auto* i = reinterpret_cast<RZ_STMT_INT_T*>(rzParseExpr(&in, "7\tsalary", RZX_STMT_INT));
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->constant, 7);

  {
    BoxWatch boxes;
    EXPECT_EQ(rzParseExpr(&in, "salary +", RZX_NOT_BUILTIN), nullptr);
    EXPECT_EQ(boxes.count, 1);
    // The caption used while the instance has no message title; once one is set below, it takes
    // this place.
    EXPECT_EQ(boxes.caption, "Rowscriber");
    EXPECT_EQ(boxes.text, cp932("式は適切ではありません。"));
    EXPECT_EQ(boxes.style, static_cast<UINT>(MB_ICONEXCLAMATION | MB_TASKMODAL));
    char title[] = "Payroll";
    in.message_title = title;
    rzParseExpr(&in, "upper(salary)", RZX_NOT_BUILTIN);
    EXPECT_EQ(boxes.caption, "Payroll");
    EXPECT_EQ(boxes.count, 2);
    const struct {
      // Three ways to keep an instance quiet, each tried alone: both fields are assigned in every
      // round, which clears the setting of the round before.
      uint32_t style, state2;
    } quiet[] = {{0x10, 0}, {0, RZ_SF2_NESTED}, {0, RZ_SF2_NO_USER_INTERFACE}};
    for (const auto& q : quiet) {
      in.style = q.style;
      in.state2 = q.state2;
      // Keeping quiet suppresses the box and not the failure: the caller still gets null.
      EXPECT_EQ(rzParseExpr(&in, "salary +", RZX_NOT_BUILTIN), nullptr);
    }
    EXPECT_EQ(boxes.count, 2);
  }

  // The pointer kept in "first" is not used from here on, as making the context again gives the
  // old one up.
  rzInitParseContext(&in);
  EXPECT_NE(in.parse_context, nullptr);
  EXPECT_NE(rzParseExpr(&in, "name", RZX_STMT_STR), nullptr);
  kvstg_end(in.pool);
}

}  // namespace

namespace {

// After a compile the instance's context no longer sees the compile's
// object hash, which ended with the compile.
TEST(ParserInstance, ParsesAfterTheCompile) {
  rzLibraryStart(GetModuleHandleA(nullptr));
  const char syntax[] =
      "release 7;\r\nheader(height=0 )\r\nsummary(height=0 )\r\nfooter(height=0 )\r\ndetail(height=60 )\r\n"
      "table(column=(type=number updatewhereclause=yes name=b dbname=\"b\" )\r\n )\r\n";
  char error[256] = "";
  RZ_INSTANCE* in = rzCompile(syntax, error, nullptr, 0);
  ASSERT_NE(in, nullptr) << error;
  // The next parse is meant to fail, and without this flag it would open a message box during the
  // test run.
  in->state2 |= RZ_SF2_NO_USER_INTERFACE;
  // No column is called "total", so the name goes on to the object lookup, which must cope with
  // the compile's hash being gone.
  EXPECT_EQ(rzParseExpr(in, "total + 1", RZX_NOT_BUILTIN), nullptr);
  // The columns are still found after the compile, so their lookup does not depend on the
  // compile's own storage.
  RZ_STATEMENT* s = rzParseExpr(in, "b + 1", RZX_NOT_BUILTIN);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->kind, RZX_STMT_NUM);
  rzFree(in);
}

}  // namespace
