// Inserting a new row into the primary buffer.
#include <string.h>

#include "present/api/rzaccept.h"
#include "present/api/rzblob.h"
#include "present/api/rzedit.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzaggr.h"
#include "rows/api/rzinitial.h"
#include "rows/api/rzshare.h"
#include "rows/api/rztrans.h"
#include "rows/rowops/rowops_local.h"

namespace {

// Event flag A bit of the host's ItemChangeFocus handler, and its code.
constexpr uint32_t kItemChangeFocusFlag = 0x00100000u;
constexpr int16_t kItemChangeFocus = 0x700;

// Moves the appended last row to index `at`: the rows from there move down
// one slot and one row height at this control's level, and the new row
// takes the position of the row it displaced.
void placeRow(RZ_ROW_STORE* store, int32_t at) {
  RZ_ROW** rows = store->primaryRows;
  int32_t last = store->primaryCount - 1;
  RZ_ROW* row = rows[last];
  RZ_ROW_LEVEL* level = rzRowTrailer(row)->levels[0];
  const RZ_ROW_LEVEL* displaced = rzRowTrailer(rows[at])->levels[0];
  if (level && displaced)
    level->top = displaced->top;
  for (int32_t r = at; r < last; ++r)
    if (RZ_ROW_LEVEL* moved = rzRowTrailer(rows[r])->levels[0])
      moved->top += store->rowShape.height;
  memmove(rows + at + 1, rows + at, (last - at) * sizeof(RZ_ROW*));
  rows[at] = row;
}

}  // namespace

int32_t rzInsertRow(RZ_INSTANCE* shown, int32_t before) {
  RZ_INSTANCE* in = rzShareOwnerInstance(shown);
  if (!in)
    return -1;
  RZ_ROW_STORE* store = in->row_store;
  // A row put before another moves the rows after it.
  if (before != 0)
    ++in->rows_generation;
  // The text being typed lands in its row before the rows move.
  if (in->presentation_style != RZ_STYLE_RICHTEXT)
    rzAcceptText(in, nullptr);
  const int32_t count = store->primaryCount;
  rzRowAppendInitial(in);
  // A table of computed columns only makes no row.
  if (store->primaryCount == count)
    return -1;
  int32_t index = store->primaryCount - 1;
  rzShareRowInserted(in, index);
  if (before >= 1 && before <= store->primaryCount && store->primaryCount != 1) {
    index = before - 1;
    placeRow(store, index);
    // The cells of the rows after it learn their new row numbers.
    rzOleCellsRenumber(in, 0);
  }
  if (in->presentation_style == RZ_STYLE_RICHTEXT)
    return index + 1;
  rzAggrRecalcOnInsert(in);
  bool moved = store->currentColumn >= 0 && store->currentRow >= index;
  if (moved)
    ++store->currentRow;
  rzLayout(in, 0);
  rzVisibleRowsCompute(in);
  if (in->window)
    InvalidateRect(in->window, nullptr, TRUE);
  // The first row of an empty control needs its drop-down lists and takes
  // the edit.
  if (store->primaryCount == 1) {
    rzDropdownRetrieveChildren(in, nullptr);
    const int32_t old = store->currentRow;
    const uint32_t telling = in->state2 & RZ_SF2_ROW_CHANGE_NOTIFYING;
    in->state2 |= RZ_SF2_ROW_CHANGE_NOTIFYING;
    rzEditShow(in, index, 0, 0);
    in->state2 = (in->state2 & ~RZ_SF2_ROW_CHANGE_NOTIFYING) | telling;
    rzCurrentRowChange(in, store->currentRow, old);
  } else if (moved && (in->event_flags[0] & kItemChangeFocusFlag)) {
    in->notify_args.words[0] = store->currentRow + 1;
    in->notify_args.words[1] = 0;
    if (rzNotifyHost(in, kItemChangeFocus) == -1)
      return index + 1;
  }
  if (in->window && !((in->state1 & 1) && store->shareList))
    UpdateWindow(in->window);
  return index + 1;
}
