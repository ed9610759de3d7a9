// The "Entering"/"Leaving" bracket that every entry operation traces.
#pragma once

#include "core/api/obmgr.h"

class ObEntryTrace {
 public:
  ObEntryTrace(obThis* ctx, const char* name) : ctx_(ctx), name_(name) {
    if (ob_traced(ctx_, OB_TRACE_ENTRYIO)) sh_dbg_enter(trace(), OB_TRACE_ENTRYIO, name_);
  }
  ~ObEntryTrace() {
    if (ob_traced(ctx_, OB_TRACE_ENTRYIO)) sh_dbg_leave(trace(), OB_TRACE_ENTRYIO, name_);
  }
  ObEntryTrace(const ObEntryTrace&) = delete;
  ObEntryTrace& operator=(const ObEntryTrace&) = delete;

 private:
  SH_DBG_CONTEXT* trace() const { return ctx_->trace; }
  obThis* ctx_;
  const char* name_;
};

// Writes one line under the category when the session traces it.
#define OB_ENTRY_LINE(ctx, category, ...) \
  do {                                     \
    if (ob_traced((ctx), (category))) _sh_dbg_out((category), __VA_ARGS__); \
  } while (0)
