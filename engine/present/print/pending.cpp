// Stand-ins for what other parts of the presentation provide.
#include "present/api/rznested.h"
#include "present/api/rzpreview.h"

// PENDING: preview
extern "C" void rzPageSetup(RZ_INSTANCE*) {}

// PENDING: nested
extern "C" int rzNestedSetPrintMode(RZ_INSTANCE*, RZ_OBJECT*, void*) { return 0; }
