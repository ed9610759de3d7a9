// The debugger's check before each instruction of a debugged block: finds
// the event of this instruction (a changed watchpoint, a breakpoint that
// fires, a completed step, execution leaving the outermost routine), tells
// the debugger and applies its answer.
#include "debug_local.h"
#include "core/api/rtdebug.h"
#include "core/api/rthooks.h"
#include "core/api/rtloop.h"
#include "core/api/smopcode.h"

namespace {

const uint16_t kCallOpcodes[] = {
    SM_EVENTCALL,           SM_GLOBFUNCCALL,        SM_SYSFUNCCALL,        SM_DLLFUNCCALL,
    SM_DOTFUNCCALL,         SM_CLASS_CALL,          SM_GLOBFUNCCALL_DOUBLE, SM_GLOBFUNCCALL_DEC,
    SM_GLOBFUNCCALL_ANY,    SM_SYSFUNCCALL_DOUBLE,  SM_SYSFUNCCALL_DEC,    SM_SYSFUNCCALL_ANY,
    SM_DLLFUNCCALL_DOUBLE,  SM_DLLFUNCCALL_DEC,     SM_DLLFUNCCALL_ANY,    SM_DOTFUNCCALL_DOUBLE,
    SM_DOTFUNCCALL_DEC,     SM_DOTFUNCCALL_ANY,     SM_CLASS_CALL_DOUBLE,  SM_CLASS_CALL_DEC,
    SM_CLASS_CALL_ANY,
};

bool is_call(uint16_t op) {
  for (uint16_t call : kCallOpcodes)
    if (op == call) return true;
  return false;
}

// The call level is the outermost one, nested message loops of response
// windows not counted: the depth left is at most the limit.
bool outermost(obThis* ctx, int64_t limit) {
  return static_cast<int64_t>(ctx->call_depth) - rt_resp_count(ctx) <= limit;
}

// The limit of the blank event of a check: a session under a transaction
// server has no outer routine of its own.
int64_t leaving_limit() { return rt_txn_server() != 0 ? 0 : 1; }

int32_t tell(obThis* ctx, RT_DEBUG_EVENT* event) {
  auto callback = reinterpret_cast<RT_DEBUG_EVENT_FN>(rt_debug_state(ctx)->debugger_callback);
  return callback ? callback(event, rt_debug_state(ctx)->debugger_data) : RT_DBG_GO;
}

RT_DEBUG_EVENT located(const DebugWhere& where, uint32_t id) {
  RT_DEBUG_EVENT event = {};
  event.class_handle = OB_HNDL(where.group_id, where.class_id);
  event.routine_id = where.routine_id;
  event.line = static_cast<uint32_t>(where.line);
  event.id = id;
  return event;
}

bool at_last_line(const obThis* ctx, int32_t line) { return static_cast<uint16_t>(line) == ctx->line_cache[0]; }

// Tells the debugger of the event and applies its answer; 0 stops the run.
int32_t apply(obThis* ctx, uint16_t op, RT_DEBUG_EVENT* event, bool breakpoint) {
  const int32_t answer = tell(ctx, event);
  if (!breakpoint) rt_debug_state(ctx)->step_mode = RT_STEP_RUN;
  rt_debug_state(ctx)->debug_stop_depth = ctx->call_depth;
  switch (answer) {
    case RT_DBG_STOP:
      return 0;
    case RT_DBG_STEP_INTO:
      rt_debug_state(ctx)->step_mode = RT_STEP_INTO;
      break;
    case RT_DBG_STEP_OVER:
      rt_debug_state(ctx)->step_mode = RT_STEP_OVER;
      break;
    case RT_DBG_STEP_OUT:
      rt_debug_state(ctx)->step_mode = RT_STEP_OUT;
      break;
    case RT_DBG_RUN_TO_LINE:
      rt_debug_state(ctx)->step_mode = RT_STEP_TO_LINE;
      break;
    default:
      break;
  }
  const bool steps = answer == RT_DBG_STEP_INTO || answer == RT_DBG_STEP_OVER || answer == RT_DBG_RUN_TO_LINE;
  if ((answer == RT_DBG_STEP_OUT || (steps && op == SM_RETURN)) && outermost(ctx, 1)) {
    // Execution leaves the outermost routine: nothing is left to step in.
    RT_DEBUG_EVENT blank = {};
    tell(ctx, &blank);
    rt_debug_state(ctx)->step_mode = RT_STEP_RUN;
  }
  return 1;
}

// The event of the first instruction of a line (or of a line reached
// again in another routine instance), told to the debugger.
int32_t look(obThis* ctx, uint16_t op, const DebugWhere& where, int32_t stop_line) {
  if (rt_debug_state(ctx)->step_mode == RT_STEP_TO_LINE && where.line == stop_line) {
    rt_debug_state(ctx)->step_mode = RT_STEP_OVER;
    rt_debug_state(ctx)->run_to_line = 0;
  }
  RT_DEBUG_EVENT event = {};
  if (RT_WATCHPOINT* wp = debug_changed_watchpoint(ctx)) {
    event = located(where, 0u - wp->id);
    event.watchpoint = wp;
    rt_debug_state(ctx)->step_mode = RT_STEP_RUN;
    return apply(ctx, op, &event, false);
  }
  if (RT_DEBUG_EVENT* bp = debug_firing_breakpoint(ctx, where)) {
    // A breakpoint of the line the debugger stopped at, met again at the
    // same depth (its call returned), stays quiet.
    if (!(at_last_line(ctx, static_cast<int32_t>(bp->line)) && ctx->call_depth == rt_debug_state(ctx)->debug_stop_depth)) {
      rt_debug_state(ctx)->step_mode = RT_STEP_RUN;
      return apply(ctx, op, bp, true);
    }
  }
  const int32_t mode = rt_debug_state(ctx)->step_mode;
  const bool leaving =
      mode == RT_STEP_OUT ||
      (op == SM_RETURN && (mode == RT_STEP_INTO || mode == RT_STEP_OVER || mode == RT_STEP_TO_LINE));
  if (leaving && outermost(ctx, leaving_limit())) {
    event = RT_DEBUG_EVENT{};
    return apply(ctx, op, &event, false);
  }
  if (mode == RT_STEP_INTO) {
    event = located(where, RT_DBG_STEP_ID);
    return apply(ctx, op, &event, false);
  }
  if (mode == RT_STEP_OVER && ctx->call_depth <= rt_debug_state(ctx)->debug_stop_depth && !at_last_line(ctx, where.line)) {
    event = located(where, RT_DBG_STEP_ID);
    return apply(ctx, op, &event, false);
  }
  return 1;
}

}  // namespace

