// The tree operations over trees built by hand: node sizes and result
// kinds, the name tables, dump, copies, release, binding, display widths,
// row offsets, the collectors and aggregate detection.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/api/rzexprtree.h"
#include "core/api/rzparser.h"
#include "core/api/rztext.h"
#include "kvstg.h"
#include "rows/api/rzrowstore.h"

namespace {

// An instance over its own pool with a row store, and makers of nodes.
struct Trees {
  RZ_INSTANCE instance;
  RZ_ROW_STORE* store;  // without columns
  RZ_GROUP group;
  RZ_PARSE_CONTEXT context;
  RZ_PARSE_COLUMN columns[3];
  char name_column[5] = "name";
  Trees() {
    // Zeroing leaves the page, object and group aggregate lists null, as the memset of the store
    // below does for the table's list. A list that a test finds there was therefore made by
    // binding.
    memset(&instance, 0, sizeof instance);
    memset(&group, 0, sizeof group);
    memset(&context, 0, sizeof context);
    instance.pool = kvstg_begin_nofast(0);
    store = static_cast<RZ_ROW_STORE*>(kvstg_alc(instance.pool, sizeof(RZ_ROW_STORE), nullptr));
    memset(store, 0, sizeof(RZ_ROW_STORE));
    instance.row_store = store;
    instance.groups = &group;  // one group, level 0
    // Column 1 a string of 10 characters, 2 a number, 3 a string of 20000.
    columns[0] = {1, 0, name_column, 1, 10};
    columns[1] = {2, 0, nullptr, 2, 0};
    columns[2] = {1, 0, nullptr, 3, 20000};
    context.columns = columns;
    context.column_count = 4;
  }
  // Many tests leave copies and source trees unreleased; they stay in the pool until it ends here.
  // Tests that check for leaks compare blocks() instead.
  ~Trees() { kvstg_end(instance.pool); }

