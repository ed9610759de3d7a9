// Values that handlers store through by-reference arguments: texts and
// blobs of the session's values.
#include "sfassign.h"

#include <string.h>

#include "core/api/obcall.h"
#include "core/api/obfield.h"
#include "core/api/obnarray.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "sfargs.h"

namespace sf {

// A by-reference argument: its packet, null for a null argument.
OT_REFPAK* next_ref(obThis* ctx) {
  uint16_t* group = nullptr;
  OT_DATA_NODE* item = ot_get_next_lvalue_arg(ctx, &group);
  return sf::is_null_item(item) || !item->value ? nullptr : (OT_REFPAK*)(uintptr_t)item->value;
}

KVSTG_POOL* pool_of(obThis* ctx) { return ctx->pool; }
KVSTG_SUBPOOL* values_of(obThis* ctx) { return ctx->lvalue_subpool; }

// A new text of the session's values: the bytes up to the first zero.
char* text_copy(obThis* ctx, const char* bytes, size_t n) {
  n = strnlen(bytes, n);
  char* copy = (char*)kvstg_alc(pool_of(ctx), (DWORD)(n + 1), values_of(ctx));
  if (copy) {
    memcpy(copy, bytes, n);
    copy[n] = '\0';
  }
  return copy;
}

bool assign_text(obThis* ctx, OT_REFPAK* ref, const char* bytes, size_t n) {
  char* copy = text_copy(ctx, bytes, n);
  return copy && ot_assign_ref_string(ctx, ref, copy, 0);
}

bool assign_blob(obThis* ctx, OT_REFPAK* ref, const uint8_t* bytes, uint32_t n) {
  uint8_t* body = (uint8_t*)kvstg_alc(pool_of(ctx), n + 4, values_of(ctx));
  if (!body) return false;
  memcpy(body, &n, sizeof n);
  memcpy(body + 4, bytes, n);
  return ot_assign_ref_blob(ctx, ref, body, 0);
}

// A new unbounded string array of the texts, assigned through the packet.
bool assign_texts(obThis* ctx, OT_REFPAK* ref, const std::vector<std::string>& texts) {
  OB_NARRAY* array = ot_array_create_unbounded(ctx, OB_HNDL(OB_NO_GROUP, OT_STRING), 0);
  if (!array) return false;
  for (uint32_t i = 0; i < texts.size(); ++i) {
    OT_DATA_NODE* item = ot_array_index(ctx, array, i);
    char* copy = item ? text_copy(ctx, texts[i].c_str(), texts[i].size()) : nullptr;
    OT_DATA_NODE source{(uint32_t)(uintptr_t)copy, OT_OWN_HEAP_FLAGS, OT_STRING};
    if (!copy || !ot_assign_lvalue_any(ctx, item, &source, OT_STRING)) {
      ob_free_array_value(ctx, array);
      return false;
    }
  }
  return ot_assign_ref_array(ctx, ref, array, 0);
}

}  // namespace sf
