// Operations on single toolbar groups: showing and hiding, moving between
// sides, rows, titles, enabling and emptying; the walk over the shown set,
// the floating captions' activation, and hiding every bar for a while.
#include <vector>

#include "shell/api/fntoolbar.h"
#include "toolbar_local.h"

namespace {

// The groups FN_ToolBarShowAll hid on this thread, every one of them.
thread_local std::vector<uint16_t> t_hidden;

bool docked(const FN_TOOLGROUP* g) { return g->bar->alignment != FN_TB_FLOATING; }

void show_controls(FN_TOOLGROUP* g, int command) {
  for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items))
    if (item->control && item->visible) ShowWindow(item->control, command);
}

}  // namespace

void fn_tb_toggle(FN_TOOLBAR* tb, FN_TOOLGROUP* g, uint32_t option) {
  g->bar->visible = !g->bar->visible;
  if (!g->active) return;
  if (g->bar->visible)
    FN_ToolGroupPlace(tb, g, nullptr, option);
  else
    FN_ToolGroupPlace(tb, nullptr, g, option);
  if ((option & 1) && docked(g)) fn_tb_frame_resized(tb, tb->frame);
}

void OBAPI FN_ToolGroupShow(FN_TOOLBAR* tb, uint16_t id, int32_t visible, int32_t notify) {
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, id);
  if (g && (g->bar->visible != 0) != (visible != 0)) fn_tb_toggle(tb, g, notify ? 9 : 1);
}

void OBAPI FN_ToolGroupMove(FN_TOOLBAR* tb, uint16_t id, uint16_t alignment) {
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, id);
  if (!g || g->bar->alignment == alignment) return;
  if (!g->bar->visible) {
    if (docked(g)) g->bar->previous_alignment = g->bar->alignment;
    g->bar->alignment = alignment;
    return;
  }
  if (!g->window)  // the shown group of the same bar definition moves instead
    for (FN_TOOLGROUP* other : ListItems<FN_TOOLGROUP>(tb->groups))
      if (other->bar == g->bar && other->active) g = other;
  if (alignment == FN_TB_FLOATING) {
    if (HWND window = FN_ToolBarFloatCreate(tb, g)) FN_ToolGroupFloat(tb, g, window);
    return;
  }
  HWND bar = fn_tb_bar_window(tb, alignment);
  FN_ToolGroupDock(tb, g, alignment, bar ? fn_tb_highest_row(bar) + 1 : 0, 0);
}

void OBAPI FN_ToolGroupSetRow(FN_TOOLBAR* tb, uint16_t id, int32_t row, int32_t offset, int32_t insert) {
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, id);
  if (!g) return;
  g->bar->row = row;
  g->bar->offset = offset;
  if (!g->window) return;
  if (insert) {
    for (FN_TOOLGROUP* other : ListItems<FN_TOOLGROUP>(fn_tb_groups_of(g->window)))
      if (other->bar->row >= row) ++other->bar->row;
    g->bar->row = row;
  }
  fn_tb_sort_bar(g->window);
  FN_ToolBarRelayout(tb);
}

void OBAPI FN_ToolGroupSetCaption(FN_TOOLBAR* tb, uint16_t id, const char* text) {
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, id);
  if (!g) return;
  kvstg_fee(tb->pool, g->bar->title);
  g->bar->title = kvstg_strdup(tb->pool, text ? text : "", tb->sub);
  if (g->window && !docked(g)) {
    SetWindowTextA(g->window, g->bar->title);
    RedrawWindow(g->window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
  }
}

void OBAPI FN_ToolGroupSetClass(FN_TOOLBAR* tb, uint16_t id, uint16_t set_id) {
  if (FN_TOOLGROUP* g = FN_ToolGroupOf(tb, id)) g->set_id = set_id;
}

void OBAPI FN_ToolGroupEnable(FN_TOOLBAR* tb, uint16_t id, int32_t enable) {
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, id);
  if (!g || !g->active) return;
  for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items)) {
    if (item->control) EnableWindow(item->control, enable != 0);
    if (fn_tb_is_separator(item)) continue;
    item->state = (uint16_t)(enable ? item->state & ~FN_TIS_DISABLED : item->state | FN_TIS_DISABLED);
  }
}

int32_t OBAPI FN_ToolGroupRemove(FN_TOOLBAR* tb, uint16_t id) {
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, id);
  if (!g) return 0;
  FN_ToolBarRemoveTips(tb, g->window);
  fn_tb_free_items(tb, g);
  if (g->window) {
    InvalidateRect(g->window, &g->bar->group_rect, TRUE);
    g->flags |= FN_TGF_LAYOUT;
    FN_ToolBarRelayout(tb);
  }
  return 1;
}

void OBAPI FN_ToolGroupReset(FN_TOOLBAR* tb, uint16_t id) {
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, id);
  if (!g) return;
  bool any = false;
  for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items)) {
    if (!(item->state & FN_TIS_DOWN)) continue;
    any = true;
    item->state &= (uint16_t)~FN_TIS_DOWN;
    if (g->active && g->window) fn_tb_repaint_item(tb, item, g->window);
  }
  if (any) fn_tb_clear_micro_help(tb);
}

uint16_t OBAPI FN_ToolGroupFirst(FN_TOOLBAR* tb) {
  for (FN_TOOLGROUP* g = (FN_TOOLGROUP*)shlist_get_first(tb->groups); g; g = (FN_TOOLGROUP*)shlist_get_next(tb->groups))
    if (g->active) return g->id;
  return 0;
}

uint16_t OBAPI FN_ToolGroupNext(FN_TOOLBAR* tb) {
  for (FN_TOOLGROUP* g = (FN_TOOLGROUP*)shlist_get_next(tb->groups); g; g = (FN_TOOLGROUP*)shlist_get_next(tb->groups))
    if (g->active) return g->id;
  return 0;
}

void OBAPI FN_ToolBarActivate(FN_TOOLBAR* tb, int32_t active) {
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups))
    if (g->window && !docked(g)) {
      SetWindowLongA(g->window, GWL_ID, active ? -1 : 0);
      RedrawWindow(g->window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
    }
}

void OBAPI FN_ToolBarShowAll(FN_TOOLBAR* tb, int32_t show) {
  if (!show) {
    for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups))
      if (g->window) {
        ShowWindow(g->window, SW_HIDE);
        show_controls(g, SW_HIDE);
        t_hidden.push_back(g->id);
      }
    return;
  }
  for (uint16_t id : t_hidden)
    if (FN_TOOLGROUP* g = FN_ToolGroupOf(tb, id))
      if (g->window) {
        ShowWindow(g->window, SW_SHOWNA);
        show_controls(g, SW_SHOWNA);
      }
  FN_ToolBarSize(tb, FN_TBL_INVALIDATE);
  t_hidden.clear();
}
