/* The invoke path of runtime classes: synchronous calls of a class routine
 * by virtual-table slot or by name, dispatched by routine kind; the
 * call-stack frames and routine instances a script routine runs in; the
 * result codes every caller maps to its own errors.
 *
 * A script routine's code block runs in the virtual machine's execution
 * loop (rt_run_pcode_block). */
#ifndef KV_OBINVOKE_H
#define KV_OBINVOKE_H

#include <stddef.h>
#include <stdint.h>

#include "kvstg.h"
#include "obpcode.h"
#include "obthis.h"
#include "obtypes.h"
#include "otarglist.h"

#ifdef __cplusplus
class OB_OBJECT;
#else
typedef struct OB_OBJECT OB_OBJECT;
#endif
struct OB_CLASS_DEF;
struct OB_RUNTIME_CLASS;
struct OB_ROUTINE;

/* Result codes of an invoke (negative: failure). The positive ones are
 * failures of an event call that are tolerated: the call is skipped and
 * the result is NULL. */
#ifndef OB_S_OK
#define OB_S_OK 0
#endif
#ifndef OB_S_NO_SCRIPT
#define OB_S_NO_SCRIPT ((int32_t)0x00040C51)      /* no routine or no script, event call */
#define OB_S_EVENT_ARGCOUNT ((int32_t)0x00040C53) /* wrong count, event call */
#define OB_S_EVENT_ACCESS ((int32_t)0x00040C56)   /* not accessible, event call */
#define OB_S_EVENT_REFERENCE ((int32_t)0x00040C57) /* reference mismatch, event call */
#define OB_S_EVENT_AMBIGUOUS ((int32_t)0x00040C58) /* ambiguous, event call */
#endif
#ifndef OB_E_NOT_FOUND
#define OB_E_NOT_FOUND ((int32_t)0x80040C41)    /* routine not found */
#define OB_E_SYSTEM_FUNC ((int32_t)0x80040C42)  /* a system function definition */
#define OB_E_ARGCOUNT ((int32_t)0x80040C43)     /* wrong number of arguments */
#define OB_E_ACCESS ((int32_t)0x80040C46)       /* not accessible from the calling class */
#define OB_E_REFERENCE ((int32_t)0x80040C47)    /* by-reference argument does not match */
#define OB_E_AMBIGUOUS ((int32_t)0x80040C48)    /* ambiguous overload */
#define OB_E_EMPTY_SLOT ((int32_t)0x80040C4A)   /* the virtual-table slot has no routine */
#define OB_E_FAIL ((int32_t)0x80004005)         /* general failure */
#endif

/* Call modes of a call by name; after resolution a call's mode is the
 * routine's event bit. */
#define OB_CALL_FUNCTION 0u
#define OB_CALL_EVENT 1u
#define OB_CALL_UNKNOWN 2u
/* Virtual-table id of a call resolved by name. */
#define OB_VTABLE_BY_NAME 0xFFFFu
/* Call styles of a routine frame. */
#define OB_STYLE_FUNCTION 1u
#define OB_STYLE_EVENT 2u

/* Flags of the NULL value of type any that a call answers when it returns
 * no value: a 32-bit word (style 7), in use, null. */
#define OB_NULL_ANY_FLAGS 0x1D01u

#pragma pack(push, 1)
/* Call-stack record of a running routine, on the session's call stack
 * (newest last). call_style is the routine kind (1 function, 2 event);
 * arg_count is the second word handed to the push; caller holds the saved
 * current group and class, caller_pc the saved program counter; state1 and
 * state2 the session's current-instance pair; the three line words the
 * loop's line caches at the push. */
typedef struct OB_ROUTINE_FRAME {
  struct OB_ROUTINE* routine;   /* the routine instance of this call */
  uint16_t group_id;
  uint16_t class_id;
  uint16_t routine_id;          /* symbol index within its class */
  uint32_t call_style;          /* OB_STYLE_* */
  uint32_t arg_count;
  uint32_t caller;              /* running group (low half) and class (high half) at the call */
  uint32_t caller_pc;
  OB_PCODE_BLK* caller_code;    /* running block at the call, else the routine's own */
  uint32_t state1;              /* interpreter state words for the debugger */
  uint32_t state2;
  uint32_t current_line;
  uint32_t last_debug_line;
  uint32_t last_trace_line;
} OB_ROUTINE_FRAME;

#pragma pack(pop)

