// Byte-order conversions of the stored records.
#include <string.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ob_session.h"
#include "core/api/obentryio.h"

namespace {

using Bytes = std::vector<uint8_t>;
using FlipFn = void*(OBAPI*)(void*, int);
// (offset, width) of each multi-byte field.
using Fields = std::vector<std::pair<int, int>>;

// A row pairs one flip function with an independent list of the bytes it has to reverse. Bytes
// outside the listed fields must come through unchanged: group_header is 16 bytes long but its
// last field ends at 14, so bytes 14 and 15 stay as they are.
struct FixedCase {
  const char* kind;
  FlipFn flip;
  // The size is the length of the record built for the test and also the distance by which the
  // flip must advance the address it returns.
  int size;
  Fields fields;
};

// The stored layouts, field by field.
const FixedCase kFixed[] = {
    {"group_header", ob_flip_group_header, 16, {{0, 4}, {4, 4}, {8, 4}, {12, 2}}},
    {"group_header14", ob_flip_group_header14, 14, {{0, 4}, {4, 4}, {8, 4}, {12, 2}}},
    {"group_header12", ob_flip_group_header12, 12, {{0, 2}, {2, 4}, {6, 4}, {10, 2}}},
    {"glbsym_head", ob_flip_glbsym_head, 2, {{0, 2}}},
    {"glbsym_entry", ob_flip_glbsym_entry, 12, {{0, 4}, {4, 2}, {6, 2}, {8, 2}, {10, 2}}},
    {"glbsym_entry_old", ob_flip_glbsym_entry_old, 10, {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}}},
    {"conpool_head", ob_flip_conpool_head, 8, {{0, 4}, {4, 4}}},
    {"conpool_map", ob_flip_conpool_map, 8, {{0, 4}, {4, 2}, {6, 2}}},
    {"looksym_head", ob_flip_looksym_head, 6, {{0, 2}, {2, 2}, {4, 2}}},
    {"lookup_head", ob_flip_lookup_head, 2, {{0, 2}}},
    {"typedef_head", ob_flip_typedef_head, 4, {{0, 2}, {2, 2}}},
    {"class_header",
     ob_flip_class_header,
     32,
     {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {12, 2}, {14, 2}, {16, 2}, {18, 2}, {20, 2}, {22, 2}, {24, 2}, {26, 2}, {28, 2}}},
    {"enum_value", ob_flip_enum_value, 8, {{0, 4}, {4, 2}}},
    {"vtable_override", ob_flip_vtable_override, 6, {{0, 2}, {2, 2}, {4, 2}}},
    {"event_pair", ob_flip_event_pair, 4, {{0, 2}, {2, 2}}},
    {"indattr_func", ob_flip_indattr_func, 16, {{0, 4}, {4, 4}, {8, 2}, {10, 2}}},
    {"prototype",
     ob_flip_prototype,
     44,
     {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 4}, {20, 2}, {22, 2}, {24, 2}, {26, 2}, {28, 2}, {30, 2}, {32, 2}, {34, 2}, {36, 4}, {40, 4}}},
    {"pcode_head", ob_flip_pcode_head, 6, {{0, 2}, {2, 2}, {4, 2}}},
    {"pcode_word", ob_flip_pcode_word, 2, {{0, 2}}},
    {"pcode_line", ob_flip_pcode_line, 4, {{0, 2}, {2, 2}}},
    {"routlist_head", ob_flip_routlist_head, 2, {{0, 2}}},
    {"routine_header", ob_flip_routine_header, 4, {{0, 2}, {2, 2}}},
};

