/*
 * Drives the template expander through its exported operations table and compares the produced
 * text, stop position, result code and buffer growth with fixed expectations. Values plays the
 * provider that answers conditions and variables, and Text holds the output and frees it. The
 * table-driven tests hand rows of template and expected text to run_table, which starts every row
 * with a new provider and an empty output. The later tests call the table directly, because they
 * reuse one output across calls, start from existing text or make an allocation fail.
 */
#include <gtest/gtest.h>
#include <string.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "heapkit.h"
#include "kit_handler.h"
#include "shtemplate.h"

namespace {

// A provider answering from a set of true conditions and a map of variables;
// it records every name it was asked about, read the way the expander
// promises (letters, digits and underscores from the given position).
struct Values {
  // Has to stay the first member: test and value cast the interface pointer straight back to
  // Values.
  SH_TEMPLATE_VALUES iface;
  std::set<std::string> truths;
  std::map<char, std::string> vars;
  std::vector<std::string> asked;

  static int STDMETHODCALLTYPE test(SH_TEMPLATE_VALUES* self, const char* name) {
    auto* v = reinterpret_cast<Values*>(self);
    // The name is not terminated where it ends, so its length is counted here: "on_2.x" gives 4
    // and records "on_2".
    size_t n = 0;
    while (isalnum((unsigned char)name[n]) || name[n] == '_') ++n;
    v->asked.emplace_back(name, n);
    // Answering 7 rather than 1 holds the expander to taking a nonzero answer as true.
    return v->truths.count(v->asked.back()) ? 7 : 0;
  }
  static const char* STDMETHODCALLTYPE value(SH_TEMPLATE_VALUES* self, DWORD c) {
    auto* v = reinterpret_cast<Values*>(self);
    // The variable's letter is the low byte of c.
    auto it = v->vars.find((char)(c & 0xFF));
    // Null for an unknown letter and "" for a known empty one must both expand to nothing, as the
    // row "[$e][$q]" checks. The pointer refers into the map, so vars must not change while it is
    // in use.
    return it == v->vars.end() ? nullptr : it->second.c_str();
  }
  static constexpr SH_TEMPLATE_VALUES_VTBL vtbl = {test, value};
  Values(std::set<std::string> t = {}, std::map<char, std::string> m = {})
      : iface{&vtbl}, truths(std::move(t)), vars(std::move(m)) {}
};

// The braces zero the record, so the first append allocates a buffer. That buffer belongs to the
// holder of the record, hence the release in the destructor.
struct Text {
  SH_TEMPLATE_TEXT t{};
  ~Text() { hk_free(t.text); }
  std::string str() const { return t.text ? std::string(t.text, t.length) : std::string(); }
};

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override { ex_ = shCreateTemplateExpander(); ASSERT_NE(ex_, nullptr); }
  void TearDown() override { shDestroyTemplateExpander(ex_); }
  std::string expand(const char* tmpl, Values* values = nullptr) {
    Text out;
    const char* stop = ex_->lpVtbl->Expand(ex_, tmpl, &out.t, values ? &values->iface : nullptr);
    EXPECT_NE(stop, nullptr);
    return out.str();
  }
  SH_TEMPLATE_EXPANDER* ex_ = nullptr;
};

struct Case {
  const char* tmpl;
  const char* expected;
};

// Every variable and condition the tables use.
Values table_values() { return Values({"yes", "on_2"}, {{'n', "Name"}, {'e', ""}, {'x', "<x>"}}); }

// A row that fails does not stop the table, and its template is printed with the failure.
void run_table(SH_TEMPLATE_EXPANDER* ex, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Values v = table_values();
    Text out;
    EXPECT_NE(ex->lpVtbl->Expand(ex, c.tmpl, &out.t, &v.iface), nullptr) << c.tmpl;
    EXPECT_EQ(out.str(), c.expected) << "template: " << c.tmpl;
  }
}

// CR LF counts as one line end, while LF CR counts as two. "\r\r\n\n" is therefore read as CR, CR
// LF, LF and gives three line ends.
TEST_F(TemplateTest, LineEnds) {
  run_table(ex_, {
      {"a\nb", "a\r\nb"},
      {"a\rb", "a\r\nb"},
      {"a\r\nb", "a\r\nb"},
      {"a\n\rb", "a\r\n\r\nb"},
      {"a\r", "a\r\n"},
      {"\r\r\n\n", "\r\n\r\n\r\n"},
  });
}

// "$$$#" is read as the pairs "$$" and "$#", which give "$" and "#". A "$" before a line break
// swallows the break, and one at the very end stays as text.
TEST_F(TemplateTest, Variables) {
  run_table(ex_, {
      {"$$$#", "$#"},
      {"[$n]", "[Name]"},
      {"[$e][$q]", "[][]"},
      {"$x$n", "<x>Name"},
      {"50$", "50$"},
      {"$\nz", "z"},
      {"a # b", "a # b"},
  });
}

