// Equality of values by type, for heap values and constants alike.
#include <string>
#include <vector>

#include "shdec.h"
#include "shdt.h"
#include "values_fixture.h"

namespace {

// Builds pairs of items and checks the verdict of ot_values_equal on each. Helpers place the same
// bytes either in heap memory or in the group's constant pool, so a pair can mix both kinds of
// storage. Each unequal pair differs in one respect, such as sign, letter case, length or time of
// day.
class ValueEqual : public ValuesTest {
 protected:
  // Copies the bytes to the heap and keeps the copy's address as the value word. Passing 0x0C01
  // instead of the default marks the item NULL while its data stays in place, so a NULL 1.0 must
  // still equal 0.0.
  OT_DATA_NODE heap(uint16_t type, const void* bytes, size_t n, uint16_t flags = 0x0C00) {
    return OT_DATA_NODE{word(heap_copy(bytes, n)), flags, type};
  }
  // The value word is the offset returned by the pool, not an address, so comparing it depends on
  // the current group's pool.
  OT_DATA_NODE constant(uint16_t type, const void* bytes, size_t n) {
    uint32_t off = ob_add_const_data(ctx_, group_->conpool, bytes, OB_CONST_U16REC, 1, static_cast<uint32_t>(n));
    return OT_DATA_NODE{off, 0x1000, type};
  }
  static SH_DEC dec(const char* text) {
    SH_DEC d;
    ConvAsciiToDecimal(&d, text);
    return d;
  }
  static SH_TIME when(int y, int mo, int d, int h, int mi, int s) {
    SH_TIME t;
    shdtBuildTime(&t, y, mo, d, h, mi, s, 0);
    return t;
  }
  // Lays out a 4-byte length, the content and a closing zero: "abc" takes 8 bytes.
  static std::vector<uint8_t> blob(const char* bytes, uint32_t n) {
    std::vector<uint8_t> b(4 + n + 1, 0);
    memcpy(b.data(), &n, 4);
    memcpy(b.data() + 4, bytes, n);
    return b;
  }
};

TEST_F(ValueEqual, ComparesByType) {
  double one = 1.0, zero = 0.0, other = 1.5;
  // The first two differ in written digits but not in value; the third differs from the second in
  // sign alone.
  SH_DEC d1 = dec("1.50"), d2 = dec("1.5"), d3 = dec("-1.5");
  // The evening shares the morning's date, and the next morning shares its time, so each pair
  // isolates one half.
  SH_TIME morning = when(2001, 2, 3, 8, 0, 0), evening = when(2001, 2, 3, 20, 0, 0),
          next_morning = when(2001, 2, 4, 8, 0, 0);
  // The last two both hold a, b and a zero after the length word; only the lengths, 3 and 2, tell
  // them apart.
  std::vector<uint8_t> abc = blob("abc", 3), abd = blob("abd", 3), ab = blob("ab\0", 3), ab2 = blob("ab", 2);
  const struct {
    const char* what;
    OT_DATA_NODE a, b;
    int equal;
  } cases[] = {
      {"doubles", heap(OT_DOUBLE, &one, 8), heap(OT_DOUBLE, &one, 8), 1},
      {"different doubles", heap(OT_DOUBLE, &one, 8), heap(OT_DOUBLE, &other, 8), 0},
      {"null double is 0.0", heap(OT_DOUBLE, &one, 8, 0x0C01), heap(OT_DOUBLE, &zero, 8), 1},
      {"null double is not 1.0", heap(OT_DOUBLE, &zero, 8, 0x0C01), heap(OT_DOUBLE, &one, 8), 0},
      {"decimals by value", heap(OT_DECIMAL, &d1, 16), heap(OT_DECIMAL, &d2, 16), 1},
      {"decimals by sign", heap(OT_DECIMAL, &d2, 16), heap(OT_DECIMAL, &d3, 16), 0},
      {"strings", heap(OT_STRING, "abc", 4), heap(OT_STRING, "abc", 4), 1},
      {"strings by case", heap(OT_STRING, "abc", 4), heap(OT_STRING, "ABC", 4), 0},
      {"double-byte strings", heap(OT_STRING, "\x83\x41", 3), heap(OT_STRING, "\x83\x61", 3), 0},
      {"blobs", heap(OT_BLOB, abc.data(), abc.size()), heap(OT_BLOB, abc.data(), abc.size()), 1},
      {"blobs by bytes", heap(OT_BLOB, abc.data(), abc.size()), heap(OT_BLOB, abd.data(), abd.size()), 0},
      {"blobs by length", heap(OT_BLOB, ab.data(), ab.size()), heap(OT_BLOB, ab2.data(), ab2.size()), 0},
      {"dates ignore the time", heap(OT_DATE, &morning, 12), heap(OT_DATE, &evening, 12), 1},
      {"dates", heap(OT_DATE, &morning, 12), heap(OT_DATE, &next_morning, 12), 0},
      {"times ignore the date", heap(OT_TIME, &morning, 12), heap(OT_TIME, &next_morning, 12), 1},
      {"times", heap(OT_TIME, &morning, 12), heap(OT_TIME, &evening, 12), 0},
      {"datetimes need both", heap(OT_DATETIME, &morning, 12), heap(OT_DATETIME, &next_morning, 12), 0},
      {"datetimes", heap(OT_DATETIME, &evening, 12), heap(OT_DATETIME, &evening, 12), 1},
      {"constant and heap string", constant(OT_STRING, "abc", 4), heap(OT_STRING, "abc", 4), 1},
      {"constant doubles", constant(OT_DOUBLE, &one, 8), heap(OT_DOUBLE, &other, 8), 0},
      {"other types are never equal", OT_DATA_NODE{7, 0x1C00, OT_LONG}, OT_DATA_NODE{7, 0x1C00, OT_LONG}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ot_values_equal(ctx_, &c.a, &c.b), c.equal) << c.what;
}

}  // namespace