  // Serves as the leak check: a test takes the count before an operation and expects the same
  // count after the release. Whatever the test itself builds must exist before the first count, or
  // be released before the second.
  DWORD blocks() {
    KVSTG_STAT stat;
    kvstg_stat(instance.pool, &stat);
    return stat.blocks_in_use;
  }
  // The block is zeroed before the opcode goes in, so operands a test does not set read as null or
  // 0. The size is the whole node, including the 4 bytes in front of the first operand.
  void* node(uint16_t opcode, uint32_t size) {
    void* n = kvstg_alc(instance.pool, size, nullptr);
    memset(n, 0, size);
    *static_cast<uint16_t*>(n) = opcode;
    return n;
  }
  template <typename T>
  static void put(void* n, uint32_t offset, T value) {
    // Copied bytewise because offsets do not follow the alignment of the value, as with a double
    // at offset 4. A pointer has to take 4 bytes here: bin() puts its operands at 4 and 8, and a
    // wider one would run into its neighbour.
    memcpy(static_cast<char*>(n) + offset, &value, sizeof value);
  }
  template <typename T>
  static T get(const void* n, uint32_t offset) {
    T value;
    memcpy(&value, static_cast<const char*>(n) + offset, sizeof value);
    return value;
  }
  // The column number is at 4 and the row offset at 8. The 16 bits at 6 stay zero and show up as
  // the middle 0 in dumps such as COL_NUM(2, 0, -1).
  void* col(uint16_t opcode, uint16_t column, int16_t offset = 0) {
    void* n = node(opcode, 10);
    put<uint16_t>(n, 4, column);
    put<int16_t>(n, 8, offset);
    return n;
  }
  void* num(double value) {
    void* n = node(RZX_CONST_NUM, 12);
    put(n, 4, value);
    return n;
  }
  RZ_COUNTED_TEXT* counted(const char* text) {
    size_t length = strlen(text);
    // The 5 extra bytes are the 4-byte count in front of the text and the terminator behind it, so
    // "abc" takes 8 bytes.
    RZ_COUNTED_TEXT* t = static_cast<RZ_COUNTED_TEXT*>(kvstg_alc(instance.pool, 5 + length, nullptr));
    t->count = 1;
    memcpy(t->text, text, length + 1);
    return t;
  }
  void* str(const char* text) {
    void* n = node(RZX_CONST_STR, 8);
    // The node takes over the single reference that counted() starts with, so releasing the node
    // frees the text unless a shared copy holds it too.
    put(n, 4, counted(text));
    return n;
  }
  void* un(uint16_t opcode, void* operand) {
    void* n = node(opcode, 8);
    put(n, 4, operand);
    return n;
  }
  void* bin(uint16_t opcode, void* left, void* right) {
    void* n = node(opcode, 12);
    put(n, 4, left);
    put(n, 8, right);
    return n;
  }
  void* tri(uint16_t opcode, void* a, void* b, void* c) {
    void* n = node(opcode, 16);
    put(n, 4, a);
    put(n, 8, b);
    put(n, 12, c);
    return n;
  }
  // The range is an aggregate list selector: a negative constant for table, page or object,
  // otherwise a group level counted from 0. A distinct node, when given, sits at 8 between
  // argument and range.
  void* agg(uint16_t opcode, void* argument, int16_t range = RZ_RANGE_ALL, void* distinct = nullptr) {
    void* n = node(opcode, 16);
    put(n, 4, argument);
    put(n, 8, distinct);
    put(n, 12, range);
    return n;
  }
  char* text(const char* t) { return kvstg_strdup(instance.pool, t, nullptr); }
  // The texts are duplicated into the pool because releasing the statement frees them; passing
  // literals straight in would hand the pool memory it never allocated. The tree is taken as it is
  // and belongs to the statement from then on.
  RZ_STMT_STR_T* stmt_str(const char* source, void* tree, const char* cached, const char* constant) {
    RZ_STMT_STR_T* s = static_cast<RZ_STMT_STR_T*>(node(RZX_STMT_STR, sizeof(RZ_STMT_STR_T)));
    s->h.source = text(source);
    s->h.tree = tree;
    s->cached = cached ? text(cached) : nullptr;
    s->constant = constant ? text(constant) : nullptr;
    return s;
  }
  // Only the pointer to the name is stored, so it must outlive the node; the tests pass literals.
  // The argument count is at 8 and the arguments follow from 12, which makes a call with 3
  // arguments 24 bytes long.
  void* call(uint16_t opcode, const char* name, std::vector<void*> arguments) {
    void* n = node(opcode, 12 + 4 * static_cast<uint32_t>(arguments.size()));
    put(n, 4, name);
    put<uint16_t>(n, 8, static_cast<uint16_t>(arguments.size()));
    for (size_t i = 0; i < arguments.size(); ++i) put(n, 12 + 4 * static_cast<uint32_t>(i), arguments[i]);
    return n;
  }
  std::string dump(const void* tree) {
    char* text = rzExprDump(instance.pool, nullptr, tree);
    std::string result = text ? text : "(no memory)";
    // The dump is itself a block of the pool. Giving it back here lets tests dump trees between
    // two block counts without disturbing the difference.
    kvstg_fee(instance.pool, text);
    return result;
  }
  RZ_AGGR_LIST* table_list() { return static_cast<RZ_AGGR_LIST*>(store->aggrList); }
  // Releases every entry of the list and the list.
  void free_list(RZ_AGGR_LIST* list) {
    if (!list) return;
    // The list owns the aggregate nodes that binding moved into it, while the bound trees hold
    // only references by index. Releasing a tree therefore does not release its aggregates, and a
    // leak check needs this call as well.
    for (int16_t i = 0; i < list->count; ++i) rzExprFree(&instance, list->entries[i]);
    kvstg_fee(instance.pool, list);
  }
};

// Fixed forms have one size per opcode, and variable forms add 4 bytes per slot to their fixed
// part. Opcodes the tables do not know, such as 9999, answer with size 40 and kind 8.
TEST(ExprTree, NodeSizesAndResultKinds) {
  Trees t;
  const struct {
    uint16_t opcode;
    uint16_t count;  // the u16 of a variable form
    uint32_t size;
    uint16_t kind;
  } cases[] = {
      {RZX_NUM_LT, 0, 12, 3},        {RZX_COL_DATETIME, 0, 10, 6}, {RZX_CONST_STR, 0, 8, 0},
      {RZX_CONST_TIME, 0, 16, 5},    {RZX_STMT_BOOL, 0, 20, 3},    {RZX_STMT_INT, 0, 28, 8},
      {RZX_STMT_FORMAT, 0, 28, 8},   {RZX_STMT_TIME, 0, 40, 5},    {RZX_STMT_DATETIME, 0, 40, 6},
      {RZX_STMT_BITMAP, 0, 16, 7},   {RZX_STMT_POINTER, 0, 28, 0}, {RZX_STMT_ANY, 0, 16, 8},
      {RZX_PERCENT, 0, 40, 1},       {RZX_CUMMIN, 0, 40, 8},       {64, 0, 40, 8},
      {219, 0, 40, 8},               {272, 0, 40, 8},              {9999, 0, 40, 8},
      {RZX_AGGREF, 0, 8, 8},         {RZX_CUMREF, 0, 8, 8},        {RZX_IF_BITMAP, 0, 16, 8},
      {RZX_ISDATETIME, 0, 8, 8},     {RZX_OP167, 0, 10, 8},        {RZX_GETROW, 0, 6, 1},
      {RZX_TODAY, 0, 4, 6},          {RZX_NOW, 0, 4, 5},           {RZX_REPLACE, 0, 20, 0},
      {RZX_LARGE_TIME, 0, 24, 5},    {RZX_XTABMAX_STR, 0, 8, 0},   {RZX_XTABMIN3_DATE, 0, 16, 6},
      {RZX_ARG_TIME, 0, 6, 5},       {RZX_LIKE, 0, 16, 3},         {RZX_STRCOL_EQ_CONST, 0, 12, 3},
      {RZX_CALL_DATE, 3, 24, 6},     {RZX_CALL_BOOL, 0, 12, 3},    {RZX_LIST, 2, 20, 8},
      {RZX_VALUELIST, 5, 28, 0},     {RZX_LIST, 0, 12, 8},     {RZX_CASE_TIME, 2, 32, 5},    {RZX_CASE_STR, 0, 16, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opcode);
    unsigned char block[64] = {};
    memcpy(block, &c.opcode, 2);
    // The variable forms keep their count in different places: a value list at 4, a CASE at 12,
    // lists and calls at 8. A CASE has two slots per count after 16 fixed bytes, so a count of 2
    // gives 16 + 2 * 8 = 32, while a value list of 5 gives 8 + 5 * 4 = 28.
    uint32_t count_at = c.opcode == RZX_VALUELIST ? 4 : c.opcode >= RZX_CASE_NUM && c.opcode <= RZX_CASE_TIME ? 12 : 8;
    memcpy(block + count_at, &c.count, 2);
    EXPECT_EQ(rzExprNodeSize(block), c.size);
    EXPECT_EQ(rzExprResultType(block), c.kind);
  }
  // Kinds read from the node: a null node, a list by its first element, a
  // value list by its stored kind, a WHEN form by its operand.
  EXPECT_EQ(rzExprResultType(nullptr), 8);
  // The 16 bytes are the 12 fixed ones plus one element slot. In the table above, lists without
  // elements or with null elements gave kind 8; here the number statement makes it 1.
  RZ_STMT_LIST_T* list = static_cast<RZ_STMT_LIST_T*>(t.node(RZX_LIST, 16));
  list->count = 1;
  list->elements[0] = static_cast<RZ_STATEMENT*>(t.node(RZX_STMT_NUM, 36));
  EXPECT_EQ(rzExprResultType(list), 1);
  void* values = t.node(RZX_VALUELIST, 8);
  // The kind is stored at 6, right behind the count at 4. The count stays 0, so the answer cannot
  // come from an element.
  Trees::put<uint16_t>(values, 6, 6);
  EXPECT_EQ(rzExprResultType(values), 6);
  EXPECT_EQ(rzExprResultType(t.un(RZX_WHEN_GE, t.str("a"))), 0);
  EXPECT_EQ(rzExprResultType(t.bin(RZX_WHEN_RANGE, t.col(RZX_COL_TIME, 1), nullptr)), 5);
}

// Several names may lead to one opcode, as "CumulativeSum" and "cumsum" do, and spellings in
// capitals or mixed case must be found. An unknown name, a near miss such as "sums" and the empty
// name all give -1.
TEST(ExprTree, NameTablesAnswerTheirOpcodes) {
  // The table sizes are pinned, so adding or removing a name means changing these numbers too.
  EXPECT_EQ(rzFunctionNamesCount, 114);
  EXPECT_EQ(rzOperatorNamesCount, 17);
  const struct {
    const char* name;
    bool function;
    int16_t code;
  } cases[] = {
      {"abs", true, RZX_ABS},          {"CumulativeSum", true, RZX_CUMSUM}, {"cumsum", true, RZX_CUMSUM},
      {"CUMPCT", true, RZX_CUMPCT},    {"time", true, RZX_TIME_STR},        {"case", true, RZX_CASE_NUM},
      {"year", true, RZX_YEAR},        {"crosstabmax", true, RZX_XTABMAX_NUM}, {"percent", true, RZX_PERCENT},
      {"sums", true, -1},              {"", true, -1},                      {"^", false, RZX_POW},
      {"and", false, RZX_AND},         {"Like", false, RZX_LIKE},           {"<>", false, RZX_NUM_NE},
      {">=", false, RZX_NUM_GE},       {"between", false, RZX_BETWEEN_NUM}, {"xor", false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.function) EXPECT_EQ(rzLookupWord(c.name, rzFunctionNames, rzFunctionNamesCount), c.code);
    else EXPECT_EQ(rzLookupWord(c.name, rzOperatorNames, rzOperatorNamesCount), c.code);
  }
}

TEST(ExprTree, DumpShowsEveryField) {
  Trees t;
  // A value list with one slot: count 1 at 4, kind 0 at 6 and the WHEN node at 8, which makes 12
  // bytes and dumps as VALUELIST(1, 0, [...]).
  void* when = t.node(RZX_VALUELIST, 12);
  Trees::put<uint16_t>(when, 4, 1);
  Trees::put(when, 8, t.un(RZX_WHEN_LT, t.num(0)));
  // With a count of 1 the CASE takes 16 + 8 = 24 bytes: the list of conditions goes in the slot at
  // 16 and its result in the slot at 20. The operand at 8 is left null to show that the dump
  // prints it.
  void* kase = t.node(RZX_CASE_STR, 24);
  Trees::put(kase, 4, t.col(RZX_COL_NUM, 2, -1));
  Trees::put<uint16_t>(kase, 12, 1);
  Trees::put<uint16_t>(kase, 14, 1);
  Trees::put(kase, 16, when);
  // The literal holds both kinds of quotes: counted texts are dumped in single quotes, so the
  // apostrophe is escaped and the double quotes are not.
  Trees::put(kase, 20, t.str("it's \"neg\""));
  RZ_STMT_STR_T* s = t.stmt_str("case(...)", kase, nullptr, "k");
  s->dynamic = 1;
  EXPECT_EQ(t.dump(s),
            "STMT_STR(\"case(...)\", CASE_STR(COL_NUM(2, 0, -1), null, 1, 1, [VALUELIST(1, 0, [WHEN_LT(CONST_NUM(0))]), "
            "CONST_STR('it\\'s \"neg\"')]), 1, 0, null, \"k\")");
  // The distinct node appears only as *, and - stands for none. Its own contents are not dumped,
  // so two aggregates that differ just in what they are distinct over look the same.
  EXPECT_EQ(t.dump(t.agg(RZX_SUM, t.col(RZX_COL_NUM, 1), 2, t.node(RZX_TODAY, 4))),
            "SUM(COL_NUM(1, 0, 0), *, 2)");
  EXPECT_EQ(t.dump(t.call(RZX_CALL_NUM, "f", {t.node(RZX_TODAY, 4)})), "CALL_NUM(\"f\", 1, [TODAY])");
  // Opcode 64 has no name, so the number is printed and the 40 bytes of the node are not
  // interpreted.
  EXPECT_EQ(t.dump(t.node(64, 40)), "#64");
}

TEST(ExprTree, CopyWithANameReplacesTheAtSignAndLeavesTheSource) {
  Trees t;
  RZ_STMT_STR_T* source =
      t.stmt_str("'total @' + name", t.bin(RZX_CONCAT, t.str("total @"), t.col(RZX_COL_STR, 1)), "c@", "k@");
  // Set so that the source's flag differs from what the copy must have: the 1 after the dynamic
  // field in the source's dump becomes 0 in the copy's.
  source->shared = 1;
  const std::string before = t.dump(source);
  EXPECT_EQ(before, "STMT_STR(\"'total @' + name\", CONCAT(CONST_STR('total @'), COL_STR(1, 0, 0)), 0, 1, \"c@\", \"k@\")");

  void* copy = rzExprCopy(&t.instance, source, "Q1");
  // The literal and the string statement's texts take the name, the source
  // text does not; the copy has one holder, so it is not shared.
  EXPECT_EQ(t.dump(copy), "STMT_STR(\"'total @' + name\", CONCAT(CONST_STR('total Q1'), COL_STR(1, 0, 0)), 0, 0, \"cQ1\", \"kQ1\")");
  EXPECT_EQ(t.dump(rzExprCopy(&t.instance, source, nullptr)), "STMT_STR(\"'total @' + name\", CONCAT(CONST_STR('total @'), "
                                                               "COL_STR(1, 0, 0)), 0, 0, \"c@\", \"k@\")");
  // Guards against a copy that replaces the @ in place, which would change a literal or a cached
  // text the source still uses.
  EXPECT_EQ(t.dump(source), before);

  // Every text and node is the copy's own: releasing the copy leaves the
  // pool as it was before it.
  DWORD blocks = t.blocks();
  void* again = rzExprCopy(&t.instance, source, "Q1");
  EXPECT_GT(t.blocks(), blocks);
  rzExprFree(&t.instance, again);
  EXPECT_EQ(t.blocks(), blocks);
}

TEST(ExprTree, ANodeThatCannotBeCopiedIsNullInTheCopy) {
  Trees t;
  RZ_AGGR_REF* ref = static_cast<RZ_AGGR_REF*>(t.node(RZX_AGGREF, 8));
  // 0xFFFF is RZ_RANGE_ALL seen as 16 unsigned bits, which is why references print 65535 where an
  // aggregate prints -1.
  ref->range = 0xFFFF;
  void* bound = t.bin(RZX_ADD, ref, t.col(RZX_COL_NUM, 2));
  EXPECT_EQ(t.dump(rzExprCopy(&t.instance, bound, nullptr)), "ADD(null, COL_NUM(2, 0, 0))");
  // The shared copy keeps the reference.
  EXPECT_EQ(t.dump(rzExprCopyShared(&t.instance, bound)), "ADD(AGGREF(65535, 0), COL_NUM(2, 0, 0))");
  const uint16_t refused[] = {RZX_STMT_ANY, RZX_CUMREF, RZX_PERCENT, 64};
  for (uint16_t opcode : refused) {
    SCOPED_TRACE(opcode);
    // 40 bytes are enough for each of the refused opcodes, whose sizes run from 8 to 40. The
    // parent NOT is copied all the same, so the refusal shows as a null operand and not as a
    // failed copy.
    void* tree = t.un(RZX_NOT, t.node(opcode, 40));
    EXPECT_EQ(t.dump(rzExprCopy(&t.instance, tree, nullptr)), "NOT(null)");
  }
  EXPECT_EQ(rzExprCopy(&t.instance, nullptr, "x"), nullptr);
}

TEST(ExprTree, ASharedCopyCountsTheLiteralsItShares) {
  // Source and shared copy released in either order: each release drops
  // one reference on the literal, the last one frees it, and no text of
  // the source is freed by the copy's release. A literal freed too early
  // shows as a count or text that changed.
  const std::string shared = "shared" + std::string(200, '.');
  for (bool source_first : {true, false}) {
    SCOPED_TRACE(source_first);
    Trees t;
    DWORD blocks = t.blocks();
    void* literal = t.str(shared.c_str());
    RZ_STMT_STR_T* source = t.stmt_str("'shared' + name", t.bin(RZX_CONCAT, literal, t.col(RZX_COL_STR, 1)), "c", "k");
    RZ_COUNTED_TEXT* text = Trees::get<RZ_COUNTED_TEXT*>(literal, 4);
    void* copy = rzExprCopyShared(&t.instance, source);
    ASSERT_NE(copy, nullptr);
    // One reference for the literal node of each tree: the copy makes its own node but points it
    // at the same counted text.
    EXPECT_EQ(text->count, 2u);
    const RZ_STMT_STR_T* c = static_cast<const RZ_STMT_STR_T*>(copy);
    // Source and cached text are borrowed: the copy has the same pointers without a count to keep
    // them alive. Only the nodes are its own, as the differing tree pointer shows.
    EXPECT_EQ(c->h.source, source->h.source);
    EXPECT_EQ(c->cached, source->cached);
    EXPECT_NE(c->h.tree, source->h.tree);
    EXPECT_EQ(t.dump(copy), t.dump(source));
    if (source_first) {
      // This frees the texts the copy borrowed, so from here on its source and cached pointers
      // must not be read. The checks turn to the literal, which the copy's reference keeps alive.
      rzExprFree(&t.instance, source);
      EXPECT_EQ(text->count, 1u);
      EXPECT_EQ(text->text, shared);
      rzExprFree(&t.instance, copy);
    } else {
      rzExprFree(&t.instance, copy);
      EXPECT_EQ(text->count, 1u);
      EXPECT_STREQ(source->h.source, "'shared' + name");
      EXPECT_STREQ(source->cached, "c");
      rzExprFree(&t.instance, source);
    }
    EXPECT_EQ(t.blocks(), blocks);
  }
}

// A shared copy owns every node it made, also one that holds nothing but
// zeros (a function without arguments, a row offset of 0): releasing the
// copy gives them all back.
TEST(ExprTree, ASharedCopyGivesBackItsEmptyNodes) {
  Trees t;
  void* source = t.bin(RZX_NUM_GT, t.node(RZX_GETROW, 6), t.node(RZX_ROWCOUNT, 4));
  const DWORD blocks = t.blocks();
  // With offset 0 the GETROW node holds nothing but its opcode, with 3 it also holds a value; both
  // must be released alike.
  for (int16_t offset : {0, 3}) {
    void* copy = rzExprCopyShared(&t.instance, source);
    ASSERT_NE(copy, nullptr);
    rzExprSetRowOffset(&t.instance, copy, offset);
    // The three blocks are the nodes for the comparison, GETROW and ROWCOUNT. Setting the row
    // offset must not allocate anything.
    EXPECT_EQ(t.blocks(), blocks + 3);
    rzExprFree(&t.instance, copy);
    EXPECT_EQ(t.blocks(), blocks) << offset;
  }
}

TEST(ExprTree, ReleaseFreesAPercentFormsSharedArgumentOnce) {
  Trees t;
  DWORD blocks = t.blocks();
  // x / sum(x) and cumulativeSum(x) / sum(x), x shared.
  void* x = t.un(RZX_UPPER, t.str("a"));
  // The column side and the aggregate point at the same x. Releasing both operands without
  // noticing this would free x, and the counted text below it, twice.
  rzExprFree(&t.instance, t.bin(RZX_DIV, x, t.agg(RZX_SUM, x)));
  void* y = t.col(RZX_COL_NUM, 2);
  // Here both operands are aggregates, so the shared node lies one level down on either side and
  // has to be recognised there too.
  rzExprFree(&t.instance, t.bin(RZX_DIV, t.agg(RZX_CUMSUM, y), t.agg(RZX_SUM, y)));
  EXPECT_EQ(t.blocks(), blocks);
  // A shared statement is left alone.
  RZ_STMT_STR_T* shared = t.stmt_str("a", nullptr, nullptr, "a");
  // The flag makes release return without touching the statement, so its fields can still be read
  // afterwards; whoever holds a shared statement cannot count on this call to free it.
  shared->shared = 1;
  rzExprFree(&t.instance, shared);
  EXPECT_EQ(shared->h.kind, RZX_STMT_STR);
  EXPECT_STREQ(shared->constant, "a");
}

// Each case binds two sums of the same column and counts the entries in the list of their range.
// Equal sums share one entry and one index, unless a distinct, a different row offset, the object
// range or an earlier cumulative sum keeps them apart.
TEST(ExprTree, BindingMergesEqualAggregates) {
  enum Range { kTable, kPage, kObject, kGroup };
  struct Case {
    const char* what;
    Range range;
    int distinct;       // 0 none, 1 on the first, 2 on the second
    bool cumsum_first;  // a cumulative sum bound before
    int16_t second_offset;
    int entries;
  };
  const Case cases[] = {
      {"sum(a for all) + sum(a for all)", kTable, 0, false, 0, 1},
      {"distinct on the first", kTable, 1, false, 0, 2},
      {"distinct on the second", kTable, 2, false, 0, 2},
      {"after a cumulative sum", kTable, 0, true, 0, 3},
      {"another row offset", kTable, 0, false, 1, 2},
      {"page", kPage, 0, false, 0, 1},
      {"group", kGroup, 0, false, 0, 1},
      {"object range never merges", kObject, 0, false, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Trees t;
    // The group case uses 0, the level of the single group that the fixture's instance has.
    int16_t range = c.range == kTable ? RZ_RANGE_ALL : c.range == kPage ? RZ_RANGE_PAGE : c.range == kObject ? RZ_RANGE_OBJECT : 0;
    void* distinct = t.node(RZX_TODAY, 4);
    void* first = t.agg(RZX_SUM, t.col(RZX_COL_NUM, 2), range, c.distinct == 1 ? distinct : nullptr);
    void* second = t.agg(RZX_SUM, t.col(RZX_COL_NUM, 2, c.second_offset), range, c.distinct == 2 ? distinct : nullptr);
    // The left operand is bound first, so the first sum gets the lower index and a second one that
    // does not merge gets the next.
    void* tree = t.bin(RZX_ADD, first, second);
    // The cumulative sum is the left operand, so it enters the list before the sums: it becomes
    // entry 0 and the sums entries 1 and 2, which gives the expected 3.
    if (c.cumsum_first) tree = t.bin(RZX_SUB, t.agg(RZX_CUMSUM, t.col(RZX_COL_NUM, 2), range), tree);
    void* bound = rzBindExprIfAny(&t.instance, tree);
    // Binding replaces the aggregates in the operand slots of their parent. The root here is an
    // ADD or SUB, so its address does not change.
    EXPECT_EQ(bound, tree);
    RZ_AGGR_LIST* list = c.range == kTable ? t.table_list() : c.range == kPage ? t.instance.page_aggr_list
                         : c.range == kObject ? t.instance.object_aggr_list : t.group.aggr_list;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, c.entries);
    EXPECT_EQ(list->cumulative, c.cumsum_first ? 1 : 0);
    // With a cumulative sum the ADD lies one level deeper, as the right operand of the SUB at
    // offset 8.
    void* sum = c.cumsum_first ? Trees::get<void*>(tree, 8) : tree;
    const RZ_AGGR_REF* a = Trees::get<const RZ_AGGR_REF*>(sum, 4);
    const RZ_AGGR_REF* b = Trees::get<const RZ_AGGR_REF*>(sum, 8);
    EXPECT_EQ(a->opcode, RZX_AGGREF);
    EXPECT_EQ(a->range, static_cast<uint16_t>(range));
    EXPECT_EQ(b->index, c.entries == 1 ? a->index : a->index + 1);
    if (c.cumsum_first) {
      EXPECT_EQ(t.dump(Trees::get<void*>(tree, 4)), "CUMREF(65535, 0)");
      // The entry still has its argument and range, and the tree is left with a CUMREF that leads
      // to it by range and index.
      EXPECT_EQ(t.dump(list->entries[0]), "CUMSUM(COL_NUM(2, 0, 0), -, -1)");
    }
    // After binding no SUM is left in the tree, so detection has to count the references as well.
    EXPECT_EQ(rzExprHasAggregate(tree), 1);
  }
}

TEST(ExprTree, AnAggregateWithoutAListHolderStaysUnbound) {
  Trees t;
  void* level1 = t.agg(RZX_AVG, t.col(RZX_COL_NUM, 2), 1);  // the control has one group
  EXPECT_EQ(rzBindExpr(&t.instance, level1), level1);
  // The store holds the list for the whole table. Without it there is no place to put the
  // aggregate, and binding returns the node as it was instead of failing.
  t.instance.row_store = nullptr;
  void* all = t.agg(RZX_MAX_NUM, t.col(RZX_COL_NUM, 2));
  EXPECT_EQ(rzBindExpr(&t.instance, all), all);
  EXPECT_EQ(t.group.aggr_list, nullptr);
  EXPECT_EQ(rzBindExprIfAny(&t.instance, nullptr), nullptr);
  // An aggregate at the root gives a new root: the reference.
  t.instance.row_store = t.store;
  // The caller has to go on with the returned pointer, because the old root now belongs to the
  // list, as the check on entry 0 shows.
  void* root = rzBindExpr(&t.instance, all);
  EXPECT_EQ(t.dump(root), "AGGREF(65535, 0)");
  EXPECT_EQ(t.table_list()->entries[0], all);
  // LARGE and SMALL never merge.
  void* large = t.node(RZX_LARGE_NUM, 24);
  Trees::put(large, 4, t.col(RZX_COL_NUM, 2));
  Trees::put<int16_t>(large, 12, -1);
  // An exact copy, with the same column and range, so only the rule for LARGE can keep the two
  // apart. With the maximum bound above, the list has 1 + 2 = 3 entries.
  void* large2 = rzExprCopy(&t.instance, large, nullptr);
  rzBindExpr(&t.instance, t.bin(RZX_ADD, large, large2));
  EXPECT_EQ(t.table_list()->count, 3);
}

TEST(ExprTree, ABoundPercentReleasesEveryNodeOnce) {
  // sum(a) + percent(a): the percent's sum merges into the first entry and
  // is released there; the tree keeps its argument. Tree and list release
  // every block they hold, each once.
  Trees t;
  DWORD blocks = t.blocks();
  void* a = t.col(RZX_COL_NUM, 2);
  // The node a is both the left operand of the DIV and the argument of its sum. When that sum
  // merges and is dropped, a has to survive, since the DIV still uses it.
  void* tree = t.bin(RZX_ADD, t.agg(RZX_SUM, t.col(RZX_COL_NUM, 2)), t.bin(RZX_DIV, a, t.agg(RZX_SUM, a)));
  void* y = t.col(RZX_COL_NUM, 1);
  // Here y is the argument of two aggregates that both get an entry of their own. The entries are
  // released by separate calls, yet the final block count requires that y goes exactly once.
  void* cumulative = t.bin(RZX_DIV, t.agg(RZX_CUMSUM, y, RZ_RANGE_PAGE), t.agg(RZX_SUM, y, RZ_RANGE_PAGE));
  tree = rzBindExpr(&t.instance, tree);
  cumulative = rzBindExpr(&t.instance, cumulative);
  EXPECT_EQ(t.dump(tree), "ADD(AGGREF(65535, 0), DIV(COL_NUM(2, 0, 0), AGGREF(65535, 0)))");
  // 65534 is the page range as 16 unsigned bits. The cumulative sum was bound first and has index
  // 0; the plain sum keeps a separate entry at index 1.
  EXPECT_EQ(t.dump(cumulative), "DIV(CUMREF(65534, 0), AGGREF(65534, 1))");
  EXPECT_EQ(t.table_list()->count, 1);
  EXPECT_EQ(t.instance.page_aggr_list->count, 2);
  rzExprFree(&t.instance, tree);
  rzExprFree(&t.instance, cumulative);
  t.free_list(t.table_list());
  t.free_list(t.instance.page_aggr_list);
  EXPECT_EQ(t.blocks(), blocks);
}

TEST(ExprTree, DisplayWidths) {
  Trees t;
  void* name = t.col(RZX_COL_STR, 1);
  void* n = t.col(RZX_COL_NUM, 2);
  void* wide = t.col(RZX_COL_STR, 3);
  // Traced widths: left(name, 3) gives 3 and 'x' adds 1, so 4. For fill('ab', 4.7) the count is
  // cut to 4, times 2 characters, so 8. An IF takes the wider branch, 10 against 3. Where a count
  // comes from a column, as in left(name, n), the answer is 255.
  const struct {
    const char* what;
    void* tree;
    // Widths are 16 bits wide, so long results are capped: wide + wide would be 40000 and
    // fill(wide, 3) 60000, both more than an int16_t holds, and both give 32000.
    int16_t width;
  } cases[] = {
      {"left(name, 3) + 'x'", t.bin(RZX_CONCAT, t.bin(RZX_LEFT, name, t.num(3)), t.str("x")), 4},
      {"left(name, n)", t.bin(RZX_LEFT, name, n), 255},
      {"wide + wide", t.bin(RZX_CONCAT, wide, wide), 32000},
      {"fill(wide, 3)", t.bin(RZX_FILL, wide, t.num(3)), 32000},
      {"fill('ab', 4.7)", t.bin(RZX_FILL, t.str("ab"), t.num(4.7)), 8},
      {"fill('ab', n)", t.bin(RZX_FILL, t.str("ab"), n), 255},
      {"name", name, 10},
      {"upper(name)", t.un(RZX_UPPER, name), 10},
      {"mid(name, 2, 5)", t.tri(RZX_MID, name, t.num(2), t.num(5)), 5},
      {"mid(name, 2)", t.tri(RZX_MID, name, t.num(2), nullptr), 255},
      {"space(3.9)", t.un(RZX_SPACE, t.num(3.9)), 3},
      {"right(name, -2)", t.bin(RZX_RIGHT, name, t.num(-2)), 0},
      {"if(.., name, 'abc')", t.tri(RZX_IF_STR, nullptr, name, t.str("abc")), 10},
      {"a literal without text", t.node(RZX_CONST_STR, 8), 256},
      {"dayname(today())", t.un(RZX_DAYNAME, t.node(RZX_TODAY, 4)), 10},
      {"n = 1", t.bin(RZX_NUM_EQ, n, t.num(1)), 6},
      {"a boolean call", t.call(RZX_CALL_BOOL, "f", {}), 255},
      {"n + 1", t.bin(RZX_ADD, n, t.num(1)), 8},
      {"a number argument", t.node(RZX_ARG_NUM, 6), 255},
      {"today()", t.node(RZX_TODAY, 4), 12},
      {"date('...')", t.un(RZX_DATE_STR, t.str("2020-01-01")), 255},
      {"a date call", t.call(RZX_CALL_DATE, "f", {}), 255},
      {"string(n)", t.bin(RZX_STRING_NUM, n, nullptr), 255},
      {"a string statement", t.stmt_str("name", name, nullptr, nullptr), 10},
      {"null", nullptr, 255},
  };
  RZ_PARSE_STATE state = {};
  // The length of a string column comes from the column table in this context, which is how name
  // gets 10. Numbers have a fixed width and do not need it.
  state.context = &t.context;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rzExprDisplayWidth(&state, c.tree), c.width);
  }
  // Without a parse context a string column's length is not known.
  state.context = nullptr;
  EXPECT_EQ(rzExprDisplayWidth(&state, name), 255);
}