// The blank after a condition name belongs to the kept text. Skipping a false block ends at the
// first #eif, even one that closes an inner #if: the third row drops " a #if yes b ", keeps " c "
// and then drops the second #eif as a stray one. An unclosed false block drops everything to the
// end.
TEST_F(TemplateTest, InlineConditions) {
  run_table(ex_, {
      {"<#if yes kept#eif>", "< kept>"},
      {"<#if no\r\ndropped\r\n#eif>", "<>"},
      {"<#if no a #if yes b #eif c #eif>", "< c >"},
      {"<#if no never closed", "<"},
      {"#if on_2+#eif", "+"},
      {"#ifx", "#ifx"},
      {"a#eifb", "ab"},
  });
}

// These directives count at the start of a line and take the rest of that line with them. As with
// #eif, the first #endif ends the skipping, so "d" in the third row is shown although it stands
// inside the outer false block.
TEST_F(TemplateTest, LineConditions) {
  run_table(ex_, {
      {"a\n#ifdef yes trailing\nb\n#endif tail\nc", "a\r\nb\r\nc"},
      {"a\n#ifdef no\nb\n#endif tail\r\nc", "a\r\nc"},
      {"a\n#ifdef no\nb\n#ifdef yes\nc\n#endif\nd\n#endif\ne", "a\r\nd\r\ne"},
      {"#ifdef no\nnever closed", ""},
      {"x #endif y", "x #endif y"},
      {"#en\rz", "z"},
  });
}

// A "#s" header line vanishes at the start of a line but is plain text in the middle of one. "#es"
// ends the expansion in either place.
TEST_F(TemplateTest, SectionHeadersAndEnd) {
  run_table(ex_, {
      {"#s one\r\nA\r\n#s two\nB\n", "A\r\nB\r\n"},
      {"A #s x", "A #s x"},
      {"A\n#es\nB", "A\r\n"},
      {"A#esB", "A"},
  });
}

TEST_F(TemplateTest, ExpandStopsAtSectionEnd) {
  const char* tmpl = "A\n#es\nB";
  Text out;
  // The answer points at the "#" of "#es", two characters in, not past it.
  EXPECT_EQ(ex_->lpVtbl->Expand(ex_, tmpl, &out.t, nullptr), tmpl + 2);
  const char* plain = "AB";
  // Without "#es" the answer points at the terminating NUL. The same output is used again, so this
  // text is appended to the first.
  EXPECT_EQ(ex_->lpVtbl->Expand(ex_, plain, &out.t, nullptr), plain + 2);
  EXPECT_EQ(out.str(), "A\r\nAB");
}

// Section names match whole and without regard to case: "HEADER" finds "header", but "bod" does
// not find "Body". The text starts right behind the name, which is why "head" begins with a line
// end and "body" with " rest". Other headers do not end a section, so "body" runs on through
// "inner" to the end of the template.
TEST_F(TemplateTest, ExpandSection) {
  const char* tmpl =
      "#s head\r\nH $n\r\n#es\r\n"
      "#s header\nHX\n#es\n"
      "#s Body rest\n#if yes B#eif\n#s inner\nI\n"
      "#s\nbroken\n"
      "#s tail";
  struct SectionCase {
    const char* name;
    int result;
    const char* expected;
  };
  const SectionCase cases[] = {
      {"head", SH_TEMPLATE_DONE, "keep\r\nH Name\r\n"},
      {"HEADER", SH_TEMPLATE_DONE, "keep\r\nHX\r\n"},
      {"body", SH_TEMPLATE_DONE, "keep rest\r\n B\r\nI\r\nbroken\r\n"},
      {"bod", SH_TEMPLATE_NONE, "keep"},
      {"inner", SH_TEMPLATE_DONE, "keep\r\nI\r\nbroken\r\n"},
      {"missing", SH_TEMPLATE_NONE, "keep"},
      {"tail", SH_TEMPLATE_DONE, "keep"},
  };
  for (const SectionCase& c : cases) {
    Values v = table_values();
    Text out;
    // The buffer has to come from this allocator because the expander may resize it and Text frees
    // it. Capacity 5 counts the NUL, length 4 does not.
    ASSERT_TRUE(out.t.text = static_cast<char*>(hk_alloc(hk_default_pool(), 5, 0)));
    memcpy(out.t.text, "keep", 5);
    out.t.capacity = 5;
    out.t.length = 4;
    EXPECT_EQ(ex_->lpVtbl->ExpandSection(ex_, tmpl, c.name, &out.t, &v.iface), c.result) << c.name;
    EXPECT_EQ(out.str(), c.expected) << c.name;
  }
}

TEST_F(TemplateTest, NullArgumentsDoNothing) {
  Text out;
  EXPECT_EQ(ex_->lpVtbl->Expand(ex_, nullptr, &out.t, nullptr), nullptr);
  EXPECT_EQ(ex_->lpVtbl->Expand(ex_, "x", nullptr, nullptr), nullptr);
  EXPECT_EQ(ex_->lpVtbl->ExpandSection(ex_, nullptr, "a", &out.t, nullptr), SH_TEMPLATE_NONE);
  EXPECT_EQ(ex_->lpVtbl->ExpandSection(ex_, "#s a\nx", nullptr, &out.t, nullptr), SH_TEMPLATE_NONE);
  EXPECT_EQ(ex_->lpVtbl->ExpandSection(ex_, "#s a\nx", "a", nullptr, nullptr), SH_TEMPLATE_NONE);
  // Still null, so none of the refused calls allocated an output.
  EXPECT_EQ(out.t.text, nullptr);
  shDestroyTemplateExpander(nullptr);
}

