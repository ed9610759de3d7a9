// Result sets and ADO record sets: a result set crosses into a record set
// built by the data factory of kvtestado.dll, and the adapter over that
// record set reads the same values back; the adapter's range, kind and
// null answers; the type maps and the date form.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "ado_rows_fixture.h"
#include "class_registry.h"
#include "kvtestado.h"
#include "objbase.h"
#include "ole/ado_local.h"
#include "shdt.h"

#ifndef KVTESTADO_LIBRARY
#error "the test program is built without the path of kvtestado.dll"
#endif

namespace {

// ---- Helpers ----

std::string recorded(const char* entry) {
  auto read = server_entry<KvTestAdoRecordFn>(KVTESTADO_LIBRARY, entry);
  // A missing entry gives a marker text, so the comparison in the test fails and shows which entry
  // was not found.
  if (!read) return "<no " + std::string(entry) + ">";
  // Zero-filled, so the text is an empty string if the entry writes nothing.
  char text[512] = {};
  read(text, sizeof text);
  return text;
}
LONG live_objects() {
  auto live = server_entry<KvTestAdoLiveObjectsFn>(KVTESTADO_LIBRARY, KVTESTADO_LIVE_OBJECTS);
  // -1 differs from the 0 that TearDown expects, so a missing entry fails the test instead of
  // passing as no objects left.
  return live ? live() : -1;
}
std::string text_of(IValueString* s) {
  LPCSTR t = nullptr;
  // A null object, a failed call and a null text all read the same, so a null cell can be compared
  // as a plain string.
  if (!s || FAILED(s->lpVtbl->GetText(s, &t)) || !t) return "<null>";
  return t;
}

// The cast holds because the adapter's table begins with the thirteen result-set operations, so
// either table type finds them at the same offsets.
IResultSet* as_results(KvAdoResultSet* a) { return reinterpret_cast<IResultSet*>(a); }

class AdoRecordSets : public ::testing::Test {
 protected:
  void SetUp() override {
    // SUCCEEDED also admits S_FALSE, the answer on a thread where COM is already initialized; that
    // call too must be matched by CoUninitialize.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    // The wrapper stops SetUp when an assertion inside the helper fails; a fatal failure there
    // would otherwise return from the helper alone.
    ASSERT_NO_FATAL_FAILURE(
        register_inproc_class(KVTESTADO_DATASPACE_CLSID_TEXT, KVTESTADO_LIBRARY, KVTESTADO_DATASPACE_PROGID));
    ASSERT_NO_FATAL_FAILURE(
        register_inproc_class(KVTESTADO_FACTORY_CLSID_TEXT, KVTESTADO_LIBRARY, KVTESTADO_FACTORY_PROGID));
    // The source starts with one reference, the fixture's own, which TearDown expects to find
    // again.
    source_.iface.lpVtbl = &kFakeTable;
  }
  // The order matters: the adapters and record sets are released first, then the live objects are
  // counted, and COM is closed last, since the count comes from the library that COM loaded for
  // these objects.
  void TearDown() override {
    for (KvAdoResultSet* a : adapters_) as_results(a)->lpVtbl->Release(as_results(a));
    for (IDispatch* d : recordsets_) d->lpVtbl->Release(d);
    EXPECT_EQ(0, live_objects()) << "every record set, field and factory let go";
    EXPECT_EQ(1, source_.refs) << "the source's references given back";
    CoUninitialize();
  }
  // An adapter (counted; released by the test) holding the record set.
  KvAdoResultSet* adapter_over(IDispatch* recordset) {
    // A new adapter starts with a count of 0. The AddRef makes it 1, so that the single Release in
    // TearDown reaches 0 and destroys it.
    KvAdoResultSet* a = KvAdoNewResultSet();
    as_results(a)->lpVtbl->AddRef(as_results(a));
    adapters_.push_back(a);
    if (recordset) {
      // The adapter takes its own reference through QueryInterface; the test's reference stays
      // where it was.
      EXPECT_EQ(S_OK, a->lpVtbl->SetRecordSet(a, reinterpret_cast<IUnknown*>(recordset)));
    }
    return a;
  }
  // Takes over the caller's reference and releases it in TearDown. Null is passed through
  // unrecorded, so a failed creation can be kept without a check.
  IDispatch* keep(IDispatch* d) {
    if (d) recordsets_.push_back(d);
    return d;
  }
  // A record set made by the factory from (name, ADO type) columns, with
  // one row of the given values.
  IDispatch* direct(std::vector<std::pair<const char*, SHORT>> columns, std::vector<VARIANT> row) {
    // The factory takes an array with one element for each column, and each element is itself an
    // array of four: name, ADO type, size and a true flag.
    SAFEARRAYBOUND outer_bound{static_cast<ULONG>(columns.size()), 0};
    SAFEARRAY* outer = SafeArrayCreate(VT_VARIANT, 1, &outer_bound);
    for (LONG c = 0; c < static_cast<LONG>(columns.size()); ++c) {
      SAFEARRAYBOUND b{4, 0};
      SAFEARRAY* four = SafeArrayCreate(VT_VARIANT, 1, &b);
      VARIANT parts[4];
      parts[0].vt = VT_BSTR;
      // Widens byte by byte, which is right for ASCII names.
      std::u16string wide(columns[c].first, columns[c].first + strlen(columns[c].first));
      parts[0].bstrVal = SysAllocString(reinterpret_cast<LPCOLESTR>(wide.c_str()));
      parts[1].vt = VT_I2;
      parts[1].iVal = columns[c].second;
      parts[2].vt = VT_I2;
      parts[2].iVal = 8;
      parts[3].vt = VT_BOOL;
      parts[3].boolVal = VARIANT_TRUE;
      for (LONG k = 0; k < 4; ++k) SafeArrayPutElement(four, &k, &parts[k]);
      // SafeArrayPutElement copies the string, so the original is freed here. The other three
      // parts own no memory.
      VariantClear(&parts[0]);
      VARIANT column;
      column.vt = VT_ARRAY | VT_VARIANT;
      column.parray = four;
      SafeArrayPutElement(outer, &c, &column);
      // The outer array has received its own copy of the inner one, so clearing the variant
      // destroys the original.
      VariantClear(&column);
    }
    CLSID cls;
    EXPECT_EQ(S_OK, CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(u"RDSServer.DataFactory"), &cls));
    IDispatch* factory = nullptr;
    EXPECT_EQ(S_OK, CoCreateInstance(&cls, nullptr, CLSCTX_INPROC_SERVER, &IID_IDispatch,
                                     reinterpret_cast<void**>(&factory)));
    if (!factory) return nullptr;
    VARIANT arg, made;
    arg.vt = VT_ARRAY | VT_VARIANT;
    arg.parray = outer;
    EXPECT_EQ(S_OK, KvAdoCall(factory, "CreateRecordSet", DISPATCH_METHOD, &arg, 1, &made));
    // Destroys the outer array with the column arrays inside it; arg.parray took it over above.
    VariantClear(&arg);
    factory->lpVtbl->Release(factory);
    EXPECT_EQ(VT_DISPATCH, made.vt);
    IDispatch* set = keep(made.pdispVal);
    VARIANT ignored;
    // Makes a new record the current one, which is where the Value puts below land.
    EXPECT_EQ(S_OK, KvAdoCall(set, "AddNew", DISPATCH_METHOD, nullptr, 0, &ignored));
    for (size_t c = 0; c < row.size(); ++c) {
      VARIANT fields, field, index;
      KvAdoCall(set, "Fields", DISPATCH_PROPERTYGET, nullptr, 0, &fields);
      index.vt = VT_I2;
      // ADO counts fields from 0, while the adapter's columns count from 1.
      index.iVal = static_cast<SHORT>(c);
      KvAdoCall(fields.pdispVal, "Item", DISPATCH_PROPERTYGET, &index, 1, &field);
      EXPECT_EQ(S_OK, KvAdoCall(field.pdispVal, "Value", DISPATCH_PROPERTYPUT, &row[c], 1, nullptr));
      VariantClear(&field);
      VariantClear(&fields);
      // The vector holds flat copies of the caller's variants, so this frees the caller's own
      // string. A test hands its values over and must not clear them again.
      VariantClear(&row[c]);
    }
    return set;
  }
  // The field's value of a row of the record set, read directly.
  VARIANT value_at(IDispatch* set, LONG row, SHORT column) {
    VARIANT move[2], ignored, fields, field, index, value;
    move[0].vt = VT_I4;
    // The row counts from 1 and the column from 0: row 2 moves one record on from the first. The
    // column goes to Item unchanged.
    move[0].lVal = row - 1;
    move[1].vt = VT_I2;
    move[1].iVal = 1;
    EXPECT_EQ(S_OK, KvAdoCall(set, "Move", DISPATCH_METHOD, move, 2, &ignored));
    KvAdoCall(set, "Fields", DISPATCH_PROPERTYGET, nullptr, 0, &fields);
    index.vt = VT_I2;
    index.iVal = column;
    KvAdoCall(fields.pdispVal, "Item", DISPATCH_PROPERTYGET, &index, 1, &field);
    // The value arrives in a variant of its own, so it outlives the field and the field collection
    // released below. The caller owns it and must clear it if it holds a string or an object.
    EXPECT_EQ(S_OK, KvAdoCall(field.pdispVal, "Value", DISPATCH_PROPERTYGET, nullptr, 0, &value));
    VariantClear(&field);
    VariantClear(&fields);
    return value;
  }

