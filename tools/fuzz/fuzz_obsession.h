// A session of its own for one fuzz input: pool, trace context and the
// object manager, ended again when the input is done.
#pragma once

#include "core/api/obmgr.h"
#include "kvstg.h"
#include "shdbg.h"

struct FuzzObSession {
  KVSTG_POOL* pool = kvstg_begin(0);
  SH_DBG_CONTEXT* trace = sh_dbg_init(pool);
  obThis* ctx = ob_mgr_init_ex(trace, pool, nullptr);
  ~FuzzObSession() {
    if (ctx) ob_mgr_terminate(ctx);
    sh_dbg_term(trace);
    kvstg_end(pool);
  }
};
