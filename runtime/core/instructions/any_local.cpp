// Shared helpers of the operators on any-typed values.
#include "any_local.h"

#include <cmath>
#include <cstring>

#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/rterror.h"

namespace anyops {

// The context's current group stands in when the run group isn't found, and a missing name becomes
// an empty string so the error formatters below have text to print.
const char* type_name(obThis* ctx, uint16_t type) {
  OB_GROUP* group = ob_group_find(ctx, ctx->run_group);
  if (!group) group = ctx->current_group;
  const char* name = ot_get_class_name(ctx, group, type);
  return name ? name : "";
}

int mismatch(obThis* ctx, const OT_DATA_NODE* left, const OT_DATA_NODE* right) {
  return _rt_formatted_error(ctx, RT_ERR_ANY_MISMATCH, type_name(ctx, left->type), type_name(ctx, right->type));
}

int unsuitable(obThis* ctx, const OT_DATA_NODE* item) {
  return _rt_formatted_error(ctx, RT_ERR_ANY_UNSUITABLE, type_name(ctx, item->type));
}

int array_error(obThis* ctx) { return rt_error(ctx, RT_ERR_ANY_ARRAY); }

void consume(obThis* ctx, OT_DATA_NODE* item) {
  if (OT_STYLE(item->flags) == OT_STYLE_HEAP && !is_null(item)) ot_free_val_ptr(ctx, item);
}

// Starts from the zero decimal, which is the answer when the getter hands back no block. A
// returned block is copied and freed here, but the item's own data stays, so the caller still has
// to consume it.
SH_DEC read_decimal(obThis* ctx, const OT_DATA_NODE* item) {
  SH_DEC value;
  ZeroDecimal(&value);
  SH_DEC* block = ot_get_dec_value(ctx, item);
  if (block) {
    value = *block;
    ob_free_value(ctx, block);
  }
  return value;
}

void set_word(OT_DATA_NODE* result, uint16_t type, uint32_t value, bool null) {
  // An integer -1 arrives as 0xFFFFFFFF and is stored as 0x0000FFFF; a long keeps all 32 bits.
  const bool narrow = type == OT_INTEGER || type == OT_UINT || type == OT_BOOLEAN;
  result->value = narrow ? (value & 0xFFFFu) : value;
  // Replacing the whole flag word drops a heap style without freeing, so an item that owns a block
  // must be consumed before it is written over.
  result->flags = static_cast<uint16_t>((narrow ? 0x0500u : 0x1D00u) | null_bit(null));
  result->type = type;
}

void set_real(OT_DATA_NODE* result, float value, bool null) {
  std::memcpy(&result->value, &value, sizeof value);
  result->flags = static_cast<uint16_t>(0x0900u | null_bit(null));
  result->type = OT_REAL;
}

namespace {

// A new block of the bytes as the result's data.
void set_block(OT_DATA_NODE* result, uint16_t type, void* block, const void* bytes, uint32_t size, bool null) {
  // A NULL result gets its block filled too; copy_into_room reads it without testing the NULL
  // flag.
  if (block) std::memcpy(block, bytes, size);
  result->value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
  result->flags = static_cast<uint16_t>(OT_FLAGS_ANY_HEAP | null_bit(null || !block));
  result->type = type;
}

}  // namespace

void set_double(obThis* ctx, OT_DATA_NODE* result, double value, bool null) {
  set_block(result, OT_DOUBLE, ob_alloc_double(ctx), &value, sizeof value, null);
}

void set_decimal(obThis* ctx, OT_DATA_NODE* result, const SH_DEC& value, bool null) {
  SH_DEC zero;
  // A NULL decimal stores zero whatever value was passed, while set_double keeps the given bytes.
  const SH_DEC* stored = null ? ZeroDecimal(&zero) : &value;
  set_block(result, OT_DECIMAL, ob_alloc_dec(ctx), stored, sizeof(SH_DEC), null);
}

void set_boolean(OT_DATA_NODE* result, bool value, bool null) { set_word(result, OT_BOOLEAN, value ? 1u : 0u, null); }

bool double_overflows(double value) { return !std::isfinite(value); }
// 1e39 is finite as a double but infinite in single precision, so only this test reports it.
bool real_overflows(double value) { return !std::isfinite(static_cast<float>(value)); }

}  // namespace anyops
