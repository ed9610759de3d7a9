// The run of an executable, from the process's first memory pool to the
// exit code: the debug switches, the object manager, interpreter and window
// layer, the application behind the executable's image, the passes of
// application object, open event and loop (one more after each restart),
// the close, and the teardown in the reverse order of the start.
#include <string>

#include "shell/api/fnactive.h"
#include "shell/api/fndde.h"
#include "shell/api/fnmsgloop.h"
#include "shell/api/fnstartup.h"
#include "lmi.h"
#include "core/api/obexeinfo.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "core/api/obprocmgr.h"
#include "core/api/obsession.h"
#include "core/api/obsharedobj.h"
#include "core/api/rtrunctl.h"
#include "core/api/rtvmstate.h"
#include "shell/objcontrols/shellstate.h"
#include "startup_local.h"

namespace {

constexpr int32_t kRunAsExecutable = 2;
// Runtime errors of a start record that names no usable application.
constexpr int kErrNoApplication = 25000;
constexpr int kErrNoSystemGroup = 25001;
constexpr int kErrOutOfDate = 20511;

FnRunStepHook g_step_hook = nullptr;

void step(FnRunStep s, obThis* C) {
  if (g_step_hook) g_step_hook(s, C);
}

// Why the program's start record named no class.
FnNotRunnable cause_of(obThis* C, KVSTG_POOL* pool, const char* exe_path) {
  switch (C->rt_error_id) {
    case kErrNoSystemGroup: return FnNotRunnable::NoSystemGroup;
    case kErrNoApplication:
    case kErrOutOfDate: return FnNotRunnable::NoApplication;
  }
  LMI_LIBRARY* lib = LMI_OpenRuntimeLibrary(C, pool, exe_path);
  if (!lib) return FnNotRunnable::NoLibrary;
  LMI_CloseLibrary(lib);
  return FnNotRunnable::NoStartRecord;
}

// Opens the application behind the executable's image; its class handle,
// or class id 0xC000 after the refusal was shown. The start record's
// runtime errors show no box of their own: the refusal names the cause.
OB_CLASS_HNDL open_application(obThis* C, KVSTG_POOL* pool, const std::string& exe_path) {
  OB_CLASS_HNDL cls = OB_HNDL(OB_NO_GROUP, OB_NO_CLASS);
  if (!exe_path.empty()) {
    RT_VM_STATE* vm = rt_vm_state(C);
    const int32_t no_box = vm->error_no_box;
    vm->error_no_box = 1;
    cls = ob_init_executable(C, exe_path.c_str());
    vm->error_no_box = no_box;
  }
  if (OB_HNDL_CLASS(cls) == OB_NO_CLASS) {
    const FnNotRunnable cause = exe_path.empty() ? FnNotRunnable::NoLibrary : cause_of(C, pool, exe_path.c_str());
    fn_refuse_program(exe_path.c_str(), cause);
  }
  return cls;
}

void store_run_values(FN_RTCONTEXT* rt, const FN_STARTUP_BLOCK* block, char* command_line) {
  rt->run_flags |= kRunAsExecutable;
  rt->previous_instance = block->previous;
  rt->run_instance = block->instance;
  rt->command_line = command_line;
  rt->show_command = block->show_command;
  LPCSTR icon = MAKEINTRESOURCEA(block->icon_id);
  rt->large_icon = LoadIconA(block->instance, icon);
  if (fn_is_windows4())
    rt->small_icon = (HICON)LoadImageA(block->instance, icon, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                       GetSystemMetrics(SM_CYSMICON), 0);
}

// The passes of the application: object, open event and loop, once more
// after each restart; then the last requests, the close event and the end
// of the run. The exit code.
int32_t run_application(obThis* C, OB_CLASS_HNDL cls) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  do {
    FN_AppOpen(C, cls);
    step(FN_STEP_APPLICATION_OPENED, C);
    if (FN_ActiveWindowCount(C) == 0)
      ob_run_dispatch_loop(C, 1, 1);
    else
      FN_AppMessageLoop(C);
    step(FN_STEP_PASS_ENDED, C);
  } while (rt->restart_requested);
  ob_run_dispatch_loop(C, 1, 1);
  step(FN_STEP_CLOSE, C);
  const int32_t code = FN_AppClose(C, 1);
  step(FN_STEP_RUN_STOP, C);
  rt_stop_run(C);
  step(FN_STEP_PROCESS_MANAGER, C);
  ob_destroy_process_mgr();
  return code;
}

}  // namespace

