// The lists of a debugging run and the running routine's place.
#include "core/api/obinvoke.h"
#include "debug_local.h"
#include "core/api/obgroup.h"
#include "core/api/obroutine.h"
#include "core/api/obtypedef.h"

// Null gives an empty vector. The nodes are walked directly, which leaves the list's current
// position where it was.
std::vector<void*> debug_list_items(SH_LIST* list) {
  std::vector<void*> items;
  if (!list) return items;
  // The walk ends at the last node instead of relying on its next pointer being null.
  for (const SH_LIST_NODE* node = list->first; node; node = node == list->last ? nullptr : node->next)
    items.push_back(node->item);
  return items;
}

bool debug_list_contains(SH_LIST* list, const void* item) {
  if (!list) return false;
  for (const SH_LIST_NODE* node = list->first; node; node = node == list->last ? nullptr : node->next)
    if (node->item == item) return true;
  return false;
}

// Walks with the list's own position, unlike the functions above, because shlist_remove acts on
// that position. Items are compared by address and only the first match goes.
bool debug_list_remove(SH_LIST* list, const void* item) {
  if (!list) return false;
  for (void* each = shlist_get_first(list); each; each = shlist_get_next(list)) {
    if (each != item) continue;
    shlist_remove(list);
    return true;
  }
  return false;
}

OB_ROUTINE_FRAME* debug_current_frame(obThis* ctx) {
  return ob_call_stack_top(ctx);
}

const OB_PCODE_BLK* debug_routine_block(obThis* ctx, uint32_t class_handle, uint16_t routine_id) {
  const uint16_t class_id = OB_HNDL_CLASS(class_handle);
  // The any-class value names no single class, so there is no one block to answer.
  if (class_id == RT_DBG_ANY_CLASS) return nullptr;
  OB_GROUP* group = ob_group_find(ctx, OB_HNDL_GROUP(class_handle));
  OB_CLASS_DEF* def = group ? ob_get_class_entry(ctx, &group, class_id) : nullptr;
  if (!def) return nullptr;
  // Opening a routine makes it the current one of declarations: the
  // session's current routine is put back.
  OB_ROUTINE* const current = ctx->current_routine;
  // The current routine is saved before this call and put back whether or not the routine is
  // found.
  const OB_ROUTINE* routine = ob_open_routine(ctx, def, routine_id);
  ctx->current_routine = current;
  return routine ? routine->code : nullptr;
}
