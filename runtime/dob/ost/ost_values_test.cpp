// Script values on the application server's stream: the typed operations
// each kind uses, what nulls send, arrays with and without their count, the
// null-flag trailers, and the bounds a hostile stream meets.
#include <gtest/gtest.h>

#include <string.h>

#include <fstream>
#include <sstream>
#include <tuple>

#include "core/api/obarray.h"
#include "core/api/obfield.h"
#include "dob/api/smi.h"
#include "ob_session.h"
#include "dob/api/ostvalues.h"
#include "ost_local.h"
#include "ost_tagged_stream.h"
#include "shdec.h"
#include "shdt.h"

namespace {

// Spelled as numbers and not through the OST_E_ names, so a change to the values callers receive
// shows up here. The cast is needed because the literals exceed int32_t.
constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
constexpr int32_t kKind = static_cast<int32_t>(0x80042001u);

// An item holds a pointer in a 32-bit word. This and word() undo each other only for blocks whose
// address fits in 32 bits, as those given to items here must.
template <typename T>
T* ptr(uint32_t word) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}
uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Values are written to out_ and read from in_, but m_ knows only one stream at a time: it starts
// on the writer, and read_back moves it to the reader. A test that writes again afterwards has to
// use out_ directly or point m_ back.
class OstValues : public ::testing::Test {
 protected:
  OstValues() {
    table_.mode = OST_BIND_LINKED;
    ost_bind_client_table_from(&table_, nullptr);
    m_.ctx = session_.ctx();
    m_.table = &table_;
    m_.stream = out_.stream();
  }
  ~OstValues() override {
    // Tests may leave collected null flags behind, so both lists are released here whether or not
    // they were flushed.
    ost_null_list_free(&m_.write_list);
    ost_null_list_free(&m_.read_list);
  }
  obThis* ctx() { return session_.ctx(); }
  // Reads from what was written.
  void read_back() {
    // The bytes are copied, so out_ keeps its contents and the reading position restarts at the
    // first value.
    in_.bytes = out_.bytes;
    in_.next = 0;
    m_.stream = in_.stream();
  }
  OT_DATA_NODE string_item(const char* text) { return {word(ob_dup_string(ctx(), text)), 0x0D00, OT_STRING}; }
  OT_DATA_NODE decimal_item(const char* text) {
    auto* d = static_cast<SH_DEC*>(ob_alloc_dec(ctx()));
    ConvAsciiToDecimal(d, text);
    return {word(d), 0x0D00, OT_DECIMAL};
  }
  OT_DATA_NODE time_item(uint16_t type, int y, int mo, int d, int h, int mi, int s) {
    auto* t = static_cast<SH_TIME*>(ob_alloc_time(ctx()));
    shdtBuildTime(t, y, mo, d, h, mi, s, 0);
    return {word(t), 0x0D00, type};
  }
  OB_NARRAY* unbounded_longs(std::initializer_list<int32_t> values) {
    OB_NARRAY* a = ob_narray_create_dynamic(ctx(), ctx()->lvalue_subpool, OB_HNDL(OB_NO_GROUP, OT_LONG), 8, 0x1D00,
                                            0, 1, nullptr);
    uint32_t i = 0;
    for (int32_t v : values) {
      // The last argument is 1 where an element is being added; lookups of elements that exist
      // pass 0.
      auto* e = static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx(), static_cast<OB_DYNARRAY*>(a->items), i++, 1));
      *e = {static_cast<uint32_t>(v), 0x1D00, OT_LONG};
    }
    return a;
  }
  OB_NARRAY* bounded_longs(std::vector<OB_ARRAY_DIM> bounds) {
    uint32_t count = 1;
    // The element count is the product of the extents, both bounds included: [1 TO 2, 1 TO 3]
    // gives 2 * 3 = 6.
    for (auto& b : bounds) count *= static_cast<uint32_t>(b.upper - b.lower + 1);
    OB_NARRAY* a = ob_narray_create_static(ctx(), ctx()->lvalue_subpool, count, OB_HNDL(OB_NO_GROUP, OT_LONG), 8,
                                           static_cast<uint16_t>(bounds.size()), bounds.data(), 0x1D00, 0, 1,
                                           nullptr);
    return a;
  }

  obtest::Session session_;
  OST_CLIENT_TABLE table_{};
  osttest::TaggedStream out_;
  osttest::TaggedStream in_;
  OstValueContext m_;
};

