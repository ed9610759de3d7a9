// The scroll positions and the split as attributes of the control: set in
// the object's units through the scroll handlers (a negative position
// scrolls to 0), and read back in the same units with the maxima.
#include <stdio.h>
#include <string.h>

#include "core/api/rzunits.h"
#include "core/api/rzwindow.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpresent.h"
#include "scroll_local.h"

using namespace rzscroll;

namespace {

// Without this style bit the second pane's position and the split are still accepted as names, but
// setting them does nothing.
bool split_scrolling(const RZ_INSTANCE* in) { return (in->style & RZ_WS_HSCROLL_ASKED) != 0; }

}  // namespace

// Outside preview the position is the sum of two parts, vscroll[0] and vscroll[1]. In preview it
// is put together from the sheet, sub-page and across offsets, and is 0 while there are no page
// records.
extern "C" int32_t rzVScrollPosInUnits(RZ_INSTANCE* in) {
  if (preview(in)) {
    if (!in->pages || in->page_last < 0) return 0;
    return rzPixelsToUnitsY(in, rzPreviewPosition(in));
  }
  return rzPixelsToUnitsY(in, in->vscroll[0] + in->vscroll[1]);
}

// Returns 1 for a name it knows, even when nothing moved, and 0 for any other name, the maxima
// included, since those can only be read. Names must match exactly, in lower case.
extern "C" int rzScrollAttrModify(RZ_INSTANCE* in, const char* attribute, int32_t value) {
  if (value < 0) value = 0;
  if (!strcmp(attribute, "horizontalscrollposition")) {
    rzOnHScroll(in, nullptr, rzUnitsToPixelsX(in, value), RZ_SB_ABSOLUTE);
    return 1;
  }
  if (!strcmp(attribute, "horizontalscrollposition2")) {
    if (split_scrolling(in)) rzOnHScroll(in, in->own_bars[1], rzUnitsToPixelsX(in, value), RZ_SB_ABSOLUTE);
    return 1;
  }
  if (!strcmp(attribute, "horizontalscrollsplit")) {
    if (split_scrolling(in)) rzHSplitSet(in, rzUnitsToPixelsX(in, value));
    return 1;
  }
  if (!strcmp(attribute, "verticalscrollposition")) {
    // A pending layout is carried out first, so that the scroll works with current row positions
    // and bar maxima. Redraw counts as on for these three calls; the saved bit is then ORed back,
    // which changes nothing if it was clear.
    if (in->state1 & RZ_SF1_LAYOUT_PENDING) {
      const uint32_t redraw = in->state1 & RZ_SF1_REDRAW_OFF;
      in->state1 &= ~RZ_SF1_REDRAW_OFF;
      rzLayout(in, nullptr);
      rzVisibleRowsCompute(in);
      rzScrollBarsUpdate(in);
      in->state1 |= redraw;
    }
    rzOnVScroll(in, nullptr, rzUnitsToPixelsY(in, value), RZ_SB_ABSOLUTE);
    return 1;
  }
  return 0;
}

// An unknown name gives nullptr and leaves the buffer untouched; otherwise the caller's own buffer
// is returned, the text cut to its size.
extern "C" const char* rzScrollAttrDescribe(RZ_INSTANCE* in, const char* attribute, char* buffer, uint32_t size) {
  long value;
  if (!strcmp(attribute, "horizontalscrollposition"))
    value = rzPixelsToUnitsX(in, in->hscroll[0]);
  else if (!strcmp(attribute, "horizontalscrollposition2"))
    value = rzPixelsToUnitsX(in, in->hscroll[1]);
  else if (!strcmp(attribute, "horizontalscrollsplit"))
    value = rzPixelsToUnitsX(in, in->split_position);
  else if (!strcmp(attribute, "horizontalscrollmaximum"))
    value = rzPixelsToUnitsX(in, in->hscroll_max[0]);
  else if (!strcmp(attribute, "horizontalscrollmaximum2"))
    value = rzPixelsToUnitsX(in, in->hscroll_max[1]);
  else if (!strcmp(attribute, "verticalscrollposition"))
    value = rzVScrollPosInUnits(in);
  else if (!strcmp(attribute, "verticalscrollmaximum"))
    value = rzPixelsToUnitsY(in, in->vscroll_max);
  else
    return nullptr;
  snprintf(buffer, size, "%ld", value);
  return buffer;
}
