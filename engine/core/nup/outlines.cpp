// The outlines of the label cells of one detail line.
#include "core/api/rzunits.h"
#include "core/nup/nup_local.h"
#include "windows.h"

// Draws a hollow black outline for each label cell of one detail line. Cell edges go from layout
// units to pixels and then to client coordinates, while the label size is converted once, so that
// rounding at different positions cannot vary the size.
extern "C" void rzDrawLabelOutlines(RZ_INSTANCE* in, int32_t, RZ_DRAW_CONTEXT* context) {
  HDC dc = context->dc;
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  const RZ_LABEL_SETTINGS& l = in->label;
  const bool measuring = (in->state2 & RZ_SF2_SCREEN_TEXT_METRICS) != 0;
  const int32_t width = rzUnitsToPixelsX(in, l.width);
  const int32_t height = rzUnitsToPixelsY(in, l.height);
  for (int32_t k = 0, n = nup::label_cells(in); k < n; ++k) {
    int32_t row, column;
    nup::cell_of(in, k, &row, &column);
    nup::Cell cell = nup::cell_rect(in, row, column);
    RECT r;
    r.left = rzToClientX(in, context->pane, rzUnitsToPixelsX(in, cell.left), 1);
    r.right = r.left + width + 1;
    r.top = rzToClientY(in, context->band, rzUnitsToPixelsY(in, cell.top), 1) + context->band_offset;
    // The last label row is one pixel shorter: with a height of 50 its box spans 50 pixels, the
    // others 51.
    r.bottom = r.top + height + (row == l.rows - 1 ? 0 : 1);
    // While measuring, the update region is ignored and every cell is drawn.
    if (!measuring && context->update_region && !RectInRegion(context->update_region, &r)) continue;
    switch (l.shape) {
      case 3: Ellipse(dc, r.left, r.top, r.right, r.bottom); break;
      case 5: Rectangle(dc, r.left, r.top, r.right, r.bottom); break;
      default:
        RoundRect(dc, r.left, r.top, r.right, r.bottom, rzUnitsToPixelsX(in, l.ellipse_width),
                  rzUnitsToPixelsY(in, l.ellipse_height));
        break;
    }
  }
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
}
