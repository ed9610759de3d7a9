// Functions of the painting frame the layout calls before they are in this
// tree.
#ifndef KV_PRESENT_LAYOUT_PENDING_H
#define KV_PRESENT_LAYOUT_PENDING_H

#include "core/api/rzinstance.h"

extern "C" {
// PENDING: paint
void rzGdiCacheFree(RZ_INSTANCE* instance, int keep_screen_fonts);
// PENDING: paint
void rzBandsFreeGdi(RZ_INSTANCE* instance);
}

#endif
