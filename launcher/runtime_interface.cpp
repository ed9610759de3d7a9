// The runtime library as the launcher links against it: its name and the
// two entries the launcher binds, nothing more. The launcher loads the real
// runtime library at start (its run path names the runtime's directory,
// never this library's), so these bodies never run. Linking against them
// lets the runtime library, which carries the launcher's image as the
// template of the programs it builds, be built after the launcher.
#include "fjstr.h"
#include "shell/api/fnstartup.h"

KVEXPORT char* KVAPI fjstrchr(const char*, unsigned short) { return nullptr; }

OBEXPORT int32_t OBAPI FN_RunExecutable(HINSTANCE, HINSTANCE, const char*, int32_t, uint32_t, uint32_t) {
  return FN_NOT_RUNNABLE;
}
