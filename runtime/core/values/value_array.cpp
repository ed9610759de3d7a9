// Items of array values: addressing by index, and the text a character
// array spells.
#include <stdint.h>

#include "kvstg.h"
#include "core/api/obnarray.h"
#include "core/api/otvalue.h"
#include "value_data.h"

uint32_t ot_array_existing_items(const OB_NARRAY* array) {
  if (array->kind == OB_NARRAY_UNBOUNDED) return static_cast<const OB_DYNARRAY*>(array->items)->usedSize;
  return array->item_count;
}

OBEXPORT OT_DATA_NODE* OBAPI ot_array_index(obThis* ctx, OB_NARRAY* array, uint32_t index) {
  if (!array) return nullptr;
  if (void* item = ob_narray_existing_item(array, index)) return static_cast<OT_DATA_NODE*>(item);
  if (array->kind != OB_NARRAY_UNBOUNDED) return nullptr;
  return static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx, static_cast<OB_DYNARRAY*>(array->items), index, 1));
}

OBEXPORT char* OBAPI ot_get_string_from_chararray(obThis* ctx, const OT_DATA_NODE* value) {
  if (!value || !(value->flags & OT_FLAG_ARRAY) || value->type != OT_CHARACTER) return nullptr;
  OB_NARRAY* array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(value->value));
  const uint32_t count = array ? ot_array_existing_items(array) : 0;
  // One byte per element, as a string is split into a character array.
  uint32_t length = 0;
  while (length < count && (ot_array_index(ctx, array, length)->value & 0xFFu) != 0) ++length;
  if (length == UINT32_MAX) return nullptr;
  char* text = static_cast<char*>(kvstg_alc(ctx->pool, length + 1,
                                            ctx->lvalue_subpool));
  if (!text) return nullptr;
  for (uint32_t i = 0; i < length; ++i) text[i] = static_cast<char>(ot_array_index(ctx, array, i)->value & 0xFFu);
  text[length] = '\0';
  return text;
}
