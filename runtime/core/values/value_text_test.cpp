// Text values: strings and characters read from items, concatenation of
// strings and blobs, case mapping, and character arrays built from text.
#include <string>
#include <vector>

#include "kvplat_responder.h"
#include "core/api/obnarray.h"
#include "values_fixture.h"
#include "winuser.h"

namespace {

using ValueText = ValuesTest;

// Stands in for the person at a message box: it stores the text in the string passed as arg and
// answers Ignore so the test can go on.
int CALLBACK keep_text(LPCSTR, LPCSTR text, UINT, void* arg) {
  *static_cast<std::string*>(arg) = text;
  return IDIGNORE;
}

TEST_F(ValueText, StringsAndCharactersFromItems) {
  // Four bytes, so that the terminator is copied along with the three letters.
  char* text = static_cast<char*>(heap_copy("xyz", 4));
  OT_DATA_NODE str{word(text), 0x0D00, OT_STRING};
  // A string item whose pointer is 0 without the null flag; reading its first character must give
  // 0 and not follow the pointer.
  OT_DATA_NODE empty{0, 0x0D00, OT_STRING};
  OT_DATA_NODE chr{'Q', 0x0500, OT_CHARACTER};
  EXPECT_EQ(ot_get_char_value(ctx_, &str), 'x');
  EXPECT_EQ(ot_get_char_value(ctx_, &empty), 0);
  EXPECT_EQ(ot_get_char_value(ctx_, &chr), 'Q');
  // Compares addresses, not contents: the item's own pointer comes back without a copy.
  EXPECT_EQ(ot_get_string_value(ctx_, &str), text) << "a string is its own pointer";

  // Counted after the string was made, so the balance below covers only the two strings built from
  // characters.
  const uint32_t before = blocks_in_use();
  char* one = ot_get_string_value(ctx_, &chr);
  ASSERT_NE(one, nullptr);
  EXPECT_STREQ(one, "Q");
  kvstg_fee(pool_, one);
  char* none = ot_get_string_from_char(ctx_, 0);
  ASSERT_NE(none, nullptr);
  // The character 0 still gets a block of its own, holding an empty string, and has to be freed
  // like any other.
  EXPECT_STREQ(none, "");
  kvstg_fee(pool_, none);
  EXPECT_EQ(blocks_in_use(), before);
  kvstg_fee(pool_, text);
}

TEST_F(ValueText, OtherTypesAreInternalErrors) {
  const struct {
    bool as_char;
    const char* message;
  } cases[] = {{true, "Non string type in ot_get_char_value"}, {false, "Non string type in ot_get_string_value"}};
  for (const auto& c : cases) {
    std::string shown;
    // Installed for each case with a fresh string, so one message cannot satisfy the check for the
    // other.
    kvplat_set_responder(keep_text, &shown);
    OT_DATA_NODE number{7, 0x1D00, OT_LONG};
    if (c.as_char)
      EXPECT_EQ(ot_get_char_value(ctx_, &number), 0);
    else
      EXPECT_EQ(ot_get_string_value(ctx_, &number), nullptr);
    // Removed before the checks, since the responder holds the address of a string that ends with
    // this loop pass.
    kvplat_set_responder(nullptr, nullptr);
    EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    // The message passed by the caller does not contain this word, so finding it shows that the
    // error routine adds text of its own.
    EXPECT_NE(shown.find("ottools"), std::string::npos) << shown;
  }
}

TEST_F(ValueText, StringConcatenation) {
  // The rows separate null from empty: two nulls give null, while two empty strings give an empty
  // string. The last row joins two double-byte characters, whose bytes must pass unchanged.
  const struct {
    const char* a;
    const char* b;
    const char* result;
  } cases[] = {
      {"abc", "de", "abcde"}, {"", "x", "x"}, {"left", nullptr, "left"}, {nullptr, "right", "right"},
      {nullptr, nullptr, nullptr}, {"", "", ""}, {"\x82\xA0", "\x82\xA2", "\x82\xA0\x82\xA2"},
  };
  for (const auto& c : cases) {
    const uint32_t before = blocks_in_use();
    char* s = ot_string_cat(ctx_, c.a, c.b);
    if (!c.result) {
      EXPECT_EQ(s, nullptr);
      // A null result owns no block, so there is nothing to free.
      continue;
    }
    ASSERT_NE(s, nullptr) << c.result;
    EXPECT_STREQ(s, c.result);
    // A new block even when one operand is null or empty; otherwise freeing the result would free
    // an operand.
    EXPECT_NE(s, c.a);
    EXPECT_NE(s, c.b) << "always a new string";
    kvstg_fee(pool_, s);
    EXPECT_EQ(blocks_in_use(), before);
  }
}

TEST_F(ValueText, BlobConcatenation) {
  // Four length bytes, low byte first, then the data and a zero that the length leaves out.
  const uint8_t a[] = {2, 0, 0, 0, 'a', 'b', 0};
  // The data itself begins with a zero byte, so a join that stopped at zeros, as string functions
  // do, would lose all three bytes.
  const uint8_t b[] = {3, 0, 0, 0, 0, 'y', 'z', 0};
  const uint8_t none[] = {0, 0, 0, 0, 0};
  const struct {
    const uint8_t* a;
    const uint8_t* b;
    std::vector<uint8_t> result;
  } cases[] = {
      {a, b, {5, 0, 0, 0, 'a', 'b', 0, 'y', 'z'}},
      {none, b, {3, 0, 0, 0, 0, 'y', 'z'}},
      {a, none, {2, 0, 0, 0, 'a', 'b'}},
      {none, none, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    uint8_t* blob = static_cast<uint8_t*>(ot_binary_cat(ctx_, c.a, c.b));
    ASSERT_NE(blob, nullptr);
    // Compares the length and the data only; the closing zero lies one past the expected bytes and
    // is not checked.
    EXPECT_EQ(std::vector<uint8_t>(blob, blob + c.result.size()), c.result);
    kvstg_fee(pool_, blob);
  }
}

TEST_F(ValueText, CaseMappingLeavesDoubleByteCharactersAlone) {
  // 0x82 leads a double-byte character whose trail byte is 'a' (0x61).
  const struct {
    // The literals are split after \x82 because a hex escape takes in every hex digit that
    // follows, and the letters a and b are hex digits. In the third row the trail byte 0x41 is the
    // code of 'A' and must survive lowering, while the Z after it changes.
    const char* text;
    const char* upper;
    const char* lower;
  } cases[] = {
      {"Mixed Case 1", "MIXED CASE 1", "mixed case 1"},
      {"a\x82" "ab", "A\x82" "aB", "a\x82" "ab"},
      {"\x83\x41Z", "\x83\x41Z", "\x83\x41z"},
  };
  for (const auto& c : cases) {
    // Mapping works in place, so each direction gets its own copy of the original text.
    std::string up = c.text, low = c.text;
    EXPECT_STREQ(ot_ansi_upper(ctx_, up.data()), c.upper);
    EXPECT_STREQ(ot_ansi_lower(ctx_, low.data()), c.lower);
  }
  EXPECT_LT(ot_ansi_strcmp(ctx_, "abc", "abd"), 0);
  EXPECT_EQ(ot_ansi_strcmp(ctx_, "same", "same"), 0);
}

// The characters of a character array item, element by element.
std::vector<int> elements_of(obThis* ctx, const OT_DATA_NODE& item) {
  // Elements are fetched by a zero-based position whatever the declared bounds, so an array from
  // -1 to 1 is read at 0, 1 and 2.
  std::vector<int> out;
  OB_NARRAY* array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(item.value));
  const uint32_t n = ot_array_num_items(ctx, array);
  for (uint32_t i = 0; i < n; ++i) {
    const OT_DATA_NODE* e = ot_array_index(ctx, array, i);
    EXPECT_EQ(e->flags, 0x0500);
    EXPECT_EQ(e->type, OT_CHARACTER);
    // The whole value is kept, not just its low byte, so a sign-extended character would show up
    // as a different number.
    out.push_back(static_cast<int>(e->value));
  }
  return out;
}

TEST_F(ValueText, BoundedCharacterArraysCutOrPadTheText) {
  // Bounds include both ends: 1 to 5 is five elements, -1 to 1 is three. Longer text is cut at the
  // upper bound, and shorter text is filled up with zeros.
  const struct {
    const char* text;
    OB_ARRAY_DIM bounds;
    std::vector<int> elements;
    const char* spelled;
  } cases[] = {
      {"abcdefg", {1, 5}, {'a', 'b', 'c', 'd', 'e'}, "abcde"},
      {"xy", {1, 5}, {'x', 'y', 0, 0, 0}, "xy"},
      {"", {-1, 1}, {0, 0, 0}, ""},
      {"exact", {0, 4}, {'e', 'x', 'a', 'c', 't'}, "exact"},
  };
  for (const auto& c : cases) {
    const uint32_t before = blocks_in_use();
    OT_DATA_NODE item{};
    ASSERT_EQ(ot_create_bounded_chararray_from_string(ctx_, c.text, &c.bounds, &item), 1);
    EXPECT_EQ(item.flags, 0x2D00);
    EXPECT_EQ(item.type, OT_CHARACTER);
    OB_NARRAY* array = static_cast<OB_NARRAY*>(address(item.value));
    EXPECT_FALSE(ot_is_array_unbounded(ctx_, array));
    EXPECT_EQ(elements_of(ctx_, item), c.elements) << c.text;
    // The way back ends at the padding: x, y, 0, 0, 0 spells "xy" again.
    char* back = ot_get_string_from_chararray(ctx_, &item);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back, c.spelled);
    kvstg_fee(pool_, back);
    // Frees what the item holds; with the spelled text already freed, the block count must be back
    // where it started.
    ot_free_out_node(ctx_, &item);
    EXPECT_EQ(blocks_in_use(), before) << c.text;
  }
}

TEST_F(ValueText, UnboundedCharacterArrayHoldsEveryByte) {
  const uint32_t before = blocks_in_use();
  OT_DATA_NODE item{};
  ASSERT_EQ(ot_create_chararray_from_string(ctx_, "\x82\xA0z", &item), 1);
  EXPECT_EQ(item.flags, 0x2D00);
  EXPECT_TRUE(ot_is_array_unbounded(ctx_, static_cast<OB_NARRAY*>(address(item.value))));
  // A double-byte character takes two elements, one per byte, and each byte is held unsigned: 0x82
  // is 130, not -126.
  EXPECT_EQ(elements_of(ctx_, item), (std::vector<int>{0x82, 0xA0, 'z'}));
  ot_free_out_node(ctx_, &item);
  EXPECT_EQ(blocks_in_use(), before);
}

}  // namespace