// The bytes run 0x10, 0x11, 0x12 and so on, so no two are equal in the short records used here
// (the longest, 44 bytes, ends at 0x3B) and a field swapped at the wrong place or width shows up.
Bytes counting(int n) {
  Bytes b(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(0x10 + i);
  return b;
}

// Reversing a field twice restores it, so one list serves both directions. The field {4, 2} of a
// counting record turns 14 15 into 15 14. The fields must lie inside the record and must not
// overlap.
Bytes swapped(Bytes b, const Fields& fields) {
  for (auto [offset, width] : fields) std::reverse(b.begin() + offset, b.begin() + offset + width);
  return b;
}

// Converts a copy of the record (with a guard byte behind it) in the
// direction; checks the returned address and the guard.
Bytes convert(FlipFn flip, const Bytes& in, int direction) {
  Bytes buf = in;
  // The guard goes in before data() is taken, because push_back may move the buffer.
  buf.push_back(0xEE);
  void* end = flip(buf.data(), direction);
  // The size of the input leaves the guard out, so the returned address has to point exactly at
  // the guard byte.
  EXPECT_EQ(end, buf.data() + in.size());
  EXPECT_EQ(buf.back(), 0xEE);
  buf.pop_back();
  return buf;
}

// Fixed layouts ignore the direction argument, so writing and reading must be exact inverses over
// the same field list.
TEST(ObFlip, FixedLayoutsSwapEachFieldBothWays) {
  for (const FixedCase& c : kFixed) {
    SCOPED_TRACE(c.kind);
    Bytes native = counting(c.size);
    Bytes foreign = swapped(native, c.fields);
    EXPECT_EQ(convert(c.flip, native, OB_FLIP_WRITE), foreign);
    EXPECT_EQ(convert(c.flip, foreign, OB_FLIP_READ), native);
  }
}

// The three words are stored in the host's byte order: value at 0, flags at 4, type at 6. On a
// little-endian host the value 0x11223344 gives 44 33 22 11.
Bytes data_node(uint32_t value, uint16_t flags, uint16_t type) {
  Bytes b(8);
  memcpy(&b[0], &value, 4);
  memcpy(&b[4], &flags, 2);
  memcpy(&b[6], &type, 2);
  return b;
}

// The width of the value word each storage style stores.
const std::pair<unsigned, int> kStyles[] = {{0, 0}, {1, 2}, {2, 4}, {3, 0}, {4, 4}, {5, 2}, {6, 0}, {7, 4}};

// The flags word both selects the layout and is itself swapped. Going out it must be read before
// it is turned, coming in after. The null and array flags are set beside the style, so the flip
// has to pick the style out of a word that holds other bits.
TEST(ObFlip, ValueItemSwapsItsValueByStorageStyle) {
  for (auto [style, width] : kStyles) {
    SCOPED_TRACE(style);
    Bytes native = data_node(0x11223344u, OT_WITH_STYLE(OT_FLAG_NULL | OT_FLAG_ARRAY, style), 0x0506);
    Fields fields = {{4, 2}, {6, 2}};
    // Width 0 leaves the value out of the list, so its four bytes must survive unchanged.
    if (width) fields.push_back({0, width});
    Bytes foreign = swapped(native, fields);
    EXPECT_EQ(convert(ob_flip_data_node, native, OB_FLIP_WRITE), foreign);
    EXPECT_EQ(convert(ob_flip_data_node, foreign, OB_FLIP_READ), native);
  }
  // Style 3 keeps the pointer word; style 1 turns only its low half.
  Bytes heap = convert(ob_flip_data_node, data_node(0xA1B2C3D4u, OT_WITH_STYLE(0, 3), 6), OB_FLIP_WRITE);
  // These are the little-endian bytes of 0xA1B2C3D4, untouched.
  EXPECT_EQ(Bytes(heap.begin(), heap.begin() + 4), Bytes({0xD4, 0xC3, 0xB2, 0xA1}));
  Bytes u16 = convert(ob_flip_data_node, data_node(0xA1B2C3D4u, OT_WITH_STYLE(0, 1), 1), OB_FLIP_WRITE);
  // D4 C3 has become C3 D4, while B2 A1 is as it was.
  EXPECT_EQ(Bytes(u16.begin(), u16.begin() + 4), Bytes({0xC3, 0xD4, 0xB2, 0xA1}));
}

// The entry is a 12-byte head followed by an 8-byte value item, 20 bytes in all, so the item's
// flags are at 12 + 4 = 16.
TEST(ObFlip, LookupEntryCarriesAValueItem) {
  Bytes native = counting(20);
  // Counting bytes would give an arbitrary style. The constant style fixes the value at 12 as a
  // four-byte field.
  uint16_t flags = OT_WITH_STYLE(OT_FLAG_INUSE, OT_STYLE_CONST);
  memcpy(&native[16], &flags, 2);
  Bytes foreign = swapped(native, {{0, 2}, {4, 4}, {8, 4}, {12, 4}, {16, 2}, {18, 2}});
  EXPECT_EQ(convert(ob_flip_lookup_entry, native, OB_FLIP_WRITE), foreign);
  EXPECT_EQ(convert(ob_flip_lookup_entry, foreign, OB_FLIP_READ), native);
}

// Foreign records start with 0x11, the high flags byte. A read that took the kind before turning
// the flags would get (0x11 >> 1) & 7 = 0 for every row, and the rows without extra fields would
// fail.
TEST(ObFlip, DescriptorRecordByKind) {
  const std::pair<unsigned, Fields> kinds[] = {
      {0, {{4, 2}}}, {1, {{4, 2}}}, {2, {}}, {3, {}}, {4, {}}, {5, {{4, 2}, {6, 2}}}, {6, {}}, {7, {}}};
  for (const auto& [kind, extra] : kinds) {
    SCOPED_TRACE(kind);
    Bytes native = counting(16);
    // Bits 1-3 of the first byte hold the kind; the other bits stay set.
    native[0] = static_cast<uint8_t>(0xF1 | (kind << 1));
    // These fields are swapped for every kind. For kind 5 the first byte is 0xF1 | 0x0A = 0xFB,
    // and (0xFB >> 1) & 7 gives 5 again.
    Fields fields = {{0, 2}, {2, 2}, {8, 4}, {12, 4}};
    fields.insert(fields.end(), extra.begin(), extra.end());
    Bytes foreign = swapped(native, fields);
    EXPECT_EQ(convert(ob_flip_type_record, native, OB_FLIP_WRITE), foreign);
    EXPECT_EQ(convert(ob_flip_type_record, foreign, OB_FLIP_READ), native);
  }
}

// The stored header forms of old and current stamps, taken from an entry
// buffer, give the same header.
TEST(ObFlip, OldGroupHeadersWidenToTheCurrentForm) {
  obtest::Scratch scratch;
  obtest::Session s;
  // The name has to fit in 16 bits, since the 12-byte form stores only two bytes of it.
  const uint32_t name = 0x1234, mod = 0x5F000001, build = 0x5E000002;
  const uint16_t flags = 0x0004;
  // Bytes 14 and 15 of the longest form are never written and stay 0.
  Bytes h16(16, 0), h14(14, 0), h12(12, 0);
  memcpy(&h16[0], &name, 4);
  memcpy(&h16[4], &mod, 4);
  memcpy(&h16[8], &build, 4);
  memcpy(&h16[12], &flags, 2);
  std::copy(h16.begin(), h16.begin() + 14, h14.begin());
  // Copying two bytes of the 32-bit name takes its low half on a little-endian host. The later
  // fields then start at 2, 6 and 10.
  memcpy(&h12[0], &name, 2);
  memcpy(&h12[2], &mod, 4);
  memcpy(&h12[6], &build, 4);
  memcpy(&h12[10], &flags, 2);
  // The stamps sit on both sides of each change of form: 0x00030010 is the last here with 14 bytes
  // and 0x00030011 has 16; 0x00030002 has 12 and 0x00030003 has 14.
  const std::pair<uint32_t, const Bytes*> forms[] = {{0x00030092, &h16}, {0x00030011, &h16}, {0x00030010, &h14},
                                                       {0x00030003, &h14}, {0x00030002, &h12}, {0x00010000, &h12}};
  for (auto [stamp, stored] : forms) {
    SCOPED_TRACE(stamp);
    obThis* ctx = s.ctx();
    ctx->entry_buffer2 = static_cast<uint8_t*>(kvstg_alc(s.pool(), 16, nullptr));
    memcpy(ctx->entry_buffer2, stored->data(), stored->size());
    // The length is that of the stored form, not the 16 bytes allocated, so the second take below
    // finds the entry used up.
    ctx->entry_length = static_cast<uint32_t>(stored->size());
    OB_GROUP_HEADER header;
    ASSERT_EQ(ob_take_group_header(ctx, stamp, &header), 1);
    EXPECT_EQ(+ctx->entry_pos, stored->size());
    EXPECT_EQ(header.name, name);
    EXPECT_EQ(header.mod_time, mod);
    EXPECT_EQ(header.build_time, build);
    EXPECT_EQ(header.flags, flags);
    EXPECT_EQ(header.header_word, 0);
    // Nothing is left for a second header.
    EXPECT_EQ(ob_take_group_header(ctx, stamp, &header), 0);
    ob_close_entry(ctx);
  }
}

}  // namespace
