// Character arrays built from text: one element (flags 0x0500, type 18)
// per byte, the array item flagged 0x2D00 with type 18.
#include <string.h>

#include "core/api/obnarray.h"
#include "core/api/otvalue.h"

namespace {

const uint16_t kElementFlags = 0x0500u;
const uint16_t kArrayFlags = 0x2D00u;

void set_element(OT_DATA_NODE* element, char c) {
  element->value = static_cast<uint8_t>(c);
  element->flags = kElementFlags;
  element->type = OT_CHARACTER;
}

void store_array(OT_DATA_NODE* item, OB_NARRAY* array) {
  item->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(array));
  item->flags = kArrayFlags;
  item->type = OT_CHARACTER;
}

}  // namespace

OBEXPORT int OBAPI ot_create_chararray_from_string(obThis* ctx, const char* text, OT_DATA_NODE* item) {
  const uint32_t length = text ? static_cast<uint32_t>(strlen(text)) : 0;
  OB_NARRAY* array = ob_narray_create_dynamic(ctx, ctx->lvalue_subpool,
                                              OB_HNDL(OB_NO_GROUP, OT_CHARACTER), sizeof(OT_DATA_NODE),
                                              kElementFlags, 0, 1, nullptr);
  if (!array) return 0;
  OB_DYNARRAY* store = static_cast<OB_DYNARRAY*>(array->items);
  if (length && !ob_dynarray_grow(ctx, store, length, 0)) {
    ob_narray_free(ctx, array);
    return 0;
  }
  for (uint32_t i = 0; i < length; i++)
    set_element(static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx, store, i, 0)), text[i]);
  store_array(item, array);
  return 1;
}

OBEXPORT int OBAPI ot_create_bounded_chararray_from_string(obThis* ctx, const char* text,
                                                           const OB_ARRAY_DIM* bounds, OT_DATA_NODE* item) {
  const int64_t span = static_cast<int64_t>(bounds->upper) - bounds->lower + 1;
  if (span < 1 || span > 0x0FFFFFFF) return 0;
  const uint32_t count = static_cast<uint32_t>(span);
  OB_NARRAY* array = ob_narray_create_static(ctx, ctx->lvalue_subpool, count,
                                             OB_HNDL(OB_NO_GROUP, OT_CHARACTER), sizeof(OT_DATA_NODE), 1, bounds,
                                             kElementFlags, 0, 1, nullptr);
  if (!array) return 0;
  const uint32_t length = text ? static_cast<uint32_t>(strnlen(text, count)) : 0;
  OT_DATA_NODE* elements = static_cast<OT_DATA_NODE*>(array->items);
  for (uint32_t i = 0; i < count; i++) set_element(&elements[i], i < length ? text[i] : '\0');
  store_array(item, array);
  return 1;
}
