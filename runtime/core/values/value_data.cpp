// Sizes and addresses of value data.
#include <string.h>

#include "kvstg.h"
#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "core/api/obroutine.h"
#include "osfile.h"
#include "value_data.h"

OBEXPORT uint32_t OBAPI ot_data_size(uint16_t type, const void* data) {
  switch (type) {
    case OT_DOUBLE:
      return OT_SIZE_DOUBLE;
    case OT_DECIMAL:
      return OT_SIZE_DECIMAL;
    case OT_STRING:
      return static_cast<uint32_t>(strlen(static_cast<const char*>(data))) + 1;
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

void* ot_data_address(const OT_DATA_NODE* item, OB_CONPOOL* pool) {
  if (OT_STYLE(item->flags) != OT_STYLE_CONST) return reinterpret_cast<void*>(static_cast<uintptr_t>(item->value));
  return pool && pool->data ? OB_CONST_ADDR(pool, item->value) : nullptr;
}

OB_CONPOOL* ot_current_pool(obThis* ctx) { return ctx->current_group ? ctx->current_group->conpool : nullptr; }

void ot_internal_error(const char* text, unsigned line) {
  _sh_dbg_out(0, "Internal Error: %s\n", text);
  osAssert(text, "ottools", line);
}

void* ot_value_alloc(obThis* ctx, uint32_t size) {
  return kvstg_alc(ctx->pool, size, ctx->lvalue_subpool);
}

OBEXPORT void* OBAPI ot_get_valptr(obThis* ctx, const OT_DATA_NODE* item) {
  return ot_get_group_valptr(ctx, item, ctx->current_group);
}

OBEXPORT void* OBAPI ot_get_valptr_of_group(obThis* ctx, const OT_DATA_NODE* item, uint16_t group_id) {
  if (OT_STYLE(item->flags) == OT_STYLE_CONST) return ob_const_address(ctx, group_id, item->value);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(item->value));
}

OBEXPORT void* OBAPI ot_get_group_valptr(obThis* ctx, const OT_DATA_NODE* item, OB_GROUP* group) {
  if (OT_STYLE(item->flags) == OT_STYLE_CONST) return group ? ob_get_const(ctx, group, item->value) : nullptr;
  return reinterpret_cast<void*>(static_cast<uintptr_t>(item->value));
}

OBEXPORT uint32_t OBAPI ot_value_data_size(obThis* ctx, const OT_DATA_NODE* item, OB_GROUP* group) {
  const void* data = ot_get_group_valptr(ctx, item, group ? group : ctx->current_group);
  if (!data || (item->flags & OT_FLAG_ARRAY)) return 0;
  return ot_data_size(item->type, data);
}
