// The current-group stack, the link-error list and the locked-menu check.
#include "obgroup.h"
#include "obmgr.h"
#include "obmgr_internal.h"
#include "shlist.h"

namespace {

// Keeps the context's current group across nested switches. A push saves the id of the group being
// left, and a pop looks that id up again, so a group freed in between comes back as null and not
// as a dangling pointer. The list is made by the first push that has a group to save. Freeing a
// list also clears its field, so a repeated free does nothing.
KVSTG_SUBPOOL* values_of(obThis* ctx) { return static_cast<KVSTG_SUBPOOL*>(ctx->value_subpool); }

}  // namespace

OBEXPORT void OBAPI ob_push_current_group(obThis* ctx, OB_GROUP* group) {
  OB_GROUP* current = ctx->current_group;
  if (current) {
    SH_LIST* stack = static_cast<SH_LIST*>(ctx->group_stack);
    if (!stack) stack = shlist_new(ob_pool(ctx), values_of(ctx));
    ctx->group_stack = stack;
    uint16_t* item = static_cast<uint16_t*>(kvstg_alc(ob_pool(ctx), sizeof(uint16_t), values_of(ctx)));
    if (item) {
      *item = current->group_id;
      // An item the list did not take has no other owner, so it is freed here.
      if (!shlist_insert(stack, item)) kvstg_fee(ob_pool(ctx), item);
    }
  }
  ctx->current_group = group;
}

OBEXPORT void OBAPI ob_pop_current_group(obThis* ctx, int free_flag) {
  SH_LIST* stack = static_cast<SH_LIST*>(ctx->group_stack);
  uint16_t* item = stack ? static_cast<uint16_t*>(shlist_get_last(stack)) : nullptr;
  if (!item) {
    ctx->current_group = nullptr;
    return;
  }
  // Cleared before the lookup, so a nonzero status afterwards comes from this pop; an id of
  // OB_NO_GROUP skips the lookup and leaves 0.
  ctx->group_status = 0;
  uint16_t id = *item;
  ctx->current_group = id == OB_NO_GROUP ? nullptr : ob_group_data_srch(ctx, id);
  if (free_flag == 1) kvstg_fee(ob_pool(ctx), item);
  shlist_remove(stack);
}

void ob_free_group_stack(obThis* ctx) {
  SH_LIST* stack = static_cast<SH_LIST*>(ctx->group_stack);
  if (stack) shlist_deleteFree(stack);
  ctx->group_stack = nullptr;
}

OBEXPORT SH_LIST* OBAPI ob_get_link_error_list(obThis* ctx) { return static_cast<SH_LIST*>(ctx->link_errors); }

OBEXPORT void OBAPI ob_free_link_error_list(obThis* ctx) {
  SH_LIST* list = static_cast<SH_LIST*>(ctx->link_errors);
  if (list) shlist_deleteFree(list);
  ctx->link_errors = nullptr;
}

OBEXPORT obThis* OBAPI ob_check_for_locked_menu(obThis* ctx) {
  ctx->locked_menu_check = 1;
  return ctx;
}
