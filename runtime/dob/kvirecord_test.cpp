// Blobs, dates, times, date-times and decimals as interface objects: their
// fields, comparisons, moves, conversions and null values.
#include "dob/api/kvi.h"

#include <gtest/gtest.h>
#include <shdec.h>
#include <shdt.h>
#include <string.h>

#include <string>

#include "kvi_test_local.h"

namespace {

// An interface pointer released at the end of its scope.
template <typename T>
struct Held {
  T* p = nullptr;
  // A Held that was never filled, as after a failed create, releases nothing.
  ~Held() {
    if (p) kvi_release(p);
  }
  // The earlier pointer is not released here, so a Held is filled once.
  T** out() { return &p; }
  T* operator->() const { return p; }
};

// The query adds a reference that the caller gives back with kvi_release; the result is not put in
// a Held.
template <typename T>
T* face(void* object, const KVIID& iid) {
  T* result = nullptr;
  // An ASSERT would need a function returning void, so a failed query is recorded here and the
  // test goes on with null.
  EXPECT_EQ(0, kvi_query(object, &iid, (void**)&result));
  return result;
}

TEST(KVIBlobTest, LengthsRangesAndWrites) {
  Held<KVIBlob> blob, piece, copy, range;
  ASSERT_EQ(0, CreateKVIBlob(6, nullptr, blob.out()));
  uint8_t* data = nullptr;
  ASSERT_EQ(0, blob->ops->GetData(blob.p, &data));
  EXPECT_EQ(std::string(6, '\0'), std::string((char*)data, 6)) << "a blob without data is cleared";
  ASSERT_EQ(0, CreateKVIBlob(2, "ab", piece.out()));
  EXPECT_EQ(0, blob->ops->WriteAt(blob.p, 4, piece.p)) << "offset + length equal to the length";
  EXPECT_EQ(KVRESULT_FAIL, blob->ops->WriteAt(blob.p, 5, piece.p)) << "one byte more";
  EXPECT_EQ(KVRESULT_FAIL, blob->ops->WriteAt(blob.p, 0, nullptr));
  // Bytes 3 to 5 are one still cleared byte and the two written at offset 4, which shows that the
  // refused writes changed nothing there.
  EXPECT_EQ(0, blob->ops->GetRange(blob.p, 3, 3, range.out()));
  ASSERT_EQ(0, range->ops->GetData(range.p, &data));
  EXPECT_EQ(std::string("\0ab", 3), std::string((char*)data, 3));
  EXPECT_EQ(0, data[3]) << "the record ends in one 0 byte";
  // Starting from its own address, the pointer is not null, so the null seen below must have been
  // written by the failing call. The range asked for ends at 4 + 3 = 7, past the 6 bytes.
  KVIBlob* none = reinterpret_cast<KVIBlob*>(&none);
  EXPECT_EQ(KVRESULT_FAIL, blob->ops->GetRange(blob.p, 4, 3, &none));
  EXPECT_EQ(nullptr, none);
  // A runtime record copied, and a null one.
  const uint8_t record[] = {3, 0, 0, 0, 'x', 'y', 'z', 0};
  Held<KVIRuntimeValue> runtime, null_runtime;
  ASSERT_EQ(0, CreateKVIBlobRuntime(record, runtime.out()));
  KVIBlob* from_runtime = face<KVIBlob>(runtime.p, IID_KVIBlob);
  uint32_t length = 0;
  EXPECT_EQ(0, from_runtime->ops->GetLength(from_runtime, &length));
  // The 3 is read from the record's first four bytes, low byte first; the text and its ending 0
  // follow them.
  EXPECT_EQ(3u, length);
  void* own = nullptr;
  EXPECT_EQ(0, runtime->ops->GetRuntimeValue(runtime.p, &own));
  EXPECT_NE((const void*)record, own) << "a copy, not the caller's record";
  EXPECT_EQ(0, memcmp(record, own, sizeof record));
  kvi_release(from_runtime);
  ASSERT_EQ(0, CreateKVIBlobRuntime(nullptr, null_runtime.out()));
  KVIBlob* null_blob = face<KVIBlob>(null_runtime.p, IID_KVIBlob);
  uint32_t is_null = 0;
  EXPECT_EQ(0, null_blob->ops->IsNull(null_blob, &is_null));
  EXPECT_EQ(1u, is_null);
  // A null blob refuses to give a length, which sets it apart from a blob of length 0.
  EXPECT_EQ(KVRESULT_FAIL, null_blob->ops->GetLength(null_blob, &length));
  EXPECT_EQ(0, null_blob->ops->Clone(null_blob, copy.out()));
  EXPECT_EQ(0, copy->ops->IsNull(copy.p, &is_null));
  EXPECT_EQ(1u, is_null) << "a null blob clones to a null blob";
  kvi_release(null_blob);
}

TEST(KVIDateTest, FieldsKeepWhatTheArgumentTypesHold) {
  struct Case {
    uint32_t year;  // passed as the u16 year minus 1900
    int16_t stored;
  } cases[] = {{124, 124}, {0, 0}, {70000, 4464}, {65535, -1}};
  for (const Case& c : cases) {
    Held<KVIDate> date;
    // The cast drops the high bits: 70000 - 65536 = 4464. 65535 passes whole but reads back as -1
    // through the signed 16-bit getter.
    ASSERT_EQ(0, CreateKVIDate((uint16_t)c.year, 2, 15, date.out()));
    int16_t year = 0;
    uint32_t month = 0, day = 0;
    EXPECT_EQ(0, date->ops->GetYear(date.p, &year));
    EXPECT_EQ(c.stored, year) << c.year;
    EXPECT_EQ(0, date->ops->GetMonth(date.p, &month));
    EXPECT_EQ(0, date->ops->GetDay(date.p, &day));
    EXPECT_EQ(2u, month);
    EXPECT_EQ(15u, day);
  }
}

TEST(KVIDateTest, WeekdaysDifferencesMovesAndComparisons) {
  Held<KVIDate> date, later, moved;
  ASSERT_EQ(0, CreateKVIDate(124, 2, 15, date.out()));  // Friday 15 March 2024
  ASSERT_EQ(0, CreateKVIDate(124, 3, 1, later.out()));
  // The start value 9 is no weekday, so a call that writes nothing cannot pass.
  uint32_t weekday = 9;
  EXPECT_EQ(0, date->ops->GetDayOfWeek(date.p, &weekday));
  EXPECT_EQ(5u, weekday);
  int32_t days = 0;
  // Months count from 0, so this is 15 March to 1 April: 16 days to the end of March and one more.
  EXPECT_EQ(0, later->ops->DaysAfter(later.p, date.p, &days));
  EXPECT_EQ(17, days);
  // Moving by the same 17 days must cross the month's end and land on the later date, which ties
  // RelativeDate to DaysAfter.
  EXPECT_EQ(0, date->ops->RelativeDate(date.p, 17, moved.out()));
  int32_t order = 99;
  EXPECT_EQ(0, moved->ops->Compare(moved.p, later.p, &order));
  EXPECT_EQ(0, order);
  // The days alone would give 15 - 1 = 14, so the -1 also shows that months are compared before
  // days.
  EXPECT_EQ(0, date->ops->Compare(date.p, later.p, &order));
  EXPECT_EQ(-1, order) << "a difference of months, own minus the other's";
  KVIToString* text = face<KVIToString>(date.p, kvi_record_iids[KVI_DATE][KVI_FACE_TOSTRING]);
  KVIString* name = nullptr;
  ASSERT_EQ(0, text->ops->GetDayName(text, &name));
  char expected[64] = {};
  // The expected name comes from the library itself, so the test does not depend on the language
  // of the day names.
  shdtDayName(5, expected);
  EXPECT_STREQ(expected, kvi_string_text(name));
  // Two empty names would match above, so the name must also have text.
  EXPECT_STRNE("", expected);
  kvi_release(name);
  KVIString* none = nullptr;
  EXPECT_EQ(KVRESULT_FAIL, text->ops->ToString(text, &none)) << "only the date-time has a text";
  kvi_release(text);
  // A null date: getters, comparisons and moves fail.
  Held<KVIRuntimeValue> null_value;
  ASSERT_EQ(0, CreateKVIDateRuntime(nullptr, null_value.out()));
  KVIDate* null_date = face<KVIDate>(null_value.p, kvi_record_iids[KVI_DATE][KVI_FACE_OWN]);
  uint32_t is_null = 0;
  int16_t year;
  EXPECT_EQ(0, null_date->ops->IsNull(null_date, &is_null));
  EXPECT_EQ(1u, is_null);
  EXPECT_EQ(KVRESULT_FAIL, null_date->ops->GetYear(null_date, &year));
  // The null date stands on the other side here: a valid date must refuse it as an argument too.
  EXPECT_EQ(KVRESULT_FAIL, date->ops->Compare(date.p, null_date, &order));
  EXPECT_EQ(KVRESULT_FAIL, date->ops->DaysAfter(date.p, nullptr, &days));
  kvi_release(null_date);
}

TEST(KVITimeTest, MovesStayWithinTheDay) {
  struct Case {
    uint8_t h, m, s;
    int32_t by;
    uint32_t H, M, S;
  } cases[] = {
      {23, 59, 0, 120, 23, 59, 59},   {0, 0, 10, -20, 0, 0, 0},      {10, 0, 0, 3661, 11, 1, 1},
      {0, 0, 0, 86399, 23, 59, 59},   {12, 0, 0, INT32_MAX, 23, 59, 59}, {12, 0, 0, INT32_MIN, 0, 0, 0},
  };
  // Results past either end of the day stop there: 23:59:00 plus 120 seconds gives 23:59:59, and
  // 00:00:10 minus 20 gives 00:00:00. The 3661 seconds are one hour, one minute and one second,
  // and 86399 reaches the last second exactly. INT32_MAX added to noon's 43200 seconds would not
  // fit in 32 bits, yet must still stop at the end.
  for (const Case& c : cases) {
    Held<KVITime> time, moved;
    ASSERT_EQ(0, CreateKVITime(c.h, c.m, c.s, time.out()));
    ASSERT_EQ(0, time->ops->RelativeTime(time.p, c.by, moved.out()));
    uint32_t h, m, s;
    moved->ops->GetHour(moved.p, &h);
    moved->ops->GetMinute(moved.p, &m);
    moved->ops->GetSecond(moved.p, &s);
    // The three fields become one number, such as 235959, so a single check covers them and a
    // failure shows the whole time.
    EXPECT_EQ(c.H * 10000 + c.M * 100 + c.S, h * 10000 + m * 100 + s) << int(c.h) << ":" << int(c.m) << " by " << c.by;
  }
  Held<KVITime> a, b;
  CreateKVITime(10, 30, 5, a.out());
  CreateKVITime(10, 29, 0, b.out());
  int32_t seconds = 0, order = 0;
  EXPECT_EQ(0, a->ops->SecondsAfter(a.p, b.p, &seconds));
  // One minute and five seconds lie between 10:29:00 and 10:30:05.
  EXPECT_EQ(65, seconds);
  EXPECT_EQ(0, a->ops->Compare(a.p, b.p, &order));
  // The 1 is the difference of the minutes, 30 - 29; neither the 65 seconds nor the 5 of the
  // seconds field comes back.
  EXPECT_EQ(1, order);
}

TEST(KVIDateTimeTest, PartsTextsAndComparisons) {
  Held<KVIDate> date;
  Held<KVITime> time, later_time;
  Held<KVIDateTime> both, later;
  CreateKVIDate(124, 2, 15, date.out());
  CreateKVITime(10, 30, 5, time.out());
  CreateKVITime(10, 30, 9, later_time.out());
  ASSERT_EQ(0, CreateKVIDateTime(date.p, time.p, both.out()));
  ASSERT_EQ(0, CreateKVIDateTime(date.p, later_time.p, later.out()));
  KVIToString* text = face<KVIToString>(both.p, kvi_record_iids[KVI_DATETIME][KVI_FACE_TOSTRING]);
  KVIString* shown = nullptr;
  ASSERT_EQ(0, text->ops->ToString(text, &shown));
  // The text shows the raw fields: 124 for 2024, 2 for March, and no leading zeros.
  EXPECT_STREQ("124/2/15 10:30:5", kvi_string_text(shown));
  kvi_release(shown);
  // The text has the form of a date, so its content is not what gets it refused.
  Text any("1/1/2000");
  EXPECT_EQ(KVRESULT_FAIL, text->ops->FromString(text, any.s)) << "a date-time is not read from text";
  kvi_release(text);
  int32_t order = 0;
  EXPECT_EQ(0, both->ops->Compare(both.p, later.p, &order));
  // The seconds differ by 5 - 9 = -4, so callers may rely on the sign but not on a result of -1, 0
  // or 1.
  EXPECT_EQ(-4, order) << "the same date: the time difference";
  // A date without a record keeps the fresh date: raw year 1900, month 0, day 0.
  Held<KVIRuntimeValue> null_value;
  CreateKVIDateRuntime(nullptr, null_value.out());
  KVIDate* null_date = face<KVIDate>(null_value.p, kvi_record_iids[KVI_DATE][KVI_FACE_OWN]);
  Held<KVIDateTime> fresh;
  ASSERT_EQ(0, CreateKVIDateTime(null_date, time.p, fresh.out()));
  kvi_release(null_date);
  text = face<KVIToString>(fresh.p, kvi_record_iids[KVI_DATETIME][KVI_FACE_TOSTRING]);
  ASSERT_EQ(0, text->ops->ToString(text, &shown));
  // The year is printed as stored: 1900 stands here in a field where 2024 is 124.
  EXPECT_STREQ("1900/0/0 10:30:5", kvi_string_text(shown));
  kvi_release(shown);
  kvi_release(text);
  // The pointer starts out non-null, so the check below proves that the refused create cleared it.
  KVIDateTime* refused = reinterpret_cast<KVIDateTime*>(&refused);
  EXPECT_EQ(KVRESULT_FAIL, CreateKVIDateTime(nullptr, time.p, &refused));
  EXPECT_EQ(nullptr, refused);
  // A null date-time reads "(Null)" and does not compare.
  Held<KVIRuntimeValue> null_dt;
  CreateKVIDateTimeRuntime(nullptr, null_dt.out());
  text = face<KVIToString>(null_dt.p, kvi_record_iids[KVI_DATETIME][KVI_FACE_TOSTRING]);
  // Reading a null date-time as text succeeds, while comparing with it fails further down.
  ASSERT_EQ(0, text->ops->ToString(text, &shown));
  EXPECT_STREQ("(Null)", kvi_string_text(shown));
  kvi_release(shown);
  kvi_release(text);
  KVIDateTime* null_face = face<KVIDateTime>(null_dt.p, kvi_record_iids[KVI_DATETIME][KVI_FACE_OWN]);
  EXPECT_EQ(KVRESULT_FAIL, both->ops->Compare(both.p, null_face, &order));
  kvi_release(null_face);
}

TEST(KVIRecordTest, BlobConversionsOfEveryKind) {
  // The values are placed by kind, so the loop can use one index for the value, its identifiers
  // and its record size.
  Held<KVIRuntimeValue> values[4];
  // One record feeds the three SH_TIME kinds, so a date must also carry the time fields through
  // the conversion, and a time the date fields.
  const SH_TIME when = {250, 124, 2, 15, 10, 30, 5, 0};
  SH_DEC amount;
  ConvAsciiToDecimal(&amount, "-12.5");
  ASSERT_EQ(0, CreateKVIDateTimeRuntime(&when, values[KVI_DATETIME].out()));
  ASSERT_EQ(0, CreateKVIDateRuntime(&when, values[KVI_DATE].out()));
  ASSERT_EQ(0, CreateKVITimeRuntime(&when, values[KVI_TIME].out()));
  ASSERT_EQ(0, CreateKVIDecimalRuntime(&amount, values[KVI_DECIMAL].out()));
  for (int kind = 0; kind < 4; ++kind) {
    // The sizes are written out here instead of asked from the code under test.
    const uint32_t size = kind == KVI_DECIMAL ? 16 : 12;
    const void* original = kind == KVI_DECIMAL ? (const void*)&amount : (const void*)&when;
    KVIToBlob* convert = face<KVIToBlob>(values[kind].p, kvi_record_iids[kind][KVI_FACE_TOBLOB]);
    KVIBlob* blob = nullptr;
    ASSERT_EQ(0, convert->ops->ToBlob(convert, &blob));
    uint32_t length = 0;
    uint8_t* data = nullptr;
    blob->ops->GetLength(blob, &length);
    blob->ops->GetData(blob, &data);
    EXPECT_EQ(size, length) << kind;
    EXPECT_EQ(0, memcmp(original, data, size)) << "the whole record passes on: kind " << kind;
    // Into a null value of the kind: the record is made first.
    Held<KVIRuntimeValue> empty;
    if (kind == KVI_DECIMAL) ASSERT_EQ(0, CreateKVIDecimalRuntime(nullptr, empty.out()));
    else if (kind == KVI_TIME) ASSERT_EQ(0, CreateKVITimeRuntime(nullptr, empty.out()));
    else if (kind == KVI_DATE) ASSERT_EQ(0, CreateKVIDateRuntime(nullptr, empty.out()));
    else ASSERT_EQ(0, CreateKVIDateTimeRuntime(nullptr, empty.out()));
    KVIToBlob* fill = face<KVIToBlob>(empty.p, kvi_record_iids[kind][KVI_FACE_TOBLOB]);
    KVIBlob* null_blob = nullptr;
    ASSERT_EQ(0, fill->ops->ToBlob(fill, &null_blob));
    // Starting at 1 makes the 0 expected below a value the call has to write.
    uint32_t is_null = 1;
    null_blob->ops->IsNull(null_blob, &is_null);
    null_blob->ops->GetLength(null_blob, &length);
    EXPECT_EQ(0u, is_null) << "a null value gives a blob of length 0, not a null blob";
    EXPECT_EQ(0u, length);
    kvi_release(null_blob);
    KVIBlob* short_blob = nullptr;
    // This blob holds 11 bytes, or 15 for the decimal, and so falls just below the limit.
    blob->ops->GetRange(blob, 0, size - 1, &short_blob);
    EXPECT_EQ(KVRESULT_FAIL, fill->ops->FromBlob(fill, short_blob)) << "one byte short";
    kvi_release(short_blob);
    // The same object takes the full blob after refusing the short one, so a refusal does not
    // spoil it.
    EXPECT_EQ(0, fill->ops->FromBlob(fill, blob)) << kind;
    void* record = nullptr;
    // The record filled through the blob face is read through the runtime-value face, since both
    // belong to one object.
    EXPECT_EQ(0, empty->ops->GetRuntimeValue(empty.p, &record));
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(0, memcmp(original, record, size));
    EXPECT_EQ(KVRESULT_FAIL, fill->ops->FromBlob(fill, nullptr));
    kvi_release(fill);
    kvi_release(blob);
    kvi_release(convert);
    void* wrong = nullptr;
    // The remainder wraps the last kind round to kind 0, so each value is asked for a neighbour's
    // own interface.
    EXPECT_EQ(KVRESULT_FAIL, kvi_query(values[kind].p, &kvi_record_iids[(kind + 1) % 4][KVI_FACE_OWN], &wrong))
        << "another kind's identifier";
    // A refused query leaves the pointer as it was set, here null.
    EXPECT_EQ(nullptr, wrong);
  }
}

TEST(KVITimeTest, TextsParseIntoTheRecord) {
  Held<KVIRuntimeValue> value;
  ASSERT_EQ(0, CreateKVITimeRuntime(nullptr, value.out()));
  KVITime* time = face<KVITime>(value.p, kvi_record_iids[KVI_TIME][KVI_FACE_OWN]);
  Text good("10:30:05"), bad("no time");
  EXPECT_EQ(0, time->ops->FromString(time, good.s)) << "a null time makes its record";
  uint32_t minute = 0;
  EXPECT_EQ(0, time->ops->GetMinute(time, &minute));
  EXPECT_EQ(30u, minute);
  // A time refuses text it cannot parse, unlike the decimal's FromString, which succeeds and
  // stores zero.
  EXPECT_EQ(KVRESULT_FAIL, time->ops->FromString(time, bad.s));
  EXPECT_EQ(KVRESULT_FAIL, time->ops->FromString(time, nullptr));
  kvi_release(time);
}

TEST(KVIDecimalTest, TextsDoublesAndComparisons) {
  Held<KVIDecimal> decimal, other;
  ASSERT_EQ(0, CreateKVIDecimal(decimal.out()));
  uint32_t is_null = 0;
  double value = 0;
  EXPECT_EQ(0, decimal->ops->IsNull(decimal.p, &is_null));
  EXPECT_EQ(1u, is_null);
  EXPECT_EQ(KVRESULT_FAIL, decimal->ops->ToDouble(decimal.p, &value));
  KVIToString* text = face<KVIToString>(decimal.p, kvi_record_iids[KVI_DECIMAL][KVI_FACE_TOSTRING]);
  struct Case {
    std::string text;
    double value;
  } cases[] = {{"12.25", 12.25}, {"-3", -3}, {"no number", 0}, {std::string(99, '1'), 0}, {std::string(100, '1'), 0}};
  // The cases share one decimal, so the 0 after -3 must come from storing zero, not from an
  // untouched record. The runs of 99 and 100 digits also succeed and read as 0, so the status does
  // not tell a caller that the text was unusable.
  for (const Case& c : cases) {
    Text t(c.text.c_str());
    EXPECT_EQ(0, text->ops->FromString(text, t.s)) << c.text;
    EXPECT_EQ(0, decimal->ops->ToDouble(decimal.p, &value));
    EXPECT_EQ(c.value, value) << c.text;
  }
  // The last case above was a run of digits, so the invalid word is stored again before its scale
  // is examined.
  Text none("no number");
  text->ops->FromString(text, none.s);
  SH_DEC* record = nullptr;
  KVIRuntimeValue* runtime = face<KVIRuntimeValue>(decimal.p, kvi_record_iids[KVI_DECIMAL][KVI_FACE_RUNTIMEVALUE]);
  // The record is borrowed from the decimal and is not freed here.
  runtime->ops->GetRuntimeValue(runtime, (void**)&record);
  EXPECT_EQ(2, int16_t{record->scale}) << "an invalid number leaves zero with scale 2";
  EXPECT_EQ(KVRESULT_FAIL, runtime->ops->GetRuntimeValue(runtime, nullptr));
  kvi_release(runtime);
  kvi_release(text);
  ASSERT_EQ(0, CreateKVIDecimal(other.out()));
  EXPECT_EQ(0, other->ops->FromDouble(other.p, 2.5)) << "a null decimal makes its record";
  decimal->ops->FromDouble(decimal.p, -1.5);
  int32_t order = 0;
  EXPECT_EQ(0, decimal->ops->Compare(decimal.p, other.p, &order));
  // The answer is an order, not a difference: -1.5 - 2.5 would be -4.
  EXPECT_EQ(-1, order);
  Held<KVIDecimal> empty;
  CreateKVIDecimal(empty.out());
  EXPECT_EQ(KVRESULT_FAIL, decimal->ops->Compare(decimal.p, empty.p, &order)) << "the other is null";
}

}  // namespace
