#include <gtest/gtest.h>

#include <algorithm>

#include "url_testing.h"

namespace {


// The parts of the URL sorted by key (entries of one key keep their order).
Entries parse(const std::string& url) {
  Ref<IValueString> s;
  s.p = make_string(url);
  Ref<IValueStringDictionary> d;
  EXPECT_EQ(StringDictionaryFromURL(s.p, d.out()), S_OK) << url;
  if (!d.p) return {};
  Entries e = entries_of(d.p);
  std::stable_sort(e.begin(), e.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return e;
}

struct ParseCase {
  const char* url;
  Entries parts;
};

TEST(UrlParse, SplitsTheParts) {
  const ParseCase cases[] = {
      {"http://joe:secret@example.org:8080/docs/a.html?q=1&flag",
       {{"flag", ""},
        {"host", "example.org"},
        {"password", "secret"},
        {"path", "docs\\a.html"},
        {"port", "8080"},
        {"q", "1"},
        {"service", "http"},
        {"user", "joe"}}},
      {"file:///C|/dir/name.txt", {{"path", "C:\\dir\\name.txt"}, {"service", "file"}}},
      {"mailto:joe@example.org", {{"host", "example.org"}, {"service", "mailto"}, {"user", "joe"}}},
      {"x:", {{"service", "x"}}},
      {"x://h", {{"host", "h"}, {"service", "x"}}},
      // No host: no port either; the ":" ends the parse.
      {"x://:99/p", {{"service", "x"}}},
      // A ":" without port stays: no path behind it.
      {"x://h:/p", {{"host", "h"}, {"service", "x"}}},
      {"x://h/", {{"host", "h"}, {"path", ""}, {"service", "x"}}},
      // An empty password is not stored; the host starts behind the "@"
      // also after an empty password, an empty user or a second ":".
      {"x://u:@h", {{"host", "h"}, {"service", "x"}, {"user", "u"}}},
      {"x://u:p:q@h", {{"host", "h"}, {"password", "p"}, {"service", "x"}, {"user", "u"}}},
      {"x://a@b@h", {{"host", "b"}, {"service", "x"}, {"user", "a"}}},
      {"x://@h", {{"host", "h"}, {"service", "x"}, {"user", ""}}},
      // Escapes in every part; "+" is a space in the query only.
      {"%41x://%41:%41@%41:%41/%41+b?%41+n=%41+v",
       {{"A n", "A v"},
        {"host", "A"},
        {"password", "A"},
        {"path", "A+b"},
        {"port", "A"},
        {"service", "Ax"},
        {"user", "A"}}},
      {"x:/p%7c%2fq|r", {{"path", "p|/q:r"}, {"service", "x"}}},
      // Empty parameters are skipped, "=" without a value gives "".
      {"x://h?&&a=&b=c=d", {{"a", ""}, {"b", "c"}, {"host", "h"}, {"service", "x"}}},
      // The query may follow the host directly; a second "?" separates too.
      {"x://h?a=1?b=2", {{"a", "1"}, {"b", "2"}, {"host", "h"}, {"service", "x"}}},
      // A parameter given twice is stored twice, in parse order.
      {"x://h?a=1&a=2", {{"a", "1"}, {"a", "2"}, {"host", "h"}, {"service", "x"}}},
      // Parsing stops at the first character the query does not take.
      {"x://h/p:rest?a=1", {{"host", "h"}, {"path", "p"}, {"service", "x"}}},
      // Keys are case-sensitive: "A" and "a" are two parameters.
      {"x://h?A=1&a=2", {{"A", "1"}, {"a", "2"}, {"host", "h"}, {"service", "x"}}},
  };
  for (const ParseCase& c : cases) EXPECT_EQ(parse(c.url), c.parts) << c.url;
}

TEST(UrlParse, UnescapesPercentAsFarAsHexDigitsGo) {
  const std::pair<const char*, const char*> cases[] = {
      {"x:/%41", "A"},     {"x:/%4a", "J"},  {"x:/%4A", "J"},   {"x:/%4g", "\x04"},
      {"x:/%g1", "%g1"},   {"x:/a%", "a%"},  {"x:/a%4", "a%4"}, {"x:/%41%", "A%"},
      {"x:/a%00b", "a"},   {"x:/%7e", "~"},  {"x:/%e9", "\xe9"},
  };
  for (const auto& [url, path] : cases) {
    Entries e = parse(url);
    ASSERT_EQ(e.size(), 2u) << url;
    EXPECT_EQ(e[0], (std::pair<std::string, std::string>{"path", path})) << url;
  }
}

// A trail byte of a double-byte character is never a separator nor
// replaced: 0x7C ("|") and 0x40 ("@") as trail bytes stay in the part.
TEST(UrlParse, TrailBytesAreNoSeparators) {
  EXPECT_EQ(parse("x://h\x81\x40i/\x83\x7cz"), (Entries{{"host", "h\x81\x40i"}, {"path", "\x83\x7cz"}, {"service", "x"}}));
  EXPECT_EQ(parse("x\x81\x3a:"), (Entries{{"service", "x\x81\x3a"}}));
}

TEST(UrlParse, RefusesATextWithoutScheme) {
  for (const char* url : {"", ":x", "://h", "/x:y", "a@b:c", "a?b:c", "a&b:c", "abc"}) {
    Ref<IValueString> s;
    s.p = make_string(url);
    IValueStringDictionary* d = reinterpret_cast<IValueStringDictionary*>(0x1);
    EXPECT_EQ(StringDictionaryFromURL(s.p, &d), E_FAIL) << url;
    EXPECT_EQ(d, reinterpret_cast<IValueStringDictionary*>(0x1)) << url;
  }
  IValueStringDictionary* d = nullptr;
  EXPECT_EQ(StringDictionaryFromURL(nullptr, &d), E_FAIL);
  EXPECT_EQ(d, nullptr);
}

TEST(UrlParse, TakesAnyStringButNoNullOut) {
  Ref<IValueString> s;
  s.p = make_string("x://h");
  EXPECT_EQ(StringDictionaryFromURL(s.p, nullptr), E_INVALIDARG);
  // A string of another implementation is read through its GetText; a
  // failing GetText counts as an empty text.
  ForeignString foreign("x://h");
  Ref<IValueStringDictionary> d;
  ASSERT_EQ(StringDictionaryFromURL(foreign.get(), d.out()), S_OK);
  Entries e = entries_of(d.p);
  std::sort(e.begin(), e.end());
  EXPECT_EQ(e, (Entries{{"host", "h"}, {"service", "x"}}));
  foreign.text_hr = E_FAIL;
  IValueStringDictionary* none = nullptr;
  EXPECT_EQ(StringDictionaryFromURL(foreign.get(), &none), E_FAIL);
  EXPECT_EQ(none, nullptr);
}

TEST(UrlParse, GivesACaseSensitiveDictionaryHeldOnce) {
  Ref<IValueString> s;
  s.p = make_string("x://h?a=1");
  Ref<IValueStringDictionary> d;
  ASSERT_EQ(StringDictionaryFromURL(s.p, d.out()), S_OK);
  EXPECT_EQ(d.p->lpVtbl->TestFlag(d.p, KV_DICT_NOCASE), E_FAIL);
  IUnknown* item = nullptr;
  EXPECT_EQ(d.p->lpVtbl->LookupText(d.p, "A", &item), E_FAIL);
  EXPECT_EQ(d.p->lpVtbl->LookupText(d.p, "a", &item), S_OK);
  item->lpVtbl->Release(item);
  // One reference for the caller.
  d.p->lpVtbl->AddRef(d.p);
  EXPECT_EQ(d.p->lpVtbl->Release(d.p), 1u);
}

}  // namespace