// One item of each kind is written, the listing pins the operation used, and the same types are
// then read in the same order. The order is the only link between the two halves, as the stream is
// read purely by the target's type.
TEST_F(OstValues, EachSimpleKindTravelsAsItsOperationAndComesBack) {
  float real = 2.5f;
  uint32_t real_word;
  memcpy(&real_word, &real, 4);
  double* dbl = ob_alloc_double(ctx());
  *dbl = -1.25;
  // The length in four bytes, lowest first, then the contents and the zero byte that a read puts
  // after them. Comparing all eight bytes later covers the prefix and the terminator as well.
  const uint8_t blob_body[] = {3, 0, 0, 0, 'a', 'b', 'c', 0};
  void* blob = ob_alloc_blob(ctx(), 3);
  memcpy(blob, blob_body, sizeof blob_body);
  const std::vector<OT_DATA_NODE> items = {
      {static_cast<uint32_t>(-7), 0x0500, OT_INTEGER},
      {static_cast<uint32_t>(-70000), 0x1D00, OT_LONG},
      {real_word, 0x0900, OT_REAL},
      {word(dbl), 0x0D00, OT_DOUBLE},
      string_item("割り算"),
      {1, 0x0500, OT_BOOLEAN},
      {65535, 0x0500, OT_UINT},
      {4000000000u, 0x1D00, OT_ULONG},
      {word(blob), 0x0D00, OT_BLOB},
      time_item(OT_DATE, 2001, 2, 4, 0, 0, 0),
      time_item(OT_TIME, 1900, 1, 1, 12, 0, 0),
      time_item(OT_DATETIME, 1900, 1, 2, 6, 0, 0),
      {'Q', 0x0500, OT_CHARACTER},
      {77, 0x1D00, OT_OBJHANDLE},
      {0, 0x0500, OT_VOID},
  };
  for (const OT_DATA_NODE& item : items) ASSERT_EQ(ost_write_value(&m_, &item, nullptr, 0), 0) << item.type;
  // Signed and unsigned kinds differ by case, as in s and S. The date is day 51944, noon is 0.5,
  // and the last DATETIME takes two entries, 15021 and 0.25. The void item leaves no entry.
  EXPECT_EQ(out_.listing(),
            "s-7 l-70000 f2.5 d-1.25 t\"割り算\" b1 S65535 L4000000000 o616263 d51944 d0.5 d15021 d0.25 c81 L77");
  read_back();
  for (const OT_DATA_NODE& item : items) {
    // The target starts out flagged null, so the check below proves that a read clears the flag.
    OT_DATA_NODE target{0, 0x0001, item.type};
    ASSERT_EQ(ost_read_value(&m_, &target, 0, nullptr), 0) << item.type;
    EXPECT_EQ(target.flags & OT_FLAG_NULL, 0);
    switch (item.type) {
      case OT_DOUBLE: EXPECT_EQ(*ptr<double>(target.value), -1.25); break;
      case OT_STRING: EXPECT_STREQ(ptr<char>(target.value), "割り算"); break;
      case OT_BLOB: EXPECT_EQ(memcmp(ptr<uint8_t>(target.value), blob_body, sizeof blob_body), 0); break;
      case OT_DATE: case OT_DATETIME: {
        // Field by field: the records' spare byte is nobody's.
        const SH_TIME* got = ptr<SH_TIME>(target.value);
        const SH_TIME* sent = ptr<SH_TIME>(item.value);
        EXPECT_EQ(std::make_tuple(got->year, got->month, got->day, got->hour, got->minute, got->second,
                                  got->microsecond),
                  std::make_tuple(sent->year, sent->month, sent->day, sent->hour, sent->minute, sent->second,
                                  sent->microsecond))
            << item.type;
        break;
      }
      // Only the time of day travels for this type, so the date part is not compared.
      case OT_TIME:
        EXPECT_EQ(ptr<SH_TIME>(target.value)->hour, 12);
        EXPECT_EQ(ptr<SH_TIME>(target.value)->minute, 0);
        break;
      // The handle was sent as an unsigned long and stays one; only its number is preserved.
      case OT_OBJHANDLE: EXPECT_EQ(target.type, OT_ULONG); EXPECT_EQ(target.value, 77u); break;
      case OT_VOID: EXPECT_EQ(target.flags, 0x0500); break;
      // For kinds held in the item's word the whole word must match, which covers the sign
      // extension of -7 and the bits of the float.
      default: EXPECT_EQ(target.value, item.value) << item.type; EXPECT_EQ(target.type, item.type); break;
    }
  }
  EXPECT_TRUE(in_.at_end());
}

