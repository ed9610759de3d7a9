// Result sets: a buffer handed out and rebuilt in a second control, the
// operations' answers for each column type and for a control whose
// instance is gone, the syntax made from a result set's descriptions, and
// the loader's answers.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "rows/api/rzitem.h"
#include "rows/api/rzresultset.h"
#include "rows/api/rzshare.h"
#include "rows_fixture.h"
#include "shdec.h"

namespace {

using rowstest::Control;
using rowstest::Source;

const char kColumns[] =
    "column=(type=char(10) name=who dbname=\"t.who\") column=(type=number name=qty dbname=\"qty\") "
    "column=(type=long name=id dbname=\"id\") column=(type=real name=ratio dbname=\"ratio\") "
    "column=(type=ulong name=big dbname=\"big\") column=(type=decimal(2) name=price dbname=\"price\") "
    "column=(type=date name=day dbname=\"day\") column=(type=time name=at dbname=\"at\") "
    "column=(type=datetime name=stamp dbname=\"stamp\") column=(type=blob name=pic dbname=\"pic\")";
// The blob column takes no value in the data entry.
const char kData[] =
    "\"Apple\", 12.5, 7, 0.5, 4000, 3.25, 2002-03-04, 13:05:09, 2002-03-04 13:05:09, "
    "null, null, null, null, null, null, null, null, null, "
    "\"\", -1, -2, -1.5, 0, 1000.10, 1899-12-31, 00:00:01, 1900-01-01 00:00:00";

// Every item of the primary buffer as text, "-" for a null item.
std::vector<std::string> AllTexts(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  std::vector<std::string> out;
  for (int32_t r = 0; r < in->row_store->primaryCount; ++r)
    for (int16_t c = 1; c < in->row_store->cellCount; ++c) {
      const RZ_COLUMN& column = in->row_store->column[c];
      union {
        char text[64];
        double number;
        float real;
        int32_t whole;
        uint32_t unsigned_whole;
        SH_DEC decimal;
        SH_TIME time;
      } v;
      int32_t n = rzItemGet(in->row_store, in->pool, in->sub, RZ_PRIMARY, r, c, &v, sizeof v);
      if (n == RZ_ITEM_NULL) {
        out.push_back("-");
        continue;
      }
      char text[80];
      switch (column.type) {
        case RZ_TYPE_CHAR: snprintf(text, sizeof text, "'%s'", v.text); break;
        case RZ_TYPE_NUMBER: snprintf(text, sizeof text, "%g", v.number); break;
        case RZ_TYPE_REAL: snprintf(text, sizeof text, "%gf", v.real); break;
        case RZ_TYPE_LONG: snprintf(text, sizeof text, "%d", v.whole); break;
        case RZ_TYPE_ULONG: snprintf(text, sizeof text, "%uu", v.unsigned_whole); break;
        case RZ_TYPE_DECIMAL: ConvDecimalToAscii(text, &v.decimal); break;
        default:
          snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d", v.time.year, v.time.month, v.time.day, v.time.hour,
                   v.time.minute, v.time.second);
      }
      out.push_back(text);
    }
  return out;
}

std::string TypeWords(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  std::string out;
  for (int16_t c = 1; c < in->row_store->cellCount; ++c) {
    const RZ_COLUMN& column = in->row_store->column[c];
    out += std::to_string(column.type) + "/" + std::to_string(column.length) + " " + column.name + " ";
  }
  return out;
}

