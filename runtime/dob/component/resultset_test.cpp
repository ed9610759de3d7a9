// Result sets in the server's interface types: an adapter filled from a
// result-set object of the test, its getters and descriptions, and the
// structure on an ORB stream (the tagged test stream), written and read
// back, refused when its counts do not hold.
#include <gtest/gtest.h>
#include <string.h>

#include <optional>
#include <string>
#include <vector>

#include "dob/api/ostclient.h"
#include "kvobinst.h"
#include "ost_tagged_stream.h"
#include "resultset_local.h"
#include "shdec.h"
#include "shdt.h"

namespace {

// One cell of the test's source: a number, a text or a date-time record
// (used for the date, time and date-time columns), or null.
struct Cell {
  // At most one of the three is set by the helpers below; a cell with none of them is null.
  std::optional<double> number;
  std::optional<std::string> text;
  std::optional<SH_TIME> time;
};
Cell num(double v) { return Cell{v, {}, {}}; }
Cell txt(const char* v) { return Cell{{}, v, {}}; }
// SH_TIME counts years from 1900 and months from 0, while the day stays as written: when(2024, 1,
// 31) gives year 124, month 0, day 31.
Cell when(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  SH_TIME t{};
  t.year = static_cast<int16_t>(y - 1900);
  t.month = static_cast<uint8_t>(mo - 1);
  t.day = static_cast<uint8_t>(d);
  t.hour = static_cast<uint8_t>(h);
  t.minute = static_cast<uint8_t>(mi);
  t.second = static_cast<uint8_t>(s);
  return Cell{{}, {}, t};
}
Cell null() { return Cell{}; }

struct SourceColumn {
  const char* name;  // null: no name
  uint16_t type;
  uint32_t size;
};

// A result-set object of the test: columns and rows of cells; it counts
// the calls of its item getters.
struct Source {
  // Must stay the first member: of() casts the interface pointer straight back to the Source.
  IResultSet face;
  // Sources live on the test's stack, so Release only counts down and never deletes. A count back
  // at 1 shows that every reference taken was given back.
  ULONG refs = 1;
  std::vector<SourceColumn> columns;
  std::vector<std::vector<Cell>> rows;
  int item_calls = 0;

  static Source* of(IResultSet* s) { return reinterpret_cast<Source*>(s); }
  // Rows and columns count from 1, as in the interface. The call is counted before the lookup, and
  // a place outside throws from vector::at.
  const Cell& at(ULONG row, ULONG column) {
    ++item_calls;
    return rows.at(row - 1).at(column - 1);
  }

  static HRESULT STDMETHODCALLTYPE Query(IResultSet* s, const IID* iid, void** out) {
    *out = nullptr;
    // The adapter's own identifier is refused, so ostcomp_write_resultset has to copy a Source
    // into a temporary adapter.
    if (memcmp(iid, &IID_IUnknown, sizeof(IID)) && memcmp(iid, &IID_IResultSet, sizeof(IID))) return E_NOINTERFACE;
    of(s)->refs++;
    *out = s;
    return S_OK;
  }
  static ULONG STDMETHODCALLTYPE AddRef(IResultSet* s) { return ++of(s)->refs; }
  static ULONG STDMETHODCALLTYPE Release(IResultSet* s) { return --of(s)->refs; }
  static HRESULT STDMETHODCALLTYPE Rows(IResultSet* s, ULONG* out) { return *out = (ULONG)of(s)->rows.size(), S_OK; }
  static HRESULT STDMETHODCALLTYPE Columns(IResultSet* s, ULONG* out) {
    return *out = (ULONG)of(s)->columns.size(), S_OK;
  }
  // Each output may be null. The label is never given, and a column without a name answers S_OK
  // with a null name.
  static HRESULT STDMETHODCALLTYPE Describe(IResultSet* s, ULONG column, IValueString** name, IValueString** label,
                                            WORD* type, ULONG* size, ULONG* reserved) {
    const SourceColumn& c = of(s)->columns.at(column - 1);
    if (name) *name = nullptr;
    if (name && c.name) CreateString(c.name, name);
    if (label) *label = nullptr;
    if (type) *type = c.type;
    if (size) *size = c.size;
    if (reserved) *reserved = 0;
    return S_OK;
  }
  // A cell without a text is a null: S_OK with a null object. The date, time and decimal getters
  // answer in the same way.
  static HRESULT STDMETHODCALLTYPE String(IResultSet* s, ULONG r, ULONG c, IValueString** out) {
    const Cell& cell = of(s)->at(r, c);
    *out = nullptr;
    return cell.text ? CreateString(cell.text->c_str(), out) : S_OK;
  }
  static HRESULT STDMETHODCALLTYPE DateTime(IResultSet* s, ULONG r, ULONG c, IValueDateTime** out) {
    const Cell& cell = of(s)->at(r, c);
    *out = nullptr;
    return cell.time ? CreateDateTimeFromPSH_TIME(&*cell.time, out) : S_OK;
  }
  static HRESULT STDMETHODCALLTYPE Date(IResultSet* s, ULONG r, ULONG c, IValueDate** out) {
    const Cell& cell = of(s)->at(r, c);
    *out = nullptr;
    return cell.time ? CreateDateFromPSH_TIME(&*cell.time, out) : S_OK;
  }
  static HRESULT STDMETHODCALLTYPE Time(IResultSet* s, ULONG r, ULONG c, IValueTime** out) {
    const Cell& cell = of(s)->at(r, c);
    *out = nullptr;
    return cell.time ? CreateTimeFromPSH_TIME(&*cell.time, out) : S_OK;
  }
  // Null is told by the flag, with 0 as the value.
  static HRESULT STDMETHODCALLTYPE Number(IResultSet* s, ULONG r, ULONG c, double* out, ULONG* is_null) {
    const Cell& cell = of(s)->at(r, c);
    *out = cell.number.value_or(0);
    *is_null = !cell.number;
    return S_OK;
  }
  // Decimals are given as text cells, so the tests choose the exact digits and no double rounds
  // them.
  static HRESULT STDMETHODCALLTYPE Decimal(IResultSet* s, ULONG r, ULONG c, IValueDecimal** out) {
    const Cell& cell = of(s)->at(r, c);
    *out = nullptr;
    return cell.text ? CreateDecimalFromLPTSTR(cell.text->c_str(), out) : S_OK;
  }
  static HRESULT STDMETHODCALLTYPE Unsupported(IResultSet*, void*) { return E_NOTIMPL; }

