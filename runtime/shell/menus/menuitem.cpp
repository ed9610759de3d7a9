// One item in the menus showing it: addressed by command or by position,
// enabled or grayed, shown or hidden with the positions of its level
// counted again.
#include "shell/objcontrols/fnctlclass.h"
#include "fnmenu.h"
#include "shell/api/fntoolbar.h"
#include "menu_local.h"
#include "core/api/obfield.h"
#include "winmdi.h"
#include "shell/windows/wndmain_local.h"

namespace {

// The MDI frame of an owner that is a frame or a sheet, its active sheet
// and whether that sheet is maximized; false when there is no active sheet.
bool active_sheet(HWND owner, HWND* frame, BOOL* maximized) {
  const FN_WNDDATA* data = fn_wnd_data_of(owner);
  *maximized = FALSE;
  *frame = nullptr;
  if (!data || (data->kind != FN_WND_MDI && data->kind != FN_WND_SHEET)) return false;
  *frame = data->kind == FN_WND_MDI ? owner : GetParent(GetParent(owner));
  HWND client = GetDlgItem(*frame, FN_MDI_CLIENT_ID);
  return client && SendMessageA(client, WM_MDIGETACTIVE, 0, (LPARAM)maximized) != 0;
}

// A bar item of a frame whose active sheet is maximized stands one
// position further: the sheet's system menu comes first.
int32_t maximized_shift(const FN_MENUITEM* rec) {
  HWND frame = nullptr;
  BOOL maximized = FALSE;
  return rec->in_menu_bar && active_sheet(rec->owner, &frame, &maximized) && maximized ? 1 : 0;
}

bool popup(const FN_MENUITEM* rec) { return (rec->flags & MF_POPUP) != 0; }

void redraw_bar(obThis* C, const FN_MENUITEM* rec) {
  HWND window = nullptr;
  FN_MenuItemPosition(C, rec, &window);
  DrawMenuBar(window);
}

}  // namespace

int32_t OBAPI FN_MenuItemPosition(obThis* C, const FN_MENUITEM* rec, HWND* window) {
  (void)C;
  int32_t value = rec->item_id;
  *window = rec->owner;
  HWND frame = nullptr;
  BOOL maximized = FALSE;
  if (!rec->in_menu_bar || !active_sheet(rec->owner, &frame, &maximized)) return value;
  if (GetMenu(frame) == rec->command_menu) *window = frame;
  char first[2] = "";
  if (popup(rec) && GetMenuStringA(rec->command_menu, 0, first, sizeof first, MF_BYPOSITION) == 0) ++value;
  return value;
}

// The menu item's toolbar button follows its enabled state.
int32_t OBAPI FN_MenuItemSetEnabled(obThis* C, FN_MENUITEM* rec, int32_t grayed) {
  int32_t answer = 0;
  if (rec->visible) {
    HWND window = nullptr;
    const int32_t at = FN_MenuItemPosition(C, rec, &window);
    answer = (int32_t)EnableMenuItem(rec->command_menu, (UINT)at,
                                     (popup(rec) ? MF_BYPOSITION : MF_BYCOMMAND) | (grayed ? MF_GRAYED : MF_ENABLED));
  }
  rec->enabled = grayed ? 0 : 1;
  rec->flags = (uint16_t)(grayed ? rec->flags | MF_GRAYED : rec->flags & ~MF_GRAYED);
  OT_DATA_NODE enabled{grayed ? 0u : 1u, 0x0500, OT_BOOLEAN};
  if (rec->item_object) ob_set_field(C, rec->item_object, FNF_MENU_ENABLED, &enabled);
  FN_ToolItemMenuChanged(C, rec, FNF_MENU_ENABLED);
  if (rec->visible && rec->in_menu_bar) redraw_bar(C, rec);
  return answer == -1 ? -1 : 1;
}

void OBAPI FN_MenuRenumber(obThis* C, FN_MENUITEM* rec) {
  (void)C;
  int32_t next = 0;
  FN_MENUITEM* level = rec->first_of_level ? rec->first_of_level : rec;
  for (; level != rec; level = level->next_of_level)
    if (level->visible) next = level->position + 1;
  for (; level; level = level->next_of_level) {
    level->position = level->visible ? next++ : -1;
    if (popup(level)) level->item_id = (uint16_t)level->position;
  }
}

void OBAPI FN_MenuItemSetVisible(obThis* C, FN_MENUITEM* rec, int32_t visible) {
  if ((rec->visible != 0) == (visible != 0)) return;
  if (visible) {
    rec->visible = 1;
    FN_MenuRenumber(C, rec);
    fn_menu_insert(rec->holding_menu, (UINT)(rec->position + maximized_shift(rec)), rec);
  } else {
    RemoveMenu(rec->holding_menu, (UINT)(rec->position + maximized_shift(rec)), MF_BYPOSITION);
    rec->visible = 0;
    FN_MenuRenumber(C, rec);
  }
  if (rec->in_menu_bar) redraw_bar(C, rec);
}
