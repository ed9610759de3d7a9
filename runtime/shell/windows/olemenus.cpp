// The container's part of a shared menu: the menus of the menu bar shown
// for an OLE control's document window that belong to the container's
// groups (file, container, window: merge options 0, 2 and 4), as the
// object's merge asks for them.
#include <string.h>

#include <algorithm>

#include "core/api/obfield.h"
#include "core/api/obmgr.h"
#include "kvcrt.h"
#include "kvolesite.h"
#include "shell/api/fnwndprocs.h"
#include "wndmain_local.h"

namespace {

constexpr int kTextLimit = 64;

bool takes_part(obThis* C, const FN_MENUITEM* item) {
  if (!item->visible || !item->item_object) return false;
  const int32_t option = ob_get_int_field(C, item->item_object, FNF_MENU_MERGEOPTION);
  return option == 0 || option == 2 || option == 4;
}

// The menu bar of the document window: its own, else the frame's.
HMENU bar_of(HWND document) {
  const FN_WNDDATA* data = fn_wnd_data_of(document);
  if (data && data->menu) return data->menu;
  return GetMenu(FN_OleFrameWindow(document));
}

// The bar's items that take part, in menu order; the caller frees the array.
FN_MENUITEM** parts(obThis* C, HWND control_window, int32_t* count) {
  *count = 0;
  HMENU bar = bar_of(FN_OleDocWindow(control_window));
  if (!bar) return nullptr;
  int32_t found = 0;
  FN_MENUITEM** items = FN_MenuFind(C, nullptr, bar, &found);
  int32_t kept = 0;
  for (int32_t k = 0; k < found; ++k)
    if (takes_part(C, items[k])) items[kept++] = items[k];
  std::stable_sort(items, items + kept,
                   [](const FN_MENUITEM* a, const FN_MENUITEM* b) { return a->position < b->position; });
  *count = kept;
  return items;
}

}  // namespace

int32_t KVAPI FN_OleCountContainerMenus(obThis* C, HWND control_window) {
  if (!C) return 0;
  int32_t count = 0;
  if (FN_MENUITEM** items = parts(C, control_window, &count)) kvstg_fee(ob_pool(C), items);
  return count;
}

void KVAPI FN_OleFillContainerMenus(obThis* C, HWND control_window, KvOleContainerMenu* out) {
  if (!C || !out) return;
  int32_t count = 0;
  FN_MENUITEM** items = parts(C, control_window, &count);
  // A maximized sheet's system menu takes the bar's first place.
  const UINT shift = IsZoomed(FN_OleDocWindow(control_window)) ? 1 : 0;
  for (int32_t k = 0; k < count; ++k) {
    const FN_MENUITEM* item = items[k];
    const UINT at = static_cast<UINT>(item->position) + shift;
    KvOleContainerMenu& entry = out[k];
    memset(&entry, 0, sizeof entry);
    entry.menu = item->submenu;
    entry.flags = GetMenuState(item->holding_menu, at, MF_BYPOSITION) & 0xFF;
    GetMenuStringA(item->holding_menu, at, entry.title, kTextLimit, MF_BYPOSITION);
    entry.group = static_cast<uint32_t>(ob_get_int_field(C, item->item_object, FNF_MENU_MERGEOPTION));
  }
  if (items) kvstg_fee(ob_pool(C), items);
}
