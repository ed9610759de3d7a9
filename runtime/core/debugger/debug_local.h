// Pieces shared by the debugger operations of this folder: the lists of the
// debugging run, the running frame, the line table of a routine, and the
// breakpoint and watchpoint tests the per-instruction check makes.
#ifndef KV_DEBUG_LOCAL_H
#define KV_DEBUG_LOCAL_H

#include <stdint.h>

#include <vector>

#include "core/api/obinvoke.h"
#include "core/api/obpcode.h"
#include "core/api/obthis.h"
#include "core/api/rtdebug.h"
#include "shlist.h"

inline SH_LIST* debug_list(void* word) { return static_cast<SH_LIST*>(word); }

// The items of a list in order, taken before callbacks run (a callback may
// move the list's one current position, or delete items).
std::vector<void*> debug_list_items(SH_LIST* list);
bool debug_list_contains(SH_LIST* list, const void* item);
// Removes the item from the list; false when it is not there.
bool debug_list_remove(SH_LIST* list, const void* item);

// The newest routine frame, or null when no routine runs.
OB_ROUTINE_FRAME* debug_current_frame(obThis* ctx);

// The code block of the routine (its symbol in the class), or null when the
// group, class or routine is not there.
const OB_PCODE_BLK* debug_routine_block(obThis* ctx, uint32_t class_handle, uint16_t routine_id);

// Where the check runs: the running group and class, the routine's symbol,
// the current line and the line of the next line-table entry (-1 for none).
struct DebugWhere {
  uint16_t group_id;
  uint16_t class_id;
  uint16_t routine_id;
  int32_t line;
  int32_t next_line;
};

// A breakpoint of that place and line is in the list.
bool debug_breakpoint_at(obThis* ctx, const DebugWhere& where, int32_t line);
// The breakpoint that fires at the place, passes counted for every
// candidate tested: the first one at the current line that fires, else the
// last one that fires at a line strictly between the current and the next
// entry's line; null when none fires.
RT_DEBUG_EVENT* debug_firing_breakpoint(obThis* ctx, const DebugWhere& where);
// Frees a breakpoint record and its condition text.
void debug_free_breakpoint(obThis* ctx, RT_DEBUG_EVENT* record);

// Reports and deletes watchpoints whose owner went away, then answers the
// first watchpoint whose item differs from its snapshot (the snapshot then
// follows the item); null when nothing changed.
RT_WATCHPOINT* debug_changed_watchpoint(obThis* ctx);
// Releases what a watchpoint holds (owner reference, snapshot copy) and
// frees it; the list is not touched.
void debug_free_watchpoint(obThis* ctx, RT_WATCHPOINT* watchpoint);

#endif
