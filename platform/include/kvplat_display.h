/* The colours the display reports (a test hook): its pixels stay 32-bit
 * whatever it says. */
#ifndef KVPLAT_DISPLAY_H
#define KVPLAT_DISPLAY_H
#include "windef.h"

/* 0: true colour, as at start; 16: 4 bits a pixel, 16 colours; 256: 8 bits
 * a pixel, 20 static colours and a 256-entry palette (RC_PALETTE). Other
 * values answer FALSE and change nothing. */
KVPLAT_API BOOL kvplat_set_display_colours(int colours);

#endif
