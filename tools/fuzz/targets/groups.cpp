// Group entries: the input stored as the compiled entry of a class group in
// a library, then loaded by name through a session's group loader, which
// reads every section and checks the group's main class. The session, its
// loader and the group sub-pools are released after each input.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "../fuzz_target.h"
#include "lmi.h"
#include "obgroup.h"
#include "obliblist.h"
#include "obloader.h"
#include "obmgr.h"
#include "rtentry.h"
#include "shdbg.h"

namespace {

const char kEntry[] = "u_demo.udo";

std::string g_dir;
std::string g_library;

void remove_files() {
  unlink(g_library.c_str());
  rmdir(g_dir.c_str());
}

// A library in a private folder, made once per process and removed at its
// end; the thread slots of the sessions are made with it. The path is in
// lower case, as the library list keeps its names.
const char* library_path(KVSTG_POOL* pool) {
  if (g_dir.empty()) {
    rt_attach_sequence(nullptr, nullptr, 0);
    g_dir = "/tmp/kvfuzzgroups" + std::to_string(getpid());
    if (mkdir(g_dir.c_str(), 0700) != 0) abort();
    g_library = g_dir + "/groups.kvl";
    if (LMI_CreateLibrary(pool, g_library.c_str(), "fuzz") != 0) abort();
    atexit(remove_files);
  }
  return g_library.c_str();
}

// Replaces the entry with the input.
void store(KVSTG_POOL* pool, const char* library, const uint8_t* data, size_t size) {
  LMI_LIBRARY* lib = LMI_OpenLibrary(pool, library, LM_MODE_WRITE, 0);
  if (!lib) abort();
  if (LMI_OpenEntry(lib, kEntry, LM_ENTRY_WRITE, nullptr) != 0) abort();
  if (size && LMI_WriteEntry(lib, data, static_cast<DWORD>(size)) != static_cast<int>(size)) abort();
  LMI_CloseEntry(lib);
  LMI_CloseLibrary(lib);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  KVSTG_POOL* pool = kvstg_begin(0);
  const char* library = library_path(pool);
  store(pool, library, data, size);
  SH_DBG_CONTEXT* trace = sh_dbg_init(pool);
  obThis* ctx = ob_mgr_init_ex(trace, pool, nullptr);
  if (ctx) {
    ob_set_liblist(ctx, &library, 1);
    ob_load_group_by_name(ctx, library, kEntry, OB_LOCK_UNLOCKED, 0);
    ob_mgr_terminate(ctx);
  }
  sh_dbg_term(trace);
  kvstg_end(pool);
  ob_destroy_loader_registry();
  return 0;
}
