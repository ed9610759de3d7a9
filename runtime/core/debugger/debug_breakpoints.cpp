// Breakpoints: setting them on executable lines, clearing them, and the
// test that decides whether one fires (pass counts and conditions).
#include <string.h>

#include "debug_local.h"
#include "kvstg.h"
#include "core/api/otvalue.h"
#include "core/api/rtdebug.h"

namespace {

KVSTG_POOL* pool_of(obThis* ctx) { return ctx->pool; }

// The executable line a breakpoint lands on: an entry of exactly that line,
// else the nearest entry line below it, else (a line before every entry)
// the first entry's line.
uint32_t snapped_line(const OB_PCODE_BLK* block, uint32_t line) {
  if (!block || !block->line_count || !block->lines) return line;
  bool found_below = false;
  uint32_t below = 0;
  for (uint32_t i = 0; i < block->line_count; ++i) {
    const uint32_t l = block->lines[i].line;
    if (l == line) return line;
    if (l < line && (!found_below || l > below)) {
      below = l;
      found_below = true;
    }
  }
  return found_below ? below : block->lines[0].line;
}

bool same_place(const RT_DEBUG_EVENT* bp, uint32_t class_handle, uint16_t routine_id) {
  if (bp->routine_id != routine_id || OB_HNDL_CLASS(bp->class_handle) != OB_HNDL_CLASS(class_handle)) return false;
  return OB_HNDL_CLASS(class_handle) == RT_DBG_ANY_CLASS || OB_HNDL_GROUP(bp->class_handle) == OB_HNDL_GROUP(class_handle);
}

// A breakpoint of the running place: its routine, and its group and class
// unless it names every class.
bool at_place(const RT_DEBUG_EVENT* bp, const DebugWhere& where) {
  if (bp->routine_id != where.routine_id) return false;
  if (OB_HNDL_CLASS(bp->class_handle) == RT_DBG_ANY_CLASS) return true;
  return OB_HNDL_CLASS(bp->class_handle) == where.class_id && OB_HNDL_GROUP(bp->class_handle) == where.group_id;
}

// The condition's truth in the current frame: 1 true, 0 false, -1 when it
// cannot be evaluated or is not boolean.
int condition_truth(obThis* ctx, const char* condition) {
  OT_DATA_NODE result = {};
  if (!ob_cm_evaluate_expression(ctx, condition, &result)) return -1;
  int truth = -1;
  if (result.type == OT_BOOLEAN && !(result.flags & OT_FLAG_NULL)) truth = (result.value & 0xFFFFu) != 0;
  ot_free_out_node(ctx, &result);
  return truth;
}

// One test of a breakpoint, counting its pass.
bool fires(obThis* ctx, RT_DEBUG_EVENT* bp) {
  const int truth = bp->condition ? condition_truth(ctx, bp->condition) : 1;
  if (truth == 0) return false;
  if (!bp->pass_count) return true;
  bool reached = ++bp->hit_count >= bp->pass_count;
  if (reached) bp->hit_count = 0;
  // A condition that cannot be evaluated fires at every test.
  return reached || truth < 0;
}

RT_DEBUG_EVENT* new_breakpoint(obThis* ctx, uint32_t class_handle, uint16_t routine_id, uint32_t line,
                               const char* condition, uint32_t pass_count, uint32_t id) {
  auto* bp = static_cast<RT_DEBUG_EVENT*>(kvstg_alc(pool_of(ctx), sizeof(RT_DEBUG_EVENT), nullptr));
  if (!bp) return nullptr;
  memset(bp, 0, sizeof *bp);
  if (condition && *condition) {
    bp->condition = kvstg_strdup(pool_of(ctx), condition, nullptr);
    if (!bp->condition) {
      kvstg_fee(pool_of(ctx), bp);
      return nullptr;
    }
  }
  bp->class_handle = class_handle;
  bp->routine_id = routine_id;
  bp->line = line;
  bp->pass_count = pass_count;
  bp->id = id;
  return bp;
}

int set_breakpoint(obThis* ctx, uint32_t class_handle, uint16_t routine_id, uint32_t line, const char* condition,
                   uint32_t pass_count, uint32_t id) {
  RT_DEBUG_EVENT* bp = new_breakpoint(ctx, class_handle, routine_id, line, condition, pass_count, id);
  if (!bp) return 0;
  if (!shlist_insert(debug_list(rt_debug_state(ctx)->breakpoints), bp)) {
    debug_free_breakpoint(ctx, bp);
    return 0;
  }
  // A remote debugger that refuses the breakpoint leaves it in the list.
  if (rt_debug_state(ctx)->remote_debugging) return dbg_setRemoteBreakpoint(ctx, bp) == 0 ? 1 : 0;
  return 1;
}

int clear_breakpoint(obThis* ctx, uint32_t class_handle, uint16_t routine_id, uint32_t line) {
  SH_LIST* list = debug_list(rt_debug_state(ctx)->breakpoints);
  for (void* item : debug_list_items(list)) {
    auto* bp = static_cast<RT_DEBUG_EVENT*>(item);
    if (bp->line != line || !same_place(bp, class_handle, routine_id)) continue;
    const int remote = rt_debug_state(ctx)->remote_debugging ? dbg_unsetRemoteBreakpoint(ctx, bp) : 0;
    debug_list_remove(list, bp);
    debug_free_breakpoint(ctx, bp);
    return remote == 0 ? 1 : 0;
  }
  return 0;
}

}  // namespace

