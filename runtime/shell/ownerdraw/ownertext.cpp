// Static texts and static hyperlinks: the text drawn in the control's font
// and colour with its alignment, embossed while disabled with the disabled
// look, and the box border around the window.
#include "fnowner.h"
#include "shell/toolbars/fnpicture.h"
#include "owner_local.h"

namespace {

// Draws static texts and, separately, the box border in their non-client area. fn_owner_draw_text
// chooses colours and format from the control's record and class data and lets text_at draw once,
// or twice for the embossed look. It puts the device context's settings back afterwards, since the
// context belongs to the caller.
UINT text_format(const FN_STATICDATA* d) {
  const UINT align = d->alignment == 1 ? DT_CENTER : d->alignment == 2 ? DT_RIGHT : DT_LEFT;
  return DT_WORDBREAK | align;
}

void text_at(HDC dc, const char* text, RECT r, int dx, COLORREF colour, UINT format) {
  // The rectangle is a copy, so the shift does not reach the caller's item rectangle.
  OffsetRect(&r, dx, dx);
  SetTextColor(dc, colour);
  DrawTextA(dc, text, -1, &r, format);
}

}  // namespace

void fn_owner_draw_text(obThis*, FN_CTLDATA* rec, const DRAWITEMSTRUCT* item) {
  const auto* d = (const FN_STATICDATA*)rec->class_data;
  // Here the address goes into the first run-time word; picture hyperlinks use the second, as
  // their first holds the image.
  if (rec->class_id == KV_SYSCLASS_STATICHYPERLINK && d->url && *d->url && rec->runtime_data)
    *fn_owner_slot(rec) = (void*)d->url;
  HDC dc = item->hDC;
  const COLORREF back = FN_ResolveColor(rec->back_colour), fore = FN_ResolveColor(rec->text_colour);
  if (rec->text && *rec->text) {
    HGDIOBJ old_font = rec->font ? SelectObject(dc, rec->font) : nullptr;
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF old_back = SetBkColor(dc, back), old_fore = GetTextColor(dc);
    const UINT format = text_format(d);
    if ((item->itemState & ODS_DISABLED) && d->disabled_look) {
      // The highlight goes first, one pixel right and down, so that the shadow text drawn over it
      // leaves just a light edge showing.
      text_at(dc, rec->text, item->rcItem, 1, GetSysColor(COLOR_BTNHIGHLIGHT), format);
      text_at(dc, rec->text, item->rcItem, 0, GetSysColor(COLOR_BTNSHADOW), format);
    } else {
      text_at(dc, rec->text, item->rcItem, 0, fore, format);
    }
    SetTextColor(dc, old_fore);
    SetBkColor(dc, old_back);
    SetBkMode(dc, mode);
    if (old_font) SelectObject(dc, old_font);
  }
  // Also entered when the focus is changing, even if the control no longer has it.
  if (((item->itemState & ODS_FOCUS) || (item->itemAction & ODA_FOCUS)) && d->focus_rectangle)
    fn_owner_focus(dc, &item->rcItem, 1);
}

void OBAPI FN_StaticTextNCPaint(FN_CTLDATA* rec) {
  if (!rec || rec->border != 2 || !rec->class_data) return;
  const auto* d = (const FN_STATICDATA*)rec->class_data;
  HDC dc = GetWindowDC(rec->window);
  if (!dc) return;
  if (rec->back_colour & FN_COLOR_TRANSPARENT) {
    SetBkMode(dc, TRANSPARENT);
  } else {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, FN_ResolveColor(rec->back_colour));
  }
  RECT r;
  // These are screen coordinates, while the window's device context starts at its own corner, so
  // only the differences count: 100 to 300 gives a box 200 wide.
  GetWindowRect(rec->window, &r);
  HPEN pen = CreatePen(PS_SOLID, 1, FN_ResolveColor(d->border_colour));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  // Rectangle also fills its inside; the null brush keeps it from painting over the text.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 0, 0, r.right - r.left, r.bottom - r.top);
  SelectObject(dc, old_brush);
  // The pen must be out of the device context before it can be deleted.
  SelectObject(dc, old_pen);
  DeleteObject(pen);
  ReleaseDC(rec->window, dc);
}
