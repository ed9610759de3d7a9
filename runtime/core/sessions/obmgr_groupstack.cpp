// The current-group stack, the link-error list and the locked-menu check.
#include <stddef.h>

#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "obmgr_internal.h"
#include "shlist.h"

namespace {

KVSTG_SUBPOOL* values_of(obThis* ctx) { return ctx->value_subpool; }

OB_GROUP_STACK* stack_of(obThis* ctx) { return ctx->group_stack; }

// The stack with room for one more id, or null when no memory is left
// (the stack then stays as it was).
OB_GROUP_STACK* with_room(obThis* ctx) {
  OB_GROUP_STACK* stack = stack_of(ctx);
  if (stack && stack->count < stack->capacity) return stack;
  const uint32_t capacity = stack ? stack->capacity * 2 : 16;
  const DWORD size = static_cast<DWORD>(offsetof(OB_GROUP_STACK, ids) + capacity * sizeof(uint16_t));
  auto* grown = static_cast<OB_GROUP_STACK*>(kvstg_realc(ob_pool(ctx), stack, size, values_of(ctx)));
  if (!grown) return nullptr;
  if (!stack) grown->count = 0;
  grown->capacity = capacity;
  ctx->group_stack = grown;
  return grown;
}

}  // namespace

// With nothing current over saved groups, "none" is saved, so that the pop
// makes none current again rather than the group saved before; over an
// empty stack nothing need be saved, as popping it gives none.
OBEXPORT void OBAPI ob_push_current_group(obThis* ctx, OB_GROUP* group) {
  OB_GROUP* current = ctx->current_group;
  OB_GROUP_STACK* saved = stack_of(ctx);
  if (current || (saved && saved->count)) {
    OB_GROUP_STACK* stack = with_room(ctx);
    if (stack) stack->ids[stack->count++] = current ? current->group_id : OB_NO_GROUP;
  }
  ctx->current_group = group;
}

// The saved id's group is looked up again: it may have gone meanwhile.
OBEXPORT void OBAPI ob_pop_current_group(obThis* ctx, int) {
  OB_GROUP_STACK* stack = stack_of(ctx);
  if (!stack || !stack->count) {
    ctx->current_group = nullptr;
    return;
  }
  ctx->group_status = 0;
  const uint16_t id = stack->ids[--stack->count];
  if (id == OB_NO_GROUP) {
    ctx->current_group = nullptr;
    return;
  }
  OB_GROUP* complete = ob_group_complete(ctx, id);
  ctx->current_group = complete ? complete : ob_group_data_srch(ctx, id);
}

void ob_free_group_stack(obThis* ctx) {
  if (ctx->group_stack) kvstg_fee(ob_pool(ctx), ctx->group_stack);
  ctx->group_stack = nullptr;
}

OBEXPORT SH_LIST* OBAPI ob_get_link_error_list(obThis* ctx) { return ctx->link_errors; }

OBEXPORT void OBAPI ob_free_link_error_list(obThis* ctx) {
  SH_LIST* list = ctx->link_errors;
  if (list) shlist_deleteFree(list);
  ctx->link_errors = nullptr;
}

OBEXPORT obThis* OBAPI ob_check_for_locked_menu(obThis* ctx) {
  ctx->locked_menu_check = 1;
  return ctx;
}
