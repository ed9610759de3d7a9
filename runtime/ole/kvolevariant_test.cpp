// VARIANTs and value items both ways: every simple type, texts in code page
// 932, dates before and after 1899-12-30, blobs, arrays of one and two
// dimensions, by-reference values, and VARIANTs from outside that are
// damaged.
#include <math.h>
#include <string.h>

#include <string>
#include <deque>
#include <vector>

#include "core/types/class_test_support.h"
#include "ole/api/kvolevariant.h"
#include "ole/kvolevariant_local.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obnarray.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rtexec.h"
#include "shdec.h"
#include "shdt.h"

namespace {

template <typename T>
T* at(uint32_t word) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}
// The reverse of at: only the low 32 bits of the address are kept, so the tests need their memory
// to lie where 32 bits reach.
uint32_t word(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Builds the values the tests convert. Items live in the memory of the runtime context, while
// VARIANTs are kept in the fixture and cleared when the test ends, even after a failed assertion.
class OleVariantTest : public ClassTest {
 protected:
  void TearDown() override {
    // Releases what the VARIANTs hold before the base class is torn down. A test whose VARIANT
    // points to memory that must not be released has to change its vt first.
    for (VARIANT& v : variants_) VariantClear(&v);
    ClassTest::TearDown();
  }
  // A VARIANT cleared at the end of the test.
  VARIANT& variant(VARTYPE vt = VT_EMPTY) {
    // The new element is value-initialised, so its data is zero. Tests rely on this:
    // variant(VT_BSTR) holds a null BSTR and a VT_BYREF type a null pointer.
    variants_.emplace_back();
    VariantInit(&variants_.back());
    variants_.back().vt = vt;
    return variants_.back();
  }
  OT_DATA_NODE text_item(const char* text) { return {word(ob_dup_string(ctx_, text)), 0x0D00, OT_STRING}; }
  // All three types carry the full date and time; only the type tells the conversion which part
  // counts.
  OT_DATA_NODE time_item(int y, int mo, int d, int h, int mi, int s, uint16_t type = OT_DATETIME) {
    SH_TIME t{};
    shdtBuildTime(&t, y, mo, d, h, mi, s, 0);
    return {word(ob_dup_time(ctx_, &t)), 0x0D00, type};
  }
  // A bounded array of longs with the given bounds, items 1, 2, 3 ...
  OT_DATA_NODE long_array(std::vector<OB_ARRAY_DIM> bounds) {
    uint32_t count = 1;
    // Both bounds are inclusive: 5 to 7 gives 3 items, and two dimensions of 1 to 2 give 4.
    for (auto& b : bounds) count *= static_cast<uint32_t>(b.upper - b.lower + 1);
    OB_NARRAY* array = ot_array_create_bounded(ctx_, count, OB_HNDL(OB_NO_GROUP, OT_LONG), 0,
                                               static_cast<uint16_t>(bounds.size()), bounds.data());
    EXPECT_NE(array, nullptr);
    // The index is the flat position from 0, whatever the bounds are, so an array from 5 to 7
    // holds 1 at position 0.
    for (uint32_t i = 0; i < count; ++i) *ot_array_index(ctx_, array, i) = {i + 1, 0x1D00, OT_LONG};
    return {word(array), KVOLE_FLAGS_ARRAY, OT_LONG};
  }
  std::deque<VARIANT> variants_;  // stable addresses
};

// Sixteen-bit values must arrive without sign extension: -5 is 0xFFFB in the item, not 0xFFFFFFFB.
// VT_I2 and VT_UI2 both give OT_INTEGER, so 65535 arrives as 0xFFFF.
TEST_F(OleVariantTest, SimpleVariantsBecomeTheirItems) {
  VARIANT& cy = variant(VT_CY);
  cy.cyVal.int64 = 12345;  // 1.2345
  struct Case {
    const char* name;
    VARIANT* v;
    uint32_t value;
    uint16_t flags, type;
  };
  VARIANT& i2 = variant(VT_I2);
  i2.iVal = -5;
  VARIANT& ui2 = variant(VT_UI2);
  ui2.uiVal = 65535;
  VARIANT& i4 = variant(VT_I4);
  i4.lVal = -70000;
  VARIANT& err = variant(VT_ERROR);
  err.scode = static_cast<SCODE>(0x80020004);
  VARIANT& r4 = variant(VT_R4);
  r4.fltVal = 1.5f;
  VARIANT& yes = variant(VT_BOOL);
  // VARIANT_TRUE is -1, but the script item is expected to hold 1.
  yes.boolVal = VARIANT_TRUE;
  VARIANT& ch = variant(VT_UI1);
  ch.bVal = 0x82;
  uint32_t r4_bits;
  // The item carries a real as its bit pattern, so the expected word is taken from the bytes of
  // 1.5f.
  memcpy(&r4_bits, &r4.fltVal, 4);
  const Case cases[] = {
      {"empty", &variant(VT_EMPTY), 0, 0x0D01, KVOLE_CLASS_OLEOBJECT},
      {"null", &variant(VT_NULL), 0, 0x0D01, KVOLE_CLASS_OLEOBJECT},
      {"i2", &i2, 0xFFFB, 0x0500, OT_INTEGER},
      {"ui2", &ui2, 0xFFFF, 0x0500, OT_INTEGER},
      {"i4", &i4, static_cast<uint32_t>(-70000), 0x1D00, OT_LONG},
      {"error", &err, 0x80020004u, 0x1D00, OT_LONG},
      {"r4", &r4, r4_bits, 0x0900, OT_REAL},
      {"bool", &yes, 1, 0x0500, OT_BOOLEAN},
      {"ui1", &ch, 0x82, 0x0500, OT_CHARACTER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new item for every case, because the type an item already has can steer the conversion, as
    // the decimal below shows.
    OT_DATA_NODE item{0, 0, 0};
    ASSERT_EQ(0, KVOLE_VariantToObData(ctx_, c.v, &item, 0));
    EXPECT_EQ(c.value, item.value);
    EXPECT_EQ(c.flags, item.flags);
    EXPECT_EQ(c.type, item.type);
  }
  OT_DATA_NODE item{0, 0, 0};
  // Currency counts ten-thousandths, so 12345 becomes the double 1.2345. It is checked apart from
  // the table because its value word is a pointer and not the value.
  ASSERT_EQ(0, KVOLE_VariantToObData(ctx_, &cy, &item, 0));
  ASSERT_EQ(OT_DOUBLE, item.type);
  EXPECT_DOUBLE_EQ(1.2345, *at<double>(item.value));

  // A double into an item that is already decimal stays decimal.
  VARIANT& r8 = variant(VT_R8);
  r8.dblVal = 2.75;
  OT_DATA_NODE dec{0, 0x0D00, OT_DECIMAL};
  ASSERT_EQ(0, KVOLE_VariantToObData(ctx_, &r8, &dec, 0));
  ASSERT_EQ(OT_DECIMAL, dec.type);
  double back = 0;
  ConvDecToDouble(&back, at<SH_DEC>(dec.value));
  EXPECT_DOUBLE_EQ(2.75, back);
  // The same VARIANT into an untyped item gives a double, so the decimal above came from the
  // item's type alone.
  OT_DATA_NODE dbl{0, 0, 0};
  ASSERT_EQ(0, KVOLE_VariantToObData(ctx_, &r8, &dbl, 0));
  EXPECT_EQ(OT_DOUBLE, dbl.type);
  EXPECT_EQ(0x0D00, dbl.flags);

  // Types the mapping leaves alone keep the item as it was.
  VARIANT& i1 = variant(VT_I1);
  // The value 77 shows whether the item was touched. The call returns 0 all the same, so a 0 does
  // not prove that something was stored.
  OT_DATA_NODE kept{77, 0x1D00, OT_LONG};
  EXPECT_EQ(0, KVOLE_VariantToObData(ctx_, &i1, &kept, 0));
  EXPECT_EQ(77u, kept.value);
}

TEST_F(OleVariantTest, TextsCrossAsCodePage932) {
  const char16_t wide[] = u"日本語abc";
  // The literal is split because a hex escape takes every hex digit that follows, and a, b and c
  // are hex digits.
  const char cp932[] = "\x93\xfa\x96\x7b\x8c\xea" "abc";
  VARIANT& v = variant(VT_BSTR);
  v.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(wide));
  OT_DATA_NODE item{0, 0, 0};
  ASSERT_EQ(0, KVOLE_VariantToObData(ctx_, &v, &item, 0));
  EXPECT_EQ(OT_STRING, item.type);
  EXPECT_STREQ(cp932, at<char>(item.value));
  // A null BSTR is an empty text, not NULL.
  VARIANT& none = variant(VT_BSTR);
  OT_DATA_NODE empty{0, 0, 0};
  ASSERT_EQ(0, KVOLE_VariantToObData(ctx_, &none, &empty, 0));
  EXPECT_FALSE(empty.flags & OT_FLAG_NULL);
  EXPECT_STREQ("", at<char>(empty.value));

  OT_DATA_NODE text = text_item(cp932);
  VARIANT& out = variant();
  ASSERT_EQ(0, KVOLE_ObDataToVariant(ctx_, &text, &out, nullptr));
  ASSERT_EQ(VT_BSTR, out.vt);
  // The nine bytes, three double-byte characters and three single ones, become six UTF-16 units.
  // SysStringLen does not count the terminator.
  ASSERT_EQ(6u, SysStringLen(out.bstrVal));
  EXPECT_EQ(0, memcmp(wide, out.bstrVal, 6 * sizeof(char16_t)));
}

// In a negative OLE date the whole part counts days back, but the fraction still counts forward
// from midnight. So -1.25 is 29 December at 06:00, and -2.75 is 28 December at 18:00. The table
// also holds the first and last days accepted, in the years 100 and 9999.
TEST_F(OleVariantTest, DatesBeforeAndAfterTheEpochRoundTrip) {
  // -0.5 is the same moment as 0.5 and goes back as that.
  const struct {
    double ole;
    int y, mo, d, h, mi, s;
    double back;
  } cases[] = {{-1.25, 1899, 12, 29, 6, 0, 0, -1.25},       {0.0, 1899, 12, 30, 0, 0, 0, 0.0},
               {2.5, 1900, 1, 1, 12, 0, 0, 2.5},            {-0.5, 1899, 12, 30, 12, 0, 0, 0.5},
               {36526.75, 2000, 1, 1, 18, 0, 0, 36526.75},  {-657434.0, 100, 1, 1, 0, 0, 0, -657434.0},
               {2958465.0, 9999, 12, 31, 0, 0, 0, 2958465.0}, {-2.75, 1899, 12, 28, 18, 0, 0, -2.75}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ole);
    VARIANT& v = variant(VT_DATE);
    v.date = c.ole;
    OT_DATA_NODE item{0, 0, 0};
    ASSERT_EQ(0, KVOLE_VariantToObData(ctx_, &v, &item, 0));
    ASSERT_EQ(OT_DATETIME, item.type);
    const SH_TIME* t = at<SH_TIME>(item.value);
    // SH_TIME counts years from 1900 and months from 0, so 1899 is stored as -1 and December as
    // 11.
    EXPECT_EQ(c.y - 1900, t->year);
    EXPECT_EQ(c.mo - 1, t->month);
    EXPECT_EQ(c.d, t->day);
    EXPECT_EQ(c.h, t->hour);
    EXPECT_EQ(c.mi, t->minute);
    EXPECT_EQ(c.s, t->second);
    VARIANT& back = variant();
    ASSERT_EQ(0, KVOLE_ObDataToVariant(ctx_, &item, &back, nullptr));
    EXPECT_EQ(VT_DATE, back.vt);
    EXPECT_DOUBLE_EQ(c.back, back.date);
  }
  // A date alone has no time of day, a time alone no day.
  OT_DATA_NODE date = time_item(1900, 1, 1, 0, 0, 0, OT_DATE);
  // As a datetime this moment would be 2.25. As a time only the 0.25 for 06:00 may remain, while
  // the date above gives 2.0, two days after 1899-12-30.
  OT_DATA_NODE time = time_item(1900, 1, 1, 6, 0, 0, OT_TIME);
  VARIANT& d = variant();
  VARIANT& t = variant();
  ASSERT_EQ(0, KVOLE_ObDataToVariant(ctx_, &date, &d, nullptr));
  ASSERT_EQ(0, KVOLE_ObDataToVariant(ctx_, &time, &t, nullptr));
  EXPECT_DOUBLE_EQ(2.0, d.date);
  EXPECT_DOUBLE_EQ(0.25, t.date);
}

