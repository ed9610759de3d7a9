// An item as text: a text item as it is, numbers, dates and times in the
// control's default display formats.
#include <string.h>

#include <vector>

#include "core/api/rzattrs.h"
#include "core/api/rzeval.h"
#include "core/api/rzshapes.h"
#include "kvstg.h"
#include "present/api/rzlookup.h"
#include "items_local.h"
#include "kvrzentries.h"
#include "rows/api/rzitem.h"
#include "shdec.h"
#include "shformat.h"

namespace {

// Room of a number or a date-time in a default format.
constexpr int kFormattedRoom = 256;

enum DefaultFormat { kNumberFormat = 0, kDateTimeFormat = 1, kDateFormat = 2, kTimeFormat = 3 };

const SH_FORMAT* default_format(const RZ_INSTANCE* in, DefaultFormat which) {
  return reinterpret_cast<const SH_FORMAT*>(in->default_formats[which]);
}

bool has_time_of_day(const SH_TIME& t) { return t.hour || t.minute || t.second || t.microsecond; }

// The value of a column type other than a text in its default form into
// out (kFormattedRoom bytes); empty for a type without a text.
void format_value(const RZ_INSTANCE* in, uint8_t type, const void* value, char* out) {
  out[0] = 0;
  const int room = kFormattedRoom - 1;
  switch (type) {
    case RZ_TYPE_NUMBER:
    case RZ_TYPE_LONG:
    case RZ_TYPE_ULONG:
      shformatDouble(out, room, default_format(in, kNumberFormat), rzItemToNumber(value, type), SHFMT_VALUE);
      return;
    case RZ_TYPE_REAL:
      shformatReal(out, room, default_format(in, kNumberFormat), static_cast<const float*>(value), SHFMT_VALUE);
      return;
    case RZ_TYPE_DECIMAL:
      shformatDecimal(out, room, default_format(in, kNumberFormat), static_cast<const SH_DEC*>(value), SHFMT_VALUE);
      return;
    case RZ_TYPE_DATE:
    case RZ_TYPE_DATETIME:
    case RZ_TYPE_TIME: {
      const SH_TIME& t = *static_cast<const SH_TIME*>(value);
      const DefaultFormat which = type == RZ_TYPE_TIME                           ? kTimeFormat
                                  : type == RZ_TYPE_DATETIME && has_time_of_day(t) ? kDateTimeFormat
                                                                                   : kDateFormat;
      shformatDateTime(out, room, default_format(in, which), &t, SHFMT_VALUE);
      if (which != kDateFormat) rzTimeFractionAppend(out, kFormattedRoom, &t);
      return;
    }
    default:
      return;
  }
}

// Copies at most size - 1 bytes and the terminator, never half of a
// double-byte character.
void copy_cut(char* text, int16_t size, const char* from) {
  const size_t room = static_cast<size_t>(size) - 1;
  size_t n = 0;
  while (from[n]) {
    const size_t step = IsDBCSLeadByte(static_cast<BYTE>(from[n])) && from[n + 1] ? 2 : 1;
    if (n + step > room) break;
    n += step;
  }
  memcpy(text, from, n);
  text[n] = 0;
}

// A computed field's display text for primary row index row, cut to the
// buffer and always terminated.
int32_t computed_text(RZ_INSTANCE* in, int32_t row, int32_t number, char* text, int16_t size) {
  RZ_COMPUTE_OBJ* compute = items_computed_field(in, number);
  if (!compute) return kBadColumn;
  const int32_t saved = in->eval_row;
  in->eval_row = row;
  int32_t length = 0;
  char* shown = rzComputeDisplayText(in, &compute->h, &length);
  in->eval_row = saved;
  if (!shown) {
    text[0] = 0;
    return kNullItem;
  }
  copy_cut(text, size, shown);
  kvstg_fee(in->pool, shown);
  return 0;
}

}  // namespace

extern "C" int32_t KVAPI rzGetItemStringLong(HWND window, int32_t row, int16_t column, char* text, int16_t size,
                                             int16_t buffer, int32_t original) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !text || size <= 0) return kNoInstance;
  RzNestedScope nested(in);
  if (!nested.ok()) return kNoInstance;
  RZ_ROW_STORE* store = in->row_store;
  RZ_ROW* at = nullptr;
  if (const int32_t refused = items_buffer_row(store, buffer, row, &at)) return refused;
  if (column > 1000) return computed_text(in, row - 1, column, text, size);
  if (column < 1 || column >= store->cellCount) return kBadColumn;
  const uint8_t type = store->column[column].type;
  if (type == RZ_TYPE_BLOB || type == RZ_TYPE_OLE) return kBadType;
  const RZ_ITEM_CELL cell = items_cell(at, column, original != 0);
  // The rows of query mode hold each column's criterion as a text, kept
  // in memory.
  if (in->state1 & RZ_SF1_QUERY_MODE) {
    const char* criterion = reinterpret_cast<const char*>(static_cast<uintptr_t>(cell));
    if (store->storageMode != RZ_STORAGE_MEMORY) criterion = "";
    if (!criterion) {
      text[0] = 0;
      return kNullItem;
    }
    copy_cut(text, size, criterion);
    return 0;
  }
  void* value = cell ? rzItemLoad(store, in->pool, in->sub, column, store->storageMode, cell) : nullptr;
  if (!value) {
    text[0] = 0;
    return kNullItem;
  }
  if (type == RZ_TYPE_CHAR || type == RZ_TYPE_TIMESTAMP) {
    copy_cut(text, size, static_cast<const char*>(value));
  } else {
    char formatted[kFormattedRoom];
    format_value(in, type, value, formatted);
    copy_cut(text, size, formatted);
  }
  rzItemRelease(store, in->pool, column, store->storageMode, value);
  return 0;
}

extern "C" int32_t KVAPI rzGetItemString(HWND window, int32_t row, int16_t column, char* text, int16_t size,
                                         int16_t buffer, int32_t original) {
  return rzGetItemStringLong(window, row, column, text, size, buffer, original);
}

// The engine's own text getter: into the caller's buffer of length bytes,
// or, with length 0, as a new text in the caller's pool whose size (with
// the terminator) goes to *out_length; a computed field's *out_length is
// its text's length. A null item sets *text to null.
extern "C" int32_t KVAPI rzGetItemText(HWND window, int32_t row, int16_t column, char** text, int32_t length,
                                       int16_t buffer, int32_t original, int32_t* out_length, KVSTG_POOL* pool,
                                       KVSTG_SUBPOOL* sub) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !text || length < 0 || (length > 0 && !*text)) return kNoInstance;
  const int32_t room = length > 0 ? length : rzTextScratchSize(in);
  std::vector<char> scratch(length > 0 ? 0 : static_cast<size_t>(room));
  char* into = length > 0 ? *text : scratch.data();
  const auto size = static_cast<int16_t>(room < 0x7FFF ? room : 0x7FFF);
  const int32_t answer = rzGetItemString(window, row, column, into, size, buffer, original);
  if (answer == kNullItem) *text = nullptr;
  if (answer != 0) return answer;
  const auto chars = static_cast<int32_t>(strlen(into));
  if (length == 0) {
    if (!pool) return 0;
    char* copy = static_cast<char*>(kvstg_alc(pool, static_cast<DWORD>(chars + 1), sub));
    if (!copy) return kNoInstance;
    memcpy(copy, into, static_cast<size_t>(chars) + 1);
    *text = copy;
    if (out_length) *out_length = chars + 1;
  }
  if (column > 1000 && out_length) *out_length = chars;
  return 0;
}
