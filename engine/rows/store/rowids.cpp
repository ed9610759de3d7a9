// The row-identity table: made on first use, grown as parties join, and
// counting each change of a row in the record of the party that made it.
#include <string.h>

#include "rows/api/rzrowids.h"
#include "synchapi.h"

namespace {

volatile long g_handles = 0;

}  // namespace

RZ_ROW_ID_TABLE* rzRowIds(RZ_INSTANCE* in) { return static_cast<RZ_ROW_ID_TABLE*>(in->row_ids); }

uint32_t rzRowIdsNewHandle() {
  uint32_t handle;
  do handle = static_cast<uint32_t>(InterlockedIncrement(&g_handles));
  while (handle == 0);
  return handle;
}

RZ_ROW_ID_TABLE* rzRowIdsMake(RZ_INSTANCE* in, uint32_t count, uint32_t owner0) {
  RZ_ROW_ID_TABLE* table = rzRowIds(in);
  const uint32_t had = table ? table->room : 0;
  if (!table || table->room < count + 1) {
    const uint32_t room = count + 1;
    auto* grown = static_cast<RZ_ROW_ID_TABLE*>(
        kvstg_realc(in->pool, table, sizeof(RZ_ROW_ID_TABLE) + room * sizeof(RZ_ROW_ID_RECORD), in->sub));
    if (!grown)
      return nullptr;
    memset(grown->records + had, 0, (room - had) * sizeof(RZ_ROW_ID_RECORD));
    grown->room = room;
    if (!table) {
      grown->count = count;
      grown->records[0].owner = owner0;
    }
    table = grown;
    in->row_ids = table;
  }
  if (table->count < count)
    table->count = count;
  return table;
}

void rzRowIdsNoteChange(RZ_INSTANCE* in, const RZ_ROW* row) {
  RZ_ROW_ID_TABLE* table = rzRowIds(in);
  if (!table)
    return;
  const uint32_t owner = rzRowTrailer(row)->owner;
  if (owner < table->room)
    ++table->records[owner].changeCount;
}