// Every case must return the same code and leave the item's value and type alone, which is why
// each item starts as a long of 42.
TEST_F(OleVariantTest, DamagedVariantsFromOutsideAreRefusedAndTheItemKept) {
  VARIANT& null_ref = variant(VT_I4 | VT_BYREF);
  VARIANT& nan = variant(VT_DATE);
  nan.date = NAN;
  VARIANT& late = variant(VT_DATE);
  // One day past 2958465, which is 9999-12-31.
  late.date = 2958466.0;
  VARIANT& early = variant(VT_DATE);
  // One day before -657434, which is the first day of the year 100.
  early.date = -657435.0;
  // A VT_VARIANT|VT_BYREF chain: 8 links are followed, 9 refused.
  VARIANT chain[10];
  for (int i = 0; i < 10; ++i) VariantInit(&chain[i]);
  chain[9].vt = VT_I4;
  chain[9].lVal = 5;
  // Elements 0 to 8 each point to the next, and the long sits in element 9. Starting at element 0
  // means nine links, starting at element 1 means eight.
  for (int i = 0; i < 9; ++i) {
    chain[i].vt = VT_VARIANT | VT_BYREF;
    chain[i].pvarVal = &chain[i + 1];
  }
  SAFEARRAY no_dims{};
  VARIANT& dimless = variant(VT_ARRAY | VT_I4);
  dimless.parray = &no_dims;
  SAFEARRAYBOUND bound{4, 0};
  SAFEARRAY* wrong_size = SafeArrayCreate(VT_I4, 1, &bound);
  VARIANT& misfit = variant(VT_ARRAY | VT_I4);
  misfit.parray = wrong_size;
  // The header now claims two-byte elements, while VT_I4 needs four.
  wrong_size->cbElements = 2;
  const struct {
    const char* name;
    VARIANT* v;
  } cases[] = {{"null reference", &null_ref}, {"NaN date", &nan},     {"date after 9999", &late},
               {"date before 100", &early},   {"chain of 9", &chain[0]}, {"no dimension", &dimless},
               {"element size", &misfit}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OT_DATA_NODE item{42, 0x1D00, OT_LONG};
    EXPECT_EQ(KVOLE_E_OUTSIDE_VALUE, KVOLE_VariantToObData(ctx_, c.v, &item, 0));
    EXPECT_EQ(42u, item.value);
    EXPECT_EQ(OT_LONG, item.type);
  }
  // The true element size is put back before TearDown destroys the array.
  wrong_size->cbElements = 4;
  // no_dims is a local and not an array the platform allocated, so VariantClear must not find it.
  dimless.vt = VT_EMPTY;
  // Eight links are a sound chain; the value arrives through them.
  OT_DATA_NODE item{0, 0, 0};
  ASSERT_EQ(0, KVOLE_VariantToObData(ctx_, &chain[1], &item, 0));
  ASSERT_EQ(OT_DATA_NODE{}.flags | OT_PASS_REFPAK, item.flags & OT_FLAG_REFMASK);
  const OT_DATA_NODE* target = ot_refpak_target(ctx_, at<OT_REFPAK>(item.value));
  ASSERT_NE(nullptr, target);
  EXPECT_EQ(5u, target->value);
  // A value reached through a VARIANT reference arrives in a target of type any, not of type long.
  EXPECT_EQ(OT_ANY, target->type);
  OT_DATA_NODE ref = item;
  rtReferenceArgFree(ctx_, &ref);
}

