// Array items by one-based index, and character arrays turned into text.
#include "core/api/obfield.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"

// Maps one-based item numbers to the zero-based ot_array_index, with 0 giving null rather than
// wrapping, and replaces a character array held by an item with a heap string.
OBEXPORT OT_DATA_NODE* OBAPI ob_array_item(obThis* ctx, OB_NARRAY* array, uint32_t index) {
  if (index == 0) return nullptr;
  return ot_array_index(ctx, array, index - 1);
}

OBEXPORT int OBAPI ob_convert_chararray_to_string(obThis* ctx, OT_DATA_NODE* item) {
  if (!item || !(item->flags & OT_FLAG_ARRAY) || item->type != OT_CHARACTER) return 0;
  char* text = ot_get_string_from_chararray(ctx, item);
  if (!text) return 0;
  // Freed only after the text has been built from it; on failure the item keeps its array.
  ot_free_out_node(ctx, item);
  item->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text));
  item->flags = OT_WITH_STYLE(OT_FLAG_INUSE, OT_STYLE_HEAP);
  item->type = OT_STRING;
  return 1;
}
