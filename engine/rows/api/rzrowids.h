/* The row-identity table of a control: one record per party whose rows the
 * control holds (record 0 the control itself), counting the changes of
 * those rows and how many of them were last handed out in a blob. The
 * table always has room for one record beyond its count. */
#ifndef RZ_ROWS_API_RZROWIDS_H
#define RZ_ROWS_API_RZROWIDS_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowsapi.h"

typedef struct RZ_ROW_ID_RECORD {
  uint32_t owner; /* the party's handle; 0 marks a free record */
  uint32_t changeCount;
  uint32_t syncedCount;
  uint32_t spare;
} RZ_ROW_ID_RECORD;

typedef struct RZ_ROW_ID_TABLE {
  uint32_t count;
  uint32_t room; /* records allocated, at least count + 1 */
  RZ_ROW_ID_RECORD records[];
} RZ_ROW_ID_TABLE;

/* The instance's table (in->row_ids), or null while it has none. */
RZROWS RZ_ROW_ID_TABLE* rzRowIds(RZ_INSTANCE* instance);
/* Makes the table when the instance has none: count records clear, record
 * 0 owned by owner0. Grows an existing table to at least count records
 * (new ones clear). Null without memory. */
RZROWS RZ_ROW_ID_TABLE* rzRowIdsMake(RZ_INSTANCE* instance, uint32_t count, uint32_t owner0);
/* A new handle for a control's own record: a per-process counter, never 0. */
RZROWS uint32_t rzRowIdsNewHandle(void);
/* Counts a change of the row in its owner's record, when there is a table. */
RZROWS void rzRowIdsNoteChange(RZ_INSTANCE* instance, const RZ_ROW* row);

#endif
