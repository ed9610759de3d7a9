// Least definitions of the painting frame's functions until it is in this
// tree: no drawing-object cache is kept, so there is nothing to free.
#include "pending.h"

// PENDING: paint
extern "C" void rzGdiCacheFree(RZ_INSTANCE*, int) {}
// PENDING: paint
extern "C" void rzBandsFreeGdi(RZ_INSTANCE*) {}
