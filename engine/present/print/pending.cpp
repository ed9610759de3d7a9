// Stand-ins for what other parts of the presentation provide.
#include "present/api/rznested.h"

// PENDING: nested
extern "C" int rzNestedSetPrintMode(RZ_INSTANCE*, RZ_OBJECT*, void*) { return 0; }