TEST(ResultSet, ABufferRebuiltInASecondControlGivesTheSameRows) {
  Control a(Source(kColumns, kData));
  ASSERT_NE(a.window, nullptr) << a.compiled.error;
  Control b(Source(rowstest::kTextNumber, rowstest::Numbered(2)));
  IResultSet* rs = nullptr;
  ASSERT_EQ(rzResultSetCreate(a.window, RZ_PRIMARY, &rs), 0);
  char* syntax = rzResultSetSyntax(rs);
  ASSERT_NE(syntax, nullptr);
  EXPECT_NE(strstr(syntax, "column=(type=char(11) updatewhereclause=yes name=who dbname='who')\n"), nullptr)
      << syntax;
  EXPECT_NE(strstr(syntax, "column=(type=decimal(2) updatewhereclause=yes name=price dbname='price')\n"), nullptr);
  free(syntax);
  // The second control's rows are replaced by the result set's: 0, the
  // result of the last column, a blob, which is not loaded.
  EXPECT_EQ(rzCreateFromResultSet(b.window, rs), 0);
  EXPECT_EQ(rzInstanceFromWindow(b.window)->style, a.in()->style);
  // The same types and names; the char column's size described (11) is
  // its declared length there.
  std::string types = TypeWords(a.window);
  ASSERT_EQ(types.substr(0, 5), "1/11 ");
  EXPECT_EQ(TypeWords(b.window), "1/12 " + types.substr(5));
  std::vector<std::string> got = AllTexts(b.window), want = AllTexts(a.window);
  EXPECT_EQ(got, want);
  // The empty text, the null items and the blob column stay as they were.
  EXPECT_EQ(got[20], "''");
  EXPECT_EQ(got[9], "-");
  EXPECT_EQ(got[10], "-");
  EXPECT_EQ(rs->lpVtbl->Release(rs), 0u);
}

