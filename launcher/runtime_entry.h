// The runtime's entry that runs an executable: (instance, previous instance,
// argument text, show command, icon id as an integer resource id, machine
// code flag) -> exit code. The launcher binds it when the runtime library
// is loaded.
#pragma once

#include <stdint.h>
#include <windows.h>

#include "kvapi.h"

// UNFINISHED: declared here until the runtime's start-up header declares
// it; a weak reference, so that the launcher starts while the runtime
// library does not export it yet (launcher_run_nothing stands in).
extern "C" __attribute__((weak)) int32_t KVAPI FN_RunExecutable(HINSTANCE instance, HINSTANCE previous,
                                                                  const char* command_line, int32_t show_command,
                                                                  LPCSTR icon, int32_t machine_code);

// UNFINISHED: what the launcher runs while the runtime has no
// FN_RunExecutable: nothing, with exit code 0.
int32_t KVAPI launcher_run_nothing(HINSTANCE instance, HINSTANCE previous, const char* command_line,
                                   int32_t show_command, LPCSTR icon, int32_t machine_code);
