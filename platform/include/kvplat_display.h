/* What the display reports (test hooks): its colours, while its pixels stay
 * 32-bit whatever it says, and whether it draws transparently itself. */
#ifndef KVPLAT_DISPLAY_H
#define KVPLAT_DISPLAY_H
#include "windef.h"

/* 0: true colour, as at start; 16: 4 bits a pixel, 16 colours; 256: 8 bits
 * a pixel, 20 static colours and a 256-entry palette (RC_PALETTE). Other
 * values answer FALSE and change nothing. */
KVPLAT_API BOOL kvplat_set_display_colours(int colours);

/* Whether the display's driver draws transparently itself (a test hook;
 * FALSE at start): with TRUE, GetDeviceCaps(CAPS1) answers C1_TRANSPARENT,
 * SetBkMode takes NEWTRANSPARENT, and blits onto a DC in that mode leave
 * out the source pixels of its background colour. */
KVPLAT_API void kvplat_set_display_transparent(BOOL on);

#endif
