// The converters between string and character, and between string and
// character array.
#include "argconv_local.h"
#include "core/api/otvalue.h"

using namespace argconv;

// A NULL item gets no text and stays NULL. On a failed allocation the function returns before
// put_heap, so the item is unchanged.
OBEXPORT int OBAPI ot_argcnv_char_to_string(obThis* ctx, OT_DATA_NODE* item) {
  char* text = nullptr;
  if (!is_null(item)) {
    const char c = (char)(item->value & 0xFFu);
    text = (char*)alloc(ctx, 2);
    if (!text) return 0;
    text[0] = c;
    text[1] = 0;
  }
  put_heap(item, OT_STRING, OT_CNV_FLAGS_HEAP, text);
  return 1;
}

OBEXPORT int OBAPI ot_argcnv_string_to_char(obThis* ctx, OT_DATA_NODE* item) {
  (void)ctx;
  const char* text = is_null(item) ? nullptr : (const char*)data_of(item);
  // The cast to uint8_t keeps bytes above 127 positive: 0xE9 is stored as 233. An empty string
  // gives 0 like a NULL one, and only the flag tells them apart.
  put_u16(item, OT_CHARACTER, text ? (uint8_t)text[0] : 0);
  return 1;
}

OBEXPORT int OBAPI ot_argcnv_string_to_chararray(obThis* ctx, OT_DATA_NODE* item) {
  const char* text = is_null(item) ? nullptr : (const char*)data_of(item);
  if (!text) {
    put_heap(item, OT_CHARACTER, OT_CNV_FLAGS_CHARARRAY, nullptr);
    return 1;
  }
  return ot_create_chararray_from_string(ctx, text, item);
}

OBEXPORT int OBAPI ot_argcnv_chararray_to_string(obThis* ctx, OT_DATA_NODE* item) {
  char* text = nullptr;
  if (!is_null(item) && item->value) {
    text = ot_get_string_from_chararray(ctx, item);
    // A null result here means failure, since NULL items never reach the call.
    if (!text) return 0;
  }
  put_heap(item, OT_STRING, OT_CNV_FLAGS_HEAP, text);
  return 1;
}
