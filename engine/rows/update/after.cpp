// What follows a written row: the identity value the database generated,
// the new timestamp read back, and the redisplay of a value stored so.
#include <string.h>

#include "core/api/rzdrawing.h"
#include "present/api/rzlayout.h"
#include "rows/api/rzrowids.h"
#include "rows/api/rzshare.h"
#include "update_local.h"

using namespace rzupdate;

namespace rzupdate {

void replace_value(RZ_UPDATE_CONTEXT* c, RZ_ROW** rows, int32_t row, int16_t column, void* value) {
  RZ_ROW_STORE* s = c->store;
  rzItemFreeStored(s, c->pool, column, s->storageMode, rows[row][column]);
  rows[row][column] = 0;
  rzItemStore(s, c->pool, s->storageMode, rows, row, column, value);
}

void store_value(RZ_UPDATE_CONTEXT* c, RZ_ROW** rows, int32_t row, int16_t column, void* value) {
  RZ_ROW_STORE* s = c->store;
  replace_value(c, rows, row, column, value);
  ++rzRowTrailer(rows[row])->changes;
  RZ_INSTANCE* in = c->instance;
  RZ_INSTANCE* owner = rzShareOwnerInstance(in);
  rzRowIdsNoteChange(owner ? owner : in, rows[row]);
  // The item is drawn again where it shows, in both panes of a split view.
  if (RZ_OBJECT* shown = s->column[column].displayObject; shown && in->window) {
    RECT rect;
    const int panes = in->split_position > 0 ? 2 : 1;
    for (int pane = 0; pane < panes; ++pane)
      if (rzItemRect(in, &rect, row, shown, pane)) rzInvalidate(in, &rect, 1);
  }
  if ((s->shareOwner || s->shareList) && owner && rows == s->primaryRows)
    rzShareItemChanged(owner->window, in->window, row, column);
}

}  // namespace rzupdate

extern "C" int rzUpdateIdentityFetch(RZ_UPDATE_CONTEXT* c, RZ_ROW** rows, int32_t row) {
  if (rows[row][c->identityColumn]) return 1;  // filled by the user
  DBI_TRANSACTION* t = c->cursor.transaction;
  if (!c->identityValue) c->identityValue = kvstg_alc(c->pool, c->identitySize, c->sub);
  if (!c->identityValue) return 0;
  memset(c->identityValue, 0, c->identitySize);
  DWORD got = 0;
  DBI_GetIdentityValue(t, reinterpret_cast<DWORD>(c->identityValue), c->identitySize, c->identityType,
                       reinterpret_cast<DWORD>(c->table), reinterpret_cast<DWORD>(c->names[c->identityColumn]),
                       static_cast<short>(c->identityPrecision), &got);
  if (!got) return 1;
  if (t->error) return 0;
  void* value;
  if (c->identityDataSize == 0) {
    value = kvstg_strdup(c->pool, static_cast<const char*>(c->identityValue), c->sub);
  } else {
    value = kvstg_alc(c->pool, c->identityDataSize, c->sub);
    if (value) memcpy(value, c->identityValue, c->identityDataSize);
  }
  if (!value) return 0;
  store_value(c, rows, row, c->identityColumn, value);
  return 1;
}

extern "C" int rzUpdateTimestampReselect(RZ_UPDATE_CONTEXT* c, RZ_ROW** rows, int32_t row) {
  const uint32_t bindMode = c->bindMode;
  c->bindMode = 0;
  clear(c);
  append(c, "select ");
  append(c, c->timestampName);
  append(c, " from ");
  append(c, c->table);
  append(c, " where ");
  if (const RZ_KEY_COLUMNS* keys = c->store->keyColumns) {
    for (uint16_t k = 0; k < keys->count; ++k) {
      const int16_t n = static_cast<int16_t>(keys->column[k]);
      if (k) append(c, "AND ");
      append(c, c->names[n]);
      if (rzUpdateValueIsNull(c, rows, row, n, 0)) {
        append(c, " IS NULL ");
      } else {
        append(c, " = ");
        rzUpdateValueText(c, rows, row, n, 0, 0);
        append(c, " ");
      }
    }
  }
  c->bindMode = bindMode;
  DBI_TRANSACTION* t = c->cursor.transaction;
  DBI_Prepare(t, c->text, 1);
  if (t->error) return 0;
  rzDbDescribe(c->instance, t, c->timestampColumn, static_cast<int16_t>(c->timestampColumn + 1), 0);
  if (t->error) return 0;
  auto* described = t->columns ? static_cast<DBI_COLUMN*>(shlist_get_first(t->columns)) : nullptr;
  if (!described) return 0;
  // The fetch writes the indicator and the value behind it: the block's
  // last 32 bytes are the value, moved to its start afterwards.
  const DWORD size = described->length + RZ_TIMESTAMP_SIZE;
  auto* block = static_cast<BYTE*>(kvstg_alc(c->pool, size, c->sub));
  if (!block) return 0;
  memset(block, 0, size);
  described->valuebuffer = block + size - RZ_TIMESTAMP_SIZE - 4;
  described->valuesize = RZ_TIMESTAMP_SIZE;
  described->type = DBI_TYPE_CHAR;
  DBI_Execute(t, 1, c->text);
  DWORD fetched = 0;
  if (t->error == 0) DBI_FetchNext(t, &fetched);
  described->valuebuffer = nullptr;
  if (t->error) {
    kvstg_fee(c->pool, block);
    return 0;
  }
  memmove(block, block + size - RZ_TIMESTAMP_SIZE, RZ_TIMESTAMP_SIZE);
  block[RZ_TIMESTAMP_SIZE - 1] = 0;
  store_value(c, rows, row, c->timestampColumn, block);
  DBI_Cancel(t);
  return t->error == 0;
}
