// Lookups in the opcode table; the rows themselves are generated from the
// instruction set's definition (opcodes.table).
#include "core/api/smopcode.h"

extern "C" {

OBEXPORT const SM_OPCODE_INFO* OBAPI rt_pcode_info(uint16_t op) {
  return op < SM_OPCODE_COUNT ? &sm_opcode_rows[op] : nullptr;
}

OBEXPORT uint32_t OBAPI rt_semfun_args_index(uint16_t op) {
  const SM_OPCODE_INFO* info = rt_pcode_info(op);
  return info ? info->operand_words : 0;
}

OBEXPORT const char* OBAPI rt_pcode_name_index(uint16_t op) {
  const SM_OPCODE_INFO* info = rt_pcode_info(op);
  return info ? info->name : nullptr;
}

OBEXPORT int32_t OBAPI rt_pcode_stack_effect(uint16_t op) {
  const SM_OPCODE_INFO* info = rt_pcode_info(op);
  return info ? info->stack_effect : SM_EFFECT_VARIES;
}

OBEXPORT RT_PCODE_HANDLER OBAPI rt_pcode_handler(uint16_t op) {
  const SM_OPCODE_INFO* info = rt_pcode_info(op);
  return info ? info->handler : sm_never_emitted;
}

}  // extern "C"
