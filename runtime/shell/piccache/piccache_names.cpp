// The stock name tables: a name ending in "!" and the resource id it loads.
#include "kvcrt.h"
#include "piccache_tables.h"

// Compares whole names in row order without regard to case and gives the first match, so two rows
// differing only in case would answer with the first. A null name and an unknown one both give 0,
// on which the loaders go on to look for a file.
int32_t fn_stock_id(const FN_RESTABLE_ENTRY* table, int32_t count, const char* name) {
  if (!name) return 0;
  for (int32_t i = 0; i < count; ++i)
    if (!_stricmp(table[i].name, name)) return table[i].id;
  return 0;
}

int32_t OBAPI FN_ResGetBitmapID(const char* name) { return fn_stock_id(kFnStockBitmaps, kFnStockBitmapsCount, name); }

int32_t OBAPI FN_ResGetIconID(const char* name) { return fn_stock_id(kFnStockIcons, kFnStockIconsCount, name); }

int32_t OBAPI FN_ResGetCursorID(const char* name) { return fn_stock_id(kFnStockCursors, kFnStockCursorsCount, name); }

// Valid indices run from 0 to the count less one; the count itself already gives null.
const char* OBAPI FN_ResGetBitmapName(int32_t index) {
  return index >= 0 && index < kFnStockBitmapsCount ? kFnStockBitmaps[index].name : nullptr;
}

namespace {
// The count is optional: a null out leaves it unwritten and the rows come back all the same.
const FN_RESTABLE_ENTRY* table(const FN_RESTABLE_ENTRY* rows, int32_t count, int32_t* out) {
  if (out) *out = count;
  return rows;
}
}  // namespace

const FN_RESTABLE_ENTRY* OBAPI FN_ResGetBitmapTable(int32_t* count) {
  return table(kFnStockBitmaps, kFnStockBitmapsCount, count);
}

const FN_RESTABLE_ENTRY* OBAPI FN_ResGetIconTable(int32_t* count) {
  return table(kFnStockIcons, kFnStockIconsCount, count);
}

const FN_RESTABLE_ENTRY* OBAPI FN_ResGetCursorTable(int32_t* count) {
  return table(kFnStockCursors, kFnStockCursorsCount, count);
}
