// The decimal value: one SH_DEC record behind IValueDecimal (primary) and
// IValueToString.
#include <string.h>

#include "foundation/values/valuecreate.h"
#include "foundation/values/valueobject.h"
#include "kvtimevalue.h"

namespace {

// A decimal value is a counted object that holds one record and shows two interfaces, each with
// its own table. A call arrives on one of the interface pointers, is mapped back to the object,
// and goes through a shared helper that checks arguments, runs a decimal function on a local
// record and wraps the outcome in a new object. No operation here changes the record of an
// existing value. The creators at the end use the same path, so the null answer of a decimal
// function becomes an error code in one place.
struct DecimalValue {
  IValueDecimal dec;
  IValueToString str;
  SH_DEC d;
  LONG refs;

  static const VoInterface interfaces[];
  static const unsigned interface_count;
  static void destroy(DecimalValue* v) { vo_free(v); }
};

// This plain cast holds only while dec is the first member of DecimalValue. The overload for the
// string view has to step back by the offset of its member instead.
DecimalValue* self_of(IValueDecimal* i) { return reinterpret_cast<DecimalValue*>(i); }
DecimalValue* self_of(IValueToString* i) {
  return reinterpret_cast<DecimalValue*>(reinterpret_cast<char*>(i) - offsetof(DecimalValue, str));
}

// Both tables are declared ahead because create and other_record need their addresses, while their
// definitions need the methods further down.
extern const IValueDecimalVtbl kDecimalTable;
extern const IValueToStringVtbl kDecimalToStringTable;

// The output is cleared before the allocation, so running out of memory leaves null. The record is
// copied into the object, which lets callers pass a local one, and the single starting reference
// belongs to the caller.
HRESULT create(const SH_DEC* d, IValueDecimal** out) {
  *out = nullptr;
  DecimalValue* v = vo_new<DecimalValue>();
  if (!v) return E_OUTOFMEMORY;
  v->dec.lpVtbl = &kDecimalTable;
  v->str.lpVtbl = &kDecimalToStringTable;
  v->d = *d;
  v->refs = 1;
  *out = &v->dec;
  return S_OK;
}

// A new value of a computed record, or the failure code when the decimal
// function answered null.
HRESULT result_of(const SH_DEC* computed, const SH_DEC* record, HRESULT failure, IValueDecimal** out) {
  if (!computed) return failure;
  return create(record, out);
}

// Second operands go through this check before their record is read. A null pointer or an object
// with another table gives null, which the callers turn into E_INVALIDARG.
const SH_DEC* other_record(IValueDecimal* other) {
  DecimalValue* v = vo_own<DecimalValue>(other, &kDecimalTable, 0);
  return v ? &v->d : nullptr;
}

// The limit is applied before the cast to 16 bits. The other way round, 65536 would become 0
// places and 0xFFFFFFFF would become -1.
int16_t clamped_places(ULONG places) {
  return static_cast<int16_t>(places > SHDEC_MAX_PLACES ? SHDEC_MAX_PLACES : places);
}

typedef SH_DEC*(KVAPI* Unary)(SH_DEC*, const SH_DEC*);
typedef SH_DEC*(KVAPI* WithPlaces)(SH_DEC*, const SH_DEC*, int16_t);
typedef SH_DEC*(KVAPI* Binary)(SH_DEC*, const SH_DEC*, const SH_DEC*);

// The failure code is a parameter because the decimal functions only answer null and the code to
// report differs by operation.
HRESULT unary(IValueDecimal* self, IValueDecimal** out, Unary op, HRESULT failure) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  SH_DEC r;
  return result_of(op(&r, &self_of(self)->d), &r, failure, out);
}

HRESULT with_places(IValueDecimal* self, IValueDecimal** out, ULONG places, WithPlaces op) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  SH_DEC r;
  return result_of(op(&r, &self_of(self)->d, clamped_places(places)), &r, KV_E_DECIMAL_CONVERT, out);
}

