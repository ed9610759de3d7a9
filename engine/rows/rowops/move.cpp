// Moving and copying a range of rows between the buffers of one control or
// of two controls.
#include <string.h>

#include <vector>

#include "present/api/rzaccept.h"
#include "rows/api/rzshare.h"
#include "rows/rowops/rowops_local.h"

namespace {

// One side of a move: the control holding the rows and its buffer.
struct Side {
  RZ_INSTANCE* in;
  RZ_BUFFER buffer;
  RZ_BUFFER_FIELDS f;
};

bool resolve(HWND window, int16_t buffer, Side* side) {
  side->in = rzRowopsInstance(window);
  side->buffer = static_cast<RZ_BUFFER>(buffer);
  return side->in && rzBufferFields(side->in->row_store, side->buffer, &side->f);
}

// Room for n more rows: a buffer whose free slots are not more than n grows
// by the greater of n and 100, plus one.
bool makeRoom(Side& s, int32_t n) {
  int32_t capacity = *s.f.capacity;
  if (capacity - *s.f.count > n)
    return true;
  int32_t grown = capacity + (n > 100 ? n : 100) + 1;
  auto* rows = static_cast<RZ_ROW**>(kvstg_realc(s.in->pool, *s.f.rows, grown * sizeof(RZ_ROW*), s.in->sub));
  if (!rows)
    return false;
  memset(rows + capacity, 0, (grown - capacity) * sizeof(RZ_ROW*));
  *s.f.rows = rows;
  *s.f.capacity = grown;
  return true;
}

// Copies of the source rows made in the destination control, flagged new
// and modified (and deleted in the delete buffer). Empty when no memory is
// left (nothing is then kept).
std::vector<RZ_ROW*> copies(const Side& src, int32_t lo, int32_t n, const Side& dst) {
  std::vector<RZ_ROW*> made(n, nullptr);
  RZ_ROW_STORE* store = dst.in->row_store;
  for (int32_t i = 0; i < n; ++i) {
    rzRowAlloc(store, dst.in->pool, dst.in->sub, made.data(), i);
    if (!made[i]) {
      rzRowsFreeRange(store, dst.in->pool, made.data(), 0, i - 1);
      return {};
    }
    rzRowCopy(dst.in, made.data(), i, src.in, *src.f.rows, lo + i);
    uint16_t& status = rzRowTrailer(made[i])->status;
    status |= RZ_ROW_NEW | RZ_ROW_MODIFIED;
    if (dst.buffer == RZ_DELETE)
      status |= RZ_ROW_DELETED;
    else
      status &= static_cast<uint16_t>(~RZ_ROW_DELETED);
  }
  return made;
}

// Takes rows lo to lo + n - 1 out of the side's buffer, closing the gap.
void closeGap(Side& s, int32_t lo, int32_t n) {
  RZ_ROW** rows = *s.f.rows;
  memmove(rows + lo, rows + lo + n, (*s.f.count - lo - n) * sizeof(RZ_ROW*));
  *s.f.count -= n;
  memset(rows + *s.f.count, 0, n * sizeof(RZ_ROW*));
}

void redisplay(RZ_INSTANCE* in) {
  rzRowopsRedisplay(in);
  if (in->window)
    UpdateWindow(in->window);
}

}  // namespace

int16_t rzRowsMove(HWND source, int32_t first, int32_t last, int16_t sourceBuffer, HWND destination,
                   int32_t before, int16_t destBuffer, int32_t mode) {
  if (mode == 0)
    mode = RZ_ROWS_MOVE;
  Side src, dst;
  if (!resolve(source, sourceBuffer, &src) || !resolve(destination, destBuffer, &dst))
    return -5;
  const bool sameControl = src.in == dst.in;
  if (!sameControl)
    if (int match = rzShareColumnsMatch(src.in->row_store, dst.in->row_store))
      return static_cast<int16_t>(match);
  if (last > *src.f.count)
    last = *src.f.count;
  if (before > *dst.f.count)
    before = *dst.f.count + 1;
  if (first < 1 || last < 1 || before < 1 || first > last)
    return -5;
  // A text being typed in either control is stored first; one refused
  // refuses the move.
  if (!rzAcceptText(src.in, nullptr) || (!sameControl && !rzAcceptText(dst.in, nullptr)))
    return -5;
  const bool samePlace = sameControl && src.buffer == dst.buffer;
  const bool pointerMove = sameControl && (mode & RZ_ROWS_MOVE);
  // Rows moved to where they already stand stay as they are.
  if (samePlace && pointerMove && before >= first && before <= last + 1)
    return 0;
  const int32_t lo = first - 1, n = last - first + 1;
  int32_t at = before - 1;
  const bool removes = pointerMove || !(mode & RZ_ROWS_KEEP_SOURCE);
  RZ_ROW_STORE* srcStore = src.in->row_store;
  RZ_ROW_STORE* dstStore = dst.in->row_store;
  int32_t srcShift = removes && src.buffer == RZ_PRIMARY ? rzRowopsLeaveShift(srcStore->currentRow, lo, lo + n - 1)
                                                         : 0;
  int32_t dstShift = dst.buffer == RZ_PRIMARY && dstStore->currentRow >= at ? n : 0;
  if (!makeRoom(dst, n))
    return -5;
  ++src.in->rows_generation;
  if (!sameControl)
    ++dst.in->rows_generation;
  std::vector<RZ_ROW*> rows;
  if (pointerMove) {
    rows.assign(*src.f.rows + lo, *src.f.rows + lo + n);
    for (RZ_ROW* row : rows) {
      uint16_t& status = rzRowTrailer(row)->status;
      if (dst.buffer == RZ_DELETE)
        status |= RZ_ROW_DELETED;
      else if (src.buffer == RZ_DELETE)
        status &= static_cast<uint16_t>(~RZ_ROW_DELETED);
    }
    closeGap(src, lo, n);
  } else {
    rows = copies(src, lo, n, dst);
    if (rows.empty())
      return -5;
    if (removes) {
      rzRowsFreeRange(srcStore, src.in->pool, *src.f.rows, lo, lo + n - 1);
      closeGap(src, lo, n);
    }
  }
  // The removed range no longer stands before the destination row.
  if (samePlace && removes && at > lo)
    at = at - n > lo ? at - n : lo;
  RZ_ROW** slots = *dst.f.rows;
  memmove(slots + at + n, slots + at, (*dst.f.count - at) * sizeof(RZ_ROW*));
  memcpy(slots + at, rows.data(), n * sizeof(RZ_ROW*));
  *dst.f.count += n;
  // New rows of a primary buffer other controls share get their records.
  if (!pointerMove && dst.buffer == RZ_PRIMARY)
    for (int32_t i = 0; i < n; ++i)
      rzShareRowInserted(dst.in, at + i);
  rzShareSyncCounts(dst.in);
  rzShareSyncCounts(src.in);
  if (dst.buffer == RZ_PRIMARY)
    redisplay(dst.in);
  if (removes && src.buffer == RZ_PRIMARY && !samePlace)
    redisplay(src.in);
  if (sameControl) {
    rzRowopsShiftCurrent(dst.in, srcShift + dstShift);
  } else {
    rzRowopsShiftCurrent(src.in, srcShift);
    rzRowopsShiftCurrent(dst.in, dstShift);
  }
  return 0;
}
