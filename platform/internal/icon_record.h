// The record behind an icon or cursor handle (HICON, HCURSOR; the handle is
// the record's address): the masks DrawIconEx applies, the hot spot and
// whether the handle is shared. The icon drawers of the controls read the
// size from it.
#ifndef KVPLAT_ICON_RECORD_H
#define KVPLAT_ICON_RECORD_H
#include "windef.h"

struct IconRecord {
  BOOL icon = TRUE;  // FALSE for a cursor
  int width = 0;     // the image in pixels
  int height = 0;
  DWORD hotspot_x = 0;
  DWORD hotspot_y = 0;
  // The AND mask, 1 bpp, width x height; for a monochrome image (color NULL)
  // width x 2*height with the XOR mask below the AND mask.
  HBITMAP mask = nullptr;
  HBITMAP color = nullptr;  // the XOR image in the screen's format, or NULL
  BOOL shared = FALSE;      // from LoadIcon, LoadCursor or LR_SHARED: DestroyIcon keeps it
};

// The record of an icon or cursor handle, or nullptr when h is none.
const IconRecord* icon_record(HICON h);

#endif
