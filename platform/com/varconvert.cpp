// Conversion of a VARIANT to another type. The source is read into one
// neutral value (integer, real, currency, date, boolean, text, object),
// which is then written as the wanted type with its range checked.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "com_local.h"
#include "oleauto.h"
#include "vardate_local.h"

namespace {

// Turns a VARIANT into another type in two steps, so that no pair of types needs code of its own.
// VariantChangeTypeEx takes a dereferenced copy of the source and hands it to convert, which
// settles arrays, equal types and interface targets itself. Everything else goes through
// read_value into a Value tagged with its Kind, and write_value then picks the as_ function that
// fits the target. The result is built in a local VARIANT and the destination is cleared only once
// that has succeeded, so a failed conversion leaves it as it was.
enum class Kind { kEmpty, kNull, kInteger, kReal, kCurrency, kDate, kBool, kText, kError };

// kind decides which of the other fields counts; a fresh Value is empty.
struct Value {
  Kind kind = Kind::kEmpty;
  int64_t integer = 0;  // kInteger, kCurrency (ten-thousandths), kBool (0 or -1), kError
  // Set for VT_UI8 alone, since the narrower unsigned types fit in the signed field.
  bool is_unsigned = false;
  uint64_t uinteger = 0;  // kInteger when is_unsigned
  double real = 0;        // kReal, kDate
  std::string text;       // kText, in code page 932
};


// Rounds half to even, as every numeric conversion here does.
double round_even(double x) {
  // So 2.5 becomes 2 and 3.5 becomes 4.
  double r = nearbyint(x);  // the default rounding mode is to nearest, ties to even
  return r;
}

// Compares the whole text without regard to case and trims nothing, so as_bool trims before
// calling.
bool parse_bool_text(const std::string& t, bool* out) {
  static const char* kTrue[] = {"true", "#true#"};
  static const char* kFalse[] = {"false", "#false#"};
  for (const char* w : kTrue)
    if (strcasecmp(t.c_str(), w) == 0) return *out = true, true;
  for (const char* w : kFalse)
    if (strcasecmp(t.c_str(), w) == 0) return *out = false, true;
  return false;
}

std::string trimmed(const std::string& t) {
  size_t a = t.find_first_not_of(" \t"), b = t.find_last_not_of(" \t");
  // Blank text has no first non-blank character, and substr at npos would throw.
  return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
}

// A decimal number with an optional sign, fraction and exponent.
bool parse_number_text(const std::string& raw, double* out) {
  const std::string t = trimmed(raw);
  if (t.empty()) return false;
  // Keeps out forms that strtod would accept, such as "inf", "nan" and "0x10".
  for (char c : t)
    if (!strchr("0123456789+-.eE", c)) return false;
  char* end = nullptr;
  double d = strtod(t.c_str(), &end);
  // The whole text must be used up. "2024-01-05" passes the character test, but strtod stops after
  // 2024, so the text is left for parse_date_text.
  if (end != t.c_str() + t.size() || isnan(d)) return false;
  *out = d;
  return true;
}

// "yyyy/mm/dd", "yyyy-mm-dd", either followed by " h:mm[:ss]", or the time
// alone.
bool parse_date_text(const std::string& raw, double* out) {
  const std::string t = trimmed(raw);
  int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0, used = 0;
  const char* p = t.c_str();
  char sep = 0;
  // sscanf skips the second separator unseen, so it is checked by its place, three characters
  // before the end of a two-digit day. In "2024/01/05" used is 10 and p[7] is the slash.
  if (sscanf(p, "%4d%c%2d%*c%2d%n", &y, &sep, &mo, &d, &used) == 4 && (sep == '/' || sep == '-') &&
      p[used - 3] == sep) {
    p += used;
    while (*p == ' ') ++p;
    if (!*p) return kvcom::date_from_fields(y, mo, d, 0, 0, 0, out);
  } else {
    // "12:30:45" also fills four fields, with a colon as separator, and leaves 12, 30 and 45 in
    // the date. They go back to 1899-12-30, day zero, so that only the time counts.
    y = 1899, mo = 12, d = 30;
  }
  used = 0;
  // The first %n marks the end of the minutes, the second the end of the seconds. "12:30:" gets no
  // further than the first, where p[used] is a colon, and is refused.
  int n = sscanf(p, "%2d:%2d%n:%2d%n", &h, &mi, &used, &s, &used);
  if (n < 2 || p[used] != 0) return false;
  if (n == 2) s = 0;
  return kvcom::date_from_fields(y, mo, d, h, mi, s, out);
}

// Declared early because read_value and value_property call each other.
HRESULT value_property(IUnknown* object, Value* out, int depth);

// Reads a non-reference, non-array VARIANT.
HRESULT read_value(const VARIANT* v, USHORT flags, Value* out, int depth) {
  switch (v->vt) {
    case VT_EMPTY:
      out->kind = Kind::kEmpty;
      return S_OK;
    case VT_NULL:
      out->kind = Kind::kNull;
      return S_OK;
    case VT_I1:
      out->kind = Kind::kInteger, out->integer = v->cVal;
      return S_OK;
    case VT_UI1:
      out->kind = Kind::kInteger, out->integer = v->bVal;
      return S_OK;
    case VT_I2:
      out->kind = Kind::kInteger, out->integer = v->iVal;
      return S_OK;
    case VT_UI2:
      out->kind = Kind::kInteger, out->integer = v->uiVal;
      return S_OK;
    case VT_I4:
    case VT_INT:
      out->kind = Kind::kInteger, out->integer = v->lVal;
      return S_OK;
    case VT_UI4:
    case VT_UINT:
      out->kind = Kind::kInteger, out->integer = v->ulVal;
      return S_OK;
    case VT_I8:
      out->kind = Kind::kInteger, out->integer = v->llVal;
      return S_OK;
    case VT_UI8:
      out->kind = Kind::kInteger, out->is_unsigned = true, out->uinteger = v->ullVal;
      return S_OK;
    case VT_R4:
      out->kind = Kind::kReal, out->real = v->fltVal;
      // A NaN is refused on reading, whatever the target. Infinity passes and is left to the range
      // checks of the target type.
      return isnan(out->real) ? DISP_E_OVERFLOW : S_OK;
    case VT_R8:
      out->kind = Kind::kReal, out->real = v->dblVal;
      return isnan(out->real) ? DISP_E_OVERFLOW : S_OK;
    case VT_CY:
      out->kind = Kind::kCurrency, out->integer = v->cyVal.int64;
      return S_OK;
    case VT_DATE:
      if (!kvcom::date_in_range(v->date)) return DISP_E_OVERFLOW;
      out->kind = Kind::kDate, out->real = v->date;
      return S_OK;
    case VT_BOOL:
      // Whatever nonzero value boolVal holds, true becomes -1, the number that the integer and
      // real targets then receive.
      out->kind = Kind::kBool, out->integer = v->boolVal ? -1 : 0;
      return S_OK;
    case VT_ERROR:
      out->kind = Kind::kError, out->integer = v->scode;
      return S_OK;
    case VT_BSTR:
      out->kind = Kind::kText;
      // A null BSTR counts as empty text. Unlike VT_EMPTY, which reads as 0, empty text is no
      // number and gives DISP_E_TYPEMISMATCH for numeric targets.
      out->text = v->bstrVal ? kvcom::narrow(v->bstrVal) : std::string();
      return S_OK;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      // Both object types are read through punkVal, which shares its storage with the dispatch
      // pointer.
      if (flags & VARIANT_NOVALUEPROP || !v->punkVal) return DISP_E_TYPEMISMATCH;
      return value_property(v->punkVal, out, depth);
    default:
      return DISP_E_BADVARTYPE;
  }
}

// The value of an object: its member DISPID 0 read as a property.
HRESULT value_property(IUnknown* object, Value* out, int depth) {
  // The first call has depth 0 and reads its result at depth 1, so a conversion makes at most one
  // Invoke and objects that return each other cannot recurse.
  if (depth > 0) return DISP_E_TYPEMISMATCH;  // a value that is an object again
  IDispatch* dispatch = nullptr;
  if (FAILED(object->lpVtbl->QueryInterface(object, &IID_IDispatch, (void**)&dispatch))) return DISP_E_TYPEMISMATCH;
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = dispatch->lpVtbl->Invoke(dispatch, 0, &IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                        &result, nullptr, nullptr);
  // Drops the reference from QueryInterface before hr is looked at, so success and failure both
  // release it.
  dispatch->lpVtbl->Release(dispatch);
  if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
  VARIANT plain;
  VariantInit(&plain);
  // A property may return a reference, which read_value does not accept; this makes an owned,
  // dereferenced copy.
  hr = VariantCopyInd(&plain, &result);
  VariantClear(&result);
  // Arrays are stopped here because read_value would report them as DISP_E_BADVARTYPE instead of a
  // type mismatch.
  if (SUCCEEDED(hr)) hr = (plain.vt & VT_ARRAY) ? DISP_E_TYPEMISMATCH : read_value(&plain, 0, out, depth + 1);
  VariantClear(&plain);
  return hr;
}

// The value as a double (for reals, dates and range checks).
bool as_double(const Value& v, double* out) {
  switch (v.kind) {
    case Kind::kEmpty:
      return *out = 0, true;
    case Kind::kInteger:
      // Integers beyond 2^53 may lose their last digits here, which is why as_integer and
      // as_unsigned64 handle kInteger before they turn to as_double.
      return *out = v.is_unsigned ? (double)v.uinteger : (double)v.integer, true;
    case Kind::kBool:
      return *out = (double)v.integer, true;
    case Kind::kReal:
    case Kind::kDate:
      return *out = v.real, true;
    case Kind::kCurrency:
      return *out = (double)v.integer / 10000.0, true;
    case Kind::kText: {
      bool b;
      // The order matters only for what each parser refuses: "2024-01-05" fails as a number and
      // then reads as the date 45296.
      if (parse_number_text(v.text, out)) return true;
      if (parse_date_text(v.text, out)) return true;
      if (parse_bool_text(v.text, &b)) return *out = b ? -1 : 0, true;
      return false;
    }
    default:
      return false;
  }
}

// The value as a signed integer within [lo, hi].
HRESULT as_integer(const Value& v, int64_t lo, int64_t hi, int64_t* out) {
  if (v.kind == Kind::kInteger && !v.is_unsigned) {
    if (v.integer < lo || v.integer > hi) return DISP_E_OVERFLOW;
    return *out = v.integer, S_OK;
  }
  if (v.kind == Kind::kInteger) {
    // Callers pass a lo of zero or less and a hi that is not negative, so the upper bound alone is
    // enough and the cast keeps its value.
    if (v.uinteger > (uint64_t)hi) return DISP_E_OVERFLOW;
    return *out = (int64_t)v.uinteger, S_OK;
  }
  if (v.kind == Kind::kCurrency) {
    // ten-thousandths, rounded half to even
    int64_t whole = v.integer / 10000, rest = v.integer % 10000;
    // Division truncates towards zero, so rest has the sign of the amount. 2.5 (25000) stays at
    // the even 2, 3.5 (35000) goes up to 4, and -3.5 goes down to -4.
    if (rest > 5000 || (rest == 5000 && (whole & 1))) ++whole;
    if (rest < -5000 || (rest == -5000 && (whole & 1))) --whole;
    if (whole < lo || whole > hi) return DISP_E_OVERFLOW;
    return *out = whole, S_OK;
  }
  double d;
  if (v.kind == Kind::kNull || v.kind == Kind::kError || !as_double(v, &d)) return DISP_E_TYPEMISMATCH;
  // Rounding comes before the range check: for VT_I1, 127.4 gives 127, but 127.5 becomes 128 and
  // overflows.
  d = round_even(d);
  if (!(d >= (double)lo && d <= (double)hi)) return DISP_E_OVERFLOW;
  return *out = (int64_t)d, S_OK;
}

// Integers are taken straight from their field, which keeps values above INT64_MAX exact; the
// other kinds share the rounding and errors of as_integer.
HRESULT as_unsigned64(const Value& v, uint64_t* out) {
  if (v.kind == Kind::kInteger && v.is_unsigned) return *out = v.uinteger, S_OK;
  if (v.kind == Kind::kInteger) {
    if (v.integer < 0) return DISP_E_OVERFLOW;
    return *out = (uint64_t)v.integer, S_OK;
  }
  int64_t i;
  HRESULT hr = as_integer(v, 0, INT64_MAX, &i);
  if (SUCCEEDED(hr)) *out = (uint64_t)i;
  return hr;
}

std::string number_text(double d, int digits) {
  char text[64];
  // %G drops trailing zeros and switches to an exponent for large or small values: with 15 digits,
  // 0.5 gives "0.5" and 1e20 gives "1E+20".
  snprintf(text, sizeof text, "%.*G", digits, d);
  return text;
}

HRESULT as_text(const Value& v, USHORT flags, std::string* out) {
  char text[64];
  switch (v.kind) {
    case Kind::kEmpty:
      return out->clear(), S_OK;
    // A VT_BSTR source is copied by convert when text is wanted, so this serves text that came
    // from an object's value.
    case Kind::kText:
      return *out = v.text, S_OK;
    case Kind::kInteger:
      if (v.is_unsigned)
        snprintf(text, sizeof text, "%llu", (unsigned long long)v.uinteger);
      else
        snprintf(text, sizeof text, "%lld", (long long)v.integer);
      return *out = text, S_OK;
    case Kind::kBool:
      if (flags & VARIANT_ALPHABOOL) return *out = v.integer ? "True" : "False", S_OK;
      return *out = v.integer ? "-1" : "0", S_OK;
    case Kind::kReal:
      return *out = number_text(v.real, 15), S_OK;
    case Kind::kCurrency: {
      // Negated as unsigned because INT64_MIN has no positive counterpart in int64_t.
      const uint64_t magnitude = v.integer < 0 ? (uint64_t)0 - (uint64_t)v.integer : (uint64_t)v.integer;
      // -12500 is printed as "-1.2500" and trimmed to "-1.25".
      int len = snprintf(text, sizeof text, "%s%llu.%04u", v.integer < 0 ? "-" : "",
                         (unsigned long long)(magnitude / 10000), (unsigned)(magnitude % 10000));
      while (len > 0 && text[len - 1] == '0') text[--len] = 0;
      // The zeros end at the point at the latest, so 1000000 goes from "100.0000" to "100." to
      // "100" and keeps its whole digits.
      if (len > 0 && text[len - 1] == '.') text[--len] = 0;
      return *out = text, S_OK;
    }
    case Kind::kDate: {
      kvcom::DateFields f;
      if (!kvcom::date_fields(v.real, &f)) return DISP_E_OVERFLOW;
      // 1.25 gives "1899/12/31 6:00:00" and 0.25, on day zero, just "6:00:00". Zero itself has
      // neither part and falls through to the date, "1899/12/30".
      if (f.has_date && f.has_time)
        snprintf(text, sizeof text, "%04d/%02d/%02d %d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                 f.second);
      else if (f.has_time)
        snprintf(text, sizeof text, "%d:%02d:%02d", f.hour, f.minute, f.second);
      else
        snprintf(text, sizeof text, "%04d/%02d/%02d", f.year, f.month, f.day);
      return *out = text, S_OK;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

HRESULT as_bool(const Value& v, bool* out) {
  if (v.kind == Kind::kText) {
    if (parse_bool_text(trimmed(v.text), out)) return S_OK;
    double d;
    // Text must be a truth word or a number here; a date text, which as_double would take, is a
    // type mismatch.
    if (!parse_number_text(v.text, &d)) return DISP_E_TYPEMISMATCH;
    return *out = d != 0, S_OK;
  }
  // Tested in ten-thousandths, so 0.0001 is true.
  if (v.kind == Kind::kCurrency) return *out = v.integer != 0, S_OK;
  if (v.kind == Kind::kInteger && v.is_unsigned) return *out = v.uinteger != 0, S_OK;
  double d;
  if (v.kind == Kind::kNull || v.kind == Kind::kError || !as_double(v, &d)) return DISP_E_TYPEMISMATCH;
  return *out = d != 0, S_OK;
}

HRESULT as_currency(const Value& v, int64_t* out) {
  if (v.kind == Kind::kCurrency) return *out = v.integer, S_OK;
  if (v.kind == Kind::kInteger && !v.is_unsigned) {
    // Checked before multiplying, since signed overflow is undefined.
    if (v.integer > INT64_MAX / 10000 || v.integer < INT64_MIN / 10000) return DISP_E_OVERFLOW;
    return *out = v.integer * 10000, S_OK;
  }
  double d;
  if (v.kind == Kind::kNull || v.kind == Kind::kError || !as_double(v, &d)) return DISP_E_TYPEMISMATCH;
  d = round_even(d * 10000.0);
  // The constant is 2^63 as a double. Strict comparison keeps the cast below within int64_t, and
  // the negated form would refuse a NaN as well.
  if (!(d > -9.2233720368547758e18 && d < 9.2233720368547758e18)) return DISP_E_OVERFLOW;
  return *out = (int64_t)d, S_OK;
}

HRESULT as_date(const Value& v, double* out) {
  double d;
  if (v.kind == Kind::kText) {
    // Tried without parse_bool_text, so "true" is no date, although as_double would read it as -1.
    if (!parse_date_text(v.text, &d) && !parse_number_text(v.text, &d)) return DISP_E_TYPEMISMATCH;
  } else if (v.kind == Kind::kNull || v.kind == Kind::kError || !as_double(v, &d)) {
    return DISP_E_TYPEMISMATCH;
  }
  if (!kvcom::date_in_range(d)) return DISP_E_OVERFLOW;
  return *out = d, S_OK;
}

// Returns null if either allocation fails, which write_value reports as E_OUTOFMEMORY. The caller
// owns the string.
BSTR bstr_of(const std::string& text) {
  LPOLESTR wide = kvcom::task_copy(text);
  if (!wide) return nullptr;
  BSTR b = SysAllocString(wide);
  CoTaskMemFree(wide);
  return b;
}

// Writes v as vt into *out (VT_EMPTY on entry).
HRESULT write_value(const Value& v, USHORT flags, VARTYPE vt, VARIANT* out) {
  // Equal types are copied in convert, so a Null wanted as VT_NULL arrives here only as the value
  // of an object.
  if (v.kind == Kind::kNull) return vt == VT_NULL ? (out->vt = VT_NULL, S_OK) : DISP_E_TYPEMISMATCH;
  int64_t i = 0;
  HRESULT hr = S_OK;
  switch (vt) {
    case VT_NULL:
      return DISP_E_TYPEMISMATCH;
    case VT_I1:
      // The member is stored even when as_integer fails; i is then still 0, and the failure branch
      // after the switch resets *out.
      hr = as_integer(v, -128, 127, &i), out->cVal = (CHAR)i;
      break;
    case VT_UI1:
      hr = as_integer(v, 0, 255, &i), out->bVal = (BYTE)i;
      break;
    case VT_I2:
      hr = as_integer(v, -32768, 32767, &i), out->iVal = (SHORT)i;
      break;
    case VT_UI2:
      hr = as_integer(v, 0, 65535, &i), out->uiVal = (USHORT)i;
      break;
    case VT_I4:
    case VT_INT:
      hr = as_integer(v, INT32_MIN, INT32_MAX, &i), out->lVal = (LONG)i;
      break;
    case VT_UI4:
    case VT_UINT:
      hr = as_integer(v, 0, UINT32_MAX, &i), out->ulVal = (ULONG)i;
      break;
    case VT_I8:
      hr = as_integer(v, INT64_MIN, INT64_MAX, &i), out->llVal = i;
      break;
    case VT_UI8: {
      uint64_t u = 0;
      hr = as_unsigned64(v, &u), out->ullVal = u;
      break;
    }
    case VT_ERROR:
      if (v.kind != Kind::kError && v.kind != Kind::kInteger) return DISP_E_TYPEMISMATCH;
      // The upper limit is UINT32_MAX so that a code given as a positive number is accepted:
      // 2147500037 (0x80004005) becomes the negative SCODE with the same bits.
      hr = as_integer(v, INT32_MIN, UINT32_MAX, &i), out->scode = (SCODE)i;
      break;
    case VT_R4:
    case VT_R8: {
      double d = 0;
      if (v.kind == Kind::kError || !as_double(v, &d)) return DISP_E_TYPEMISMATCH;
      if (vt == VT_R4) {
        if (fabs(d) > 3.402823466e38) return DISP_E_OVERFLOW;
        out->fltVal = (float)d;
      } else {
        out->dblVal = d;
      }
      break;
    }
    case VT_CY:
      hr = as_currency(v, &i), out->cyVal.int64 = i;
      break;
    case VT_DATE: {
      double d = 0;
      hr = as_date(v, &d), out->date = d;
      break;
    }
    case VT_BOOL: {
      bool b = false;
      hr = as_bool(v, &b), out->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    }
    case VT_BSTR: {
      std::string text;
      hr = as_text(v, flags, &text);
      if (SUCCEEDED(hr) && !(out->bstrVal = bstr_of(text))) hr = E_OUTOFMEMORY;
      break;
    }
    default:
      return DISP_E_BADVARTYPE;
  }
  if (FAILED(hr)) {
    // VariantInit is enough, as a failed conversion has stored nothing that needs freeing.
    VariantInit(out);
    return hr;
  }
  // The type is set last, so *out stays VT_EMPTY until its value is complete.
  out->vt = vt;
  return S_OK;
}

bool is_interface(VARTYPE vt) { return vt == VT_DISPATCH || vt == VT_UNKNOWN; }

// Conversion of a plain (non-reference) source into *out (empty on entry).
HRESULT convert(const VARIANT* src, USHORT flags, VARTYPE vt, VARIANT* out) {
  if (vt == VT_EMPTY) return S_OK;
  if ((src->vt & VT_ARRAY) || (vt & VT_ARRAY)) {
    // Arrays are never converted element by element; the element types must match too.
    if (src->vt != vt) return DISP_E_TYPEMISMATCH;
    return VariantCopy(out, src);
  }
  // Equal types skip read_value, so a NaN or an out-of-range date is copied unchanged and an
  // object is not asked for its value.
  if (src->vt == vt) return VariantCopy(out, src);
  if (is_interface(vt)) {
    if (src->vt == VT_EMPTY) {
      out->vt = vt, out->punkVal = nullptr;
      return S_OK;
    }
    if (!is_interface(src->vt)) return DISP_E_TYPEMISMATCH;
    if (!src->punkVal) {
      out->vt = vt, out->punkVal = nullptr;
      return S_OK;
    }
    void* itf = nullptr;
    // The reference gained here passes to *out, and VariantClear releases it later.
    HRESULT hr = src->punkVal->lpVtbl->QueryInterface(src->punkVal, vt == VT_DISPATCH ? &IID_IDispatch : &IID_IUnknown,
                                                      &itf);
    if (FAILED(hr)) return E_NOINTERFACE;
    out->vt = vt, out->punkVal = (IUnknown*)itf;
    return S_OK;
  }
  Value value;
  HRESULT hr = read_value(src, flags, &value, 0);
  if (FAILED(hr)) return hr;
  return write_value(value, flags, vt, out);
}

}  // namespace

HRESULT WINAPI VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID, USHORT wFlags,
                                   VARTYPE vt) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  // The mask strips VT_ARRAY, so an array of VARIANT is refused as a target as well.
  if ((vt & VT_BYREF) || (vt & VT_TYPEMASK) == VT_VARIANT) return DISP_E_BADVARTYPE;
  VARIANT plain, result;
  VariantInit(&plain);
  VariantInit(&result);
  HRESULT hr = VariantCopyInd(&plain, pvarSrc);
  if (SUCCEEDED(hr)) hr = convert(&plain, wFlags, vt, &result);
  // Freed before hr is tested, so both outcomes release the copy.
  VariantClear(&plain);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  // Only now is the destination, which may be the source, replaced.
  hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    // The destination could not be cleared, so the finished result has no owner and must be freed
    // here.
    VariantClear(&result);
    return hr;
  }
  // Ownership moves with the bytes; clearing result after this would free what the destination now
  // holds.
  memcpy(pvargDest, &result, sizeof result);
  return S_OK;
}

HRESULT WINAPI VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  return VariantChangeTypeEx(pvargDest, pvarSrc, LOCALE_SYSTEM_DEFAULT, wFlags, vt);
}
