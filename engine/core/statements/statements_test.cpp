// Statements made without the expression parser: defaults, column
// references, constants, sizes and release.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "core/api/rzexpr.h"
#include "kvstg.h"

namespace {

// A parse context over its own pool with a table of the given column
// types (names "c1", "c2", ...; a null name for type 0x7F).
struct Context {
  // Holds pointers into the arrays below, so a Context must stay where it was built: a copy would
  // still point at the old arrays, and its destructor would end the same pool again.
  RZ_PARSE_CONTEXT pc;
  RZ_PARSE_COLUMN columns[8];
  // Room for a letter, up to two digits and the terminator. Nothing checks the number of types, so
  // pass at most eight.
  char names[8][4];
  RZ_INSTANCE instance;
  explicit Context(std::initializer_list<uint8_t> types = {}) {
    memset(&pc, 0, sizeof pc);
    memset(columns, 0, sizeof columns);
    memset(&instance, 0, sizeof instance);
    pc.pool = kvstg_begin_nofast(0);
    // Release takes the instance and parsing takes the parse context, so both must name the same
    // pool.
    instance.pool = pc.pool;
    uint32_t n = 0;
    for (uint8_t t : types) {
      snprintf(names[n], sizeof names[n], "c%u", n + 1);
      // Columns are numbered from 1 but stored from 0: the first type lands in columns[0] as "c1"
      // with number 1.
      columns[n] = {t, 0, names[n], n + 1, 10};
      ++n;
    }
    pc.columns = columns;
    // One more than the number of columns, so valid numbers are those below it: seven types give
    // 8, and no types give 1.
    pc.column_count = static_cast<int16_t>(n + 1);
  }
  // Most tests never release their statements and leave them to the pool, so no statement may be
  // used once its Context is gone.
  ~Context() { kvstg_end(pc.pool); }
  RZ_STATEMENT* parse(const char* text, uint16_t kind, int constant = 1) {
    pc.text = text;
    // Starts as "x" so that the check for an empty message proves the parser cleared the buffer;
    // one it never touched would fail.
    char error[256] = "x";
    RZ_STATEMENT* s = rzParseStatement(&pc, kind, constant, error);
    EXPECT_STREQ(error, "");
    return s;
  }
};

TEST(Statements, DefaultStatementsByKind) {
  struct Default {
    uint16_t kind, made;
    uint8_t value_class;
    int16_t width;
  };
  // The kind made equals the kind asked for except for RZX_NOT_BUILTIN, which becomes
  // RZX_STMT_ANY.
  const Default cases[] = {
      {RZX_STMT_BOOL, RZX_STMT_BOOL, 1, 10}, {RZX_STMT_INT, RZX_STMT_INT, 2, 8},
      {RZX_STMT_STR, RZX_STMT_STR, 1, 10},   {RZX_STMT_FORMAT, RZX_STMT_FORMAT, 1, 10},
      {RZX_STMT_POINTER, RZX_STMT_POINTER, 1, 10}, {RZX_NOT_BUILTIN, RZX_STMT_ANY, 2, 8},
      {RZX_LIST, RZX_LIST, 1, 10},           {RZX_STMT_NUM, RZX_STMT_NUM, 2, 8},
  };
  for (const Default& c : cases) {
    SCOPED_TRACE(c.kind);
    // A new Context for each case keeps the class and width set by one kind from satisfying the
    // checks of the next.
    Context ctx;
    ctx.pc.text = "some text";
    RZ_STATEMENT* s = rzMakeDefaultStatement(&ctx.pc, c.kind);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, c.made);
    EXPECT_EQ(s->flags, 0);
    EXPECT_STREQ(s->source, "some text");
    // The source must be a copy, because the caller's text may change or go away before the
    // statement does.
    EXPECT_NE(s->source, ctx.pc.text);
    EXPECT_EQ(s->tree, nullptr);
    EXPECT_EQ(ctx.pc.value_class, c.value_class);
    EXPECT_EQ(ctx.pc.display_width, c.width);
  }
  Context ctx;
  ctx.pc.text = "t";
  const RZ_STMT_BOOL_T* b = reinterpret_cast<RZ_STMT_BOOL_T*>(rzMakeDefaultStatement(&ctx.pc, RZX_STMT_BOOL));
  EXPECT_EQ(b->constant, 1);
  EXPECT_EQ(b->cached, 1);
  const RZ_STMT_STR_T* t = reinterpret_cast<RZ_STMT_STR_T*>(rzMakeDefaultStatement(&ctx.pc, RZX_STMT_STR));
  EXPECT_EQ(t->dynamic, 1);
  EXPECT_EQ(t->constant, nullptr);
}

