/* The debugger's interface to the virtual machine: breakpoint and watchpoint
 * records, the check the debug copy of the loop makes before each
 * instruction, step modes, the callbacks, frames popped for looking at a
 * caller, and the bridge to the remote-debugging library. */
#ifndef KV_RTDEBUG_H
#define KV_RTDEBUG_H

#include <stddef.h>

#include "obthis.h"
#include "obtypes.h"
#include "obvarinfo.h"
#include "otvalue.h"

struct SH_LIST;

/* The debugger's per-session state: a block of the session context
 * (obext.h) made by the debugger, reached through rt_debug_state(ctx). The
 * watchpoint list and the debugging flag stay in the context, where the
 * execution loop reads them. */
typedef struct RT_DEBUG_STATE {
  int32_t step_mode;            /* RT_STEP_*; 0 none */
  void* debugger_callback;      /* RT_DEBUG_EVENT_FN: also told of runtime errors */
  void* watch_removed_callback; /* RT_WATCH_REMOVED_FN: a watchpoint went away */
  uint32_t debugger_data;       /* data word handed back to the callbacks */
  struct SH_LIST* breakpoints;  /* breakpoint records while debugging is on */
  uint32_t debug_stop_depth;    /* call depth at which the debugger last stopped */
  uint32_t run_to_line;         /* line of step mode 4 (run to line) */
  void* debug_last_routine;     /* routine instance the check saw last */
  int32_t remote_debugging;     /* breakpoint and watchpoint changes go to the remote bridge */
  struct SH_LIST* debug_frames; /* frames popped for the debugger, newest last */
} RT_DEBUG_STATE;

/* Slot of the block in every context, registered when the library starts. */
#ifdef __cplusplus
extern "C" const int rt_debug_state_slot;
#else
extern const int rt_debug_state_slot;
#endif
/* The block is read at its fixed slot; this word makes every file that reads
 * it link the file that registers it, which a static library would leave
 * out of the link when nothing else names it. Only the runtime's own files
 * carry it: a library of another's that includes this header does not. */
#ifdef KVVM_BUILD
__attribute__((used)) static const int* const rt_debug_state_link = &rt_debug_state_slot;
#endif

static inline RT_DEBUG_STATE* rt_debug_state(const struct obThis* ctx) {
  return (RT_DEBUG_STATE*)ctx->ext[OB_EXT_DEBUG_STATE];
}

/* Step modes (rt_debug_state(ctx)->step_mode). */
#define RT_STEP_RUN 0
#define RT_STEP_INTO 1
#define RT_STEP_OVER 2
#define RT_STEP_OUT 3
#define RT_STEP_TO_LINE 4

/* Answers of the event callback. */
#define RT_DBG_GO 1
#define RT_DBG_STOP 2
#define RT_DBG_STEP_INTO 3
#define RT_DBG_STEP_OVER 4
#define RT_DBG_STEP_OUT 5
#define RT_DBG_RUN_TO_LINE 6

/* Class id of a breakpoint that matches every class of its group. */
#define RT_DBG_ANY_CLASS 0xC000u
/* Event id of a step stop. */
#define RT_DBG_STEP_ID 0x7FFFFFFFu

/* Watchpoint kinds of rt_create_watchpoint: 0 a local variable (dropped
 * when its routine returns), 3 a field of an instance (its owner's
 * destruction is noticed). */
#define RT_WATCH_LOCAL 0
#define RT_WATCH_FIELD 3

#pragma pack(push, 1)
struct RT_WATCHPOINT;

/* A breakpoint, a step stop, a watch event or the location of a frame. */
typedef struct RT_DEBUG_EVENT {
  uint32_t class_handle;        /* group id low half, class id high half */
  uint16_t routine_id;          /* virtual-table slot */
  uint32_t line;
  char* condition;              /* boolean condition text, or 0 */
  uint32_t pass_count;          /* 0: every pass */
  uint32_t hit_count;
  struct RT_WATCHPOINT* watchpoint; /* the watchpoint that changed (watch events) */
  uint32_t id;                  /* breakpoint id, RT_DBG_STEP_ID, or -(watchpoint id) */
} RT_DEBUG_EVENT;

typedef struct RT_WATCHPOINT {
  OT_DATA_NODE snapshot;        /* the value last seen */
  OT_DATA_NODE* item;           /* the watched variable */
  uint32_t owned;               /* 1: a field of an instance */
  void* owner;                  /* that instance, 0 when it went away */
  uint32_t spare;               /* the virtual machine's: what the record holds of its own */
  uint32_t call_depth;          /* a local's routine depth, else 0 */
  uint32_t id;
} RT_WATCHPOINT;

#pragma pack(pop)

/* The debugger's callbacks (the two words handed to rt_start_debug). */
typedef int32_t(OBAPI* RT_DEBUG_EVENT_FN)(RT_DEBUG_EVENT* event, uint32_t data);
typedef void(OBAPI* RT_WATCH_REMOVED_FN)(RT_WATCHPOINT* watchpoint, uint32_t data);

