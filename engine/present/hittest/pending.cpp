// The least forms of what hit testing calls of the grid's column moves.
#include "pending.h"

// PENDING: grid
extern "C" RZ_OBJECT* rzGridColumnAt(RZ_INSTANCE*, int32_t, int32_t, int32_t) { return nullptr; }
