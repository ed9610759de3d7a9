// The fields of a node as the opcode table lays them out, for the tree
// operations of this module.
#ifndef KV_EXPRTREE_FIELDS_H
#define KV_EXPRTREE_FIELDS_H

#include <stdint.h>

#include "core/api/rzeval.h"
#include "core/api/rzexprtree.h"

namespace exprtree {

inline uint16_t opcode_of(const void* node) { return *static_cast<const uint16_t*>(node); }

// The table's record of the opcode; null for one outside the table.
inline const RZ_OPCODE_INFO* info_of(const void* node) {
  uint16_t opcode = opcode_of(node);
  return opcode < RZ_EXPR_OPCODE_COUNT ? &rzOpcodeInfo[opcode] : nullptr;
}

template <typename T>
T* field(void* node, uint32_t offset) {
  return reinterpret_cast<T*>(static_cast<unsigned char*>(node) + offset);
}
template <typename T>
const T* field(const void* node, uint32_t offset) {
  return reinterpret_cast<const T*>(static_cast<const unsigned char*>(node) + offset);
}

// The number of node pointers of an array field.
inline uint32_t array_slots(const void* node, const RZ_EXPR_OPERAND& operand) {
  return static_cast<uint32_t>(*field<uint16_t>(node, operand.count_offset)) * operand.stride;
}

// Calls visit(slot) for every node pointer of the node (single operands
// and array elements) in walk order.
template <typename F>
void for_each_child(void* node, const RZ_OPCODE_INFO* info, F visit) {
  for (uint8_t i = 0; i < info->operand_count; ++i) {
    const RZ_EXPR_OPERAND& operand = info->operands[i];
    if (operand.form == RZ_OPERAND_NODE) {
      visit(field<void*>(node, operand.offset));
    } else if (operand.form == RZ_OPERAND_NODES) {
      void** slots = field<void*>(node, operand.offset);
      for (uint32_t k = 0, n = array_slots(node, operand); k < n; ++k) visit(&slots[k]);
    }
  }
}
template <typename F>
void for_each_child(const void* node, const RZ_OPCODE_INFO* info, F visit) {
  for_each_child(const_cast<void*>(node), info, [&](void** slot) { visit(static_cast<const void*>(*slot)); });
}

// The percent forms share one argument between two nodes: x / sum(x) and
// cumulativeSum(x) / sum(x). For such a node, the sum's argument slot;
// else null.
inline void** percent_shared_argument(void* node, const RZ_OPCODE_INFO* info) {
  if (info->operand_count < 2 || info->operands[0].form != RZ_OPERAND_NODE || info->operands[0].offset != 4 ||
      info->operands[1].form != RZ_OPERAND_NODE || info->operands[1].offset != 8)
    return nullptr;
  void* left = *field<void*>(node, 4);
  void* right = *field<void*>(node, 8);
  if (!right || opcode_of(right) != RZX_SUM) return nullptr;
  void** argument = field<void*>(right, 4);
  if (!*argument) return nullptr;
  if (*argument == left || (left && opcode_of(left) == RZX_CUMSUM && *field<void*>(left, 4) == *argument))
    return argument;
  return nullptr;
}

// The string literal's counted text: a new one of count 1, one reference
// more, one reference less (the last frees it).
RZ_COUNTED_TEXT* literal_new(RZ_INSTANCE* instance, const char* text);
void literal_retain(RZ_COUNTED_TEXT* text);
void literal_release(RZ_INSTANCE* instance, RZ_COUNTED_TEXT* text);

}  // namespace exprtree

#endif
