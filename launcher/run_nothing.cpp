// UNFINISHED: the stand-in for the runtime's FN_RunExecutable until the
// runtime library exports it.
#include "runtime_entry.h"

int32_t KVAPI launcher_run_nothing(HINSTANCE, HINSTANCE, const char*, int32_t, LPCSTR, int32_t) { return 0; }