TEST_F(OstValues, NullsSendTheirTypesDefaults) {
  const uint16_t types[] = {OT_INTEGER, OT_STRING, OT_DATE,  OT_TIME, OT_DATETIME, OT_CHARACTER,
                            OT_BLOB,    OT_DOUBLE, OT_BOOLEAN};
  for (uint16_t type : types) {
    // The lowest flag bit marks the null, and the value of 0 must not be followed as a pointer for
    // the string, date, blob and double.
    const OT_DATA_NODE null_item{0, 0x0D01, type};
    ASSERT_EQ(ost_write_value(&m_, &null_item, nullptr, 0), 0) << type;
  }
  // Without the trailer a null arrives as these: " ", 1 January 1900.
  EXPECT_EQ(out_.listing(), "s0 t\" \" d15020 d0 d15020 d0 c32 o d0 b0");
  read_back();
  OT_DATA_NODE text{0, 0, OT_STRING};
  // The short has to be read first to reach the string behind it.
  ASSERT_EQ(ost_read_value(&m_, &(text = {0, 0, OT_INTEGER}), 0, nullptr), 0);
  ASSERT_EQ(ost_read_value(&m_, &(text = {0, 0, OT_STRING}), 0, nullptr), 0);
  EXPECT_STREQ(ptr<char>(text.value), " ");
  OT_DATA_NODE date{0, 0, OT_DATE};
  ASSERT_EQ(ost_read_value(&m_, &date, 0, nullptr), 0);
  const SH_TIME* t = ptr<SH_TIME>(date.value);
  // The stored year counts from 1900 and the month from 0, so January is 0 while the day is 1.
  EXPECT_EQ(t->year + 1900, 1900);
  EXPECT_EQ(t->month, 0);
  EXPECT_EQ(t->day, 1);
}

// Checked by the decoded text and not by the listing, so the test does not depend on how the
// digits are packed. The second item is a null, which must come back as plain zero.
TEST_F(OstValues, ADecimalTravelsAsPackedDigits) {
  const OT_DATA_NODE item = decimal_item("-15017.25");
  ASSERT_EQ(ost_write_value(&m_, &item, nullptr, 0), 0);
  const OT_DATA_NODE zero{0, 0x0D01, OT_DECIMAL};
  ASSERT_EQ(ost_write_value(&m_, &zero, nullptr, 0), 0);
  read_back();
  for (const char* expected : {"-15017.25", "0"}) {
    OT_DATA_NODE target{0, 0, OT_DECIMAL};
    ASSERT_EQ(ost_read_value(&m_, &target, 0, nullptr), 0);
    char text[SHDEC_TEXT_SIZE];
    EXPECT_STREQ(ConvDecimalToAscii(text, ptr<SH_DEC>(target.value)), expected);
  }
}

TEST_F(OstValues, KindsThatCannotTravel) {
  struct Case {
    uint16_t type, flags;
    int32_t write, read;
  } cases[] = {
      {OT_ANY, 0x0D00, kKind, kFail},     {OT_CURSOR, 0x0D00, kKind, kKind},
      {OT_DBPROC, 0x0D00, kKind, kKind},  {OT_BASICTYPE, 0x0D00, kKind, kKind},
      {25, 0x0D00, kKind, kKind},
      // An enumerated value (a class type without object storage): nothing.
      {0x8005, 0x0500, 0, 0},
  };
  // The value 42 is no valid pointer, so these calls must decide on type and flags alone. It also
  // has to survive the read, which shows that a refused kind leaves the item as it was.
  for (const Case& c : cases) {
    OT_DATA_NODE item{42, c.flags, c.type};
    EXPECT_EQ(ost_write_value(&m_, &item, nullptr, 0), c.write) << c.type;
    EXPECT_EQ(ost_read_value(&m_, &item, 0, nullptr), c.read) << c.type;
    EXPECT_EQ(item.value, 42u);
  }
  // A refused or skipped kind writes nothing, not even part of a value.
  EXPECT_EQ(out_.listing(), "");
}