TEST(Statements, ColumnReferencesByType) {
  Context ctx({1, 2, 3, 4, 5, 11, 7});
  struct Ref {
    uint32_t column;
    uint16_t kind, opcode;
  };
  // Types 3, 4 and 5 all give a datetime statement, and only the opcode in the tree tells them
  // apart. Type 11 is read as a number just like type 2.
  const Ref cases[] = {{1, RZX_STMT_STR, RZX_COL_STR},      {2, RZX_STMT_NUM, RZX_COL_NUM},
                       {3, RZX_STMT_DATETIME, RZX_COL_DATETIME}, {4, RZX_STMT_DATETIME, RZX_COL_DATE},
                       {5, RZX_STMT_DATETIME, RZX_COL_TIME}, {6, RZX_STMT_NUM, RZX_COL_NUM}};
  for (const Ref& c : cases) {
    SCOPED_TRACE(c.column);
    RZ_STATEMENT* s = rzMakeColumnRef(&ctx.pc, c.column);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, c.kind);
    EXPECT_EQ(s->source, "c" + std::to_string(c.column));
    const RZ_COLUMN_REF* ref = static_cast<const RZ_COLUMN_REF*>(s->tree);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->opcode, c.opcode);
    EXPECT_EQ(ref->column, c.column);
    EXPECT_EQ(ref->original, 0);
    EXPECT_EQ(ref->row_offset, 0);
  }
  EXPECT_EQ(rzMakeColumnRef(&ctx.pc, 7), nullptr);  // a blob has no reference
  // Column numbers run from 1 to 7 here, so 0 and 8 test the first number outside each end.
  EXPECT_EQ(rzMakeColumnRef(&ctx.pc, 0), nullptr);
  EXPECT_EQ(rzMakeColumnRef(&ctx.pc, 8), nullptr);
}

TEST(Statements, AColumnWithoutALetterNameIsWrittenByNumber) {
  Context ctx({1, 1, 1});
  // The parse context points at this same array, so names changed after construction are seen by
  // the calls below.
  ctx.columns[0].name = nullptr;
  char digit[] = "1st";
  ctx.columns[1].name = digit;
  // The first byte lies above the ASCII range and still counts as a letter, so this name is
  // written as it stands, while a leading digit or a null name falls back to the number.
  char kanji[] = "\x95\x5c";
  ctx.columns[2].name = kanji;
  EXPECT_STREQ(rzMakeColumnRef(&ctx.pc, 1)->source, "#1");
  EXPECT_STREQ(rzMakeColumnRef(&ctx.pc, 2)->source, "#2");
  EXPECT_STREQ(rzMakeColumnRef(&ctx.pc, 3)->source, kanji);
}

