// Packing of arrays and structures into marshalling buffers and their
// read-back, over user structure classes of a real session.
#include <string.h>

#include <deque>
#include <initializer_list>
#include <vector>

#include "core/types/class_test_support.h"
#include "core/instructions/otarray.h"
#include "kvstg.h"
#include "core/api/obarray.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "otdllmarshal.h"
#include "core/api/otrefpak.h"
#include "shdec.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Packs arrays and structure instances into marshalling buffers, overwrites the bytes in place of
// a called function, reads them back and checks buffer, items and read position. SetUp declares
// and builds the structure classes and makes the application group current, so the tests start
// with classes ready to instantiate. The helpers create instances, arrays and buffers and record
// them in the fixture's lists, which TearDown empties while the session still exists. Instances
// owned by another instance or by an array stay out of those lists. A read-back has to follow the
// order of the packing, since the buffer holds no types or offsets.
class Marshal : public ClassTest {
 protected:
  // The order matters: s_outer takes the class id of s_mixed for its nested field, so s_mixed has
  // to be declared first.
  void SetUp() override {
    ClassTest::SetUp();
    three_ = structure("s_three", {{"a", OT_INTEGER}, {"b", OT_INTEGER}, {"c", OT_INTEGER}});
    mixed_ = structure("s_mixed", {{"i", OT_INTEGER}, {"c", OT_CHARACTER}, {"l", OT_LONG}});
    // long n; character name[10]
    chars_ = structure("s_chars", {{"n", OT_LONG}});
    uint16_t def[6] = {0, 0x0500};
    // Bounds 1 to 10 give ten elements of one byte each, so s_chars packs into 4 + 10 = 14 bytes.
    const int32_t bounds[2] = {1, 10};
    ob_set_arraydef(ctx_, def, 1, OB_ARRAYDEF_BOUNDED_KIND, bounds);
    int inherited = 0, status = 0;
    ASSERT_NE(ob_type_field_decl(ctx_, app_, OB_HNDL_CLASS(chars_), "name", OB_FIELD_ADD_FLAGS | OT_FLAG_ARRAY, 0,
                                 OT_CHARACTER, def, &inherited, &status),
              OB_NO_INDEX);
    // structure() built the image when n was the only field. The array field was added after that,
    // so the image is built again to include it.
    build(chars_);
    // Packed size 2 + 7 + 8 = 17 bytes, the nested s_mixed lying inline between tag and d.
    outer_ = structure("s_outer", {{"tag", OT_INTEGER}, {"inner", OB_HNDL_CLASS(mixed_)}, {"d", OT_DOUBLE}});
    blobs_ = structure("s_blobs", {{"before", OT_INTEGER}, {"data", OT_BLOB}, {"after", OT_INTEGER}});
    // Packed size 4 + 8 + 4 + 4 = 20 bytes. The string and the date travel as 32-bit addresses,
    // the decimal as a double.
    values_ = structure("s_values", {{"s", OT_STRING}, {"dec", OT_DECIMAL}, {"r", OT_REAL}, {"when", OT_DATE}});
    ob_push_current_group(ctx_, app_);
  }
  // Everything that needs the session goes before the group is popped and the base class takes the
  // session down. A buffer that a test has freed already may stay in the list: its data is null
  // then, and freeing it again only resets zeros.
  void TearDown() override {
    for (OT_DLL_BUFFER& b : buffers_) ot_dll_free_buffer(ctx_, &b);
    for (uint32_t& word : arrays_) ot_free_array(ctx_, &word);
    for (OB_OBJECT* inst : instances_) ob_destroy_obinst(ctx_, inst);
    ob_pop_current_group(ctx_, 1);
    ClassTest::TearDown();
  }

  struct FieldDecl {
    const char* name;
    uint16_t type;
  };
  // Failures to add a field are reported with EXPECT because a function that returns a value
  // cannot use ASSERT. The ASSERT in build() leaves only build(), so the handle is returned either
  // way.
  OB_CLASS_HNDL structure(const char* name, std::initializer_list<FieldDecl> fields) {
    OB_CLASS_HNDL h = declare(name, system("structure"));
    for (const FieldDecl& f : fields) EXPECT_EQ(ob_type_field_add(ctx_, app_, OB_HNDL_CLASS(h), f.name, f.type), 0);
    build(h);
    return h;
  }
  void build(OB_CLASS_HNDL h) { ASSERT_EQ(ob_build_instance_image(ctx_, app_, OB_HNDL_CLASS(h)), 0); }