TEST_F(OstValues, ArraysUnboundedWithTheirCountBoundedWithout) {
  const OT_DATA_NODE unbounded{word(unbounded_longs({1, 2, 3})), 0x2D00, OT_LONG};
  ASSERT_EQ(ost_write_value(&m_, &unbounded, nullptr, 0), 0);
  // The element count goes first, because the receiver has no other way to learn how many elements
  // follow.
  EXPECT_EQ(out_.listing(), "L3 l1 l2 l3");
  out_.bytes.clear();
  // [1 TO 2, 1 TO 3], each element holding 10 * i + j: first dimension
  // slowest on the stream.
  OB_NARRAY* grid = bounded_longs({{1, 2}, {1, 3}});
  for (int32_t i = 1; i <= 2; i++)
    for (int32_t j = 1; j <= 3; j++) {
      // The position in storage comes from ob_array_linear_index and not from the loop order, so
      // the test fixes only the order on the stream, where the last subscript moves fastest.
      const int32_t subs[] = {i, j};
      static_cast<OT_DATA_NODE*>(grid->items)[ob_array_linear_index(ctx(), grid, subs)] = {
          static_cast<uint32_t>(10 * i + j), 0x1D00, OT_LONG};
    }
  const OT_DATA_NODE bounded{word(grid), 0x2D00, OT_LONG};
  ASSERT_EQ(ost_write_value(&m_, &bounded, nullptr, 0), 0);
  EXPECT_EQ(out_.listing(), "l11 l12 l13 l21 l22 l23");
  // Read into an item holding an array of the same shape (the client).
  read_back();
  // No shape travels with a bounded array. The target must already hold one of the same bounds, or
  // the reader could not tell that six elements follow.
  OT_DATA_NODE target{word(bounded_longs({{1, 2}, {1, 3}})), 0x2D00, OT_LONG};
  ASSERT_EQ(ost_read_value(&m_, &target, 0, nullptr), 0);
  OB_NARRAY* got = ptr<OB_NARRAY>(target.value);
  EXPECT_EQ(target.flags, 0x2D00);
  for (int32_t i = 1; i <= 2; i++)
    for (int32_t j = 1; j <= 3; j++) {
      const int32_t subs[] = {i, j};
      EXPECT_EQ(static_cast<OT_DATA_NODE*>(got->items)[ob_array_linear_index(ctx(), got, subs)].value,
                static_cast<uint32_t>(10 * i + j));
    }
}

TEST_F(OstValues, AServerTakesTheShapeFromTheDeclaredDefinition) {
  const OT_DATA_NODE unbounded{word(unbounded_longs({4, 5, 6})), 0x2D00, OT_LONG};
  ASSERT_EQ(ost_write_value(&m_, &unbounded, nullptr, 0), 0);
  read_back();
  // On the server side an item's value is the declared array definition, not an existing array,
  // and the read replaces it with a newly made one.
  m_.server_side = 1;
  // An unbounded declaration: a null definition.
  OT_DATA_NODE target{0, 0x3D00, OT_LONG};
  ASSERT_EQ(ost_read_value(&m_, &target, 0, nullptr), 0);
  OB_NARRAY* got = ptr<OB_NARRAY>(target.value);
  // With no definition the shape comes from the stream: the count of 3 sets the used size.
  ASSERT_EQ(got->kind, OB_NARRAY_UNBOUNDED);
  auto* store = static_cast<OB_DYNARRAY*>(got->items);
  ASSERT_EQ(store->usedSize, 3u);
  EXPECT_EQ(static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx(), store, 2, 0))->value, 6u);
  // A bounded declaration [2] made from its descriptor, read as a
  // get-property reply (which frees the definition).
  const uint16_t descriptor[] = {static_cast<uint16_t>(1 | (1u << 14)), 0, 1, 0, 2, 0};
  uint16_t* def = nullptr;
  ASSERT_EQ(ost_make_array_definition(ctx(), &def, descriptor), 0);
  // The descriptor yields two elements, which is what the reader will use, as the stream below
  // carries no count.
  EXPECT_EQ(ob_get_array_len(ctx(), def), 2u);
  out_.bytes.clear();
  m_.stream = out_.stream();
  const int32_t seven = 7, eight = 8;
  // Written straight through out_, since the test needs bare elements as a bounded array sends
  // them.
  out_.stream()->ops->write_long(out_.stream(), &seven);
  out_.stream()->ops->write_long(out_.stream(), &eight);
  read_back();
  m_.request_kind = 3;
  // The definition is handed over with this item: the read releases it, so the test must not free
  // it as well.
  OT_DATA_NODE prop{word(def), 0x3D00, OT_LONG};
  ASSERT_EQ(ost_read_value(&m_, &prop, 0, nullptr), 0);
  got = ptr<OB_NARRAY>(prop.value);
  ASSERT_EQ(got->item_count, 2u);
  EXPECT_EQ(static_cast<OT_DATA_NODE*>(got->items)[1].value, 8u);
}

