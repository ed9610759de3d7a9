// Where a value item's data lies and how many bytes it has.
#ifndef KV_VALUE_DATA_H
#define KV_VALUE_DATA_H

#include "core/api/obconpool.h"
#include "core/api/otvalue.h"

// The item's data: inside the pool for a constant (style 4), else the
// value word as an address (null without pool).
void* ot_data_address(const OT_DATA_NODE* item, OB_CONPOOL* pool);

// The items of an array that exist: a bounded array's count, the used size
// of an unbounded one's store.
uint32_t ot_array_existing_items(const struct OB_NARRAY* array);

// The constant pool of the session's current group, or null.
OB_CONPOOL* ot_current_pool(obThis* ctx);

// Reports a broken internal rule: trace category 0 with the prefix
// "Internal Error: ", then the assertion facility.
void ot_internal_error(const char* text, unsigned line);

// A block of the session's lvalue sub-pool, or null.
void* ot_value_alloc(obThis* ctx, uint32_t size);

#endif
