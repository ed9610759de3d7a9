// A session of the window-layer benchmarks: its window layer over the
// runtime library's system type group, in executable mode with its message
// object, and a group assembled from p-code text.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "shell/api/fnrtctx.h"
#include "shell/api/fnwindow.h"
#include "shell/api/libhooks.h"
#include "core/api/obinst.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"
#include "pasm.h"
#include "foundation/api/rtentry.h"
#include "core/api/rtvmstate.h"
#include "shdbg.h"

// The layers are built from the bottom up: scratch directory, pool, trace, object manager, window
// layer, message object and, last, the assembled group. open() may stop at several of these steps
// and return false, so the pointers start null and the destructor tests them before it takes the
// layers down in the opposite order.
struct WindowSession {
  std::string dir;
  KVSTG_POOL* pool = nullptr;
  SH_DBG_CONTEXT* trace = nullptr;
  obThis* C = nullptr;
  FN_RTCONTEXT* rt = nullptr;
  obtest::Assembly assembly;

  // The session, and the group's classes assembled into <name>.kvl.
  bool open(const char* name, const char* group) {
    // mkdtemp writes the directory's real name over the X's, so the template has to be a writable
    // array.
    char tmp[] = "/tmp/kvwindows.XXXXXX";
    if (!mkdtemp(tmp)) return false;
    dir = tmp;
    setenv("KVROOT", dir.c_str(), 1);
    rt_attach_sequence(nullptr, nullptr, 0);
    pool = kvstg_begin(0);
    trace = sh_dbg_init(pool);
    C = ob_mgr_init_ex(trace, pool, KV_BIN_DIR "/kvvm70j.dll");
    const char* libraries[] = {""};
    if (!C || !FN_LibAttach(GetModuleHandleA(nullptr)) || ob_set_liblist(C, libraries, 1) != 1 ||
        !ob_open_system_type_group(C))
      return false;
    rt = FN_Init(C, pool, nullptr, 1);
    if (!rt) return false;
    ob_set_mode(C, 2);
    rt_vm_state(C)->error_no_box = 1;
    OB_OBJECT* message = nullptr;
    if (ob_instantiate_system_object(C, KV_SYSCLASS_MESSAGE, &message) != 1) return false;
    rt->message_object = message;
    // The reference is registered under the address of the field, and the destructor clears it by
    // that same address while the object manager is still up.
    ob_insert_instance_ref(C, message, (uint32_t*)&rt->message_object);
    std::string error;
    // For the name "menus" the assembled text begins with group "<dir>/menus.kvl" "a_menus.apl",
    // and the caller's text follows on the next line.
    assembly = pasm_assemble(C, "group \"" + dir + "/" + name + ".kvl\" \"a_" + name + ".apl\"\n" + group, &error);
    return assembly.ok;
  }
  OB_CLASS_HNDL cls(const char* name) const { return OB_HNDL(assembly.group_id, assembly.classes.at(name)); }
  ~WindowSession() {
    if (C) {
      if (rt) ob_clear_instance_ref(C, (uint32_t*)&rt->message_object);
      FN_Uninit(C);
      ob_mgr_terminate(C);
    }
    if (trace) sh_dbg_term(trace);
    if (pool) kvstg_end(pool);
  }
};
