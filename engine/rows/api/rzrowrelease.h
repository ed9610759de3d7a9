/* Releasing what a row's level records cache. */
#ifndef RZ_ROWS_API_RZROWRELEASE_H
#define RZ_ROWS_API_RZROWRELEASE_H

#include <stdint.h>

#include "rows/api/rzrow.h"
#include "rows/api/rzrowsapi.h"

struct RZ_INSTANCE;

/* Frees the aggregate results the level record caches for each group level
 * of the instance (the control the record belongs to), by the opcode of
 * the group's aggregate: freed, or a shared result whose use count drops
 * (freed at 0), or left alone; each cache is freed and its slot cleared.
 * The record's group-break record goes too. */
RZROWS void rzRowAggrCacheFree(struct RZ_INSTANCE* instance, RZ_ROW_LEVEL* level, int32_t row);

#endif