TEST_F(TemplateTest, NoProviderMeansFalseAndEmpty) {
  EXPECT_EQ(expand("[$n]#if yes A#eif\n#ifdef yes\nB\n#endif\nC"), "[]\r\nC");
}

// The name "on_2" stops at the dot, so ".x" is the kept text. The provider must be asked once for
// each condition, in template order.
TEST_F(TemplateTest, ConditionNameIsPassedInPlace) {
  Values v({"on_2"});
  EXPECT_EQ(expand("#if on_2.x#eif #if off y#eif\n#ifdef Deep_1 rest\nz\n#endif", &v), ".x \r\n");
  EXPECT_EQ(v.asked, (std::vector<std::string>{"on_2", "off", "Deep_1"}));
}

// The capacity follows the growth rule: 501 more for a character when fewer
// than 2 bytes are free, max(capacity/4, 512) + n for n bytes when n or fewer
// are free.
TEST_F(TemplateTest, OutputGrowth) {
  // "c" needs a first buffer of 501. The 600 bytes do not fit in the 500 left, and a quarter of
  // 501 is below 512, so 512 + 600 are added, giving 1613. The last of the 1012 single characters
  // finds 1 byte free and adds 501, giving 2114. After 500 more, 1 byte is free again, and "$b"
  // adds 528 + 10.
  Values v({}, {{'a', std::string(600, 'a')}, {'b', std::string(10, 'b')}});
  Text out;
  ex_->lpVtbl->Expand(ex_, "c", &out.t, nullptr);
  EXPECT_EQ(out.t.capacity, 501u);
  ex_->lpVtbl->Expand(ex_, "$a", &out.t, &v.iface);
  EXPECT_EQ(out.t.capacity, 501u + 512 + 600);
  EXPECT_EQ(out.t.length, 601u);
  ex_->lpVtbl->Expand(ex_, std::string(1012, 'd').c_str(), &out.t, nullptr);
  EXPECT_EQ(out.t.length, 1613u);
  EXPECT_EQ(out.t.capacity, 1613u + 501);
  ex_->lpVtbl->Expand(ex_, std::string(500, 'd').append("$b").c_str(), &out.t, &v.iface);
  EXPECT_EQ(out.t.capacity, 2114u + (2114 * 25 / 100) + 10);
  EXPECT_EQ(out.t.length, 2123u);
  EXPECT_EQ(strlen(out.t.text), out.t.length);
}

// A value too large for the general allocator fails the expansion and leaves
// the caller's text as it was, instead of handing back a cut-short output.
TEST_F(TemplateTest, FailedGrowthIsReportedAndLeavesTextIntact) {
  Values v;
  v.vars['B'] = std::string(8u << 20, 'B');
  Text out;
  ASSERT_NE(ex_->lpVtbl->Expand(ex_, "before", &out.t, nullptr), nullptr);
  HK_POOL pool = hk_default_pool();
  const char* stop;
  int section;
  {
    kvtest::WithoutKitHandler failure_comes_back;
    // With the limit at the pool's present size, the 8 MB value cannot get its memory.
    size_t old_limit = hk_pool_set_limit(pool, hk_pool_size(pool));
    stop = ex_->lpVtbl->Expand(ex_, "-x-$B-y-", &out.t, &v.iface);
    section = ex_->lpVtbl->ExpandSection(ex_, "#s s\n$B", "s", &out.t, &v.iface);
    // The results are kept in locals and checked after the limit is back, so the checks and the
    // retry below allocate under the old limit.
    hk_pool_set_limit(pool, old_limit);
  }
  EXPECT_EQ(stop, nullptr);
  EXPECT_EQ(section, SH_TEMPLATE_NOMEM);
  EXPECT_EQ(out.str(), "before");
  EXPECT_STREQ(out.t.text, "before");
  EXPECT_NE(ex_->lpVtbl->Expand(ex_, "-x-$B-y-", &out.t, &v.iface), nullptr);
  // "before" is 6 characters, "-x-" and "-y-" make 6 more, and the value fills the rest.
  EXPECT_EQ(out.t.length, 6u + 6 + (8u << 20));
}

TEST(TemplateExpander, DestroyHonoursFlag) {
  SH_TEMPLATE_EXPANDER* ex = shCreateTemplateExpander();
  ASSERT_NE(ex, nullptr);
  // Without bit 0 this call must leave the memory alone, and the expansion below proves the object
  // still works.
  ex->lpVtbl->Destroy(ex, 0);  // keeps the object
  Text out;
  EXPECT_NE(ex->lpVtbl->Expand(ex, "x", &out.t, nullptr), nullptr);
  EXPECT_EQ(out.str(), "x");
  shDestroyTemplateExpander(ex);
}

}  // namespace
