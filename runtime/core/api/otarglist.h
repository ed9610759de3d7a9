/* The interface of native functions: the argument list a native function
 * reads its arguments from (in the session, set by its caller before each
 * call), the getters that fetch the arguments in order, and the return slot
 * of the running call level with its setters and the getters of callers.
 *
 * A native function is called with the session and its argument count,
 * fetches each argument once, in order, sets its result with one of the
 * setters and answers 1; it answers 0 after raising a runtime error. */
#ifndef KV_OTARGLIST_H
#define KV_OTARGLIST_H

#include <stdint.h>

#include "kvfunccall.h"
#include "kvstg.h"
#include "obthis.h"
#include "obtypes.h"
#include "otvalue.h"
#include "kvscriptargs.h" /* the engine's view of these, held to them here */
#include "kvscriptrefs.h" /* the engine's view of these, held to them here */

struct SH_DEC;

#pragma pack(push, 1)
/* The argument list a native function reads (ctx->arglist). */
typedef struct OT_ARGLIST {
  OT_DATA_NODE* args;           /* one item per argument, in declaration order */
  uint16_t* groups;             /* group id per argument, or null */
  uint32_t cursor;              /* next argument to read, 0 after the list is set */
} OT_ARGLIST;
#pragma pack(pop)
static_assert(sizeof(OT_ARGLIST) == 12, "packed argument list");

/* Flags of a value a setter gives its own data: a heap value in use. */
#define OT_OWN_HEAP_FLAGS 0x0D00u
/* Flags of an enumerated value: a 16-bit code inline, bit 1 marking it. */
#define OT_ENUM_FLAGS 0x0502u
/* Group word of a return value that belongs to no group. */
#define OT_NO_GROUP 0xFFFFu