// With null_flag_mode set, writing an array also notes each element's null bit in write_list. The
// flush sends them behind the values as a count and one boolean each, and the reading side has to
// flush in the same place.
TEST_F(OstValues, NullFlagListsBecomeTrailers) {
  m_.null_flag_mode = 1;
  OB_NARRAY* a = unbounded_longs({1, 2, 3});
  // The middle element is made null, so its value travels as 0 and only the trailer tells it from
  // a real zero.
  static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx(), static_cast<OB_DYNARRAY*>(a->items), 1, 0))->flags |= 1;
  const OT_DATA_NODE item{word(a), 0x2D00, OT_LONG};
  ASSERT_EQ(ost_write_value(&m_, &item, nullptr, 0), 0);
  EXPECT_EQ(m_.write_list.count, 3u);
  ASSERT_EQ(ost_flush_write_list(&m_), 0);
  EXPECT_EQ(m_.write_list.count, 0u);
  // First the array, 3 and its elements, then the trailer, 3 and the bits 0, 1, 0.
  EXPECT_EQ(out_.listing(), "L3 l1 l0 l3 L3 b0 b1 b0");
  // An empty list writes nothing.
  ASSERT_EQ(ost_flush_write_list(&m_), 0);
  EXPECT_EQ(out_.listing(), "L3 l1 l0 l3 L3 b0 b1 b0");
  read_back();
  OT_DATA_NODE target{0, 0x2D00, OT_LONG};
  ASSERT_EQ(ost_read_value(&m_, &target, 0, nullptr), 0);
  // Reading the array only collects its elements. The null bits are applied by
  // ost_flush_read_list, so they cannot be relied on before that call.
  ASSERT_EQ(m_.read_list.count, 3u);
  ASSERT_EQ(ost_flush_read_list(&m_), 0);
  auto* store = static_cast<OB_DYNARRAY*>(ptr<OB_NARRAY>(target.value)->items);
  for (uint32_t i = 0; i < 3; i++)
    EXPECT_EQ(static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx(), store, i, 0))->flags & 1u, i == 1 ? 1u : 0u);
  // Nothing collected: fails without reading.
  EXPECT_EQ(ost_flush_read_list(&m_), kFail);
}

TEST_F(OstValues, ATrailerCountThatDiffersFailsAndLeavesTheBitsAsRead) {
  m_.null_flag_mode = 1;
  const OT_DATA_NODE item{word(unbounded_longs({1, 2})), 0x2D00, OT_LONG};
  ASSERT_EQ(ost_write_value(&m_, &item, nullptr, 0), 0);
  // The flags collected for the real trailer are dropped, so that a made-up one can take its place
  // on the stream.
  ost_null_list_free(&m_.write_list);
  const uint32_t three = 3;
  const uint8_t one = 1;
  out_.stream()->ops->write_ulong(out_.stream(), &three);
  // Every flag sent is 1, so any bit applied in spite of the wrong count would show in the last
  // loop.
  for (int i = 0; i < 3; i++) out_.stream()->ops->write_boolean(out_.stream(), &one);
  read_back();
  OT_DATA_NODE target{0, 0x2D00, OT_LONG};
  ASSERT_EQ(ost_read_value(&m_, &target, 0, nullptr), 0);
  EXPECT_EQ(ost_flush_read_list(&m_), kFail);
  // The list is emptied after a failure too, so stale elements cannot be matched with a later
  // trailer.
  EXPECT_EQ(m_.read_list.count, 0u);
  auto* store = static_cast<OB_DYNARRAY*>(ptr<OB_NARRAY>(target.value)->items);
  for (uint32_t i = 0; i < 2; i++)
    EXPECT_EQ(static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx(), store, i, 0))->flags & 1u, 0u);
}