  // The instance is destroyed in TearDown. An instance that is handed to a field or an array
  // element must not come from here, or it would have two owners.
  OB_OBJECT* create(OB_CLASS_HNDL h) {
    OB_OBJECT* inst = ob_create_obinst(ctx_, h);
    EXPECT_NE(inst, nullptr);
    instances_.push_back(inst);
    return inst;
  }
  // An s_mixed nested in the field "inner" of an s_outer; it goes with
  // its outer instance.
  OB_OBJECT* nest(OB_OBJECT* outer) {
    OB_OBJECT* inner = ob_create_obinst(ctx_, mixed_);
    EXPECT_EQ(ob_set_obinst_field(ctx_, outer, user(outer, 1), inner), 1);
    // Packing reaches the nested instance only if the field item passes the structure test, so
    // this is confirmed here. On failure the flags are printed in hex, as they decide the test.
    EXPECT_EQ(ot_dll_structure_instance(field(outer, 1)), inner) << std::hex << field(outer, 1)->flags;
    return inner;
  }
  // User field k of an instance (the inherited system fields come first).
  uint32_t user(OB_OBJECT* inst, uint32_t k) { return ob_get_first_user_field(ctx_, inst) + k; }
  // Answers the instance's own item, not a copy, so writes through the pointer change the field
  // and flags changed by a read-back are visible.
  OT_DATA_NODE* field(OB_OBJECT* inst, uint32_t k) { return ob_get_field_data(ctx_, inst, user(inst, k)); }
  void set(OB_OBJECT* inst, uint32_t k, uint32_t value, uint16_t flags, uint16_t type) {
    OT_DATA_NODE item{value, flags, type};
    ASSERT_GE(ob_set_field(ctx_, inst, user(inst, k), &item), 0);
  }
  // The casts go through the unsigned type of the same width, so a negative value does not spread
  // into the upper half of the value word: -1 is stored as 0x0000FFFF, the same form the read-back
  // produces.
  void set_mixed(OB_OBJECT* inst, int16_t i, char c, int32_t l) {
    set(inst, 0, static_cast<uint16_t>(i), 0x0500, OT_INTEGER);
    set(inst, 1, static_cast<uint8_t>(c), 0x0500, OT_CHARACTER);
    set(inst, 2, static_cast<uint32_t>(l), 0x1D00, OT_LONG);
  }

  // A bounded array of the element items, freed with the test.
  OT_DATA_NODE array_of(uint16_t type, std::initializer_list<OT_DATA_NODE> elements, uint16_t group = OB_NO_GROUP) {
    // The script bounds run from 1 to the number of elements, while ot_array_index counts from 0.
    const OB_ARRAY_DIM dim{1, static_cast<int32_t>(elements.size())};
    // The array takes its flags from the first element, so the list must not be empty.
    OB_NARRAY* a = ot_array_create_bounded(ctx_, static_cast<uint32_t>(elements.size()), OB_HNDL(group, type),
                                           elements.begin()->flags, 1, &dim);
    EXPECT_NE(a, nullptr);
    uint32_t i = 0;
    // A plain copy of the item: a text or decimal block is not duplicated, and the element points
    // at the same block as the item passed in.
    for (const OT_DATA_NODE& e : elements) *ot_array_index(ctx_, a, i++) = e;
    arrays_.push_back(word(a));
    // Packing and read-back of an array argument use only the value word of this item. The element
    // type is passed to them separately.
    return OT_DATA_NODE{word(a), 0x2D00, type};
  }
  OT_DATA_NODE* element(const OT_DATA_NODE& array, uint32_t i) {
    return ot_array_index(ctx_, static_cast<OB_NARRAY*>(ptr(array.value)), i);
  }
  // The text gets a block of its own in the lvalue sub-pool, because the read-back frees the old
  // text of an element before storing a new one. A string literal could not stand here.
  OT_DATA_NODE text(const char* s) {
    return OT_DATA_NODE{word(ob_dup_string_in_pool(ctx_, s, lvalue())), 0x0D00, OT_STRING};
  }
  OT_DATA_NODE decimal_of(double d) {
    // The value word starts at 0, without storage, and the assignment below gives the item its
    // block.
    OT_DATA_NODE item{0, kDecimalFlags, OT_DECIMAL};
    SH_DEC dec;
    EXPECT_EQ(ot_assign_lvalue_dec(ctx_, &item, ConvDoubleToDecimal(&dec, &d), 0), 1);
    return item;
  }

  // A decimal item without declared places.
  static constexpr uint16_t kDecimalFlags = 0x0D00 | (OT_SCALE_NONE << 1);

  // With a capacity of 0 the first append has to allocate, so a first growth leaves exactly 16
  // bytes of spare capacity. The pointer stays valid while further buffers are added, and TearDown
  // frees the block.
  OT_DLL_BUFFER* buffer() {
    buffers_.push_back(OT_DLL_BUFFER{nullptr, 0, 0});
    return &buffers_.back();
  }
  // A buffer nothing was packed into has null data and length 0, which gives an empty vector.
  static Bytes bytes(const OT_DLL_BUFFER* b) { return Bytes(b->data, b->data + b->length); }
  // Overwrites the buffer's bytes from the offset, as the called function
  // would.
  static void poke(OT_DLL_BUFFER* b, uint32_t at, const void* src, uint32_t n) {
    ASSERT_LE(at + n, b->length);
    memcpy(b->data + at, src, n);
  }
  // Values lie back to back without padding and may be unaligned, so they are copied out instead
  // of being read through a cast pointer.
  template <typename T>
  static T peek(const OT_DLL_BUFFER* b, uint32_t at) {
    T v;
    memcpy(&v, b->data + at, sizeof v);
    return v;
  }

