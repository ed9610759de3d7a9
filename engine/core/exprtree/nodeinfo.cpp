// The size, result kind and allocation of a node, read from the opcode
// table.
#include <string.h>

#include "core/api/rzparser.h"
#include "core/exprtree/fields.h"

using exprtree::field;
using exprtree::info_of;

extern "C" uint32_t rzExprNodeSize(const void* node) {
  const RZ_OPCODE_INFO* info = info_of(node);
  if (!info) return RZ_EXPR_NO_NODE_SIZE;
  uint32_t size = info->size;
  // The table's size covers the fixed part only; each array field adds 4 bytes per node pointer. A
  // count of 3 with a stride of 2 adds 24 bytes.
  for (uint8_t i = 0; i < info->operand_count; ++i)
    if (info->operands[i].form == RZ_OPERAND_NODES) size += 4 * exprtree::array_slots(node, info->operands[i]);
  return size;
}

extern "C" uint16_t rzExprResultType(const void* node) {
  if (!node) return 8;
  const RZ_OPCODE_INFO* info = info_of(node);
  if (!info) return 8;
  switch (info->result) {
    // A list takes the kind of its first element, found by recursion. An empty list answers 8, as
    // do a null node and an opcode outside the table.
    case RZ_RESULT_FIRST_ELEMENT: {
      const RZ_STMT_LIST_T* list = static_cast<const RZ_STMT_LIST_T*>(node);
      return list->count ? rzExprResultType(list->elements[0]) : 8;
    }
    case RZ_RESULT_ELEMENT_KIND: return *field<uint16_t>(node, 6);
    case RZ_RESULT_FIRST_OPERAND: return rzExprResultType(*field<void*>(node, 4));
    default: return info->result;
  }
}

extern "C" void* rzExprNodeAlloc(RZ_PARSE_STATE* state, uint16_t opcode, uint32_t operand_bytes) {
  uint32_t size = operand_bytes + 4;
  void* node = kvstg_alc(state->pool, size, state->sub);
  if (!node) return nullptr;
  // rzExprFree reads the operand fields as pointers and counts, so a node freed before it is
  // filled in must hold zeros there.
  memset(node, 0, size);
  *static_cast<uint16_t*>(node) = opcode;
  return node;
}
