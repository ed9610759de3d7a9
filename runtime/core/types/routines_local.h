// What the routine and variable operations share.
#ifndef KV_ROUTINES_LOCAL_H
#define KV_ROUTINES_LOCAL_H

#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "core/api/obroutine.h"

// The entry at the index of a table, or null outside it.
OB_LOOKUP_ENTRY* routines_entry(OB_LOOKSYM* table, uint16_t index);

// The current routine's local table, else the group's variable table.
inline OB_LOOKSYM* routines_local_table(obThis* ctx, OB_GROUP* group) {
  return ctx->current_routine ? &ctx->current_routine->locals : ob_group_var_table(ctx, group);
}

// The value item of entry index of a table, or null outside it: the
// current routine instance's own value when the table is that instance's
// local table, else the entry's.
OT_DATA_NODE* routines_item(obThis* ctx, OB_LOOKSYM* table, uint16_t index);

// Locals [from, to) of a routine instance with values of its own get
// values for the call, as ob_init_table_values gives a table's entries.
void routines_init_values(obThis* ctx, OB_GROUP* group, OB_ROUTINE* inst, uint32_t from, uint32_t to);
// Lets go of the heap data of the values of locals [from, to) of such an
// instance.
void routines_free_values(obThis* ctx, OB_ROUTINE* inst, uint32_t from, uint32_t to);

// Entries of a table that exist (0 for an empty table).
uint32_t routines_entry_count(OB_LOOKSYM* table);

// The name text of an entry of a table.
const char* routines_entry_name(OB_LOOKSYM* table, const OB_LOOKUP_ENTRY* entry);

// Declarations, references and accessors are traced under the global-symbol
// category with the operation's own name, from entry to return.
class RoutinesTrace {
 public:
  RoutinesTrace(obThis* ctx, const char* name) : ctx_(ctx), name_(name) {
    sh_dbg_enter(ctx->trace, OB_TRACE_GLBSYM, name);
  }
  ~RoutinesTrace() { sh_dbg_leave(ctx_->trace, OB_TRACE_GLBSYM, name_); }
  RoutinesTrace(const RoutinesTrace&) = delete;
  RoutinesTrace& operator=(const RoutinesTrace&) = delete;

 private:
  obThis* ctx_;
  const char* name_;
};

#endif
