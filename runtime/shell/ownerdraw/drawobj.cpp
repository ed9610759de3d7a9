// The painting of drawing objects into their container's device context:
// the pen of every drawing class, the brush and background of the filled
// shapes, and the pass over the container's child records that its
// WM_PAINT handling makes.
#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "fndrawobj.h"
#include "shell/toolbars/fnpicture.h"

namespace {

bool transparent(uint32_t colour) { return (colour & FN_COLOR_TRANSPARENT) != 0; }

const FN_DRAWDATA* draw_data(const FN_CTLDATA* rec) { return (const FN_DRAWDATA*)rec->class_data; }

// The stock null pen for a transparent line colour; otherwise the line's
// style while it is thinner than 2 pixels, a solid pen inside the frame
// from 2 on.
HPEN make_pen(const FN_DRAWDATA* d) {
  if (transparent(d->line_colour)) return (HPEN)GetStockObject(NULL_PEN);
  const int style = d->thickness < 2 ? d->line_style : PS_INSIDEFRAME;
  return CreatePen(style, d->thickness, FN_ResolveColor(d->line_colour));
}

void drop_pen(const FN_DRAWDATA* d, HPEN pen) {
  if (pen && !transparent(d->line_colour)) DeleteObject(pen);
}

// The brush's colour value: a hatch in the line colour with the pattern in
// the high byte, or the fill colour; transparent values keep their bit.
uint32_t brush_value(const FN_DRAWDATA* d) {
  if (d->fill_pattern) {
    if (transparent(d->line_colour)) return d->line_colour;
    return (FN_ResolveColor(d->line_colour) & 0x00FFFFFFu) | ((uint32_t)d->fill_pattern << 24);
  }
  return transparent(d->fill_colour) ? d->fill_colour : FN_ResolveColor(d->fill_colour);
}

HBRUSH make_brush(uint32_t value) {
  if (transparent(value)) return (HBRUSH)GetStockObject(NULL_BRUSH);
  if (const uint32_t pattern = value >> 24) return CreateHatchBrush((int)pattern - 1, value & 0x00FFFFFFu);
  return CreateSolidBrush(value);
}

}  // namespace

int32_t fn_is_drawobj(const FN_CTLDATA* rec) {
  return rec && (rec->class_id == KV_SYSCLASS_LINE || rec->class_id == KV_SYSCLASS_OVAL ||
                 rec->class_id == KV_SYSCLASS_RECTANGLE || rec->class_id == KV_SYSCLASS_ROUNDRECTANGLE);
}

void OBAPI FN_DrawLine(FN_CTLDATA* rec, HDC dc) {
  const FN_DRAWDATA* d = draw_data(rec);
  if (!d) return;
  HPEN pen = make_pen(d);
  if (!pen) return;
  HGDIOBJ old = SelectObject(dc, pen);
  const POINT ends[2] = {{rec->x, rec->y}, {rec->width, rec->height}};
  Polyline(dc, ends, 2);
  SelectObject(dc, old);
  drop_pen(d, pen);
}

void OBAPI FN_DrawRectangle(FN_CTLDATA* rec, HDC dc) {
  const FN_DRAWDATA* d = draw_data(rec);
  if (!d) return;
  HPEN pen = make_pen(d);
  const uint32_t value = brush_value(d);
  HBRUSH brush = make_brush(value);
  if (!pen || !brush) {
    drop_pen(d, pen);
    if (brush && !transparent(value)) DeleteObject(brush);
    return;
  }
  const int mode = GetBkMode(dc);
  const COLORREF back = GetBkColor(dc);
  // A hatch is drawn over the fill colour, or over what lies below when the
  // fill is transparent.
  if (d->fill_pattern) {
    if (transparent(d->fill_colour)) {
      SetBkMode(dc, TRANSPARENT);
    } else {
      SetBkMode(dc, OPAQUE);
      SetBkColor(dc, FN_ResolveColor(d->fill_colour));
    }
  }
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, brush);
  const int right = rec->x + rec->width, bottom = rec->y + rec->height;
  switch (rec->class_id) {
    case KV_SYSCLASS_OVAL: Ellipse(dc, rec->x, rec->y, right, bottom); break;
    case KV_SYSCLASS_RECTANGLE: Rectangle(dc, rec->x, rec->y, right, bottom); break;
    default: RoundRect(dc, rec->x, rec->y, right, bottom, d->corner_width, d->corner_height); break;
  }
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  SetBkMode(dc, mode);
  SetBkColor(dc, back);
  drop_pen(d, pen);
  if (!transparent(value)) DeleteObject(brush);
}

void OBAPI FN_DrawObjPaintAll(HWND container, HDC dc) {
  const FN_CTLDATA* owner = FN_CtlFromWnd(container);
  if (!owner) return;
  for (FN_CTLDATA* rec = owner->first_child; rec; rec = rec->next_sibling) {
    if (!(rec->style & WS_VISIBLE) || !fn_is_drawobj(rec)) continue;
    if (rec->class_id == KV_SYSCLASS_LINE)
      FN_DrawLine(rec, dc);
    else
      FN_DrawRectangle(rec, dc);
  }
}