static_assert(sizeof(OB_ROUTINE_FRAME) == 50 && offsetof(OB_ROUTINE_FRAME, routine) == 0,
              "packed routine frame, the routine instance first");

/* A native function of a runtime class's table or of a prototype entry:
 * called with the session and the argument count, reads its arguments from
 * ctx->arglist; 1 success, 0 failure. */
typedef int32_t(OBAPI* OB_NATIVE_FUNC)(obThis* ctx, uint32_t arg_count);

/* The runtime error of a failed invoke's code: wrong argument count 20584,
 * not accessible 20583, by-reference mismatch 20585, ambiguous 20586, any
 * other code the fallback. */
OBEXPORT int OBAPI ob_invoke_error_id(int32_t code, int fallback);

/* Synchronous call by virtual-table slot; a null argument array means the
 * topmost arg_count entries of the expression stack. The result receives
 * the return value, NULL any when none is returned. */
OBEXPORT int32_t OBAPI ob_invoke_runtime_class(struct OB_RUNTIME_CLASS* rc, obThis* ctx, OB_OBJECT* inst,
                                               uint16_t vtable_id, uint16_t arg_count, OT_DATA_NODE* args,
                                               OT_DATA_NODE* result);
/* Synchronous call by name (call mode OB_CALL_*); converts the arguments to
 * the declared parameter types. */
OBEXPORT int32_t OBAPI ob_invoke_runtime_class_by_name(struct OB_RUNTIME_CLASS* rc, obThis* ctx,
                                                       OB_OBJECT* inst, uint32_t call_mode, const char* name,
                                                       uint16_t arg_count, OT_DATA_NODE* args,
                                                       OT_DATA_NODE* result);
/* The worker of both in a p-code session. */
OBEXPORT int32_t OBAPI ob_runtime_class_invoke(struct OB_RUNTIME_CLASS* rc, obThis* ctx, OB_OBJECT* inst,
                                               uint16_t vtable_id, const char* name, uint32_t call_mode,
                                               uint16_t arg_count, OT_DATA_NODE* args, int convert, int posted,
                                               OT_DATA_NODE* result);

/* ob_runtime_class_invoke of a call by slot (no conversion, not posted)
 * with the arguments that ob_prepare_invoke made of args (matched: matching
 * them to the parameters), without that preparation: done when the call's
 * route is kept and the preparation would take every argument as it is.
 * The call runs on a call level of its caller outside the machine, opened
 * and closed around it, with inst current (as ob_set_curr_rtinst_and_return
 * and ob_unset_curr_rtinst_and_return do it), whose running-instance
 * entry is the routine's: the routine returns into the level's return
 * slot. arg_count is the caller's count as it is: a route kept for that
 * many arguments bounds it. 1 with the invoke's code; 0 with nothing done
 * when the call needs the preparation. */
OBEXPORT int OBAPI ob_invoke_kept_route(struct OB_RUNTIME_CLASS* rc, obThis* ctx, OB_OBJECT* inst,
                                        uint16_t vtable_id, uint32_t arg_count, OT_DATA_NODE* args, int matched,
                                        int32_t* code);

/* A call by slot whose code block the running execution loop carries out
 * in its own dispatch instead of a loop of its own: ob_open_loop_call does
 * what the synchronous call does before the block runs, ob_close_loop_call
 * what it does after, and this record carries what the one leaves for the
 * other. */
typedef struct OB_LOOP_CALL {
  uint32_t holder;           /* counted reference on the callee's instance, 0 when none */
  struct OB_GROUP* group;    /* the caller's group, current again after the call, when not pushed */
  uint32_t generation;       /* the group generation at the call, when not pushed */
  uint16_t group_id;
  uint16_t arg_count;
  uint8_t group_pushed;      /* it took a group-stack entry */
  uint8_t closing;           /* the application object's close event of a halted session */
  uint8_t lazy;              /* opened lazily: its running-instance entry, the frame's place on the call
                                stack and the call depth are not made yet (ob_loop_call_make_real,
                                ob_host_call_make_real) */
  const struct OB_ROUTINE_FRAME* frame; /* the call's frame, the newest while the call is open */
  struct OT_STACK_NODE* caller_slot; /* a lazy call's caller's return slot */
  struct OB_ROUTINE* caller_routine; /* a lazy call's caller's routine instance */
  uint32_t caller_instance;  /* a lazy call from outside: its caller's current instance */
  struct OT_STACK_NODE* result; /* a call of the loop: its caller's call-result node, which takes its
                                   return value; a lazy call's return slot until it is made real */
} OB_LOOP_CALL;

