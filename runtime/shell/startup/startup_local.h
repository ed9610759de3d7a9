// What the files of an executable run share: the debug switches of its
// command line and the trace they choose, the refusal of a program that
// carries no runnable application, and the hook through which tests watch
// the run's steps.
#ifndef KV_STARTUP_LOCAL_H
#define KV_STARTUP_LOCAL_H

#include <stdint.h>

#include <string>

#include "shell/api/fnrtctx.h"
#include "shdbg.h"

// Points the trace at the file named like the executable with the extension
// "dbg" when a switch is present, else at "nul", and switches it on. A file
// that cannot be created leaves the trace on "nul" with one line on stderr.
void fn_start_debug_output(SH_DBG_CONTEXT* trace, KVSTG_POOL* pool, const char* exe_path,
                           const char* command_line);

// The module's whole file name, however long ("" when it has none).
std::string fn_module_path(HINSTANCE module);

// Why a program carries no application that can run.
enum class FnNotRunnable { NoLibrary, NoStartRecord, NoApplication, NoSystemGroup };

// Shows the message box that names the program and the cause.
void fn_refuse_program(const char* exe_path, FnNotRunnable cause);

// The steps of an executable run that a test hook sees, each as it begins.
enum FnRunStep : int32_t {
  FN_STEP_APPLICATION_OPENED,  // after each pass's FN_AppOpen
  FN_STEP_PASS_ENDED,          // after each pass's loop
  FN_STEP_CLOSE,               // FN_AppClose
  FN_STEP_RUN_STOP,
  FN_STEP_PROCESS_MANAGER,
  FN_STEP_SHARED_OBJECTS,
  FN_STEP_WINDOW_LAYER,
  FN_STEP_OBJECT_MANAGER,
  FN_STEP_POOL,
  FN_STEP_LOADER_REGISTRY,
  FN_STEP_PROCESS_MANAGER_FREED,
};
using FnRunStepHook = void (*)(FnRunStep step, obThis* C);
// Installs the hook (null: none); answers the previous one.
FnRunStepHook fn_set_run_step_hook(FnRunStepHook hook);

#endif
