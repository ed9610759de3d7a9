// A control's display resources (brush, font, cursor, icons), shared
// through the picture and resource cache, and its colour answer to
// WM_CTLCOLOR* requests; script colours resolved to RGB.
#include "shell/api/fnactive.h"
#include "fnctlclass.h"
#include "shell/toolbars/fnpicture.h"
#include "controls/api/kvshr.h"
#include "shell/attributes/rd_local.h"
#include "shell/attributes/wndfields_local.h"

namespace {

// Fills a control record with brush, cursor, font and icon handles from the shared cache, and
// later answers colour messages from those same fields. fn_ctl_res_steps does the making: each
// step gives back the old handle before it asks for a new one, and the return value tells the
// caller whether to repaint. FN_CtlResCreate runs every step and repaints at once, while
// FN_CtlResFree empties the record again. FN_CtlColorMsg finds the record behind a window and
// passes it to FN_CtlColor, which sets up the device context and hands out the record's brush
// without giving up the record's hold on it.
constexpr uint32_t kTransparent = 1u << 29;

bool is_class(const FN_CTLDATA* rec, uint32_t a, uint32_t b = 0) { return rec->class_id == a || (b && rec->class_id == b); }

// The brush of a background from the cache: none for a transparent
// colour; statictexts with a fill pattern hatch in their text colour (the
// pattern in the brush value's high byte).
HBRUSH make_brush(obThis* C, const FN_CTLDATA* rec) {
  if (rec->back_colour & kTransparent) return nullptr;
  if (is_class(rec, KV_SYSCLASS_STATICTEXT, KV_SYSCLASS_STATICHYPERLINK)) {
    const int32_t pattern = ((const FN_STATICDATA*)rec->class_data)->fill_pattern;
    if (pattern) {
      if (rec->text_colour & kTransparent) return nullptr;
      // The mask keeps the high byte free for the pattern: pattern 3 with a text colour resolved
      // to 0x0000FF asks the cache for 0x030000FF. Plain brushes below leave that byte 0, so the
      // two kinds cannot share a value.
      return FN_ResCacheBrush(C, ((uint32_t)pattern << 24) | (FN_ResolveColor(rec->text_colour) & 0xFFFFFF));
    }
  }
  if (is_class(rec, KV_SYSCLASS_MDICLIENT) && (rec->back_colour & (1u << 28))) return nullptr;
  return FN_ResCacheBrush(C, FN_ResolveColor(rec->back_colour) & 0xFFFFFF);
}

bool is_edit(const FN_CTLDATA* rec) {
  return is_class(rec, KV_SYSCLASS_SINGLELINEEDIT, KV_SYSCLASS_MULTILINEEDIT) || is_class(rec, KV_SYSCLASS_EDITMASK);
}

}  // namespace

namespace {

// The icon a window or rowscriber record names.
const char* icon_name(const FN_CTLDATA* rec) {
  if (!rec->class_data) return nullptr;
  if (rec->class_id == KV_SYSCLASS_WINDOW) return ((const FN_WNDCLASSDATA*)rec->class_data)->icon_name;
  if (rec->class_id == KV_SYSCLASS_ROWSCRIBER) return ((const FN_RZDATA*)rec->class_data)->icon_name;
  return nullptr;
}

void release(obThis* C, void* handle) {
  if (handle) FN_ResRelease(C, handle);
}

}  // namespace

