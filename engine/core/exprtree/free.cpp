// The release of statements and expression trees.
#include <string.h>

#include "core/exprtree/fields.h"
#include "kvstg.h"

using exprtree::field;

namespace {

// A node whose bytes after its opcode word and flags are all zero owns
// nothing and stays in the pool.
bool owns_nothing(const void* node, uint32_t size) {
  const unsigned char* b = static_cast<const unsigned char*>(node);
  for (uint32_t i = 4; i < size; ++i)
    if (b[i]) return false;
  return true;
}

bool has_shared_flag(const void* node, const RZ_OPCODE_INFO* info) {
  for (uint8_t i = 0; i < info->operand_count; ++i)
    if (info->operands[i].form == RZ_OPERAND_SHARED_FLAG) return *field<uint16_t>(node, info->operands[i].offset) != 0;
  return false;
}

}  // namespace

extern "C" void rzExprFree(RZ_INSTANCE* instance, void* node) {
  if (!node) return;
  uint32_t size = rzExprNodeSize(node);
  const RZ_OPCODE_INFO* info = exprtree::info_of(node);
  // A shared copy owns its nodes (each a block of its own, even one that
  // holds nothing but zeros, such as a function without arguments) and one
  // reference on each literal; its other texts are the source tree's.
  const bool shared_copy = info && (*field<uint16_t>(node, 2) & RZ_EXPR_SHARED_COPY) != 0;
  if (!shared_copy && owns_nothing(node, size)) return;
  KVSTG_POOL* pool = instance->pool;
  if (info) {
    if (!shared_copy && has_shared_flag(node, info)) return;
    // The sum of a percent form lets go of the argument it shares, so that
    // it is released once, through the left operand.
    if (void** argument = exprtree::percent_shared_argument(node, info)) *argument = nullptr;
    for (uint8_t i = 0; i < info->operand_count; ++i) {
      const RZ_EXPR_OPERAND& operand = info->operands[i];
      switch (operand.form) {
        case RZ_OPERAND_TEXT:
        case RZ_OPERAND_TEXT_AT:
          if (!shared_copy) kvstg_fee(pool, *field<char*>(node, operand.offset));
          break;
        case RZ_OPERAND_COUNTED_TEXT:
          rzCountedTextRelease(instance, *field<RZ_COUNTED_TEXT*>(node, operand.offset));
          break;
        default: break;
      }
    }
    exprtree::for_each_child(node, info, [&](void** child) { rzExprFree(instance, *child); });
  }
  memset(node, 0, size);
  kvstg_fee(pool, node);
}
