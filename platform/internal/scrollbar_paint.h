// Drawing a scroll bar, shared by the window scroll bars of the frame and by
// the scroll-bar control.
#ifndef KVPLAT_SCROLLBAR_PAINT_H
#define KVPLAT_SCROLLBAR_PAINT_H
#include "windef.h"

// Where the parts lie along a bar, in pixels from its start.
struct KvScrollBarLook {
  bool vertical;
  int arrow;      // length of each arrow
  int thumb;      // length of the thumb, 0 when there is none
  int thumb_at;   // where the thumb starts
  UINT disabled;  // ESB_DISABLE_ bits: an arrow drawn inactive
  HBRUSH track;   // the track's brush; null for the scroll-bar colour
};

// Draws the bar filling the rectangle (logical units of the DC): the two
// arrows, the track and the raised thumb.
void kv_draw_scroll_bar(HDC dc, const RECT* box, const KvScrollBarLook* look);

#endif
