// The result-set adapter: the result-set interface over one ResultSet of
// the server's interface, filled from any result-set object or read from
// the ORB stream. Rows and columns count from 1.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <new>
#include <vector>

#include <windows.h>

#include "kvtimevalue.h"
#include "kvvalue.h"
#include "resultset_local.h"
#include "shdec.h"
#include "shdt.h"

// {5C2E81A4-0B7D-4E39-9A16-D84F3B60C2E7}
const IID IID_KvResultSetAdapter = {0x5C2E81A4, 0x0B7D, 0x4E39, {0x9A, 0x16, 0xD8, 0x4F, 0x3B, 0x60, 0xC2, 0xE7}};

namespace {

// The adapter's table: the result-set interface, whose slot 12 fills the
// adapter, then its deleting destructor.
struct AdapterVtbl {
  IResultSetVtbl face;
  void(STDMETHODCALLTYPE* Delete)(IResultSet* self, uint32_t flags);
};

// The table pointer comes first, so a pointer to this record can pass as an IResultSet pointer;
// of() and rs_adapter_new cast between the two on that basis. The adapter owns rs and frees it
// when it is refilled or deleted.
struct Adapter {
  const AdapterVtbl* vtbl;
  volatile LONG refs;
  RsResultSet* rs;
};

Adapter* of(IResultSet* self) { return reinterpret_cast<Adapter*>(self); }

bool same_iid(const IID* a, const IID& b) { return memcmp(a, &b, sizeof b) == 0; }

HRESULT STDMETHODCALLTYPE query(IResultSet* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // A null identifier is refused like an unknown one, with the out pointer already cleared. The
  // adapter's own identifier yields the same pointer as the other two, so asking for it tells an
  // adapter from any other result-set object.
  if (!iid || !(same_iid(iid, IID_IUnknown) || same_iid(iid, IID_IResultSet) || same_iid(iid, IID_KvResultSetAdapter)))
    return E_NOINTERFACE;
  InterlockedIncrement(&of(self)->refs);
  *out = self;
  return S_OK;
}

ULONG STDMETHODCALLTYPE add_ref(IResultSet* self) { return static_cast<ULONG>(InterlockedIncrement(&of(self)->refs)); }

ULONG STDMETHODCALLTYPE release_ref(IResultSet* self) {
  // The decremented count is kept in a local because the object may be gone after Delete. The
  // interlocked result reaches 0 in a single caller, so the deletion runs once.
  const LONG left = InterlockedDecrement(&of(self)->refs);
  if (left == 0) of(self)->vtbl->Delete(self, 1);
  return static_cast<ULONG>(left);
}

// An exception must not leave through the interface, so a failure while freeing ends here. Bit 0
// of the flags also returns the adapter's own memory; without it the record stays, with rs null.
void STDMETHODCALLTYPE delete_adapter(IResultSet* self, uint32_t flags) {
  Adapter* a = of(self);
  try {
    rs_free(a->rs);
  } catch (RsNoMemory&) {
  }
  a->rs = nullptr;
  if (flags & 1) delete a;
}

HRESULT STDMETHODCALLTYPE row_count(IResultSet* self, ULONG* out) {
  if (!out) return E_POINTER;
  *out = of(self)->rs->rows;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE column_count(IResultSet* self, ULONG* out) {
  if (!out) return E_POINTER;
  *out = of(self)->rs->columns.length;
  return S_OK;
}

// Columns count from 1, so column 0 has to be refused before the subtraction, where it would wrap
// to the largest index. Column 1 of 3 gives element 0, and column 4 gives null.
const RsColumn* column_of(IResultSet* self, ULONG column) {
  const RsResultSet* rs = of(self)->rs;
  if (column < 1 || column > rs->columns.length) return nullptr;
  return &rs->columns.buffer[column - 1];
}

// Each out pointer may be null, and the caller then gets no such value; fill's second pass uses
// this to ask for the type alone. The strings are cleared before the column is checked, so a bad
// column leaves nothing to release.
HRESULT STDMETHODCALLTYPE describe(IResultSet* self, ULONG column, IValueString** name, IValueString** label,
                                   WORD* type, ULONG* size, ULONG* reserved) {
  if (name) *name = nullptr;
  if (label) *label = nullptr;
  const RsColumn* c = column_of(self, column);
  if (!c) return E_INVALIDARG;
  const uint16_t runtime_type = rs_runtime_type_of(c->sql_type, c->flags);
  HRESULT hr = S_OK;
  if (name) hr = CreateString(c->name ? c->name : "", name);
  if (SUCCEEDED(hr) && label) hr = CreateString(c->label ? c->label : "", label);
  // If the name was made but the label failed, the name is released again, so a failed call hands
  // out no object.
  if (FAILED(hr)) {
    if (name && *name) (*name)->lpVtbl->Release(*name), *name = nullptr;
    return hr;
  }
  if (type) *type = runtime_type;
  // For a decimal column the size slot carries the scale: size 10 with scale 2 is reported as 2.
  // fill relies on the same convention when it takes the scale from the described size.
  if (size) *size = runtime_type == KV_RS_TYPE_DECIMAL ? c->scale : c->size;
  if (reserved) *reserved = 0;
  return S_OK;
}

// The getters' families of SQL types.
enum Family { kString, kDateTime, kDate, kTime, kNumber, kDecimal, kOther, kUnknown };

// Decides which getter may read a column. BIGINT goes with the decimals, since a double cannot
// hold every 64-bit integer. Binary types are known but match no getter, so cell answers
// E_INVALIDARG for them, while an unlisted code gives E_FAIL.
Family family_of(int32_t sql_type) {
  switch (sql_type) {
    case RS_SQL_CHAR:
    case RS_SQL_VARCHAR:
    case RS_SQL_LONGVARCHAR: return kString;
    case RS_SQL_TIMESTAMP: return kDateTime;
    case RS_SQL_DATE: return kDate;
    case RS_SQL_TIME: return kTime;
    case RS_SQL_INTEGER:
    case RS_SQL_SMALLINT:
    case RS_SQL_FLOAT:
    case RS_SQL_REAL:
    case RS_SQL_DOUBLE:
    case RS_SQL_BIT:
    case RS_SQL_TINYINT: return kNumber;
    case RS_SQL_NUMERIC:
    case RS_SQL_DECIMAL:
    case RS_SQL_BIGINT: return kDecimal;
    case RS_SQL_BINARY:
    case RS_SQL_VARBINARY:
    case RS_SQL_LONGVARBINARY: return kOther;
    default: return kUnknown;
  }
}

// Checks a getter's cell: S_OK with the column and the 0-based row, S_FALSE
// for a null cell, or the failure.
HRESULT cell(IResultSet* self, ULONG row, ULONG column, Family wanted, const RsColumn** out, uint32_t* index) {
  const RsColumn* c = column_of(self, column);
  if (!c || row < 1 || row > of(self)->rs->rows) return E_INVALIDARG;
  const Family f = family_of(c->sql_type);
  if (f == kUnknown) return E_FAIL;
  if (f != wanted) return E_INVALIDARG;
  *out = c;
  *index = row - 1;
  // S_FALSE is a success code, so callers compare with S_OK and not with FAILED. A row past the
  // end of the null flags counts as not null.
  if (*index < c->nulls.length && c->nulls.buffer[*index]) return S_FALSE;
  return S_OK;
}

// Clears the caller's pointer before the checks, so a failed call and a null cell both leave it
// null. It is a template because each getter hands out a different object type.
template <typename Value>
HRESULT start(IResultSet* self, ULONG row, ULONG column, Family wanted, Value** out, const RsColumn** c,
              uint32_t* index) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return cell(self, row, column, wanted, c, index);
}

HRESULT STDMETHODCALLTYPE item_string(IResultSet* self, ULONG row, ULONG column, IValueString** out) {
  const RsColumn* c;
  uint32_t i;
  HRESULT hr = start(self, row, column, kString, out, &c, &i);
  // A null cell is reported as S_OK with a null object, which keeps it apart from an empty string;
  // fill_cell reads a source by the same convention.
  if (hr != S_OK) return hr == S_FALSE ? S_OK : hr;
  const char* text = c->strings.buffer[i];
  return CreateString(text ? text : "", out);
}

HRESULT STDMETHODCALLTYPE item_datetime(IResultSet* self, ULONG row, ULONG column, IValueDateTime** out) {
  const RsColumn* c;
  uint32_t i;
  HRESULT hr = start(self, row, column, kDateTime, out, &c, &i);
  if (hr != S_OK) return hr == S_FALSE ? S_OK : hr;
  SH_TIME t{};
  // The value is kept as a modified Julian day and a fraction of that day: day 51544 with fraction
  // 0.5 is noon on 1 January 2000.
  shMJDTimestampTodt(&t, c->timestamps.buffer[i].day, c->timestamps.buffer[i].fraction);
  return CreateDateTimeFromPSH_TIME(&t, out);
}

HRESULT STDMETHODCALLTYPE item_date(IResultSet* self, ULONG row, ULONG column, IValueDate** out) {
  const RsColumn* c;
  uint32_t i;
  HRESULT hr = start(self, row, column, kDate, out, &c, &i);
  if (hr != S_OK) return hr == S_FALSE ? S_OK : hr;
  SH_TIME t{};
  shMJDDateTodt(&t, c->dates.buffer[i]);
  return CreateDateFromPSH_TIME(&t, out);
}

HRESULT STDMETHODCALLTYPE item_time(IResultSet* self, ULONG row, ULONG column, IValueTime** out) {
  const RsColumn* c;
  uint32_t i;
  HRESULT hr = start(self, row, column, kTime, out, &c, &i);
  if (hr != S_OK) return hr == S_FALSE ? S_OK : hr;
  SH_TIME t{};
  shMJDTimeTodt(&t, c->times.buffer[i]);
  return CreateTimeFromPSH_TIME(&t, out);
}

HRESULT STDMETHODCALLTYPE item_number(IResultSet* self, ULONG row, ULONG column, double* out, ULONG* null) {
  // A number has no object that could be left null, so a separate flag reports the null cell. Both
  // outputs are set to 0 first and stay so on failure.
  if (!out || !null) return E_POINTER;
  *out = 0;
  *null = 0;
  const RsColumn* c;
  uint32_t i;
  const HRESULT hr = cell(self, row, column, kNumber, &c, &i);
  if (hr == S_FALSE) {
    *null = 1;
    return S_OK;
  }
  if (hr != S_OK) return hr;
  // Integers are stored signed whatever the column holds. The cast to the unsigned type of the
  // same width must come before the conversion to double: the stored long -294967296 then reads as
  // 4000000000, and the stored short -1 as 65535.
  const bool is_unsigned = (c->flags & RS_FLAG_UNSIGNED) != 0;
  switch (c->sql_type) {
    case RS_SQL_INTEGER:
      *out = is_unsigned ? static_cast<double>(static_cast<uint32_t>(c->longs.buffer[i]))
                         : static_cast<double>(c->longs.buffer[i]);
      break;
    case RS_SQL_SMALLINT:
      *out = is_unsigned ? static_cast<double>(static_cast<uint16_t>(c->shorts.buffer[i]))
                         : static_cast<double>(c->shorts.buffer[i]);
      break;
    case RS_SQL_TINYINT: *out = c->octets.buffer[i]; break;
    // The flag byte is read as signed, so 255 gives -1. That matches the fill, where -1 is
    // truncated to the byte 255.
    case RS_SQL_BIT: *out = static_cast<int8_t>(c->booleans.buffer[i]); break;
    case RS_SQL_REAL: *out = c->floats.buffer[i]; break;
    // FLOAT and DOUBLE both end up here and share the doubles sequence; cell has already refused
    // types outside the number family.
    default: *out = c->doubles.buffer[i]; break;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE item_decimal(IResultSet* self, ULONG row, ULONG column, IValueDecimal** out) {
  const RsColumn* c;
  uint32_t i;
  HRESULT hr = start(self, row, column, kDecimal, out, &c, &i);
  if (hr != S_OK) return hr == S_FALSE ? S_OK : hr;
  const BcdOctets& bcd = c->decimals.buffer[i];
  // The length is checked before the octets are unpacked, so an overlong number fails the call.
  if (bcd.length > RS_BCD_MAX_OCTETS) return E_FAIL;
  SH_DEC d{};
  shBCDToDec(bcd.buffer, bcd.length, &d);
  return CreateDecimalFromPSH_DEC(&d, out);
}

// A double truncated toward zero into a 32-bit word (its low bits for a
// value beyond the type's range, 0 for one beyond every integer).
uint32_t truncated(double v) {
  const double t = trunc(v);
  if (!(t > -9223372036854775808.0 && t < 9223372036854775808.0)) return 0;
  return static_cast<uint32_t>(static_cast<int64_t>(t));
}

void release_unknown(void* object) {
  if (object) static_cast<IUnknown*>(object)->lpVtbl->Release(static_cast<IUnknown*>(object));
}

// The text of a string object (kept by the object), or null.
const char* text_of(IValueString* s) {
  LPCSTR text = nullptr;
  if (!s || FAILED(s->lpVtbl->GetText(s, &text))) return nullptr;
  return text;
}

// One cell from the source, by the column's runtime type.
HRESULT fill_cell(IResultSet* source, RsColumn* c, uint16_t type, ULONG row, ULONG column) {
  const uint32_t i = row - 1;
  switch (type) {
    case KV_RS_TYPE_INTEGER:
    case KV_RS_TYPE_LONG:
    case KV_RS_TYPE_REAL:
    case KV_RS_TYPE_NUMBER:
    case KV_RS_TYPE_BOOLEAN:
    case KV_RS_TYPE_UINT:
    case KV_RS_TYPE_ULONG: {
      double v = 0;
      ULONG null = 0;
      const HRESULT hr = source->lpVtbl->ItemNumber(source, row, column, &v, &null);
      if (FAILED(hr)) return hr;
      c->nulls.buffer[i] = static_cast<uint8_t>(null != 0);
      if (null) return hr;
      switch (type) {
        case KV_RS_TYPE_INTEGER:
        // Signed and unsigned share the storage: 65535.0 is stored as the short -1, and
        // item_number turns it back by the column's unsigned flag.
        case KV_RS_TYPE_UINT: c->shorts.buffer[i] = static_cast<int16_t>(truncated(v)); break;
        case KV_RS_TYPE_LONG:
        case KV_RS_TYPE_ULONG: c->longs.buffer[i] = static_cast<int32_t>(truncated(v)); break;
        case KV_RS_TYPE_BOOLEAN: c->booleans.buffer[i] = static_cast<uint8_t>(truncated(v)); break;
        case KV_RS_TYPE_REAL: c->floats.buffer[i] = static_cast<float>(v); break;
        default: c->doubles.buffer[i] = v; break;
      }
      return hr;
    }
    case KV_RS_TYPE_DECIMAL: {
      IValueDecimal* d = nullptr;
      const HRESULT hr = source->lpVtbl->ItemDecimal(source, row, column, &d);
      if (FAILED(hr)) return hr;
      SH_DEC value{};
      // A missing object is the source's null cell. A value that cannot be copied out is stored as
      // null as well and does not fail the fill.
      if (!d || FAILED(CopyDecimalToPSH_DEC(d, &value))) {
        c->nulls.buffer[i] = 1;
      } else {
        // The number is packed into a local buffer first because its length is known only
        // afterwards; the element is then sized to exactly that many octets.
        unsigned char packed[SHDEC_BCD_SIZE];
        uint32_t length = 0;
        shDecToBCD(packed, &length, &value);
        BcdOctets& element = c->decimals.buffer[i];
        try {
          rs_seq_resize(&element, length);
        } catch (RsNoMemory&) {
          // The source's object has to be released before the exception goes on, since nothing
          // further up knows of it.
          release_unknown(d);
          throw;
        }
        memcpy(element.buffer, packed, length);
      }
      release_unknown(d);
      return hr;
    }
    case KV_RS_TYPE_CHAR: {
      IValueString* s = nullptr;
      const HRESULT hr = source->lpVtbl->ItemString(source, row, column, &s);
      if (FAILED(hr)) return hr;
      const char* text = text_of(s);
      if (!text) c->nulls.buffer[i] = 1;
      try {
        // A null cell also gets its own empty text, so the element holds an allocated string that
        // is freed like the others.
        c->strings.buffer[i] = rs_strdup(text ? text : "");
      } catch (RsNoMemory&) {
        release_unknown(s);
        throw;
      }
      release_unknown(s);
      return hr;
    }
    case KV_RS_TYPE_DATE: {
      IValueDate* d = nullptr;
      const HRESULT hr = source->lpVtbl->ItemDate(source, row, column, &d);
      if (FAILED(hr)) return hr;
      SH_TIME t{};
      if (!d || FAILED(CopyDateToPSH_TIME(d, &t)))
        c->nulls.buffer[i] = 1;
      else
        shdtToMJDDate(&t, &c->dates.buffer[i]);
      release_unknown(d);
      return hr;
    }
    case KV_RS_TYPE_TIME: {
      IValueTime* d = nullptr;
      const HRESULT hr = source->lpVtbl->ItemTime(source, row, column, &d);
      if (FAILED(hr)) return hr;
      SH_TIME t{};
      if (!d || FAILED(CopyTimeToPSH_TIME(d, &t)))
        c->nulls.buffer[i] = 1;
      else
        shdtToMJDTime(&t, &c->times.buffer[i]);
      release_unknown(d);
      return hr;
    }
    case KV_RS_TYPE_DATETIME: {
      IValueDateTime* d = nullptr;
      const HRESULT hr = source->lpVtbl->ItemDateTime(source, row, column, &d);
      if (FAILED(hr)) return hr;
      SH_TIME t{};
      if (!d || FAILED(CopyDateTimeToPSH_TIME(d, &t)))
        c->nulls.buffer[i] = 1;
      else
        shdtToMJDTimestamp(&t, &c->timestamps.buffer[i].day, &c->timestamps.buffer[i].fraction);
      release_unknown(d);
      return hr;
    }
    case KV_RS_TYPE_BLOB: return S_OK;  // blob cells do not travel
    default: return E_FAIL;
  }
}

HRESULT fill(IResultSet* self, IResultSet* source) {
  if (!source) return E_POINTER;
  Adapter* a = of(self);
  // The new set is made before the old one is freed, so running out of memory here leaves the
  // adapter with its old contents. After that the old contents are gone, even if the source then
  // fails.
  RsResultSet* fresh = rs_new();
  rs_free(a->rs);
  a->rs = fresh;
  ULONG columns = 0, rows = 0;
  HRESULT hr = source->lpVtbl->ColumnCount(source, &columns);
  if (SUCCEEDED(hr)) hr = source->lpVtbl->RowCount(source, &rows);
  if (FAILED(hr)) return hr;
  // The row count is set with the columns, whose sequences then hold one
  // element per row; a failure further on leaves the filled part.
  rs_set_columns(fresh, columns);
  fresh->rows = rows;
  for (ULONG c = 1; c <= columns; c++) {
    IValueString* name = nullptr;
    IValueString* label = nullptr;
    WORD type = 0;
    ULONG size = 0;
    hr = source->lpVtbl->DescribeColumn(source, c, &name, &label, &type, &size, nullptr);
    if (FAILED(hr)) {
      release_unknown(name);
      release_unknown(label);
      // The columns not described yet hold no rows.
      fresh->rows = 0;
      return hr;
    }
    RsColumn& col = fresh->columns.buffer[c - 1];
    // Also sets the column's flags, among them the unsigned mark that item_number and describe
    // depend on.
    col.sql_type = rs_sql_type_of(type, size, &col.flags);
    col.size = size;
    col.scale = type == KV_RS_TYPE_DECIMAL ? size : 0;
    char fallback[24];
    // Stands in when the source gives no name text: the third column becomes "col3". The buffer
    // has room for the largest 32-bit number. An empty name from the source is kept, and a missing
    // label becomes empty.
    snprintf(fallback, sizeof fallback, "col%lu", static_cast<unsigned long>(c));
    const char* name_text = text_of(name);
    const char* label_text = text_of(label);
    try {
      col.name = rs_strdup(name_text ? name_text : fallback);
      col.label = rs_strdup(label_text ? label_text : "");
      // Must follow the SQL type, which selects the sequences to size. The getters index by row
      // without a further length check on the data, so each column needs one element per row.
      rs_size_column(&col, rows);
    } catch (RsNoMemory&) {
      release_unknown(name);
      release_unknown(label);
      fresh->rows = 0;
      throw;
    }
    release_unknown(name);
    release_unknown(label);
  }
  // The runtime types again, then the cells row by row.
  std::vector<WORD> types(columns);
  for (ULONG c = 1; SUCCEEDED(hr) && c <= columns; c++)
    hr = source->lpVtbl->DescribeColumn(source, c, nullptr, nullptr, &types[c - 1], nullptr, nullptr);
  // Both loops end at the first failure. Cells not reached keep the zero value and cleared null
  // flag they were sized with.
  for (ULONG r = 1; SUCCEEDED(hr) && r <= rows; r++)
    for (ULONG c = 1; SUCCEEDED(hr) && c <= columns; c++)
      hr = fill_cell(source, &fresh->columns.buffer[c - 1], types[c - 1], r, c);
  // Other success codes of the source, such as S_FALSE, are turned into S_OK.
  return FAILED(hr) ? hr : S_OK;
}

// Turns both kinds of memory failure into E_OUTOFMEMORY: RsNoMemory from the ORB client's
// allocator and bad_alloc from the type vector. A partly filled set is still owned by the adapter
// and freed with it.
HRESULT STDMETHODCALLTYPE fill_slot(IResultSet* self, void* source) {
  try {
    return fill(self, static_cast<IResultSet*>(source));
  } catch (RsNoMemory&) {
    return E_OUTOFMEMORY;
  } catch (std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// The order is the binary interface: IUnknown takes slots 0 to 2, the getters run to slot 11, and
// fill_slot is slot 12. Moving an entry would make callers reach the wrong function.
const AdapterVtbl kTable = {{query, add_ref, release_ref, row_count, column_count, describe, item_string,
                             item_datetime, item_date, item_time, item_number, item_decimal, fill_slot},
                            delete_adapter};

}  // namespace

// Ownership of rs passes with the call, even a failing one: if the adapter cannot be allocated, rs
// is freed before the throw. The caller gets the first reference.
IResultSet* rs_adapter_new(RsResultSet* rs) {
  auto* a = new (std::nothrow) Adapter{&kTable, 1, nullptr};
  if (!a) {
    rs_free(rs);
    throw RsNoMemory{};
  }
  if (!rs) {
    try {
      rs = rs_new();
    } catch (RsNoMemory&) {
      delete a;
      throw;
    }
  }
  a->rs = rs;
  return reinterpret_cast<IResultSet*>(a);
}

// The pointer stays the adapter's and ends with the next fill or the last release. The cast is
// unchecked, so the argument must really be an adapter.
RsResultSet* rs_adapter_data(IResultSet* adapter) { return of(adapter)->rs; }

// Goes through the slot function, so memory failures arrive as an HRESULT and not as an exception.
HRESULT rs_adapter_fill(IResultSet* adapter, IResultSet* source) { return fill_slot(adapter, source); }
