// Sizes and addresses of value data.
#include <string.h>

#include "obgroup.h"
#include "value_data.h"

// Tells how many bytes a value's data takes and where they lie. Only strings and blobs are
// measured from the data; types without a case give 0.
OBEXPORT uint32_t OBAPI ot_data_size(uint16_t type, const void* data) {
  switch (type) {
    case OT_DOUBLE:
      return OT_SIZE_DOUBLE;
    case OT_DECIMAL:
      return OT_SIZE_DECIMAL;
    case OT_STRING:
      return static_cast<uint32_t>(strlen(static_cast<const char*>(data))) + 1;
    // The length word takes 4 bytes and one more follows the content: 3 bytes of content give 8.
    case OT_BLOB: {
      uint32_t length;
      memcpy(&length, data, sizeof length);
      return length + 5;
    }
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME:
      return OT_SIZE_TIME;
    case OT_CURSOR:
    case OT_DBPROC:
      return OT_SIZE_DECLREC;
    default:
      return 0;
  }
}

// A constant's value word is a pool offset, otherwise the address itself.
void* ot_data_address(const OT_DATA_NODE* item, OB_CONPOOL* pool) {
  if (OT_STYLE(item->flags) != OT_STYLE_CONST) return reinterpret_cast<void*>(static_cast<uintptr_t>(item->value));
  return pool && pool->data ? OB_CONST_ADDR(pool, item->value) : nullptr;
}

OB_CONPOOL* ot_current_pool(obThis* ctx) { return ctx->current_group ? ctx->current_group->conpool : nullptr; }
