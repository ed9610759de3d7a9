// Least forms of the drop-down cells' calls (see pending.h).
#include "pending.h"

#include "present/api/rzchildwin.h"

// PENDING: lookup
extern "C" int32_t rzDropChildIncrementalSearch(HWND, RZ_INSTANCE*, const char*) { return 0; }
