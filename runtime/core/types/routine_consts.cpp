// Constants of routines and groups: bit 31 of an offset names the group's
// pool, a clear bit 31 the current routine's.
#include "routines_local.h"

namespace {

// Stores constants in the pool of the current routine or, with none open, of the group, and turns
// offsets back into addresses. Storing marks a group offset with OB_CONST_GROUP_BIT and reading
// picks the pool by that bit, so an unmarked offset has its meaning only while the routine that
// stored it is current.
OB_CONPOOL* pool_of_offset(obThis* ctx, OB_GROUP* group, uint32_t offset) {
  if (offset & OB_CONST_GROUP_BIT) return group ? group->conpool : nullptr;
  return ctx->current_routine ? ctx->current_routine->consts : nullptr;
}

}  // namespace

OBEXPORT uint32_t OBAPI ob_set_const(obThis* ctx, OB_GROUP* group, const void* data, uint16_t kind, uint16_t count,
                                     uint32_t length) {
  OB_ROUTINE* routine = ctx->current_routine;
  OB_CONPOOL* pool = routine ? routine->consts : group ? group->conpool : nullptr;
  if (!pool) return OB_CONST_FAIL;
  uint32_t offset = ob_add_const_data(ctx, pool, data, kind, count, length);
  if (offset == OB_CONST_FAIL || routine) return offset;
  return offset | OB_CONST_GROUP_BIT;
}

OBEXPORT void* OBAPI ob_const_span(obThis* ctx, uint16_t group_id, uint32_t offset, uint32_t* available) {
  *available = 0;
  OB_GROUP* group = (offset & OB_CONST_GROUP_BIT) ? ob_group_find(ctx, group_id) : nullptr;
  OB_CONPOOL* pool = pool_of_offset(ctx, group, offset);
  uint32_t at = offset & OB_CONST_OFFSET_MASK;
  // An offset equal to data_used is already outside, so a non-null result has at least one byte
  // available: with 16 bytes used, offset 12 leaves 4.
  if (!pool || !pool->data || at >= pool->data_used) return nullptr;
  *available = pool->data_used - at;
  return pool->data + at;
}

OBEXPORT void* OBAPI ob_get_const(obThis* ctx, OB_GROUP* group, uint32_t offset) {
  return ob_const_in(pool_of_offset(ctx, group, offset), offset);
}

OBEXPORT void* OBAPI ob_const_address(obThis* ctx, uint16_t group_id, uint32_t offset) {
  uint32_t available;
  return ob_const_span(ctx, group_id, offset, &available);
}