  // Must outlive the conversions that read it; its count is checked at the end of each test.
  FakeRows source_;
  std::vector<KvAdoResultSet*> adapters_;
  std::vector<IDispatch*> recordsets_;
};

// Needs no fixture, because the maps and date conversions are called directly, without a record
// set.
TEST(AdoTypes, TheMapsAndTheDateFormFollowTheirTables) {
  const struct {
    // 0 is the answer for a type without a counterpart, whether ADO defines it (7, 20, 204) or not
    // (999). Several ADO types share a value type: 6, 14 and 131 all give 5.
    uint16_t ado, value;
  } to_value[] = {{2, 1},  {16, 1}, {3, 2},   {4, 3},   {5, 4},   {6, 5},   {14, 5},  {131, 5}, {11, 7},
                  {17, 9}, {18, 9}, {19, 10}, {128, 11}, {129, 6}, {203, 6}, {133, 12}, {134, 13}, {135, 14},
                  {7, 0},  {20, 0}, {204, 0}, {999, 0}};
  for (const auto& c : to_value) EXPECT_EQ(c.value, KvAdoTypeToValueType(c.ado)) << c.ado;
  const struct {
    // Not the inverse of the first table: value types 3, 4 and 5 all become ADO 5, so a decimal
    // goes out as 5 and comes back as 4. Value type 8 has no ADO type and gives 0.
    uint16_t value, ado;
  } to_ado[] = {{1, 2}, {2, 3},   {3, 5},   {4, 5},   {5, 5},   {6, 129}, {7, 11}, {8, 0},
                {9, 18}, {10, 19}, {11, 128}, {12, 133}, {13, 134}, {14, 135}, {0, 0}};
  for (const auto& c : to_ado) EXPECT_EQ(c.ado, KvValueTypeToAdoType(c.value)) << c.value;
  // Before 1899-12-30 the day counts back and the time of day forward.
  const struct {
    // OLE day 0 is 15018. For -1.25 the day is -1 and the time 0.25, so the result is 15018 - 1 +
    // 0.25 = 15017.25; a plain addition would give 15016.75, which belongs to -2.75.
    double ole, mjd;
  } dates[] = {{-1.25, 15017.25}, {-2.75, 15016.75}, {0.0, 15018.0}, {1.5, 15019.5}, {36923.5, 51941.5}};
  for (const auto& d : dates) {
    EXPECT_DOUBLE_EQ(d.mjd, KvOleDateToMJD(d.ole)) << d.ole;
    EXPECT_DOUBLE_EQ(d.ole, KvMJDToOleDate(d.mjd)) << d.mjd;
  }
}