  KVSTG_SUBPOOL* lvalue() { return ctx_->lvalue_subpool; }
  // A value word holds 32 bits, so word() and ptr() round-trip only addresses that fit into them.
  static uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
  static void* ptr(uint32_t w) { return reinterpret_cast<void*>(static_cast<uintptr_t>(w)); }
  double double_of(const OT_DATA_NODE* item) { return ot_get_double_value(ctx_, item); }

  OB_CLASS_HNDL blobs_ = 0, three_ = 0, mixed_ = 0, chars_ = 0, outer_ = 0, values_ = 0;
  std::vector<uint32_t> arrays_;
  // Holds only instances without another owner. Those in a nested field or an array element go
  // with their owner.
  std::vector<OB_OBJECT*> instances_;
  std::deque<OT_DLL_BUFFER> buffers_;  // stable addresses
};


uint32_t bits_of(float f) {
  uint32_t w;
  memcpy(&w, &f, sizeof w);
  return w;
}
// Low byte first: 0x12345678 with width 4 gives 78 56 34 12. Packing copies values in the byte
// order of the machine, so these expectations assume a little-endian one.
Bytes le(std::initializer_list<uint32_t> words, size_t width) {
  Bytes out;
  for (uint32_t w : words)
    for (size_t k = 0; k < width; ++k) out.push_back(static_cast<uint8_t>(w >> (8 * k)));
  return out;
}

TEST_F(Marshal, ScalarArraysPackBackToBackAndReadBackClearingNull) {
  // The elements start with the NULL flag set, so that its clearing by the read-back can be seen.
  const struct {
    const char* what;
    uint16_t type, flags;     // of the script array's elements
    uint32_t in[3];           // their value words
    // The declared type decides the layout, not the type of the elements. The long 70000 is
    // 0x11170; as an integer it keeps 0x1170 and packs as 70 11.
    uint16_t declared;        // element type of the parameter
    Bytes packed, written;    // buffer before and after the call
    // 16-bit values come back without sign extension: the bytes F6 FF give the word 0xFFF6, not
    // 0xFFFFFFF6.
    uint32_t out[3];          // value words after the read-back
  } cases[] = {
      {"integer", OT_INTEGER, 0x0501, {1, 0xFFFE, 3}, OT_INTEGER,
       {1, 0, 0xFE, 0xFF, 3, 0}, {10, 0, 0xF6, 0xFF, 0, 0x80}, {10, 0xFFF6, 0x8000}},
      {"long elements converted to integer", OT_LONG, 0x1D01, {70000, 0xFFFFFFFFu, 2}, OT_INTEGER,
       {0x70, 0x11, 0xFF, 0xFF, 2, 0}, {5, 0, 6, 0, 7, 0}, {5, 6, 7}},
      {"unsignedinteger", OT_UINT, 0x0501, {65535, 1, 2}, OT_UINT,
       {0xFF, 0xFF, 1, 0, 2, 0}, {0, 0, 0xFF, 0xFF, 9, 0}, {0, 0xFFFF, 9}},
      {"boolean", OT_BOOLEAN, 0x0501, {1, 0, 1}, OT_BOOLEAN, {1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 0}, {0, 1, 0}},
      {"long", OT_LONG, 0x1D01, {0xFFFFFFFFu, 0x12345678u, 5}, OT_LONG,
       le({0xFFFFFFFFu, 0x12345678u, 5}, 4), le({7, 0x80000000u, 0}, 4), {7, 0x80000000u, 0}},
      {"unsignedlong", OT_ULONG, 0x1D01, {1, 2, 3}, OT_ULONG, le({1, 2, 3}, 4), le({0xFFFFFFFFu, 4, 5}, 4),
       {0xFFFFFFFFu, 4, 5}},
      {"real", OT_REAL, 0x0901, {bits_of(1.5f), bits_of(-2.0f), bits_of(0.25f)}, OT_REAL,
       le({bits_of(1.5f), bits_of(-2.0f), bits_of(0.25f)}, 4), le({bits_of(3.0f), 0, bits_of(-0.5f)}, 4),
       {bits_of(3.0f), 0, bits_of(-0.5f)}},
      {"character", OT_CHARACTER, 0x0501, {'a', 'b', 'c'}, OT_CHARACTER, {'a', 'b', 'c'}, {'x', 0xFF, 'z'},
       {'x', 0xFF, 'z'}},
      {"any: nothing marshalled", OT_INTEGER, 0x0501, {1, 2, 3}, OT_ANY, {}, {}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    OT_DATA_NODE a =
        array_of(c.type, {{c.in[0], c.flags, c.type}, {c.in[1], c.flags, c.type}, {c.in[2], c.flags, c.type}});
    OT_DLL_BUFFER* b = buffer();
    ASSERT_EQ(ot_dll_pack_array(ctx_, &a, c.declared, b), 1) << c.what;
    EXPECT_EQ(bytes(b), c.packed) << c.what;
    // An array is appended in one growth, which leaves 16 bytes of spare capacity. The row of type
    // any never grows the buffer, so its capacity stays 0.
    if (b->length) {
      EXPECT_EQ(b->capacity, b->length + 16) << c.what;
    }
    if (!c.written.empty()) poke(b, 0, c.written.data(), static_cast<uint32_t>(c.written.size()));
    uint32_t pos = 0;
    ASSERT_EQ(ot_dll_read_array(ctx_, &a, c.declared, b, &pos), 1) << c.what;
    EXPECT_EQ(pos, b->length) << c.what;
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(element(a, i)->value, c.out[i]) << c.what << " " << i;
      // Only written elements lose their NULL flag.
      EXPECT_EQ(element(a, i)->flags & OT_FLAG_NULL, c.packed.empty() ? OT_FLAG_NULL : 0u) << c.what << " " << i;
    }
  }
}

