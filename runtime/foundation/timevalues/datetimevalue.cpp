// The date-time value: one SH_TIME record behind IValueDateTime (primary),
// IValueDate, IValueTime and IValueToString.
#include <string.h>

#include "foundation/values/valuecreate.h"
#include "foundation/values/valueobject.h"
#include "kvtimevalue.h"
#include "shformat.h"
#include "timeshift.h"

namespace {

// One object carries four interface heads, each starting with its own table pointer, over a single
// record and a single reference count. A caller may hold any of the four pointers. They differ in
// address but keep the same object alive, and the last release through any of them frees it.
struct DateTimeValue {
  IValueDateTime dt;
  IValueDate date;
  IValueTime time;
  IValueToString str;
  // Years count from 1900 and months from 0. SH_NO_DATE in the year and SH_NO_TIME in the hour
  // mark a missing part.
  SH_TIME t;
  LONG refs;

  static const VoInterface interfaces[];
  static const unsigned interface_count;
  static void destroy(DateTimeValue* v) { vo_free(v); }
};

// Goes from an interface head back to its object by subtracting the head's offset. Nothing is
// verified here, so it suits the self pointer of a call made through this object's own tables. A
// pointer handed in as an operand goes through other_record instead.
template <class I>
DateTimeValue* self_at(I* iface, size_t offset) {
  return reinterpret_cast<DateTimeValue*>(reinterpret_cast<char*>(iface) - offset);
}
DateTimeValue* self_of(IValueDateTime* i) { return self_at(i, offsetof(DateTimeValue, dt)); }
DateTimeValue* self_of(IValueDate* i) { return self_at(i, offsetof(DateTimeValue, date)); }
DateTimeValue* self_of(IValueTime* i) { return self_at(i, offsetof(DateTimeValue, time)); }
DateTimeValue* self_of(IValueToString* i) { return self_at(i, offsetof(DateTimeValue, str)); }

// The functions below compare against these tables before the tables can be defined, since the
// definitions need the functions. The extern is required because a const object cannot otherwise
// be declared without a value.
extern const IValueDateTimeVtbl kDateTimeTable;
extern const IValueDateVtbl kDateTable;
extern const IValueTimeVtbl kTimeTable;
extern const IValueToStringVtbl kDateTimeToStringTable;

// The record of a second operand given through the same interface, or null
// when it is not a date-time value of this library.
const SH_TIME* other_record(IValueDateTime* i) {
  // Table and offset must name the same member. With a mismatched pair the record would be looked
  // for at the wrong address.
  DateTimeValue* v = vo_own<DateTimeValue>(i, &kDateTimeTable, offsetof(DateTimeValue, dt));
  return v ? &v->t : nullptr;
}
const SH_TIME* other_record(IValueDate* i) {
  DateTimeValue* v = vo_own<DateTimeValue>(i, &kDateTable, offsetof(DateTimeValue, date));
  return v ? &v->t : nullptr;
}
const SH_TIME* other_record(IValueTime* i) {
  DateTimeValue* v = vo_own<DateTimeValue>(i, &kTimeTable, offsetof(DateTimeValue, time));
  return v ? &v->t : nullptr;
}

// Copies the record into a new object holding one reference, which belongs to the caller. Both
// pointers must be valid here; the public creators check theirs before calling.
HRESULT create(const SH_TIME* t, DateTimeValue** out) {
  *out = nullptr;
  DateTimeValue* v = vo_new<DateTimeValue>();
  if (!v) return E_OUTOFMEMORY;
  // All four heads are filled even when one is asked for, because the caller can reach the others
  // later through QueryInterface.
  v->dt.lpVtbl = &kDateTimeTable;
  v->date.lpVtbl = &kDateTable;
  v->time.lpVtbl = &kTimeTable;
  v->str.lpVtbl = &kDateTimeToStringTable;
  v->t = *t;
  v->refs = 1;
  *out = v;
  return S_OK;
}

// Orders of the dates, of the times of day and of the microseconds.
LONG order_dates(const SH_TIME* a, const SH_TIME* b) { return tv_sign(shdtDiffDate(a, b)); }
LONG order_times(const SH_TIME* a, const SH_TIME* b) {
  // Microseconds decide when the coarser comparison finds the times equal. 10:00:01.000000 is thus
  // later than 10:00:00.999999.
  LONG o = tv_sign(shdtDiffTime(a, b));
  return o ? o : tv_sign(shdtDiffMSec(a, b));
}

// Compare and Difference of the three views share their checks.
template <class I>
HRESULT compare(I* self, I* other, LONG* out, LONG (*order)(const SH_TIME*, const SH_TIME*)) {
  // On either error the caller's result keeps its old value; unlike the creators, this does not
  // clear it.
  if (!out) return E_INVALIDARG;
  const SH_TIME* b = other_record(other);
  if (!b) return E_INVALIDARG;
  *out = order(&self_of(self)->t, b);
  return S_OK;
}

LONG order_all(const SH_TIME* a, const SH_TIME* b) {
  // The date settles the order unless it is equal: 2 March 01:00 comes after 1 March 23:00
  // although its time of day is earlier.
  LONG o = order_dates(a, b);
  return o ? o : order_times(a, b);
}

// Subtracts a single field with no carry from the others. January 2024 against December 2023 gives
// 1 in years and -11 in months.
template <class I>
HRESULT difference(I* self, I* other, ULONG unit, LONG* out) {
  if (!out) return E_INVALIDARG;
  const SH_TIME* b = other_record(other);
  if (!b) return E_INVALIDARG;
  *out = tv_field_difference(&self_of(self)->t, b, unit);
  return S_OK;
}

// A new value of this one moved by amount units, answered through the
// interface at member of the new object.
template <class I>
HRESULT add(I* self, ULONG unit, I** out, LONG amount, I DateTimeValue::*member) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // The shift works on a copy, so this value and the views that share its record do not change.
  SH_TIME t = self_of(self)->t;
  tv_shift(&t, unit, amount);
  DateTimeValue* v;
  HRESULT hr = create(&t, &v);
  // The member pointer selects the head of the new object that matches the caller's interface:
  // date_add answers its date head, time_add its time head. The reference from create passes to
  // the caller.
  if (SUCCEEDED(hr)) *out = &(v->*member);
  return hr;
}