TEST_F(AdoRecordSets, AResultSetBecomesARecordSetWhoseAdapterReadsTheSameValues) {
  // The second column has no name, so the conversion must supply one; "col2" is expected below,
  // from its position counted from 1.
  source_.columns = {{"who", KV_RS_TYPE_CHAR, 10},
                     {nullptr, KV_RS_TYPE_LONG, 4},
                     {"amount", KV_RS_TYPE_DECIMAL, 2},
                     {"flag", KV_RS_TYPE_BOOLEAN, 1},
                     {"day", KV_RS_TYPE_DATE, 0}};
  // The cells probe the edges: a negative fraction, null text and decimal cells, and a date one
  // day before OLE day 0, where the date number is negative.
  source_.rows = {{{false, 0, "Ann"}, {false, -7.9, nullptr}, {false, 0, "12.5"}, {false, 1, nullptr},
                   {false, 0, "2001-02-04"}},
                  {{true, 0, nullptr}, {false, 42, nullptr}, {true, 0, nullptr}, {false, 0, nullptr},
                   {false, 0, "1899-12-29"}}};
  IDispatch* set = nullptr;
  // An assertion rather than an expectation, as the rest of the test works on the set.
  ASSERT_EQ(S_OK, KvResultSetToRecordset(&source_.iface, &set));
  ASSERT_NE(nullptr, keep(set));
  // Each entry reads name, type, size and flag; the flag is VARIANT_TRUE and so prints as -1.
  EXPECT_EQ("who:129:10:-1|col2:3:4:-1|amount:5:2:-1|flag:11:1:-1|day:133:0:-1", recorded(KVTESTADO_COLUMNS))
      << "names, ADO types and sizes as described to the factory; a decimal goes as adDouble";
  EXPECT_EQ("RDSServer.DataFactory|", recorded(KVTESTADO_CREATED)) << "the factory made on the local machine";
  // Reads past the adapter, so that an error in the copy is not hidden by a matching error in the
  // adapter's getters.
  VARIANT null_cell = value_at(set, 2, 0);
  EXPECT_EQ(VT_NULL, null_cell.vt);
  VARIANT whole = value_at(set, 1, 1);
  EXPECT_EQ(VT_I4, whole.vt);
  EXPECT_EQ(-7, whole.lVal) << "truncated toward zero";

  // A second adapter, unrelated to the one the conversion used for itself and released.
  KvAdoResultSet* a = adapter_over(set);
  IResultSet* r = as_results(a);
  ULONG rows = 0, columns = 0;
  EXPECT_EQ(S_OK, r->lpVtbl->RowCount(r, &rows));
  EXPECT_EQ(S_OK, r->lpVtbl->ColumnCount(r, &columns));
  EXPECT_EQ(2u, rows);
  EXPECT_EQ(5u, columns);
  const struct {
    const char* name;
    WORD type;
    // "amount" went out as ADO type 5, which maps back to a number and not to a decimal; its size
    // of 2 is kept.
    ULONG size;
  } described[] = {{"who", KV_RS_TYPE_CHAR, 10}, {"col2", KV_RS_TYPE_LONG, 4}, {"amount", KV_RS_TYPE_NUMBER, 2},
                   {"flag", KV_RS_TYPE_BOOLEAN, 1}, {"day", KV_RS_TYPE_DATE, 0}};
  for (ULONG c = 1; c <= 5; ++c) {
    IValueString* name = nullptr;
    // A non-null start value that is not dereferenced; it shows that the call itself clears the
    // second text. The 99s do the same for the numbers.
    IValueString* second = reinterpret_cast<IValueString*>(uintptr_t{1});
    WORD type = 99;
    ULONG size = 99, reserved = 99;
    ASSERT_EQ(S_OK, r->lpVtbl->DescribeColumn(r, c, &name, &second, &type, &size, &reserved));
    EXPECT_EQ(described[c - 1].name, text_of(name));
    EXPECT_EQ(nullptr, second);
    EXPECT_EQ(described[c - 1].type, type);
    EXPECT_EQ(described[c - 1].size, size);
    EXPECT_EQ(0u, reserved);
    if (name) name->lpVtbl->Release(name);
  }
  // Each cell read back as the source holds it.
  for (ULONG row = 1; row <= 2; ++row) {
    SCOPED_TRACE(row);
    const std::vector<FakeCell>& want = source_.rows[row - 1];
    IValueString* s = nullptr;
    ASSERT_EQ(S_OK, r->lpVtbl->ItemString(r, row, 1, &s));
    EXPECT_EQ(want[0].null ? "<null>" : want[0].text, text_of(s));
    if (s) s->lpVtbl->Release(s);
    double number = 99;
    ULONG null = 99;
    ASSERT_EQ(S_OK, r->lpVtbl->ItemNumber(r, row, 2, &number, &null));
    // The source's -7.9 was cut to -7 when it was copied into the long column, so the expected
    // value is cut the same way.
    EXPECT_EQ(trunc(want[1].number), number);
    EXPECT_EQ(0u, null);
    // The amount is read as a number because its column is now ADO type 5; the decimal getter
    // serves 6, 14 and 131 and would refuse it.
    ASSERT_EQ(S_OK, r->lpVtbl->ItemNumber(r, row, 3, &number, &null));
    EXPECT_EQ(want[2].null ? 1u : 0u, null);
    EXPECT_EQ(want[2].null ? 0.0 : 12.5, number);
    ASSERT_EQ(S_OK, r->lpVtbl->ItemNumber(r, row, 4, &number, &null));
    // The source holds 1 for true, but the value passes through a VARIANT boolean, whose true is
    // -1.
    EXPECT_EQ(want[3].number != 0 ? -1.0 : 0.0, number) << "a true boolean reads -1";
    IValueDate* d = nullptr;
    ASSERT_EQ(S_OK, r->lpVtbl->ItemDate(r, row, 5, &d));
    ASSERT_NE(nullptr, d);
    // Both sides use the SH_TIME form, so year and month carry the same offsets and compare
    // directly.
    SH_TIME got{}, expected = date_of(want[4].text);
    EXPECT_EQ(S_OK, CopyDateToPSH_TIME(d, &got));
    EXPECT_EQ(expected.year, got.year);
    EXPECT_EQ(expected.month, got.month);
    EXPECT_EQ(expected.day, got.day);
    d->lpVtbl->Release(d);
  }
}