TEST_F(Marshal, ConsecutiveArgumentsShareOneBufferAndOneReadPosition) {
  OT_DATA_NODE shorts = array_of(OT_INTEGER, {{1, 0x0500, OT_INTEGER}, {2, 0x0500, OT_INTEGER}});
  OT_DATA_NODE longs = array_of(OT_LONG, {{3, 0x1D00, OT_LONG}});
  OT_DLL_BUFFER* b = buffer();
  ASSERT_EQ(ot_dll_pack_array(ctx_, &shorts, OT_INTEGER, b), 1);
  // Two integers take 4 bytes, plus the 16 spare. The long appended next makes the length 8, which
  // still fits without another allocation.
  EXPECT_EQ(b->capacity, 4u + 16u);
  ASSERT_EQ(ot_dll_pack_array(ctx_, &longs, OT_LONG, b), 1);
  EXPECT_EQ(bytes(b), (Bytes{1, 0, 2, 0, 3, 0, 0, 0}));
  EXPECT_GE(b->capacity, b->length);
  const uint32_t four = 4;
  poke(b, 4, &four, 4);
  uint32_t pos = 0;
  // The position is carried from one argument to the next: the integers move it from 0 to 4, where
  // the long begins. Reading in another order would take the bytes of the wrong argument.
  ASSERT_EQ(ot_dll_read_array(ctx_, &shorts, OT_INTEGER, b, &pos), 1);
  EXPECT_EQ(pos, 4u);
  ASSERT_EQ(ot_dll_read_array(ctx_, &longs, OT_LONG, b, &pos), 1);
  EXPECT_EQ(pos, 8u);
  EXPECT_EQ(element(longs, 0)->value, 4u);
  ot_dll_free_buffer(ctx_, b);
  EXPECT_EQ(b->data, nullptr);
  EXPECT_EQ(b->length + b->capacity, 0u);
}

TEST_F(Marshal, DoublesAndDecimalsTravelAsDoubles) {
  for (uint16_t type : {OT_DOUBLE, OT_DECIMAL}) {
    OT_DATA_NODE first = type == OT_DECIMAL ? decimal_of(1.5) : OT_DATA_NODE{0, 0x0D00, OT_DOUBLE};
    if (type == OT_DOUBLE) {
      ASSERT_EQ(ot_assign_lvalue_double(ctx_, &first, 1.5, 0), 1);
    }
    OT_DATA_NODE second = first;
    // The copy still points at the block of first. Without this reset the assignment below could
    // store -2.25 into that shared block and change both items.
    second.value = 0;
    if (type == OT_DECIMAL) {
      second = decimal_of(-2.25);
    } else {
      ASSERT_EQ(ot_assign_lvalue_double(ctx_, &second, -2.25, 0), 1);
    }
    // Value word 0 in an item that is not a constant means no data, so packing writes eight zero
    // bytes and keeps the later offsets in place. The read-back then has to provide the storage.
    const OT_DATA_NODE no_storage{0, static_cast<uint16_t>(first.flags | OT_FLAG_NULL), type};
    OT_DATA_NODE a = array_of(type, {first, second, no_storage});
    OT_DLL_BUFFER* b = buffer();
    ASSERT_EQ(ot_dll_pack_array(ctx_, &a, type, b), 1) << type;
    ASSERT_EQ(b->length, 24u) << type;
    EXPECT_EQ(peek<double>(b, 0), 1.5) << type;
    EXPECT_EQ(peek<double>(b, 8), -2.25) << type;
    EXPECT_EQ(Bytes(b->data + 16, b->data + 24), Bytes(8, 0)) << "no storage gives zero bytes";
    const double written[3] = {3.75, 0.1, -8};
    poke(b, 0, written, sizeof written);
    uint32_t pos = 0;
    ASSERT_EQ(ot_dll_read_array(ctx_, &a, type, b, &pos), 1) << type;
    for (uint32_t i = 0; i < 3; ++i) {
      const OT_DATA_NODE* e = element(a, i);
      EXPECT_EQ(e->type, type);
      EXPECT_EQ(e->flags & OT_FLAG_NULL, 0u) << type << " " << i;
      // A decimal element passes through two conversions, and 0.1 has no exact double, so the
      // comparison allows for rounding in the last places.
      EXPECT_DOUBLE_EQ(double_of(e), written[i]) << type << " " << i;
    }
  }
  // Through decimal conversion: the element holds the decimal of the double.
  OT_DATA_NODE a = array_of(OT_DECIMAL, {decimal_of(0)});
  OT_DLL_BUFFER* b = buffer();
  ASSERT_EQ(ot_dll_pack_array(ctx_, &a, OT_DECIMAL, b), 1);
  const double third = 1.0 / 3.0;
  poke(b, 0, &third, sizeof third);
  uint32_t pos = 0;
  ASSERT_EQ(ot_dll_read_array(ctx_, &a, OT_DECIMAL, b, &pos), 1);
  SH_DEC expect;
  ConvDoubleToDecimal(&expect, &third);
  // Compares the stored decimal byte for byte with the direct conversion. Converting back to a
  // double first could hide a difference.
  EXPECT_EQ(memcmp(ptr(element(a, 0)->value), &expect, sizeof expect), 0);
}

