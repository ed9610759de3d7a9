// Dates, times and date-times: each over a whole SH_TIME record of its own;
// each kind reads only its own fields but hands the whole record on.
#include <shdt.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "kvirecord_local.h"

namespace {

// Implements date, time and date-time objects as thin operations over the shared record helpers.
// This function fetches the record behind an object's own face; a null result means a null value,
// which the field getters report as failure. The creators and the operations that return a new
// value fill or pass on a record and end in make, which chooses the operations tables by kind.
// Comparisons and differences first go through both to obtain the other object's record, and text
// input goes through from_text.
const SH_TIME* rec(const void* face) { return (const SH_TIME*)kvi_record_of(face, KVI_FACE_OWN)->record; }

// A new object of the kind over a copy of the record, handing out its own
// interface (out_face KVI_FACE_OWN) or its runtime value.
int32_t make(int kind, const SH_TIME* record, int out_face, void** out);

// The result is the difference in the first field that differs, so its sign matters and not its
// size: March 1 against February 28 of the same year gives 3 - 2 = 1.
int32_t compare_dates(const SH_TIME& a, const SH_TIME& b) {
  if (a.year != b.year) return a.year - b.year;
  if (a.month != b.month) return a.month - b.month;
  return a.day - b.day;
}
// Goes from hour down to microsecond, so times within the same second can still differ.
int32_t compare_times(const SH_TIME& a, const SH_TIME& b) {
  if (a.hour != b.hour) return a.hour - b.hour;
  if (a.minute != b.minute) return a.minute - b.minute;
  if (a.second != b.second) return a.second - b.second;
  return a.microsecond - b.microsecond;
}

// The two records of a comparison: the own one and the other's.
int32_t both(const void* self, void* other, int kind, const void* out, const SH_TIME** theirs) {
  // Tests the own record here so that callers can dereference rec(self) once this has succeeded.
  if (!out || !rec(self)) return KVRESULT_FAIL;
  return kvi_record_other(other, kind, (const void**)theirs);
}

// The value is worked out before this function is entered, so the getters must test rec(i)
// themselves before reading a field; the check inside comes too late to protect that read.
template <typename T>
int32_t field(const void* self, T* out, T value) {
  if (!out || !rec(self)) return KVRESULT_FAIL;
  *out = value;
  return 0;
}

// Dates, slots 3 to 12.
int32_t KVAPI d_year(KVIDate* i, int16_t* out) { return rec(i) ? field(i, out, rec(i)->year) : KVRESULT_FAIL; }
int32_t KVAPI d_month(KVIDate* i, uint32_t* out) { return rec(i) ? field(i, out, (uint32_t)rec(i)->month) : KVRESULT_FAIL; }
int32_t KVAPI d_day(KVIDate* i, uint32_t* out) { return rec(i) ? field(i, out, (uint32_t)rec(i)->day) : KVRESULT_FAIL; }
int32_t KVAPI d_day_of_week(KVIDate* i, uint32_t* out) {
  return rec(i) ? field(i, out, (uint32_t)shdtDayOfWeek(rec(i))) : KVRESULT_FAIL;
}
int32_t KVAPI d_days_after(KVIDate* i, KVIDate* other, int32_t* out) {
  const SH_TIME* theirs = nullptr;
  if (both(i, other, KVI_DATE, out, &theirs) < 0) return KVRESULT_FAIL;
  *out = shdtDiffDate(rec(i), theirs);
  return 0;
}
// The source date is not changed: the moved date is written to a local record and becomes a new
// object.
int32_t KVAPI d_relative(KVIDate* i, int32_t days, KVIDate** out) {
  if (!out || !rec(i)) return KVRESULT_FAIL;
  SH_TIME moved;
  shdtRelativeDate(&moved, rec(i), days);
  return make(KVI_DATE, &moved, KVI_FACE_OWN, (void**)out);
}
// Hands the record to make even when it is null, without the failure that the field getters
// report.
int32_t KVAPI d_clone(KVIDate* i, KVIDate** out) {
  return out ? make(KVI_DATE, rec(i), KVI_FACE_OWN, (void**)out) : KVRESULT_FAIL;
}
// Succeeds on a null value as well, which makes it the way to tell a null value from a failed
// getter.
template <typename Self>
int32_t KVAPI is_null(Self* i, uint32_t* out) {
  if (!out) return KVRESULT_FAIL;
  *out = rec(i) ? 0 : 1;
  return 0;
}
int32_t KVAPI d_compare(KVIDate* i, KVIDate* other, int32_t* out) {
  const SH_TIME* theirs = nullptr;
  if (both(i, other, KVI_DATE, out, &theirs) < 0) return KVRESULT_FAIL;
  *out = compare_dates(*rec(i), *theirs);
  return 0;
}
template <typename Self>
void KVAPI destroy(Self* i) {
  kvi_record_destroy(kvi_record_of(i, KVI_FACE_OWN));
}
// Positional, like the other tables here: the shared query and counting functions come first, then
// the kind's own slots in the order KVIDateOps declares them.
const KVIDateOps kDateOps = {kvi_record_query, kvi_record_add_ref, kvi_record_release, d_year, d_month,
                             d_day, d_day_of_week, d_days_after, d_relative, d_clone, is_null<KVIDate>,
                             d_compare, destroy<KVIDate>};

// Date and time text: parsed into the record (made fresh when there is none).
int32_t from_text(KVIRecordObject* o, KVIString* text, int kind) {
  // A null text is turned away before the record is made, so an object without a record stays that
  // way.
  if (!text || kvi_record_ensure(o, true) < 0) return KVRESULT_FAIL;
  const char* buffer = nullptr;
  if (text->ops->GetBuffer(text, &buffer) < 0 || !buffer) return KVRESULT_FAIL;
  return shdtParse((SH_TIME*)o->record, buffer, kind) == 0 ? 0 : KVRESULT_FAIL;
}
int32_t KVAPI ds_from(KVIToString* i, KVIString* text) {
  return from_text(kvi_record_of(i, KVI_FACE_TOSTRING), text, SHDT_DATE);
}
// Derives the weekday from the record and then has it named; a null date or a weekday without a
// name fails without creating a string.
int32_t KVAPI ds_day_name(KVIToString* i, KVIString** out) {
  const SH_TIME* record = (const SH_TIME*)kvi_record_of(i, KVI_FACE_TOSTRING)->record;
  if (!out || !record) return KVRESULT_FAIL;
  char name[64] = {};
  if (!shdtDayName((int16_t)shdtDayOfWeek(record), name)) return KVRESULT_FAIL;
  return CreateKVIString(name, out);
}
// Dates can be set from text and can name their day, but the conversion to text is filled with the
// shared kvi_record_no_string.
const KVIToStringOps kDateText = {kvi_record_string_query, kvi_record_string_add_ref, kvi_record_string_release,
                                  kvi_record_no_string, ds_from, ds_day_name};

// Times, slots 3 to 15.
int32_t KVAPI t_hour(KVITime* i, uint32_t* out) { return rec(i) ? field(i, out, (uint32_t)rec(i)->hour) : KVRESULT_FAIL; }
int32_t KVAPI t_minute(KVITime* i, uint32_t* out) {
  return rec(i) ? field(i, out, (uint32_t)rec(i)->minute) : KVRESULT_FAIL;
}
int32_t KVAPI t_second(KVITime* i, uint32_t* out) {
  return rec(i) ? field(i, out, (uint32_t)rec(i)->second) : KVRESULT_FAIL;
}
int32_t KVAPI t_seconds_after(KVITime* i, KVITime* other, int32_t* out) {
  const SH_TIME* theirs = nullptr;
  if (both(i, other, KVI_TIME, out, &theirs) < 0) return KVRESULT_FAIL;
  *out = shdtDiffTime(rec(i), theirs);
  return 0;
}
// The time moved by the seconds, held within 00:00:00 and 23:59:59; the rest
// of the record is cleared.
int32_t KVAPI t_relative(KVITime* i, int32_t seconds, KVITime** out) {
  const SH_TIME* own = rec(i);
  if (!out || !own) return KVRESULT_FAIL;
  // The cast makes the sum 64-bit, since 86399 plus the largest int32 would overflow. 23:59:30
  // moved by 45 gives 86370 + 45 = 86415, which is past the day's end and becomes 23:59:59.
  int64_t total = own->hour * 3600 + own->minute * 60 + own->second + (int64_t)seconds;
  // Starts cleared, so a negative total needs no branch of its own: 00:00:10 moved by -20 gives
  // -10 and stays 00:00:00.
  SH_TIME moved = {};
  if (total >= 86400) {
    moved.hour = 23, moved.minute = 59, moved.second = 59;
  } else if (total >= 0) {
    // 10:30:05 moved by 3600 gives 41405 seconds: hour 11, then 1805 left over for minute 30, and
    // second 5.
    moved.hour = (uint8_t)(total / 3600);
    moved.minute = (uint8_t)(total % 3600 / 60);
    moved.second = (uint8_t)(total % 60);
  }
  return make(KVI_TIME, &moved, KVI_FACE_OWN, (void**)out);
}
int32_t KVAPI t_clone(KVITime* i, KVITime** out) {
  return out ? make(KVI_TIME, rec(i), KVI_FACE_OWN, (void**)out) : KVRESULT_FAIL;
}
int32_t KVAPI t_compare(KVITime* i, KVITime* other, int32_t* out) {
  const SH_TIME* theirs = nullptr;
  if (both(i, other, KVI_TIME, out, &theirs) < 0) return KVRESULT_FAIL;
  *out = compare_times(*rec(i), *theirs);
  return 0;
}
int32_t KVAPI t_to_blob(KVITime* i, KVIBlob** out) { return kvi_record_to_blob(kvi_record_of(i, 0), out); }
int32_t KVAPI t_from_blob(KVITime* i, KVIBlob* blob) { return kvi_record_from_blob(kvi_record_of(i, 0), blob); }
int32_t KVAPI t_to_string(KVITime*, KVIString** out) { return kvi_record_no_string(nullptr, out); }
// Parses through the same from_text as the separate text face, so both ways of setting a time
// behave alike.
int32_t KVAPI t_from_string(KVITime* i, KVIString* text) { return from_text(kvi_record_of(i, 0), text, SHDT_TIME); }
const KVITimeOps kTimeOps = {kvi_record_query, kvi_record_add_ref, kvi_record_release, t_hour, t_minute,
                             t_second, t_seconds_after, t_relative, t_clone, is_null<KVITime>, t_compare,
                             t_to_blob, t_from_blob, t_to_string, t_from_string, destroy<KVITime>};
int32_t KVAPI ts_from(KVIToString* i, KVIString* text) {
  return from_text(kvi_record_of(i, KVI_FACE_TOSTRING), text, SHDT_TIME);
}
// The last slot is null because a time has no day name; it must not be called on a time's text
// face.
const KVIToStringOps kTimeText = {kvi_record_string_query, kvi_record_string_add_ref, kvi_record_string_release,
                                  kvi_record_no_string, ts_from, nullptr};

// Date-times, slots 3 to 8.
int32_t KVAPI dt_date(KVIDateTime* i, KVIDate** out) {
  return out ? make(KVI_DATE, rec(i), KVI_FACE_OWN, (void**)out) : KVRESULT_FAIL;
}
int32_t KVAPI dt_time(KVIDateTime* i, KVITime** out) {
  return out ? make(KVI_TIME, rec(i), KVI_FACE_OWN, (void**)out) : KVRESULT_FAIL;
}
int32_t KVAPI dt_clone(KVIDateTime* i, KVIDateTime** out) {
  return out ? make(KVI_DATETIME, rec(i), KVI_FACE_OWN, (void**)out) : KVRESULT_FAIL;
}
int32_t KVAPI dt_compare(KVIDateTime* i, KVIDateTime* other, int32_t* out) {
  const SH_TIME* theirs = nullptr;
  if (both(i, other, KVI_DATETIME, out, &theirs) < 0) return KVRESULT_FAIL;
  // The time of day decides only when the dates are equal, so a later date wins whatever the hours
  // are.
  int32_t difference = compare_dates(*rec(i), *theirs);
  *out = difference ? difference : compare_times(*rec(i), *theirs);
  return 0;
}
const KVIDateTimeOps kDateTimeOps = {kvi_record_query, kvi_record_add_ref, kvi_record_release, dt_date, dt_time,
                                     dt_clone, is_null<KVIDateTime>, dt_compare, destroy<KVIDateTime>};
// The fields as stored, without leading zeros: 124/2/15 10:30:5.
int32_t KVAPI dts_to(KVIToString* i, KVIString** out) {
  const SH_TIME* r = (const SH_TIME*)kvi_record_of(i, KVI_FACE_TOSTRING)->record;
  if (!out) return KVRESULT_FAIL;
  // A null date-time still converts successfully, to this fixed text, unlike the getters that fail
  // on a null record.
  if (!r) return CreateKVIString("(Null)", out);
  char text[256];
  snprintf(text, sizeof text, "%hd/%d/%d %d:%d:%d", r->year, r->month, r->day, r->hour, r->minute, r->second);
  return CreateKVIString(text, out);
}
// The reverse of dates and times: this kind can be written as text, while its slot for setting
// from text holds kvi_record_no_text.
const KVIToStringOps kDateTimeText = {kvi_record_string_query, kvi_record_string_add_ref,
                                      kvi_record_string_release, dts_to, kvi_record_no_text, nullptr};

// The single place where these objects are built. The caller's pointer is cleared first and filled
// only on success.
int32_t make(int kind, const SH_TIME* record, int out_face, void** out) {
  // Indexed by kind, so both tables depend on KVI_DATETIME, KVI_DATE and KVI_TIME being 0, 1 and 2
  // in that order.
  static const void* const kOwn[3] = {&kDateTimeOps, &kDateOps, &kTimeOps};
  static const KVIToStringOps* const kText[3] = {&kDateTimeText, &kDateText, &kTimeText};
  *out = nullptr;
  KVIRecordObject* o = nullptr;
  int32_t status = kvi_record_new(kind, record, kOwn[kind], kText[kind], &o);
  if (status == 0) *out = kvi_record_face(o, out_face);
  return status;
}

// Shared by the three runtime creators; it differs from the other creators in handing out the
// runtime value face.
int32_t make_runtime(int kind, const void* record, KVIRuntimeValue** out) {
  return out ? make(kind, (const SH_TIME*)record, KVI_FACE_RUNTIMEVALUE, (void**)out) : KVRESULT_FAIL;
}

}  // namespace