TEST(ResultSet, OperationsAnswerByColumnType) {
  Control a(Source(kColumns, kData));
  ASSERT_NE(a.window, nullptr);
  IResultSet* rs = nullptr;
  ASSERT_EQ(rzResultSetCreate(a.window, RZ_PRIMARY, &rs), 0);
  const IResultSetVtbl* op = rs->lpVtbl;
  ULONG n = 0;
  EXPECT_EQ(op->RowCount(rs, &n), S_OK);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(op->ColumnCount(rs, &n), S_OK);
  EXPECT_EQ(n, 10u);
  // The interfaces it answers: the same object for both identifiers.
  void* same = nullptr;
  EXPECT_EQ(op->QueryInterface(rs, &IID_IUnknown, &same), S_OK);
  EXPECT_EQ(same, rs);
  EXPECT_EQ(op->QueryInterface(rs, &IID_IResultSet, &same), S_OK);
  EXPECT_EQ(same, rs);
  EXPECT_EQ(op->QueryInterface(rs, &IID_IEnumUnknown, &same), E_NOINTERFACE);
  EXPECT_EQ(same, nullptr);
  EXPECT_EQ(op->Release(rs), 2u);
  EXPECT_EQ(op->Release(rs), 1u);
  // A char column of ten characters is described with size 11.
  IValueString* name = nullptr;
  IValueString* second_text = reinterpret_cast<IValueString*>(uintptr_t{9});
  WORD type = 0;
  ULONG size = 0, reserved = 9;
  EXPECT_EQ(op->DescribeColumn(rs, 1, &name, &second_text, &type, &size, &reserved), S_OK);
  LPCSTR text = nullptr;
  ASSERT_NE(name, nullptr);
  name->lpVtbl->GetText(name, &text);
  EXPECT_STREQ(text, "who");
  name->lpVtbl->Release(name);
  EXPECT_EQ(type, KV_RS_TYPE_CHAR);
  EXPECT_EQ(size, 11u);
  EXPECT_EQ(second_text, nullptr);
  EXPECT_EQ(reserved, 0u);
  EXPECT_EQ(op->DescribeColumn(rs, 6, nullptr, nullptr, &type, &size, nullptr), S_OK);
  EXPECT_EQ(type, KV_RS_TYPE_DECIMAL);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(op->DescribeColumn(rs, 0, nullptr, nullptr, &type, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(op->DescribeColumn(rs, 11, nullptr, nullptr, &type, nullptr, nullptr), E_INVALIDARG);
  // ItemNumber on a char column: S_OK, the null flag cleared, the value
  // untouched; ItemString on a number column: E_INVALIDARG.
  double x = 42;
  ULONG null = 7;
  EXPECT_EQ(op->ItemNumber(rs, 1, 1, &x, &null), S_OK);
  EXPECT_EQ(x, 42);
  EXPECT_EQ(null, 0u);
  IValueString* s = nullptr;
  EXPECT_EQ(op->ItemString(rs, 1, 2, &s), E_INVALIDARG);
  // Every numeric type reads as a number; a null item sets the flag.
  for (ULONG c : {2u, 3u, 4u, 5u, 6u}) {
    EXPECT_EQ(op->ItemNumber(rs, 2, c, &x, &null), S_OK);
    EXPECT_EQ(null, 1u);
    EXPECT_EQ(x, 0);
  }
  EXPECT_EQ(op->ItemNumber(rs, 1, 5, &x, &null), S_OK);
  EXPECT_EQ(x, 4000);
  IValueDecimal* d = nullptr;
  EXPECT_EQ(op->ItemDecimal(rs, 1, 4, &d), S_OK);
  ASSERT_NE(d, nullptr);
  SH_DEC dec;
  CopyDecimalToPSH_DEC(d, &dec);
  d->lpVtbl->Release(d);
  ConvDecToDouble(&x, &dec);
  EXPECT_EQ(x, 0.5);
  // A date read as a time writes nothing; a null date gives null.
  IValueTime* t = reinterpret_cast<IValueTime*>(&x);
  EXPECT_EQ(op->ItemTime(rs, 1, 7, &t), S_OK);
  EXPECT_EQ(t, reinterpret_cast<IValueTime*>(&x));
  IValueDate* day = reinterpret_cast<IValueDate*>(&x);
  EXPECT_EQ(op->ItemDate(rs, 2, 7, &day), S_OK);
  EXPECT_EQ(day, nullptr);
  EXPECT_EQ(op->ItemString(rs, 9, 1, &s), E_INVALIDARG);  // no such row
  EXPECT_EQ(op->Unsupported(rs, nullptr), E_NOTIMPL);
  op->Release(rs);
  // The delete and filter buffers are empty; another buffer fails.
  for (uint16_t buffer : {1, 2, 3}) {
    ASSERT_EQ(rzResultSetCreate(a.window, buffer, &rs), 0);
    EXPECT_EQ(rs->lpVtbl->RowCount(rs, &n), buffer == 3 ? E_FAIL : S_OK);
    if (buffer != 3) {
      EXPECT_EQ(n, 0u);
    }
    rs->lpVtbl->Release(rs);
  }
  EXPECT_EQ(rzResultSetCreate(nullptr, 0, &rs), -5);
}

TEST(ResultSet, AResultSetFailsOnceItsControlLostTheInstance) {
  Control a(Source(rowstest::kTextNumber, rowstest::Numbered(2)));
  IResultSet* rs = nullptr;
  ASSERT_EQ(rzResultSetCreate(a.window, RZ_PRIMARY, &rs), 0);
  SetWindowLongA(a.window, 0, 0);
  ULONG n = 99;
  double x = 5;
  ULONG null = 3;
  IValueString* s = nullptr;
  EXPECT_EQ(rs->lpVtbl->RowCount(rs, &n), E_FAIL);
  EXPECT_EQ(rs->lpVtbl->ColumnCount(rs, &n), E_FAIL);
  EXPECT_EQ(n, 99u);
  EXPECT_EQ(rs->lpVtbl->DescribeColumn(rs, 1, nullptr, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(rs->lpVtbl->ItemString(rs, 1, 1, &s), E_INVALIDARG);
  EXPECT_EQ(rs->lpVtbl->ItemNumber(rs, 1, 2, &x, &null), E_INVALIDARG);
  EXPECT_EQ(null, 0u);
  EXPECT_EQ(x, 5);
  SetWindowLongA(a.window, 0, static_cast<LONG>(reinterpret_cast<uintptr_t>(a.in())));
  EXPECT_EQ(rs->lpVtbl->RowCount(rs, &n), S_OK);
  rs->lpVtbl->Release(rs);
}

TEST(ResultSet, ASharingControlsResultSetReadsTheOwnersRows) {
  Control owner(Source(rowstest::kTextNumber, rowstest::Numbered(3)));
  Control sharing(Source(rowstest::kTextNumber, ""));
  ASSERT_EQ(rzShareData(owner.window, sharing.window), 0);
  IResultSet* rs = nullptr;
  ASSERT_EQ(rzResultSetCreate(sharing.window, RZ_PRIMARY, &rs), 0);
  EXPECT_EQ(reinterpret_cast<RZ_RESULT_SET*>(rs)->window, owner.window);
  ULONG n = 0;
  EXPECT_EQ(rs->lpVtbl->RowCount(rs, &n), S_OK);
  EXPECT_EQ(n, 3u);
  rs->lpVtbl->Release(rs);
}

// A result set made by hand: its columns' names, codes and sizes, one row
// of numbers, and a status its operations answer.
struct Described {
  const char* name;
  WORD code;
  ULONG size;
};
struct FakeResults {
  IResultSet base;
  std::vector<Described> columns;
  HRESULT column_count_status = S_OK;
  HRESULT item_status = S_OK;
};
FakeResults* fake(IResultSet* self) { return reinterpret_cast<FakeResults*>(self); }
HRESULT STDMETHODCALLTYPE f_query(IResultSet*, const IID*, void** out) { return *out = nullptr, E_NOINTERFACE; }
ULONG STDMETHODCALLTYPE f_count(IResultSet*) { return 1; }
HRESULT STDMETHODCALLTYPE f_rows(IResultSet*, ULONG* out) { return *out = 1, S_OK; }
HRESULT STDMETHODCALLTYPE f_columns(IResultSet* self, ULONG* out) {
  *out = static_cast<ULONG>(fake(self)->columns.size());
  return fake(self)->column_count_status;
}
HRESULT STDMETHODCALLTYPE f_describe(IResultSet* self, ULONG c, IValueString** name, IValueString**, WORD* type,
                                     ULONG* size, ULONG*) {
  const Described& d = fake(self)->columns.at(c - 1);
  if (name) {
    *name = nullptr;
    if (d.name) CreateString(d.name, name);
  }
  if (type) *type = d.code;
  if (size) *size = d.size;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE f_string(IResultSet* self, ULONG, ULONG, IValueString** out) {
  *out = nullptr;
  return fake(self)->item_status;
}
HRESULT STDMETHODCALLTYPE f_datetime(IResultSet*, ULONG, ULONG, IValueDateTime** out) { return *out = nullptr, S_OK; }
HRESULT STDMETHODCALLTYPE f_date(IResultSet*, ULONG, ULONG, IValueDate** out) { return *out = nullptr, S_OK; }
HRESULT STDMETHODCALLTYPE f_time(IResultSet*, ULONG, ULONG, IValueTime** out) { return *out = nullptr, S_OK; }
HRESULT STDMETHODCALLTYPE f_number(IResultSet* self, ULONG row, ULONG c, double* out, ULONG* null) {
  *out = row * 10.0 + c;
  *null = 0;
  return fake(self)->item_status;
}
HRESULT STDMETHODCALLTYPE f_decimal(IResultSet*, ULONG, ULONG, IValueDecimal** out) { return *out = nullptr, S_OK; }
HRESULT STDMETHODCALLTYPE f_unsupported(IResultSet*, void*) { return E_NOTIMPL; }
const IResultSetVtbl kFake = {f_query,  f_count, f_count,    f_rows, f_columns, f_describe,    f_string,
                              f_datetime, f_date,  f_time,     f_number, f_decimal, f_unsupported};

TEST(ResultSet, TheSyntaxNamesEachColumnForTheTable) {
  FakeResults f{{&kFake}, {{"t.order id", KV_RS_TYPE_LONG, 4}, {"1abc", KV_RS_TYPE_NUMBER, 8},
                           {nullptr, KV_RS_TYPE_CHAR, 11}, {"Column", KV_RS_TYPE_DECIMAL, 3},
                           {"x.column", KV_RS_TYPE_ULONG, 4}}};
  char* syntax = rzResultSetSyntax(&f.base);
  ASSERT_NE(syntax, nullptr);
  EXPECT_STREQ(syntax,
               "release 7;\nrowscriber()\nheader()\nsummary()\nfooter()\ndetail()\ntable(\n"
               "column=(type=long updatewhereclause=yes name=order_id dbname='t.order id')\n"
               "column=(type=number updatewhereclause=yes name=cabc dbname='1abc')\n"
               "column=(type=char(11) updatewhereclause=yes name=col3 dbname='')\n"
               "column=(type=decimal(3) updatewhereclause=yes name=Column_c dbname='Column')\n"
               "column=(type=ulong updatewhereclause=yes name=column_c dbname='x.column')\n"
               ")\nhtmltable()\n");
  free(syntax);
  // No columns: a table entry without column definitions.
  FakeResults none{{&kFake}, {}};
  syntax = rzResultSetSyntax(&none.base);
  ASSERT_NE(syntax, nullptr);
  EXPECT_NE(strstr(syntax, "table(\n)\nhtmltable()\n"), nullptr);
  free(syntax);
  none.column_count_status = E_FAIL;
  EXPECT_EQ(rzResultSetSyntax(&none.base), nullptr);
}

TEST(ResultSet, ColumnNamesAreMadeFitForTheSyntax) {
  struct Case {
    const char* given;
    const char* name;
  } cases[] = {
      {"", "col4"},
      {"a.b.c", "b_c"},          // after the first period only
      {"_x", "cx"},              // a first byte that is no letter becomes c
      {"price$ 2-b", "price$_2_b"},
      {"COLUMN", "COLUMN_c"},
      {"t.", "c"},
      {"abcdefghijabcdefghijabcdefghijabcdefghijXYZ", "abcdefghijabcdefghijabcdefghijabcdefghij"},
  };
  for (const Case& k : cases) {
    char out[RZ_RS_NAME_MAX + 1];
    rzResultSetColumnName(out, k.given, 4);
    EXPECT_STREQ(out, k.name) << k.given;
  }
  // A double-byte character stays whole, its trail byte too, and is never
  // cut in two at the fortieth byte.
  std::string kanji = rowstest::Cp932("表");  // a trail byte of 0x5C
  char out[RZ_RS_NAME_MAX + 1];
  rzResultSetColumnName(out, ("a" + kanji + "-").c_str(), 1);
  EXPECT_EQ(std::string(out), "a" + kanji + "_");
  std::string long_name = std::string(39, 'a') + kanji;
  rzResultSetColumnName(out, long_name.c_str(), 1);
  EXPECT_EQ(std::string(out), std::string(39, 'a'));
}

TEST(ResultSet, TheLoaderAnswers) {
  Control b(Source(rowstest::kTextNumber, rowstest::Numbered(2)));
  RZ_INSTANCE* before = b.in();
  // A boolean column or a type without a word does not compile: the control
  // keeps its instance.
  for (WORD code : {WORD(KV_RS_TYPE_BOOLEAN), WORD(KV_RS_TYPE_BAD), WORD(8)}) {
    FakeResults f{{&kFake}, {{"a", KV_RS_TYPE_LONG, 4}, {"b", code, 4}}};
    EXPECT_EQ(rzCreateFromResultSet(b.window, &f.base), -5) << code;
    EXPECT_EQ(rzInstanceFromWindow(b.window), before);
  }
  FakeResults f{{&kFake}, {{"a", KV_RS_TYPE_LONG, 4}, {"b", KV_RS_TYPE_CHAR, 5}}};
  EXPECT_EQ(rzCreateFromResultSet(nullptr, &f.base), -5);
  // A null string item arrives as null; the numbers by their row and column.
  EXPECT_EQ(rzCreateFromResultSet(b.window, &f.base), 1);
  EXPECT_EQ(AllTexts(b.window), (std::vector<std::string>{"11", "-"}));
  // A type code without a reader: -4; a failed read: -5, the rows loaded
  // stay.
  EXPECT_EQ(rzSetItemFromResultSet(b.window, 1, 1, 8, &f.base), -4);
  f.item_status = E_FAIL;
  EXPECT_EQ(rzSetItemFromResultSet(b.window, 1, 1, KV_RS_TYPE_LONG, &f.base), -5);
  EXPECT_EQ(rzLoadFromResultSet(b.window, rzInstanceFromWindow(b.window), &f.base), -5);
  EXPECT_EQ(rzInstanceFromWindow(b.window)->row_store->primaryCount, 2);
  // A control without instance gets the style of a new control.
  Control c(Source(rowstest::kTextNumber, ""));
  SetWindowLongA(c.window, 0, 0);
  f.item_status = S_OK;
  EXPECT_EQ(rzCreateFromResultSet(c.window, &f.base), 1);
  EXPECT_EQ(rzInstanceFromWindow(c.window)->style, 0x400u);
}

}  // namespace
