// The group box: a frame with its caption sitting in a gap of the top
// edge.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzshapes.h"
#include "painters_local.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpaint.h"

namespace {

// The two zooms multiply, and 0 counts as 100: a zoom of 50 in a preview at 200 gives 1.0, which
// is not zoomed up.
bool zoomed_up(const RZ_INSTANCE* in) {
  double f = in->zoom && in->zoom != 100 ? in->zoom / 100.0 : 1.0;
  if ((in->state1 & RZ_SF1_PRINT_PREVIEW) && in->preview_zoom && in->preview_zoom != 100) f *= in->preview_zoom / 100.0;
  return f > 1;
}

}  // namespace

// Measures the caption with the font already selected in the device context, so select it first.
// The top edge runs through the middle of the caption: with a line of 16 and a top extent of 2,
// outer starts 7 below the rectangle's top and inner 9.
extern "C" void rzGroupBoxLayout(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o, RECT* rect, RECT* caption,
                                 RECT* gap, RECT* outer, RECT* inner) {
  auto* g = reinterpret_cast<RZ_GROUPBOX_OBJ*>(o);
  RECT e;
  POINT inset = {8, 8};
  rzBorderExtents(in, rzEvalAttrLong(in, g->border), &e, &inset);
  const int32_t i = inset.x;
  const char* text = rzEvalAttrString(in, g->text);
  if (!text) text = "";
  SIZE extent = {0, 0};
  GetTextExtentPoint32A(c->dc, text, static_cast<int>(strlen(text)), &extent);
  TEXTMETRICA tm{};
  GetTextMetricsA(c->dc, &tm);
  int32_t width = extent.cx;
  // An ampersand marks a prefix and is not drawn itself, so one average character is taken off,
  // however many there are.
  if (strchr(text, '&')) width -= tm.tmAveCharWidth;
  if (zoomed_up(in)) width += tm.tmAveCharWidth / 2;
  const int32_t line = c->font ? c->font->line_height : tm.tmHeight + tm.tmExternalLeading;
  caption->top = rect->top;
  caption->bottom = rect->top + line;
  if (o->flags & RZ_OBJF_RIGHT_TO_LEFT) {
    caption->right = rect->right - i;
    caption->left = caption->right - i / 4 - width;
    if (caption->left < rect->left) caption->left = rect->left;
  } else {
    // With an inset of 8, a width of 40 and a left of 100, the caption spans 108 to 150 and the
    // gap 109 to 149.
    caption->left = rect->left + i;
    caption->right = caption->left + width + i / 4;
    if (caption->right > rect->right) caption->right = rect->right;
  }
  *gap = {caption->left + i / 8, caption->top, caption->right - i / 8, caption->bottom};
  *outer = {rect->left - e.left, rect->top + line / 2 - e.top / 2, rect->right + e.right, rect->bottom + e.bottom};
  *inner = {rect->left, rect->top + line / 2 + e.top / 2, rect->right, rect->bottom};
}

extern "C" void rzPaintGroupBox(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o) {
  auto* g = reinterpret_cast<RZ_GROUPBOX_OBJ*>(o);
  RECT r = rz_paint_object_rect(in, c, o, g->x, g->y, g->width, g->height, false);
  // The font comes before the layout, which measures with it.
  rzFontSelect(in, g->font, c, 0);
  rzTextBackSet(in, &g->background, c);
  RECT caption, gap, outer, inner;
  rzGroupBoxLayout(in, c, o, &r, &caption, &gap, &outer, &inner);
  const int32_t border = rzEvalAttrLong(in, g->border);
  if (!rz_paint_meets(in, c, r, border)) return;
  rz_paint_text_color(in, c, g->color, rz_paint_selected_row(in, c), 0);
  // The frame's top edge starts at the outer frame's top.
  RECT e;
  rzBorderExtents(in, border, &e, nullptr);
  // Borders are drawn around the rectangle they are given, so the top extent is added back to
  // outer's top.
  const RECT frame = {inner.left, outer.top + e.top, inner.right, inner.bottom};
  rzDrawBorder(in, c, o, &frame, border, &gap);
  if (!c->back_mode) {
    HBRUSH brush = CreateSolidBrush(c->back_color);
    FillRect(c->dc, &inner, brush);
    // The caption's upper half lies above inner and needs its own fill.
    FillRect(c->dc, &caption, brush);
    DeleteObject(brush);
  }
  const char* text = rzEvalAttrString(in, g->text);
  const int32_t mode = SetBkMode(c->dc, TRANSPARENT);
  DrawTextA(c->dc, text ? text : "", -1, &caption, DT_SINGLELINE | ((o->flags & RZ_OBJF_RIGHT_TO_LEFT) ? DT_RIGHT : 0));
  // Restores the mode so that the device context still matches c->back_mode.
  SetBkMode(c->dc, mode);
}
