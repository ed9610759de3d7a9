// Menu bars and popup menus built from trees of menu objects: one record
// per item, registered in the session's active menu list, linked to the
// records of its level and of its submenu; command items take ids that
// continue above those in use.
#include <string.h>

#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "fnmenu.h"
#include "menu_local.h"
#include "kvstg.h"
#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"

namespace {

// The next command id, shared by every session of the process; each new
// bar or popup root starts it above the ids in use.
uint16_t next_item_id = 10001;

// The types and states a record's flags carry into the menu.
constexpr uint32_t kTypeBits = 0x6B64;
constexpr uint32_t kStateBits = 0x108B;

// Orders the null-terminated items: those not marked shifttoright first,
// then the marked ones, each group in its order.
void shift_right_last(obThis* C, OB_OBJECT** items) {
  if (!items) return;
  size_t count = 0;
  while (items[count]) ++count;
  OB_OBJECT** sorted = (OB_OBJECT**)kvstg_alc(ob_pool(C), (DWORD)(count * sizeof *items + 1), nullptr);
  if (!sorted) return;
  size_t n = 0;
  for (int marked = 0; marked < 2; ++marked)
    for (size_t k = 0; k < count; ++k) {
      OT_DATA_NODE item{};
      ob_get_field(C, items[k], FNF_MENU_SHIFTTORIGHT, &item);
      const bool right = !(item.flags & OT_FLAG_NULL) && (item.value & 0xFFFF);
      if (right == (marked != 0)) sorted[n++] = items[k];
    }
  memcpy(items, sorted, count * sizeof *items);
  kvstg_fee(ob_pool(C), sorted);
}

bool is_inherited(obThis* C, OB_OBJECT* object) {
  return ob_is_class_inherited(C, ob_get_obinst_class_hndl(C, object)) != 0;
}

// One level of a menu: the bar (command menu and parent null) or a popup.
// Each item gets its record, a cascading item its submenu first; shown
// items go into the menu in order.
HMENU build_level(obThis* C, HMENU menu, OB_OBJECT** items, const FN_MENUBUILD& build, bool bar) {
  FN_MENUITEM* first = nullptr;
  FN_MENUITEM* last = nullptr;
  int32_t shown = 0;
  for (OB_OBJECT** it = items; it && *it; ++it) {
    auto* rec = (FN_MENUITEM*)kvstg_alc(ob_pool(C), sizeof(FN_MENUITEM), nullptr);
    if (!rec) break;
    FN_FieldGetMN(C, *it, rec);
    rec->item_object = *it;
    rec->owner = build.owner;
    rec->holding_menu = menu;
    rec->parent = build.parent;
    rec->in_menu_bar = bar ? 1 : 0;
    if (rec->flags & MF_POPUP) {
      rec->command_menu = menu;
      FN_MENUBUILD inner{rec, build.owner, bar ? menu : build.command_menu, build.shift_right, rec};
      rec->submenu = FN_MenuBuildPopup(C, &inner);
    } else if (!bar && rec->text && strcmp(rec->text, "-") == 0) {
      rec->flags = MF_SEPARATOR;
      rec->text = nullptr;
      rec->command_menu = build.command_menu;
    } else {
      rec->item_id = next_item_id++;
      rec->command_menu = bar ? menu : build.command_menu;
    }
    rec->position = rec->visible ? shown : -1;
    if (rec->flags & MF_POPUP) rec->item_id = (uint16_t)rec->position;
    if (rec->visible && fn_menu_insert(menu, (UINT)shown, rec)) ++shown;
    if (!first) first = rec;
    if (last) last->next_of_level = rec;
    last = rec;
    FN_MenuRegister(C, rec);
  }
  for (FN_MENUITEM* rec = first; rec; rec = rec->next_of_level) rec->first_of_level = first;
  if (build.record) build.record->first_child = first;
  return menu;
}

}  // namespace

BOOL fn_menu_insert(HMENU menu, UINT position, const FN_MENUITEM* rec) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  const bool popup = (rec->flags & MF_POPUP) != 0;
  info.fMask = MIIM_STATE | MIIM_TYPE | MIIM_DATA | (popup ? MIIM_SUBMENU : MIIM_ID);
  info.fType = rec->flags & kTypeBits;
  info.fState = rec->flags & kStateBits;
  info.wID = rec->item_id;
  info.hSubMenu = rec->submenu;
  info.dwItemData = (ULONG_PTR)rec;
  info.dwTypeData = rec->text;
  info.cch = rec->text ? (UINT)strlen(rec->text) : 0;
  return InsertMenuItemA(menu, position, TRUE, &info);
}

HMENU OBAPI FN_MenuCreateBar(obThis* C) {
  next_item_id = (uint16_t)FN_MenuNextId(C);
  return CreateMenu();
}

HMENU OBAPI FN_MenuBuildPopup(obThis* C, const FN_MENUBUILD* build) {
  HMENU menu = CreateMenu();
  if (!menu) return nullptr;
  OB_OBJECT** items = build->record->items;
  if (build->shift_right) shift_right_last(C, items);
  return build_level(C, menu, items, *build, false);
}

HMENU OBAPI FN_MenuBarCreate(obThis* C, OB_OBJECT* menu_object, HWND owner) {
  HMENU bar = FN_MenuCreateBar(C);
  if (!bar) return nullptr;
  FN_MENUITEM top{};
  FN_FieldGetMN(C, menu_object, &top);
  const int32_t shift = is_inherited(C, menu_object) ? 1 : 0;
  if (shift) shift_right_last(C, top.items);
  FN_MENUBUILD build{nullptr, owner, bar, shift, nullptr};
  build_level(C, bar, top.items, build, true);
  kvstg_fee(ob_pool(C), top.items);
  return bar;
}

HMENU OBAPI FN_WndMenuCreate(obThis* C, FN_WNDCREATE* packet, OB_OBJECT* menu_object) {
  if (!menu_object) return nullptr;
  HMENU bar = FN_MenuBarCreate(C, menu_object, (HWND)(intptr_t)-1);
  int32_t count = 0;
  packet->menu = bar;
  packet->items = FN_MenuFind(C, (HWND)(intptr_t)-1, nullptr, &count);
  packet->item_count = (uint32_t)count;
  return bar;
}

void OBAPI FN_WndMenuFree(obThis* C, FN_WNDCREATE* packet) {
  kvstg_fee(ob_pool(C), packet->items);
  packet->items = nullptr;
  packet->item_count = 0;
}
