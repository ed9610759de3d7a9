// A disconnected ADO record set built from a result set: the columns
// described to the data factory of the local machine (through the data
// space), then one new record per row with each cell stored as the
// VARIANT of its column's value type.
#include <math.h>
#include <stdio.h>

#include <vector>

#include <objbase.h>
#include <windows.h>

#include "ole/ado_local.h"
#include "ole/api/kvolevariant.h"
#include "shdt.h"

namespace {

// The four-element description of one column: name, ADO type, size and
// nulls allowed.
HRESULT describe_column(IResultSet* source, ULONG c, VARIANT* column) {
  IValueString* name = nullptr;
  IValueString* text = nullptr;
  WORD type = 0;
  ULONG size = 0;
  HRESULT hr = source->lpVtbl->DescribeColumn(source, c, &name, &text, &type, &size, nullptr);
  SAFEARRAYBOUND bound{4, 0};
  SAFEARRAY* four = SUCCEEDED(hr) ? SafeArrayCreate(VT_VARIANT, 1, &bound) : nullptr;
  if (SUCCEEDED(hr) && !four) hr = E_OUTOFMEMORY;
  if (SUCCEEDED(hr)) {
    VARIANT parts[4];
    LPCSTR given = nullptr;
    char numbered[32];
    if (!name || FAILED(name->lpVtbl->GetText(name, &given)) || !given) {
      snprintf(numbered, sizeof numbered, "col%d", static_cast<int>(c));
      given = numbered;
    }
    parts[0].vt = VT_BSTR;
    parts[0].bstrVal = KVOLE_TextToBstr(given);
    parts[1].vt = VT_I2;
    parts[1].iVal = static_cast<SHORT>(KvValueTypeToAdoType(type));
    parts[2].vt = VT_I2;
    parts[2].iVal = static_cast<SHORT>(size);
    parts[3].vt = VT_BOOL;
    parts[3].boolVal = VARIANT_TRUE;
    if (!parts[0].bstrVal) hr = E_OUTOFMEMORY;
    for (LONG k = 0; SUCCEEDED(hr) && k < 4; ++k) hr = SafeArrayPutElement(four, &k, &parts[k]);
    VariantClear(&parts[0]);
  }
  if (name) name->lpVtbl->Release(name);
  if (text) text->lpVtbl->Release(text);
  if (FAILED(hr)) {
    if (four) SafeArrayDestroy(four);
    return hr;
  }
  column->vt = VT_ARRAY | VT_VARIANT;
  column->parray = four;
  return S_OK;
}

// The outer array of the column descriptions.
HRESULT describe_columns(IResultSet* source, ULONG count, VARIANT* out) {
  SAFEARRAYBOUND bound{count, 0};
  SAFEARRAY* outer = SafeArrayCreate(VT_VARIANT, 1, &bound);
  if (!outer) return E_OUTOFMEMORY;
  HRESULT hr = S_OK;
  for (ULONG c = 1; SUCCEEDED(hr) && c <= count; ++c) {
    VARIANT column;
    VariantInit(&column);
    hr = describe_column(source, c, &column);
    LONG at = static_cast<LONG>(c - 1);
    if (SUCCEEDED(hr)) hr = SafeArrayPutElement(outer, &at, &column);
    VariantClear(&column);
  }
  if (FAILED(hr)) {
    SafeArrayDestroy(outer);
    return hr;
  }
  out->vt = VT_ARRAY | VT_VARIANT;
  out->parray = outer;
  return S_OK;
}

// The data factory of the local machine, made by the data space.
HRESULT data_factory(IDispatch** out) {
  *out = nullptr;
  CLSID space_class;
  HRESULT hr = CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(u"RDS.DataSpace"), &space_class);
  IDispatch* space = nullptr;
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(&space_class, nullptr, CLSCTX_INPROC_SERVER, &IID_KvAdoDataSpace,
                          reinterpret_cast<void**>(&space));
  if (FAILED(hr)) return hr;
  VARIANT args[2], made;
  args[0].vt = VT_BSTR;
  args[0].bstrVal = SysAllocString(reinterpret_cast<LPCOLESTR>(u"RDSServer.DataFactory"));
  args[1].vt = VT_BSTR;
  args[1].bstrVal = SysAllocString(reinterpret_cast<LPCOLESTR>(u""));
  hr = KvAdoCall(space, "CreateObject", DISPATCH_METHOD, args, 2, &made);
  VariantClear(&args[0]);
  VariantClear(&args[1]);
  if (SUCCEEDED(hr)) {
    IUnknown* object = made.vt == VT_DISPATCH || made.vt == VT_UNKNOWN ? made.punkVal : nullptr;
    hr = object ? object->lpVtbl->QueryInterface(object, &IID_IDispatch, reinterpret_cast<void**>(out))
                : E_NOINTERFACE;
  }
  VariantClear(&made);
  space->lpVtbl->Release(space);
  return hr;
}

