/* The p-code execution loop: runs one routine's code block on the session's
 * expression stack, one instruction at a time through the handler of the
 * opcode table, in a fast copy or in a debug copy that also traces, counts
 * instructions and honours a next-instruction override. Also the line
 * functions over a block's line table.
 *
 * Handler contract (RT_PCODE_HANDLER): called with the session, the address
 * of its instruction (the opcode word, the operand words follow), the
 * object manager's context (the same session), the loop's call-result node
 * and 0. The program counter already points past the instruction, so a jump
 * overwrites it. A handler answers 1 to go on and 0 to stop the loop; a
 * runtime error it raises sets the error flag, which stops the loop after
 * the handler whatever it answered. Handlers never check for room on the
 * expression stack: the loop made room for the block's maximum first.
 *
 * Stopping from outside: the loop tests one word per instruction, the error
 * flag (the session's stop word) together with the halt request of another thread (rt_request_halt);
 * either ends every running level after its current instruction. The
 * levels' guards form a stack (rt_push_loop_guard), so the enclosing level
 * stays guarded after a nested block has ended. */
#ifndef KV_RTLOOP_H
#define KV_RTLOOP_H

#include <stdint.h>
#include <string.h>

#include "obpcode.h"
#include "obthis.h"
#include "obtypedef.h"
#include "obtypes.h"
#include "otvalue.h"
#include "rtrunctl.h"

/* Answers of rt_run_pcode_block (RT_LOOP_STOPPED in rtrunctl.h). */
#define RT_LOOP_DONE 0
#define RT_LOOP_ERROR_PENDING ((int32_t)0x80040C62)

/* The next-instruction override when none is set. */
#define RT_NO_OVERRIDE 0xFFFFFFFFu
/* The line caches after a block starts. */
#define RT_NO_LINE 0xFFFFu
/* Nodes the expression stack grows by at least. */
#define RT_STACK_STEP 20u

/* Trace categories of the loop. */
#define RT_TRACE_CALLS 30  /* routine calls; a block that changed the stack depth */
#define RT_TRACE_LINES 31  /* each new source line */
#define RT_TRACE_CALL_STEPS 32 /* entry and exit of the call instructions */
#define RT_TRACE_PCODE 34  /* each instruction */

/* Flag words of the values handlers leave on the stack. */
#define RT_FLAGS_WORD16 0x0500u  /* 16-bit value in the low half of the value word */
#define RT_FLAGS_WORD32 0x1D00u  /* 32-bit value in the value word */
#define RT_FLAGS_INROOM 0x0100u  /* double or decimal in the node's inline room */

/* The expression stack: top points one past the topmost node. depth 1 is
 * the top node, 2 the one below. */
static inline OT_STACK_NODE* rt_stack_node(obThis* ctx, uint32_t depth) {
  return ctx->expr_top - depth;
}
/* Takes the top node off; the node stays readable until the next push. */
static inline OT_STACK_NODE* rt_stack_pop(obThis* ctx) {
  OT_STACK_NODE* node = ctx->expr_top - 1;
  ctx->expr_top = node;
  return node;
}
/* The node a push writes, the top moved past it. */
static inline OT_STACK_NODE* rt_stack_push(obThis* ctx) {
  OT_STACK_NODE* node = ctx->expr_top;
  ctx->expr_top = node + 1;
  return node;
}
/* The call-result node copied into node: a double or decimal that the
 * result holds in its room is then in node's room. The room of a value of
 * another type holds nothing of it and is not copied. */
static inline void rt_copy_call_result(OT_STACK_NODE* node, const OT_STACK_NODE* result) {
  ot_copy_item(&node->item, &result->item);
  node->group = result->group;
  if ((node->item.type != OT_DOUBLE && node->item.type != OT_DECIMAL) || (node->item.flags & OT_FLAG_ARRAY)) return;
  ot_copy_room(node, result);
  node->item.value = (uint32_t)(uintptr_t)node->room;
}
/* Nodes in use. */
static inline uint32_t rt_stack_depth(const obThis* ctx) {
  return (uint32_t)(ctx->expr_top - ctx->expr_base);
}
/* A double in the node's inline room (nodes are packed: copied bytewise). */
static inline double rt_node_get_double(const OT_STACK_NODE* node) {
  double value;
  memcpy(&value, node->room, sizeof value);
  return value;
}
/* Stores the double in the room and points the value word at it. */
static inline void rt_node_set_double(OT_STACK_NODE* node, double value) {
  memcpy(node->room, &value, sizeof value);
  node->item.value = (uint32_t)(uintptr_t)node->room;
}

