// The session's lists of active menu item records: the records of every
// window's menu bar, and while a popup menu is tracked the popup's, with the
// bars' list set aside; every lookup searches the active list, then the saved
// one.
#include <initializer_list>

#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnactive_local.h"
#include "core/api/obext.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"

namespace {

constexpr uint32_t kFirstMenuId = 10000;

// Where a session's walk over the records of one item object stands.
struct MenuWalk {
  const FN_MENUITEM* last;
};
const OB_EXT_KIND kMenuWalk = {sizeof(MenuWalk), nullptr, nullptr};
const int menu_walk_slot = ob_ext_register_fixed(OB_EXT_MENU_WALK, &kMenuWalk);

FN_RTCONTEXT* rt_of(obThis* C) { return fn_rt_context(C); }

// The first record of the active list, then of the saved list, that the
// test accepts.
template <typename Test>
FN_MENUITEM* find(obThis* C, Test test) {
  for (SH_LIST* list : {rt_of(C)->active_menus, rt_of(C)->saved_menus})
    for (FN_MENUITEM* rec : ListItems<FN_MENUITEM>(list))
      if (test(rec)) return rec;
  return nullptr;
}

void free_record(obThis* C, FN_MENUITEM* rec) {
  ob_clear_instance_ref(C, (uint32_t*)&rec->item_object);
  kvstg_fee(ob_pool(C), rec->items);
  kvstg_fee(ob_pool(C), rec);
}

}  // namespace

void OBAPI FN_MenuRegister(obThis* C, FN_MENUITEM* rec) {
  FN_RTCONTEXT* rt = rt_of(C);
  if (!rt->active_menus) rt->active_menus = shlist_new(rt->pool, nullptr);
  shlist_insert(rt->active_menus, rec);
  if (rec->item_object) ob_insert_inst_ref_dbg(C, rec->item_object, (uint32_t*)&rec->item_object, "fnactobj", 489);
}

FN_MENUITEM** OBAPI FN_MenuFind(obThis* C, HWND owner, HMENU menu, int32_t* count) {
  FN_MENUITEM** out = nullptr;
  int32_t n = 0;
  for (FN_MENUITEM* rec : ListItems<FN_MENUITEM>(rt_of(C)->active_menus)) {
    if (owner ? rec->owner != owner : rec->holding_menu != menu) continue;
    FN_MENUITEM** grown = (FN_MENUITEM**)kvstg_realc(ob_pool(C), out, (DWORD)((n + 1) * sizeof *out), nullptr);
    if (!grown) break;
    out = grown;
    out[n++] = rec;
  }
  *count = n;
  return out;
}

FN_MENUITEM* OBAPI FN_MenuFromId(obThis* C, uint32_t item_id) {
  return find(C, [&](const FN_MENUITEM* r) { return r->item_id == (uint16_t)item_id; });
}

FN_MENUITEM* OBAPI FN_MenuFromSubmenu(obThis* C, HWND owner, HMENU submenu) {
  return find(C, [&](const FN_MENUITEM* r) { return r->owner == owner && r->submenu == submenu; });
}

FN_MENUITEM* OBAPI FN_MenuFromHandle(obThis* C, OB_OBJECT* item_object) {
  return find(C, [&](const FN_MENUITEM* r) { return r->item_object == item_object; });
}

FN_MENUITEM* OBAPI FN_MenuFromItem(obThis* C, HWND owner, HMENU submenu, uint32_t item_id) {
  return find(C, [&](const FN_MENUITEM* r) {
    return r->owner == owner && r->submenu == submenu && r->item_id == (uint16_t)item_id;
  });
}

// The walk's position is the record found last; a restart begins again.
FN_MENUITEM* OBAPI FN_MenuNextOfObject(obThis* C, OB_OBJECT* item_object, int32_t restart) {
  MenuWalk* walk = (MenuWalk*)ob_ext_block(C, menu_walk_slot);
  if (!walk) return nullptr;
  const FN_MENUITEM*& last = walk->last;
  if (restart) last = nullptr;
  bool past = last == nullptr;
  FN_MENUITEM* found = find(C, [&](const FN_MENUITEM* r) {
    if (!past) {
      past = r == last;
      return false;
    }
    return r->item_object == item_object;
  });
  last = found;
  return found;
}

uint32_t OBAPI FN_MenuNextId(obThis* C) {
  FN_RTCONTEXT* rt = rt_of(C);
  uint32_t highest = kFirstMenuId;
  for (FN_MENUITEM* rec : ListItems<FN_MENUITEM>(rt->saved_menus ? rt->saved_menus : rt->active_menus))
    if (!(rec->flags & MF_POPUP) && rec->item_id > highest) highest = rec->item_id;
  return highest + 1;
}

void OBAPI FN_WndMenuDeactivate(obThis* C, HWND window) {
  FN_RTCONTEXT* rt = rt_of(C);
  SH_LIST* list = rt->active_menus;
  if (!list) return;
  // Submenus of popup items that are not shown belong to no menu that would
  // destroy them with the bar.
  for (FN_MENUITEM* rec : ListItems<FN_MENUITEM>(list))
    if (rec->owner == window && (rec->flags & MF_POPUP) && rec->position < 0 && rec->submenu)
      DestroyMenu(rec->submenu);
  for (FN_MENUITEM* rec = (FN_MENUITEM*)shlist_get_first(list); rec;) {
    if (rec->owner != window) {
      rec = (FN_MENUITEM*)shlist_get_next(list);
      continue;
    }
    shlist_remove(list);
    free_record(C, rec);
    rec = (FN_MENUITEM*)shlist_get_curr(list);
  }
  if (shlist_get_count(list) == 0) {
    shlist_delete(list);
    rt->active_menus = nullptr;
  }
}

void OBAPI FN_MenuMergeSaved(obThis* C) {
  FN_RTCONTEXT* rt = rt_of(C);
  SH_LIST* list = rt->active_menus;
  if (!list) return;
  if (!rt->saved_menus) rt->saved_menus = shlist_new(rt->pool, nullptr);
  for (FN_MENUITEM* rec = (FN_MENUITEM*)shlist_get_first(list); rec; rec = (FN_MENUITEM*)shlist_get_curr(list)) {
    shlist_remove(list);
    shlist_insert(rt->saved_menus, rec);
  }
  shlist_delete(list);
  rt->active_menus = nullptr;
}