// Follows one long into a call and back, then a script variable outwards. The first direction
// needs two steps: the conversion makes a temporary for the routine to work on, and the clean-up
// call writes its value to the caller.
TEST_F(OleVariantTest, ByReferenceValuesArriveAsReferencesAndGoBack) {
  LONG caller = 41;
  VARIANT& v = variant(VT_I4 | VT_BYREF);
  v.plVal = &caller;
  OT_DATA_NODE argument{0, 0, 0};
  ASSERT_EQ(0, KVOLE_VariantToObData(ctx_, &v, &argument, 0));
  ASSERT_EQ(OT_PASS_REFPAK, argument.flags & OT_FLAG_REFMASK);
  // The temporary is a node of its own that starts with the caller's 41. Changing it does not yet
  // change the caller's long.
  OT_DATA_NODE* temporary = ot_refpak_target(ctx_, at<OT_REFPAK>(argument.value));
  ASSERT_NE(nullptr, temporary);
  EXPECT_EQ(OT_LONG, temporary->type);
  EXPECT_EQ(41u, temporary->value);
  // The routine changes it; the caller's long sees the new value.
  temporary->value = 99;
  EXPECT_EQ(0, KVOLE_CleanUpOLEToKVCallArgument(ctx_, &v, &argument, nullptr));
  EXPECT_EQ(99, caller);

  // A reference packet to a variable goes out with the by-reference mark
  // and the value in the VARIANT itself.
  OT_DATA_NODE variable{7, 0x1D00, OT_LONG};
  OT_DATA_NODE packet{0, 0, 0};
  // This call reports success with 1, unlike the conversions, which return 0.
  ASSERT_EQ(1, rtReferenceArgCreate(ctx_, &packet, &variable));
  VARIANT& out = variant();
  ASSERT_EQ(0, KVOLE_ObDataToVariant(ctx_, &packet, &out, nullptr));
  EXPECT_EQ(VT_I4 | VT_BYREF, out.vt);
  EXPECT_EQ(7, out.lVal);
  // With VT_BYREF set, the 7 in the data slot would read as an address. The type is cleared so
  // that nothing takes it for one.
  out.vt = VT_EMPTY;
  rtReferenceArgFree(ctx_, &packet);
}

