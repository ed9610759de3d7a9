// The business graphs' start: the module they load their resources from.
#include "graph/api/bgrlibrary.h"

namespace {
HINSTANCE g_module;
}

extern "C" void BGR_Init(HINSTANCE module) { g_module = module; }

extern "C" HINSTANCE bgrModule(void) { return g_module; }
