// The ADO adapter: the result-set interface served from a record set held
// by the adapter. Every read positions the record set absolutely from its
// first record and reads the field's value; the column's ADO type decides
// which getters serve it.
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <winnls.h>

#include <string>

#include <objbase.h>
#include <windows.h>

#include "ole/ado_local.h"
#include "ole/api/kvolevariant.h"
#include "shdec.h"
#include "shdt.h"

// {0000054F-0000-0010-8000-00AA006D2EA4}
const IID IID_KvAdoRecordset = {0x0000054F, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
// {BD96C556-65A3-11D0-983A-00C04FC29E34}
const IID IID_KvAdoDataSpace = {0xBD96C556, 0x65A3, 0x11D0, {0x98, 0x3A, 0x00, 0xC0, 0x4F, 0xC2, 0x9E, 0x34}};
// {7E2B4C10-93A5-4D6F-8B21-5C0E3A9D7F41}
const IID IID_KvAdoResultSet = {0x7E2B4C10, 0x93A5, 0x4D6F, {0x8B, 0x21, 0x5C, 0x0E, 0x3A, 0x9D, 0x7F, 0x41}};

namespace {

// Used to look up member names; the calls themselves run under the user's default locale.
constexpr LCID kSystemLocale = 0x0800;

// Valid because the adapter's table begins with the result-set operations, so one pointer serves
// as both interfaces.
KvAdoResultSet* self_of(IResultSet* r) { return reinterpret_cast<KvAdoResultSet*>(r); }

// A variant's value in another type (a copy; the source stays).
HRESULT as_type(VARIANT* v, VARTYPE type, VARIANT* out) {
  // Initialized before the conversion, so a caller may clear the result even when the conversion
  // fails.
  VariantInit(out);
  return VariantChangeType(out, v, 0, type);
}

// The text of a wide string in the ANSI code page.
std::string ansi(BSTR text) {
  if (!text) return {};
  // The length is passed explicitly, so the byte count has no terminator in it and fits the string
  // exactly. The first call measures, the second fills.
  const int wide = static_cast<int>(SysStringLen(text));
  const int n = WideCharToMultiByte(CP_ACP, 0, text, wide, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, text, wide, &out[0], n, nullptr, nullptr);
  return out;
}

// Reads a property and converts it to a long, whatever integer type the provider used. On failure
// *out keeps its value, so callers set it to 0 beforehand.
HRESULT get_long(IDispatch* object, const char* name, LONG* out) {
  VARIANT v, n;
  HRESULT hr = KvAdoCall(object, name, DISPATCH_PROPERTYGET, nullptr, 0, &v);
  if (SUCCEEDED(hr)) hr = as_type(&v, VT_I4, &n);
  VariantClear(&v);
  if (SUCCEEDED(hr)) *out = n.lVal;
  return hr;
}

HRESULT get_object(IDispatch* object, const char* name, VARIANT* args, UINT count, IDispatch** out) {
  *out = nullptr;
  VARIANT v;
  HRESULT hr = KvAdoCall(object, name, DISPATCH_PROPERTYGET, args, count, &v);
  // A call may succeed and still return no object, such as an empty variant; that is turned into a
  // failure, so success means a usable pointer.
  if (SUCCEEDED(hr) && (v.vt != VT_DISPATCH || !v.pdispVal)) hr = E_NOINTERFACE;
  if (SUCCEEDED(hr)) {
    *out = v.pdispVal;
    // The caller's reference must be added before VariantClear, which drops the one held by the
    // variant.
    v.pdispVal->lpVtbl->AddRef(v.pdispVal);
  }
  VariantClear(&v);
  return hr;
}

// The field of a column (checked against the field count: E_INVALIDARG).
HRESULT field_of(IDispatch* recordset, ULONG column, IDispatch** field) {
  *field = nullptr;
  IDispatch* fields = nullptr;
  HRESULT hr = get_object(recordset, "Fields", nullptr, 0, &fields);
  LONG count = 0;
  if (SUCCEEDED(hr)) hr = get_long(fields, "Count", &count);
  // The unsigned subtraction covers both ends: with 4 fields, column 5 gives 4 and fails, and
  // column 0 wraps to 4294967295 and fails too.
  if (SUCCEEDED(hr) && !(column - 1 < static_cast<ULONG>(count))) hr = E_INVALIDARG;
  if (SUCCEEDED(hr)) {
    VARIANT index;
    index.vt = VT_I2;
    // ADO numbers its fields from 0.
    index.iVal = static_cast<SHORT>(column - 1);
    hr = get_object(fields, "Item", &index, 1, field);
  }
  if (fields) fields->lpVtbl->Release(fields);
  return hr;
}

// The getters and the ADO types each serves.
enum class Kind { kString, kDateTime, kDate, kTime, kDouble, kDecimal };
// Numbers also cover integers and booleans (11). A type may be known to ADO and still be served by
// no getter, as 7 is, and a column of type 5 is served as a number, not as a decimal.
bool serves(Kind kind, uint16_t t) {
  switch (kind) {
    case Kind::kString: return t == 129 || t == 130 || (t >= 200 && t <= 203);
    case Kind::kDateTime: return t == 135;
    case Kind::kDate: return t == 133;
    case Kind::kTime: return t == 134;
    case Kind::kDouble: return t == 2 || t == 3 || t == 4 || t == 5 || t == 11 || (t >= 16 && t <= 19);
    case Kind::kDecimal: return t == 6 || t == 14 || t == 131;
  }
  return false;
}

// The steps every getter shares: the record set held, the row and column
// in range, the column of the getter's kind, the record set positioned at
// the row, and the field's value into *value with the column's ADO type.
// E_FAIL for a type ADO does not define (*clear is then set: the getter
// clears its out value).
HRESULT read_cell(KvAdoResultSet* self, ULONG row, ULONG column, Kind kind, VARIANT* value, uint16_t* type,
                  bool* clear) {
  // Done before the first return, so the getters can clear the value on every path.
  VariantInit(value);
  *clear = false;
  if (!self->recordset) return E_POINTER;
  LONG records = 0;
  HRESULT hr = get_long(self->recordset, "RecordCount", &records);
  if (FAILED(hr)) return hr;
  // Row 0 passes here as well; it becomes offset -1 in the Move below, and the record set's own
  // answer is returned.
  if (row > static_cast<ULONG>(records)) return E_INVALIDARG;  // -1 (unknown) admits every row
  IDispatch* field = nullptr;
  hr = field_of(self->recordset, column, &field);
  LONG ado_type = 0;
  if (SUCCEEDED(hr)) hr = get_long(field, "Type", &ado_type);
  *type = static_cast<uint16_t>(ado_type);
  if (SUCCEEDED(hr) && !serves(kind, *type)) {
    // A known type asked for through the wrong getter leaves the caller's out value alone; an
    // unknown type has it cleared.
    hr = KvAdoTypeIsKnown(*type) ? E_INVALIDARG : E_FAIL;
    *clear = hr == E_FAIL;
  }
  if (SUCCEEDED(hr)) {
    // Positions from the first record and not from the current one, so reads may come in any
    // order: row 3 is offset 2. The arguments stand in call order, since KvAdoCall reverses them.
    VARIANT move[2];
    move[0].vt = VT_I4;
    move[0].lVal = static_cast<LONG>(row - 1);
    move[1].vt = VT_I2;
    move[1].iVal = 1;  // adBookmarkFirst
    VARIANT ignored;
    hr = KvAdoCall(self->recordset, "Move", DISPATCH_METHOD, move, 2, &ignored);
    VariantClear(&ignored);
  }
  // The field was fetched before the Move, but its Value is that of the current record, so it must
  // be read after it.
  if (SUCCEEDED(hr)) hr = KvAdoCall(field, "Value", DISPATCH_PROPERTYGET, nullptr, 0, value);
  if (field) field->lpVtbl->Release(field);
  return hr;
}

// The OLE date of a value as a Modified Julian Day number.
HRESULT mjd_of(VARIANT* value, double* mjd) {
  VARIANT d;
  const HRESULT hr = as_type(value, VT_DATE, &d);
  if (SUCCEEDED(hr)) *mjd = KvOleDateToMJD(d.date);
  return hr;
}

// The frame of the getters that return objects: read_cell checks and reads, and `make` turns a
// value that is not null into the object. A null cell gives S_OK with *out null.
template <typename Out, typename Make>
HRESULT object_getter(IResultSet* r, ULONG row, ULONG column, Kind kind, Out** out, Make make) {
  VARIANT value;
  uint16_t type = 0;
  bool clear = false;
  HRESULT hr = read_cell(self_of(r), row, column, kind, &value, &type, &clear);
  if (clear && out) *out = nullptr;
  // With a null out pointer the checks and the read still run and their result is returned; just
  // the making of the object is skipped.
  if (FAILED(hr) || !out) {
    VariantClear(&value);
    return hr;
  }
  *out = nullptr;
  if (value.vt != VT_NULL) hr = make(&value, out);
  VariantClear(&value);
  return hr;
}

// ---- The thirteen operations ----

HRESULT STDMETHODCALLTYPE Query(IResultSet* r, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualGUID(iid, &IID_IUnknown) || IsEqualGUID(iid, &IID_IResultSet) || IsEqualGUID(iid, &IID_KvAdoResultSet)) {
    // The reference handed out belongs to the caller, who must release it.
    InterlockedIncrement(&self_of(r)->refs);
    *out = r;
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE AddRef(IResultSet* r) { return static_cast<ULONG>(InterlockedIncrement(&self_of(r)->refs)); }
ULONG STDMETHODCALLTYPE Release(IResultSet* r) {
  KvAdoResultSet* self = self_of(r);
  const LONG left = InterlockedDecrement(&self->refs);
  // The last release frees the adapter through its own table. The count was copied to a local
  // first, because the object no longer exists at the return.
  if (left == 0) self->lpVtbl->Destroy(self);
  return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE RowCount(IResultSet* r, ULONG* out) {
  KvAdoResultSet* self = self_of(r);
  LONG n = 0;
  // An adapter without a record set counts as empty: S_OK and 0 rows, where the cell getters
  // answer E_POINTER.
  const HRESULT hr = self->recordset ? get_long(self->recordset, "RecordCount", &n) : S_OK;
  // An unknown count of -1 comes out as 4294967295, so a caller must not take the number as a loop
  // bound unchecked.
  if (SUCCEEDED(hr) && out) *out = static_cast<ULONG>(n);
  return hr;
}

HRESULT STDMETHODCALLTYPE ColumnCount(IResultSet* r, ULONG* out) {
  KvAdoResultSet* self = self_of(r);
  LONG n = 0;
  HRESULT hr = S_OK;
  if (self->recordset) {
    IDispatch* fields = nullptr;
    hr = get_object(self->recordset, "Fields", nullptr, 0, &fields);
    // Fields and Count are two separate calls; the field collection is released whether or not the
    // second succeeds.
    if (SUCCEEDED(hr)) hr = get_long(fields, "Count", &n);
    if (fields) fields->lpVtbl->Release(fields);
  }
  if (SUCCEEDED(hr) && out) *out = static_cast<ULONG>(n);
  return hr;
}

HRESULT STDMETHODCALLTYPE Describe(IResultSet* r, ULONG column, IValueString** name, IValueString** text, WORD* type,
                                   ULONG* size, ULONG* reserved) {
  KvAdoResultSet* self = self_of(r);
  // Unlike the two counts, a description needs a column to describe, so an adapter without a
  // record set is an error here.
  if (!self->recordset) return E_POINTER;
  IDispatch* field = nullptr;
  HRESULT hr = field_of(self->recordset, column, &field);
  // Each out pointer may be null, and its property is then not asked for. The steps run in the
  // order type, name, text, size, and a failure stops the ones after it.
  if (SUCCEEDED(hr) && type) {
    LONG ado_type = 0;
    hr = get_long(field, "Type", &ado_type);
    if (SUCCEEDED(hr)) *type = KvAdoTypeToValueType(static_cast<uint16_t>(ado_type));
  }
  if (SUCCEEDED(hr) && name) {
    VARIANT v;
    hr = KvAdoCall(field, "Name", DISPATCH_PROPERTYGET, nullptr, 0, &v);
    VARIANT b;
    if (SUCCEEDED(hr)) hr = as_type(&v, VT_BSTR, &b);
    if (SUCCEEDED(hr)) hr = CreateString(ansi(b.bstrVal).c_str(), name);
    VariantClear(&b);
    VariantClear(&v);
  }
  if (SUCCEEDED(hr)) {
    if (text) *text = nullptr;
    LONG defined = 0;
    if (size) hr = get_long(field, "DefinedSize", &defined);
    // Keeps the low 16 bits of the size: 10 stays 10, and 65546 becomes 10 as well.
    if (SUCCEEDED(hr) && size) *size = static_cast<ULONG>(defined) & 0xFFFFu;
  }
  if (reserved) *reserved = 0;
  if (field) field->lpVtbl->Release(field);
  return hr;
}

HRESULT STDMETHODCALLTYPE ItemString(IResultSet* r, ULONG row, ULONG column, IValueString** out) {
  // read_cell has already limited the column to the text types; the value then goes through a BSTR
  // to the ANSI code page.
  return object_getter(r, row, column, Kind::kString, out, [](VARIANT* v, IValueString** o) {
    VARIANT b;
    HRESULT hr = as_type(v, VT_BSTR, &b);
    if (SUCCEEDED(hr)) hr = CreateString(ansi(b.bstrVal).c_str(), o);
    VariantClear(&b);
    return hr;
  });
}

// The date-time kinds: the OLE date as a Modified Julian Day number, put
// into an SH_TIME by `fill` and made a value object by `make`.
template <typename Out>
HRESULT time_getter(IResultSet* r, ULONG row, ULONG column, Kind kind, Out** out, void (*fill)(SH_TIME*, double),
                    HRESULT(KVAPI* make)(const SH_TIME*, Out**)) {
  // Capturing by reference is sound because object_getter runs the lambda before it returns.
  return object_getter(r, row, column, kind, out, [&](VARIANT* v, Out** o) {
    double mjd = 0;
    const HRESULT hr = mjd_of(v, &mjd);
    if (FAILED(hr)) return hr;
    // Zeroed first, so whatever `fill` leaves unset is 0.
    SH_TIME t{};
    fill(&t, mjd);
    return make(&t, o);
  });
}
void fill_datetime(SH_TIME* t, double mjd) { shMJDTimestampTodt(t, floor(mjd), mjd - floor(mjd)); }
void fill_date(SH_TIME* t, double mjd) { shMJDDateTodt(t, mjd); }
// Passes the fraction alone, so the day stored with a time value has no effect.
void fill_time(SH_TIME* t, double mjd) { shMJDTimeTodt(t, mjd - floor(mjd)); }

// Kind, fill function and maker belong together: the kind admits one ADO type, 135 here, 133 for
// dates and 134 for times.
HRESULT STDMETHODCALLTYPE ItemDateTime(IResultSet* r, ULONG row, ULONG column, IValueDateTime** out) {
  return time_getter(r, row, column, Kind::kDateTime, out, fill_datetime, CreateDateTimeFromPSH_TIME);
}
HRESULT STDMETHODCALLTYPE ItemDate(IResultSet* r, ULONG row, ULONG column, IValueDate** out) {
  return time_getter(r, row, column, Kind::kDate, out, fill_date, CreateDateFromPSH_TIME);
}
HRESULT STDMETHODCALLTYPE ItemTime(IResultSet* r, ULONG row, ULONG column, IValueTime** out) {
  return time_getter(r, row, column, Kind::kTime, out, fill_time, CreateTimeFromPSH_TIME);
}

HRESULT STDMETHODCALLTYPE ItemNumber(IResultSet* r, ULONG row, ULONG column, double* out, ULONG* null) {
  // Cleared first, so the flag is 0 on failure as well; 1 means that the cell was read and is
  // null.
  if (null) *null = 0;
  VARIANT value;
  uint16_t type = 0;
  bool clear = false;
  HRESULT hr = read_cell(self_of(r), row, column, Kind::kDouble, &value, &type, &clear);
  if (clear && out) *out = 0.0;
  if (FAILED(hr)) {
    VariantClear(&value);
    return hr;
  }
  double number = 0.0;
  if (value.vt == VT_NULL) {
    if (null) *null = 1;
  } else {
    VARIANT n;
    // Converts according to the column's type, not the variant's: 4 as a float, 5 as a double, 11
    // as a boolean, so true reads -1, and the remaining integer types as a long.
    const VARTYPE as = type == 4 ? VT_R4 : type == 5 ? VT_R8 : type == 11 ? VT_BOOL : VT_I4;
    hr = as_type(&value, as, &n);
    if (SUCCEEDED(hr))
      number = as == VT_R4 ? n.fltVal : as == VT_R8 ? n.dblVal : as == VT_BOOL ? n.boolVal : n.lVal;
  }
  VariantClear(&value);
  // A failed conversion leaves the caller's number as it was; a null cell gives 0.0.
  if (SUCCEEDED(hr) && out) *out = number;
  return hr;
}

HRESULT STDMETHODCALLTYPE ItemDecimal(IResultSet* r, ULONG row, ULONG column, IValueDecimal** out) {
  // Goes through text, since the decimal is parsed from characters: the value becomes a BSTR, then
  // ANSI text, then an SH_DEC. Text that does not parse gives DISP_E_TYPEMISMATCH.
  return object_getter(r, row, column, Kind::kDecimal, out, [](VARIANT* v, IValueDecimal** o) {
    VARIANT b;
    HRESULT hr = as_type(v, VT_BSTR, &b);
    SH_DEC d{};
    if (SUCCEEDED(hr) && !ConvAsciiToDecimal(&d, ansi(b.bstrVal).c_str())) hr = DISP_E_TYPEMISMATCH;
    VariantClear(&b);
    return SUCCEEDED(hr) ? CreateDecimalFromPSH_DEC(&d, o) : hr;
  });
}

// Builds a new record set from the source and copies its rows.
HRESULT STDMETHODCALLTYPE SetResultSet(IResultSet* r, void* argument) {
  KvAdoResultSet* self = self_of(r);
  auto* source = static_cast<IResultSet*>(argument);
  // The old record set goes first, so after a null source or a failed creation the adapter no
  // longer holds the previous one.
  if (self->recordset) self->recordset->lpVtbl->Release(self->recordset);
  self->recordset = nullptr;
  if (!source) return E_POINTER;
  HRESULT hr = KvAdoCreateRecordset(source, &self->recordset);
  // If the filling fails, the set built so far stays with the adapter until it is replaced or the
  // adapter is destroyed; KvResultSetToRecordset relies on the latter.
  if (SUCCEEDED(hr)) hr = KvAdoFillRows(self->recordset, source);
  return hr;
}

// ---- The adapter's own ----

void STDMETHODCALLTYPE Destroy(KvAdoResultSet* self) {
  if (self->recordset) self->recordset->lpVtbl->Release(self->recordset);
  // Pairs with the calloc in KvAdoNewResultSet.
  free(self);
}

HRESULT STDMETHODCALLTYPE GetRecordSet(KvAdoResultSet* self, IDispatch** out) {
  // *out is an input too: it must hold null or a counted reference, which is released here. If it
  // is the adapter's own set, the adapter's reference keeps that alive until the AddRef below.
  if (*out) (*out)->lpVtbl->Release(*out);
  *out = self->recordset;
  if (*out) (*out)->lpVtbl->AddRef(*out);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE SetRecordSet(KvAdoResultSet* self, IUnknown* recordset) {
  // The held set is released before the new one is queried, so the caller must own a reference to
  // the set it passes in.
  if (self->recordset) self->recordset->lpVtbl->Release(self->recordset);
  self->recordset = nullptr;
  if (!recordset) return E_POINTER;
  // QueryInterface adds the reference the adapter keeps, which Destroy or the next replacement
  // releases.
  return recordset->lpVtbl->QueryInterface(recordset, &IID_IDispatch, reinterpret_cast<void**>(&self->recordset));
}

HRESULT STDMETHODCALLTYPE GetDispatch(KvAdoResultSet* self, IDispatch** out) {
  *out = nullptr;
  // Differs from GetRecordSet in two ways: the old content of *out is overwritten without a
  // release, and a missing record set is an error, not a null result.
  if (!self->recordset) return E_POINTER;
  return self->recordset->lpVtbl->QueryInterface(self->recordset, &IID_IDispatch, reinterpret_cast<void**>(out));
}

// The result-set operations must stay first and in slot order, as the casts between the two
// interfaces depend on it.
const KvAdoResultSetVtbl kTable = {
    {Query, AddRef, Release, RowCount, ColumnCount, Describe, ItemString, ItemDateTime, ItemDate, ItemTime,
     ItemNumber, ItemDecimal, SetResultSet},
    Destroy,
    GetRecordSet,
    SetRecordSet,
    GetDispatch,
};

}  // namespace

KvAdoResultSet* KvAdoNewResultSet(void) {
  // Zeroed memory gives a count of 0 and no record set. The caller must AddRef before using or
  // releasing the adapter; null means that memory ran out.
  auto* made = static_cast<KvAdoResultSet*>(calloc(1, sizeof(KvAdoResultSet)));
  if (made) made->lpVtbl = &kTable;
  return made;
}

HRESULT KvAdoCall(IDispatch* object, const char* name, WORD flags, VARIANT* args, UINT count, VARIANT* result) {
  // Done before anything can fail, so callers may clear the result whatever the return value.
  if (result) VariantInit(result);
  OLECHAR wide[64];
  size_t n = 0;
  // Widens ASCII member names and stops at 63 characters, which leaves room for the terminator.
  for (; name[n] && n + 1 < sizeof wide / sizeof wide[0]; ++n) wide[n] = static_cast<OLECHAR>(name[n]);
  wide[n] = 0;
  LPOLESTR names[1] = {wide};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = object->lpVtbl->GetIDsOfNames(object, &IID_NULL, names, 1, kSystemLocale, &id);
  if (FAILED(hr)) return hr;
  // The arguments stand last first.
  VARIANT reversed[4];
  if (count > 4) return E_INVALIDARG;
  // Automation expects the last argument first: Move with offset 2 and start 1 is sent as 1, 2.
  // These are flat copies, so the caller still owns and clears the originals.
  for (UINT k = 0; k < count; ++k) reversed[k] = args[count - 1 - k];
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{count ? reversed : nullptr, nullptr, count, 0};
  // A property put must name its value argument with DISPID_PROPERTYPUT, and it returns nothing,
  // so no result pointer is passed below.
  if (flags & DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &put;
    params.cNamedArgs = 1;
  }
  return object->lpVtbl->Invoke(object, id, &IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                (flags & DISPATCH_PROPERTYPUT) ? nullptr : result, nullptr, nullptr);
}

HRESULT KvResultSetToRecordset(IResultSet* source, IDispatch** out) {
  // The caller must set *out to null or to a reference it gives up; an uninitialized pointer would
  // be released here.
  if (*out) (*out)->lpVtbl->Release(*out);
  *out = nullptr;
  if (!source) return E_POINTER;
  KvAdoResultSet* adapter = nullptr;
  // This adapter's own identifier tells it from other result sets; an adapter's record set is
  // handed on without copying a row.
  if (SUCCEEDED(source->lpVtbl->QueryInterface(source, &IID_KvAdoResultSet, reinterpret_cast<void**>(&adapter)))) {
    const HRESULT hr = adapter->lpVtbl->GetRecordSet(adapter, out);
    // Gives back the reference added by QueryInterface; the record set has one of its own by now.
    adapter->lpVtbl->results.Release(reinterpret_cast<IResultSet*>(adapter));
    return hr;
  }
  KvAdoResultSet* temporary = KvAdoNewResultSet();
  if (!temporary) return E_OUTOFMEMORY;
  auto* as_results = reinterpret_cast<IResultSet*>(temporary);
  // Raises the count from 0 to 1, so that the Release below destroys the temporary adapter.
  as_results->lpVtbl->AddRef(as_results);
  // This slot is where the adapter's table puts SetResultSet, which builds the record set and
  // copies the rows.
  HRESULT hr = as_results->lpVtbl->Unsupported(as_results, source);
  if (SUCCEEDED(hr)) hr = temporary->lpVtbl->GetRecordSet(temporary, out);
  // Drops the adapter's reference to the set. After success the caller's reference keeps the set
  // alive; after a failure a partly filled set goes with the adapter, and *out stays null.
  as_results->lpVtbl->Release(as_results);
  return hr;
}
