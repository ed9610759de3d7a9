// Default data of variables: an autoinstantiated object is created, a
// by-pointer value gets its zero value, a declared blob its zero bytes; and
// private copies of constant values.
#include <string.h>

#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "core/api/otvalue.h"
#include "shdec.h"
#include "shdt.h"
#include "value_data.h"

namespace {

// Gives variables their starting data and turns constants into private heap copies.
// ot_make_value_private sends a constant to the copying function and a value held by address to
// ot_init_default_data, which creates an object, allocates a declared blob or asks zero_value for
// a small block. Data already present in a heap item is kept.
const int kModeNoObjects = 3;  // object manager mode in which nothing is created

bool is_object_reference(const OT_DATA_NODE* item) {
  return item->type >= 0x4000u && OT_STYLE(item->flags) == OT_STYLE_HEAP && !(item->flags & OT_FLAG_ARRAY) &&
         (item->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK;
}

void* zero_value(obThis* ctx, uint16_t type) {
  switch (type) {
    case OT_DOUBLE: {
      const double zero = 0.0;
      void* p = ot_value_alloc(ctx, sizeof zero);
      if (p) memcpy(p, &zero, sizeof zero);
      return p;
    }
    case OT_DECIMAL: {
      SH_DEC* d = static_cast<SH_DEC*>(ot_value_alloc(ctx, sizeof(SH_DEC)));
      if (d) ConvIntToDecimal(d, 0);
      return d;
    }
    case OT_STRING: {
      char* s = static_cast<char*>(ot_value_alloc(ctx, 1));
      if (s) s[0] = '\0';
      return s;
    }
    case OT_BLOB: {
      // Four bytes of length, here 0, and one byte more; a declared blob below has the same layout
      // with its zero bytes in between.
      void* b = ot_value_alloc(ctx, 5);
      if (b) memset(b, 0, 5);
      return b;
    }
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME: {
      // 1900-01-01 00:00:00.000000; a time reads only its clock part.
      SH_TIME* t = static_cast<SH_TIME*>(ot_value_alloc(ctx, sizeof(SH_TIME)));
      if (t) {
        memset(t, 0, sizeof *t);
        // Year 0 means 1900 and month 0 January, but days count from 1, so zero bytes alone would
        // be no valid date.
        t->day = 1;
      }
      return t;
    }
    default:
      return nullptr;
  }
}

}  // namespace

OBEXPORT void OBAPI ot_init_default_data(obThis* ctx, OT_DATA_NODE* item, OB_GROUP* group, uint32_t) {
  if (is_object_reference(item)) {
    if (!(item->flags & OT_FLAG_AUTOINST) || item->value || ob_get_mode(ctx) == kModeNoObjects) return;
    OT_DATA_NODE made{};
    if (!ob_create_object(ctx, &made, group, item->type) || !made.value) return;
    // The value word is set before the item is registered as holder; ot_free_out_node later
    // releases the reference through the same address.
    item->value = made.value;
    ob_insert_instance_ref(ctx, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(made.value)),
                           reinterpret_cast<uint32_t*>(item));
    return;
  }
  if (item->flags & OT_FLAG_ARRAY) return;
  if (item->type == OT_BLOB && OT_STYLE(item->flags) == OT_STYLE_WORD) {
    // Until now the word holds the declared length, not an address. A length of 6 gives an 11-byte
    // block, and the change to heap style keeps a second call from reading the address as a
    // length.
    const uint32_t length = item->value;
    // A greater length would wrap around when 5 is added and give a block too small for the memcpy
    // and memset.
    if (length > UINT32_MAX - 5u) return;
    uint8_t* blob = static_cast<uint8_t*>(ot_value_alloc(ctx, length + 5u));
    if (!blob) return;
    memset(blob, 0, length + 5u);
    memcpy(blob, &length, sizeof length);
    item->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(blob));
    item->flags = OT_WITH_STYLE(item->flags, OT_STYLE_HEAP);
    return;
  }
  if (OT_STYLE(item->flags) == OT_STYLE_HEAP && !item->value && ot_type_loc(ctx, item))
    item->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(zero_value(ctx, item->type)));
}

OBEXPORT void OBAPI ot_make_value_private(obThis* ctx, OT_DATA_NODE* item, OB_GROUP* group) {
  if (OT_STYLE(item->flags) == OT_STYLE_CONST)
    ot_copy_const_to_heap(ctx, group, item);
  else if (ot_type_loc(ctx, item))
    ot_init_default_data(ctx, item, group, 0);
}