TEST(ExprTree, RowOffsetsReachEveryRowReader) {
  Trees t;
  void* a = t.col(RZX_COL_NUM, 2);
  void* b = t.col(RZX_COL_NUM, 1);
  void* getrow = t.node(RZX_GETROW, 6);
  void* xtab = t.node(RZX_XTABSUM, 8);
  void* xtab3 = t.node(RZX_XTABAVG3, 16);
  Trees::put<uint16_t>(xtab, 4, 7);
  // The readers sit at different depths: a column inside an aggregate, one beside it, and row
  // functions directly among the call's arguments. The offset must get through the call, the ADD
  // and the SUM to reach them all.
  void* tree = t.call(RZX_CALL_NUM, "f", {t.bin(RZX_ADD, t.agg(RZX_SUM, a), b), getrow, xtab, xtab3});
  // The offset is written at a different place in each form, at 8 in a column, 4 in GETROW, 6 in
  // XTABSUM and 12 in XTABAVG3. The 7 at offset 4 of XTABSUM shows that the neighbouring field is
  // left alone.
  rzExprSetRowOffset(&t.instance, tree, 2);
  EXPECT_EQ(t.dump(tree), "CALL_NUM(\"f\", 4, [ADD(SUM(COL_NUM(2, 0, 2), -, -1), COL_NUM(1, 0, 2)), GETROW(2), "
                          "XTABSUM(7, 2), XTABAVG3(0, 0, null, 2)])");
}