// Signed and unsigned types of the same width share a VT, so the table compares raw bits: 0xFFFE
// for the integer, and 0xFFFFFFFF for the ulong that goes out as VT_I4.
TEST_F(OleVariantTest, ItemsBecomeTheirVariants) {
  double d = 0.5;
  OT_DATA_NODE dbl{word(ob_dup_double(ctx_, &d)), 0x0D00, OT_DOUBLE};
  const struct {
    const char* name;
    OT_DATA_NODE item;
    VARTYPE vt;
    int64_t bits;  // the low bytes of the VARIANT's data
  } cases[] = {
      {"integer", {0xFFFE, 0x0500, OT_INTEGER}, VT_I2, 0xFFFE},
      {"uint", {0x8000, 0x0500, OT_UINT}, VT_I2, 0x8000},
      {"long", {0x12345678, 0x1D00, OT_LONG}, VT_I4, 0x12345678},
      {"ulong", {0xFFFFFFFF, 0x1D00, OT_ULONG}, VT_I4, 0xFFFFFFFF},
      {"true", {1, 0x0500, OT_BOOLEAN}, VT_BOOL, 0xFFFF},
      {"false", {0, 0x0500, OT_BOOLEAN}, VT_BOOL, 0},
      {"character", {0x41, 0x0500, OT_CHARACTER}, VT_UI1, 0x41},
      {"NULL", {0, 0x1D01, OT_LONG}, VT_NULL, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OT_DATA_NODE item = c.item;
    VARIANT& v = variant();
    ASSERT_EQ(0, KVOLE_ObDataToVariant(ctx_, &item, &v, nullptr));
    EXPECT_EQ(c.vt, v.vt);
    int64_t bits = 0;
    // Only the bytes that belong to the VT are compared. The rest of bits stays zero, so 0xFFFE is
    // not widened to a negative number.
    const size_t size = c.vt == VT_I4 ? 4 : c.vt == VT_UI1 ? 1 : 2;
    memcpy(&bits, &v.llVal, size);
    EXPECT_EQ(c.bits, bits);
  }
  // The double is checked on its own because its item holds a pointer, which the table could not
  // compare.
  VARIANT& v = variant();
  ASSERT_EQ(0, KVOLE_ObDataToVariant(ctx_, &dbl, &v, nullptr));
  EXPECT_EQ(VT_R8, v.vt);
  EXPECT_DOUBLE_EQ(0.5, v.dblVal);
}

TEST_F(OleVariantTest, BlobsAreByteArraysFromZero) {
  uint8_t* blob = static_cast<uint8_t*>(ob_alloc_blob(ctx_, 3));
  // The data starts after the four-byte count. The zero as last byte shows that the blob is copied
  // by its length and not as text.
  memcpy(blob + 4, "\x01\xFE\x00", 3);
  OT_DATA_NODE item{word(blob), 0x0D00, OT_BLOB};
  VARIANT& v = variant();
  ASSERT_EQ(0, KVOLE_ObDataToVariant(ctx_, &item, &v, nullptr));
  ASSERT_EQ(VT_ARRAY | VT_UI1, v.vt);
  EXPECT_EQ(1u, SafeArrayGetDim(v.parray));
  LONG lower = -1, upper = -1;
  SafeArrayGetLBound(v.parray, 1, &lower);
  SafeArrayGetUBound(v.parray, 1, &upper);
  EXPECT_EQ(0, lower);
  EXPECT_EQ(2, upper);
  OT_DATA_NODE back{0, 0, 0};
  // The 1 asks for the byte array as one blob.
  ASSERT_EQ(0, KVOLE_VariantToObData(ctx_, &v, &back, 1));
  ASSERT_EQ(OT_BLOB, back.type);
  uint32_t count = 0;
  memcpy(&count, at<uint8_t>(back.value), 4);
  ASSERT_EQ(3u, count);
  EXPECT_EQ(0, memcmp(at<uint8_t>(back.value) + 4, "\x01\xFE\x00", 3));

  // Two dimensions of 2 x 3 bytes: a blob of 6.
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 1}};
  VARIANT& two = variant(VT_ARRAY | VT_UI1);
  two.parray = SafeArrayCreate(VT_UI1, 2, bounds);
  OT_DATA_NODE six{0, 0, 0};
  ASSERT_EQ(0, KVOLE_VariantToObData(ctx_, &two, &six, 1));
  memcpy(&count, at<uint8_t>(six.value), 4);
  EXPECT_EQ(6u, count);
}

