// Rows made to exist for a write through a dotted path: the row array
// grown by at least 100 slots, missing rows created and marked new. Every
// size is worked out in 64 bits, and a write that cannot get all its rows
// is refused before it changes anything.
#include <string.h>

#include "api/api/rzdotted.h"
#include "dotdata_local.h"
#include "rows/api/rzinitial.h"

namespace rzdot {

namespace {

// The most rows a buffer may hold: its count and capacity are 32-bit, and
// its row array's size in bytes must fit a 32-bit size as well.
constexpr int64_t kMostRows = (INT64_C(0xFFFFFFFF) / sizeof(RZ_ROW*)) - 2;

// Grows the buffer's row array to hold slot lastRow (new slots zeroed).
bool growFor(const Target& t, int64_t lastRow) {
  RZ_BUFFER_FIELDS f;
  if (!rzBufferFields(t.store, t.buffer, &f)) return false;
  const int64_t capacity = *f.capacity;
  if (lastRow < capacity && *f.rows) return true;
  const int64_t extra = lastRow - capacity > 100 ? lastRow - capacity : 100;
  const int64_t slots = capacity + extra + 1;
  if (slots > kMostRows || slots > INT32_MAX) return false;
  auto* grown = static_cast<RZ_ROW**>(
      kvstg_realc(t.in->pool, *f.rows, static_cast<DWORD>(slots * sizeof(RZ_ROW*)), t.in->sub));
  if (!grown) return false;
  memset(grown + capacity, 0, static_cast<size_t>(slots - capacity) * sizeof(RZ_ROW*));
  *f.rows = grown;
  *f.capacity = static_cast<int32_t>(slots);
  return true;
}

// Takes the rows from count on back out of the buffer (a write that could
// not get all of them).
void dropFrom(const Target& t, int32_t count) {
  RZ_BUFFER_FIELDS f;
  if (!rzBufferFields(t.store, t.buffer, &f) || *f.count <= count) return;
  rzRowsFreeRange(t.store, t.in->pool, *f.rows, count, *f.count - 1);
  *f.count = count;
}

}  // namespace

int32_t rowsEnsure(const Target& t, int64_t firstRow, int64_t lastRow, uint16_t columns) {
  RZ_BUFFER_FIELDS f;
  if (!t.store || !rzBufferFields(t.store, t.buffer, &f)) return RZ_DOT_FAILED;
  const int32_t before = *f.count;
  if (lastRow < before) return 0;
  if (lastRow >= kMostRows || !growFor(t, lastRow)) return RZ_DOT_ROW_RANGE;
  const bool allColumns = columns >= lastColumn(t.store);
  while (*f.count <= lastRow) {
    const int32_t at = *f.count;
    if (t.buffer == RZ_PRIMARY && (at < firstRow || !allColumns)) {
      rzRowAppendInitial(t.in);
    } else {
      rzRowAlloc(t.store, t.in->pool, t.in->sub, *f.rows, at);
      if ((*f.rows)[at]) *f.count = at + 1;
    }
    if (*f.count != at + 1 || !(*f.rows)[at]) {
      dropFrom(t, before);
      return RZ_DOT_ROW_RANGE;
    }
    uint16_t& status = rzRowTrailer((*f.rows)[at])->status;
    status |= RZ_ROW_NEW;
    if (t.buffer == RZ_DELETE) status |= RZ_ROW_DELETED;
  }
  return 0;
}

}  // namespace rzdot
