// kvsysgroup <file>: writes the system type group from the runtime
// library's own declarations into a fresh library and appends that library
// behind the file (padded to 512 bytes, with a trailer naming its start).
// Exit 0 on success, 1 when a step fails (named on stderr), 2 on wrong
// arguments.
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "kvstg.h"
#include "lmi.h"
#include "obmgr.h"
#include "shdbg.h"
#include "sysbind_local.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: kvsysgroup <file>\n");
    return 2;
  }
  const std::string target = argv[1];
  const std::string library = target + ".sysgroup.kvl";
  KVSTG_POOL* pool = kvstg_begin(0);
  SH_DBG_CONTEXT* trace = sh_dbg_init(pool);
  obThis* ctx = ob_mgr_init_ex(trace, pool, nullptr);
  const char* failed = nullptr;
  unlink(library.c_str());
  if (!ctx)
    failed = "no session";
  else if (LMI_CreateLibrary(pool, library.c_str(), "system type group") != 0)
    failed = "the library cannot be created";
  else if (sysbind_write_system_group(ctx, library.c_str()) != 0)
    failed = "the group cannot be written";
  else if (LMI_AppendExecutable(pool, target.c_str(), library.c_str()) != 0)
    failed = "the library cannot be appended";
  unlink(library.c_str());
  if (ctx) ob_mgr_terminate(ctx);
  sh_dbg_term(trace);
  kvstg_end(pool);
  if (failed) {
    fprintf(stderr, "kvsysgroup: %s: %s\n", target.c_str(), failed);
    return 1;
  }
  return 0;
}