/* The types held by pointer that are pushed shared, one bit a type code. */
#define RT_SHARED_PUSH_TYPES \
  ((1u << OT_DOUBLE) | (1u << OT_DECIMAL) | (1u << OT_STRING) | (1u << OT_BLOB) | (1u << OT_DATE) | \
   (1u << OT_TIME) | (1u << OT_DATETIME))
/* A plain value or array held by pointer: no null or passing bits. */
#define RT_SHARED_PUSH_FLAG_MASK (OT_FLAG_NULL | OT_FLAG_REFMASK | OT_STYLE_MASK)
#define RT_SHARED_PUSH_FLAG_BITS (OT_STYLE_HEAP << OT_STYLE_SHIFT)
/* A double, decimal, text, blob, date or time held by pointer, and an array
 * of any type, is pushed as shared data (passing bits 0xC0) when it is a
 * variable's, an element's or a field's own block: the node reads it but
 * does not own it, so that RETURN frees only a block of the stack's own
 * (one that a copy instruction made), a routine that takes a value as an
 * argument by value gets a copy of its own, and neither a routine's
 * argument nor a native function reading a character array as text lets
 * go of a variable's array. An item with passing bits already (a
 * by-reference argument's packet, data shared before) keeps its flags. The
 * common push (a number held in the item) leaves at the one flags test, an
 * array at the next; the type test is a bit of a mask, without a branch,
 * so that the loop keeps its registers. The item's flag and type words
 * come as one word (flags in the low half), read in one load, and the
 * pushed node's words are answered. */
static inline uint32_t rt_shared_push_words(uint32_t words) {
  if ((words & RT_SHARED_PUSH_FLAG_MASK) != RT_SHARED_PUSH_FLAG_BITS) return words;
  if (words & OT_FLAG_ARRAY) return words | OT_PASS_SHARED;
  const uint32_t type = words >> 16;
  const uint32_t kind = (RT_SHARED_PUSH_TYPES >> (type & 31u)) & (uint32_t)(type < 32u);
  return words | ((0u - kind) & OT_PASS_SHARED);
}
/* The same of an item: the pushed node's flag word. */
static inline uint16_t rt_shared_push_flags(const OT_DATA_NODE* item) {
  return (uint16_t)rt_shared_push_words(ot_word_at(&item->flags));
}
/* A single value whose heap block a push lent (not an array, not null). */
static inline int rt_shared_heap_value(const OT_DATA_NODE* item) {
  return ot_data_lent(item) && !(item->flags & (OT_FLAG_ARRAY | OT_FLAG_NULL)) &&
         OT_STYLE(item->flags) == OT_STYLE_HEAP;
}
/* A text pushed as shared data: RETURN gives the return slot a copy, since
 * the variable's block goes with its frame. */
static inline int rt_shared_text(const OT_DATA_NODE* item) {
  return item->type == OT_STRING && rt_shared_heap_value(item);
}
/* A date, time or datetime pushed as shared data, of which RETURN gives
 * the slot a copy of the record as of a text. */
static inline int rt_shared_time_record(const OT_DATA_NODE* item) {
  return (item->type == OT_DATE || item->type == OT_TIME || item->type == OT_DATETIME) && rt_shared_heap_value(item);
}
/* A blob pushed as shared data, of which RETURN gives the slot a copy as of
 * a text. */
static inline int rt_shared_blob(const OT_DATA_NODE* item) {
  return item->type == OT_BLOB && rt_shared_heap_value(item);
}

typedef int32_t(OBAPI* RT_PCODE_HANDLER)(obThis* ctx, const uint16_t* instruction, obThis* om,
                                         OT_STACK_NODE* result, int32_t unused);

