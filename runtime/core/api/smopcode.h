/* The p-code instruction set: every opcode by its number (numbers are
 * stored in compiled libraries and never change), and per opcode its
 * operand word count, its stack effect and its name.
 *
 * An instruction is a 16-bit opcode followed by its operand words. The
 * stack effect is the net number of expression-stack nodes the instruction
 * adds (negative when it removes); SM_EFFECT_VARIES marks opcodes whose
 * effect depends on their operands, resolved by ob_get_pcode_stack_effect.
 * Each row also holds the handler that carries the instruction out (the
 * handler contract is in rtloop.h). */
#ifndef KV_SMOPCODE_H
#define KV_SMOPCODE_H

#include <stdint.h>

#include "obthis.h"
#include "obtypes.h"
#include "rtloop.h"

#define SM_EFFECT_VARIES 256

/* SM_OPCODE_COUNT and the opcodes by number, generated from the
 * instruction set's definition (runtime/core/instructions/opcodes.table). */
#include "smopcode_enum.h"

#pragma pack(push, 1)
/* One row of the opcode table. */
typedef struct SM_OPCODE_INFO {
  uint32_t operand_words; /* operand words after the opcode */
  int32_t stack_effect;   /* net nodes added, or SM_EFFECT_VARIES */
  const char* name;       /* with the "SM_" prefix */
  RT_PCODE_HANDLER handler;
} SM_OPCODE_INFO;
#pragma pack(pop)

#ifdef __cplusplus
extern "C" {
#endif

/* The opcode table itself, one row per opcode in opcode order; read
 * directly by the execution loop (not exported). */
extern const SM_OPCODE_INFO sm_opcode_rows[SM_OPCODE_COUNT];
/* The table row of an opcode, or NULL for a number outside the set. */
OBEXPORT const SM_OPCODE_INFO* OBAPI rt_pcode_info(uint16_t op);
/* Operand word count of an opcode (0 outside the set). */
OBEXPORT uint32_t OBAPI rt_semfun_args_index(uint16_t op);
/* Name of an opcode (NULL outside the set). */
OBEXPORT const char* OBAPI rt_pcode_name_index(uint16_t op);
/* The table's stack effect of an opcode (SM_EFFECT_VARIES outside the set). */
OBEXPORT int32_t OBAPI rt_pcode_stack_effect(uint16_t op);
/* Stack effect of one instruction (the opcode word followed by its
 * operands), with operand-dependent effects resolved. An opcode with a
 * varying effect and no rule, or a number outside the set, is an internal
 * error and answers SM_EFFECT_VARIES. */
OBEXPORT int32_t OBAPI ob_get_pcode_stack_effect(obThis* ctx, const uint16_t* instruction);

/* The handlers of the table (the contract of RT_PCODE_HANDLER), declared
 * from the same definition. */
#define SM_HANDLER(name) \
  int32_t OBAPI name(obThis* ctx, const uint16_t* instruction, obThis* om, OT_STACK_NODE* result, int32_t unused)
#include "smopcode_handlers.h"

#ifdef __cplusplus
}
#endif

#endif
