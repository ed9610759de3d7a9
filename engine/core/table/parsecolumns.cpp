// The columns of the parse context that the table entry makes.
#include "core/api/rzparser.h"
#include "core/api/rztext.h"
#include "table_local.h"

namespace rztable {

bool fill_parse_columns(RZ_COMPILE_STATE* cs, RZ_PARSE_CONTEXT* pc, RZ_ROW_STORE* store) {
  int32_t cells = store->cellCount;
  if (!pc->column_hash) {
    pc->column_hash = shhash_new(rzHashSize(cells + cells / 4), rzHashKeyOfEntry, 1, SHHASH_KEY_TEXT, cs->pool,
                                 cs->instance->sub);
    if (!pc->column_hash) return false;
  } else {
    shhash_clear(pc->column_hash);
  }
  kvstg_fee(cs->pool, pc->columns);
  pc->columns = nullptr;
  if (cells > 1) {
    pc->columns = static_cast<RZ_PARSE_COLUMN*>(pool_zalloc(cs, (cells - 1) * sizeof(RZ_PARSE_COLUMN)));
    if (!pc->columns) return false;
  }
  for (int32_t c = 1; c < cells; ++c) {
    const RZ_COLUMN& column = store->column[c];
    RZ_PARSE_COLUMN* entry = &pc->columns[c - 1];
    entry->type = column.type;
    entry->name = column.name;
    entry->number = static_cast<uint32_t>(c);
    entry->length = static_cast<uint32_t>(column.length);
    if (column.name && !column.compute.text) shhash_insert(pc->column_hash, entry);
  }
  pc->column_count = static_cast<int16_t>(cells - store->computedColumns - store->blobColumns);
  return true;
}

}  // namespace rztable
