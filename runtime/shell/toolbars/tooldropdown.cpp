// The lists of drop-down items: opened beside the item (a "ButtonDD32_70"
// list in the runtime, a notification to a design tool's window without
// one), recorded while open and closed by the manager.
#include <stdlib.h>

#include "shell/api/fnctldata.h"
#include "fnpicture.h"
#include "shell/api/fnpictable.h"
#include "shell/api/fntoolbar.h"
#include "controls/api/kvdropdown.h"
#include "shell/attributes/rd_local.h"
#include "toolbar_local.h"

namespace {

// Where the list opens: against the side the group is docked on.
uint16_t direction_of(const FN_TOOLGROUP* g) {
  switch (g->bar->alignment) {
    case FN_TB_LEFT: return KV_DD_RIGHT;
    case FN_TB_RIGHT: return KV_DD_LEFT;
    case FN_TB_BOTTOM: return KV_DD_ABOVE;
    default: return 4;  // top and floating: below
  }
}

RECT screen_rect(const FN_TOOLGROUP* g, const FN_TOOLITEM* item) {
  RECT r = {item->x, item->y, item->x + item->width, item->y + item->height};
  MapWindowPoints(g->window, nullptr, (POINT*)&r, 2);
  return r;
}

bool holds(FN_TOOLGROUP* g, const FN_TOOLITEM* item) {
  for (const FN_TOOLITEM* at : ListItems<FN_TOOLITEM>(g->items))
    if (at == item) return true;
  return false;
}

// What a design tool's window hears in place of a list.
#pragma pack(push, 1)
struct DesignDropDown {
  NMHDR head;
  HWND owner;
  uint16_t group;
  uint16_t command;
  RECT item;
  uint16_t alignment;
};
#pragma pack(pop)

// The drop-down item a choice belongs to (the item itself when it is one).
FN_TOOLITEM* drop_down_of(FN_TOOLITEM* item) { return item->dropdown_parent ? item->dropdown_parent : item; }

FN_TOOLITEM* choice_of(FN_TOOLGROUP* g, const FN_TOOLITEM* dd, uint16_t command) {
  for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items))
    if (item->command == command && item->dropdown_parent == dd) return item;
  return nullptr;
}

// What the window controls reach of the toolbar manager.
void KVAPI draw_button(FN_TOOLBAR* tb, HDC dc, int32_t x, int32_t y, HBITMAP picture, int32_t pressed) {
  if (tb) fn_tb_paint_button(tb, dc, x, y, picture, pressed != 0, nullptr, false);
}
HBRUSH KVAPI pattern_brush(FN_TOOLBAR* tb) { return tb->checked_brush; }
HMENU KVAPI frame_menu(FN_TOOLBAR* tb) { return GetMenu(tb->frame); }
HWND KVAPI command_state_window(FN_TOOLBAR* tb) { return tb->notify; }
KVSTG_POOL* KVAPI pool_of(FN_TOOLBAR* tb, KVSTG_SUBPOOL** sub) {
  if (sub) *sub = tb->sub;
  return tb->pool;
}
HBITMAP KVAPI cached_bitmap(void* cache, HWND window, const char* name) {
  return FN_ResCreateBitmap((obThis*)cache, window, name);
}
void KVAPI release_bitmap(void* cache, HBITMAP bitmap) { FN_ResRelease((obThis*)cache, bitmap); }
void KVAPI set_state(FN_TOOLBAR* tb, HWND owner, uint16_t command, uint16_t state) {
  FN_ToolItemSetState(tb, owner, command, state);
}

const FN_PICTURE_TABLE kTable = {FN_ResGetBitmapName,   cached_bitmap,       release_bitmap,      FN_ToolItemGetExtents,
                                 draw_button,           FN_ToolBarSetDropDown, FN_ToolBarTipsControl, pattern_brush,
                                 frame_menu,            command_state_window, pool_of,             FN_ToolItemGetState,
                                 FN_ToolItemGetColor,   FN_ToolItemSetColor, FN_ToolItemSetItem,  set_state,
                                 FN_ToolItemLoad,       FN_ToolBarPaintItem};

}  // namespace

void fn_tb_install_picture_table() { FN_PictureTableSet(&kTable); }

void OBAPI FN_ToolItemSetItem(FN_TOOLBAR* tb, HWND owner, uint16_t command, uint16_t new_command, const char* text) {
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups)) {
    if (g->owner != owner) continue;
    // Drop-down items of one command (cascading items at one place of
    // different popups) are told apart by the choice: it is the one whose
    // choice was taken.
    FN_TOOLITEM *dd = nullptr, *choice = nullptr;
    for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items)) {
      if (item->command != command) continue;
      dd = drop_down_of(item);
      if (text || (choice = choice_of(g, dd, new_command)) != nullptr) break;
    }
    if (!dd || (!text && !choice)) continue;
    if (text) {
      kvstg_fee(tb->pool, dd->text);
      dd->text = kvstg_strdup(tb->pool, text, tb->sub);
      dd->current_command = new_command;
    } else {
      fn_tb_make_current(tb->runtime, dd, choice);
    }
    FN_ToolItemLoad(tb, dd, new_command);
    if (g->window && dd->visible) fn_tb_repaint_item(tb, dd, g->window);
    fn_tb_update_tip(tb, g, dd);
  }
}

