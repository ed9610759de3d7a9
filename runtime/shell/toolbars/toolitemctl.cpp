// Toolbar items that are not plain buttons: controls (windows of a class
// the caller names, children of the frame that the layout places in the
// bars), drop-down kinds described by the caller, and the colour shown in a
// colour item's picture.
#include <string.h>

#include "fnpicture.h"
#include "shell/api/fntoolbar.h"
#include "toolbar_local.h"

namespace {

// The system font, ＭＳ ゴシック, in code page 932.
const char kGothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

HWND make_control(FN_TOOLBAR* tb, const FN_TOOLGROUP* g, FN_TOOLITEM* item, const FN_TOOLITEMCONTROL* d) {
  item->control_stretches = d->width <= 0 || d->height <= 0;
  item->visible = (d->style & WS_VISIBLE) != 0;
  const DWORD style = (g->window ? d->style : d->style & ~WS_VISIBLE) | WS_CHILD | WS_CLIPSIBLINGS;
  HWND control = CreateWindowExA(WS_EX_CLIENTEDGE, d->class_name, "", style, -d->width, 0, d->width, d->height,
                                 tb->frame, (HMENU)(uintptr_t)d->command, tb->frame_instance, nullptr);
  if (!control) return nullptr;
  SendMessageA(control, WM_SETFONT, (WPARAM)tb->control_font, 0);
  RECT r;
  GetWindowRect(control, &r);
  item->control_offset = (r.bottom - r.top) / 2;
  // A combo box that is not owner-drawn fixed sits two borders higher.
  if (!lstrcmpiA(d->class_name, "combobox") && !(d->style & 0x10)) item->control_offset -= 2 * tb->border_width;
  return control;
}

// The letter of string 307 ("WTABN") naming the kind of a colour value:
// window, window text, application workspace, button face, none; 0 for a
// plain colour.
int kind_letter(FN_TOOLBAR* tb, uint32_t colour) {
  static const int bits[] = {30, 25, 28, 26, 29};
  char letters[8] = "";
  LoadStringA(tb->resource_module, 307, letters, sizeof letters);
  for (int i = 0; i < 5; ++i)
    if (colour & (1u << bits[i])) return (unsigned char)letters[i];
  return 0;
}

// The square (7, 6)-(15, 14) of the item's picture in the colour, with the
// letter of its kind centred in it.
void paint_colour(FN_TOOLBAR* tb, FN_TOOLITEM* item) {
  if (!item->picture) return;
  const COLORREF rgb = item->colour & 0xFFFFFF;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, item->picture);
  RECT square = {7, 6, 15, 14};
  HBRUSH brush = CreateSolidBrush(rgb);
  FillRect(dc, &square, brush);
  DeleteObject(brush);
  if (const int letter = kind_letter(tb, item->colour)) {
    LOGFONTA lf{};
    lf.lfHeight = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
    lf.lfCharSet = SHIFTJIS_CHARSET;
    strcpy(lf.lfFaceName, kGothic);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old_font = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    const bool dark = GetRValue(rgb) <= 128 && GetGValue(rgb) <= 128 && GetBValue(rgb) <= 128;
    SetTextColor(dc, dark ? RGB(255, 255, 255) : RGB(0, 0, 0));
    const char text[2] = {(char)letter, 0};
    DrawTextA(dc, text, 1, &square, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old_font);
    DeleteObject(font);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

// The first item of the command in the group, none when there is none.
FN_TOOLITEM* item_of(FN_TOOLGROUP* g, uint16_t command) {
  for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items))
    if (item->command == command) return item;
  return nullptr;
}

// The control window of the command in the groups from the manager's
// current group on.
HWND control_from(FN_TOOLBAR* tb, FN_TOOLGROUP* g, HWND owner, uint16_t command) {
  for (; g; g = (FN_TOOLGROUP*)shlist_get_next(tb->groups)) {
    if (g->owner != owner) continue;
    for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items))
      if (item->command == command && item->control) return item->control;
  }
  return nullptr;
}

}  // namespace

FN_TOOLITEM* OBAPI FN_ToolItemAddControl(FN_TOOLBAR* tb, uint16_t group, const FN_TOOLITEMCONTROL* d,
                                         const char* text) {
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, group);
  if (!g || !d) return nullptr;
  FN_TOOLITEM* item = fn_tb_new_item(tb, d->command, text);
  if (!item) return nullptr;
  item->kind = d->kind;
  if (d->kind == FN_TI_DROPDOWN) {
    item->current_command = d->current_command;
    for (int i = 0; i < 2; ++i)
      item->caller_texts[i] = d->texts[i] ? kvstg_strdup(tb->pool, d->texts[i], tb->sub) : nullptr;
  }
  if (d->kind == FN_TI_CONTROL && d->class_name) item->control = make_control(tb, g, item, d);
  shlist_insert(g->items, item);
  FN_ToolItemLoad(tb, item, item->current_command ? item->current_command : item->command);
  g->flags |= FN_TGF_CONTROLS;
  if (g->window) {
    g->flags |= FN_TGF_LAYOUT;
    InvalidateRect(g->window, nullptr, TRUE);
  }
  return item;
}

HWND OBAPI FN_ToolItemHwndFirst(FN_TOOLBAR* tb, HWND owner, uint16_t command) {
  return control_from(tb, (FN_TOOLGROUP*)shlist_get_first(tb->groups), owner, command);
}

HWND OBAPI FN_ToolItemHwndNext(FN_TOOLBAR* tb, HWND owner, uint16_t command) {
  return control_from(tb, (FN_TOOLGROUP*)shlist_get_next(tb->groups), owner, command);
}

void OBAPI FN_ToolItemSetColor(FN_TOOLBAR* tb, HWND owner, uint16_t command, uint32_t colour) {
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups)) {
    FN_TOOLITEM* item = g->owner == owner ? item_of(g, command) : nullptr;
    if (!item) continue;
    item->colour = (colour & 0xFF000000u) | (FN_ResolveColor(colour) & 0xFFFFFFu);
    // A menu item's picture is the picture cache's, shared: it is not
    // painted on.
    if (!item->menu_item) paint_colour(tb, item);
    if (g->window) fn_tb_repaint_item(tb, item, g->window);
  }
}

int32_t OBAPI FN_ToolItemGetColor(FN_TOOLBAR* tb, HWND owner, uint16_t command) {
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups))
    if (g->owner == owner)
      if (const FN_TOOLITEM* item = item_of(g, command)) return (int32_t)item->colour;
  return -1;
}
