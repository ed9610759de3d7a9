// What the routine and variable operations share.
#ifndef KV_ROUTINES_LOCAL_H
#define KV_ROUTINES_LOCAL_H

#include "obgroup.h"
#include "obmgr.h"
#include "obroutine.h"

// The entry at the index of a table, or null outside it.
OB_LOOKUP_ENTRY* routines_entry(OB_LOOKSYM* table, uint16_t index);

// The current routine's local table, else the group's variable table.
inline OB_LOOKSYM* routines_local_table(obThis* ctx, OB_GROUP* group) {
  return ctx->current_routine ? &ctx->current_routine->locals : ob_group_var_table(ctx, group);
}

// Entries of a table that exist (0 for an empty table).
uint32_t routines_entry_count(OB_LOOKSYM* table);

// The name text of an entry of a table.
const char* routines_entry_name(OB_LOOKSYM* table, const OB_LOOKUP_ENTRY* entry);

// Declarations, references and accessors are traced under the global-symbol
// category with the operation's own name, from entry to return.
class RoutinesTrace {
 public:
  RoutinesTrace(obThis* ctx, const char* name) : ctx_(ctx), name_(name) {
    sh_dbg_enter((SH_DBG_CONTEXT*)ctx->trace, OB_TRACE_GLBSYM, name);
  }
  ~RoutinesTrace() { sh_dbg_leave((SH_DBG_CONTEXT*)ctx_->trace, OB_TRACE_GLBSYM, name_); }
  RoutinesTrace(const RoutinesTrace&) = delete;
  RoutinesTrace& operator=(const RoutinesTrace&) = delete;

 private:
  obThis* ctx_;
  const char* name_;
};

#endif