// Outgoing arrays are renumbered from 0, incoming ones keep their bounds, and in both directions
// the order of the items stays the same.
TEST_F(OleVariantTest, ArraysKeepTheirOrderAndBounds) {
  // A script array of bounds 5 to 7 reaches a server from 0.
  OT_DATA_NODE script = long_array({{5, 7}});
  VARIANT& out = variant();
  ASSERT_EQ(0, KVOLE_ObDataToVariant(ctx_, &script, &out, nullptr));
  ASSERT_EQ(VT_ARRAY | VT_I4, out.vt);
  LONG lower = -1, upper = -1;
  SafeArrayGetLBound(out.parray, 1, &lower);
  SafeArrayGetUBound(out.parray, 1, &upper);
  EXPECT_EQ(0, lower);
  EXPECT_EQ(2, upper);
  // The element at 0 is the script's item 5, the element at 2 its item 7.
  for (LONG i = 0; i < 3; ++i) {
    LONG value = 0;
    SafeArrayGetElement(out.parray, &i, &value);
    EXPECT_EQ(i + 1, value);
  }

  // A SAFEARRAY from 1 keeps its bounds; two dimensions walk with the first
  // fastest: element (2, 3) of 2 x 3 is the sixth item.
  SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 1}};
  VARIANT& in = variant(VT_ARRAY | VT_I4);
  in.parray = SafeArrayCreate(VT_I4, 2, bounds);
  for (LONG d2 = 1; d2 <= 3; ++d2)
    for (LONG d1 = 1; d1 <= 2; ++d1) {
      LONG subscripts[2] = {d2, d1};  // the platform's order: last dimension first
      // Each value spells its own subscripts, so element (2, 3) holds 23 and a swapped dimension
      // shows at once.
      LONG value = d1 * 10 + d2;
      ASSERT_EQ(S_OK, SafeArrayPutElement(in.parray, subscripts, &value));
    }
  OT_DATA_NODE item{0, 0, 0};
  ASSERT_EQ(0, KVOLE_VariantToObData(ctx_, &in, &item, 0));
  ASSERT_TRUE(item.flags & OT_FLAG_ARRAY);
  OB_ARRAY_INFO* info = ob_get_array_info(ctx_, &item);
  ASSERT_NE(nullptr, info);
  ASSERT_EQ(2u, info->dim_count);
  EXPECT_EQ(1, info->dims[0].lower);
  EXPECT_EQ(2, info->dims[0].upper);
  EXPECT_EQ(3, info->dims[1].upper);
  // The first subscript changes fastest: (1,1), (2,1), (1,2), (2,2), (1,3), (2,3).
  const uint32_t expected[6] = {11, 21, 12, 22, 13, 23};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(expected[i], ot_array_index(ctx_, info->array, i)->value) << i;
  ob_free_memory(ctx_, info);

  // Copied back into a script array of another dimension count: refused.
  OT_DATA_NODE one = long_array({{1, 6}});
  EXPECT_EQ(KVOLE_E_ARRAY_DIMS, KVOLE_ArrayCopyBack(ctx_, &in, &one));
  // Into a smaller bounded array of two dimensions: only what fits.
  OT_DATA_NODE small = long_array({{1, 2}, {1, 2}});
  ASSERT_EQ(0, KVOLE_ArrayCopyBack(ctx_, &in, &small));
  OB_NARRAY* array = at<OB_NARRAY>(small.value);
  // The second dimension ends at 2 here, so 13 and 23 have no place and are left out without an
  // error.
  const uint32_t fitted[4] = {11, 21, 12, 22};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(fitted[i], ot_array_index(ctx_, array, i)->value) << i;
}

