// Background erasing of windows and runtime control windows with the
// record's background brush and colours.
#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "fnmainwnd.h"
#include "shell/toolbars/fnpicture.h"
#include "wndmain_local.h"

// The record's script colours (system colours among them) are the device
// context's colours while the brush fills: a hatch shows in the text colour
// over the background colour.
int32_t OBAPI FN_WndEraseBkgnd(obThis* C, FN_CTLDATA* rec, HDC dc) {
  (void)C;
  if (!rec || !rec->background) return 0;
  SetBrushOrgEx(dc, 0, 0, nullptr);
  RECT area;
  GetClientRect(rec->window, &area);
  if (fn_is_dropdown_class(rec->class_id) && (rec->style & CBS_DROPDOWN)) InflateRect(&area, -1, -1);
  const COLORREF back = SetBkColor(dc, FN_ResolveColor(rec->back_colour));
  const COLORREF text = SetTextColor(dc, FN_ResolveColor(rec->text_colour));
  FillRect(dc, &area, rec->background);
  SetBkColor(dc, back);
  SetTextColor(dc, text);
  return 1;
}

int32_t OBAPI FN_CtlEraseBkgnd(HWND window, HDC dc) {
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  if (!rec) return 0;
  const FN_CTLDATA* parent = fn_is_dropdown_class(rec->class_id) && !(rec->style & CBS_DROPDOWN) ? FN_CtlFromWnd(GetParent(window))
                                                                               : nullptr;
  if (!parent) return FN_WndEraseBkgnd(rec->owner_ctx, rec, dc);
  // A simple drop-down list shows its parent's background around its list.
  const HBRUSH brush = rec->background;
  const uint32_t colour = rec->back_colour;
  rec->background = parent->background;
  rec->back_colour = parent->back_colour;
  const int32_t painted = FN_WndEraseBkgnd(rec->owner_ctx, rec, dc);
  rec->background = brush;
  rec->back_colour = colour;
  return painted;
}