// The output is cleared before the second operand is checked, so a refused operand also leaves
// null. The decimal function writes to a local record, never to either operand.
HRESULT binary(IValueDecimal* self, IValueDecimal* other, IValueDecimal** out, Binary op, HRESULT failure) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  const SH_DEC* b = other_record(other);
  if (!b) return E_INVALIDARG;
  SH_DEC r;
  return result_of(op(&r, &self_of(self)->d, b), &r, failure, out);
}

// Unlike the operations that create values, this leaves the output untouched when the operand is
// refused.
HRESULT STDMETHODCALLTYPE dec_compare(IValueDecimal* self, IValueDecimal* other, LONG* out) {
  if (!out) return E_INVALIDARG;
  const SH_DEC* b = other_record(other);
  if (!b) return E_INVALIDARG;
  *out = CompareDecimal(&self_of(self)->d, b);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE dec_to_double(IValueDecimal* self, double* out) {
  if (!out) return E_INVALIDARG;
  // The conversion goes into a local first, so a failed one does not disturb the caller's
  // variable.
  double x = 0;
  if (!ConvDecToDouble(&x, &self_of(self)->d)) return KV_E_DECIMAL_CONVERT;
  *out = x;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE dec_negate(IValueDecimal* self, IValueDecimal** out) {
  return unary(self, out, ChangeSignDecimal, KV_E_DECIMAL_ARITH);
}
HRESULT STDMETHODCALLTYPE dec_round(IValueDecimal* self, IValueDecimal** out, ULONG places) {
  return with_places(self, out, places, RoundDecimal);
}
HRESULT STDMETHODCALLTYPE dec_truncate(IValueDecimal* self, IValueDecimal** out, ULONG places) {
  return with_places(self, out, places, TruncateDecimal);
}
// Abs reports KV_E_DECIMAL_CONVERT where Negate reports KV_E_DECIMAL_ARITH. Callers can see the
// difference, so keep the codes when changing the shared helper.
HRESULT STDMETHODCALLTYPE dec_abs(IValueDecimal* self, IValueDecimal** out) {
  return unary(self, out, AbsoluteDecimal, KV_E_DECIMAL_CONVERT);
}
HRESULT STDMETHODCALLTYPE dec_precision(IValueDecimal* self, ULONG* out) {
  if (!out) return E_INVALIDARG;
  *out = static_cast<ULONG>(DecimalPrecision(&self_of(self)->d));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE dec_add(IValueDecimal* self, IValueDecimal* other, IValueDecimal** out) {
  return binary(self, other, out, AddDecimal, KV_E_DECIMAL_ARITH);
}
HRESULT STDMETHODCALLTYPE dec_subtract(IValueDecimal* self, IValueDecimal* other, IValueDecimal** out) {
  return binary(self, other, out, SubtractDecimal, KV_E_DECIMAL_ARITH);
}
// Multiply and divide report KV_E_DECIMAL_CONVERT, also for a zero divisor, while modulo by zero
// reports KV_E_DECIMAL_ARITH. The arithmetic test fixes these codes.
HRESULT STDMETHODCALLTYPE dec_multiply(IValueDecimal* self, IValueDecimal* other, IValueDecimal** out) {
  return binary(self, other, out, MultiplyDecimal, KV_E_DECIMAL_CONVERT);
}
HRESULT STDMETHODCALLTYPE dec_divide(IValueDecimal* self, IValueDecimal* other, IValueDecimal** out) {
  return binary(self, other, out, DivideDecimal, KV_E_DECIMAL_CONVERT);
}
HRESULT STDMETHODCALLTYPE dec_modulo(IValueDecimal* self, IValueDecimal* other, IValueDecimal** out) {
  return binary(self, other, out, ModuloDecimal, KV_E_DECIMAL_ARITH);
}
HRESULT STDMETHODCALLTYPE dec_exponentiate(IValueDecimal* self, IValueDecimal* other, IValueDecimal** out) {
  return binary(self, other, out, PowerDecimal, KV_E_DECIMAL_ARITH);
}

// The text is built in a stack buffer of SHDEC_TEXT_SIZE and then handed on with its length, so
// the conversion must succeed before strlen may read it.
HRESULT STDMETHODCALLTYPE dec_to_string(IValueToString* self, IValueString** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  char text[SHDEC_TEXT_SIZE];
  if (!ConvDecimalToAscii(text, &self_of(self)->d)) return KV_E_DECIMAL_CONVERT;
  return vo_string_from_bytes(text, strlen(text), out);
}

// Entries are matched to slots by position alone. Add and subtract, for example, share a
// signature, so swapping them would still compile and silently exchange the operations.
const IValueDecimalVtbl kDecimalTable = {
    VO_UNKNOWN(DecimalValue, dec), dec_compare,  dec_to_double, dec_negate, dec_round,
    dec_truncate,                  dec_abs,      dec_precision, dec_add,    dec_subtract,
    dec_multiply,                  dec_divide,   dec_modulo,    dec_exponentiate,
};
// This table needs its own set of the three base methods, because calls through it arrive with a
// pointer to str and not to dec.
const IValueToStringVtbl kDecimalToStringTable = {VO_UNKNOWN(DecimalValue, str), dec_to_string};

const VoInterface DecimalValue::interfaces[] = {
    {&IID_IValueDecimal, offsetof(DecimalValue, dec)},
    {&IID_IValueToString, offsetof(DecimalValue, str)},
};
// The count has to follow the array above; an added interface is not covered until this number
// grows with it.
const unsigned DecimalValue::interface_count = 2;

}  // namespace

// The creators from numbers and texts report a conversion the decimal
// functions refuse instead of answering a zero nobody asked for.
HRESULT KVAPI CreateDecimal(IValueDecimal** out) {
  if (!out) return E_INVALIDARG;
  SH_DEC d;
  return create(ZeroDecimal(&d), out);
}

HRESULT KVAPI CreateDecimalFromPSH_DEC(const SH_DEC* d, IValueDecimal** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // The null check on the record comes after the output is cleared, so this refusal also leaves
  // null behind.
  if (!d) return E_INVALIDARG;
  return create(d, out);
}

HRESULT KVAPI CreateDecimalFromLong(LONG v, IValueDecimal** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  SH_DEC d;
  return result_of(ConvLongToDecimal(&d, v), &d, KV_E_DECIMAL_CONVERT, out);
}

// A double out of range, such as 1e30, is refused with KV_E_DECIMAL_CONVERT and leaves a null
// output.
HRESULT KVAPI CreateDecimalFromDouble(double v, IValueDecimal** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  SH_DEC d;
  return result_of(ConvDoubleToDecimal(&d, &v), &d, KV_E_DECIMAL_CONVERT, out);
}

HRESULT KVAPI CreateDecimalFromLPTSTR(LPCSTR text, IValueDecimal** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!text) return E_INVALIDARG;
  SH_DEC d;
  // The record is zeroed first, so any byte the parser does not write still has a defined value
  // when the record is copied.
  memset(&d, 0, sizeof d);
  return result_of(ConvAsciiToDecimal(&d, text), &d, KV_E_DECIMAL_CONVERT, out);
}

HRESULT KVAPI CopyDecimalToPSH_DEC(IValueDecimal* value, SH_DEC* out) {
  if (!out) return E_INVALIDARG;
  // A null value counts as success and leaves the record alone. This test must stay ahead of
  // other_record, which would turn null into E_INVALIDARG, and behind the check of out, so a null
  // destination is refused whatever the value is.
  if (!value) return S_OK;
  const SH_DEC* d = other_record(value);
  if (!d) return E_INVALIDARG;
  *out = *d;
  return S_OK;
}