TEST_F(OstValues, ArgumentTrailerCarriesEachArgumentsNullBit) {
  m_.null_flag_mode = 1;
  // Two arguments, the second null: the values, then 3, 0, 0, 1; then the
  // nested values' trailer (the array's elements).
  const OT_DATA_NODE args[] = {{word(unbounded_longs({8, 9})), 0x2D00, OT_LONG}, {0, 0x0D01, OT_STRING}};
  for (const OT_DATA_NODE& a : args) ASSERT_EQ(ost_write_value(&m_, &a, nullptr, 0), 0);
  // Filled with 9 so that a slot the call leaves unwritten would be noticed. There is one slot
  // more than there are arguments: the first belongs to no argument, and argument i uses slot i +
  // 1.
  uint32_t flags[3] = {9, 9, 9};
  ASSERT_EQ(ost_write_argument_trailer(&m_, args, 2, flags), 0);
  // The values come first, then the arguments' trailer of 2 + 1 = 3 flags, and last the trailer
  // for the array's two elements.
  EXPECT_EQ(out_.listing(), "L2 l8 l9 t\" \" L3 b0 b0 b1 L2 b0 b0");
  EXPECT_EQ(flags[2], 1u);
  read_back();
  m_.server_side = 1;
  OT_DATA_NODE got[] = {{0, 0x3D00, OT_LONG}, {0, 0x0D00, OT_STRING}};
  // All values are read before the trailer, in the order they were written. The null bits are set
  // only by the call below.
  for (OT_DATA_NODE& a : got) ASSERT_EQ(ost_read_value(&m_, &a, 0, nullptr), 0);
  uint32_t read_flags[3] = {};
  ASSERT_EQ(ost_read_argument_trailer(&m_, got, 2, read_flags), 0);
  EXPECT_EQ(got[0].flags & OT_FLAG_NULL, 0);
  EXPECT_EQ(got[1].flags & OT_FLAG_NULL, OT_FLAG_NULL);
  // The trailer sets just the flag; the blank sent in place of the null stays as the item's value.
  EXPECT_STREQ(ptr<char>(got[1].value), " ");
  EXPECT_TRUE(in_.at_end());
  // A trailer of another count than the arguments' is refused.
  in_.bytes.clear();
  const uint32_t many = 1000;
  // Only the count is on the stream. 1000 differs from the three flags expected for two arguments,
  // and read_flags has room for just those three.
  in_.put('L', &many, 4);
  in_.next = 0;
  EXPECT_EQ(ost_read_argument_trailer(&m_, got, 2, read_flags), kFail);
}

