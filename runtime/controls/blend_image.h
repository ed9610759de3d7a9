// Drawing an image of a list half blended into a colour, as the list view
// shows selected and cut icons.
#ifndef KV_CONTROLS_BLEND_IMAGE_H
#define KV_CONTROLS_BLEND_IMAGE_H

#include <windows.h>

#include "kvimagelist.h"

// Draws image index of list at (x, y), cut to clip, each of its pixels
// averaged with colour, or with what lies under it when colour is
// CLR_NONE; the image's transparent pixels leave the device as it was.
void draw_blended(HDC dc, KVIMAGELIST* list, int index, int x, int y, const RECT& clip, COLORREF colour);

#endif
