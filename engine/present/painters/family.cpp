// The family of text-like painters: rectangle, update test, colours, draw
// flags and the drawing of the text.
#include "core/api/rzattrs.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzunits.h"
#include "painters_local.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrowstore.h"
#include "shwinui.h"

// Works out the object's client rectangle for the row in eval_row, so the caller sets that row
// first. A sliding object takes its position from the row-dependent lookups instead of its own
// attribute. The automatic height applies only when the caller asks for it and the object carries
// the flag.
RECT rz_paint_object_rect(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o, RZ_STATEMENT* x, RZ_STATEMENT* y,
                          RZ_STATEMENT* width, RZ_STATEMENT* height, bool autosize) {
  const int32_t row = in->eval_row;
  const int32_t left = (o->flags & RZ_OBJF_SLIDE_LEFT) ? rzObjectXForRow(in, o, c, x, row) : rzEvalAttrLong(in, x);
  const int32_t top = (o->flags & (RZ_OBJF_SLIDE_UP_DIRECTLY | RZ_OBJF_SLIDE_UP_ALL))
                          ? rzObjectYForRow(in, o, c, y, row)
                          : rzEvalAttrLong(in, y);
  RECT r;
  r.left = rzToClientX(in, c->pane, left, 1);
  r.right = r.left + rzEvalAttrLong(in, width);
  // Without a band in the context the detail band is taken. The height is added to the converted
  // top, just as the width is to the converted left.
  r.top = rzToClientY(in, c->band ? c->band : in->detail_band, c->band_offset + top, 1);
  r.bottom = r.top + (autosize && (o->flags & RZ_OBJF_HEIGHT_AUTOSIZE) ? rzObjectAutoHeight(in, o, c, row)
                                                                        : rzEvalAttrLong(in, height));
  return r;
}

// Without an update region everything is painted. Otherwise the rectangle is first adjusted for
// its border style, since rings lie around it and may need painting when the inside does not.
bool rz_paint_meets(RZ_INSTANCE* in, const RZ_PAINT_CONTEXT* c, const RECT& r, int32_t border) {
  if (!c->update_region) return true;
  RECT grown;
  rzObjectRectClamp(in, border, &r, &grown);
  return RectInRegion(c->update_region, &grown) != 0;
}

bool rz_paint_selected_row(RZ_INSTANCE* in, const RZ_PAINT_CONTEXT* c) {
  if (in->state1 & (RZ_SF1_PRINTER_DC | RZ_SF1_PRINT_PREVIEW)) return false;
  if (c->band != in->detail_band) return false;
  RZ_ROW_STORE* s = in->row_store;
  const int32_t row = in->eval_row;
  // The range check must come before primaryRows is indexed below.
  if (!s || row < 0 || row >= s->primaryCount) return false;
  const RZ_ROW_LEVEL* level = rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
  return (rzLevelFlags(level) & RZ_LEVEL_SELECTED) != 0;
}

UINT rz_paint_text_flags(RZ_INSTANCE* in, const RZ_PAINT_CONTEXT* c, const RECT& r, int32_t alignment) {
  UINT flags = alignment == 1 ? DT_RIGHT : alignment == 2 ? DT_CENTER : alignment == 3 ? kRzJustify : DT_LEFT;
  const int32_t line = c->font ? c->font->line_height : 0;
  // One and a half lines are needed before text wraps: with a line height of 16, a height of 23
  // stays on a single line and 24 wraps.
  if (r.bottom - r.top < line + line / 2) {
    flags |= DT_SINGLELINE;
    if (in->state1 & RZ_SF1_PRINTER_DC) flags |= DT_VCENTER;
  } else {
    flags |= DT_WORDBREAK;
  }
  return flags;
}

// Text may run past its rectangle only on a printer, without a border, with print_clip_text off,
// and outside grids and crosstabs.
UINT rz_paint_print_noclip(const RZ_INSTANCE* in, int32_t border) {
  if (!(in->state1 & RZ_SF1_PRINTER_DC) || in->print_clip_text || border) return 0;
  return in->presentation_style == RZ_STYLE_GRID || in->presentation_style == RZ_STYLE_CROSSTAB ? 0 : DT_NOCLIP;
}

void rz_paint_text_color(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_STATEMENT* color, bool selected,
                         uint32_t format_color) {
  if (selected) {
    // The frame painted the highlight: the text goes over it.
    rzTextColorSet(in, 0x08000000u | COLOR_HIGHLIGHTTEXT, c);
    // back_mode counts only while its known bit is set. Recording transparent here also keeps
    // rz_paint_draw_text from filling over the highlight.
    if (!(c->known & RZ_PC_BACK_MODE) || !c->back_mode) {
      SetBkMode(c->dc, TRANSPARENT);
      c->back_mode = 1;
      c->known |= RZ_PC_BACK_MODE;
    }
    return;
  }
  // A format colour of 0 means none was chosen, so the colour attribute is evaluated only then.
  rzTextColorSet(in, format_color ? format_color : static_cast<uint32_t>(rzEvalAttrLong(in, color)), c);
}

void rz_paint_draw_text(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, const char* text, RECT r, UINT flags, bool layout) {
  const bool rotated = c->font && c->font->logical.lfEscapement > 0;
  const bool opaque = !c->back_mode;
  if (opaque && rotated) {
    rzDrawTextFont(in, c, text, &r, &c->font->logical, flags);
    return;
  }
  // The whole rectangle is filled, not just the part behind the letters, and the text then goes
  // over it transparently.
  if (opaque) {
    HBRUSH brush = CreateSolidBrush(c->back_color);
    HGDIOBJ before = SelectObject(c->dc, brush);
    PatBlt(c->dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
    SelectObject(c->dc, before);
    DeleteObject(brush);
    SetBkMode(c->dc, TRANSPARENT);
  }
  if (layout || (flags & kRzJustify))
    shWinDrawText(c->dc, text, -1, &r, flags, c->clip_region);
  else
    DrawTextA(c->dc, text, -1, &r, flags);
  // Puts the device context back in step with c->back_mode, which was not changed.
  if (opaque) SetBkMode(c->dc, OPAQUE);
}

extern "C" void rzDrawTextFont(RZ_INSTANCE*, RZ_PAINT_CONTEXT* c, const char* text, RECT* r, const LOGFONTA* font,
                               UINT flags) {
  LOGFONTA copy = *font;
  // DT_RIGHT is tested before DT_CENTER, so it wins if both are set.
  const UINT align = (flags & DT_RIGHT) ? 0x849 : (flags & DT_CENTER) ? 0x845 : 0x843;
  shDrawText(c->dc, text, r, &copy, align, c->reference_dc ? c->reference_dc : c->dc);
}
