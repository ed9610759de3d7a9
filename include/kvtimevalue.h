/* Date-time and decimal value objects.
 *
 * A date-time value holds one SH_TIME record and shows it through three
 * interfaces: IValueDateTime (primary), IValueDate and IValueTime, which are
 * views of the same record (QueryInterface moves freely between them and
 * IValueToString). A decimal value holds one SH_DEC record behind
 * IValueDecimal and IValueToString. Both are immutable: every operation that
 * computes a value creates a new object.
 *
 * Operations that take a second value of the same kind read its record: it
 * must be an object of this library given through the same interface as the
 * called one; anything else, like a null second value or a null out pointer,
 * is answered E_INVALIDARG.
 *
 * Units of Difference and Add: SHDT_UNIT_*. Difference subtracts the unit's
 * fields alone (no borrow between fields) and answers 0 for another unit;
 * Add moves the value by amount units, carrying into the larger fields in
 * both directions, and gives an unchanged copy for another unit. */
#ifndef KV_KVTIMEVALUE_H
#define KV_KVTIMEVALUE_H

#include "kvvalue.h"
#include "shdec.h"
#include "shdt.h"

#define SHDT_UNIT_YEARS 0
#define SHDT_UNIT_MONTHS 1
#define SHDT_UNIT_DAYS 2
#define SHDT_UNIT_HOURS 3
#define SHDT_UNIT_MINUTES 4
#define SHDT_UNIT_SECONDS 5
#define SHDT_UNIT_MICROSECONDS 6

typedef struct IValueDateTime IValueDateTime;
typedef struct IValueDate IValueDate;
typedef struct IValueTime IValueTime;
typedef struct IValueDecimal IValueDecimal;

/* Compare answers -1, 0 or 1 as this is earlier than, equal to or later than
 * the other (date, then time of day, then microseconds). GetDate and GetTime
 * answer the same object's other views with a new reference. */
typedef struct IValueDateTimeVtbl {
  KV_UNKNOWN_SLOTS(IValueDateTime);
  HRESULT(STDMETHODCALLTYPE* Compare)(IValueDateTime* self, IValueDateTime* other, LONG* out);
  HRESULT(STDMETHODCALLTYPE* GetDate)(IValueDateTime* self, IValueDate** out);
  HRESULT(STDMETHODCALLTYPE* GetTime)(IValueDateTime* self, IValueTime** out);
  HRESULT(STDMETHODCALLTYPE* Difference)(IValueDateTime* self, IValueDateTime* other, ULONG unit, LONG* out);
  HRESULT(STDMETHODCALLTYPE* Add)(IValueDateTime* self, ULONG unit, IValueDateTime** out, LONG amount);
} IValueDateTimeVtbl;
struct IValueDateTime {
  const IValueDateTimeVtbl* lpVtbl;
};

/* GetYear the full year, GetMonth 1 to 12, GetDayOfWeek 1 Sunday to 7
 * Saturday. */
typedef struct IValueDateVtbl {
  KV_UNKNOWN_SLOTS(IValueDate);
  HRESULT(STDMETHODCALLTYPE* CompareDate)(IValueDate* self, IValueDate* other, LONG* out);
  HRESULT(STDMETHODCALLTYPE* GetYear)(IValueDate* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* GetMonth)(IValueDate* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* GetDay)(IValueDate* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* GetDayOfWeek)(IValueDate* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* Difference)(IValueDate* self, IValueDate* other, ULONG unit, LONG* out);
  HRESULT(STDMETHODCALLTYPE* Add)(IValueDate* self, ULONG unit, IValueDate** out, LONG amount);
} IValueDateVtbl;
struct IValueDate {
  const IValueDateVtbl* lpVtbl;
};

typedef struct IValueTimeVtbl {
  KV_UNKNOWN_SLOTS(IValueTime);
  HRESULT(STDMETHODCALLTYPE* CompareTime)(IValueTime* self, IValueTime* other, LONG* out);
  HRESULT(STDMETHODCALLTYPE* GetHour)(IValueTime* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* GetMinute)(IValueTime* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* GetSecond)(IValueTime* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* GetMicrosecond)(IValueTime* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* Difference)(IValueTime* self, IValueTime* other, ULONG unit, LONG* out);
  HRESULT(STDMETHODCALLTYPE* Add)(IValueTime* self, ULONG unit, IValueTime** out, LONG amount);
} IValueTimeVtbl;
struct IValueTime {
  const IValueTimeVtbl* lpVtbl;
};

/* Operations whose decimal computation fails answer KV_E_DECIMAL_CONVERT
 * (ToDouble, Round, Truncate, Abs, Multiply, Divide) or KV_E_DECIMAL_ARITH
 * (Negate, Add, Subtract, Modulo, Exponentiate) with a null result. Round and
 * Truncate take places above 18 as 18. */