TEST_F(OstValues, TheDumpArgsTraceShowsEachValue) {
  obtest::Scratch dir;
  const std::string log = dir.file("trace.log");
  m_.trace = smi_new_trace();
  // DumpArgs=1 turns on the lines for single values, which go to a log file in the scratch
  // directory.
  ASSERT_EQ(m_.trace->SetOptions(("Log=\"" + log + "\",DumpArgs=1").c_str()), 0);
  const OT_DATA_NODE args[] = {{word(unbounded_longs({1, -2})), 0x2D00, OT_LONG}, {0, 0x0D01, OT_STRING},
                               {1, 0x0500, OT_BOOLEAN}};
  for (const OT_DATA_NODE& a : args) ASSERT_EQ(ost_write_value(&m_, &a, nullptr, 0), 0);
  read_back();
  OT_DATA_NODE got{0, 0, OT_BOOLEAN};
  // Skips to the last value: the boolean takes two bytes, its tag and its octet, so the earlier
  // ones need not be read.
  in_.next = in_.bytes.size() - 2;
  ASSERT_EQ(ost_read_value(&m_, &got, 0, nullptr), 0);
  // The trace is released before the log is opened, so that its output is complete in the file.
  m_.trace->Release();
  m_.trace = nullptr;
  // Opened in binary so that the \r\n at the line ends is compared as written.
  std::ifstream in(log, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Elements are indented by two blanks under their array. A null string gives two lines: one for
  // the null and one for the blank sent in its place.
  EXPECT_EQ(text.str(),
            "Write Array: type(2), Unbounded, numItems(2)\r\n"
            "  Write LONG: value(1)\r\n"
            "  Write LONG: value(-2)\r\n"
            "Write Simple: type(6) NULL\r\n"
            "Write STRING: value( )\r\n"
            "Write BOOL: value(TRUE)\r\n"
            "Read BOOL: value(TRUE)\r\n");
}

// Each part puts a malformed length, count or kind on the stream and checks both the failure and
// what is left in the item, since callers may still look at it.
TEST_F(OstValues, HostileStreamsFailCleanly) {
  // Packed digits beyond the writer's 32-byte buffer are no decimal.
  std::vector<uint8_t> digits(33, 0x11);
  const uint8_t* data = digits.data();
  uint32_t length = 33;
  out_.stream()->ops->write_octets(out_.stream(), &data, &length);
  // A count far beyond the elements the stream holds.
  const uint32_t huge = 0xFFFFFFFFu;
  // The count promises 4294967295 elements but one follows, so the read has to stop with an error
  // when the stream runs out.
  out_.stream()->ops->write_ulong(out_.stream(), &huge);
  const int32_t one = 1;
  out_.stream()->ops->write_long(out_.stream(), &one);
  read_back();
  OT_DATA_NODE dec{0, 0, OT_DECIMAL};
  EXPECT_EQ(ost_read_value(&m_, &dec, 0, nullptr), kFail);
  // A refused decimal leaves the item untouched.
  EXPECT_EQ(dec.value, 0u);
  OT_DATA_NODE target{0, 0x2D00, OT_LONG};
  EXPECT_EQ(ost_read_value(&m_, &target, 0, nullptr), kFail);
  // The array made so far is not handed out: the item keeps its old value and flags.
  EXPECT_EQ(target.value, 0u);
  EXPECT_EQ(target.flags, 0x2D00);
  // Elements that take no bytes: a count beyond their bound fails at once,
  // one within it makes its elements.
  for (const uint32_t n : {0x10001u, 3u}) {
    in_.bytes.clear();
    in_.put('L', &n, 4);
    in_.next = 0;
    // The status of an earlier failed read stays on the stream, so it is cleared before each new
    // attempt.
    in_.base.status = 0;
    // The elements are enumerated values, which read no bytes. The stream can therefore never run
    // out under a false count, and only a fixed bound stops it: 0x10001 is 65537 and is refused, 3
    // is accepted.
    OT_DATA_NODE empty{0, 0x2500, 0x8005};
    EXPECT_EQ(ost_read_value(&m_, &empty, 0, nullptr), n == 3 ? 0 : kFail) << n;
    if (n == 3) {
      EXPECT_EQ(static_cast<OB_DYNARRAY*>(ptr<OB_NARRAY>(empty.value)->items)->usedSize, 3u);
    }
  }
  // A string read from a stream that holds another kind.
  in_.bytes = {'l', 1, 0, 0, 0};
  in_.next = 0;
  in_.base.status = 0;
  OT_DATA_NODE text{0, 0, OT_STRING};
  // The stream's next entry is tagged as a long, so the string operation must report an error
  // instead of taking its bytes as text.
  EXPECT_EQ(ost_read_value(&m_, &text, 0, nullptr), kFail);
  EXPECT_EQ(text.value, 0u);
  // The string reader fills the item even on failure, so the flags differ from the 0 set above
  // while the pointer is null.
  EXPECT_EQ(text.flags, 0x0D00);
  // A bounded definition without an item count.
  m_.server_side = 1;
  // The same layout as the descriptor of [2] in the server test, with 0 in the place of the 2, so
  // no elements result.
  const uint16_t empty[] = {static_cast<uint16_t>(1 | (1u << 14)), 0, 1, 0, 0, 0};
  uint16_t* def = nullptr;
  ASSERT_EQ(ost_make_array_definition(ctx(), &def, empty), 0);
  OT_DATA_NODE none{word(def), 0x3D00, OT_LONG};
  EXPECT_EQ(ost_read_value(&m_, &none, 0, nullptr), kFail);
  // This read did not take over the definition, unlike the get-property read, so the test still
  // has to release it.
  free(def);
}

}  // namespace
