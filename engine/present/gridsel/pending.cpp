// Least forms of the functions pending.h names, until their parts land.
#include "pending.h"

// PENDING: edit
extern "C" int rzCellEditRect(RZ_INSTANCE*, RECT*, int32_t, int32_t) { return 0; }