HRESULT answer(ULONG* out, ULONG value) {
  if (!out) return E_INVALIDARG;
  *out = value;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE dt_compare(IValueDateTime* self, IValueDateTime* other, LONG* out) {
  return compare(self, other, out, order_all);
}
// The date view is another head of the same object, so no record is copied. The reference is
// counted before the pointer is handed out, and the caller must release it.
HRESULT STDMETHODCALLTYPE dt_get_date(IValueDateTime* self, IValueDate** out) {
  if (!out) return E_INVALIDARG;
  DateTimeValue* v = self_of(self);
  vo_addref(&v->refs);
  *out = &v->date;
  return S_OK;
}
// Works as dt_get_date does, with a reference of its own for the time head.
HRESULT STDMETHODCALLTYPE dt_get_time(IValueDateTime* self, IValueTime** out) {
  if (!out) return E_INVALIDARG;
  DateTimeValue* v = self_of(self);
  vo_addref(&v->refs);
  *out = &v->time;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE dt_difference(IValueDateTime* self, IValueDateTime* other, ULONG unit, LONG* out) {
  return difference(self, other, unit, out);
}
HRESULT STDMETHODCALLTYPE dt_add(IValueDateTime* self, ULONG unit, IValueDateTime** out, LONG amount) {
  return add(self, unit, out, amount, &DateTimeValue::dt);
}

HRESULT STDMETHODCALLTYPE date_compare(IValueDate* self, IValueDate* other, LONG* out) {
  return compare(self, other, out, order_dates);
}
HRESULT STDMETHODCALLTYPE date_year(IValueDate* self, ULONG* out) {
  // A stored 123 is answered as 2023.
  return answer(out, static_cast<ULONG>(self_of(self)->t.year + 1900));
}
// Stored months run from 0 to 11, so December is held as 11 and answered as 12.
HRESULT STDMETHODCALLTYPE date_month(IValueDate* self, ULONG* out) { return answer(out, self_of(self)->t.month + 1u); }
HRESULT STDMETHODCALLTYPE date_day(IValueDate* self, ULONG* out) { return answer(out, self_of(self)->t.day); }
HRESULT STDMETHODCALLTYPE date_day_of_week(IValueDate* self, ULONG* out) {
  // The library counts weekdays from 0 for Sunday, while the interface answers 1 for Sunday to 7
  // for Saturday.
  return answer(out, static_cast<ULONG>(shdtDayOfWeek(&self_of(self)->t) + 1));
}
HRESULT STDMETHODCALLTYPE date_difference(IValueDate* self, IValueDate* other, ULONG unit, LONG* out) {
  return difference(self, other, unit, out);
}
HRESULT STDMETHODCALLTYPE date_add(IValueDate* self, ULONG unit, IValueDate** out, LONG amount) {
  return add(self, unit, out, amount, &DateTimeValue::date);
}

// The dates play no part here: 23:00 in 1999 comes after 0:00 in 2000.
HRESULT STDMETHODCALLTYPE time_compare(IValueTime* self, IValueTime* other, LONG* out) {
  return compare(self, other, out, order_times);
}
// The field is passed on as stored, so a record without a time answers SH_NO_TIME instead of an
// error.
HRESULT STDMETHODCALLTYPE time_hour(IValueTime* self, ULONG* out) { return answer(out, self_of(self)->t.hour); }
HRESULT STDMETHODCALLTYPE time_minute(IValueTime* self, ULONG* out) { return answer(out, self_of(self)->t.minute); }
HRESULT STDMETHODCALLTYPE time_second(IValueTime* self, ULONG* out) { return answer(out, self_of(self)->t.second); }
HRESULT STDMETHODCALLTYPE time_microsecond(IValueTime* self, ULONG* out) {
  return answer(out, static_cast<ULONG>(self_of(self)->t.microsecond));
}
HRESULT STDMETHODCALLTYPE time_difference(IValueTime* self, IValueTime* other, ULONG unit, LONG* out) {
  return difference(self, other, unit, out);
}
HRESULT STDMETHODCALLTYPE time_add(IValueTime* self, ULONG unit, IValueTime** out, LONG amount) {
  return add(self, unit, out, amount, &DateTimeValue::time);
}

// The display format of a record: the date alone when it has no time, the
// time alone when it has no date, else both. An hour of 0 is a time of day
// like any other (midnight), not the absence of one.
const char* display_mask(const SH_TIME* t) {
  // The hour is looked at first, so a record that lacks both parts takes the date mask. A day of 0
  // counts as no date even when the year is set.
  if (t->hour == SH_NO_TIME) return "[SHORTDATE]";
  if (t->day == 0 || t->year == SH_NO_DATE) return "[TIME]";
  return "[SHORTDATE] [TIME]";
}

const int kTextSize = 48;  // characters of the text form, without the NUL

HRESULT STDMETHODCALLTYPE dt_to_string(IValueToString* self, IValueString** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  const SH_TIME* t = &self_of(self)->t;
  SH_FORMAT fmt[SH_FORMAT_SIZE];
  // The mask is compiled into fmt first, and the formatter reads that compiled form. If compiling
  // fails, the caller gets E_FAIL and a null string.
  if (shformatCmplDateTimeMask(fmt, display_mask(t), sizeof fmt) != SHFMT_OK) return E_FAIL;
  // One byte more than the size given to the formatter, for the terminating NUL.
  char text[kTextSize + 1];
  shformatDateTime(text, kTextSize, fmt, t, SHFMT_VALUE);
  // The string object is made from the bytes up to the NUL, so the local buffer is not needed
  // after the return.
  return vo_string_from_bytes(text, strlen(text), out);
}

// The order of entries is the binary contract. Clients in C call by slot number, with the IUnknown
// entries in 0 to 2 and Compare in 3, so moving an entry breaks them without a compile error.
// VO_UNKNOWN names the head because each table receives a different self pointer.
const IValueDateTimeVtbl kDateTimeTable = {
    VO_UNKNOWN(DateTimeValue, dt), dt_compare, dt_get_date, dt_get_time, dt_difference, dt_add,
};
const IValueDateVtbl kDateTable = {
    VO_UNKNOWN(DateTimeValue, date), date_compare, date_year, date_month, date_day, date_day_of_week,
    date_difference, date_add,
};
const IValueTimeVtbl kTimeTable = {
    VO_UNKNOWN(DateTimeValue, time), time_compare, time_hour, time_minute, time_second, time_microsecond,
    time_difference, time_add,
};
const IValueToStringVtbl kDateTimeToStringTable = {VO_UNKNOWN(DateTimeValue, str), dt_to_string};

// Pairs each interface id with the offset of the head that serves it. The offset has to match the
// head's type, or a caller would get a pointer to the wrong table.
const VoInterface DateTimeValue::interfaces[] = {
    {&IID_IValueDateTime, offsetof(DateTimeValue, dt)},
    {&IID_IValueDate, offsetof(DateTimeValue, date)},
    {&IID_IValueTime, offsetof(DateTimeValue, time)},
    {&IID_IValueToString, offsetof(DateTimeValue, str)},
};
// Must equal the number of rows above, so change both together.
const unsigned DateTimeValue::interface_count = 4;

// The creators of the three views differ only in the interface they answer.
template <class I>
HRESULT create_from_record(const SH_TIME* t, I** out, I DateTimeValue::*member) {
  // The out pointer is checked and cleared before the record is looked at, so a refused null
  // record still leaves null behind.
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!t) return E_INVALIDARG;
  DateTimeValue* v;
  HRESULT hr = create(t, &v);
  if (SUCCEEDED(hr)) *out = &(v->*member);
  return hr;
}

// A text that does not parse is refused rather than taken as a zeroed
// record, which would be a day 0 nobody asked for.
template <class I>
HRESULT create_from_text(LPCSTR text, int kind, I** out, I DateTimeValue::*member) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // Also catches a string object whose GetText succeeded but gave no characters, since
  // create_from_string hands its pointer on unchecked.
  if (!text) return E_INVALIDARG;
  SH_TIME t;
  // Fields that the parser does not write are then zero and not leftover stack bytes.
  memset(&t, 0, sizeof t);
  // The kind selects date, time or both. "10:20" is refused as a date and "2001-02-30 10:00" as a
  // date-time.
  if (shdtParse(&t, text, kind) != 0) return E_INVALIDARG;
  return create_from_record(&t, out, member);
}

