// A control's columns by name and their types.
#include "kvrzentries.h"
#include "items_local.h"
#include "kvcrt.h"

extern "C" int16_t KVAPI rzGetItemType(HWND window, int32_t, int16_t column) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !in->row_store) return kNoInstance;
  const RZ_ROW_STORE* s = in->row_store;
  if (column < 1 || column >= s->cellCount) return kBadColumn;
  return s->column[column].type;
}

// UNFINISHED: a computed field's name answers its number (1001 and up)
// once the computed-field table is numbered.
extern "C" int32_t KVAPI rzGetColumnNumber(HWND window, const char* name) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !in->row_store) return kNoInstance;
  if (!name) return -1;
  const RZ_ROW_STORE* s = in->row_store;
  for (int16_t c = 1; c < s->cellCount; ++c) {
    const char* own = s->column[c].name;
    if (own && _mbsicmp(reinterpret_cast<const unsigned char*>(own), reinterpret_cast<const unsigned char*>(name)) == 0)
      return c;
  }
  return -1;
}
