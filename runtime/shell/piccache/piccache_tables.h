// The stock picture tables (generated from stockpics.table) and their
// lookup, between the cache's files.
#ifndef KV_PICCACHE_TABLES_H
#define KV_PICCACHE_TABLES_H

#include "shell/toolbars/fnpicture.h"

extern const FN_RESTABLE_ENTRY kFnStockBitmaps[];
extern const int32_t kFnStockBitmapsCount;
extern const FN_RESTABLE_ENTRY kFnStockIcons[];
extern const int32_t kFnStockIconsCount;
extern const FN_RESTABLE_ENTRY kFnStockCursors[];
extern const int32_t kFnStockCursorsCount;

// The id of the entry whose name equals name without regard to case, 0
// when there is none.
int32_t fn_stock_id(const FN_RESTABLE_ENTRY* table, int32_t count, const char* name);

#endif