TEST(Statements, ConstantsUnderTheConstantOption) {
  Context ctx;
  const RZ_STMT_INT_T* i = reinterpret_cast<RZ_STMT_INT_T*>(ctx.parse("-255", RZX_STMT_INT));
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->constant, -255);
  EXPECT_EQ(i->dynamic, 1);
  EXPECT_STREQ(i->h.source, "-255");
  EXPECT_EQ(ctx.pc.value_class, 2);

  const RZ_STMT_STR_T* s = reinterpret_cast<RZ_STMT_STR_T*>(ctx.parse("Arial", RZX_STMT_STR));
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->constant, "Arial");
  // The constant and the source hold equal text in separate storage, so neither may be assumed to
  // stand in for the other.
  EXPECT_NE(s->constant, s->h.source);

  const char* const truths[] = {"yes", "TRUE", "1"};
  for (const char* t : truths) EXPECT_EQ(reinterpret_cast<RZ_STMT_BOOL_T*>(ctx.parse(t, RZX_STMT_BOOL))->constant, 1) << t;
  // Text that is no known truth word is not an error: "y" and the empty text give 0, and parse
  // still expects an empty message.
  const char* const falsehoods[] = {"no", "0", "y", ""};
  for (const char* t : falsehoods)
    EXPECT_EQ(reinterpret_cast<RZ_STMT_BOOL_T*>(ctx.parse(t, RZX_STMT_BOOL))->constant, 0) << t;

  const RZ_STMT_TIME_T* t = reinterpret_cast<RZ_STMT_TIME_T*>(ctx.parse("10:20:30", RZX_STMT_TIME));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->constant.hour, 10);
  EXPECT_EQ(t->constant.minute, 20);
  EXPECT_EQ(ctx.pc.value_class, 5);
}

TEST(Statements, NodeSizesByKind) {
  // Sizes are written as plain numbers, not sizeof, so a change to a node's layout fails here.
  const struct {
    uint16_t kind;
    uint32_t size;
  } cases[] = {{RZX_STMT_BOOL, 20}, {RZX_STMT_NUM, 36}, {RZX_STMT_INT, 28},     {RZX_STMT_STR, 24},
               {RZX_STMT_FORMAT, 28}, {RZX_STMT_DATE, 40}, {RZX_STMT_DATETIME, 40}, {RZX_STMT_BITMAP, 16},
               {RZX_STMT_POINTER, 28}, {RZX_STMT_ANY, 16}, {RZX_COL_STR, 10}};
  for (const auto& c : cases) {
    // Twenty 16-bit units make 40 bytes, enough for the largest size in the table; all but the
    // kind is zero.
    uint16_t node[20] = {c.kind};
    EXPECT_EQ(rzExprNodeSize(node), c.size) << c.kind;
  }
  RZ_STMT_LIST_T list = {};
  list.kind = RZX_LIST;
  list.count = 3;
  EXPECT_EQ(rzExprNodeSize(&list), 24u);
}

TEST(Statements, ReleaseLeavesSharedStatementsAlone) {
  Context ctx;
  RZ_STMT_STR_T* shared = reinterpret_cast<RZ_STMT_STR_T*>(ctx.parse("a", RZX_STMT_STR));
  // Marked by hand after parsing. The release must then do nothing, which the reads of the kind
  // and the constant afterwards rely on.
  shared->shared = 1;
  rzExprFree(&ctx.instance, shared);
  EXPECT_EQ(shared->h.kind, RZX_STMT_STR);
  EXPECT_STREQ(shared->constant, "a");

}

TEST(Statements, ReleaseFreesWhatAStatementOwns) {
  // Run under the sanitizer build, a release of a text or tree that is not
  // the statement's own, or one released twice, fails here.
  Context table({2});
  // The reference owns a tree besides its source, whereas the parsed statements below carry
  // constants, so the releases cover different kinds of owned parts.
  rzExprFree(&table.instance, rzMakeColumnRef(&table.pc, 1));
  rzExprFree(&table.instance, table.parse("Arrow!", RZX_STMT_POINTER));
  rzExprFree(&table.instance, table.parse("x", RZX_STMT_STR));
  // Releasing null must be harmless, so callers can pass on a statement that was never made.
  rzExprFree(&table.instance, nullptr);
}

}  // namespace