typedef struct IValueDecimalVtbl {
  KV_UNKNOWN_SLOTS(IValueDecimal);
  HRESULT(STDMETHODCALLTYPE* Compare)(IValueDecimal* self, IValueDecimal* other, LONG* out);
  HRESULT(STDMETHODCALLTYPE* ToDouble)(IValueDecimal* self, double* out);
  HRESULT(STDMETHODCALLTYPE* Negate)(IValueDecimal* self, IValueDecimal** out);
  HRESULT(STDMETHODCALLTYPE* Round)(IValueDecimal* self, IValueDecimal** out, ULONG places);
  HRESULT(STDMETHODCALLTYPE* Truncate)(IValueDecimal* self, IValueDecimal** out, ULONG places);
  HRESULT(STDMETHODCALLTYPE* Abs)(IValueDecimal* self, IValueDecimal** out);
  HRESULT(STDMETHODCALLTYPE* Precision)(IValueDecimal* self, ULONG* out);
  HRESULT(STDMETHODCALLTYPE* Add)(IValueDecimal* self, IValueDecimal* other, IValueDecimal** out);
  HRESULT(STDMETHODCALLTYPE* Subtract)(IValueDecimal* self, IValueDecimal* other, IValueDecimal** out);
  HRESULT(STDMETHODCALLTYPE* Multiply)(IValueDecimal* self, IValueDecimal* other, IValueDecimal** out);
  HRESULT(STDMETHODCALLTYPE* Divide)(IValueDecimal* self, IValueDecimal* other, IValueDecimal** out);
  HRESULT(STDMETHODCALLTYPE* Modulo)(IValueDecimal* self, IValueDecimal* other, IValueDecimal** out);
  HRESULT(STDMETHODCALLTYPE* Exponentiate)(IValueDecimal* self, IValueDecimal* other, IValueDecimal** out);
} IValueDecimalVtbl;
struct IValueDecimal {
  const IValueDecimalVtbl* lpVtbl;
};

/* Creation: S_OK, or a failure with a null result: E_INVALIDARG for a null
 * out pointer or argument and for a text that does not parse (date-time
 * texts in date-and-time, date or time mode), KV_E_DECIMAL_CONVERT for a
 * number the decimal conversion refuses, E_OUTOFMEMORY. The string forms
 * answer a failure of the string's GetText as it is. */
KVEXPORT HRESULT KVAPI CreateDateTimeFromPSH_TIME(const SH_TIME* t, IValueDateTime** out);
KVEXPORT HRESULT KVAPI CreateDateTimeFromLPTSTR(LPCSTR text, IValueDateTime** out);
KVEXPORT HRESULT KVAPI CreateDateTimeFromString(IValueString* text, IValueDateTime** out);
KVEXPORT HRESULT KVAPI CreateDateFromPSH_TIME(const SH_TIME* t, IValueDate** out);
KVEXPORT HRESULT KVAPI CreateDateFromLPTSTR(LPCSTR text, IValueDate** out);
KVEXPORT HRESULT KVAPI CreateDateFromString(IValueString* text, IValueDate** out);
KVEXPORT HRESULT KVAPI CreateTimeFromPSH_TIME(const SH_TIME* t, IValueTime** out);
KVEXPORT HRESULT KVAPI CreateTimeFromLPTSTR(LPCSTR text, IValueTime** out);
KVEXPORT HRESULT KVAPI CreateTimeFromString(IValueString* text, IValueTime** out);
/* Copy the record out; a null value copies nothing (S_OK), a value that is
 * not of this library is E_INVALIDARG. */
KVEXPORT HRESULT KVAPI CopyDateTimeToPSH_TIME(IValueDateTime* value, SH_TIME* out);
KVEXPORT HRESULT KVAPI CopyDateToPSH_TIME(IValueDate* value, SH_TIME* out);
KVEXPORT HRESULT KVAPI CopyTimeToPSH_TIME(IValueTime* value, SH_TIME* out);

/* Zero with scale 2. */
KVEXPORT HRESULT KVAPI CreateDecimal(IValueDecimal** out);
KVEXPORT HRESULT KVAPI CreateDecimalFromPSH_DEC(const SH_DEC* d, IValueDecimal** out);
KVEXPORT HRESULT KVAPI CreateDecimalFromLong(LONG v, IValueDecimal** out);
KVEXPORT HRESULT KVAPI CreateDecimalFromDouble(double v, IValueDecimal** out);
KVEXPORT HRESULT KVAPI CreateDecimalFromLPTSTR(LPCSTR text, IValueDecimal** out);
KVEXPORT HRESULT KVAPI CopyDecimalToPSH_DEC(IValueDecimal* value, SH_DEC* out);

#endif
