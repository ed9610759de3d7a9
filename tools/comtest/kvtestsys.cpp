// kvsys70j.dll stand-in for the generator registry's tests: its
// KV_GetContext answers the context a test handed to KvTestSysSetContext
// (borrowed, as the system library keeps its own).
#include "kvapi.h"

struct KvContext;

namespace {
KvContext* g_context;
}

KVEXPORT void KvTestSysSetContext(KvContext* context) { g_context = context; }
KVEXPORT KvContext* KVAPI KV_GetContext(void) { return g_context; }