#ifdef __cplusplus
extern "C" {
#endif

/* The next id of the per-process counter of debugger ids (from 1). */
OBEXPORT uint32_t OBAPI rt_next_debug_id(void);

/* Remote-debugging bridge used by the breakpoint and watchpoint operations
 * while rt_debug_state(ctx)->remote_debugging is set: the answers of the remote library's
 * functions, 0x80004005 when the function cannot be found. */
OBEXPORT int32_t OBAPI dbg_setRemoteBreakpoint(struct obThis* ctx, RT_DEBUG_EVENT* record);
OBEXPORT int32_t OBAPI dbg_unsetRemoteBreakpoint(struct obThis* ctx, RT_DEBUG_EVENT* record);
OBEXPORT int32_t OBAPI dbg_setRemoteWatchpoint(OB_VAR_INFO* descriptor, uint32_t id, uint32_t remote_arg);
OBEXPORT int32_t OBAPI dbg_unsetRemoteWatchpoint(uint32_t id);

/* Tells the debugger of a runtime error or a break at the current frame's
 * location (nothing without a frame or an event callback): a new event
 * record with the next debugger id goes to the event callback with run mode
 * 5 for the length of the call; its answer sets the step mode. */
OBEXPORT void OBAPI rt_debug_notify(struct obThis* ctx);

/* --- debugging runs, breakpoints, watchpoints and the per-instruction check --- */

/* Starts debugging: creates the breakpoint and watchpoint lists, stores the
 * event and watch-removed callbacks (the two words at callbacks) and the
 * data word, begins the run in run mode 5 with the debugging flag set, the
 * error flag and the last debugger line cleared, and installs
 * rt_debug_check in the execution loop. Answers 1. */
OBEXPORT int OBAPI rt_start_debug(struct obThis* ctx, void* const* callbacks, uint32_t data);
/* Stops debugging: frees both lists with their records (a watchpoint lets
 * go of its owner and its snapshot), clears callbacks and step mode, leaves
 * run mode 5 set, clears the debugging flag and ends the run; a routine
 * still running gets the error flag so that it stops. Answers 1 when
 * debugging was on, else 0. */
OBEXPORT int OBAPI rt_stop_debug(struct obThis* ctx);

/* Sets (set non-zero) or clears a breakpoint of the routine (routine_id the
 * routine's symbol in its class, as its call-stack frame records it). The
 * line is moved to an executable line of the routine's line table first
 * (an exact entry stays, before the first entry the first, after the last
 * the last, between two entries the earlier); a routine that cannot be
 * found keeps the line as given. The condition text is copied (an empty
 * one is none). Clearing finds the record of the same class, routine and
 * line, and group unless the class id is RT_DBG_ANY_CLASS. Under remote
 * debugging the remote bridge is told. 1, or 0 without debugging, without
 * memory, when clearing finds nothing, or when the remote call failed. */
OBEXPORT int OBAPI rt_breakpoint(struct obThis* ctx, int set, uint32_t class_handle, uint16_t routine_id,
                                 uint32_t line, const char* condition, uint32_t pass_count, uint32_t id);
/* Sets every breakpoint's hit count to 0. */
OBEXPORT void OBAPI rt_InitBreakpointsForRun(struct obThis* ctx);
/* 1 when the routine's line table has an entry for the line, else 0. */
OBEXPORT int OBAPI rt_is_line_executable(struct obThis* ctx, uint32_t class_handle, uint16_t routine_id,
                                         uint32_t line);

/* A new watchpoint of the described variable (kind RT_WATCH_*; id 0 takes
 * the next debugger id), or 0 without debugging, for a variable that cannot
 * be watched, or when no item can be resolved. A field watchpoint of kind
 * RT_WATCH_FIELD holds a reference to its owner in the record's owner word,
 * which the owner's destruction clears. */
OBEXPORT RT_WATCHPOINT* OBAPI rt_create_watchpoint(struct obThis* ctx, OB_VAR_INFO* descriptor, uint32_t kind,
                                                   uint32_t remote_arg, uint32_t id);
/* Removes and frees a watchpoint of the list (its owner reference and
 * snapshot released; under remote debugging the remote bridge is told).
 * 1, or 0 when the record is not in the list. */
OBEXPORT int OBAPI rt_delete_watchpoint(struct obThis* ctx, RT_WATCHPOINT* watchpoint);
OBEXPORT RT_WATCHPOINT* OBAPI rt_find_watchpoint_for_watchid(struct obThis* ctx, uint32_t id);
OBEXPORT RT_WATCHPOINT* OBAPI rt_find_watchpoint_for_item(struct obThis* ctx, const OT_DATA_NODE* item);
/* Called while a routine frame is popped (before the call depth drops):
 * each watchpoint of the routine's locals (recorded call depth at least the
 * current one) is reported to the watch-removed callback and then deleted
 * unless the debugger deleted it there. */
OBEXPORT void OBAPI rt_drop_local_watchpoints(struct obThis* ctx);

/* The check before every instruction of the debug copy of the loop
 * (RT_DEBUG_CHECK): watchpoints, breakpoints, step modes and the
 * debugger's answer; 1 go on, 0 stop the run. */
OBEXPORT int32_t OBAPI rt_debug_check(struct obThis* ctx, const uint16_t* instruction);

/* --- what the development-support layer provides the debugger --- */

/* Compiles and evaluates the expression in the current frame; 1 with the
 * result item, 0 when it cannot be evaluated. */
OBEXPORT int32_t OBAPI ob_cm_evaluate_expression(struct obThis* ctx, const char* text, OT_DATA_NODE* result);
/* The value item a record describes: a field's item in its instance by the
 * field index; else the entry at the index of the owner's symbol table
 * entries (OB_LOOKUP_ENTRY), through the reference packet of an argument
 * reference (its target, the instance's field, or the element of the
 * instance's array field). 0 without an owner. */
OBEXPORT OT_DATA_NODE* OBAPI rt_watchpoint_value_ptr(struct obThis* ctx, OB_VAR_INFO* descriptor);

#ifdef __cplusplus
}
#endif

#endif
