/* What the debugger does with the call stack while it has a session
 * stopped: it takes frames off to look at a caller and puts them back, asks
 * for the location of the current frame, translates breakpoints between
 * names and ids, and is told of breaks and runtime errors.
 *
 * Debug event records handed out here (ob_get_current_stack_location, the
 * events of rt_debug_notify) are allocated in the session's pool and belong
 * to the debugger, which frees them with kvstg_fee. */
#ifndef KV_RTDBGSTACK_H
#define KV_RTDBGSTACK_H

#include <stdint.h>

#include "core/api/obinvoke.h"
#include "core/api/obref.h"
#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "core/api/rtdebug.h"

struct OB_GROUP;

#pragma pack(push, 1)
/* The execution state of the innermost routine, saved by a pop on
 * rt_debug_state(ctx)->debug_frames and put back by the push that reverses it. */
typedef struct RT_DBG_SAVED_STATE {
  OB_ROUTINE_FRAME* frame;      /* the frame taken off the call stack */
  struct OB_GROUP* current_group;
  class OB_OBJECT* current_instance;
  struct OT_DATA_NODE* current_args; /* and its count */
  uint32_t current_arg_count;
  struct OT_ARGLIST* arglist;
  struct OB_ROUTINE* current_routine;
  uint32_t pc;
  struct OB_PCODE_BLK* code_block;
  int32_t returning;
  uint16_t run_group;
  uint16_t run_class;
  uint16_t line_cache[2];       /* last debugger line, last trace line */
  uint32_t line_index;
  uint32_t has_rtinst_entry;    /* 1: rtinst_entry holds the current-instance stack's top */
  OB_RTINST_ENTRY rtinst_entry;
} RT_DBG_SAVED_STATE;
#pragma pack(pop)

#ifdef __cplusplus
extern "C" {
#endif

/* Takes up to n frames off the call stack, newest first: each pop saves the
 * execution state on rt_debug_state(ctx)->debug_frames, removes the current frame, lowers
 * the call depth and makes the caller's state current from the frame (its
 * program counter, code block, group and class, routine instance, line
 * words and current-instance pair). 1 when n frames were popped, 0 when it
 * stopped early because no frame was left (or no memory for the record). */
OBEXPORT int32_t OBAPI ob_dbg_pop_call_stack_ntimes(obThis* ctx, uint32_t n);
/* Reverses up to n pops, the last one first: the frame goes back on the
 * call stack with the state saved at its pop. 1 when n were pushed, 0 when
 * it stopped early because no popped frame was left. */
OBEXPORT int32_t OBAPI ob_dbg_push_call_stack_ntimes(obThis* ctx, uint32_t n);

/* A new event record for the current frame: its class handle and routine
 * id, the current line, id 0; 0 when no routine runs (or no memory). */
OBEXPORT RT_DEBUG_EVENT* OBAPI ob_get_current_stack_location(obThis* ctx);

/* Fills the record for a breakpoint named by class name and library entry
 * name: the entry's group (loaded when needed), the class found by name in
 * it, the routine id, line and id, the other fields 0. 0, or 0x80004005
 * when the group or the class is not found. */
OBEXPORT int32_t OBAPI rt_translateStringToBreak(obThis* ctx, const char* class_name, const char* entry_name,
                                                 uint16_t routine_id, uint32_t line, uint32_t id,
                                                 RT_DEBUG_EVENT* record);
/* The names and numbers of the record: class name and library entry name
 * of its group, as rt_translateStringToBreak takes them (texts of the
 * object manager, not to be freed; null when not known), routine id, line
 * and id. Answers 0. */
OBEXPORT int32_t OBAPI rt_translateBreakToString(obThis* ctx, const RT_DEBUG_EVENT* record, const char** class_name,
                                                 const char** group_name, uint16_t* routine_id, uint32_t* line,
                                                 uint32_t* id);

/* System-class method: with an event callback installed, step mode 1 and
 * the debugger told of a break at the current location (rt_debug_notify).
 * No return value; answers 1. */
OBEXPORT int32_t OBAPI rt_debug_break(obThis* ctx, uint32_t arg_count);

#ifdef __cplusplus
}
#endif

#endif
