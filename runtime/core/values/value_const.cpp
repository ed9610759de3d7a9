// Values moving between the heap and constant pools, and heap copies.
#include <string.h>

#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "core/api/obroutine.h"
#include "value_data.h"

namespace {

const uint16_t kClassRefKeep = 0xF3C3u;  // flags kept when a class reference is recorded
const uint16_t kClassRefSet = 0x1002u;   // style 4 and the class-reference bit

KVSTG_SUBPOOL* lvalue_of(obThis* ctx) { return ctx->lvalue_subpool; }

void* address_of(uint32_t value) { return reinterpret_cast<void*>(static_cast<uintptr_t>(value)); }
uint32_t value_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// The constant kind of a value type, or -1 for a type no constant holds.
int const_kind(uint16_t type) {
  switch (type) {
    case OT_DOUBLE:
      return OB_CONST_DOUBLE;
    case OT_DECIMAL:
      return OB_CONST_DECIMAL;
    case OT_STRING:
    case OT_BLOB:
      return OB_CONST_TEXT;
    case OT_DATE:
    case OT_TIME:
    case OT_DATETIME:
      return OB_CONST_DATETIME;
    default:
      return -1;
  }
}

// Adds a style-3 item's data to the constants of the current group (those of
// the open routine while one is open) and makes the item hold the offset,
// marked as the pool's readers expect; the old data pointer, or null when
// nothing was stored.
void* heap_to_pool(obThis* ctx, OT_DATA_NODE* item, int* status) {
  *status = 1;
  if (OT_STYLE(item->flags) != OT_STYLE_HEAP) return nullptr;
  void* data = address_of(item->value);
  int kind = const_kind(item->type);
  if (!ot_current_pool(ctx) || !data || kind < 0 || (item->flags & OT_FLAG_ARRAY)) {
    *status = 0;
    return nullptr;
  }
  uint32_t offset =
      ob_set_const(ctx, ctx->current_group, data, static_cast<uint16_t>(kind), 1, ot_data_size(item->type, data));
  if (offset == OB_CONST_FAIL) {
    *status = 0;
    return nullptr;
  }
  item->value = offset;
  item->flags = OT_WITH_STYLE(item->flags, OT_STYLE_CONST);
  return data;
}

// Copies the constant at the offset into the lvalue sub-pool and makes the
// item hold it (style 3); a cursor or dbproc record's last word names the
// group. An offset without bit 31 is one of the open routine's constants
// while a routine is open, else one of the group's. The block, or null.
void* const_to_heap(obThis* ctx, OT_DATA_NODE* item, OB_GROUP* group, uint32_t offset) {
  if (!group || !group->conpool) return nullptr;
  OB_ROUTINE* routine = ctx->current_routine;
  OB_CONPOOL* pool = group->conpool;
  if (!(offset & OB_CONST_GROUP_BIT) && routine && routine->consts) pool = routine->consts;
  offset &= OB_CONST_OFFSET_MASK;
  if (offset >= pool->data_used) return nullptr;
  const void* data = pool->data + offset;
  uint32_t size = ot_data_size(item->type, data);
  if (!size || size > pool->data_used - offset) return nullptr;
  uint8_t* block = static_cast<uint8_t*>(kvstg_alc(ob_pool(ctx), size, lvalue_of(ctx)));
  if (!block) return nullptr;
  memcpy(block, data, size);
  if (item->type == OT_CURSOR || item->type == OT_DBPROC) {
    uint32_t word = group->group_id;  // the record's last word names the declaring group
    memcpy(block + OT_SIZE_DECLREC - sizeof word, &word, sizeof word);
  }
  item->value = value_of(block);
  item->flags = OT_WITH_STYLE(item->flags, OT_STYLE_HEAP);
  return block;
}

}  // namespace