/* Opens a call by slot of the current instance's routine, of the runtime
 * class of a class id of the current group (the arguments the topmost
 * arg_count entries of the expression stack), when its route is kept and
 * leads to a script routine of a p-code session: the callee's instance
 * (the current one) and group are current, its frame is pushed and its
 * arguments bound. The routine's code
 * block, which the caller runs as rt_run_pcode_block would; null with
 * nothing changed when the class has no runtime class or the call needs
 * the whole route of ob_invoke_runtime_class. */
OBEXPORT OB_PCODE_BLK* OBAPI ob_open_loop_call(obThis* ctx, uint16_t class_id, uint16_t vtable_id,
                                               uint16_t arg_count, OB_LOOP_CALL* call);
/* Closes an opened call after its block ran: the frame popped, group and
 * instance restored. The answer of the run (RT_LOOP_*) is the code
 * ob_invoke_runtime_class answers for the same call. Only for a call whose
 * ob_open_loop_call answered a block: the record of one that answered null
 * holds nothing to close. */
OBEXPORT void OBAPI ob_close_loop_call(obThis* ctx, OB_LOOP_CALL* call);
/* The opening and the closing as the execution loop of the same library
 * calls them on every call it runs in its own dispatch, their first
 * arguments in registers (the exports call them; the loop opens a call so
 * only when nothing traces and no debug state is on, and this opening
 * neither traces the frame's push nor records the caller's line). */
#define OB_LOOP_CALL_REGS __attribute__((regparm(3)))
void OB_LOOP_CALL_REGS ob_loop_call_close(obThis* ctx, OB_LOOP_CALL* call);
/* The loop's opening (the closing's above) may be lazy: the loop opens a
 * call so only while none of the readers of the skipped records (the
 * debugger, the collector, error reports, the evaluator, a nested block's
 * run) can run, that is until it runs a handler, and it makes every lazy
 * call real (outermost first) before it does. A lazy call writes only what
 * the callee's run in the loop reads: its frame and instance, bound,
 * current, and its return slot, which is its caller's call-result node
 * (the record's result, set before the opening): the callee's return
 * writes the value straight where the caller takes it.
 * pending: the lazy calls open (the loop's innermost ones), whose records
 * lie below this call's. The call opens lazily when its script runs in the
 * current group, it is no event of the application object, and the
 * running-instance and call stacks have room for the records of every lazy
 * call; else, with calls pending, it answers null with nothing changed (the
 * loop makes them real and asks again with none pending), and with none it
 * opens as ob_open_loop_call. The slot and the argument count come in one
 * word, the slot in its low half, as the call's instruction holds them; the
 * group generation is the one the loop read before it, under which the
 * call's route is taken. */
OB_PCODE_BLK* OB_LOOP_CALL_REGS ob_loop_call_open(obThis* ctx, uint16_t class_id, uint32_t slot_and_count,
                                                  OB_LOOP_CALL* call, uint32_t pending, uint32_t generation);
/* Makes a lazy call real: what its opening skipped is written as
 * ob_open_loop_call writes it, and its return slot, the node given
 * (whatever it holds), moved into its running-instance entry; it then
 * closes as any call. The entry's slot, which the caller puts where the
 * node was named (the session's return slot for the newest call, else the
 * caller_slot of the lazy call opened above it). Only for the oldest lazy
 * call. */
struct OT_STACK_NODE* OB_LOOP_CALL_REGS ob_loop_call_make_real(obThis* ctx, OB_LOOP_CALL* call,
                                                               struct OT_STACK_NODE* slot);
/* Closes a lazy call (the newest call) that is still lazy: the caller's
 * state back, its frame's storage given back: 1 when the group generation
 * of its opening still stands (the caller's routine tables are where they
 * were), 2 when it changed; 0 with nothing changed when its locals hold
 * data on the heap, whose release may run scripts that read the records
 * (the call is to be made real and closed as any call). */
int OB_LOOP_CALL_REGS ob_loop_call_close_lazy(obThis* ctx, OB_LOOP_CALL* call);
/* A call from outside whose route is kept (ob_invoke_kept_route) opens
 * lazily in the same way when nothing is watched, with its own instance
 * current and its group current as for any call. The loop runs its block
 * with it as the oldest of its lazy calls (rt_run_lazy_call_block) and
 * makes it real with the others. Makes such a call real: its
 * running-instance entry and its frame the newest on their stacks, the call
 * depth grown, as ob_invoke_kept_route makes them for a call. */