void OBAPI FN_ToolBarSetDropDown(FN_TOOLBAR* tb, HWND window) {
  if (!tb) return;
  tb->dropdown = window;
  if (window) return;
  // The list closed: its item and a well's record go with it.
  tb->dropdown_item = nullptr;
  if (tb->well_record) kvstg_fee(tb->pool, tb->well_record);
  tb->well_record = nullptr;
}

// The open list is closed whatever has the focus: its popup may hold it.
void OBAPI FN_ToolBarCloseDropDown(FN_TOOLBAR* tb) {
  if (tb && tb->dropdown && IsWindow(tb->dropdown)) DestroyWindow(tb->dropdown);
}

namespace {

// A colour item's well, which writes the item's colour into its creation
// record: the manager keeps the record until the well is gone.
void open_well(FN_TOOLBAR* tb, const FN_TOOLGROUP* g, FN_TOOLITEM* item, const RECT& at) {
  WellCreateInfo* record = (WellCreateInfo*)kvstg_alc(tb->pool, sizeof(WellCreateInfo), tb->sub);
  if (!record) return;
  *record = WellCreateInfo{};
  record->toolbar = tb;
  record->group = g->owner;
  record->item_id = item->command;
  record->item = at;
  record->direction = direction_of(g);
  HWND well = CreateWindowExA(0, KV_WELL_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, tb->frame,
                              (HMENU)(uintptr_t)item->command, tb->resource_module, record);
  if (!well || tb->dropdown != well) {
    // A well that did not take its place as the open list goes before its record.
    if (well) DestroyWindow(well);
    kvstg_fee(tb->pool, record);
    return;
  }
  if (tb->well_record) kvstg_fee(tb->pool, tb->well_record);
  tb->well_record = record;
}

// A "ButtonDD32_70" list of the item's visible choices in the columns of
// its menu item.
void open_choices(FN_TOOLBAR* tb, FN_TOOLGROUP* g, FN_TOOLITEM* item, const RECT& at) {
  uint32_t count = 0;
  for (FN_TOOLITEM* choice : ListItems<FN_TOOLITEM>(g->items))
    if (choice->visible && choice->dropdown_parent == item) ++count;
  FN_TOOLITEM** choices = (FN_TOOLITEM**)calloc(count ? count : 1, sizeof *choices);
  if (!choices) return;
  uint32_t n = 0;
  for (FN_TOOLITEM* choice : ListItems<FN_TOOLITEM>(g->items))
    if (choice->visible && choice->dropdown_parent == item) choices[n++] = choice;
  DropDownCreateInfo record{};
  record.count = count;
  const uint32_t columns = item->menu_item ? fn_rd_word(tb->runtime, item->menu_item, FNF_MENUCASCADE_COLUMNS) : 1;
  record.columns = columns ? columns : 1;
  record.toolbar = tb;
  record.group = g->owner;
  record.item_id = item->command;
  record.item = at;
  record.direction = direction_of(g);
  record.items = choices;
  CreateWindowExA(0, KV_BUTTONDD_CLASS, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, tb->frame,
                  (HMENU)(uintptr_t)item->command, tb->resource_module, &record);
  free(choices);
}

}  // namespace

void OBAPI FN_ToolItemDropDown(FN_TOOLBAR* tb, uint16_t group, FN_TOOLITEM* item) {
  FN_TOOLGROUP* g = tb ? FN_ToolGroupOf(tb, group) : nullptr;
  if (!g || !g->window || !item || !fn_tb_drop_down_kind(item) || !holds(g, item)) return;
  const uint16_t command = item->command;
  const RECT at = screen_rect(g, item);
  if (!tb->runtime) {
    DesignDropDown note{{g->window, g->id, 115}, g->owner, g->id, command, at, g->bar->alignment};
    if (tb->notify) SendMessageA(tb->notify, WM_NOTIFY, g->id, (LPARAM)&note);
    return;
  }
  // The menu item's clicked event runs first; it may close the frame or
  // take the item away.
  HWND frame = tb->frame;
  if (tb->notify) SendMessageA(tb->notify, WM_COMMAND, command, 0);
  if (!IsWindow(frame) || (g = FN_ToolGroupOf(tb, group)) == nullptr || !IsWindow(g->window) || !holds(g, item))
    return;
  // The list open before closes (its end clears the record): the manager
  // leaves none behind the one it records.
  FN_ToolBarCloseDropDown(tb);
  if (item->kind == FN_TI_COLOUR)
    open_well(tb, g, item, at);
  else
    open_choices(tb, g, item, at);
  if (tb->dropdown) tb->dropdown_item = item;
}
