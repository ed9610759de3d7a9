// Least forms of what the in-place edit provides.
#include "pending.h"

// PENDING: edit
extern "C" HWND rzEditCurrentDropdown(RZ_INSTANCE*) { return nullptr; }

// PENDING: edit
extern "C" int rzEditRecordDropdown(RZ_INSTANCE*, int32_t, HWND*, uint16_t*, uint32_t*) { return 0; }
