// The result-set object over one buffer of a control: its counts, the
// description of its columns and its items as value objects.
#include <stdlib.h>
#include <string.h>

#include "rows/api/rzitem.h"
#include "rows/api/rzresultset.h"
#include "rows/api/rzshare.h"
#include "shdec.h"
#include "shdt.h"

namespace {

// The interface pointer and the object share one address, so each operation gets back the window,
// instance, store and buffer that rzResultSetCreate filled in. This holds only while lpVtbl sits
// at the same place in RZ_RESULT_SET as in IResultSet.
RZ_RESULT_SET* self_of(IResultSet* self) { return reinterpret_cast<RZ_RESULT_SET*>(self); }

// The object may outlive its control, or the control its instance: every
// operation first asks that the window still holds the same instance.
bool alive(const RZ_RESULT_SET* rs) {
  // The stored instance pointer is only compared here, not followed, so the test works after the
  // instance is gone. A window word of zero counts as lost. Callers must ask this before they
  // touch rs->store or rs->instance.
  LONG held = GetWindowLongA(rs->window, 0);
  return held && held == static_cast<LONG>(reinterpret_cast<uintptr_t>(rs->instance));
}

// The column c of the table, or null outside 1 to the column count.
const RZ_COLUMN* column_of(const RZ_RESULT_SET* rs, ULONG c) {
  // cellCount includes the unused slot 0: with a cellCount of 11, columns 1 to 10 are valid, and 0
  // and 11 give null.
  if (c < 1 || c >= static_cast<ULONG>(rs->store->cellCount)) return nullptr;
  return &rs->store->column[c];
}

bool numeric(uint8_t type) {
  return type == RZ_TYPE_NUMBER || type == RZ_TYPE_DECIMAL || type == RZ_TYPE_REAL || type == RZ_TYPE_LONG ||
         type == RZ_TYPE_ULONG;
}

// Reads item row, column (1-based) of the object's buffer into value:
// its length, RZ_ITEM_NULL or another negative result.
int32_t item(const RZ_RESULT_SET* rs, ULONG row, ULONG column, void* value, uint32_t size) {
  // Callers count rows from 1 and rzItemGet from 0, so row 1 is read as 0. Columns need no shift
  // because slot 0 is unused. The row is not checked here; callers turn a negative result other
  // than RZ_ITEM_NULL into E_INVALIDARG.
  RZ_INSTANCE* in = rs->instance;
  return rzItemGet(rs->store, in->pool, in->sub, static_cast<RZ_BUFFER>(rs->buffer), static_cast<int32_t>(row) - 1,
                   static_cast<int16_t>(column), value, size);
}

// A numeric item as a decimal, from the form its column keeps.
SH_DEC decimal_of(uint8_t type, const void* value) {
  SH_DEC d;
  ZeroDecimal(&d);
  // numeric_item lets only the types of numeric() through, so the default case here and in
  // double_of is RZ_TYPE_NUMBER, kept as a double. A type added to numeric() needs its own case in
  // both.
  switch (type) {
    case RZ_TYPE_DECIMAL: memcpy(&d, value, sizeof d); break;
    case RZ_TYPE_REAL: ConvFloatToDecimal(&d, static_cast<const float*>(value)); break;
    case RZ_TYPE_LONG: ConvLongToDecimal(&d, *static_cast<const int32_t*>(value)); break;
    case RZ_TYPE_ULONG: ConvUnsLongToDecimal(&d, *static_cast<const uint32_t*>(value)); break;
    default: ConvDoubleToDecimal(&d, static_cast<const double*>(value)); break;
  }
  return d;
}

double double_of(uint8_t type, const void* value) {
  switch (type) {
    case RZ_TYPE_DECIMAL: {
      double x = 0;
      ConvDecToDouble(&x, static_cast<const SH_DEC*>(value));
      return x;
    }
    case RZ_TYPE_REAL: return *static_cast<const float*>(value);
    case RZ_TYPE_LONG: return *static_cast<const int32_t*>(value);
    case RZ_TYPE_ULONG: return *static_cast<const uint32_t*>(value);
    default: return *static_cast<const double*>(value);
  }
}

// Room for a value of any numeric column.
union NumericValue {
  double number;
  float real;
  // Also receives RZ_TYPE_ULONG items, whose four bytes the converters read as uint32_t.
  int32_t whole;
  SH_DEC decimal;
};

HRESULT STDMETHODCALLTYPE query(IResultSet* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  if (iid && (!memcmp(iid, &IID_IUnknown, sizeof *iid) || !memcmp(iid, &IID_IResultSet, sizeof *iid))) {
    // The caller gets a reference of its own and must release it. A null iid ends in E_NOINTERFACE
    // with *out cleared.
    self->lpVtbl->AddRef(self);
    *out = self;
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE add_ref(IResultSet* self) {
  return static_cast<ULONG>(InterlockedIncrement(&self_of(self)->references));
}

ULONG STDMETHODCALLTYPE release(IResultSet* self) {
  // Only the object itself is freed, never the instance or store it points to, so no liveness test
  // is needed and a release after the control is gone still works.
  LONG left = InterlockedDecrement(&self_of(self)->references);
  if (left == 0) free(self_of(self));
  return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE row_count(IResultSet* self, ULONG* out) {
  RZ_RESULT_SET* rs = self_of(self);
  RZ_BUFFER_FIELDS f;
  // The liveness test must come first, because rs->store is reached through it. A buffer number
  // that rzBufferFields refuses, such as 3, also ends in E_FAIL, and *out then keeps its old
  // value.
  if (!alive(rs) || !rzBufferFields(rs->store, static_cast<RZ_BUFFER>(rs->buffer), &f)) return E_FAIL;
  if (out) *out = static_cast<ULONG>(*f.count);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE column_count(IResultSet* self, ULONG* out) {
  RZ_RESULT_SET* rs = self_of(self);
  if (!alive(rs)) return E_FAIL;
  if (out) *out = static_cast<ULONG>(rs->store->cellCount - 1);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE describe(IResultSet* self, ULONG c, IValueString** name, IValueString** text,
                                   WORD* type, ULONG* size, ULONG* reserved) {
  RZ_RESULT_SET* rs = self_of(self);
  if (!alive(rs)) return E_INVALIDARG;
  const RZ_COLUMN* column = column_of(rs, c);
  if (!column) return E_INVALIDARG;
  HRESULT result = S_OK;
  if (name) {
    *name = nullptr;
    // A column without a name leaves *name null and is still S_OK. If CreateString fails, the
    // remaining outputs are filled all the same and its code is returned at the end.
    if (column->name && *column->name) result = CreateString(column->name, name);
  }
  if (text) *text = nullptr;
  if (reserved) *reserved = 0;
  uint16_t code = rzResultSetTypeOf(column->type);
  if (type) *type = code;
  // For a decimal the size is the number of places, so decimal(2) gives 2. Other types give the
  // stored length, which for char(10) is 11.
  if (size) *size = code == KV_RS_TYPE_DECIMAL ? column->precision : static_cast<ULONG>(column->length);
  return result;
}

HRESULT STDMETHODCALLTYPE item_string(IResultSet* self, ULONG row, ULONG c, IValueString** out) {
  RZ_RESULT_SET* rs = self_of(self);
  if (!out || !alive(rs)) return E_INVALIDARG;
  const RZ_COLUMN* column = column_of(rs, c);
  // Unlike the time and number reads, a column of another type is an error here.
  if (!column || column->type != RZ_TYPE_CHAR) return E_INVALIDARG;
  // The first read has no room and only asks for the length; the second fetches the text. "Apple"
  // gives 5, so 6 bytes are allocated to hold the terminator too.
  int32_t length = item(rs, row, c, nullptr, 0);
  if (length == RZ_ITEM_NULL) {
    *out = nullptr;
    return S_OK;
  }
  if (length < 0) return E_INVALIDARG;
  char* text = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
  if (!text) return E_OUTOFMEMORY;
  HRESULT result = E_INVALIDARG;
  int32_t got = item(rs, row, c, text, static_cast<uint32_t>(length) + 1);
  // The second read is judged afresh, null included; any other negative result leaves E_INVALIDARG
  // in place.
  if (got == RZ_ITEM_NULL) *out = nullptr, result = S_OK;
  else if (got >= 0) result = CreateString(text, out);
  free(text);
  return result;
}

// The date-time, date and time items: an item of another type is no error
// and writes nothing.
template <typename Object>
HRESULT time_item(IResultSet* self, ULONG row, ULONG c, Object** out, uint8_t type,
                  HRESULT(KVAPI* create)(const SH_TIME*, Object**)) {
  RZ_RESULT_SET* rs = self_of(self);
  if (!out || !alive(rs)) return E_INVALIDARG;
  const RZ_COLUMN* column = column_of(rs, c);
  if (!column) return E_INVALIDARG;
  // *out stays as the caller set it, so S_OK alone does not prove that an object was returned.
  if (column->type != type) return S_OK;
  // A value without date part until the item is read.
  SH_TIME t{};
  t.year = SH_NO_DATE;
  int32_t got = item(rs, row, c, &t, sizeof t);
  if (got == RZ_ITEM_NULL) {
    *out = nullptr;
    return S_OK;
  }
  if (got < 0) return E_INVALIDARG;
  return create(&t, out);
}

HRESULT STDMETHODCALLTYPE item_datetime(IResultSet* self, ULONG row, ULONG c, IValueDateTime** out) {
  return time_item(self, row, c, out, RZ_TYPE_DATETIME, CreateDateTimeFromPSH_TIME);
}
HRESULT STDMETHODCALLTYPE item_date(IResultSet* self, ULONG row, ULONG c, IValueDate** out) {
  return time_item(self, row, c, out, RZ_TYPE_DATE, CreateDateFromPSH_TIME);
}
HRESULT STDMETHODCALLTYPE item_time(IResultSet* self, ULONG row, ULONG c, IValueTime** out) {
  return time_item(self, row, c, out, RZ_TYPE_TIME, CreateTimeFromPSH_TIME);
}

// Reads a numeric item: S_FALSE when the column keeps no number (nothing
// is to be written), S_OK with *null set, or E_INVALIDARG.
HRESULT numeric_item(const RZ_RESULT_SET* rs, ULONG row, ULONG c, NumericValue* value, uint8_t* type, bool* null) {
  const RZ_COLUMN* column = column_of(rs, c);
  if (!column) return E_INVALIDARG;
  // The type is tested before the read, so only numeric items reach the union. S_FALSE stays
  // internal: item_number and item_decimal turn it into S_OK without writing a value.
  if (!numeric(column->type)) return S_FALSE;
  *type = column->type;
  int32_t got = item(rs, row, c, value, sizeof *value);
  *null = got == RZ_ITEM_NULL;
  return *null || got >= 0 ? S_OK : E_INVALIDARG;
}

HRESULT STDMETHODCALLTYPE item_number(IResultSet* self, ULONG row, ULONG c, double* out, ULONG* null) {
  RZ_RESULT_SET* rs = self_of(self);
  // Cleared before any check, so the flag reads 0 even when the call fails.
  if (null) *null = 0;
  if (!alive(rs)) return E_INVALIDARG;
  NumericValue value;
  uint8_t type = 0;
  bool none = false;
  HRESULT read = numeric_item(rs, row, c, &value, &type, &none);
  if (read != S_OK) return read == S_FALSE ? S_OK : read;
  if (null) *null = none;
  // A null item yields 0, and only the flag tells it from a stored 0.
  if (out) *out = none ? 0 : double_of(type, &value);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE item_decimal(IResultSet* self, ULONG row, ULONG c, IValueDecimal** out) {
  RZ_RESULT_SET* rs = self_of(self);
  if (!out || !alive(rs)) return E_INVALIDARG;
  NumericValue value;
  uint8_t type = 0;
  bool none = false;
  HRESULT read = numeric_item(rs, row, c, &value, &type, &none);
  if (read != S_OK) return read == S_FALSE ? S_OK : read;
  // There is no flag here, so a null item is reported as a null pointer.
  if (none) {
    *out = nullptr;
    return S_OK;
  }
  SH_DEC d = decimal_of(type, &value);
  return CreateDecimalFromPSH_DEC(&d, out);
}

HRESULT STDMETHODCALLTYPE unsupported(IResultSet*, void*) { return E_NOTIMPL; }

// The entries are positional and must follow the member order of IResultSetVtbl. Some share a
// signature, such as row_count and column_count, so swapping them would still compile.
const IResultSetVtbl kOperations = {query,         add_ref,   release,   row_count,   column_count,
                                    describe,      item_string, item_datetime, item_date, item_time,
                                    item_number,   item_decimal, unsupported};

}  // namespace

// A type without a case becomes KV_RS_TYPE_BAD, and describe still returns S_OK for it.
extern "C" uint16_t rzResultSetTypeOf(uint8_t type) {
  switch (type) {
    case RZ_TYPE_CHAR:
    case RZ_TYPE_OLE: return KV_RS_TYPE_CHAR;
    case RZ_TYPE_LONG: return KV_RS_TYPE_LONG;
    case RZ_TYPE_REAL: return KV_RS_TYPE_REAL;
    case RZ_TYPE_NUMBER: return KV_RS_TYPE_NUMBER;
    case RZ_TYPE_DECIMAL: return KV_RS_TYPE_DECIMAL;
    case 9: return KV_RS_TYPE_BOOLEAN;
    case RZ_TYPE_ULONG: return KV_RS_TYPE_ULONG;
    case RZ_TYPE_BLOB: return KV_RS_TYPE_BLOB;
    case RZ_TYPE_DATE: return KV_RS_TYPE_DATE;
    case RZ_TYPE_TIME: return KV_RS_TYPE_TIME;
    case RZ_TYPE_DATETIME: return KV_RS_TYPE_DATETIME;
    default: return KV_RS_TYPE_BAD;
  }
}

extern "C" int32_t rzResultSetCreate(HWND window, uint16_t buffer, IResultSet** out) {
  RZ_INSTANCE* in = IsWindow(window) ? rzInstanceFromWindow(window) : nullptr;
  if (!in || !in->row_store || !out) return -5;
  // The object reads the rows where they are kept: a sharing control's
  // result set is its share owner's.
  RZ_INSTANCE* owner = rzShareOwnerInstance(in);
  if (!owner || !owner->window) return -5;
  // Starting again with the owner's window makes alive() watch the owner's window and instance,
  // whose store is the one read.
  if (owner != in) return rzResultSetCreate(owner->window, buffer, out);
  auto* rs = static_cast<RZ_RESULT_SET*>(calloc(1, sizeof(RZ_RESULT_SET)));
  if (!rs) return -5;
  rs->lpVtbl = &kOperations;
  rs->window = window;
  rs->instance = in;
  rs->store = in->row_store;
  // The number is kept unchecked: creation succeeds for buffer 3, and row_count then fails.
  rs->buffer = buffer;
  // calloc left the count at 0, so this makes it 1, the reference the caller must release.
  add_ref(reinterpret_cast<IResultSet*>(rs));
  *out = reinterpret_cast<IResultSet*>(rs);
  return 0;
}