#ifdef __cplusplus
extern "C" {
#endif

/* --- the argument list --- */

/* Points the session's argument list at the items and their group ids and
 * puts the cursor on the first argument. The list record itself is the
 * session's (allocated on first use). */
OBEXPORT void OBAPI ot_set_arglist(obThis* ctx, OT_DATA_NODE* args, uint16_t* groups);
/* Does nothing; answers x. */
OBEXPORT uint32_t OBAPI ot_init_arglist(obThis* ctx, uint32_t x);

/* Each getter takes the argument at the cursor and moves the cursor on. */

/* The argument item; a non-NULL character or character-array argument
 * passed by value is first replaced in place by a string of its own. */
OBEXPORT OT_DATA_NODE* OBAPI ot_get_next_evaled_arg(obThis* ctx);
/* The argument item as it is. */
OBEXPORT OT_DATA_NODE* OBAPI ot_get_next_evaled_arg_no_convert(obThis* ctx);
/* The argument item; *group receives the address of its group-id entry,
 * or 0 without group ids. */
OBEXPORT OT_DATA_NODE* OBAPI ot_get_next_lvalue_arg(obThis* ctx, uint16_t** group);
/* The value word's low 16 bits sign-extended / the value word, unconverted;
 * *null the NULL flag. NULL and 0 without an argument list. */
OBEXPORT int32_t OBAPI ot_get_simple_intarg(obThis* ctx, int32_t* null);
OBEXPORT int32_t OBAPI ot_get_simple_longarg(obThis* ctx, int32_t* null);
/* The argument converted from any numeric type; its data is freed after. */
OBEXPORT int16_t OBAPI ot_get_intarg(obThis* ctx, int32_t* null);
OBEXPORT uint16_t OBAPI ot_get_uintarg(obThis* ctx, int32_t* null);
OBEXPORT int32_t OBAPI ot_get_longarg(obThis* ctx, int32_t* null);
OBEXPORT uint32_t OBAPI ot_get_ulongarg(obThis* ctx, int32_t* null);
/* A new pool decimal owned by the caller, 0 for a NULL argument. */
OBEXPORT struct SH_DEC* OBAPI ot_get_decarg(obThis* ctx, int32_t* null);
/* Writes the argument as a single / a double into *out and answers out. */
OBEXPORT float* OBAPI ot_get_floatarg(obThis* ctx, float* out, int32_t* null);
OBEXPORT double* OBAPI ot_get_doublearg(obThis* ctx, double* out, int32_t* null);
/* Writes the object instance and the NULL flag. */
OBEXPORT void OBAPI ot_get_obinstarg(obThis* ctx, uint32_t* inst, int32_t* null);
/* The data address of the argument (a character or character array becomes
 * a new string owned by the caller), 0 for NULL. */
OBEXPORT void* OBAPI ot_get_valptr_arg(obThis* ctx, int32_t* null);

/* Whether a native function owns the data of an argument item, and so frees
 * it once read: data shared with the caller (a variable's own block passed
 * by value, or a read-only argument: passing bits 0xC0) stays the caller's;
 * a character's new string is always the function's. */
static inline int ot_arg_data_owned(const OT_DATA_NODE* item) {
  return !item || item->type == OT_CHARACTER || (item->flags & OT_FLAG_REFMASK) != OT_PASS_SHARED;
}
/* The argument item the next getter fetches, null without a list. */
static inline const OT_DATA_NODE* ot_peek_next_arg(const obThis* ctx) {
  const OT_ARGLIST* list = ctx->arglist;
  return list && list->args ? &list->args[list->cursor] : 0;
}
/* The argument item at the cursor, the cursor moved on (as every getter
 * takes it); null without a list. */
static inline OT_DATA_NODE* ot_take_next_arg(obThis* ctx) {
  OT_ARGLIST* list = ctx->arglist;
  return list && list->args ? &list->args[list->cursor++] : 0;
}
/* The most common long argument, one that holds its number in the item,
 * taken as ot_get_longarg takes it: 1 with *value and *null set; 0, with
 * nothing taken, for any other argument. */
static inline int ot_take_plain_longarg(obThis* ctx, int32_t* value, int32_t* null) {
  OT_ARGLIST* list = ctx->arglist;
  OT_DATA_NODE* arg = list && list->args ? &list->args[list->cursor] : 0;
  if (!arg || arg->type != OT_LONG || OT_STYLE(arg->flags) == OT_STYLE_HEAP) return 0;
  ++list->cursor;
  *value = (int32_t)arg->value;
  *null = (arg->flags & OT_FLAG_NULL) != 0;
  arg->value = 0;
  return 1;
}

/* A value argument's data (a text, a blob, a date or time record; null for
 * a null argument) and whether the native function owns it, and so frees it
 * once read (ot_free_value_arg). */
typedef struct OT_VALUE_ARG {
  void* data;
  int32_t null;
  int32_t owned;
} OT_VALUE_ARG;
/* The data of an argument item fetched already, as ot_get_valptr_arg gives
 * it: a character becomes a new string the function owns, a value that lies
 * where its value word points is read here, a constant through its group.
 * A character array also becomes a new string; its own block stays the
 * caller's to free. */
static inline OT_VALUE_ARG ot_item_value_arg(obThis* ctx, const OT_DATA_NODE* item) {
  OT_VALUE_ARG arg;
  arg.null = !item || (item->flags & OT_FLAG_NULL) != 0;
  arg.owned = ot_arg_data_owned(item);
  if (arg.null)
    arg.data = 0;
  else if (item->type == OT_CHARACTER)
    arg.data = (item->flags & OT_FLAG_ARRAY) ? ot_get_string_from_chararray(ctx, item)
                                             : ot_get_string_from_char(ctx, (char)(item->value & 0xFF));
  else
    arg.data = ot_get_valptr(ctx, item);
  return arg;
}
/* The next argument's data, as ot_get_valptr_arg gives it; a character
 * (whose array ot_get_valptr_arg frees once copied) is read through it. */
static inline OT_VALUE_ARG ot_next_value_arg(obThis* ctx) {
  const OT_DATA_NODE* next = ot_peek_next_arg(ctx);
  if (next && next->type == OT_CHARACTER) {
    OT_VALUE_ARG arg;
    arg.owned = 1;
    arg.null = 0;
    arg.data = ot_get_valptr_arg(ctx, &arg.null);
    arg.null = arg.null != 0;
    return arg;
  }
  return ot_item_value_arg(ctx, ot_take_next_arg(ctx));
}
/* Frees the argument's data when the native function owns it. */
static inline void ot_free_value_arg(obThis* ctx, const OT_VALUE_ARG* arg) {
  if (arg->owned && arg->data) kvstg_fee(ctx->pool, arg->data);
}

/* --- the return slot of the running call level --- */

/* Copies the item into the return slot; heap data becomes the slot's. */
OBEXPORT void OBAPI ot_set_return_val(obThis* ctx, const OT_DATA_NODE* item);
/* A double (copied, the caller keeps the source), NULL with a null address
 * or null set. */
OBEXPORT void OBAPI ot_set_return_double(obThis* ctx, const double* value, int32_t null);
/* A pool decimal, which the slot frees after copying it; NULL without one. */
OBEXPORT void OBAPI ot_set_return_dec(obThis* ctx, struct SH_DEC* value, int32_t null);
/* A NULL value of the type. */
OBEXPORT void OBAPI ot_set_return_null(obThis* ctx, uint16_t type);
/* The stack node's item with the given group. */
OBEXPORT void OBAPI ot_set_return_node(obThis* ctx, const OT_STACK_NODE* node, uint16_t group);
/* No value: the slot is zeroed and counts as not set. */
OBEXPORT void OBAPI ot_no_return_val(obThis* ctx);
/* An enumerated value of a system type (its code and type id), NULL with
 * null set. */
static inline void ot_set_return_enum(obThis* ctx, uint16_t type, uint32_t code, int null) {
  OT_DATA_NODE item;
  item.value = code;
  item.flags = (uint16_t)(null ? OT_ENUM_FLAGS | OT_FLAG_NULL : OT_ENUM_FLAGS);
  item.type = type;
  ot_set_return_val(ctx, &item);
}

/* The running call level's return slot takes what a call it made left in
 * its own slot (inner, null when the call opened none), else the value the
 * call answered. */
static inline void ot_keep_call_return(obThis* ctx, const OT_STACK_NODE* inner, const OT_DATA_NODE* answered) {
  OT_STACK_NODE* slot = ctx->return_slot;
  if (!slot) return;
  if (!inner) {
    slot->item = *answered;
    slot->group = OT_NO_GROUP;
    return;
  }
  ot_move_node(slot, inner);
}

/* --- the return value of the call level that ended last --- */

/* Its type word, 0 when there is no last return. */
OBEXPORT uint16_t OBAPI ot_get_return_type(obThis* ctx);
/* The slot and its group (0 and 0xFFFF without one); a slot nobody set
 * becomes void. Clears the return-set flag. */
OBEXPORT OT_STACK_NODE* OBAPI ot_get_return_value(obThis* ctx, uint16_t* group);
OBEXPORT OT_STACK_NODE* OBAPI ot_get_return_double(obThis* ctx, double* out, uint16_t* group);
OBEXPORT OT_STACK_NODE* OBAPI ot_get_return_dec(obThis* ctx, struct SH_DEC* out, uint16_t* group);
/* The last return moved into a loop's call-result node as a call
 * instruction without a result form takes it: 1, or 0 after the overflow
 * error of a real that is not finite. */
OBEXPORT int32_t OBAPI ot_take_call_result(obThis* ctx, OT_STACK_NODE* result);

/* --- native code calling back into scripts --- */

struct OB_FUNCCALL_INFO;
struct OB_GROUP;
struct OB_CLASS_DEF;
struct OB_PCODE_BLK;
struct OB_ARG_TYPE;

/* Writes the call trace's line "<what> <ROUTINE> for class <CLASS>, lib
 * entry <ENTRY>" for the class of the group when calls are traced. */
OBEXPORT void OBAPI ot_dbg_funccall(obThis* ctx, const char* what, struct OB_GROUP* group, uint16_t class_id,
                                    const char* routine);
/* Runs the code block as an expression in the group, one call level deeper
 * (with the current frame's object while debugging or watching): the node
 * of its value taken off the expression stack, copied into *out (a double
 * or decimal moved into a pool block); 0 when it failed or left no value,
 * and then the stack is as before. */
OBEXPORT OT_STACK_NODE* OBAPI ot_eval_expr(obThis* ctx, struct OB_GROUP* group, struct OB_CLASS_DEF* def,
                                           struct OB_PCODE_BLK* block, OT_DATA_NODE* out);
/* The class a create statement of the class's script instantiates by that
 * name: a type of the group of the class's primary class, else a secondary
 * class of its ancestry declared there; *class_out 0xC000 (group null) when
 * none. 1. */
OBEXPORT int32_t OBAPI ot_find_new_class(obThis* ctx, struct OB_GROUP* group, uint16_t class_id, const char* name,
                                         struct OB_GROUP** group_out, uint16_t* class_out);
/* The overload resolution's descriptions of the topmost n expression-stack
 * nodes, the deepest first, in the session's pool (the caller frees them);
 * 0 when the stack holds fewer than n nodes (or n is 0). */
OBEXPORT struct OB_ARG_TYPE* OBAPI ot_build_stack_arg_descriptors(obThis* ctx, uint32_t n);

/* --- class-routine calls from native code, arguments on the expression
 * stack; 1, or 0 after raising the failure's runtime error (a class without
 * runtime class answers 0 and raises nothing) --- */

/* The routine of the class (its class entry, as the class push leaves it)
 * in the group, without an object; posted when flag bit 0 is set. */
OBEXPORT int32_t OBAPI ot_invoke_class_routine(obThis* ctx, uint16_t group_id, struct OB_CLASS_DEF* def, uint32_t unused,
                                               uint16_t routine_id, uint16_t arg_count, uint32_t flags);
/* The routine of the class of the current group, on the current object. */
OBEXPORT int32_t OBAPI ot_invoke_runtime_routine(obThis* ctx, uint16_t routine_id, uint16_t arg_count,
                                                 uint16_t class_id);
/* A call of that kind ended with code (an invoke's result code, or the
 * answer of its code block's run when the execution loop ran the block
 * itself): 1, or 0 after raising the failure's runtime error. */
OBEXPORT int32_t OBAPI ot_settle_invoke(obThis* ctx, int32_t code);
/* Posts the routine call through the runtime class, without an object. */
OBEXPORT int32_t OBAPI ot_post_call(obThis* ctx, struct OB_RUNTIME_CLASS* rc, uint16_t routine_id,
                                    uint16_t arg_count, uint32_t passed_on);

/* Flags of a dot call. */
#define OT_DOTCALL_POSTED 1u
#define OT_DOTCALL_BY_NAME 2u
#define OT_DOTCALL_EVENT 4u

#pragma pack(push, 1)
/* The constant of a dot call in the current group's constant pool: the
 * routine and class the call was compiled against, and its name. */
typedef struct OT_DOTCALL_CONST {
  uint16_t routine_id; /* virtual-table slot */
  uint16_t class_id;   /* OB_NO_CLASS when none */
  uint32_t name;       /* constant-pool offset of the routine's name text */
} OT_DOTCALL_CONST;
#pragma pack(pop)

/* A late-bound call of a routine on the object that lies below the
 * arg_count arguments on the expression stack, described by the dot-call
 * constant at that offset: through the class of the constant (or the
 * object's), by id or by name, synchronous or posted (OT_DOTCALL_*). A
 * null object raises 20502. 1 when the call did not fail, else 0 after
 * raising the failure's runtime error. */
OBEXPORT int32_t OBAPI ot_process_dotfunccall(obThis* ctx, uint32_t constant, uint16_t arg_count, uint32_t flags);


#ifdef __cplusplus
}
#endif

#endif
