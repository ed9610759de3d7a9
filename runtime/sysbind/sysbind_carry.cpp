// Carries the system type group in a file: the group is written from the
// runtime library's own declarations into a fresh library, which is
// appended behind the file (padded to 512 bytes, with a trailer naming its
// start), with the further entries the caller writes into it first. The build's group tool runs it on the freshly linked runtime
// library.
#include <unistd.h>

#include <string>

#include "kvstg.h"
#include "lmi.h"
#include "core/api/obmgr.h"
#include "shdbg.h"
#include "sysbind_local.h"

KVEXPORT int KVAPI sysbind_carry_system_group(const char* file, SYSBIND_ENCODE encode, SYSBIND_FILL fill) {
  if (!file || !*file) return SYSBIND_CARRY_NO_SESSION;
  const std::string library = std::string(file) + ".sysgroup.kvl";
  KVSTG_POOL* pool = kvstg_begin(0);
  SH_DBG_CONTEXT* trace = pool ? sh_dbg_init(pool) : nullptr;
  obThis* ctx = trace ? ob_mgr_init_ex(trace, pool, nullptr) : nullptr;
  int rc = 0;
  unlink(library.c_str());
  if (!ctx)
    rc = SYSBIND_CARRY_NO_SESSION;
  else if (LMI_CreateLibrary(pool, library.c_str(), "system type group") != 0)
    rc = SYSBIND_CARRY_NO_LIBRARY;
  else if (sysbind_write_system_group(ctx, library.c_str(), encode) != 0)
    rc = SYSBIND_CARRY_NOT_WRITTEN;
  else if (fill && fill(library.c_str()) != 0)
    rc = SYSBIND_CARRY_NOT_FILLED;
  else if (LMI_AppendExecutable(pool, file, library.c_str()) != 0)
    rc = SYSBIND_CARRY_NOT_APPENDED;
  unlink(library.c_str());
  if (ctx) ob_mgr_terminate(ctx);
  if (trace) sh_dbg_term(trace);
  if (pool) kvstg_end(pool);
  return rc;
}
