// Initial values of value items, and the expression stack's lifecycle.
#include "core/api/obmgr.h"
#include "core/api/otvalue.h"
#include "value_data.h"

OBEXPORT void OBAPI ot_init_data_node(obThis*, OT_DATA_NODE* item, uint16_t type, uint16_t flags) {
  item->type = type;
  item->flags = flags;
  item->value = 0;
  switch (OT_STYLE(flags)) {
    case OT_STYLE_INROOM:
    case OT_STYLE_INROOM5:
      item->value = 0xFFFFu;  // low half 0xFFFF, high half 0
      break;
    case OT_STYLE_OBSOLETE:
      ot_internal_error("OBINST_STYLE obsolete now, In ot_init_data_node", __LINE__);
      break;
    default:  // styles 1, 2, 3, 4 and 7 start at 0
      break;
  }
}

OBEXPORT void OBAPI ot_init_expr_stack(obThis* ctx) {
  ctx->expr_base = nullptr;
  ctx->expr_capacity = 0;
  ctx->expr_top = nullptr;
}

OBEXPORT void OBAPI ot_free_expr_stack(obThis* ctx) {
  kvstg_fee(ctx->pool, ctx->expr_base);
  ot_init_expr_stack(ctx);
}
