// The remote-debugging library of the process: loaded on first use, its
// functions looked up by name on first use and kept until it is unloaded.
// Every call into it is a counted use: an unload asked for while calls are
// in flight happens when the last of them returns.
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

// One use of a function of the library, loading the library when it is not
// loaded; the library stays loaded while the use lasts. Empty when the
// library or the function cannot be found.
class Use {
 public:
  explicit Use(Function which);
  ~Use();
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

  // The function as the type it has, or null.
  template <typename Fn>
  Fn as() const {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(fn_));
  }

 private:
  FARPROC fn_;
};

// Unloads the library and forgets every function found: at once when no
// use is in flight, else when the last one ends.
void unload();

}  // namespace dbgremote