#ifdef __cplusplus
extern "C" {
#endif

/* Runs the code block of the routine whose frame the caller has pushed (the
 * newest frame on the call stack gives the group and class it runs in; the
 * class definition is not consulted). RT_LOOP_DONE when the block ran to
 * its end or returned; RT_LOOP_STOPPED when a handler stopped it, an error
 * or halt ended it, or the stack could not grow; RT_LOOP_ERROR_PENDING when
 * the error flag was set on entry (halt flag clear) and nothing ran. The
 * caller's program counter, returning flag, group and class and code block
 * are as before afterwards. */
OBEXPORT int32_t OBAPI rt_run_pcode_block(obThis* ctx, OB_CLASS_DEF* def, OB_PCODE_BLK* block);

/* The debugger's check before each instruction of the debug copy (1 go on,
 * 0 stop; it may set the next-instruction override), called while
 * debugging is on or watchpoints exist and the block has line entries.
 * Installed by the debugger for every session; answers the check installed
 * before (none: every instruction goes on). */
typedef int32_t(OBAPI* RT_DEBUG_CHECK)(obThis* ctx, const uint16_t* instruction);
OBEXPORT RT_DEBUG_CHECK OBAPI rt_set_debug_check(RT_DEBUG_CHECK check);

/* The handler of an opcode (the never-emitted handler outside the set). */
OBEXPORT RT_PCODE_HANDLER OBAPI rt_pcode_handler(uint16_t op);

/* Trace hook of the debug copy, called before an instruction: writes the
 * instruction to the category when it is traced, otherwise each new line to
 * category 31. */
OBEXPORT void OBAPI rt_trace_instruction(obThis* ctx, int32_t category, const uint16_t* instruction);

/* Handler support. Access modes of store instructions (W1): the target
 * node holds the address of the target item, or of a reference packet
 * (released after the store in mode 2). */
#define RT_ACCESS_ITEM 0u
#define RT_ACCESS_REFPAK 1u
#define RT_ACCESS_REFPAK_RELEASE 2u

/* An object value written into the node: the instance, its class id and
 * its class's group; a null instance is the zero reference of no class, not
 * NULL. */
void rt_set_object_node(obThis* ctx, OT_STACK_NODE* node, void* instance);

/* Whether the item is a text, date or time whose data a constant push left
 * in the running routine's or the current group's constant pool: its flags
 * call the data the item's own, which it becomes only by a copy instruction.
 * RETURN gives the return slot a copy of such data, as of shared data. */
int rt_pool_constant(const obThis* ctx, const OT_DATA_NODE* item);

/* Line functions over the current block's line table. */
/* The line of the instruction at the pc (0 without block or lines, or
 * before the first entry); the entry found becomes the current line index. */
OBEXPORT int32_t OBAPI rt_get_current_line(obThis* ctx);
/* The line of the entry after the current line index, or -1 after the last. */
OBEXPORT int32_t OBAPI rt_get_next_line(obThis* ctx);
OBEXPORT uint16_t OBAPI rt_get_last_debug_line(obThis* ctx);
OBEXPORT void OBAPI rt_set_last_debug_line(obThis* ctx, uint16_t line);
OBEXPORT uint16_t OBAPI rt_get_last_trace_line(obThis* ctx);
OBEXPORT void OBAPI rt_set_last_trace_line(obThis* ctx, uint16_t line);
/* Moves the pc (and the next-instruction override) to the first entry of
 * exactly that line: 1; 0 and nothing changed when no entry has the line. */
OBEXPORT int32_t OBAPI rt_set_pcode_to_line(obThis* ctx, int32_t line);

#ifdef __cplusplus
}

/* rt_run_pcode_block of the block of a frame that the caller has just
 * pushed, the newest, given: inside the runtime library. */
int32_t rt_run_frame_block(obThis* ctx, const struct OB_ROUTINE_FRAME* frame, OB_PCODE_BLK* block);
/* The same for the block of a call from outside opened lazily, whose frame
 * the call's record holds: the run makes the call real before anything
 * reads what it skipped (its lazy flag is then clear), and before the block
 * runs when the block is to run in the debug copy, something is watched,
 * an error is pending or a halt is asked for. */
int32_t rt_run_lazy_call_block(obThis* ctx, struct OB_LOOP_CALL* call, OB_PCODE_BLK* block);
#endif

#endif
