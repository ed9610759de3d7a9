// Test support of the result-set tests: a result set of the test's own,
// its columns and cells given as plain records (strings and decimals as
// text, dates as "yyyy-mm-dd"); its references counted, from 1.
#pragma once

#include <stdio.h>

#include <vector>

#include "kvresultset.h"
#include "objbase.h"
#include "shdt.h"

namespace {

// Serves a result set from plain records through a hand-built interface table, so code that takes
// an IResultSet can run against known values. Calls arrive through kFakeTable with the interface
// pointer, fake() turns it back into the record, and the cell getters go through cell() for the
// range check. A null cell is a success, not an error: the object getters leave the out pointer
// null and the number getter sets its flag. The user must point iface.lpVtbl at the table before
// the first call.
struct FakeColumn {
  const char* name;  // null: a column without a name
  WORD type;
  ULONG size;
};
struct FakeCell {
  bool null;
  double number;
  const char* text;  // strings and decimals; dates as "yyyy-mm-dd"
};
struct FakeRows {
  // Must stay the first member: fake() casts the interface pointer straight back to the whole
  // record.
  IResultSet iface;
  LONG refs = 1;
  std::vector<FakeColumn> columns;
  std::vector<std::vector<FakeCell>> rows;
};
FakeRows* fake(IResultSet* r) { return reinterpret_cast<FakeRows*>(r); }
const FakeCell* cell(IResultSet* r, ULONG row, ULONG column) {
  FakeRows* f = fake(r);
  // Rows and columns count from 1. The column is checked against the column list, not against the
  // row itself, so each row needs as many cells as there are columns.
  if (row < 1 || row > f->rows.size() || column < 1 || column > f->columns.size()) return nullptr;
  return &f->rows[row - 1][column - 1];
}

HRESULT STDMETHODCALLTYPE FQuery(IResultSet* r, const IID* iid, void** out) {
  *out = nullptr;
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IResultSet)) return E_NOINTERFACE;
  ++fake(r)->refs;
  *out = r;
  return S_OK;
}
ULONG STDMETHODCALLTYPE FAddRef(IResultSet* r) { return static_cast<ULONG>(++fake(r)->refs); }
// Counts without freeing at zero, because the record belongs to the test; a balanced user leaves
// the count at 1.
ULONG STDMETHODCALLTYPE FRelease(IResultSet* r) { return static_cast<ULONG>(--fake(r)->refs); }
HRESULT STDMETHODCALLTYPE FRows(IResultSet* r, ULONG* out) {
  *out = static_cast<ULONG>(fake(r)->rows.size());
  return S_OK;
}
HRESULT STDMETHODCALLTYPE FColumns(IResultSet* r, ULONG* out) {
  *out = static_cast<ULONG>(fake(r)->columns.size());
  return S_OK;
}
HRESULT STDMETHODCALLTYPE FDescribe(IResultSet* r, ULONG c, IValueString** name, IValueString** text, WORD* type,
                                    ULONG* size, ULONG* reserved) {
  FakeRows* f = fake(r);
  if (c < 1 || c > f->columns.size()) return E_INVALIDARG;
  const FakeColumn& col = f->columns[c - 1];
  if (name) *name = nullptr;
  // A column without a name succeeds with a null name, which leaves the choice of a name to the
  // reader.
  if (name && col.name) CreateString(col.name, name);
  if (text) *text = nullptr;
  if (type) *type = col.type;
  if (size) *size = col.size;
  if (reserved) *reserved = 0;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE FString(IResultSet* r, ULONG row, ULONG c, IValueString** out) {
  const FakeCell* x = cell(r, row, c);
  if (!x) return E_INVALIDARG;
  *out = nullptr;
  return x->null ? S_OK : CreateString(x->text, out);
}
SH_TIME date_of(const char* text) {
  int y = 0, m = 0, d = 0;
  sscanf(text, "%d-%d-%d", &y, &m, &d);
  SH_TIME t{};
  // SH_TIME holds years since 1900 and months from 0: "2001-02-04" gives 101, 1, 4, and
  // "1899-12-29" gives -1, 11, 29.
  t.year = static_cast<int16_t>(y - 1900);
  t.month = static_cast<uint8_t>(m - 1);
  t.day = static_cast<uint8_t>(d);
  // Marks the value as a date without a time of day.
  t.hour = SH_NO_TIME;
  return t;
}
HRESULT STDMETHODCALLTYPE FDateTime(IResultSet*, ULONG, ULONG, IValueDateTime** out) {
  *out = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE FDate(IResultSet* r, ULONG row, ULONG c, IValueDate** out) {
  const FakeCell* x = cell(r, row, c);
  if (!x) return E_INVALIDARG;
  *out = nullptr;
  if (x->null) return S_OK;
  const SH_TIME t = date_of(x->text);
  return CreateDateFromPSH_TIME(&t, out);
}
HRESULT STDMETHODCALLTYPE FTime(IResultSet*, ULONG, ULONG, IValueTime** out) {
  *out = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE FNumber(IResultSet* r, ULONG row, ULONG c, double* out, ULONG* null) {
  const FakeCell* x = cell(r, row, c);
  if (!x) return E_INVALIDARG;
  *null = x->null ? 1 : 0;
  *out = x->null ? 0.0 : x->number;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE FDecimal(IResultSet* r, ULONG row, ULONG c, IValueDecimal** out) {
  const FakeCell* x = cell(r, row, c);
  if (!x) return E_INVALIDARG;
  *out = nullptr;
  return x->null ? S_OK : CreateDecimalFromLPTSTR(x->text, out);
}
HRESULT STDMETHODCALLTYPE FSet(IResultSet*, void*) { return E_NOTIMPL; }
// The entries stand in the order of the interface's slots.
const IResultSetVtbl kFakeTable = {FQuery,    FAddRef, FRelease, FRows,   FColumns,  FDescribe, FString,
                                   FDateTime, FDate,   FTime,    FNumber, FDecimal, FSet};

}  // namespace