// The OLE date (a day fraction for a time) of a date, time or date-time.
double date_value(const SH_TIME& t) {
  double mjd = 0;
  shdtToMJDDate(&t, &mjd);
  return KvMJDToOleDate(mjd);
}
double time_value(const SH_TIME& t) {
  double fraction = 0;
  shdtToMJDTime(&t, &fraction);
  return fraction;
}
double datetime_value(const SH_TIME& t) {
  double mjd = 0, fraction = 0;
  shdtToMJDTimestamp(&t, &mjd, &fraction);
  return KvMJDToOleDate(mjd + fraction);
}

// A date-time kind of cell read with `get`, as a VT_R8 through `value`;
// *null set for a null cell.
template <typename V>
HRESULT time_cell(IResultSet* source, ULONG row, ULONG column,
                  HRESULT(STDMETHODCALLTYPE* get)(IResultSet*, ULONG, ULONG, V**),
                  HRESULT(KVAPI* copy)(V*, SH_TIME*), double (*value)(const SH_TIME&), VARIANT* v, ULONG* null) {
  V* d = nullptr;
  HRESULT hr = get(source, row, column, &d);
  *null = d == nullptr;
  SH_TIME t{};
  if (SUCCEEDED(hr) && d && SUCCEEDED(hr = copy(d, &t))) {
    v->vt = VT_R8;
    v->dblVal = value(t);
  }
  if (d) d->lpVtbl->Release(d);
  return hr;
}

// One cell of the source as the VARIANT of its value type.
HRESULT cell_variant(IResultSet* source, ULONG row, ULONG column, WORD type, VARIANT* v) {
  VariantInit(v);
  const IResultSetVtbl* op = source->lpVtbl;
  double number = 0;
  ULONG null = 0;
  HRESULT hr = S_OK;
  switch (type) {
    case KV_RS_TYPE_INTEGER: case KV_RS_TYPE_LONG: case KV_RS_TYPE_UINT: case KV_RS_TYPE_ULONG:
    case KV_RS_TYPE_REAL: case KV_RS_TYPE_NUMBER: case KV_RS_TYPE_BOOLEAN:
      hr = op->ItemNumber(source, row, column, &number, &null);
      if (FAILED(hr) || null) break;
      if (type == KV_RS_TYPE_REAL) {
        v->vt = VT_R4;
        v->fltVal = static_cast<float>(number);
      } else if (type == KV_RS_TYPE_NUMBER) {
        v->vt = VT_R8;
        v->dblVal = number;
      } else if (type == KV_RS_TYPE_BOOLEAN) {
        v->vt = VT_BOOL;
        v->boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      } else {
        v->vt = VT_I4;
        v->lVal = static_cast<LONG>(trunc(number));
      }
      break;
    case KV_RS_TYPE_DECIMAL: {
      IValueDecimal* d = nullptr;
      hr = op->ItemDecimal(source, row, column, &d);
      null = d == nullptr;
      if (SUCCEEDED(hr) && d) {
        v->vt = VT_R8;
        hr = d->lpVtbl->ToDouble(d, &v->dblVal);
      }
      if (d) d->lpVtbl->Release(d);
      break;
    }
    case KV_RS_TYPE_CHAR: {
      IValueString* s = nullptr;
      hr = op->ItemString(source, row, column, &s);
      null = s == nullptr;
      LPCSTR text = nullptr;
      if (SUCCEEDED(hr) && s && SUCCEEDED(hr = s->lpVtbl->GetText(s, &text))) {
        v->vt = VT_BSTR;
        v->bstrVal = KVOLE_TextToBstr(text ? text : "");
        if (!v->bstrVal) hr = E_OUTOFMEMORY;
      }
      if (s) s->lpVtbl->Release(s);
      break;
    }
    case KV_RS_TYPE_DATE:
      hr = time_cell(source, row, column, op->ItemDate, CopyDateToPSH_TIME, date_value, v, &null);
      break;
    case KV_RS_TYPE_TIME:
      hr = time_cell(source, row, column, op->ItemTime, CopyTimeToPSH_TIME, time_value, v, &null);
      break;
    case KV_RS_TYPE_DATETIME:
      hr = time_cell(source, row, column, op->ItemDateTime, CopyDateTimeToPSH_TIME, datetime_value, v, &null);
      break;
    case KV_RS_TYPE_BLOB:
      return S_OK;  // a blob's field stays empty: blobs are not copied
    default:
      return E_FAIL;  // no VARIANT form (any, unknown codes)
  }
  if (SUCCEEDED(hr) && null) {
    VariantClear(v);
    v->vt = VT_NULL;
  }
  return hr;
}

