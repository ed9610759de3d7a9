#include <gtest/gtest.h>

#include "url_testing.h"

namespace {


TEST(UrlBuild, WritesThePartsInTheirPlaces) {
  const std::pair<Entries, const char*> cases[] = {
      {{{"host", "example.org"}}, "://example.org"},
      {{}, "://"},
      {{{"service", "http"}, {"user", "joe"}, {"password", "pw"}, {"host", "h"}, {"port", "80"}, {"path", "a"}},
       "http://joe:pw@h:80/a"},
      // The order of the added keys does not matter for the fixed parts.
      {{{"path", "a"}, {"port", "80"}, {"host", "h"}, {"service", "s"}}, "s://h:80/a"},
      // An empty user still gives "@"; a password without user, a port
      // without host are left out.
      {{{"user", ""}, {"host", "h"}}, "://@h"},
      {{{"password", "pw"}, {"port", "1"}, {"path", ""}}, ":///"},
      {{{"service", "file"}, {"path", "C:\\dir\\name.txt"}}, "file:///C|/dir/name.txt"},
      // Query: space as "+", "&" and "+" escaped, empty value without "=".
      {{{"host", "h"}, {"q", "a b&c+d"}}, "://h?q=a+b%26c%2bd"},
      {{{"host", "h"}, {"a b", ""}}, "://h?a+b"},
      // The fixed keys are compared case-sensitively: "Host" is a parameter.
      {{{"Host", "h"}}, "://?Host=h"},
      // Escapes by kind: "/" in the user, ":" in the host, "@" in the path.
      {{{"user", "a/b"}, {"host", "h:1"}, {"path", "x/y@z"}}, "://a%2fb@h%3a1/x/y%40z"},
  };
  for (const auto& [entries, url] : cases) EXPECT_EQ(build_url(entries), url);
}

TEST(UrlBuild, RepeatedKeyGivesTheFirstValueEachTime) {
  EXPECT_EQ(build_url({{"host", "h"}, {"a", "1"}, {"a", "2"}}), "://h?a=1&a=1");
}

// Parameters come in the dictionary's enumeration order, which is the
// order of its buckets and not the order of the URL parsed.
TEST(UrlBuild, QueryFollowsEnumerationOrder) {
  Ref<IValueString> url;
  url.p = make_string("x://h?zeta=1&alpha=2&mid=3&b=4");
  Ref<IValueStringDictionary> d;
  ASSERT_EQ(StringDictionaryFromURL(url.p, d.out()), S_OK);
  std::string expected = "x://h";
  for (const auto& [key, value] : entries_of(d.p)) {
    if (key == "service" || key == "host") continue;
    expected += (expected.find('?') == std::string::npos ? "?" : "&") + key + "=" + value;
  }
  Ref<IValueString> built;
  ASSERT_EQ(URLFromStringDictionary(d.p, built.out()), S_OK);
  EXPECT_EQ(text_of(built.p), expected);
  EXPECT_NE(expected, "x://h?zeta=1&alpha=2&mid=3&b=4") << "pick keys the hash reorders";
}

TEST(UrlBuild, RoundTripsParsedUrls) {
  for (const char* text : {"file:///C|/dir/name.txt", "http://joe:pw@example.org:8080/a%25b|x/y?q=a+b%26c",
                           "s://u@h", "s://h/", "s://%e9%81%40@h"}) {
    Ref<IValueString> url;
    url.p = make_string(text);
    Ref<IValueStringDictionary> d;
    ASSERT_EQ(StringDictionaryFromURL(url.p, d.out()), S_OK) << text;
    Ref<IValueString> built;
    ASSERT_EQ(URLFromStringDictionary(d.p, built.out()), S_OK) << text;
    EXPECT_EQ(text_of(built.p), text);
  }
}

TEST(UrlBuild, SkipsItemsThatAreNoStrings) {
  Ref<IValueStringDictionary> d;
  ASSERT_EQ(CreateStringDictionary(d.out()), S_OK);
  Ref<IValueString> key;
  key.p = make_string("host");
  Ref<IValueBlob> blob;
  ASSERT_EQ(CreateBlobFromLPTSTR("h", blob.out()), S_OK);
  ASSERT_EQ(d.p->lpVtbl->Add(d.p, key.p, reinterpret_cast<IUnknown*>(blob.p)), S_OK);
  Ref<IValueString> built;
  ASSERT_EQ(URLFromStringDictionary(d.p, built.out()), S_OK);
  EXPECT_EQ(text_of(built.p), "://");
}

TEST(UrlBuild, RefusesBadArguments) {
  Ref<IValueStringDictionary> d;
  ASSERT_EQ(CreateStringDictionary(d.out()), S_OK);
  EXPECT_EQ(URLFromStringDictionary(d.p, nullptr), E_INVALIDARG);
  IValueString* out = reinterpret_cast<IValueString*>(0x1);
  EXPECT_EQ(URLFromStringDictionary(nullptr, &out), E_INVALIDARG);
  EXPECT_EQ(out, nullptr);
  // A dictionary of another implementation: the integer-key interface of
  // the same object has another table.
  IValueStringDictionary* other = nullptr;
  ASSERT_EQ(d.p->lpVtbl->QueryInterface(d.p, &IID_IValueUlongDictionary, reinterpret_cast<void**>(&other)), S_OK);
  EXPECT_EQ(URLFromStringDictionary(other, &out), E_INVALIDARG);
  other->lpVtbl->Release(other);
}

}  // namespace