extern "C" {

// The date part from the date's record, the time part from the time's; a
// part whose object holds no record keeps the fresh values (raw year 1900).
int32_t KVAPI CreateKVIDateTime(KVIDate* date, KVITime* time, KVIDateTime** out) {
  if (!out) return KVRESULT_FAIL;
  *out = nullptr;
  if (!date || !time) return KVRESULT_FAIL;
  SH_TIME fresh = {};
  fresh.year = 1900;
  KVIRuntimeValue* value = nullptr;
  void* record = nullptr;
  // Two rounds, date first and then time, each reading its part through the runtime value
  // interface for that kind.
  for (int kind : {KVI_DATE, KVI_TIME}) {
    void* part = kind == KVI_DATE ? (void*)date : (void*)time;
    int32_t status = kvi_query(part, &kvi_record_iids[kind][KVI_FACE_RUNTIMEVALUE], (void**)&value);
    if (status < 0) return status;
    status = value->ops->GetRuntimeValue(value, &record);
    // The record pointer is used after this release; it is borrowed from the part, which the
    // caller's own reference keeps alive.
    kvi_release(value);
    if (status < 0) return status;
    // With two null parts the result is still a real date-time, not a null one: year 1900 with the
    // other fields 0.
    if (!record) continue;
    const SH_TIME* r = (const SH_TIME*)record;
    if (kind == KVI_DATE) {
      // Just the three date fields are taken, so a time of day carried along in the date's record
      // does not enter the result.
      fresh.year = r->year, fresh.month = r->month, fresh.day = r->day;
    } else {
      fresh.hour = r->hour, fresh.minute = r->minute, fresh.second = r->second;
      fresh.microsecond = r->microsecond;
    }
  }
  return make(KVI_DATETIME, &fresh, KVI_FACE_OWN, (void**)out);
}

int32_t KVAPI CreateKVIDateTimeRuntime(const void* record, KVIRuntimeValue** out) {
  return make_runtime(KVI_DATETIME, record, out);
}

// The values are stored without a range check, so passing a real calendar date is up to the
// caller. The time fields stay 0.
int32_t KVAPI CreateKVIDate(uint16_t year, uint8_t month, uint8_t day, KVIDate** out) {
  if (!out) return KVRESULT_FAIL;
  SH_TIME record = {};
  record.year = (int16_t)year;
  record.month = month;
  record.day = day;
  return make(KVI_DATE, &record, KVI_FACE_OWN, (void**)out);
}

int32_t KVAPI CreateKVIDateToday(KVIDate** out) {
  if (!out) return KVRESULT_FAIL;
  SH_TIME now;
  // Fills in the time of day too, so the record behind today's date also holds the current time;
  // the date comparison ignores it.
  shdtNow(&now);
  return make(KVI_DATE, &now, KVI_FACE_OWN, (void**)out);
}

int32_t KVAPI CreateKVIDateRuntime(const void* record, KVIRuntimeValue** out) {
  return make_runtime(KVI_DATE, record, out);
}

// Stored as given, like the date's fields; the date fields and the microseconds stay 0.
int32_t KVAPI CreateKVITime(uint8_t hour, uint8_t minute, uint8_t second, KVITime** out) {
  if (!out) return KVRESULT_FAIL;
  SH_TIME record = {};
  record.hour = hour;
  record.minute = minute;
  record.second = second;
  return make(KVI_TIME, &record, KVI_FACE_OWN, (void**)out);
}

int32_t KVAPI CreateKVITimeNow(KVITime** out) {
  if (!out) return KVRESULT_FAIL;
  SH_TIME now;
  // Here the current date travels along in the record, and compare_times leaves it out.
  shdtNow(&now);
  return make(KVI_TIME, &now, KVI_FACE_OWN, (void**)out);
}

int32_t KVAPI CreateKVITimeRuntime(const void* record, KVIRuntimeValue** out) {
  return make_runtime(KVI_TIME, record, out);
}

}  // extern "C"