  Source(std::vector<SourceColumn> c, std::vector<std::vector<Cell>> r) : columns(std::move(c)), rows(std::move(r)) {
    // One table shared by all sources. The entries must stand in the order of IResultSetVtbl's
    // members, since they are matched by position.
    static const IResultSetVtbl table = {Query, AddRef, Release, Rows, Columns, Describe, String, DateTime,
                                         Date,  Time,   Number,  Decimal, Unsupported};
    face.lpVtbl = &table;
  }
};

// Releases an interface at the end of a scope.
template <typename T>
struct Held {
  T* p = nullptr;
  ~Held() {
    if (p) p->lpVtbl->Release(p);
  }
  // Does not release a pointer already held, so a Held may be passed again only while it is still
  // null, as after a refused call.
  T** out() { return &p; }
};

std::string text_of(IValueString* s) {
  LPCSTR t = nullptr;
  if (!s || FAILED(s->lpVtbl->GetText(s, &t))) return "<none>";
  return t;
}

std::string decimal_text(IValueDecimal* d) {
  SH_DEC v{};
  char buffer[SHDEC_TEXT_SIZE];
  if (!d || FAILED(CopyDecimalToPSH_DEC(d, &v))) return "<none>";
  // The returned string is built before the local buffer goes out of scope.
  return ConvDecimalToAscii(buffer, &v);
}

class ResultSets : public ::testing::Test {
 protected:
  // A new adapter filled from the source; the filling's answer.
  HRESULT fill(Source& source) {
    // Replaces adapter_ without releasing a former one, so a test calls this once.
    adapter_ = rs_adapter_new(nullptr);
    return rs_adapter_fill(adapter_, &source.face);
  }
  void TearDown() override {
    if (adapter_) {
      // The last reference must go here: any other answer means that a test or the code under test
      // kept one.
      EXPECT_EQ(adapter_->lpVtbl->Release(adapter_), 0u);
    }
  }
  // Takes a column number from 1, as the getters do, and looks past them at the stored structure.
  const RsColumn& column(uint32_t c) { return rs_adapter_data(adapter_)->columns.buffer[c - 1]; }