void OB_LOOP_CALL_REGS ob_host_call_make_real(obThis* ctx, OB_LOOP_CALL* call);

/* Posted calls by slot and by name: prepared to outlive the caller and
 * queued on the session's own request queue, where the session's dispatch
 * loop runs them later; the status of the preparation or of the queueing. */
OBEXPORT int32_t OBAPI ob_invoke_runtime_class_async(struct OB_RUNTIME_CLASS* rc, obThis* ctx, OB_OBJECT* inst,
                                                     uint16_t vtable_id, uint16_t arg_count, OT_DATA_NODE* args);
OBEXPORT int32_t OBAPI ob_invoke_runtime_class_async_by_name(struct OB_RUNTIME_CLASS* rc, obThis* ctx,
                                                             OB_OBJECT* inst, uint32_t call_mode,
                                                             const char* name, uint16_t arg_count,
                                                             OT_DATA_NODE* args);

/* The session's call stack (ctx->call_stack, made by the first push): the
 * frames of the running calls in call order, an array that grows as calls
 * nest and is kept until the session ends. */
typedef struct OB_CALL_STACK {
  OB_ROUTINE_FRAME** frames;
  uint32_t count;
  uint32_t capacity;
} OB_CALL_STACK;

/* Frames on the call stack. */
OBEXPORT uint32_t OBAPI ob_call_stack_count(const obThis* ctx);
/* Frame i counted from the outermost (0), or null beyond the stack. */
OBEXPORT OB_ROUTINE_FRAME* OBAPI ob_call_stack_frame(const obThis* ctx, uint32_t i);
/* The newest frame, or null. */
OBEXPORT OB_ROUTINE_FRAME* OBAPI ob_call_stack_top(const obThis* ctx);
/* The same in line, for every block a call runs. */
static inline OB_ROUTINE_FRAME* ob_call_stack_newest(const obThis* ctx) {
  const OB_CALL_STACK* stack = ctx->call_stack;
  return stack && stack->count ? stack->frames[stack->count - 1] : 0;
}
/* Puts a frame on top; 0 when no memory is left or the frame is null (no
 * frame on the stack is null). */
OBEXPORT int OBAPI ob_call_stack_push(obThis* ctx, OB_ROUTINE_FRAME* frame);
/* Takes the newest frame off and answers it, or null when none is left. */
OBEXPORT OB_ROUTINE_FRAME* OBAPI ob_call_stack_pop(obThis* ctx);

/* Pushes a frame for a call of the routine record with a routine instance copied in the sub-pool; the
 * frame becomes current and the call depth grows by one. The routine
 * instance, or null (nothing pushed) when no memory is left. */
OBEXPORT struct OB_ROUTINE* OBAPI ob_push_routine(obThis* ctx, struct OB_ROUTINE* routine, KVSTG_SUBPOOL* sub,
                                                  uint16_t group_id, uint16_t class_id, uint16_t routine_id,
                                                  uint32_t call_style, uint32_t arg_count);
/* Releases the newest frame and its routine instance; the caller's routine
 * instance, or null when no frame is left. */
OBEXPORT struct OB_ROUTINE* OBAPI ob_pop_routine(obThis* ctx);
/* Gives back the storage of a frame taken off the call stack: the frame,
 * its routine instance and the instance's local table, not the locals'
 * values. */
OBEXPORT void OBAPI ob_free_routine_frame(obThis* ctx, OB_ROUTINE_FRAME* frame);
/* Pushes the routine of the symbol and binds the arguments to its first
 * locals; 1, or 0 with nothing left pushed. */
OBEXPORT int OBAPI ob_open_routine_inst(obThis* ctx, struct OB_GROUP* group, struct OB_CLASS_DEF* def,
                                        uint16_t symbol, OT_DATA_NODE* args, uint32_t arg_count,
                                        uint32_t call_style);
/* Pops the newest frame; the caller's routine instance becomes current and
 * the session's returning flag is kept. */
OBEXPORT void OBAPI ob_close_routine_inst(obThis* ctx);
/* Writes the call trace's line "<what> <ROUTINE> for class <CLASS>, lib
 * entry <ENTRY>" (the names upper-cased; the entry of the group, none for
 * OB_NO_GROUP) to the routine-call category. */
OBEXPORT void OBAPI ob_trace_call_line(obThis* ctx, const char* what, const char* routine, const char* class_name,
                                       uint16_t group_id);

#endif