// Stores one cell of the source as the value of the field of its column.
HRESULT KvAdoPutCell(IDispatch* recordset, ULONG row, ULONG column, WORD type, IResultSet* source) {
  VARIANT value;
  HRESULT hr = cell_variant(source, row, column, type, &value);
  VARIANT fields, index, field, ignored;
  VariantInit(&fields);
  VariantInit(&field);
  if (SUCCEEDED(hr)) hr = KvAdoCall(recordset, "Fields", DISPATCH_PROPERTYGET, nullptr, 0, &fields);
  if (SUCCEEDED(hr) && fields.vt != VT_DISPATCH) hr = E_NOINTERFACE;
  if (SUCCEEDED(hr)) {
    index.vt = VT_I2;
    index.iVal = static_cast<SHORT>(column - 1);
    hr = KvAdoCall(fields.pdispVal, "Item", DISPATCH_PROPERTYGET, &index, 1, &field);
  }
  if (SUCCEEDED(hr) && field.vt != VT_DISPATCH) hr = E_NOINTERFACE;
  if (SUCCEEDED(hr)) hr = KvAdoCall(field.pdispVal, "Value", DISPATCH_PROPERTYPUT, &value, 1, &ignored);
  VariantClear(&field);
  VariantClear(&fields);
  VariantClear(&value);
  return hr;
}

}  // namespace

HRESULT KvAdoCreateRecordset(IResultSet* source, IDispatch** out) {
  *out = nullptr;
  ULONG count = 0;
  HRESULT hr = source->lpVtbl->ColumnCount(source, &count);
  if (FAILED(hr)) return hr;
  hr = CoInitialize(nullptr);
  if (FAILED(hr)) return hr;
  VARIANT columns;
  VariantInit(&columns);
  hr = describe_columns(source, count, &columns);
  IDispatch* factory = nullptr;
  if (SUCCEEDED(hr)) hr = data_factory(&factory);
  VARIANT made;
  VariantInit(&made);
  if (SUCCEEDED(hr)) hr = KvAdoCall(factory, "CreateRecordSet", DISPATCH_METHOD, &columns, 1, &made);
  if (SUCCEEDED(hr)) {
    IUnknown* object = made.vt == VT_DISPATCH || made.vt == VT_UNKNOWN ? made.punkVal : nullptr;
    if (!object ||
        FAILED(object->lpVtbl->QueryInterface(object, &IID_KvAdoRecordset, reinterpret_cast<void**>(out))))
      hr = E_NOINTERFACE;
  }
  VariantClear(&made);
  VariantClear(&columns);
  if (factory) factory->lpVtbl->Release(factory);
  CoUninitialize();
  return hr;
}

HRESULT KvAdoFillRows(IDispatch* recordset, IResultSet* source) {
  ULONG columns = 0, rows = 0;
  HRESULT hr = source->lpVtbl->ColumnCount(source, &columns);
  std::vector<WORD> types(columns + 1, 0);
  for (ULONG c = 1; SUCCEEDED(hr) && c <= columns; ++c)
    hr = source->lpVtbl->DescribeColumn(source, c, nullptr, nullptr, &types[c], nullptr, nullptr);
  if (SUCCEEDED(hr)) hr = source->lpVtbl->RowCount(source, &rows);
  for (ULONG r = 1; SUCCEEDED(hr) && r <= rows; ++r) {
    VARIANT omitted[2], ignored;
    for (VARIANT& o : omitted) {
      o.vt = VT_ERROR;
      o.scode = DISP_E_PARAMNOTFOUND;
    }
    hr = KvAdoCall(recordset, "AddNew", DISPATCH_METHOD, omitted, 2, &ignored);
    VariantClear(&ignored);
    for (ULONG c = 1; SUCCEEDED(hr) && c <= columns; ++c) hr = KvAdoPutCell(recordset, r, c, types[c], source);
  }
  return hr;
}