TEST(ExprTree, CollectorsFindTheirFamilies) {
  Trees t;
  void* cref = t.node(RZX_CREF_STR, 12);
  Trees::put(cref, 4, t.text("total"));
  void* xtab = t.node(RZX_XTABCOUNT, 8);
  void* inner = t.call(RZX_CALL_STR, "g", {t.col(RZX_COL_STR, 1)});
  // One statement holds a member of each family, with a column inside the nested call g and
  // another beside the crosstab function, so a collector that stops at the first call or match
  // misses something.
  RZ_STMT_STR_T* s = t.stmt_str("...", t.call(RZX_CALL_NUM, "f", {inner, cref, t.bin(RZX_ADD, xtab, t.col(RZX_COL_NUM, 2))}),
                                nullptr, nullptr);
  const struct {
    void (*collect)(RZ_EXPR_COLLECTOR*, const void*);
    std::vector<std::string> found;
  } cases[] = {
      {rzCollectColumnRefs, {"COL_STR(1, 0, 0)", "COL_NUM(2, 0, 0)"}},
      {rzCollectCrosstabFunctions, {"XTABCOUNT(0, 0)"}},
      {rzCollectCrosstabRefs, {"CREF_STR(\"total\")"}},
  };
  for (const auto& c : cases) {
    // Each collector gets a fresh list, since the functions add to the list they are given. The
    // expected order is that of the tree from left to right.
    RZ_EXPR_COLLECTOR collector = {t.instance.pool, nullptr, shlist_new(t.instance.pool, nullptr)};
    c.collect(&collector, s);
    std::vector<std::string> found;
    for (void* item = shlist_get_first(collector.list); item; item = shlist_get_next(collector.list))
      found.push_back(t.dump(item));
    EXPECT_EQ(found, c.found);
  }
  RZ_EXPR_COLLECTOR collector = {t.instance.pool, nullptr, shlist_new(t.instance.pool, nullptr)};
  // Unlike the other collectors, this one puts texts in the list and not nodes: the function name
  // with ".fun" added. The outer call f comes before g, which is among its arguments.
  rzCollectFunctionCalls(&collector, s);
  std::vector<std::string> names;
  for (void* item = shlist_get_first(collector.list); item; item = shlist_get_next(collector.list))
    names.push_back(static_cast<const char*>(item));
  EXPECT_EQ(names, (std::vector<std::string>{"f.fun", "g.fun"}));
}

