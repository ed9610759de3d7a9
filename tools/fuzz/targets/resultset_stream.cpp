// A result set read from an application-server stream (the tagged test
// stream over the input): every cell asked of every getter, then the
// result set written out and read back, which must give the same shape.
#include "../fuzz_target.h"
#include "../../testsupport/ost_tagged_stream.h"
#include "dob/api/ostclient.h"
#include "kvresultset.h"

namespace {

template <typename T>
void drop(T* value) {
  if (value) value->lpVtbl->Release(value);
}

// Asks every getter for every cell, and one row and column past the end.
void read_all(IResultSet* rs) {
  ULONG rows = 0, columns = 0;
  rs->lpVtbl->RowCount(rs, &rows);
  rs->lpVtbl->ColumnCount(rs, &columns);
  // Rows are not bounded by the stream when a result set has no columns.
  const ULONG row_limit = columns ? rows + 1 : 2;
  for (ULONG c = 0; c <= columns + 1; c++) {
    IValueString* name = nullptr;
    IValueString* label = nullptr;
    WORD type = 0;
    ULONG size = 0, reserved = 0;
    if (SUCCEEDED(rs->lpVtbl->DescribeColumn(rs, c, &name, &label, &type, &size, &reserved))) {
      drop(name);
      drop(label);
    }
    for (ULONG r = 0; r <= row_limit; r++) {
      IValueString* s = nullptr;
      rs->lpVtbl->ItemString(rs, r, c, &s);
      drop(s);
      IValueDateTime* dt = nullptr;
      rs->lpVtbl->ItemDateTime(rs, r, c, &dt);
      drop(dt);
      IValueDate* d = nullptr;
      rs->lpVtbl->ItemDate(rs, r, c, &d);
      drop(d);
      IValueTime* t = nullptr;
      rs->lpVtbl->ItemTime(rs, r, c, &t);
      drop(t);
      double v = 0;
      ULONG null = 0;
      rs->lpVtbl->ItemNumber(rs, r, c, &v, &null);
      IValueDecimal* dec = nullptr;
      rs->lpVtbl->ItemDecimal(rs, r, c, &dec);
      drop(dec);
    }
  }
}

IResultSet* as_result_set(uint32_t handle) { return reinterpret_cast<IResultSet*>(static_cast<uintptr_t>(handle)); }

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  osttest::TaggedStream in(data, size);
  uint32_t handle = 0;
  if (ostcomp_read_resultset(&handle, in.stream()) != 0 || !handle) return 0;
  IResultSet* rs = as_result_set(handle);
  read_all(rs);
  if (in.base.status == 0) {
    osttest::TaggedStream out;
    if (ostcomp_write_resultset(handle, out.stream(), nullptr) != 0 || out.base.status != 0) __builtin_trap();
    osttest::TaggedStream again(out.bytes.data(), out.bytes.size());
    uint32_t second = 0;
    if (ostcomp_read_resultset(&second, again.stream()) != 0 || again.base.status != 0 || !again.at_end())
      __builtin_trap();
    ULONG rows1 = 0, rows2 = 0, cols1 = 0, cols2 = 0;
    rs->lpVtbl->RowCount(rs, &rows1);
    rs->lpVtbl->ColumnCount(rs, &cols1);
    as_result_set(second)->lpVtbl->RowCount(as_result_set(second), &rows2);
    as_result_set(second)->lpVtbl->ColumnCount(as_result_set(second), &cols2);
    if (rows1 != rows2 || cols1 != cols2) __builtin_trap();
    as_result_set(second)->lpVtbl->Release(as_result_set(second));
  }
  rs->lpVtbl->Release(rs);
  return 0;
}
