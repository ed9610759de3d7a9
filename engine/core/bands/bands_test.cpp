// The band, group and sparse entries.
#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "core/api/rzcompile.h"
#include "core/api/rzexpr.h"
#include "rows/api/rzrowstore.h"
#include "rzcompile_fixture.h"

namespace {

using rztest::Compiled;

struct Case {
  const char* by;
  bool compiles;
};

TEST(Bands, FixedBandsTakeTheirAttributes) {
  Compiled r("release 7; detail(height=80 height.autosize=yes) header(height=20) footer(height=30) "
             "summary(height=40)");
  ASSERT_NE(r.instance, nullptr) << r.error;
  EXPECT_EQ(r.instance->detail_band->height, 80);
  EXPECT_EQ(r.instance->detail_band->height_autosize, 1);
  EXPECT_EQ(r.instance->header_bands->height, 20);
  EXPECT_EQ(r.instance->footer_band->height, 30);
  EXPECT_EQ(r.instance->summary_band->height, 40);
}

TEST(Bands, NumberedHeadersAreOrderedByTheirNumber) {
  // The stored index is the written number less one: header[3] gives 2, header[2] gives 1 and a
  // bare header gives 0. The entries come in falling order, so a list kept merely in order of
  // reading would fail.
  Compiled r("release 7; header[3](height=20) header[2](height=10) header(height=5)");
  ASSERT_NE(r.instance, nullptr) << r.error;
  std::vector<std::pair<int, int>> list;
  const RZ_BAND* previous = nullptr;
  for (const RZ_BAND* b = r.instance->header_bands; b; previous = b, b = b->next) {
    EXPECT_EQ(b->previous, previous);
    list.push_back({b->header_index, b->height});
  }
  EXPECT_EQ(list, (std::vector<std::pair<int, int>>{{0, 5}, {1, 10}, {2, 20}}));
}

TEST(Bands, ARepeatedHeaderNumberSetsItsBandAgain) {
  Compiled r("release 7; header[2](height=10 pointer=\"Arrow!\") header[3](height=30) header[2](height=11) "
             "header[1](height=1)");
  ASSERT_NE(r.instance, nullptr) << r.error;
  std::vector<std::pair<int, int>> list;
  for (const RZ_BAND* b = r.instance->header_bands; b; b = b->next) list.push_back({b->header_index, b->height});
  EXPECT_EQ(list, (std::vector<std::pair<int, int>>{{0, 1}, {1, 11}, {2, 30}}));
  // The entry sets every value again: a pointer not given is gone.
  EXPECT_EQ(r.instance->header_bands->next->pointer, nullptr);
}

TEST(Bands, HeaderNumbersOfOneOrLessNameThePageHeader) {
  // The number 0 would give index -1; it is taken as index 0, the page header that a bare header
  // also names, and no second node is made.
  Compiled r("release 7; header[0](height=3)");
  ASSERT_NE(r.instance, nullptr) << r.error;
  EXPECT_EQ(r.instance->header_bands->height, 3);
  EXPECT_EQ(r.instance->header_bands->header_index, 0);
  EXPECT_EQ(r.instance->header_bands->next, nullptr);
  // A number whose index does not fit the band's 16-bit field fails.
  Compiled large("release 7; header[40000](height=3)");
  // 40000 gives index 39999, above 32767, the top of a signed 16-bit field.
  EXPECT_EQ(large.instance, nullptr);
}

TEST(Bands, AFailedHeaderChangesNoBand) {
  // The text starts behind the opening parenthesis, since the entry function is called directly.
  // Height and colour are valid and are read before nonsense fails, so the test catches values
  // written to the band too early.
  rztest::ReaderState s("height=20 color=\"1\" nonsense=1)");
  EXPECT_NE(rzCompileHeader(&s.cs, 1), 0);
  EXPECT_EQ(s.instance()->header_bands->height, 0);
  EXPECT_EQ(s.instance()->header_bands->color, nullptr);
}

TEST(Bands, RichTextAllowsSomeAttributesOnly) {
  struct Allowed {
    const char* entry;
    bool plain, richtext;
  };
  const Allowed cases[] = {
      {"detail(color=\"1\")", true, false},        {"detail(height=1)", true, false},
      {"detail(height.autosize=yes)", true, false}, {"detail(pointer=\"Arrow!\")", true, false},
      {"detail(text=\"a\")", false, true},          {"header(color=\"1\")", true, false},
      {"header(height=1)", true, true},             {"header(pointer=\"Arrow!\")", true, false},
      {"header(text=\"a\")", false, true},          {"footer(color=\"1\")", true, false},
      {"footer(height=1)", true, true},             {"footer(pointer=\"Arrow!\")", true, false},
      {"footer(text=\"a\")", false, true},          {"summary(color=\"1\")", true, true},
      {"summary(height=1)", true, true},            {"summary(pointer=\"Arrow!\")", true, true},
      {"summary(text=\"a\")", false, false},        {"footer(height.autosize=yes)", false, false},
  };
  // Each entry is compiled twice, alone and after the rich text head. A text for summary and
  // height.autosize for footer must fail in both, while header(height=1) must pass in both.
  for (const Allowed& c : cases) {
    SCOPED_TRACE(c.entry);
    Compiled plain((std::string("release 7; ") + c.entry).c_str());
    EXPECT_EQ(plain.instance != nullptr, c.plain) << plain.error;
    Compiled rich((std::string("release 7; rowscriber(processing=7) ") + c.entry).c_str());
    EXPECT_EQ(rich.instance != nullptr, c.richtext) << rich.error;
  }
}

TEST(Bands, RichTextPartsGoToTheSettings) {
  Compiled r("release 7; rowscriber(processing=7) detail(text=\"d\") header(text=\"h\") footer(text=\"f\") "
             "footer(text=\"g\")");
  ASSERT_NE(r.instance, nullptr) << r.error;
  ASSERT_NE(r.instance->richtext, nullptr);
  EXPECT_STREQ(r.instance->richtext->detail_text, "d");
  EXPECT_STREQ(r.instance->richtext->header_text, "h");
  EXPECT_STREQ(r.instance->richtext->footer_text, "g");
}

// A table of a text column and a number column.
const char kTable[] = "release 7; table(column=(type=char(10) dbname=\"a\") column=(type=long dbname=\"b\")) ";

TEST(Groups, AfterATableByNumbersRunFromOneToTheColumnCount) {
  // With two columns, 1 and 2 are good and 0, 3 and -1 are not. Names and numbers can be mixed,
  // but a comma must be followed by another item.
  const Case cases[] = {
      {"by=(1)", true},          {"by=(2 1)", true},        {"by=(0)", false}, {"by=(3)", false},
      {"by=(-1)", false},        {"by=(\"a\" 2)", true},   {"by=(\"a\",)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.by);
    Compiled r((std::string(kTable) + "group(level=1 " + c.by + ")").c_str());
    EXPECT_EQ(r.instance != nullptr, c.compiles) << r.error;
    if (r.instance) {
      ASSERT_NE(r.instance->groups, nullptr);
      // The entry is written with level 1, but a full compile runs the finishing pass, which
      // numbers the groups from 0.
      EXPECT_EQ(r.instance->groups->level, 0);
      EXPECT_EQ(r.instance->group_count, 1);
    }
  }
}

TEST(Groups, TheHeadsOleClientTextsGoWithTheTable) {
  // kTable + 11 skips the eleven characters of "release 7; ", because the release is already
  // written ahead of the rowscriber entry. A change to the start of kTable must change this number
  // too.
  Compiled r((std::string("release 7; rowscriber(ole.client.class=\"c\" ole.client.name=\"n\") ") + (kTable + 11))
                 .c_str());
  ASSERT_NE(r.instance, nullptr) << r.error;
  ASSERT_NE(r.instance->row_store, nullptr);
  EXPECT_STREQ(r.instance->row_store->oleClientClass, "c");
  EXPECT_STREQ(r.instance->row_store->oleClientName, "n");
}

TEST(Groups, AGroupBeforeATableFails) {
  Compiled r("release 7; group(level=1 by=(\"a\"))");
  EXPECT_EQ(r.instance, nullptr);
  // The error points at place 18, the l of level just after the parenthesis: the group entry gives
  // up for want of a table before it reads an attribute.
  EXPECT_EQ(r.error, rztest::SyntaxError(1, 18));
}

// A compile state whose instance has a table of two columns, for the
// group entry.
struct TableState : rztest::ReaderState {
  // The parse context is given pointers to this array and, through it, to names, so they are valid
  // only as long as this object lives, and a copy would still point into the first one.
  RZ_PARSE_COLUMN columns[2];
  char names[2][4] = {"a", "b"};
  explicit TableState(const char* text) : ReaderState(text) {
    instance()->row_store = rzRowStoreMake(cs.pool, nullptr, 2);
    RZ_PARSE_CONTEXT* pc = rzCompileParseContext(&cs);
    memset(columns, 0, sizeof columns);
    columns[0] = {1, 0, names[0], 1, 10};
    columns[1] = {2, 0, names[1], 2, 8};
    pc->columns = columns;
    // The count is one more than the two columns filled in, as with the row store's cellCount,
    // from which the group entry takes one.
    pc->column_count = 3;
  }
};

std::vector<std::string> by_texts(const RZ_GROUP* g) {
  std::vector<std::string> texts;
  for (uint16_t i = 0; i < g->by_count; ++i) texts.push_back(g->by[i]->source);
  return texts;
}

TEST(Groups, ByListsWithAndWithoutCommas) {
  const char* const lists[] = {"by=(\"a\" \"b\"))", "by=(\"a\", \"b\"))", "by=(\"a\",\"b\"))"};
  for (const char* list : lists) {
    SCOPED_TRACE(list);
    TableState s((std::string("level=1 ") + list).c_str());
    ASSERT_EQ(rzCompileGroup(&s.cs), 0);
    ASSERT_NE(s.instance()->groups, nullptr);
    EXPECT_EQ(by_texts(s.instance()->groups), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(s.at_close());
  }
}

TEST(Groups, ByNumbersAreColumnReferences) {
  TableState s("level=1 by=(2 1 \"x\"))");
  ASSERT_EQ(rzCompileGroup(&s.cs), 0);
  const RZ_GROUP* g = s.instance()->groups;
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->by_count, 3);
  // The number 2 picks the second column: its kind is a number and its source text the column's
  // name b. The number 1 picks the text column a.
  EXPECT_EQ(g->by[0]->kind, RZX_STMT_NUM);
  EXPECT_EQ(g->by[1]->kind, RZX_STMT_STR);
  EXPECT_STREQ(g->by[0]->source, "b");
  const RZ_COLUMN_REF* ref = static_cast<const RZ_COLUMN_REF*>(g->by[0]->tree);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->opcode, RZX_COL_NUM);
  EXPECT_EQ(ref->column, 2);
  // x is no column of the table, yet the entry succeeds; the statement keeps its text and is
  // marked unresolved.
  EXPECT_EQ(g->by[2]->flags & RZ_STMTF_UNRESOLVED, RZ_STMTF_UNRESOLVED);
  EXPECT_STREQ(g->by[2]->source, "x");
}

TEST(Groups, EntriesThatFail) {
  // The level must lie in 1 to 65535, so 0, -1 and 65536 fail; a missing level or by, an empty
  // list and a list without parentheses fail as well.
  const char* const cases[] = {
      "level=1 by=(0))",        "level=1 by=(3))",       "level=1 by=(\"a\",))", "level=1 by=())",
      "level=1 by=\"a\")",      "by=(\"a\"))",           "level=0 by=(\"a\"))",  "level=1)",
      "level=1 by=(\"a\") sort=x)", "level=1 by=(\"a\") bogus=1)", "level=1 by=(\"a\") newpage=maybe)",
      "level=-1 by=(\"a\"))",  "level=65536 by=(\"a\"))",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    TableState s(text);
    EXPECT_NE(rzCompileGroup(&s.cs), 0);
    // Several cases fail only after a good level and by were read, such as sort=x or bogus=1, so
    // this shows that nothing is linked or counted until the whole entry has been read.
    EXPECT_EQ(s.instance()->groups, nullptr);
    EXPECT_EQ(s.instance()->group_count, 0);
  }
}

TEST(Groups, GroupsAreOrderedByLevelAndTakeTheirAttributes) {
  TableState s("level=2 by=(\"first\") header.height=7 trailer.height=9 newpage=yes sort=\"a D\" "
               "header.color=\"255\" trailer.color=\"255\" header.pointer=\"Cross!\") "
               "level=1 by=(\"second\") resetpagecount=yes) level=2 by=(\"third\"))");
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(rzCompileGroup(&s.cs), 0) << i;
    ASSERT_TRUE(s.at_close());
  }
  RZ_INSTANCE* in = s.instance();
  EXPECT_EQ(in->group_count, 3);
  EXPECT_EQ(s.cs.parse_context->group_count, 3);
  std::vector<std::string> order;
  const RZ_GROUP* previous = nullptr;
  for (const RZ_GROUP* g = in->groups; g; previous = g, g = g->next) {
    EXPECT_EQ(g->previous, previous);
    order.push_back(by_texts(g)[0]);
  }
  // Level 1 goes to the front though it was read second. The two groups of level 2 are in reverse
  // order of reading, because a node is linked before the first one with an equal key.
  EXPECT_EQ(order, (std::vector<std::string>{"second", "third", "first"}));
  const RZ_GROUP* first = in->groups->next->next;
  EXPECT_EQ(first->level, 2);
  EXPECT_EQ(first->new_page, 1);
  EXPECT_EQ(first->reset_page_count, 0);
  EXPECT_EQ(in->groups->reset_page_count, 1);
  EXPECT_EQ(first->header->height, 7);
  EXPECT_EQ(first->trailer->height, 9);
  EXPECT_EQ(first->header->scrolling, 0);
  EXPECT_EQ(first->header->made, 0);
  const RZ_STMT_INT_T* colour = static_cast<const RZ_STMT_INT_T*>(first->header->color);
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->constant, 255);
  // Both colours were written as 255, and equal statements are interned, so header and trailer
  // hold one statement, and shared counts the one further use.
  EXPECT_EQ(first->trailer->color, colour);
  EXPECT_EQ(colour->shared, 1);
  const RZ_STMT_POINTER_T* pointer = static_cast<const RZ_STMT_POINTER_T*>(first->header->pointer);
  ASSERT_NE(pointer, nullptr);
  EXPECT_STREQ(pointer->constant, "Cross!");
  EXPECT_EQ(in->state1 & RZ_SF1_TAKES_MOUSE, 0u);
  // The sort text is kept as read, for the finishing pass.
  ASSERT_NE(first->sort_keys, nullptr);
  EXPECT_EQ(first->sort_keys->count, 1);
  EXPECT_EQ(first->sort_keys->keys[0].descending, 0);
  const RZ_STATEMENT* sort = first->sort_keys->keys[0].statement;
  EXPECT_EQ(sort->kind, RZX_STMT_STR);
  EXPECT_EQ(sort->flags & RZ_STMTF_UNRESOLVED, RZ_STMTF_UNRESOLVED);
  EXPECT_STREQ(sort->source, "a D");
  EXPECT_EQ(in->groups->sort_keys, nullptr);
}