TEST(ExprTree, AggregateDetection) {
  Trees t;
  // Detection goes by opcode and not by argument, so a median over nothing counts. It looks
  // through statements and calls, while a crosstab sum is not an aggregate in this sense.
  const struct {
    const char* what;
    void* tree;
    int found;
  } cases[] = {
      {"null", nullptr, 0},
      {"a column", t.col(RZX_COL_NUM, 1), 0},
      {"a + sum(a)", t.bin(RZX_ADD, t.col(RZX_COL_NUM, 1), t.agg(RZX_SUM, t.col(RZX_COL_NUM, 1))), 1},
      {"a statement over a reference", t.stmt_str("x", t.node(RZX_AGGREF, 8), nullptr, nullptr), 1},
      {"a call over median", t.call(RZX_CALL_NUM, "f", {t.agg(RZX_MEDIAN, nullptr)}), 1},
      {"small", t.node(RZX_SMALL_STR, 24), 1},
      {"crosstab sum", t.node(RZX_XTABSUM, 8), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rzExprHasAggregate(c.tree), c.found);
  }
}

TEST(ExprTree, TheAtSignIsReplacedOutsideDoubleByteCharacters) {
  Trees t;
  // An @ is the byte 0x40, which can also be the second half of a double-byte character. After the
  // lead byte 0x81 it has to be skipped, so only the last @ of that case is replaced. An empty
  // name simply removes the sign.
  const struct {
    const char* name;
    const char* text;
    const char* result;
  } cases[] = {
      {"Q1", "total @", "total Q1"},
      {"Q1", "@@", "Q1Q1"},
      {"", "a@b", "ab"},
      {"Q1", "\x81\x40@", "\x81\x40Q1"},  // 0x40 as the second byte stays
      {"Q1", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(rzSubstituteAtSign(&t.instance, c.name, c.text), c.result);
  }
  EXPECT_EQ(rzSubstituteAtSign(&t.instance, "x", nullptr), nullptr);
}

TEST(ExprTree, EveryOwnedTextIsCopiedAndReleased) {
  // Per kind: the copy dumps as the source, holds none of the source's
  // texts, and its release gives back every block it took.
  Trees t;
  // Writes the start common to the statements, source text at 4 and tree at 8, and then a text at
  // each extra offset. Every text is a pool block of its own, so a pointer that is copied instead
  // of duplicated is noticed.
  auto statement = [&](uint16_t kind, uint32_t size, std::vector<uint32_t> texts, void* tree) {
    void* s = t.node(kind, size);
    Trees::put(s, 4, t.text("source"));
    Trees::put(s, 8, tree);
    for (uint32_t at : texts) Trees::put(s, at, t.text("text"));
    return s;
  };
  // 12 fixed bytes and two element slots make 20. The elements are statements with source texts of
  // their own, which the copy must duplicate as well.
  void* list = t.node(RZX_LIST, 20);
  Trees::put(list, 4, t.text("a, b"));
  Trees::put<uint16_t>(list, 8, 2);
  Trees::put(list, 12, statement(RZX_STMT_NUM, 36, {}, t.col(RZX_COL_NUM, 2)));
  Trees::put(list, 16, statement(RZX_STMT_BOOL, 20, {}, nullptr));
  void* xtab3 = t.node(RZX_XTABMAX3_STR, 16);
  Trees::put(xtab3, 8, t.text("label"));
  void* cref = t.node(RZX_CREF_DATE, 12);
  Trees::put(cref, 4, t.text("when"));
  const struct {
    const char* what;
    void* tree;
    // Only texts held by the root node itself are listed. Those further down, such as the label
    // and field name below the call, are covered by the dump and the block count.
    std::vector<uint32_t> texts;  // offsets of the owned texts
  } cases[] = {
      {"boolean", statement(RZX_STMT_BOOL, 20, {}, t.bin(RZX_AND, t.col(RZX_COL_NUM, 2), nullptr)), {4}},
      {"integer", statement(RZX_STMT_INT, 28, {}, t.num(1)), {4}},
      {"string", statement(RZX_STMT_STR, 24, {16, 20}, t.str("s")), {4, 16, 20}},
      {"format", statement(RZX_STMT_FORMAT, 28, {20}, nullptr), {4, 20}},
      {"date", statement(RZX_STMT_DATE, 40, {}, t.col(RZX_COL_DATE, 1)), {4}},
      {"bitmap", statement(RZX_STMT_BITMAP, 16, {12}, t.un(RZX_BITMAP, t.str("b.bmp"))), {4, 12}},
      {"pointer", statement(RZX_STMT_POINTER, 28, {16, 20}, nullptr), {4, 16, 20}},
      {"list", list, {4}},
      {"a call", t.call(RZX_CALL_STR, "f", {xtab3, cref}), {}},
      {"a crosstab function", xtab3, {8}},
      {"a computed field", cref, {4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DWORD blocks = t.blocks();
    void* copy = rzExprCopy(&t.instance, c.tree, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(t.dump(copy), t.dump(c.tree));
    for (uint32_t at : c.texts) {
      // Equal text at a different address is what proves ownership: with the same address,
      // releasing the copy would also free the text of the source.
      EXPECT_NE(Trees::get<char*>(copy, at), Trees::get<char*>(c.tree, at)) << at;
      EXPECT_STREQ(Trees::get<char*>(copy, at), Trees::get<char*>(c.tree, at)) << at;
    }
    rzExprFree(&t.instance, copy);
    EXPECT_EQ(t.blocks(), blocks);
  }
  // The function name of a call stays shared.
  void* call = t.call(RZX_CALL_NUM, "f", {});
  // Since copies take over the pointer to the name and release does not free it, the name has to
  // outlive every copy of the call.
  EXPECT_EQ(Trees::get<const char*>(rzExprCopy(&t.instance, call, nullptr), 4), Trees::get<const char*>(call, 4));
}

TEST(ExprTree, NodeAllocationAndGraphValues) {
  Trees t;
  RZ_PARSE_STATE state = {};
  state.pool = t.instance.pool;
  // The 12 bytes are the three operands of 4 bytes each, without the node's header. The dump reads
  // all three as null, so the new node must come back zeroed.
  uint16_t* node = static_cast<uint16_t*>(rzExprNodeAlloc(&state, RZX_MID, 12));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(t.dump(node), "MID(null, null, null)");

  const int32_t seven = 7;
  // Only a non-null value of one of the three integer types is taken over. A real, a set null flag
  // or a missing value pointer gives -1.
  const struct {
    uint16_t type;
    uint32_t null_flag;
    const void* value;
    int result;
    int32_t kept;
  } cases[] = {
      {RZX_LONG, 0, &seven, 0, 7},   {RZX_INT, 0, &seven, 0, 7},  {RZX_INTEGER, 0, &seven, 0, 7},
      {RZX_REAL, 0, &seven, -1, -1}, {RZX_LONG, 1, &seven, -1, -1}, {RZX_LONG, 0, nullptr, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    RZ_TYPED_VALUE descriptor = {0xDEAD, c.type, 9, c.value, c.null_flag};
    // The value starts at -1, which is also what the failing cases expect, so a record that took
    // the 7 despite the failure would show. Type and second field are filled in even then.
    RZ_GRAPH_VALUE record = {0, 0, 0, 0, -1};
    EXPECT_EQ(rzGraphValueRecord(&record, &descriptor), c.result);
    EXPECT_EQ(record.type, c.type);
    EXPECT_EQ(record.second, 9);
    EXPECT_EQ(record.value, c.kept);
  }
}

}  // namespace
