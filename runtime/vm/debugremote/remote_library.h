// The remote-debugging library of the process: loaded on first use, its
// functions looked up by name on first use and kept until it is unloaded.
#pragma once

#include "libloaderapi.h"

namespace dbgremote {

// The library's functions, in the order of their names' table.
enum Function {
  kInitDebug,
  kSetComponents,
  kReleaseDebug,
  kSetBreakpoint,
  kUnsetBreakpoint,
  kSetWatchpoint,
  kUnsetWatchpoint,
  kFunctionCount
};

// The function, loading the library when it is not loaded; null when the
// library or the function cannot be found.
FARPROC function(Function which);
// Unloads the library (when loaded) and forgets every function found.
void unload();

}  // namespace dbgremote