// The first element converts, the second is a date that is not a number. The code of the damaged
// element comes back, not KVOLE_E_ARRAY_ELEMENT, and the item must still be the long 9 without the
// array flag.
TEST_F(OleVariantTest, AnElementThatCannotBeConvertedFailsTheWholeArray) {
  SAFEARRAYBOUND bound{3, 0};
  VARIANT& in = variant(VT_ARRAY | VT_VARIANT);
  in.parray = SafeArrayCreate(VT_VARIANT, 1, &bound);
  VARIANT element;
  VariantInit(&element);
  element.vt = VT_I4;
  element.lVal = 1;
  LONG i = 0;
  // SafeArrayPutElement stores a copy, so the same local can be changed and used again for the
  // next element.
  SafeArrayPutElement(in.parray, &i, &element);
  element.vt = VT_DATE;
  element.date = NAN;
  i = 1;
  SafeArrayPutElement(in.parray, &i, &element);
  OT_DATA_NODE item{9, 0x1D00, OT_LONG};
  EXPECT_EQ(KVOLE_E_OUTSIDE_VALUE, KVOLE_VariantToObData(ctx_, &in, &item, 0));
  EXPECT_EQ(9u, item.value);
  EXPECT_FALSE(item.flags & OT_FLAG_ARRAY);
}