TEST(Groups, TheFinishingPassNumbersTheGroupsAndSumsTheirHeaders) {
  TableState s("level=5 by=(\"a\") header.height=7) level=3 by=(\"b\") header.height=4))");
  ASSERT_EQ(rzCompileGroup(&s.cs), 0);
  ASSERT_TRUE(s.at_close());
  ASSERT_EQ(rzCompileGroup(&s.cs), 0);
  EXPECT_EQ(rzCompileFinish(&s.cs), 0);
  // Levels 5 and 3 become 1 and 0: the list is ordered first, 3 before 5, then numbered without
  // gaps.
  EXPECT_EQ(s.instance()->groups->level, 0);
  EXPECT_EQ(s.instance()->groups->next->level, 1);
  EXPECT_EQ(s.instance()->group_header_height, 11);
}

TEST(Sparse, TheLastNamesReplaceEarlierOnes) {
  Compiled r("release 7; sparse(names=\"a\tb\") sparse(names=\"c\")");
  ASSERT_NE(r.instance, nullptr) << r.error;
  EXPECT_STREQ(r.instance->sparse_names, "c");
  // No names at all, a value without quotes and an unknown keyword each fail the compile.
  const char* const failing[] = {"release 7; sparse()", "release 7; sparse(names=c)", "release 7; sparse(name=\"c\")"};
  for (const char* text : failing) {
    SCOPED_TRACE(text);
    Compiled f(text);
    EXPECT_EQ(f.instance, nullptr);
  }
}

}  // namespace
