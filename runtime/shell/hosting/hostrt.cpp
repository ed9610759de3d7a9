// Runtimes a host creates and destroys: an object manager and interpreter
// over the host's library list, with the window layer (without the look
// layer and the external-access server) and the application object of the
// named application or of the default one; the minimum form without window
// layer and application object; and a further session sharing a parent's
// groups with an application object of its own.
#include <string.h>

#include <string>

#include "fnhost.h"
#include "kvcontext.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnstartup.h"
#include "kvstg.h"
#include "libloaderapi.h"
#include "core/api/obclass.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "core/api/obprocmgr.h"
#include "core/api/otdllcall.h"
#include "core/api/rtrunctl.h"
#include "shdbg.h"
#include "shell/objcontrols/shellstate.h"
#include "shell/startup/startup_local.h"

namespace {

const char kDefaultApplication[] = "__kv_default_application";
const char kSystemGroupEntry[] = "getVtableInfo__typedef";

// The runtime library's whole path: its system classes and the default
// application live in its own image.
std::string runtime_path() { return fn_module_path(fn_lib_instance()); }

// The runtime library whose handlers the system classes of the new runtime
// bind to: that of the runtime it shares the system classes with, else the
// attached module when it carries the runtime's code (it exports the system
// group's entry), as the runtime library itself and a program standing for
// it do. The handlers then run in the copy of the runtime that made the
// runtime, and no second copy is loaded by the library's name beside it.
void hold_runtime_library(obThis* C, obThis* share) {
  void* module = share ? ot_find_loaded_dll(share, OB_SYSTEM_LIBRARY) : nullptr;
  if (HINSTANCE own = fn_lib_instance(); !module && own && GetProcAddress(own, kSystemGroupEntry)) module = own;
  ot_hold_runtime_library(C, module);
}

// The object manager and interpreter of a new runtime in the pool, over
// the library list, with the system type group; null when one step fails.
obThis* new_runtime(HINSTANCE module, const char** libraries, uint32_t count, KVSTG_POOL* pool,
                    int32_t machine_code, obThis* share, const char* pool_name) {
  kvstg_set_pool_name(pool, nullptr, pool_name);
  SH_DBG_CONTEXT* trace = share ? share->trace : sh_dbg_init(pool);
  const std::string system_library = runtime_path();
  obThis* C = ob_mgr_init_ex(trace, pool, system_library.empty() ? nullptr : system_library.c_str());
  if (!C) return nullptr;
  hold_runtime_library(C, share);
  ob_set_mode(C, OB_MODE_EXECUTABLE);
  C->compile_flags |= 3;
  rt_init(C, 0);
  C->native_binding = machine_code == 1 ? 1 : 0;
  return C;
}

// The library list, the run started, the module's file name, the system
// type group; then the application group and class found and named the
// default application. The application class, or class id 0xC000.
OB_CLASS_HNDL attach(obThis* C, HINSTANCE module, const char* name, const char** libraries, uint32_t count,
                     obThis* share) {
  const OB_CLASS_HNDL none = OB_HNDL(OB_NO_GROUP, OB_NO_CLASS);
  if (ob_set_liblist(C, (char**)libraries, (int)count) != 1) return none;
  rt_start_run(C);
  // The module's file name is taken whole, however long.
  if (const std::string path = fn_module_path(module); !path.empty())
    C->exe_path = kvstg_strdup(ob_pool(C), path.c_str(), nullptr);
  if (!(share ? ob_share_typedef_group(C, share) : ob_open_system_type_group(C))) return none;
  const bool default_application = !name;
  if (!name) name = kDefaultApplication;
  const std::string own = runtime_path();
  const uint16_t group = ob_group_reference(C, default_application ? own.c_str() : nullptr, name,
                                            (uint16_t)KV_SYSCLASS_APPLICATION);
  if (group == OB_NO_GROUP) return none;
  const OB_CLASS_HNDL cls = ob_class_reference(C, group, name);
  if (OB_HNDL_CLASS(cls) == OB_NO_CLASS) return none;
  ob_set_default_appl(C, default_application ? own.c_str() : nullptr, name);
  return cls;
}

}  // namespace