TEST_F(Marshal, StructuresPackUserFieldsInOrderWithoutPadding) {
  OB_OBJECT* three = create(three_);
  for (uint32_t k = 0; k < 3; ++k) set(three, k, k + 1, 0x0500, OT_INTEGER);
  OB_OBJECT* mixed = create(mixed_);
  set_mixed(mixed, -1, 'Z', 0x01020304);
  OB_OBJECT* chars = create(chars_);
  set(chars, 0, 7, 0x1D00, OT_LONG);
  // Sets only three of the ten elements, directly in the array. The other seven must still be
  // packed, as zero bytes.
  for (uint32_t i = 0; i < 3; ++i) element(*field(chars, 1), i)->value = static_cast<uint32_t>("abc"[i]);
  OB_OBJECT* outer = create(outer_);
  set(outer, 0, 9, 0x0500, OT_INTEGER);
  OB_OBJECT* inner = nest(outer);
  set_mixed(inner, 2, 'q', -2);
  ASSERT_EQ(ot_assign_lvalue_double(ctx_, field(outer, 2), 0.5, 0), 1);
  Bytes half(8);
  const double h = 0.5;
  memcpy(half.data(), &h, 8);
  // Tag 9, then the nested 2, 'q' and -2 as FE FF FF FF: nine bytes, with the eight of the double
  // appended directly after them.
  Bytes outer_bytes{9, 0, 2, 0, 'q', 0xFE, 0xFF, 0xFF, 0xFF};
  outer_bytes.insert(outer_bytes.end(), half.begin(), half.end());

  const struct {
    const char* what;
    OB_OBJECT* inst;
    // In the s_mixed row the long begins at offset 3, right after the character, and 0x01020304
    // lies there as 4, 3, 2, 1. Alignment padding would show here as an extra byte.
    Bytes packed;
  } cases[] = {
      {"three integers", three, {1, 0, 2, 0, 3, 0}},
      {"integer, character, long", mixed, {0xFF, 0xFF, 'Z', 4, 3, 2, 1}},
      {"fixed character array inline", chars, {7, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0}},
      {"nested structure inline", outer, outer_bytes},
  };
  for (const auto& c : cases) {
    OT_DLL_BUFFER* b = buffer();
    ASSERT_EQ(ot_dll_pack_struct(ctx_, c.inst, b), 1) << c.what;
    EXPECT_EQ(bytes(b), c.packed) << c.what;
  }
  EXPECT_EQ(ot_dll_pack_struct(ctx_, nullptr, buffer()), 0);
}

