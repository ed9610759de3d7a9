// The converters between string and character, and between string and
// character array.
#include <string.h>

#include "argconv_local.h"
#include "obnarray.h"
#include "otvalue.h"

using namespace argconv;

// A null character becomes a null string. Character 0 is not null: it gives an allocated empty
// string.
OBEXPORT int OBAPI ot_argcnv_char_to_string(obThis* ctx, OT_DATA_NODE* item) {
  char* text = nullptr;
  if (!is_null(item)) {
    const char c = (char)(item->value & 0xFFu);
    text = (char*)alloc(ctx, 2);
    // The item is still unchanged when the allocation fails.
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
  // Takes the first byte only: "abc" gives 'a', and a null or empty string gives character 0. The
  // unsigned cast keeps byte 0xE9 at 233 instead of sign-extending it.
  put_u16(item, OT_CHARACTER, text ? (uint8_t)text[0] : 0);
  return 1;
}

// A null string yields a null array pointer, an empty string a real array that is never grown.
OBEXPORT int OBAPI ot_argcnv_string_to_chararray(obThis* ctx, OT_DATA_NODE* item) {
  const char* text = is_null(item) ? nullptr : (const char*)data_of(item);
  OB_NARRAY* array = nullptr;
  if (text) {
    const uint32_t length = (uint32_t)strlen(text);
    array = ob_narray_create_dynamic(ctx, (KVSTG_SUBPOOL*)ctx->lvalue_subpool, OB_HNDL(OB_NO_GROUP, OT_CHARACTER),
                                     sizeof(OT_DATA_NODE), OT_CNV_FLAGS_U16, 0, 1, nullptr);
    if (!array) return 0;
    OB_DYNARRAY* store = (OB_DYNARRAY*)array->items;
    if (length && !ob_dynarray_grow(ctx, store, length, 0)) {
      // The item does not hold the array yet, so it must be freed here.
      ob_narray_free(ctx, array);
      return 0;
    }
    for (uint32_t i = 0; i < length; i++) {
      OT_DATA_NODE* e = (OT_DATA_NODE*)ob_dynarray_index(ctx, store, i, 0);
      e->value = (uint8_t)text[i];
      e->flags = OT_CNV_FLAGS_U16;
      e->type = OT_CHARACTER;
    }
  }
  // Replaces the item only after its text has been copied; the flags, not the type, mark it as an
  // array.
  put_heap(item, OT_CHARACTER, OT_CNV_FLAGS_CHARARRAY, array);
  return 1;
}

OBEXPORT int OBAPI ot_argcnv_chararray_to_string(obThis* ctx, OT_DATA_NODE* item) {
  char* text = nullptr;
  // A zero value counts as null too, giving a null string.
  if (!is_null(item) && item->value) {
    text = ot_get_string_from_chararray(ctx, item);
    if (!text) return 0;
  }
  put_heap(item, OT_STRING, OT_CNV_FLAGS_HEAP, text);
  return 1;
}
