// One rectangle or the box around one line, in client coordinates of a
// band and a pane, added to the control's update region with erasing.
#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzunits.h"
#include "present/api/rzlayout.h"

namespace {

bool deferred(const RZ_INSTANCE* in) { return (in->state1 & RZ_SF1_REDRAW_OFF) != 0; }

int32_t value(RZ_INSTANCE* in, RZ_STATEMENT* slot) {
  if (!slot) return 0;
  if (slot->kind == RZX_STMT_INT && !slot->tree) return rzAttrPixels(in, slot);
  return rzEvalAttrLong(in, slot);
}

}  // namespace

extern "C" void rzInvalidateRect(RZ_INSTANCE* in, RZ_STATEMENT* x, RZ_STATEMENT* y, RZ_STATEMENT* width,
                                 RZ_STATEMENT* height, RZ_BAND* band, int32_t band_top, int32_t border, int pane) {
  if (deferred(in) || !band) return;
  RECT r;
  r.left = rzToClientX(in, pane, value(in, x), 0);
  r.right = r.left + value(in, width);
  r.top = rzToClientY(in, band, band_top + value(in, y), 0);
  r.bottom = r.top + value(in, height);
  if (border < 0) {
    // A shape's pen is drawn centred on its edge: half its width lies
    // outside, and a pixel more for rounding.
    const int32_t reach = -border / 2 + 1;
    r.left -= reach;
    r.top -= reach;
    r.right += reach;
    r.bottom += reach;
    border = 0;
  }
  RECT out;
  rzObjectRectClamp(in, border, &r, &out);
  rzInvalidate(in, &out, TRUE);
}

extern "C" void rzInvalidateLine(RZ_INSTANCE* in, RZ_STATEMENT* x1, RZ_STATEMENT* y1, RZ_STATEMENT* x2,
                                 RZ_STATEMENT* y2, RZ_BAND* band, int32_t band_top, int pane, RZ_STATEMENT* pen) {
  if (deferred(in) || !band) return;
  const int32_t ax = rzToClientX(in, pane, value(in, x1), 0), bx = rzToClientX(in, pane, value(in, x2), 0);
  const int32_t ay = rzToClientY(in, band, band_top + value(in, y1), 0);
  const int32_t by = rzToClientY(in, band, band_top + value(in, y2), 0);
  const int32_t reach = value(in, pen) + 1;
  RECT r{(ax < bx ? ax : bx) - reach, (ay < by ? ay : by) - reach, (ax < bx ? bx : ax) + reach,
         (ay < by ? by : ay) + reach};
  RECT out;
  rzObjectRectClamp(in, 0, &r, &out);
  rzInvalidate(in, &out, TRUE);
}