TEST_F(Marshal, StructureReadBackStoresEveryFieldAndClearsNull) {
  OB_OBJECT* three = create(three_);
  for (uint32_t k = 0; k < 3; ++k) set(three, k, 0, 0x0501, OT_INTEGER);
  OB_OBJECT* outer = create(outer_);
  OB_OBJECT* inner = nest(outer);
  OB_OBJECT* chars = create(chars_);

  OT_DLL_BUFFER* b = buffer();
  ASSERT_EQ(ot_dll_pack_struct(ctx_, three, b), 1);
  ASSERT_EQ(ot_dll_pack_struct(ctx_, outer, b), 1);
  ASSERT_EQ(ot_dll_pack_struct(ctx_, chars, b), 1);
  // The structures begin at offsets 0, 6 and 23. The offsets poked below follow from these sizes.
  ASSERT_EQ(b->length, 6u + 17u + 14u);
  const uint8_t three_bytes[] = {0xFF, 0x7F, 0, 0x80, 5, 0};
  poke(b, 0, three_bytes, 6);
  // Covers the tag and the nested structure, 2 + 7 bytes from offset 6, so the double of the outer
  // structure begins at 15.
  const uint8_t outer_bytes[] = {3, 0, 0xFE, 0xFF, 'k', 0x10, 0, 0, 0};
  poke(b, 6, outer_bytes, sizeof outer_bytes);
  const double d = -0.75;
  poke(b, 15, &d, 8);
  // The zero after "heyou" is followed by more characters on purpose: the array is read back in
  // full, not as a text that ends at the zero.
  const uint8_t chars_bytes[] = {0x2A, 0, 0, 0, 'h', 'e', 'y', 'o', 'u', 0, 'l', 'o', 'n', 'g'};
  poke(b, 23, chars_bytes, sizeof chars_bytes);

  uint32_t pos = 0;
  ASSERT_EQ(ot_dll_read_struct(ctx_, three, b, &pos), 1);
  EXPECT_EQ(pos, 6u);
  const int32_t three_values[] = {0x7FFF, -0x8000, 5};
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(ob_get_int_field(ctx_, three, user(three, k)), three_values[k]) << k;
    EXPECT_EQ(field(three, k)->flags & OT_FLAG_NULL, 0u) << k;
  }
  ASSERT_EQ(ot_dll_read_struct(ctx_, outer, b, &pos), 1);
  EXPECT_EQ(pos, 23u);
  EXPECT_EQ(ob_get_int_field(ctx_, outer, user(outer, 0)), 3);
  EXPECT_EQ(ob_get_int_field(ctx_, inner, user(inner, 0)), -2);
  EXPECT_EQ(ob_get_uint_field(ctx_, inner, user(inner, 1)), static_cast<uint32_t>('k'));
  EXPECT_EQ(ob_get_long_field(ctx_, inner, user(inner, 2)), 0x10);
  EXPECT_EQ(double_of(field(outer, 2)), -0.75);
  ASSERT_EQ(ot_dll_read_struct(ctx_, chars, b, &pos), 1);
  EXPECT_EQ(pos, b->length);
  EXPECT_EQ(ob_get_long_field(ctx_, chars, user(chars, 0)), 42);
  char* name = ot_get_string_from_chararray(ctx_, field(chars, 1));
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "heyou");
  // The last element shows that the characters behind the zero were stored too, though the string
  // taken from the array ends before them.
  EXPECT_EQ(element(*field(chars, 1), 9)->value, static_cast<uint32_t>('g'));
  kvstg_fee(pool_, name);
}

TEST_F(Marshal, TextAddressesAreCopiedOnlyWhenTheFunctionChangedThem) {
  // This text does not belong to the session, like one a called function might return by address.
  // The items must end up with copies of it.
  static char replacement[] = "west";
  enum Change { kChanged, kUnchanged, kZero };
  const struct {
    const char* what;
    Change change;
  } cases[] = {{"changed", kChanged}, {"unchanged", kUnchanged}, {"zero", kZero}};
  for (const auto& c : cases) {
    // One string element and one string field, read back alike.
    OT_DATA_NODE a = array_of(OT_STRING, {text("east")});
    OB_OBJECT* inst = create(values_);
    OT_DATA_NODE s = text("north");
    ASSERT_GE(ob_set_field(ctx_, inst, user(inst, 0), &s), 0);
    const uint32_t old_element = element(a, 0)->value;
    // Taken from the field after the store, not from the item s, so the expectation holds for
    // whatever block the field really uses.
    const uint32_t old_field = field(inst, 0)->value;
    OT_DLL_BUFFER* b = buffer();
    ASSERT_EQ(ot_dll_pack_array(ctx_, &a, OT_STRING, b), 1);
    ASSERT_EQ(ot_dll_pack_struct(ctx_, inst, b), 1);
    ASSERT_EQ(b->length, 4u + 20u);  // string, decimal, real, date
    EXPECT_EQ(peek<uint32_t>(b, 0), old_element) << c.what;
    EXPECT_EQ(peek<uint32_t>(b, 4), old_field) << c.what;
    // The array takes the first 4 bytes. In the structure the string, decimal and real take 4 + 8
    // + 4, which puts the date at offset 20.
    EXPECT_EQ(peek<uint32_t>(b, 20), field(inst, 3)->value) << "the date record's address";
    const uint32_t address = c.change == kChanged ? word(replacement) : 0;
    if (c.change != kUnchanged) {
      poke(b, 0, &address, 4);
      poke(b, 4, &address, 4);
    }
    uint32_t pos = 0;
    ASSERT_EQ(ot_dll_read_array(ctx_, &a, OT_STRING, b, &pos), 1) << c.what;
    ASSERT_EQ(ot_dll_read_struct(ctx_, inst, b, &pos), 1) << c.what;
    EXPECT_EQ(pos, b->length);
    const struct {
      const OT_DATA_NODE* item;
      uint32_t old;
      const char* old_text;
    } targets[] = {{element(a, 0), old_element, "east"}, {field(inst, 0), old_field, "north"}};
    for (const auto& t : targets) {
      switch (c.change) {
        case kChanged:
          EXPECT_NE(t.item->value, word(replacement)) << c.what << ": a copy";
          EXPECT_STREQ(static_cast<const char*>(ptr(t.item->value)), "west") << c.what;
          EXPECT_EQ(t.item->flags & OT_FLAG_NULL, 0u) << c.what;
          EXPECT_EQ(OT_STYLE(t.item->flags), OT_STYLE_HEAP) << c.what;
          break;
        case kUnchanged:
          // The address in the buffer equals the one the item holds, so the read-back returns
          // early and neither frees nor copies the text.
          EXPECT_EQ(t.item->value, t.old) << c.what;
          EXPECT_STREQ(static_cast<const char*>(ptr(t.item->value)), t.old_text) << c.what;
          break;
        case kZero:
          // A zero address drops the old text and makes the value NULL. It is not a failure,
          // unlike a copy that finds no memory.
          EXPECT_EQ(t.item->flags & OT_FLAG_NULL, OT_FLAG_NULL) << c.what;
          break;
      }
    }
  }
}