template <class I>
HRESULT create_from_string(IValueString* text, int kind, I** out, I DateTimeValue::*member) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!text) return E_INVALIDARG;
  LPCSTR chars = nullptr;
  // The characters are read in place and parsed before returning. The string keeps its reference
  // count, as the caller still owns it.
  HRESULT hr = text->lpVtbl->GetText(text, &chars);
  if (FAILED(hr)) return hr;
  return create_from_text(chars, kind, out, member);
}

// Copies the whole record whichever view is given, so a date pointer also delivers the time of
// day.
template <class I, class V>
HRESULT copy_record(I* value, const V* table, size_t offset, SH_TIME* out) {
  if (!out) return E_INVALIDARG;
  // A null value means there is nothing to copy: the call succeeds and the record keeps its
  // contents.
  if (!value) return S_OK;
  // The head's table is compared with the expected one. A date-time pointer cast to a date is
  // therefore refused, although it belongs to the same kind of object.
  DateTimeValue* v = vo_own<DateTimeValue>(value, table, offset);
  if (!v) return E_INVALIDARG;
  *out = v->t;
  return S_OK;
}

}  // namespace

// The nine creators fix two choices for the templates above: how a text is parsed and which head
// is answered.
HRESULT KVAPI CreateDateTimeFromPSH_TIME(const SH_TIME* t, IValueDateTime** out) {
  return create_from_record(t, out, &DateTimeValue::dt);
}
HRESULT KVAPI CreateDateTimeFromLPTSTR(LPCSTR text, IValueDateTime** out) {
  return create_from_text(text, SHDT_DATETIME, out, &DateTimeValue::dt);
}
HRESULT KVAPI CreateDateTimeFromString(IValueString* text, IValueDateTime** out) {
  return create_from_string(text, SHDT_DATETIME, out, &DateTimeValue::dt);
}
// The time of day in the record is kept, so it can still be read through the time interface of the
// new value.
HRESULT KVAPI CreateDateFromPSH_TIME(const SH_TIME* t, IValueDate** out) {
  return create_from_record(t, out, &DateTimeValue::date);
}
HRESULT KVAPI CreateDateFromLPTSTR(LPCSTR text, IValueDate** out) {
  return create_from_text(text, SHDT_DATE, out, &DateTimeValue::date);
}
HRESULT KVAPI CreateDateFromString(IValueString* text, IValueDate** out) {
  return create_from_string(text, SHDT_DATE, out, &DateTimeValue::date);
}
HRESULT KVAPI CreateTimeFromPSH_TIME(const SH_TIME* t, IValueTime** out) {
  return create_from_record(t, out, &DateTimeValue::time);
}
HRESULT KVAPI CreateTimeFromLPTSTR(LPCSTR text, IValueTime** out) {
  return create_from_text(text, SHDT_TIME, out, &DateTimeValue::time);
}
HRESULT KVAPI CreateTimeFromString(IValueString* text, IValueTime** out) {
  return create_from_string(text, SHDT_TIME, out, &DateTimeValue::time);
}

// Table and offset in each of these three calls must belong to the same head as the parameter's
// type.
HRESULT KVAPI CopyDateTimeToPSH_TIME(IValueDateTime* value, SH_TIME* out) {
  return copy_record(value, &kDateTimeTable, offsetof(DateTimeValue, dt), out);
}
HRESULT KVAPI CopyDateToPSH_TIME(IValueDate* value, SH_TIME* out) {
  return copy_record(value, &kDateTable, offsetof(DateTimeValue, date), out);
}
HRESULT KVAPI CopyTimeToPSH_TIME(IValueTime* value, SH_TIME* out) {
  return copy_record(value, &kTimeTable, offsetof(DateTimeValue, time), out);
}