  IResultSet* adapter_ = nullptr;
};

// The sizes 255 and 256 sit on either side of the change from VARCHAR to LONGVARCHAR, and the
// column without a name must become "col3". Each column is checked twice, as stored and as
// described back.
TEST_F(ResultSets, FilledColumnsTakeTheirSqlTypesFlagsAndNames) {
  Source source({{"id", KV_RS_TYPE_INTEGER, 2},
                 {"short_text", KV_RS_TYPE_CHAR, 255},
                 {nullptr, KV_RS_TYPE_CHAR, 256},
                 {"count", KV_RS_TYPE_ULONG, 4},
                 {"amount", KV_RS_TYPE_DECIMAL, 12},
                 {"photo", KV_RS_TYPE_BLOB, 100},
                 {"ok", KV_RS_TYPE_BOOLEAN, 1},
                 {"small", KV_RS_TYPE_UINT, 2},
                 {"ratio", KV_RS_TYPE_REAL, 4},
                 {"when", KV_RS_TYPE_DATETIME, 8}},
                {});
  ASSERT_EQ(fill(source), S_OK);
  struct Expected {
    int32_t sql_type;
    uint32_t flags;
    // Only the decimal column has a scale: the 12 the source gives as its size.
    uint32_t scale;
    const char* name;
    uint16_t described;  // runtime type described back
    uint32_t size;       // size described back
  } expected[] = {
      {RS_SQL_SMALLINT, 0, 0, "id", KV_RS_TYPE_INTEGER, 2},
      {RS_SQL_VARCHAR, 0, 0, "short_text", KV_RS_TYPE_CHAR, 255},
      {RS_SQL_LONGVARCHAR, 0, 0, "col3", KV_RS_TYPE_CHAR, 256},
      {RS_SQL_INTEGER, RS_FLAG_UNSIGNED, 0, "count", KV_RS_TYPE_ULONG, 4},
      {RS_SQL_DECIMAL, 0, 12, "amount", KV_RS_TYPE_DECIMAL, 12},
      {RS_SQL_LONGVARBINARY, 0, 0, "photo", KV_RS_TYPE_BLOB, 100},
      {RS_SQL_BIT, 0, 0, "ok", KV_RS_TYPE_BOOLEAN, 1},
      {RS_SQL_SMALLINT, RS_FLAG_UNSIGNED, 0, "small", KV_RS_TYPE_UINT, 2},
      {RS_SQL_REAL, 0, 0, "ratio", KV_RS_TYPE_REAL, 4},
      {RS_SQL_TIMESTAMP, 0, 0, "when", KV_RS_TYPE_DATETIME, 8},
  };
  for (uint32_t c = 1; c <= std::size(expected); c++) {
    const Expected& e = expected[c - 1];
    EXPECT_EQ(column(c).sql_type, e.sql_type) << c;
    EXPECT_EQ(column(c).flags, e.flags) << c;
    EXPECT_EQ(column(c).scale, e.scale) << c;
    EXPECT_STREQ(column(c).name, e.name) << c;
    EXPECT_STREQ(column(c).label, "") << c;
    Held<IValueString> name, label;
    WORD type = 0;
    // The 7 shows that the call really clears the reserved output.
    ULONG size = 0, reserved = 7;
    ASSERT_EQ(adapter_->lpVtbl->DescribeColumn(adapter_, c, name.out(), label.out(), &type, &size, &reserved), S_OK);
    EXPECT_EQ(text_of(name.p), e.name) << c;
    EXPECT_EQ(text_of(label.p), "") << c;
    EXPECT_EQ(type, e.described) << c;
    EXPECT_EQ(size, e.size) << c;
    EXPECT_EQ(reserved, 0u) << c;
  }
  // Ten columns counted from 1, so both 11 and 0 lie outside. All outputs are null here, and the
  // place is still refused.
  EXPECT_EQ(adapter_->lpVtbl->DescribeColumn(adapter_, 11, nullptr, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(adapter_->lpVtbl->DescribeColumn(adapter_, 0, nullptr, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(ResultSets, NumbersAreStoredTruncatedTowardZero) {
  // 4000000000 is above the int32_t maximum of 2147483647, yet the column stores int32_t elements.
  // It reads back correctly only if the unsigned flag is heeded both in storing and in reading.
  Source source({{"i", KV_RS_TYPE_INTEGER, 2}, {"l", KV_RS_TYPE_LONG, 4}, {"u", KV_RS_TYPE_ULONG, 4}},
                {{num(2.9), num(-2.9), num(4000000000.0)}, {num(-2.9), num(2.9), null()}});
  ASSERT_EQ(fill(source), S_OK);
  EXPECT_EQ(column(1).shorts.buffer[0], 2);
  EXPECT_EQ(column(1).shorts.buffer[1], -2);
  EXPECT_EQ(column(2).longs.buffer[0], -2);
  EXPECT_EQ(column(2).longs.buffer[1], 2);
  struct Read {
    ULONG row, column;
    double value;
    ULONG is_null;
  } reads[] = {{1, 1, 2, 0}, {2, 1, -2, 0}, {1, 2, -2, 0}, {1, 3, 4000000000.0, 0}, {2, 3, 0, 1}};
  for (const Read& r : reads) {
    // Starting values that no case expects, so an output left unwritten shows up.
    double v = -1;
    ULONG is_null = 9;
    EXPECT_EQ(adapter_->lpVtbl->ItemNumber(adapter_, r.row, r.column, &v, &is_null), S_OK);
    EXPECT_EQ(v, r.value) << r.row << "," << r.column;
    EXPECT_EQ(is_null, r.is_null) << r.row << "," << r.column;
  }
}

TEST_F(ResultSets, GettersRefuseOtherTypesAndPlacesOutside) {
  Source source({{"i", KV_RS_TYPE_INTEGER, 2}, {"s", KV_RS_TYPE_CHAR, 10}}, {{num(1), txt("a")}});
  ASSERT_EQ(fill(source), S_OK);
  Held<IValueString> s;
  // A getter of the wrong kind is refused even though the cell exists and has a value.
  EXPECT_EQ(adapter_->lpVtbl->ItemString(adapter_, 1, 1, s.out()), E_INVALIDARG);
  EXPECT_EQ(s.p, nullptr);
  double v = 0;
  ULONG is_null = 0;
  EXPECT_EQ(adapter_->lpVtbl->ItemNumber(adapter_, 1, 2, &v, &is_null), E_INVALIDARG);
  // One row and two columns: row 2, column 3 and row 0 are each just outside. The refused calls
  // leave s null, so it can be used again.
  EXPECT_EQ(adapter_->lpVtbl->ItemString(adapter_, 2, 2, s.out()), E_INVALIDARG);
  EXPECT_EQ(adapter_->lpVtbl->ItemString(adapter_, 1, 3, s.out()), E_INVALIDARG);
  EXPECT_EQ(adapter_->lpVtbl->ItemString(adapter_, 0, 2, s.out()), E_INVALIDARG);
  ASSERT_EQ(adapter_->lpVtbl->ItemString(adapter_, 1, 2, s.out()), S_OK);
  EXPECT_EQ(text_of(s.p), "a");
  // A column of a type code no getter knows: E_FAIL and nothing.
  const_cast<RsColumn&>(column(1)).sql_type = 77;
  // The 5 must be overwritten with 0 although the call fails. The changed type code does no harm
  // at teardown, because free_column goes through every sequence without looking at it.
  v = 5;
  EXPECT_EQ(adapter_->lpVtbl->ItemNumber(adapter_, 1, 1, &v, &is_null), E_FAIL);
  EXPECT_EQ(v, 0);
  Held<IValueDecimal> d;
  EXPECT_EQ(adapter_->lpVtbl->ItemDecimal(adapter_, 1, 1, d.out()), E_FAIL);
  EXPECT_EQ(d.p, nullptr);
}

TEST_F(ResultSets, BlobColumnsAreDescribedButTheirCellsStayEmpty) {
  Source source({{"b", KV_RS_TYPE_BLOB, 10}}, {{txt("never read")}, {null()}});
  ASSERT_EQ(fill(source), S_OK);
  // The filling must not call any item getter for a blob column; the text in the first row is
  // there to be ignored.
  EXPECT_EQ(source.item_calls, 0);
  // The data sequence still has an element for each row, each of them empty, so the column keeps
  // the shape that well_formed demands of a stream.
  EXPECT_EQ(column(1).binaries.length, 2u);
  EXPECT_EQ(column(1).binaries.buffer[0].length, 0u);
  EXPECT_EQ(column(1).nulls.length, 2u);
}

// The middle column has a type the filling cannot store. The columns on either side show what is
// filled before the stop and what is never reached.
TEST_F(ResultSets, AnAnyColumnStopsTheFillingAtItsFirstCell) {
  Source source({{"s", KV_RS_TYPE_CHAR, 10}, {"a", OT_ANY, 0}, {"t", KV_RS_TYPE_CHAR, 10}},
                {{txt("x"), num(1), txt("never")}, {txt("y"), num(2), txt("never")}});
  EXPECT_EQ(fill(source), E_FAIL);
  // Only the first cell of the first row was asked for; what was filled
  // stays.
  EXPECT_EQ(source.item_calls, 1);
  Held<IValueString> s;
  ASSERT_EQ(adapter_->lpVtbl->ItemString(adapter_, 1, 1, s.out()), S_OK);
  EXPECT_EQ(text_of(s.p), "x");
}

// A filled result set written to the tagged stream and read back into a
// new adapter: every getter gives the source's values, nulls stay null.
TEST_F(ResultSets, ValuesTravelTheStreamAndNullsStayNull) {
  // One column for each kind of getter, with a row of values and a row of nulls. The numbers 1.25
  // and -0.5 are exact in binary, so they compare equal even after passing through a float.
  Source source({{"name", KV_RS_TYPE_CHAR, 20},
                 {"amount", KV_RS_TYPE_DECIMAL, 2},
                 {"day", KV_RS_TYPE_DATE, 4},
                 {"at", KV_RS_TYPE_TIME, 4},
                 {"stamp", KV_RS_TYPE_DATETIME, 8},
                 {"ratio", KV_RS_TYPE_REAL, 4},
                 {"x", KV_RS_TYPE_NUMBER, 8},
                 {"ok", KV_RS_TYPE_BOOLEAN, 1},
                 {"small", KV_RS_TYPE_UINT, 2}},
                {{txt("Tanaka"), txt("-1234.56"), when(2024, 1, 31), when(1900, 1, 1, 13, 45, 7),
                  when(2024, 1, 31, 23, 59, 58), num(1.25), num(-0.5), num(1), num(65535)},
                 {null(), null(), null(), null(), null(), null(), null(), null(), null()}});
  ASSERT_EQ(fill(source), S_OK);
  osttest::TaggedStream wire;
  uint32_t handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(adapter_));
  // The adapter is recognized as one and written directly, without being filled again.
  ASSERT_EQ(ostcomp_write_resultset(handle, wire.stream(), nullptr), 0);
  ASSERT_EQ(wire.base.status, 0);
  // A second stream over the written bytes, used for reading alone.
  osttest::TaggedStream back(wire.bytes.data(), wire.bytes.size());
  uint32_t read = 0;
  ASSERT_EQ(ostcomp_read_resultset(&read, back.stream()), 0);
  ASSERT_EQ(back.base.status, 0);
  // The reader must use up exactly what the writer produced; a field missing on one side would
  // leave bytes over or fail.
  EXPECT_TRUE(back.at_end());
  IResultSet* got = reinterpret_cast<IResultSet*>(static_cast<uintptr_t>(read));
  ASSERT_NE(got, nullptr);
  ULONG rows = 0, columns = 0;
  got->lpVtbl->RowCount(got, &rows);
  got->lpVtbl->ColumnCount(got, &columns);
  EXPECT_EQ(rows, 2u);
  EXPECT_EQ(columns, 9u);
  {
    Held<IValueString> s;
    ASSERT_EQ(got->lpVtbl->ItemString(got, 1, 1, s.out()), S_OK);
    EXPECT_EQ(text_of(s.p), "Tanaka");
    Held<IValueDecimal> d;
    ASSERT_EQ(got->lpVtbl->ItemDecimal(got, 1, 2, d.out()), S_OK);
    EXPECT_EQ(decimal_text(d.p), "-1234.56");
    Held<IValueDate> day;
    ASSERT_EQ(got->lpVtbl->ItemDate(got, 1, 3, day.out()), S_OK);
    SH_TIME t{};
    ASSERT_EQ(CopyDateToPSH_TIME(day.p, &t), S_OK);
    EXPECT_EQ(t.year, 2024 - 1900);
    // January, as months count from 0.
    EXPECT_EQ(t.month, 0);
    EXPECT_EQ(t.day, 31);
    Held<IValueTime> at;
    ASSERT_EQ(got->lpVtbl->ItemTime(got, 1, 4, at.out()), S_OK);
    t = SH_TIME{};
    ASSERT_EQ(CopyTimeToPSH_TIME(at.p, &t), S_OK);
    EXPECT_EQ(t.hour, 13);
    EXPECT_EQ(t.minute, 45);
    EXPECT_EQ(t.second, 7);
    Held<IValueDateTime> stamp;
    ASSERT_EQ(got->lpVtbl->ItemDateTime(got, 1, 5, stamp.out()), S_OK);
    t = SH_TIME{};
    ASSERT_EQ(CopyDateTimeToPSH_TIME(stamp.p, &t), S_OK);
    EXPECT_EQ(t.year, 2024 - 1900);
    EXPECT_EQ(t.day, 31);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.second, 58);
    const struct {
      // The columns stored as float, double, boolean and unsigned short, all read through the same
      // number getter.
      ULONG column;
      double value;
    } numbers[] = {{6, 1.25}, {7, -0.5}, {8, 1}, {9, 65535}};
    for (const auto& n : numbers) {
      double v = 0;
      ULONG is_null = 9;
      ASSERT_EQ(got->lpVtbl->ItemNumber(got, 1, n.column, &v, &is_null), S_OK);
      EXPECT_EQ(v, n.value) << n.column;
      EXPECT_EQ(is_null, 0u);
    }
  }
  // Row 2: every getter answers S_OK with a null object or the null flag;
  // a null date is a null object, not day 0.
  Held<IValueString> s;
  EXPECT_EQ(got->lpVtbl->ItemString(got, 2, 1, s.out()), S_OK);
  EXPECT_EQ(s.p, nullptr);
  Held<IValueDecimal> d;
  EXPECT_EQ(got->lpVtbl->ItemDecimal(got, 2, 2, d.out()), S_OK);
  EXPECT_EQ(d.p, nullptr);
  Held<IValueDate> day;
  EXPECT_EQ(got->lpVtbl->ItemDate(got, 2, 3, day.out()), S_OK);
  EXPECT_EQ(day.p, nullptr);
  Held<IValueTime> at;
  EXPECT_EQ(got->lpVtbl->ItemTime(got, 2, 4, at.out()), S_OK);
  EXPECT_EQ(at.p, nullptr);
  Held<IValueDateTime> stamp;
  EXPECT_EQ(got->lpVtbl->ItemDateTime(got, 2, 5, stamp.out()), S_OK);
  EXPECT_EQ(stamp.p, nullptr);
  // 3 is a value the getter has to replace with 0 for a null number.
  double v = 3;
  ULONG is_null = 0;
  EXPECT_EQ(got->lpVtbl->ItemNumber(got, 2, 6, &v, &is_null), S_OK);
  EXPECT_EQ(is_null, 1u);
  EXPECT_EQ(v, 0);
  // The reference handed out by ostcomp_read_resultset is the only one, so this release must be
  // the last.
  EXPECT_EQ(got->lpVtbl->Release(got), 0u);
}

// The wire form of one small result set, field by field.
TEST_F(ResultSets, TheStreamCarriesTheFieldsInTheirOrder) {
  // A null in each column shows what stands in for a missing value on the wire: 0 for the long and
  // an empty octet sequence for the decimal.
  Source source({{"n", KV_RS_TYPE_LONG, 4}, {"d", KV_RS_TYPE_DECIMAL, 1}}, {{num(7), txt("-1.5")}, {null(), null()}});
  ASSERT_EQ(fill(source), S_OK);
  osttest::TaggedStream wire;
  rs_write(wire.stream(), rs_adapter_data(adapter_));
  // -1.5 is the text "-1.5": four characters, packed 0xD1 0xA5.
  EXPECT_EQ(wire.listing(),
            "L2 L2 "
            "L0 L4 L0 t\"n\" t\"\" l4 L2 l7 l0 L2 b0 b1 "
            "L0 L1 L1 t\"d\" t\"\" l3 L2 od1a5 o L2 b0 b1");
}

// Packed decimals of both lengths: the filler half of an odd text, and
// the digits read back.
TEST_F(ResultSets, DecimalsArePackedTwoCharactersAnOctet) {
  // Each character takes half an octet, with A for the point and D for the minus. "12.5" fills two
  // octets as 12 A5. "123" is odd, so the filler C comes first and gives C1 23.
  struct Case {
    const char* text;
    std::vector<uint8_t> octets;
  } cases[] = {{"12.5", {0x12, 0xA5}}, {"-7", {0xD7}}, {"123", {0xC1, 0x23}}, {"0", {0xC0}}};
  for (const Case& c : cases) {
    Source source({{"d", KV_RS_TYPE_DECIMAL, 1}}, {{txt(c.text)}});
    // Each case makes and releases an adapter of its own, as the fixture holds just one.
    IResultSet* a = rs_adapter_new(nullptr);
    ASSERT_EQ(rs_adapter_fill(a, &source.face), S_OK) << c.text;
    // A reference into the adapter's memory, valid until the release at the end of the loop.
    const BcdOctets& packed = rs_adapter_data(a)->columns.buffer[0].decimals.buffer[0];
    EXPECT_EQ(std::vector<uint8_t>(packed.buffer, packed.buffer + packed.length), c.octets) << c.text;
    Held<IValueDecimal> d;
    ASSERT_EQ(a->lpVtbl->ItemDecimal(a, 1, 1, d.out()), S_OK);
    EXPECT_EQ(decimal_text(d.p), c.text);
    a->lpVtbl->Release(a);
  }
}

// Builds a wire of one column from its listing's parts.
struct Wire {
  osttest::TaggedStream s;
  // Each step writes one field through the stream's own operations and returns the builder, so a
  // chain of calls reads like the listing. Nothing checks that the fields make a valid result set,
  // which lets the cases below announce false counts.
  Wire& ulong(uint32_t v) { return s.base.ops->write_ulong(&s.base, &v), *this; }
  Wire& slong(int32_t v) { return s.base.ops->write_long(&s.base, &v), *this; }
  Wire& text(const char* t) { return s.base.ops->write_string(&s.base, &t, nullptr), *this; }
  Wire& boolean(uint8_t v) { return s.base.ops->write_boolean(&s.base, &v), *this; }
  Wire& octets(std::vector<uint8_t> v) {
    const uint8_t* d = v.data();
    const uint32_t n = static_cast<uint32_t>(v.size());
    return s.base.ops->write_octets(&s.base, &d, &n), *this;
  }
  // The head of a column: flags, size, scale, name, label, SQL type.
  Wire& column(int32_t sql_type) { return ulong(0).ulong(4).ulong(0).text("c").text("").slong(sql_type); }
};

// Counts come from the peer: a result set whose sequences do not hold one
// element per row, that announces more than the stream holds, or whose
// packed decimal is longer than any decimal, is refused as a marshalling
// failure and read as an empty result set.
TEST_F(ResultSets, ReadingRefusesCountsTheRowsOrTheBytesDoNotBack) {
  // The status is what the stream must report, 0 or the marshalling failure 18, and rows is what
  // the adapter must show afterwards.
  struct Case {
    const char* what;
    Wire wire;
    int32_t status;
    ULONG rows;
  };
  std::vector<Case> cases;
  {
    Case c{"two rows, two longs, two nulls", {}, 0, 2};
    // The sound form that the next two cases spoil by one element each. SQL type 4 is the integer
    // type, so the data are longs.
    c.wire.ulong(2).ulong(1).column(4).ulong(2).slong(1).slong(2).ulong(2).boolean(0).boolean(0);
    cases.push_back(std::move(c));
  }
  {
    Case c{"two rows, one long", {}, 18, 0};
    // The null flags match the rows here, so it is the data sequence alone that gets it refused.
    c.wire.ulong(2).ulong(1).column(4).ulong(1).slong(1).ulong(2).boolean(0).boolean(0);
    cases.push_back(std::move(c));
  }
  {
    Case c{"two rows, one null flag", {}, 18, 0};
    // The reverse: the data match and the null flags fall short.
    c.wire.ulong(2).ulong(1).column(4).ulong(2).slong(1).slong(2).ulong(1).boolean(0);
    cases.push_back(std::move(c));
  }
  {
    Case c{"a long count over a short stream", {}, 18, 0};
    // Over four thousand million longs are announced and one is sent. Room is made for 64, and the
    // second read runs into the end of the stream, so the count never reaches the allocator.
    c.wire.ulong(0xFFFFFFF0u).ulong(1).column(4).ulong(0xFFFFFFF0u).slong(1);
    cases.push_back(std::move(c));
  }
  {
    Case c{"a column count over a short stream", {}, 18, 0};
    // The first column is complete and empty; reading the second fails at its flags. Room for 64
    // columns is all that gets made.
    c.wire.ulong(0).ulong(0x7FFFFFFFu).column(4).ulong(0).ulong(0);
    cases.push_back(std::move(c));
  }
  {
    Case c{"a 33-octet decimal", {}, 18, 0};
    // SQL type 3 is the decimal type. The octets themselves arrive whole; it is their number, one
    // over the limit, that is refused.
    c.wire.ulong(1).ulong(1).column(3).ulong(1).octets(std::vector<uint8_t>(33, 0x11)).ulong(1).boolean(0);
    cases.push_back(std::move(c));
  }
  {
    Case c{"a 32-octet decimal", {}, 0, 1};
    // Exactly at the limit, 32 octets or 64 packed characters, and accepted.
    c.wire.ulong(1).ulong(1).column(3).ulong(1).octets(std::vector<uint8_t>(32, 0x11)).ulong(1).boolean(0);
    cases.push_back(std::move(c));
  }
  for (Case& c : cases) {
    osttest::TaggedStream in(c.wire.s.bytes.data(), c.wire.s.bytes.size());
    uint32_t handle = 0;
    // The call succeeds in every case, the refused ones included; the refusal is found in the
    // stream's status.
    ASSERT_EQ(ostcomp_read_resultset(&handle, in.stream()), 0) << c.what;
    EXPECT_EQ(in.base.status, c.status) << c.what;
    IResultSet* got = reinterpret_cast<IResultSet*>(static_cast<uintptr_t>(handle));
    ASSERT_NE(got, nullptr) << c.what;
    // 99 is in no expected result, so a count that is not written would be noticed.
    ULONG rows = 99, columns = 99;
    got->lpVtbl->RowCount(got, &rows);
    got->lpVtbl->ColumnCount(got, &columns);
    EXPECT_EQ(rows, c.rows) << c.what;
    // A refused result set loses its columns as well as its rows, even those that were read whole.
    EXPECT_EQ(columns, c.status ? 0u : 1u) << c.what;
    got->lpVtbl->Release(got);
  }
}

// A receiver gets the adapter's structure and nothing is written; an
// adapter is written as it is, without a second filling.
TEST_F(ResultSets, AReceiverTakesTheResultSetInPlaceOfTheStream) {
  struct Receiver {
    // First member, so that receive can cast the interface pointer back to the Receiver.
    KvResultSetReceiver face;
    const RsResultSet* got = nullptr;
    uint32_t rows = 0;
  } receiver;
  struct Calls {
    static void STDMETHODCALLTYPE first(KvResultSetReceiver*) {}
    static HRESULT STDMETHODCALLTYPE receive(KvResultSetReceiver* self, const RsResultSet* rs) {
      auto* r = reinterpret_cast<Receiver*>(self);
      r->got = rs;
      r->rows = rs->rows;
      return S_OK;
    }
  };
  // Receive is the second slot; the first is filled with a function that does nothing.
  static const KvResultSetReceiverVtbl table = {Calls::first, Calls::receive};
  receiver.face.vtbl = &table;
  Source source({{"n", KV_RS_TYPE_LONG, 4}}, {{num(1)}, {num(2)}, {num(3)}});
  ASSERT_EQ(fill(source), S_OK);
  // Taken after the filling, as the base for showing that writing asks the source for nothing
  // more.
  const int calls = source.item_calls;
  osttest::TaggedStream wire;
  const uint32_t handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(adapter_));
  // Both a stream and a receiver are given, and the receiver must win.
  ASSERT_EQ(ostcomp_write_resultset(handle, wire.stream(), &receiver.face), 0);
  // The same pointer, not an equal copy: the adapter's own structure is what the receiver gets.
  EXPECT_EQ(receiver.got, rs_adapter_data(adapter_));
  EXPECT_EQ(receiver.rows, 3u);
  EXPECT_TRUE(wire.bytes.empty());
  EXPECT_EQ(source.item_calls, calls);
  // Any other result-set object is copied into a temporary adapter first;
  // a filling that fails is the answer.
  Source bad({{"a", OT_ANY, 0}}, {{num(1)}});
  // The temporary adapter fails to fill at the first cell. That happens before anything is
  // written, so the stream stays empty.
  EXPECT_EQ(ostcomp_write_resultset(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&bad.face)), wire.stream(), nullptr),
            E_FAIL);
  EXPECT_TRUE(wire.bytes.empty());
  // The failed copy must not keep a reference to its source.
  EXPECT_EQ(bad.refs, 1u);
  EXPECT_EQ(ostcomp_write_resultset(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&source.face)), wire.stream(),
                                    nullptr),
            0);
  // Three rows and one column, so the source was copied and written although it is not an adapter
  // itself.
  EXPECT_EQ(wire.listing().substr(0, 6), "L3 L1 ");
}

TEST_F(ResultSets, TheAdapterAnswersItsThreeIdentifiers) {
  // An adapter without a result set behind it must answer too; TearDown releases it.
  adapter_ = rs_adapter_new(nullptr);
  const IID* ids[] = {&IID_IUnknown, &IID_IResultSet, &IID_KvResultSetAdapter};
  for (const IID* id : ids) {
    void* out = nullptr;
    ASSERT_EQ(adapter_->lpVtbl->QueryInterface(adapter_, id, &out), S_OK);
    EXPECT_EQ(out, adapter_);
    // Gives back the reference each successful query added, or the count at teardown would not
    // come to 0.
    adapter_->lpVtbl->Release(adapter_);
  }
  // Starts as a pointer that is not null, so that the refused query is seen to clear it.
  void* out = &out;
  EXPECT_EQ(adapter_->lpVtbl->QueryInterface(adapter_, &IID_IEnumUnknown, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

}  // namespace