obThis* OBAPI FN_RuntimeCreate(HINSTANCE module, const char* name, const char** libraries, uint32_t count,
                               KVSTG_POOL* pool, int32_t machine_code, obThis* share, int32_t* status) {
  if (status) *status = 1;
  obThis* C = pool ? new_runtime(module, libraries, count, pool, machine_code, share, "RuntimeCreate RTE/RTF")
                   : nullptr;
  if (C && FN_Init(C, pool, module, 1)) {
    const OB_CLASS_HNDL cls = attach(C, module, name, libraries, count, share);
    // The session's root context object, which the object manager's end
    // lets go of (made through a local: the runtime context is packed).
    KvContext* context = nullptr;
    if (OB_HNDL_CLASS(cls) != OB_NO_CLASS && C->host_context == nullptr && KV_CreateContext(&context) == S_OK)
      C->host_context = context;
    if (OB_HNDL_CLASS(cls) != OB_NO_CLASS && FN_AppCreate(C, cls)) return C;
    FN_RuntimeDestroy(C);
  } else if (C) {
    ob_mgr_terminate(C);
  }
  if (status) *status = 0;
  return nullptr;
}

int32_t OBAPI FN_RuntimeDestroy(obThis* C) {
  if (!C) return 1;
  if (fn_rt_context(C)) FN_AppRelease(C);
  rt_stop_run(C);
  ob_unshare_typedef_group(C);
  FN_Uninit(C);
  ob_mgr_terminate(C);
  return 1;
}

obThis* OBAPI FN_RuntimeCreateMinimum(HINSTANCE module, const char* name, const char** libraries, uint32_t count,
                                      KVSTG_POOL* pool, int32_t machine_code, obThis* share, int32_t* status) {
  if (status) *status = 1;
  obThis* C = pool ? new_runtime(module, libraries, count, pool, machine_code, share,
                                 "RuntimeCreateMinimum RTE/RTF")
                   : nullptr;
  if (C && OB_HNDL_CLASS(attach(C, module, name, libraries, count, share)) != OB_NO_CLASS) return C;
  if (C) FN_RuntimeDestroyMinimum(C);
  if (status) *status = 0;
  return nullptr;
}

int32_t OBAPI FN_RuntimeDestroyMinimum(obThis* C) {
  if (!C) return 1;
  rt_stop_run(C);
  ob_unshare_typedef_group(C);
  ob_mgr_terminate(C);
  return 1;
}

int32_t OBAPI FN_RuntimeDefaultAppl(obThis* parent, obThis** out) {
  constexpr int32_t kFail = (int32_t)0x80004005;
  *out = nullptr;
  obThis* C = nullptr;
  if (!parent || ob_mgr_init_shared(parent, &C) != 0 || !C) return kFail;
  // The parent's application entry without its extension, from its
  // library; else the default application.
  std::string name = kDefaultApplication;
  const char* library = nullptr;
  if (parent->appl_entry && *parent->appl_entry) {
    name = parent->appl_entry;
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    library = parent->appl_library;
  }
  const std::string own = runtime_path();
  const uint16_t group =
      ob_group_reference(C, library ? library : own.c_str(), name.c_str(), (uint16_t)KV_SYSCLASS_APPLICATION);
  const OB_CLASS_HNDL cls = group != OB_NO_GROUP ? ob_class_reference(C, group, name.c_str())
                                                 : OB_HNDL(OB_NO_GROUP, OB_NO_CLASS);
  if (OB_HNDL_CLASS(cls) != OB_NO_CLASS) {
    ob_set_default_appl(C, library ? library : own.c_str(), name.c_str());
    if (FN_Init(C, ob_pool(C), nullptr, 1) && FN_AppCreate(C, cls)) {
      *out = C;
      return 0;
    }
    if (fn_rt_context(C)) FN_Uninit(C);
  }
  ob_mgr_terminate(C);
  return kFail;
}
