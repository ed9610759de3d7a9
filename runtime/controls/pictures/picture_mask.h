// Masks of bitmaps between the picture functions of the controls.
#ifndef KV_PICTURE_MASK_H
#define KV_PICTURE_MASK_H

#include <windows.h>

// Copies width x height of src at (sx, sy) into image at (dx, dy) and sets
// the mask bitmap's pixels there (mask may be null): 1 where src holds the
// transparent colour, whose pixels go black in image; 0 elsewhere.
void kv_copy_masked(HBITMAP src, int sx, int sy, HBITMAP image, HBITMAP mask, int dx, int dy, int width, int height,
                    COLORREF transparent);
// Draws width x height of image at (sx, sy) onto dc at (x, y): through the
// mask when there is one (its 1 keep the background), else as it is.
BOOL kv_draw_masked(HDC dc, int x, int y, int width, int height, HBITMAP image, HBITMAP mask, int sx, int sy);

#endif
