// Releasing an array value: the value items' own release of an array item
// does exactly this, so the array is handed to it as an item.
#include "core/api/obcall.h"
#include "core/api/otvalue.h"

OBEXPORT void OBAPI ob_free_array_value(obThis* ctx, OB_NARRAY* array) {
  if (!array) return;
  OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(array)),
                    static_cast<uint16_t>(OT_WITH_STYLE(OT_FLAG_ARRAY, OT_STYLE_HEAP)), OT_STRING};
  ot_free_out_node(ctx, &item);
}