// The buffer grows until the name fits.
std::string fn_module_path(HINSTANCE instance) {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(instance, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

FnRunStepHook fn_set_run_step_hook(FnRunStepHook hook) {
  FnRunStepHook previous = g_step_hook;
  g_step_hook = hook;
  return previous;
}

int32_t OBAPI FN_RunExecutable(HINSTANCE instance, HINSTANCE previous, const char* command_line, int32_t show_command,
                               uint32_t icon_id, uint32_t machine_code) {
  if (!FN_MinimumVersion(instance)) return 0;
  const FN_STARTUP_BLOCK block = {instance, previous, command_line, show_command, icon_id, machine_code};
  return FN_RunExecutableEx(&block);
}

int32_t OBAPI FN_RunExecutableEx(const FN_STARTUP_BLOCK* block) {
  KVSTG_POOL* pool = kvstg_begin(0);
  kvstg_set_pool_name(pool, nullptr, "Executable RTE/RTF");
  SH_DBG_CONTEXT* trace = sh_dbg_init(pool);
  const std::string exe_path = fn_module_path(block->instance);
  const char* given = block->command_line ? block->command_line : "";
  fn_start_debug_output(trace, pool, exe_path.c_str(), given);
  char* command_line = kvstg_strdup(pool, given, nullptr);

  // The system classes come from the runtime library's own image, named by
  // its whole path so that no other file of that name is taken.
  const std::string runtime_path = fn_module_path(fn_lib_instance());
  obThis* C = ob_mgr_init_ex(trace, pool, runtime_path.empty() ? nullptr : runtime_path.c_str());
  ob_set_mode(C, OB_MODE_EXECUTABLE);
  C->native_binding = block->machine_code == 1 ? 1 : 0;
  C->compile_flags |= 3;
  rt_init(C, 0);
  FN_RTCONTEXT* rt = FN_Init(C, pool, block->instance, 0);

  int32_t code = FN_NOT_RUNNABLE;
  const OB_CLASS_HNDL cls = open_application(C, pool, exe_path);
  if (OB_HNDL_CLASS(cls) != OB_NO_CLASS) {
    ob_register_main_session(C);
    rt_start_run(C);
    store_run_values(rt, block, command_line);
    // The user's other processes reach this program's DDE servers, and its
    // clients theirs, through the bridge, opened by the first conversation
    // that needs it.
    fn_dde_bridge_allow(1);
    code = run_application(C, cls);
    fn_dde_bridge_allow(0);
    // The small icon was made for this run; the large one is shared.
    if (rt->small_icon) DestroyIcon(rt->small_icon);
    rt->small_icon = nullptr;
  }

  step(FN_STEP_SHARED_OBJECTS, C);
  ob_destroy_shared_object_registry(C);
  rt->command_line = nullptr;
  kvstg_fee(pool, command_line);
  step(FN_STEP_WINDOW_LAYER, C);
  FN_Uninit(C);
  step(FN_STEP_OBJECT_MANAGER, C);
  ob_mgr_terminate(C);
  sh_dbg_term(trace);
  step(FN_STEP_POOL, nullptr);
  kvstg_end(pool);
  step(FN_STEP_LOADER_REGISTRY, nullptr);
  ob_destroy_loader_registry();
  step(FN_STEP_PROCESS_MANAGER_FREED, nullptr);
  ob_free_process_mgr();
  return code;
}
