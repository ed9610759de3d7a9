// The tips of toolbar items: one tool of the manager's tooltip control per
// shown item with a text, registered when a bar window is laid out and
// removed before; a tip shown or hidden shows or clears the item's
// micro-help.
#include <string.h>

#include <initializer_list>

#include "commctrl.h"
#include "shell/api/fntoolbar.h"
#include "toolbar_local.h"

namespace {

// The tip part of an item's text: after its first comma, else the whole.
const char* tip_part(const char* text) {
  const char* comma = text ? strchr(text, ',') : nullptr;
  return comma ? comma + 1 : text;
}

// The text the tip of an item shows: its current choice's, else its own.
const char* tip_of(const FN_TOOLITEM* item) {
  return tip_part(item->current_choice && item->current_choice->text ? item->current_choice->text : item->text);
}

bool has_tip(const FN_TOOLITEM* item) {
  return item->visible && item->text && *item->text && !item->dropdown_parent && !fn_tb_is_separator(item);
}

// The record of an item's tool in the window: by command id, or by the
// control window for a control in a top, bottom or floating group.
TOOLINFOA tool_of(const FN_TOOLITEM* item, HWND window, HWND control) {
  TOOLINFOA t{};
  t.cbSize = sizeof t;
  t.hwnd = window;
  if (control) {
    t.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    t.uId = (UINT_PTR)control;
  } else {
    t.uId = item->command;
  }
  t.rect = RECT{item->x, item->y, item->x + item->width, item->y + item->height};
  t.lpszText = (LPSTR)tip_of(item);
  return t;
}

bool control_by_window(const FN_TOOLGROUP* g, const FN_TOOLITEM* item) {
  return item->kind == FN_TI_CONTROL && item->control && g->bar->alignment != FN_TB_LEFT &&
         g->bar->alignment != FN_TB_RIGHT;
}

}  // namespace

void OBAPI FN_ToolBarAddTips(FN_TOOLBAR* tb, HWND window) {
  if (!tb || !tb->tooltip || !(tb->flags & FN_TBF_TIPS)) return;
  for (const FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(fn_tb_groups_of(window)))
    for (const FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items)) {
      if (!has_tip(item)) continue;
      if (!control_by_window(g, item)) {
        TOOLINFOA t = tool_of(item, window, nullptr);
        SendMessageA(tb->tooltip, TTM_ADDTOOLA, 0, (LPARAM)&t);
        continue;
      }
      // A control, and its first child (a combo box's edit field).
      for (HWND control : {item->control, GetWindow(item->control, GW_CHILD)}) {
        if (!control) continue;
        TOOLINFOA t = tool_of(item, window, control);
        SendMessageA(tb->tooltip, TTM_ADDTOOLA, 0, (LPARAM)&t);
      }
    }
}

void OBAPI FN_ToolBarRemoveTips(FN_TOOLBAR* tb, HWND window) {
  if (!tb || !tb->tooltip || !window) return;
  // Every tool of the window goes, also those of items that have left it.
  for (int i = (int)SendMessageA(tb->tooltip, TTM_GETTOOLCOUNT, 0, 0) - 1; i >= 0; --i) {
    TOOLINFOA t{};
    t.cbSize = sizeof t;
    if (SendMessageA(tb->tooltip, TTM_ENUMTOOLSA, (WPARAM)i, (LPARAM)&t) && t.hwnd == window)
      SendMessageA(tb->tooltip, TTM_DELTOOLA, 0, (LPARAM)&t);
  }
}

void fn_tb_update_tip(FN_TOOLBAR* tb, const FN_TOOLGROUP* g, const FN_TOOLITEM* item) {
  if (!tb->tooltip || !g->window || !(tb->flags & FN_TBF_TIPS) || !has_tip(item)) return;
  TOOLINFOA t = tool_of(item, g->window, control_by_window(g, item) ? item->control : nullptr);
  SendMessageA(tb->tooltip, TTM_UPDATETIPTEXTA, 0, (LPARAM)&t);
}

void fn_tb_tip_notify(HWND window, const NMHDR* note) {
  FN_TOOLBAR* tb = fn_tb_manager_of(window);
  if (!tb || !note || !tb->tooltip || note->hwndFrom != tb->tooltip) return;
  if (note->code == TTN_POP) {
    fn_tb_clear_micro_help(tb);
    return;
  }
  if (note->code != TTN_SHOW) return;
  for (const FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(fn_tb_groups_of(window)))
    for (const FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items))
      if (item->visible && (item->command == note->idFrom || (item->control && (UINT_PTR)item->control == note->idFrom))) {
        fn_tb_micro_help(tb, item);
        return;
      }
}