TEST_F(Marshal, ArraysOfStructuresPackEachInstanceAndSkipMissingOnes) {
  // These flags make an element a structure value even while its value word is 0. Element 0 alone
  // decides whether the whole array is treated as structures.
  const uint16_t flags = OT_WITH_STYLE(OT_FLAG_AUTOINST, OT_STYLE_HEAP);
  const uint16_t cls = OB_HNDL_CLASS(mixed_);
  OT_DATA_NODE a = array_of(cls, {{0, flags, cls}, {0, flags, cls}, {0, flags, cls}}, app_->group_id);
  // The elements hold the only references: the instances go with the array.
  OB_OBJECT* first = ob_create_obinst(ctx_, mixed_);
  OB_OBJECT* last = ob_create_obinst(ctx_, mixed_);
  ASSERT_EQ(ot_assign_lvalue_obinst(ctx_, element(a, 0), first, 0), 1);
  ASSERT_EQ(ot_assign_lvalue_obinst(ctx_, element(a, 2), last, 0), 1);
  set_mixed(first, 1, 'a', 100);
  set_mixed(last, 2, 'b', 200);
  OT_DLL_BUFFER* b = buffer();
  // The element type is the class; each instance decides its own layout.
  ASSERT_EQ(ot_dll_pack_array(ctx_, &a, cls, b), 1);
  // Two instances of 7 bytes each. The empty middle element leaves no gap, so the bytes of the
  // last instance follow those of the first.
  EXPECT_EQ(bytes(b), (Bytes{1, 0, 'a', 100, 0, 0, 0, 2, 0, 'b', 200, 0, 0, 0}));
  const uint8_t written[] = {7, 0, 'x', 1, 0, 0, 0, 8, 0, 'y', 2, 0, 0, 0};
  poke(b, 0, written, sizeof written);
  uint32_t pos = 0;
  ASSERT_EQ(ot_dll_read_array(ctx_, &a, cls, b, &pos), 1);
  EXPECT_EQ(pos, 14u);
  EXPECT_EQ(ob_get_int_field(ctx_, first, user(first, 0)), 7);
  EXPECT_EQ(ob_get_uint_field(ctx_, first, user(first, 1)), static_cast<uint32_t>('x'));
  EXPECT_EQ(ob_get_long_field(ctx_, first, user(first, 2)), 1);
  EXPECT_EQ(ob_get_int_field(ctx_, last, user(last, 0)), 8);
  EXPECT_EQ(ob_get_long_field(ctx_, last, user(last, 2)), 2);
  // The read-back skips the same element as the packing and creates no instance for it. If the two
  // disagreed, all later bytes would land in the wrong place.
  EXPECT_EQ(element(a, 1)->value, 0u);
  // A nested structure that is missing adds no bytes either.
  OB_OBJECT* outer = create(outer_);
  ASSERT_EQ(ot_dll_is_structure(field(outer, 1)), 1);
  ASSERT_EQ(field(outer, 1)->value, 0u);
  OT_DLL_BUFFER* nb = buffer();
  EXPECT_EQ(ot_dll_pack_struct(ctx_, outer, nb), 1);
  // Only the tag and the double remain.
  EXPECT_EQ(nb->length, 2u + 8u);
  pos = 0;
  EXPECT_EQ(ot_dll_read_struct(ctx_, outer, nb, &pos), 1);
  EXPECT_EQ(pos, 10u);
}

TEST_F(Marshal, ShortBuffersFailWithoutReadingPastTheirEnd) {
  OT_DATA_NODE ints = array_of(OT_INTEGER, {{1, 0x0500, OT_INTEGER}, {2, 0x0500, OT_INTEGER}, {3, 0x0500, OT_INTEGER}});
  OB_OBJECT* mixed = create(mixed_);
  OB_OBJECT* outer = create(outer_);
  nest(outer);
  OB_OBJECT* values = create(values_);
  const struct {
    const char* what;
    OT_DATA_NODE* array;  // or
    OB_OBJECT* inst;
    // Needed are 6 bytes for the integers, 7 for s_mixed, 17 for s_outer and 4 for the first text
    // address. Position 7 of 6 has to be rejected before the bytes left are computed, as 6 - 7
    // would wrap to a huge unsigned number.
    uint32_t length, pos;
  } cases[] = {
      {"array one byte short", &ints, nullptr, 5, 0},
      {"array at a position past the end", &ints, nullptr, 6, 7},
      {"structure one byte short", nullptr, mixed, 6, 0},
      {"nested structure cut in its double", nullptr, outer, 16, 0},
      {"text address cut", nullptr, values, 2, 0},
  };
  for (const auto& c : cases) {
    // A heap block of exactly the length: any overread is caught.
    std::vector<uint8_t> data(c.length, 0x11);
    const OT_DLL_BUFFER b{data.data(), c.length, c.length};
    uint32_t pos = c.pos;
    const int rc = c.array ? ot_dll_read_array(ctx_, c.array, OT_INTEGER, &b, &pos)
                           : ot_dll_read_struct(ctx_, c.inst, &b, &pos);
    EXPECT_EQ(rc, 0) << c.what;
  }
  // The array was left as it was.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(element(ints, i)->value, i + 1);
}