OBEXPORT void OBAPI ot_dup_heap_value(obThis* ctx, OT_DATA_NODE* item) {
  if (OT_STYLE(item->flags) != OT_STYLE_HEAP || (item->flags & OT_FLAG_ARRAY) || !item->value) return;
  void* data = address_of(item->value);
  uint32_t size = ot_data_size(item->type, data);
  if (!size) return;
  void* copy = kvstg_alc(ob_pool(ctx), size, lvalue_of(ctx));
  if (copy) memcpy(copy, data, size);
  item->value = value_of(copy);
}

OBEXPORT uint32_t OBAPI ot_resolve_const_in_place(obThis*, OB_GROUP* group, OT_DATA_NODE* item) {
  if (OT_STYLE(item->flags) != OT_STYLE_CONST || item->type == OT_CURSOR || item->type == OT_DBPROC) return item->value;
  if (!group || !group->conpool || !group->conpool->data) return item->value;
  item->value = value_of(OB_CONST_ADDR(group->conpool, item->value));
  item->flags = OT_WITH_STYLE(item->flags, OT_STYLE_HEAP);
  return item->value;
}

OBEXPORT void OBAPI ot_copy_value_to_const_pool(obThis* ctx, OT_DATA_NODE* item, int* status) {
  heap_to_pool(ctx, item, status);
}

OBEXPORT void OBAPI ot_move_value_to_const_pool(obThis* ctx, OT_DATA_NODE* item, int* status) {
  void* old = heap_to_pool(ctx, item, status);
  if (old) kvstg_fee(ob_pool(ctx), old);
}

OBEXPORT void* OBAPI ot_copy_group_const_to_heap(obThis* ctx, OT_DATA_NODE* item, uint16_t group_id) {
  if (OT_STYLE(item->flags) != OT_STYLE_CONST) return nullptr;
  return const_to_heap(ctx, item, ob_group_data_srch(ctx, group_id), item->value);
}

OBEXPORT uint32_t OBAPI ot_copy_const_to_heap(obThis* ctx, OB_GROUP* group, OT_DATA_NODE* item) {
  if (OT_STYLE(item->flags) != OT_STYLE_CONST) return item->value;
  uint32_t offset = item->value;
  const bool declaration = item->type == OT_CURSOR || item->type == OT_DBPROC;
  if (declaration && (item->flags & OT_FLAG_CONST_CLASSREF)) {
    // The constant refers to the declaration in another group's pool.
    const OB_CONPOOL* pool = group ? group->conpool : nullptr;
    const uint32_t at = offset & OB_CONST_OFFSET_MASK;
    if (!pool || at + sizeof(OT_CONST_DECLREF) > pool->data_used) return 0;
    OT_CONST_DECLREF ref;
    memcpy(&ref, pool->data + at, sizeof ref);
    group = ob_group_data_srch(ctx, ref.group_id);
    offset = ref.offset;
  }
  void* block = const_to_heap(ctx, item, group, offset);
  return block ? value_of(block) : 0;
}

OBEXPORT void OBAPI ot_store_class_ref_in_const_pool(obThis* ctx, OT_DATA_NODE* item, uint16_t group_id,
                                                     int* status) {
  *status = 0;
  OB_GROUP* current = ctx->current_group;
  OB_GROUP* other = ob_group_data_srch(ctx, group_id);
  const char* name = other ? ot_get_class_name(ctx, other, item->type) : nullptr;
  if (!current || !current->conpool || !name) return;
  uint32_t symbol = ob_add_glbsym_class(ctx, current, name, 0, 0, group_id, item->type, 0);
  if ((symbol & 0xFFFFu) == OB_NO_INDEX) return;
  OT_CONST_CLASSREF ref = {static_cast<uint16_t>(symbol), 0, item->value};
  uint32_t offset = ob_add_const_data(ctx, current->conpool, &ref, OB_CONST_CLASSREF, 1, sizeof ref);
  if (offset == OB_CONST_FAIL) return;
  item->value = offset | OB_CONST_GROUP_BIT;
  item->flags = static_cast<uint16_t>((item->flags & kClassRefKeep) | kClassRefSet);
  *status = 1;
}
