// Identifiers to their text and back, descriptions and library lists moved
// to another directory.
#include "dob/api/kvi.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "kvi_test_local.h"

namespace {

// Checks the identifier, description and library path helpers through their exported calls.
// Strings they hand back are compared as text and then released. Failure cases also check what
// happens to the caller's output. The sample's sixteen bytes are all different, so a swapped byte
// or field shows up, and its leading zero shows whether fields are padded to full width.
const KVIID kSample = {0x0123ABCD, 0x4567, 0x89EF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};

TEST(KVIIdentifierTextTest, TheTextHasThirtyEightCharactersAndReadsBack) {
  KVIString* text = nullptr;
  // 32 hex digits, four dashes and two braces make the 38 characters.
  ASSERT_EQ(0, KVUtil_StringForKVIID(&kSample, &text));
  EXPECT_STREQ("{0123ABCD-4567-89EF-FEDC-BA9876543210}", kvi_string_text(text));
  KVIID back = {};
  EXPECT_EQ(0, KVUtil_KVIIDForString(text, &back));
  EXPECT_EQ(0, memcmp(&kSample, &back, 16));
  kvi_release(text);
  const KVIID zero = {};
  ASSERT_EQ(0, KVUtil_StringForKVCLSID(&zero, &text));
  EXPECT_STREQ("{00000000-0000-0000-0000-000000000000}", kvi_string_text(text));
  kvi_release(text);
}

TEST(KVIIdentifierTextTest, ReadingTakesSpacesAndTailsAndRefusesMalformedTexts) {
  struct Case {
    const char* text;
    int32_t status;
    uint32_t data1;
  } cases[] = {
      {"{0123ABCD-4567-89EF-FEDC-BA9876543210}", 0, 0x0123ABCD},
      {"   {0123ABCD-4567-89EF-FEDC-BA9876543210}", 0, 0x0123ABCD},
      {"{0123ABCD-4567-89EF-FEDC-BA9876543210} and more", 0, 0x0123ABCD},
      {"{0123abcd-4567-89ef-fedc-ba9876543210}", 0, 0x0123ABCD},
      // A field that holds no digit takes the value of the digits before it.
      {"{0123XBCD-4567-89EF-FEDC-BA9876543210}", 0, 0x0123},
      {"{0123ABCD-4567-89EF-FEDC-BA987654321}", KVRESULT_FAIL, 0},  // 37 characters
      {"{0123ABCD-4567+89EF-FEDC-BA9876543210}", KVRESULT_FAIL, 0},  // no '-' at 14
      {"(0123ABCD-4567-89EF-FEDC-BA9876543210)", KVRESULT_FAIL, 0},
      {"", KVRESULT_FAIL, 0},
      {nullptr, KVRESULT_FAIL, 0},
  };
  for (const Case& c : cases) {
    Text text(c.text);
    // The 0xAAAAAAAA marker is there so that a refused text can be seen to leave the identifier
    // untouched.
    KVIID id = {0xAAAAAAAA, 0, 0, {}};
    EXPECT_EQ(c.status, KVUtil_KVCLSIDForString(text.s, &id)) << text.str();
    EXPECT_EQ(c.status == 0 ? c.data1 : 0xAAAAAAAAu, uint32_t{id.Data1}) << "a failure changes nothing: " << text.str();
  }
  KVIID id;
  EXPECT_EQ(KVRESULT_FAIL, KVUtil_KVIIDForString(nullptr, &id));
}

TEST(KVIIdentifierTest, EqualityCopiesAndNewIdentifiers) {
  KVIID other = kSample;
  // Flips one bit of the last byte, 0x10 to 0x11, so a comparison that stops early would call the
  // two equal.
  other.Data4[7] ^= 1;
  EXPECT_EQ(0, KVUtil_IsEqualKVIID(&kSample, &other)) << "identifiers differing in the last byte";
  EXPECT_EQ(0, KVUtil_CopyKVCLSID(&other, &kSample));
  EXPECT_EQ(1, KVUtil_IsEqualKVCLSID(&kSample, &other));
  KVIID a, b;
  ASSERT_EQ(0, KVUtil_CreateKVIID(&a));
  ASSERT_EQ(0, KVUtil_CreateKVIID(&b));
  EXPECT_EQ(0, KVUtil_IsEqualKVIID(&a, &b));
}

TEST(KVIDescriptionTest, EveryCodeReadsTheSame) {
  // Success, a positive code and failures share one text, so the result doesn't depend on the
  // code.
  for (int32_t code : {0, 1, KVRESULT_FAIL, (int32_t)0x80004005}) {
    KVIString* text = nullptr;
    ASSERT_EQ(0, KVUtil_DescriptionFor(code, &text));
    EXPECT_STREQ("KVRESULT_FAIL", kvi_string_text(text));
    kvi_release(text);
  }
}

TEST(KVILibraryPathsTest, EveryElementMovesToTheDirectoryUncut) {
  // With a 403 character folder, a backslash, 300 letters and ".lib" the result has 708
  // characters, which a buffer of usual path size would cut.
  const std::string longName(300, 'n');
  const std::string longFolder = "e:\\" + std::string(400, 'f');
  // Slash, backslash and a drive's colon all end the old directory. A closing semicolon leaves an
  // empty last element, which becomes the bare directory with its backslash.
  struct Case {
    std::string list, folder;
    int32_t status;
    std::string result;
  } cases[] = {
      {"a\\b\\one.lib;c:\\two.lib", "d:\\x", 0, "d:\\x\\one.lib;d:\\x\\two.lib"},
      {"a/b/plain;three.pbd", "d:\\x", 0, "d:\\x\\plain;d:\\x\\three.pbd"},
      {"one.lib;", "d:\\x", 0, "d:\\x\\one.lib;d:\\x\\"},
      {"c:" + longName + ".lib", longFolder, 0, longFolder + "\\" + longName + ".lib"},
  };
  for (const Case& c : cases) {
    Text list(c.list.c_str()), folder(c.folder.c_str());
    KVIString* out = nullptr;
    ASSERT_EQ(c.status, KVUtil_ReplaceLibraryPathsIn(list.s, folder.s, &out)) << c.list;
    EXPECT_EQ(c.result, kvi_string_text(out)) << c.list;
    kvi_release(out);
  }
  Text list(nullptr), folder("d:\\x"), good("a.lib");
  // Starts as a non-null pointer, so the null check after the call proves that a failure clears
  // the output.
  KVIString* out = reinterpret_cast<KVIString*>(&out);
  EXPECT_EQ(KVRESULT_FAIL, KVUtil_ReplaceLibraryPathsIn(list.s, folder.s, &out)) << "a null list text";
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(KVRESULT_FAIL, KVUtil_ReplaceLibraryPathsIn(good.s, nullptr, &out)) << "no directory";
}

}  // namespace
