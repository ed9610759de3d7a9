// Copying the items of one row into another row, possibly of another
// control.
#include "rows/api/rzitem.h"
#include "rows/api/rzrowids.h"
#include "rows/rowops/rowops_local.h"

void rzRowCopy(RZ_INSTANCE* dest, RZ_ROW** destRows, int32_t destRow, RZ_INSTANCE* source, RZ_ROW** sourceRows,
               int32_t sourceRow) {
  RZ_ROW_STORE* to = dest->row_store;
  RZ_ROW_STORE* from = source->row_store;
  RZ_ROW* row = sourceRows[sourceRow];
  for (int16_t c = 1; c < to->cellCount && c < from->cellCount; ++c) {
    uint8_t type = to->column[c].type;
    if (type == RZ_TYPE_BLOB || type == RZ_TYPE_OLE)
      continue;
    void* value = rzItemLoad(from, source->pool, source->sub, c, from->storageMode, row[c]);
    void* copy = rzItemValueCopy(dest->pool, dest->sub, type, value);
    rzItemRelease(from, source->pool, c, from->storageMode, value);
    if (copy)
      rzItemStore(to, dest->pool, to->storageMode, destRows, destRow, c, copy);
  }
  ++rzRowTrailer(destRows[destRow])->changes;
  rzRowIdsNoteChange(dest, destRows[destRow]);
}