int fn_ctl_res_steps(obThis* C, FN_CTLDATA* rec, uint32_t steps) {
  const FN_CTLCLASS* cls = fn_ctl_class(rec->class_id);
  if (!cls) return false;
  bool repaint = false;
  if ((steps & FN_RESSTEP_BRUSH) && (cls->flags & FN_CTLRES_BRUSH)) {
    release(C, rec->background);
    // Cleared first because tabs and list views get no new brush and would otherwise keep a handle
    // already released.
    rec->background = nullptr;
    // Tabs and list views colour themselves; the others paint with a brush.
    if (!is_class(rec, KV_SYSCLASS_TAB, KV_SYSCLASS_LISTVIEW)) rec->background = make_brush(C, rec);
    repaint = true;
  }
  // Unlike the other steps, this one depends on no class flag, so it runs for each class found in
  // the table.
  if (steps & FN_RESSTEP_CURSOR) {
    // A record without a pointer name shows its class's cursor.
    release(C, rec->cursor);
    rec->cursor = rec->pointer && *rec->pointer ? FN_ResCacheCursor(C, rec->window, rec->pointer) : nullptr;
  }
  if ((steps & FN_RESSTEP_FONT) && (cls->flags & FN_CTLRES_FONT)) {
    release(C, rec->font);
    // A height of -1 means no font of its own; WM_SETFONT with null then puts the control back on
    // the system font.
    rec->font = rec->font_desc.lfHeight != -1 ? FN_ResCacheFont(C, &rec->font_desc) : nullptr;
    // The control redraws itself only if no new brush was made; otherwise the caller's repaint
    // covers the font too.
    SendMessageA(rec->window, WM_SETFONT, (WPARAM)rec->font, !repaint);
    if (is_edit(rec)) SendMessageA(rec->window, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    // Only the styles other than CBS_DROPDOWNLIST have an edit child whose margins need clearing.
    if (fn_is_dropdown_class(rec->class_id) &&
        (rec->style & 3) != CBS_DROPDOWNLIST) {
      if (HWND edit = GetWindow(rec->window, GW_CHILD))
        SendMessageA(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    }
  }
  if ((steps & FN_RESSTEP_ICON) && (cls->flags & FN_CTLRES_ICON)) {
    release(C, rec->large_icon);
    release(C, rec->small_icon);
    const char* name = icon_name(rec);
    rec->large_icon = name ? FN_ResCacheIcon(C, rec->window, name) : nullptr;
    rec->small_icon = name ? FN_ResCacheSmallIcon(C, rec->window, name) : nullptr;
    if (KVSHR_NewShell && rec->window) {
      SendMessageA(rec->window, WM_SETICON, ICON_BIG, (LPARAM)rec->large_icon);
      SendMessageA(rec->window, WM_SETICON, ICON_SMALL, (LPARAM)rec->small_icon);
    }
    // A minimized window shows its icon, so a changed one needs painting.
    if (rec->window && IsIconic(rec->window)) repaint = true;
  }
  return repaint;
}

void OBAPI FN_CtlResCreate(obThis* C, FN_CTLDATA* rec) {
  if (fn_ctl_res_steps(C, rec, FN_RESSTEP_ALL) && rec->window) {
    InvalidateRect(rec->window, nullptr, TRUE);
    UpdateWindow(rec->window);
  }
}

void OBAPI FN_CtlResFree(obThis* C, FN_CTLDATA* rec) {
  release(C, rec->background);
  release(C, rec->cursor);
  release(C, rec->font);
  release(C, rec->large_icon);
  release(C, rec->small_icon);
  // Nulled so that a second free, or a later resource step, does not release the same handles
  // again.
  rec->background = nullptr;
  rec->cursor = nullptr;
  rec->font = nullptr;
  rec->large_icon = rec->small_icon = nullptr;
}

HBRUSH OBAPI FN_CtlColor(obThis*, FN_CTLDATA* rec, HDC dc) {
  const FN_CTLCLASS* cls = fn_ctl_class(rec->class_id);
  if (!cls || !(cls->flags & FN_CTLCOLOR_ANSWERS)) return nullptr;
  const bool buttons = is_class(rec, KV_SYSCLASS_COMMANDBUTTON, KV_SYSCLASS_PICTUREBUTTON);
  HBRUSH answer = nullptr;
  // With this look the background colour and brush are left alone and the answer stays null, but
  // the text colour is still set below.
  const bool disabled_look = KVSHR_NewShell && (rec->style & WS_DISABLED) &&
                             (is_edit(rec) || fn_is_dropdown_class(rec->class_id) ||
                              is_class(rec, KV_SYSCLASS_LISTVIEW, KV_SYSCLASS_TREEVIEW));
  if (!disabled_look) {
    if (rec->back_colour & kTransparent) {
      answer = (HBRUSH)GetStockObject(NULL_BRUSH);
    } else {
      SetBkColor(dc, FN_ResolveColor(rec->back_colour));
      if (rec->background) {
        POINT origin = {0, 0};
        ClientToScreen(rec->window, &origin);
        // The brush must be unrealized before the new origin is set, so that it takes up that
        // origin when next selected.
        UnrealizeObject(rec->background);
        SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
        answer = rec->background;
      }
    }
  }
  if (!buttons)
    SetTextColor(dc, (rec->text_colour & kTransparent) ? GetSysColor(COLOR_WINDOWTEXT) : FN_ResolveColor(rec->text_colour));
  return answer;
}

HBRUSH OBAPI FN_CtlColorMsg(HWND control, HWND fallback, HDC dc) {
  FN_CTLDATA* rec = FN_CtlFromWnd(control ? control : fallback);
  if (!rec) {
    // The list or edit child of a drop-down list box: the combo box it
    // belongs to, whatever covers it on the screen.
    FN_CTLDATA* combo = control ? FN_CtlFromWnd(GetParent(control)) : nullptr;
    if (!combo || !fn_is_dropdown_class(combo->class_id)) return nullptr;
    rec = combo;
  }
  obThis* C = rec->owner_ctx;
  // These take their background from the parent window's record; if the parent has none, they
  // answer with their own.
  const bool from_parent = is_class(rec, KV_SYSCLASS_COMMANDBUTTON, KV_SYSCLASS_PICTUREBUTTON) ||
                           (!KVSHR_NewShell && !control &&
                            fn_is_dropdown_class(rec->class_id) &&
                            (rec->style & 3) == CBS_DROPDOWN);
  FN_CTLDATA* parent = from_parent ? FN_CtlFromWnd(GetParent(rec->window)) : nullptr;
  if (!parent) return FN_CtlColor(C, rec, dc);
  // The parent's background is lent for one call, while text colour, style and class stay the
  // control's own. Both fields must be put back before returning, or a later release through this
  // record would give up the parent's brush and lose its own.
  const HBRUSH brush = rec->background;
  const uint32_t colour = rec->back_colour;
  rec->background = parent->background;
  rec->back_colour = parent->back_colour;
  HBRUSH answer = FN_CtlColor(C, rec, dc);
  rec->background = brush;
  rec->back_colour = colour;
  return answer;
}
