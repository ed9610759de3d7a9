#include "urlescape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string escape(UrlPart kind, const std::string& text) {
  UrlText t{};
  url_escape(kind, text.c_str(), &t);
  std::string s = t.data ? std::string(t.data, t.length) : "";
  url_text_free(&t);
  return s;
}

std::string unescape(UrlPart kind, const std::string& text) {
  IValueString* s = nullptr;
  EXPECT_EQ(url_unescape(kind, text.data(), text.size(), &s), S_OK);
  LPCSTR t = nullptr;
  s->lpVtbl->GetText(s, &t);
  std::string r = t;
  s->lpVtbl->Release(s);
  return r;
}

const UrlPart kAllKinds[] = {URL_SERVICE, URL_USER,  URL_PASSWORD,   URL_HOST,
                             URL_PORT,    URL_PATH,  URL_QUERY_NAME, URL_QUERY_VALUE};

// What each kind writes for the bytes whose treatment differs by kind.
TEST(UrlEscape, RulesByKind) {
  struct Case {
    UrlPart kind;
    const char* text;
    const char* escaped;
  };
  const Case cases[] = {
      {URL_SERVICE, "a/b+c d", "a/b+c%20d"},  {URL_USER, "a/b+c d", "a%2fb+c%20d"},
      {URL_PASSWORD, "a/b", "a%2fb"},         {URL_HOST, "a/b", "a%2fb"},
      {URL_PORT, "a/b", "a%2fb"},             {URL_PATH, "C:\\a/b|c d+", "C|/a/b%7cc%20d+"},
      {URL_QUERY_NAME, "a b+c/", "a+b%2bc/"}, {URL_QUERY_VALUE, "a b&c+d", "a+b%26c%2bd"},
      {URL_HOST, "", ""},                     {URL_HOST, "\x7f\x01\x1f\xff", "%7f%01%1f%ff"},
  };
  for (const Case& c : cases) EXPECT_EQ(escape(c.kind, c.text), c.escaped) << c.kind << " " << c.text;
}

// The common set, the same in every kind, and the bytes every kind copies.
TEST(UrlEscape, CommonSetInEveryKind) {
  const std::string common = "\"#%&;<=>?@[]^`{}~";
  const std::string copied = "!$'()*,-.09AZ_az";
  for (UrlPart kind : kAllKinds) {
    for (char ch : common) {
      char expected[4];
      snprintf(expected, sizeof expected, "%%%02x", static_cast<unsigned char>(ch));
      EXPECT_EQ(escape(kind, std::string(1, ch)), expected) << kind << " " << ch;
    }
    EXPECT_EQ(escape(kind, copied), copied) << kind;
  }
}

// Both bytes of a double-byte character are escaped, also a trail byte
// that would be replaced or copied as a single byte.
TEST(UrlEscape, DoubleByteCharactersByteByByte) {
  EXPECT_EQ(escape(URL_PATH, "\x81\x5c\\"), "%81%5c/");
  EXPECT_EQ(escape(URL_HOST, "\x82\x41" "A"), "%82%41A");
  EXPECT_EQ(escape(URL_QUERY_VALUE, "\xe0\x7c|"), "%e0%7c%7c");
}

TEST(UrlEscape, UnescapeUndoesEscapeInEveryKind) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  for (UrlPart kind : kAllKinds) {
    std::string text = all;
    // A path's "/" comes back as "\": compare without it.
    if (kind == URL_PATH) text.erase(text.find('/'), 1);
    EXPECT_EQ(unescape(kind, escape(kind, text)), text) << kind;
  }
}

TEST(UrlEscape, SpanSkipsTrailBytes) {
  EXPECT_EQ(url_span("ab:c", ":/"), 2u);
  EXPECT_EQ(url_span("\x81\x2f" "a/b", "/"), 3u);  // 0x2F is no trail byte: "/" after a bad pair
  EXPECT_EQ(url_span("\x81\x40@", "@"), 2u);
  EXPECT_EQ(url_span("abc", ":"), 3u);
  EXPECT_EQ(url_span("", ":"), 0u);
  EXPECT_EQ(url_span("\x81", "@"), 1u);
}

}  // namespace
