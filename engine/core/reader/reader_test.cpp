// The syntax reader from the outside: release statements, the dispatch of
// entries, errors with their message and position, the shared value
// readers, statement sharing and placeholders.
#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "core/api/rzcompile.h"
#include "kvplat_responder.h"
#include "box_watch.h"
#include "rzcompile_fixture.h"

namespace {

using rztest::Compiled;

using rztest::BoxWatch;

struct Case {
  const char* name;
  const char* text;
  bool compiles;
};

TEST(ReaderRelease, AcceptsTwoToSevenAndRefusesTheRestWithMessage104) {
  const Case cases[] = {
      {"release 2", "release 2;", true},
      {"release 7 in capitals", "RELEASE 7;", true},
      {"release 5 and a band", "release 5; detail(height=10)", true},
      {"no release statement", "detail(height=10)", false},
      {"no semicolon", "release 5", false},
      {"no semicolon before an entry", "release 5 detail(height=10)", false},
      {"release 8", "release 8;", false},
      {"release 1", "release 1;", false},
      {"no number", "release ;", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Compiled r(c.text);
    EXPECT_EQ(r.instance != nullptr, c.compiles);
    EXPECT_EQ(r.error, c.compiles ? "" : rztest::kBadRelease);
  }
}

TEST(ReaderCompile, AReleaseAloneGivesTheDefaultInstance) {
  Compiled r("release 7;");
  ASSERT_NE(r.instance, nullptr);
  RZ_INSTANCE* in = r.instance;
  EXPECT_STREQ(in->tag, "krz");
  EXPECT_EQ(in->background_color, 0x40000000);
  EXPECT_EQ(in->edit_state, 0xFFFF);
  EXPECT_EQ(in->rows_per_detail, 1);
  EXPECT_EQ(in->compute_number, 1000);
  EXPECT_EQ(in->name_hash, nullptr);
  EXPECT_EQ(in->row_store, nullptr);
  ASSERT_NE(in->detail_band, nullptr);
  EXPECT_EQ(in->detail_band->scrolling, 1);
  EXPECT_EQ(in->summary_band->scrolling, 1);
  EXPECT_EQ(in->footer_band->scrolling, 0);
  ASSERT_NE(in->header_bands, nullptr);
  EXPECT_EQ(in->header_bands->next, nullptr);
  EXPECT_GT(in->char_height, 0);
  EXPECT_GT(in->screen_dpi_x, 0);
}

TEST(ReaderCompile, AnEmptyTextGivesNullWithoutABox) {
  BoxWatch boxes;
  EXPECT_EQ(rzCompile("", nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(rzCompile(nullptr, nullptr, nullptr, 0), nullptr);
  char buffer[RZ_COMPILE_ERROR_SIZE] = "untouched";
  EXPECT_EQ(rzCompile("", buffer, nullptr, 0), nullptr);
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(boxes.count, 0);
}

TEST(ReaderCompile, WithoutABufferTheErrorIsShownInABox) {
  BoxWatch boxes;
  EXPECT_EQ(rzCompile("release 7; foo()", nullptr, nullptr, 0), nullptr);
  ASSERT_EQ(boxes.count, 1);
  EXPECT_EQ(boxes.caption, "\x83\x8d\x83"
                           "E\x83X\x83N\x83\x89\x83"
                           "C\x83o \x83G\x83\x89\x81[");
  EXPECT_EQ(boxes.text, rztest::SyntaxError(1, 16));
  EXPECT_EQ(boxes.style, 0x2030u);
}

TEST(ReaderCompile, WithABufferOrWithoutUserInterfaceNoBoxIsShown) {
  BoxWatch boxes;
  Compiled buffered("release 7; foo()");
  EXPECT_EQ(buffered.instance, nullptr);
  EXPECT_EQ(rzCompile("release 7; rowscriber(nouserprompt=yes) foo()", nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(boxes.count, 0);
}

TEST(ReaderDispatch, ReportsTheFirstErrorWithItsLineAndColumn) {
  struct Position {
    const char* name;
    const char* text;
    int line, column;
  };
  const Position cases[] = {
      {"unknown keyword", "release 7; foo()", 1, 16},
      {"unknown keyword on line 2", "release 7;\r\n  foo()", 2, 7},
      {"an entry without its parenthesis", "release 7;\r\ndetail height=1)", 2, 14},
      {"a failing entry after good ones", "release 7;\r\ndetail(height=1)\r\nheader(height=x)", 3, 16},
  };
  for (const Position& c : cases) {
    SCOPED_TRACE(c.name);
    Compiled r(c.text);
    EXPECT_EQ(r.instance, nullptr);
    EXPECT_EQ(r.error, rztest::SyntaxError(c.line, c.column));
  }
}

TEST(ReaderCompile, AMessageMissingFromTheStringTableIsNamedByItsNumber) {
  RZ_LIBRARY* library = rzLibrary();
  HINSTANCE own = library->module;
  library->module = GetModuleHandleA("libkvplat.so");
  ASSERT_NE(library->module, nullptr);
  Compiled syntax("release 7; foo()");
  Compiled release("release 8;");
  library->module = own;
  EXPECT_EQ(syntax.error, "Message 93 not in resource file.");
  EXPECT_EQ(release.error, "Message 104 not in resource file.");
}

TEST(ReaderDispatch, EntriesAndBrackets) {
  const Case cases[] = {
      {"header with a bracket", "release 7; header[2](height=5)", true},
      {"detail with a bracket", "release 7; detail[1](height=5)", false},
      {"bracket without its close", "release 7; header[2(height=5)", false},
      {"combine without attributes", "release 7; combine()", true},
      {"combine with an attribute", "release 7; combine(x=1)", false},
      {"table column entry", "release 7; tablecolumn()", false},
      {"an entry twice", "release 7; detail(height=1) detail(height=2)", true},
      {"a column object", "release 7; column(band=detail id=1 x=1 y=1 width=1 height=1)", false},
      {"a text object", "release 7; text(band=detail text=\"a\" x=1 y=1 width=1 height=1)", false},
      {"an html entry", "release 7; htmltable(border=1)", false},
      {"an entry without its close", "release 7; detail(height=1", false},
      {"a missing keyword", "release 7; (height=1)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Compiled r(c.text);
    EXPECT_EQ(r.instance != nullptr, c.compiles) << r.error;
  }
}

TEST(ReaderValues, IntegersAreWholeNumbersOfThirtyTwoBits) {
  struct Integer {
    const char* value;
    bool accepted;
    int32_t stored;
  };
  const Integer cases[] = {
      {"12", true, 12},
      {"-12", true, -12},
      {"(12)", true, 12},
      {"(-12)", true, -12},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"4294967295", true, -1},
      {"4294967296", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999999999999999999999999999", false, 0},
      {"1.5", false, 0},
      {"\"12\"", false, 0},
      {"x", false, 0},
  };
  for (const Integer& c : cases) {
    SCOPED_TRACE(c.value);
    std::string text = std::string("release 7; detail(height=") + c.value + ")";
    Compiled r(text.c_str());
    ASSERT_EQ(r.instance != nullptr, c.accepted) << r.error;
    if (c.accepted) {
      EXPECT_EQ(r.instance->detail_band->height, c.stored);
    }
  }
}

TEST(ReaderValues, YesAndNoWordsInAnyCase) {
  struct YesNo {
    const char* value;
    bool accepted;
    uint16_t stored;
  };
  const YesNo cases[] = {{"yes", true, 1}, {"TRUE", true, 1}, {"No", true, 0}, {"false", true, 0},
                         {"maybe", false, 0}, {"1", false, 0}, {"\"yes\"", false, 0}};
  for (const YesNo& c : cases) {
    SCOPED_TRACE(c.value);
    std::string text = std::string("release 7; detail(height.autosize=") + c.value + ")";
    Compiled r(text.c_str());
    ASSERT_EQ(r.instance != nullptr, c.accepted) << r.error;
    if (c.accepted) {
      EXPECT_EQ(r.instance->detail_band->height_autosize, c.stored);
    }
  }
}

const RZ_STMT_INT_T* as_int(const void* slot) { return static_cast<const RZ_STMT_INT_T*>(slot); }

TEST(ReaderStatements, EqualTextsShareOneStatement) {
  Compiled r("release 7; header(color=\"255\") footer(color=\"255\") summary(color=\"254\") detail(pointer=\"Arrow!\")"
             " summary(pointer=\"Arrow!\")");
  ASSERT_NE(r.instance, nullptr) << r.error;
  RZ_INSTANCE* in = r.instance;
  const RZ_STMT_INT_T* header = as_int(in->header_bands->color);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->h.kind, RZX_STMT_INT);
  EXPECT_EQ(header->constant, 255);
  EXPECT_STREQ(header->h.source, "255");
  EXPECT_EQ(in->footer_band->color, header);
  EXPECT_EQ(header->shared, 1);
  const RZ_STMT_INT_T* summary = as_int(in->summary_band->color);
  EXPECT_NE(summary, header);
  EXPECT_EQ(summary->shared, 0);
  EXPECT_EQ(summary->constant, 254);
  const RZ_STMT_POINTER_T* pointer = static_cast<const RZ_STMT_POINTER_T*>(in->detail_band->pointer);
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(pointer->h.kind, RZX_STMT_POINTER);
  EXPECT_STREQ(pointer->constant, "Arrow!");
  EXPECT_EQ(in->summary_band->pointer, pointer);
  EXPECT_EQ(pointer->shared, 1);
  EXPECT_NE(in->state1 & RZ_SF1_TAKES_MOUSE, 0u);
}

TEST(ReaderStatements, TextsThatNeedTheParserStayPlaceholdersWithTheirText) {
  const char* const colour = "255\tif(a > 1, 255, 0)";
  const char* const pointer = "Arrow!\tif(a > 1, 'Cross!', 'Arrow!')";
  std::string text = std::string("release 7; rowscriber(pointer=\"") + "HourGlass!\tif(1,2,3)" + "\")" +
                     " header(color=\"" + colour + "\") footer(color=\"" + colour + "\")" + " detail(pointer=\"" +
                     pointer + "\") summary(color=\"not a number\")";
  Compiled r(text.c_str());
  ASSERT_NE(r.instance, nullptr) << r.error;
  RZ_INSTANCE* in = r.instance;
  struct Slot {
    const char* name;
    const void* slot;
    uint16_t kind;
    const char* source;
  };
  const Slot slots[] = {
      {"head pointer", in->pointer, RZX_STMT_POINTER, "HourGlass!\tif(1,2,3)"},
      {"header colour", in->header_bands->color, RZX_STMT_INT, colour},
      {"footer colour", in->footer_band->color, RZX_STMT_INT, colour},
      {"detail pointer", in->detail_band->pointer, RZX_STMT_POINTER, pointer},
      {"summary colour", in->summary_band->color, RZX_STMT_INT, "not a number"},
  };
  for (const Slot& s : slots) {
    SCOPED_TRACE(s.name);
    const RZ_STATEMENT* st = static_cast<const RZ_STATEMENT*>(s.slot);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->kind, s.kind);
    EXPECT_EQ(st->flags & RZ_STMTF_UNRESOLVED, RZ_STMTF_UNRESOLVED);
    EXPECT_STREQ(st->source, s.source);
    EXPECT_EQ(st->tree, nullptr);
  }
  // Placeholders are never shared, even with equal texts.
  EXPECT_NE(in->header_bands->color, in->footer_band->color);
}

struct BandName {
  const char* text;
  RZ_BAND* (*expected)(RZ_INSTANCE*);
};

TEST(ReaderBands, BandNamesNameTheBandsOfTheInstance) {
  const BandName cases[] = {
      {"detail", [](RZ_INSTANCE* in) { return in->detail_band; }},
      {"HEADER", [](RZ_INSTANCE* in) { return in->header_bands; }},
      {"header[1]", [](RZ_INSTANCE* in) { return in->header_bands; }},
      {"header[2]", [](RZ_INSTANCE* in) { return in->header_bands->next; }},
      {"Footer", [](RZ_INSTANCE* in) { return in->footer_band; }},
      {"summary", [](RZ_INSTANCE* in) { return in->summary_band; }},
      {"trailer.2", [](RZ_INSTANCE* in) { return in->groups->trailer; }},
      {"header.2", [](RZ_INSTANCE* in) { return in->groups->header; }},
  };
  for (const BandName& c : cases) {
    SCOPED_TRACE(c.text);
    rztest::ReaderState s(c.text);
    RZ_INSTANCE* in = s.instance();
    RZ_BAND numbered = {};
    numbered.header_index = 1;
    in->header_bands->next = &numbered;
    RZ_BAND header = {}, trailer = {};
    RZ_GROUP group = {};
    group.level = 2;
    group.header = &header;
    group.trailer = &trailer;
    in->groups = &group;
    uint16_t error = 0;
    EXPECT_EQ(rzCompileBandName(&s.cs, &error), c.expected(in));
    EXPECT_EQ(error, 0);
  }
}

TEST(ReaderBands, BackgroundAndForegroundAreMadeWhenFirstNamed) {
  rztest::ReaderState s("background foreground background");
  uint16_t error = 0;
  RZ_BAND* background = rzCompileBandName(&s.cs, &error);
  RZ_BAND* foreground = rzCompileBandName(&s.cs, &error);
  ASSERT_NE(background, nullptr);
  ASSERT_NE(foreground, nullptr);
  EXPECT_EQ(background, s.instance()->background_band);
  EXPECT_EQ(foreground, s.instance()->foreground_band);
  EXPECT_EQ(rzCompileBandName(&s.cs, &error), background);
  EXPECT_EQ(background->scrolling, 0);
  EXPECT_EQ(background->made, 1);
  EXPECT_EQ(error, 0);
}

TEST(ReaderBands, NamesOfNoBandFail) {
  const char* const cases[] = {"detail[1]", "header[2]", "header[x]", "header[2", "trailer.1", "header.0", "foo",
                               "\"detail\"", "footer[1]"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    rztest::ReaderState s(text);
    uint16_t error = 0;
    EXPECT_EQ(rzCompileBandName(&s.cs, &error), nullptr);
    EXPECT_EQ(error, 1);
  }
}

void* KVAPI object_name(void* object) { return static_cast<RZ_OBJECT*>(object)->name; }

TEST(ReaderBands, InstalledObjectsJoinTheirBand) {
  rztest::ReaderState s("");
  s.cs.instance->name_hash = shhash_new(503, object_name, 1, SHHASH_KEY_TEXT, s.cs.pool, s.cs.sub);
  RZ_INSTANCE* in = s.instance();
  char name_a[] = "a";
  // Headers alone: a line keeps no border, so installation reads no
  // further than the header.
  RZ_OBJECT first = {}, second = {}, wide = {}, unnamed = {};
  first.kind = second.kind = wide.kind = unnamed.kind = RZ_OBJ_LINE;
  first.name = name_a;
  second.name = name_a;
  wide.flags = RZ_OBJF_SIZE_TO_DISPLAY;
  rzInstallObject(&s.cs, in->detail_band, &first, 100);
  rzInstallObject(&s.cs, in->detail_band, &second, 50);
  rzInstallObject(&s.cs, in->detail_band, &wide, 5000);
  rzInstallObject(&s.cs, in->footer_band, &unnamed, 20);
  EXPECT_EQ(in->detail_band->first_object, &first);
  EXPECT_EQ(first.next, &second);
  EXPECT_EQ(second.previous, &first);
  EXPECT_EQ(second.next, &wide);
  EXPECT_EQ(in->detail_band->last_object, &wide);
  EXPECT_EQ(in->footer_band->first_object, &unnamed);
  EXPECT_EQ(unnamed.band, in->footer_band);
  EXPECT_EQ(first.band, in->detail_band);
  EXPECT_EQ(in->widest_right_edge, 100);
  EXPECT_EQ(in->named_objects, 2);
  EXPECT_EQ(shhash_search(in->name_hash, "a"), &first);
  EXPECT_EQ(s.cs.error[0], 0);

  RZ_OBJECT lost = {};
  rzInstallObject(&s.cs, nullptr, &lost, 10);
  EXPECT_EQ(lost.band, nullptr);
  EXPECT_NE(s.cs.error[0], 0);
}

}  // namespace