// The same long of 5 goes through each description. By-reference passing shows in one of two ways:
// as VT_BYREF in the type, or, for a pointer to a VARIANT, as variant_ref 1 with the type left
// plain.
TEST_F(OleVariantTest, TypedParametersTakeTheTypeAndPassingTheirDescriptionAsks) {
  TYPEDESC pointee{};
  pointee.vt = VT_VARIANT;
  const struct {
    const char* name;
    VARTYPE vt;
    USHORT flags;
    TYPEDESC* to;
    VARTYPE expected;
    int32_t variant_ref;
  } cases[] = {
      {"long", VT_I4, 0, nullptr, VT_I4, 0},
      {"out long", VT_I4, PARAMFLAG_FOUT, nullptr, VT_I4 | VT_BYREF, 0},
      {"long byref", VT_I4 | VT_BYREF, 0, nullptr, VT_I4 | VT_BYREF, 0},
      {"as text", VT_BSTR, 0, nullptr, VT_BSTR, 0},
      {"pointer to variant", VT_PTR, 0, &pointee, VT_I4, 1},
      {"variant", VT_VARIANT, 0, nullptr, VT_I4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ELEMDESC desc{};
    desc.tdesc.vt = c.vt;
    desc.tdesc.lptdesc = c.to;
    desc.paramdesc.wParamFlags = c.flags;
    OT_DATA_NODE item{5, 0x1D00, OT_LONG};
    VARIANT& v = variant();
    // Starts at -1 so that an expected 0 proves the call wrote it.
    int32_t variant_ref = -1;
    ASSERT_EQ(0, KVOLE_ObDataToParamVariant(ctx_, &item, &v, &desc, &variant_ref));
    EXPECT_EQ(c.expected, v.vt);
    EXPECT_EQ(c.variant_ref, variant_ref);
    if (c.expected == VT_BSTR) {
      EXPECT_EQ(u'5', v.bstrVal[0]);
    }
    // The value sits in the VARIANT itself, so the mark is dropped before TearDown clears it.
    v.vt &= ~VT_BYREF;
  }
}

// Needs no fixture, as both maps work on numbers alone. They are not inverses of each other:
// VT_UI8 maps to OT_ULONG, which goes out as VT_I4.
TEST(OleTypes, ScriptTypesAndVarTypesMap) {
  const struct {
    uint16_t type;
    VARTYPE vt;
  } out[] = {{OT_INTEGER, VT_I2}, {OT_UINT, VT_I2},      {OT_LONG, VT_I4},       {OT_ULONG, VT_I4},
             {OT_REAL, VT_R4},    {OT_DECIMAL, VT_R8},   {OT_STRING, VT_BSTR},   {OT_BOOLEAN, VT_BOOL},
             {OT_ANY, VT_VARIANT}, {OT_BLOB, VT_UI1},    {OT_TIME, VT_DATE},     {OT_CURSOR, VT_NULL},
             {KVOLE_CLASS_RESULTSET, VT_DISPATCH},       {KVOLE_CLASS_OLESTREAM, VT_STREAM},
             {KVOLE_CLASS_KORVOBJECT, VT_NULL}};
  for (const auto& c : out) EXPECT_EQ(c.vt, KVOLE_TypeToVarType(c.type)) << c.type;
  const struct {
    VARTYPE vt;
    uint16_t type;
  } in[] = {{VT_EMPTY, OT_ANY},   {VT_INT, OT_INTEGER},  {VT_I8, OT_LONG},    {VT_DATE, OT_DATETIME},
            {VT_LPWSTR, OT_STRING}, {VT_BLOB_OBJECT, OT_BOOLEAN}, {VT_I1, OT_CHARACTER}, {VT_UINT, OT_UINT},
            {VT_UI8, OT_ULONG},  {VT_BLOB, OT_BLOB}, {VT_STORED_OBJECT, KVOLE_CLASS_OLESTORAGE},
            {VT_DISPATCH, KVOLE_CLASS_OLEOBJECT}, {VT_CY, 0}, {VT_UNKNOWN, 0}};
  // A 0 means that the VT has no script type in this map. It does not mean the value cannot be
  // converted: VT_CY gives 0 here but arrives as a double in the first test.
  for (const auto& c : in) EXPECT_EQ(c.type, KVOLE_VarTypeToType(c.vt)) << c.vt;
}

}  // namespace