extern "C" {

OBEXPORT int32_t OBAPI rt_debug_check(obThis* ctx, const uint16_t* instruction) {
  const uint16_t op = instruction[0];
  const OB_ROUTINE_FRAME* frame = debug_current_frame(ctx);
  DebugWhere where;
  where.group_id = ctx->run_group;
  where.class_id = ctx->run_class;
  where.routine_id = frame ? frame->routine_id : static_cast<uint16_t>(OB_NO_INDEX);
  where.line = rt_get_current_line(ctx);
  where.next_line = rt_get_next_line(ctx);
  void* const routine = frame ? frame->routine : nullptr;

  int32_t stop_line = where.next_line;
  switch (rt_debug_state(ctx)->step_mode) {
    case RT_STEP_OVER:
      // Stepping over a call: a breakpoint on the line after it stops the
      // run anyway; a call on the routine's last line returns to the
      // caller, where the step ends.
      if (is_call(op)) {
        if (debug_breakpoint_at(ctx, where, stop_line))
          rt_debug_state(ctx)->step_mode = RT_STEP_RUN;
        else if (stop_line == -1 && rt_debug_state(ctx)->debug_stop_depth >= ctx->call_depth)
          rt_debug_state(ctx)->step_mode = RT_STEP_OUT;
      }
      break;
    case RT_STEP_OUT:
      stop_line = -1;
      if (op == SM_RETURN && rt_debug_state(ctx)->debug_stop_depth >= ctx->call_depth) rt_debug_state(ctx)->step_mode = RT_STEP_INTO;
      break;
    case RT_STEP_TO_LINE:
      stop_line = static_cast<int32_t>(rt_debug_state(ctx)->run_to_line);
      break;
    default:
      break;
  }

  int32_t ok = 1;
  if (!at_last_line(ctx, where.line) || routine != rt_debug_state(ctx)->debug_last_routine) ok = look(ctx, op, where, stop_line);
  ctx->line_cache[0] = static_cast<uint16_t>(where.line);
  rt_debug_state(ctx)->debug_last_routine = routine;
  return ok;
}

}  // extern "C"
