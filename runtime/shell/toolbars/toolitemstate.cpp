// The states of toolbar items by command: set (with the exclusive groups'
// release and the palette rule), read, the disabled check, and an item's
// command replaced.
#include "shell/api/fnactive.h"
#include "shell/api/fntoolbar.h"
#include "toolbar_local.h"

namespace {

bool palette(const FN_TOOLITEM* item) { return item->command >= 720 && item->command <= 799; }

void repaint_unless_pending(FN_TOOLBAR* tb, FN_TOOLGROUP* g, FN_TOOLITEM* item) {
  if (g->window && !(g->flags & FN_TGF_LAYOUT)) fn_tb_repaint_item(tb, item, g->window);
}

// A popup of the menu initialised as when it opens: its handle and its
// place in the menu holding it.
void init_popup(FN_TOOLBAR* tb, const FN_MENUITEM* popup) {
  SendMessageA(tb->notify, WM_INITMENUPOPUP, (WPARAM)popup->submenu, MAKELPARAM(popup->position, 0));
}

}  // namespace

bool fn_tb_item_disabled(FN_TOOLBAR* tb, const FN_TOOLITEM* item) {
  const FN_MENUITEM* rec = tb->runtime && tb->notify && item->menu_item ? FN_MenuFromHandle(tb->runtime, item->menu_item)
                                                                       : nullptr;
  if (const FN_MENUITEM* direct = rec ? rec->parent : nullptr) {
    const FN_MENUITEM* outermost = direct;
    while (outermost->parent) outermost = outermost->parent;
    if (outermost != direct) init_popup(tb, outermost);
    init_popup(tb, direct);
  }
  return (item->state & FN_TIS_DISABLED) != 0;
}

int32_t OBAPI FN_ToolItemSetState(FN_TOOLBAR* tb, HWND owner, uint16_t command, uint16_t state) {
  int32_t previous = -1;
  bool released = false;
  uint16_t given = state;
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups)) {
    if (g->owner != owner) continue;
    for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items)) {
      const bool by_choice = item->current_command == command && item->command != command;
      if (item->command == command || by_choice) {
        // A palette's drop-down disabled through its choice shows its own look.
        if (by_choice && palette(item) && (given & (FN_TIS_DISABLED | FN_TIS_CHOICE_DISABLED)))
          given = FN_TIS_CHOICE_DISABLED;
        previous = given == FN_TIS_CHOICE_DISABLED && by_choice && palette(item) ? 0 : item->state;
        if (item->state != given) {
          item->state = given;
          repaint_unless_pending(tb, g, item);
        }
      } else if ((state & FN_TIS_DOWN) && (g->flags & FN_TGF_EXCLUSIVE) && (item->state & FN_TIS_DOWN)) {
        item->state &= (uint16_t)~FN_TIS_DOWN;
        repaint_unless_pending(tb, g, item);
        released = true;
      }
    }
  }
  if (released) fn_tb_clear_micro_help(tb);
  return previous;
}

int32_t OBAPI FN_ToolItemGetState(FN_TOOLBAR* tb, HWND owner, uint16_t command) {
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups))
    if (g->owner == owner)
      for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items))
        if (item->command == command) return item->state;
  return -1;
}

int32_t OBAPI FN_ToolItemDisabled(FN_TOOLBAR* tb, HWND owner, uint16_t command) {
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups))
    if (g->owner == owner)
      for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items))
        if (item->command == command && fn_tb_item_disabled(tb, item)) return 2;
  return 0;
}

void OBAPI FN_ToolItemReplace(FN_TOOLBAR* tb, HWND owner, uint16_t command, uint16_t new_command, const char* text) {
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups)) {
    if (owner && g->owner != owner) continue;
    for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items)) {
      if (item->command != command) continue;
      FN_ToolBarRemoveTips(tb, g->window);
      fn_tb_drop_picture(tb->runtime, &item->down_picture);
      kvstg_fee(tb->pool, item->text);
      item->text = kvstg_strdup(tb->pool, text ? text : "", tb->sub);
      item->command = new_command;
      FN_ToolItemLoad(tb, item, new_command);
      if (g->active) repaint_unless_pending(tb, g, item);
      FN_ToolBarAddTips(tb, g->window);
    }
  }
}