void debug_free_breakpoint(obThis* ctx, RT_DEBUG_EVENT* record) {
  if (record->condition) kvstg_fee(pool_of(ctx), record->condition);
  kvstg_fee(pool_of(ctx), record);
}

bool debug_breakpoint_at(obThis* ctx, const DebugWhere& where, int32_t line) {
  if (line < 0) return false;
  for (void* item : debug_list_items(debug_list(rt_debug_state(ctx)->breakpoints))) {
    const auto* bp = static_cast<const RT_DEBUG_EVENT*>(item);
    if (at_place(bp, where) && bp->line == static_cast<uint32_t>(line)) return true;
  }
  return false;
}

RT_DEBUG_EVENT* debug_firing_breakpoint(obThis* ctx, const DebugWhere& where) {
  const std::vector<void*> items = debug_list_items(debug_list(rt_debug_state(ctx)->breakpoints));
  for (void* item : items) {
    auto* bp = static_cast<RT_DEBUG_EVENT*>(item);
    if (at_place(bp, where) && bp->line == static_cast<uint32_t>(where.line) && fires(ctx, bp)) return bp;
  }
  RT_DEBUG_EVENT* last = nullptr;
  for (void* item : items) {
    auto* bp = static_cast<RT_DEBUG_EVENT*>(item);
    const int64_t line = bp->line;
    if (at_place(bp, where) && line > where.line && line < where.next_line && fires(ctx, bp)) last = bp;
  }
  return last;
}

extern "C" {

OBEXPORT int OBAPI rt_breakpoint(obThis* ctx, int set, uint32_t class_handle, uint16_t routine_id, uint32_t line,
                                 const char* condition, uint32_t pass_count, uint32_t id) {
  if (!ctx->debugging || !rt_debug_state(ctx)->breakpoints) return 0;
  line = snapped_line(debug_routine_block(ctx, class_handle, routine_id), line);
  return set ? set_breakpoint(ctx, class_handle, routine_id, line, condition, pass_count, id)
             : clear_breakpoint(ctx, class_handle, routine_id, line);
}

OBEXPORT void OBAPI rt_InitBreakpointsForRun(obThis* ctx) {
  for (void* item : debug_list_items(debug_list(rt_debug_state(ctx)->breakpoints))) static_cast<RT_DEBUG_EVENT*>(item)->hit_count = 0;
}

OBEXPORT int OBAPI rt_is_line_executable(obThis* ctx, uint32_t class_handle, uint16_t routine_id, uint32_t line) {
  const OB_PCODE_BLK* block = debug_routine_block(ctx, class_handle, routine_id);
  if (!block || !block->lines) return 0;
  for (uint32_t i = 0; i < block->line_count; ++i)
    if (block->lines[i].line == line) return 1;
  return 0;
}

}  // extern "C"
