// Streaming a buffer of rows to the application server's client: each
// column described and bound to a buffer of the client's form, each row's
// values put into the buffers and sent, through the server's dispatch
// library loaded for the call.
#include <string.h>

#include "rows/api/rzitem.h"
#include "rows/api/rzresultset.h"
#include "rows/api/rzshare.h"

namespace {

// Stored char lengths above this are sent as long character columns.
constexpr int32_t kShortCharStored = 255;

// An entry of a library loaded by name, in the type its header gives.
template <typename Fn>
Fn entry(HMODULE library, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

struct Dispatch {
  HMODULE library;
  KV_OST_IN_SERVER_FN in_server;
  KV_OST_BEGIN_RESULTS_FN begin;
  KV_OST_DESCRIBE_COL_FN describe;
  KV_OST_BIND_COL_FN bind;
  KV_OST_SEND_DATA_FN send;
  KV_OST_END_RESULTS_FN end;
};

// Loads the dispatch library with its six entries: 0, -10 or -11 (the
// library then released).
int32_t load(Dispatch* d) {
  d->library = LoadLibraryA(KV_OST_LIBRARY);
  if (!d->library) return -10;
  d->in_server = entry<KV_OST_IN_SERVER_FN>(d->library, "OstInOstrel");
  d->begin = entry<KV_OST_BEGIN_RESULTS_FN>(d->library, "OstBeginResults");
  d->describe = entry<KV_OST_DESCRIBE_COL_FN>(d->library, "OstDescribeCol");
  d->bind = entry<KV_OST_BIND_COL_FN>(d->library, "OstBindCol");
  d->send = entry<KV_OST_SEND_DATA_FN>(d->library, "OstSendData");
  d->end = entry<KV_OST_END_RESULTS_FN>(d->library, "OstEndResults");
  if (!d->in_server || !d->begin || !d->describe || !d->bind || !d->send || !d->end) {
    FreeLibrary(d->library);
    return -11;
  }
  return 0;
}

bool leap(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t days_in_year(int32_t year) { return leap(year) ? 366 : 365; }

// Puts the item of one row into its column's buffer: 0, or the decimal
// conversion's negative code.
int32_t put_item(RZ_INSTANCE* in, RZ_BUFFER buffer, int32_t r, RZ_ROW* row, int16_t c, RZ_RESULT_COL* col,
                 int32_t buffer_length) {
  RZ_ROW_STORE* store = in->row_store;
  const RZ_COLUMN& column = store->column[c];
  void* value = rzItemLoad(store, in->pool, in->sub, c, store->storageMode, row[c]);
  int32_t result = 0;
  col->indicator = 0;
  col->length = buffer_length;
  if (!value) {
    col->indicator = -1;
  } else if (column.type == RZ_TYPE_DATETIME) {
    KV_OST_DATETIME_VALUE t;
    rzResultDateTimeConvert(static_cast<const SH_TIME*>(value), &t);
    memcpy(col->buffer, &t, sizeof t);
  } else if (column.type == RZ_TYPE_DECIMAL) {
    int converted = 0;
    result = rzResultDecimalConvert(static_cast<const SH_DEC*>(value), column.length, column.precision, col->buffer,
                                    &converted);
    // A decimal the client library did not convert is sent as null.
    if (!converted) col->indicator = -1;
  } else if (column.type == RZ_TYPE_CHAR) {
    // The text and the byte past it fit the buffer: at most its length
    // less one is copied.
    const char* text = static_cast<const char*>(value);
    int32_t length = static_cast<int32_t>(strlen(text));
    if (length > buffer_length - 1) length = buffer_length - 1;
    memset(col->buffer, 0, static_cast<size_t>(length) + 1);
    memcpy(col->buffer, text, static_cast<size_t>(length));
    col->length = length;
    // An empty text is sent as null.
    if (length == 0) col->indicator = -1;
  } else {
    // Every other value byte for byte over the buffer's length.
    rzItemGet(store, in->pool, in->sub, buffer, r, c, col->buffer, static_cast<uint32_t>(buffer_length));
  }
  rzItemRelease(store, in->pool, c, store->storageMode, value);
  return result;
}

// Sends every row of the buffer: the rows sent; *failure the first negative
// code, which ends the rows.
int32_t send_rows(RZ_INSTANCE* in, const Dispatch& d, RZ_BUFFER buffer, RZ_RESULT_COL* cols, const int32_t* lengths,
                  int32_t* failure) {
  RZ_BUFFER_FIELDS f;
  rzBufferFields(in->row_store, buffer, &f);
  int32_t sent = 0;
  for (int32_t r = 0; r < *f.count; ++r) {
    for (int16_t c = 1; c < in->row_store->cellCount; ++c) {
      int32_t code = put_item(in, buffer, r, (*f.rows)[r], c, &cols[c], lengths[c]);
      if (code < 0) {
        // A failed conversion ends the result set with no rows.
        *failure = code;
        return 0;
      }
    }
    if (d.send() != KV_OST_SUCCEED) {
      *failure = -12;
      return sent;
    }
    ++sent;
  }
  return sent;
}

int32_t stream(RZ_INSTANCE* in, const Dispatch& d, int16_t buffer) {
  RZ_ROW_STORE* store = in->row_store;
  const int16_t cells = store->cellCount;
  // The session's reply leaves its return value to the rows sent here.
  obOstResultsetNotify(in->runtime_context);
  if (d.begin(cells - 1) != KV_OST_SUCCEED) return -12;
  auto* cols = static_cast<RZ_RESULT_COL*>(kvstg_alc(in->pool, sizeof(RZ_RESULT_COL) * cells, in->sub));
  auto* lengths = static_cast<int32_t*>(kvstg_alc(in->pool, sizeof(int32_t) * cells, in->sub));
  if (!cols || !lengths) {
    kvstg_fee(in->pool, cols);
    kvstg_fee(in->pool, lengths);
    return -12;
  }
  memset(cols, 0, sizeof(RZ_RESULT_COL) * cells);
  int32_t result = 0;
  for (int16_t c = 1; c < cells && result == 0; ++c) {
    const RZ_COLUMN& column = store->column[c];
    int32_t datatype = 0;
    rzResultColumnType(&column, &datatype, &lengths[c]);
    const bool decimal = datatype == KV_OST_DECIMAL;
    const bool text = datatype == KV_OST_CHAR || datatype == KV_OST_LONGCHAR;
    int32_t max_length = text ? lengths[c] - 1 : lengths[c];
    if (d.describe(c, 0, column.name ? column.name : "", datatype, max_length, decimal ? column.length : 0,
                   decimal ? column.precision : 0, 1) != KV_OST_SUCCEED) {
      result = -12;
      break;
    }
    // The bound buffers stay in the pool.
    cols[c].buffer = kvstg_alc(in->pool, static_cast<DWORD>(lengths[c]), in->sub);
    if (!cols[c].buffer) {
      result = -12;
      break;
    }
    memset(cols[c].buffer, 0, static_cast<size_t>(lengths[c]));
    if (d.bind(c, 0, datatype, cols[c].buffer, lengths[c], &cols[c].length, &cols[c].indicator) != KV_OST_SUCCEED)
      result = -12;
  }
  if (result == 0) {
    // From here on the result set is ended whatever happens.
    int32_t sent = 0;
    if (buffer < RZ_PRIMARY || buffer > RZ_FILTER) result = -5;
    else sent = send_rows(in, d, static_cast<RZ_BUFFER>(buffer), cols, lengths, &result);
    if (d.end(sent) != KV_OST_SUCCEED && result == 0) result = -12;
  }
  kvstg_fee(in->pool, cols);
  kvstg_fee(in->pool, lengths);
  return result;
}

}  // namespace

extern "C" void rzResultColumnType(const RZ_COLUMN* column, int32_t* datatype, int32_t* length) {
  switch (column->type) {
    case RZ_TYPE_CHAR:
      *datatype = column->length <= kShortCharStored ? KV_OST_CHAR : KV_OST_LONGCHAR;
      *length = column->length;
      return;
    case RZ_TYPE_NUMBER: *datatype = KV_OST_FLOAT8, *length = 8; return;
    case RZ_TYPE_DATETIME: *datatype = KV_OST_DATETIME, *length = sizeof(KV_OST_DATETIME_VALUE); return;
    case RZ_TYPE_DECIMAL: *datatype = KV_OST_DECIMAL, *length = KV_OST_DECIMAL_SIZE; return;
    case RZ_TYPE_REAL: *datatype = KV_OST_REAL, *length = 4; return;
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG: *datatype = KV_OST_INT4, *length = 4; return;
    default:
      // Date, time, timestamp and blob values go as they are stored.
      *datatype = KV_OST_CHAR;
      *length = column->length;
      return;
  }
}

extern "C" int32_t rzDaysSince1900(int32_t year, int32_t month, int32_t day) {
  static const int32_t kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int32_t full = year + 1900;
  int32_t days = 0;
  for (int32_t m = 0; m < month && m < 12; ++m) days += kMonthDays[m] + (m == 1 && leap(full));
  days += day - 1;
  if (year >= 0) {
    for (int32_t y = 1900; y < full; ++y) days += days_in_year(y);
  } else {
    for (int32_t y = full; y < 1900; ++y) days -= days_in_year(y);
  }
  return days;
}

extern "C" void rzResultDateTimeConvert(const SH_TIME* value, KV_OST_DATETIME_VALUE* out) {
  out->days = value->year == SH_NO_DATE ? 0 : rzDaysSince1900(value->year, value->month, value->day);
  if (value->hour == SH_NO_TIME) {
    out->ticks = 0;
    return;
  }
  const int64_t ms = ((value->hour * 60 + value->minute) * 60 + value->second) * 1000LL + value->microsecond / 1000;
  out->ticks = static_cast<int32_t>((3 * ms + 5) / 10);
}

extern "C" int32_t rzResultDecimalConvert(const SH_DEC* value, int32_t precision, int32_t scale, void* out,
                                          int* converted) {
  *converted = 0;
  HMODULE library = LoadLibraryA(KV_OCS_LIBRARY);
  if (!library) return 0;
  auto context_of = entry<KV_CS_CTX_GLOBAL_FN>(library, "cs_ctx_global");
  auto convert = entry<KV_CS_CONVERT_FN>(library, "cs_convert");
  int32_t result = 0;
  void* context = nullptr;
  if (context_of && convert) {
    if (context_of(KV_CS_VERSION, &context) != 1) {
      result = -10;
    } else {
      char text[48];
      ConvDecimalToAscii(text, value);
      const KV_CS_DATAFMT source = {KV_OST_CHAR, KV_CS_FMT_NULLTERM, 44, 0, 0, 1};
      const KV_CS_DATAFMT destination = {KV_OST_DECIMAL, 0, 18, scale, precision, 1};
      unsigned char converted_value[KV_OST_DECIMAL_SIZE] = {};
      if (convert(context, &source, text, &destination, converted_value, nullptr) == 1) {
        memcpy(out, converted_value, sizeof converted_value);
        *converted = 1;
      }
    }
  }
  FreeLibrary(library);
  return result;
}

extern "C" int32_t rzResultSetToServer(HWND window, int16_t buffer) {
  RZ_INSTANCE* in = IsWindow(window) ? rzInstanceFromWindow(window) : nullptr;
  if (!in || !in->row_store) return -5;
  // A sharing control's rows are its share owner's.
  RZ_INSTANCE* owner = rzShareOwnerInstance(in);
  if (!owner || !owner->window) return -5;
  if (owner != in) return rzResultSetToServer(owner->window, buffer);
  Dispatch d{};
  int32_t result = load(&d);
  if (result != 0) return result;
  result = d.in_server() ? stream(in, d, buffer) : -10;
  FreeLibrary(d.library);
  return result;
}
