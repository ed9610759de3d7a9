// The size and result kind of a node, read from the opcode table.
#include "core/api/rzexprtree.h"

namespace {

const RZ_OPCODE_INFO* info_of(uint16_t opcode) {
  return opcode < RZ_EXPR_OPCODE_COUNT ? &rzOpcodeInfo[opcode] : nullptr;
}

// The u16 at the offset of the node.
uint16_t word_at(const void* node, uint32_t offset) {
  return *reinterpret_cast<const uint16_t*>(static_cast<const unsigned char*>(node) + offset);
}

}  // namespace

extern "C" uint32_t rzExprNodeSize(const void* node) {
  const RZ_OPCODE_INFO* info = info_of(*static_cast<const uint16_t*>(node));
  if (!info) return RZ_EXPR_NO_NODE_SIZE;
  uint32_t size = info->size;
  if (info->element_size) {
    // The variable forms: the count of their one array.
    for (uint8_t i = 0; i < info->operand_count; ++i)
      if (info->operands[i].form == RZ_OPERAND_NODES)
        size += info->element_size * static_cast<uint32_t>(word_at(node, info->operands[i].count_offset));
  }
  return size;
}

extern "C" uint16_t rzExprResultType(const void* node) {
  if (!node) return 8;
  const RZ_OPCODE_INFO* info = info_of(*static_cast<const uint16_t*>(node));
  if (!info) return 8;
  switch (info->result) {
    case RZ_RESULT_FIRST_ELEMENT: {
      const RZ_STMT_LIST_T* list = static_cast<const RZ_STMT_LIST_T*>(node);
      return list->count ? rzExprResultType(list->elements[0]) : 8;
    }
    case RZ_RESULT_ELEMENT_KIND: return word_at(node, 6);
    case RZ_RESULT_FIRST_OPERAND:
      return rzExprResultType(*reinterpret_cast<void* const*>(static_cast<const unsigned char*>(node) + 4));
    default: return info->result;
  }
}