TEST_F(Marshal, OnlyOwnedAutoinstantiatedObjectsAreStructureValues) {
  OB_OBJECT* inst = create(mixed_);
  const uint32_t w = word(inst);
  const uint16_t cls = OB_HNDL_CLASS(mixed_);
  const struct {
    const char* what;
    // The rows after the system class each depart from the first item in one respect: the
    // autoinstantiate flag, the packet bits, the array flag, the ownership style or the type. Each
    // of these alone must make the test answer 0.
    OT_DATA_NODE item;
    int structure;
  } cases[] = {
      {"autoinstantiated object", {w, 0x0D04, cls}, 1},
      {"system class", {w, 0x0D04, 0x4001}, 1},
      {"plain object reference", {w, 0x0D00, cls}, 0},
      {"reference packet", {w, 0x0D84, cls}, 0},
      {"array of them", {w, 0x2D04, cls}, 0},
      {"not owned by the item", {w, 0x1104, cls}, 0},
      {"a type code", {w, 0x0D04, OT_LONG}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ot_dll_is_structure(&c.item), c.structure) << c.what;
    EXPECT_EQ(ot_dll_structure_instance(&c.item), c.structure ? inst : nullptr) << c.what;
  }
  // The structure test looks at type and flags, not at the value word. This lets packing and
  // read-back recognise a missing instance and skip it.
  const OT_DATA_NODE missing{0, 0x0D04, cls};
  EXPECT_EQ(ot_dll_is_structure(&missing), 1);
  EXPECT_EQ(ot_dll_structure_instance(&missing), nullptr);
}

TEST_F(Marshal, FixedSizeBlobFieldsAreEmbeddedOtherBlobsPassTheirBytesAddress) {
  for (bool fixed : {true, false}) {
    OB_OBJECT* inst = create(blobs_);
    set(inst, 0, 1, 0x0500, OT_INTEGER);
    set(inst, 2, 2, 0x0500, OT_INTEGER);
    // A blob body of three bytes put straight into the field.
    uint8_t* blob = static_cast<uint8_t*>(ob_alloc_blob_in_pool(ctx_, 3, lvalue()));
    ASSERT_NE(blob, nullptr);
    // The bytes of a blob begin after its 32-bit length.
    memcpy(blob + 4, "xyz", 3);
    OT_DATA_NODE* data = field(inst, 1);
    // Whatever the field held is released before the value word is overwritten by hand.
    ot_free_out_node(ctx_, data);
    data->value = word(blob);
    // A fixed-size blob has flag bit 1 set and bits 2 to 5 clear. 0x003E sets all five, so the
    // second round takes the address form.
    data->flags = static_cast<uint16_t>(OT_WITH_STYLE(0, OT_STYLE_HEAP) | (fixed ? OT_BLOB_FIXED << 1 : 0x003E));
    OT_DLL_BUFFER* b = buffer();
    ASSERT_EQ(ot_dll_pack_struct(ctx_, inst, b), 1) << fixed;
    // The fixed blob gives 2 + 3 + 2 = 7 bytes, without its length. The other gives 2 + 4 + 2 = 8,
    // with the address of the first byte after the length.
    const Bytes expect = fixed ? Bytes{1, 0, 'x', 'y', 'z', 2, 0} : [&] {
      Bytes e{1, 0};
      const Bytes address = le({word(blob + 4)}, 4);
      e.insert(e.end(), address.begin(), address.end());
      e.insert(e.end(), {2, 0});
      return e;
    }();
    EXPECT_EQ(bytes(b), expect) << fixed;
    // Only the embedded form is overwritten. In the address form the function would write straight
    // into the block, and the read-back leaves blob and field alone.
    if (fixed) poke(b, 2, "XY!", 3);
    uint32_t pos = 0;
    ASSERT_EQ(ot_dll_read_struct(ctx_, inst, b, &pos), 1) << fixed;
    EXPECT_EQ(pos, b->length) << fixed;
    EXPECT_EQ(field(inst, 1)->value, word(blob)) << "the field keeps its block";
    EXPECT_EQ(memcmp(blob + 4, fixed ? "XY!" : "xyz", 3), 0) << fixed;
  }
}

}  // namespace