TEST_F(AdoRecordSets, TheAdapterRefusesRowsColumnsAndKindsOutsideItsRecordSet) {
  VARIANT text, yes, odd, date;
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(reinterpret_cast<LPCOLESTR>(u"x"));
  yes.vt = VT_BOOL;
  yes.boolVal = VARIANT_TRUE;
  odd.vt = VT_I4;
  odd.lVal = 5;
  date.vt = VT_DATE;
  date.date = 1.0;
  // 129 and 11 are types that getters serve, 7 is known to ADO but served by no getter, and 999 is
  // unknown. direct() takes over the string in text.
  IDispatch* set = direct({{"c", 129}, {"b", 11}, {"odd", 999}, {"when", 7}}, {text, yes, odd, date});
  ASSERT_NE(nullptr, set);
  IResultSet* r = as_results(adapter_over(set));
  double number = 0;
  ULONG null = 0;
  // A read that must succeed comes first, so the refusals below come from their arguments and not
  // from a broken record set.
  ASSERT_EQ(S_OK, r->lpVtbl->ItemNumber(r, 1, 2, &number, &null));
  EXPECT_EQ(-1.0, number);
  // An address that is compared but not dereferenced; it tells an out value left alone from one
  // set to null.
  IValueString* const sentinel = reinterpret_cast<IValueString*>(uintptr_t{0x10});
  const struct {
    const char* what;
    ULONG row, column;
    bool number;
    // Row 0 passes the adapter's check and becomes offset -1 in Move, so its error comes from the
    // record set itself. Column 0 wraps to a huge index and fails the adapter's own check.
    HRESULT hr;
    bool cleared;  // the out value cleared (else as it was)
  } cases[] = {
      {"row 0", 0, 1, false, KVTESTADO_E_NO_RECORD, false},
      {"row past the count", 2, 1, false, E_INVALIDARG, false},
      {"column 0", 1, 0, false, E_INVALIDARG, false},
      {"column past the count", 1, 5, false, E_INVALIDARG, false},
      {"a number of a text column", 1, 1, true, E_INVALIDARG, false},
      {"a text of an ADO kind no getter serves", 1, 4, false, E_INVALIDARG, false},
      {"a text of a code ADO does not define", 1, 3, false, E_FAIL, true},
      {"a number of a code ADO does not define", 1, 3, true, E_FAIL, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.number) {
      // Set again for each case, because a clearing case leaves 0.0 behind.
      number = 7.0;
      EXPECT_EQ(c.hr, r->lpVtbl->ItemNumber(r, c.row, c.column, &number, &null));
      EXPECT_EQ(c.cleared ? 0.0 : 7.0, number);
    } else {
      IValueString* s = sentinel;
      EXPECT_EQ(c.hr, r->lpVtbl->ItemString(r, c.row, c.column, &s));
      EXPECT_EQ(c.cleared ? nullptr : sentinel, s);
    }
  }
  // An adapter without a record set: no rows, no columns, no cells.
  IResultSet* empty = as_results(adapter_over(nullptr));
  // Starts at 9, so that the zeros below must have been written by the calls.
  ULONG count = 9;
  EXPECT_EQ(S_OK, empty->lpVtbl->RowCount(empty, &count));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(S_OK, empty->lpVtbl->ColumnCount(empty, &count));
  EXPECT_EQ(0u, count);
  IValueString* s = nullptr;
  EXPECT_EQ(E_POINTER, empty->lpVtbl->ItemString(empty, 1, 1, &s));
  // The missing record set is noticed before any out pointer is used, so all of them may be null
  // here.
  EXPECT_EQ(E_POINTER, empty->lpVtbl->DescribeColumn(empty, 1, nullptr, nullptr, nullptr, nullptr, nullptr));
  // The adapter answers its own identifiers, not IDispatch.
  void* out = sentinel;
  EXPECT_EQ(E_NOINTERFACE, empty->lpVtbl->QueryInterface(empty, &IID_IDispatch, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(S_OK, empty->lpVtbl->QueryInterface(empty, &IID_KvAdoResultSet, &out));
  EXPECT_EQ(empty, out);
  // Gives back the reference that the successful QueryInterface added; without it the adapter
  // would outlive TearDown and keep the live count of adapters unbalanced.
  empty->lpVtbl->Release(empty);
}

TEST_F(AdoRecordSets, AnAdaptersOwnRecordSetIsHandedOnAndASourceWithoutRowsKeepsItsColumns) {
  // No rows are set, so the columns must come from the description alone.
  source_.columns = {{"a", KV_RS_TYPE_REAL, 4}, {nullptr, KV_RS_TYPE_CHAR, 3}};
  IDispatch* set = nullptr;
  ASSERT_EQ(S_OK, KvResultSetToRecordset(&source_.iface, &set));
  keep(set);
  EXPECT_EQ("a:5:4:-1|col2:129:3:-1", recorded(KVTESTADO_COLUMNS)) << "a real column goes as adDouble";
  KvAdoResultSet* a = adapter_over(set);
  ULONG rows = 9, columns = 0;
  as_results(a)->lpVtbl->RowCount(as_results(a), &rows);
  as_results(a)->lpVtbl->ColumnCount(as_results(a), &columns);
  EXPECT_EQ(0u, rows);
  EXPECT_EQ(2u, columns);
  // An adapter handed to the conversion gives its own record set.
  IDispatch* again = nullptr;
  ASSERT_EQ(S_OK, KvResultSetToRecordset(as_results(a), &again));
  // The same object, not a copy: the conversion recognizes its own adapter and skips the building
  // of a new set.
  EXPECT_EQ(set, again);
  // The set now stands in the list twice, once for each reference the test received, and is
  // released twice.
  keep(again);
  // A column of no VARIANT form (any) fails the copy: no record set.
  source_.columns = {{"v", 8, 0}};
  source_.rows = {{{false, 1, nullptr}}};
  IDispatch* none = nullptr;
  // The set begun before the failure must be gone as well; the live count in TearDown checks that.
  EXPECT_EQ(E_FAIL, KvResultSetToRecordset(&source_.iface, &none));
  EXPECT_EQ(nullptr, none);
}

}  // namespace
