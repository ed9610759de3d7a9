// Toolbar items: picture buttons added to groups, and their order with the
// spacer separators put before items.
#include <string.h>

#include "fntoolbar.h"
#include "toolbar_local.h"

namespace {

FN_TOOLITEM* new_item(FN_TOOLBAR* tb, uint16_t command, const char* text) {
  FN_TOOLITEM* item = (FN_TOOLITEM*)kvstg_alc(tb->pool, sizeof(FN_TOOLITEM), tb->sub);
  if (!item) return nullptr;
  memset(item, 0, sizeof *item);
  item->kind = FN_TI_BUTTON;
  item->command = command;
  item->visible = 1;
  item->has_arrow = 1;
  item->text = kvstg_strdup(tb->pool, text ? text : "", tb->sub);
  return item;
}

}  // namespace

FN_TOOLITEM* OBAPI FN_ToolItemAddBitmap(FN_TOOLBAR* tb, uint16_t group, uint16_t command, const char* text) {
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, group);
  if (!g) return nullptr;
  FN_TOOLITEM* item = new_item(tb, command, text);
  if (!item) return nullptr;
  // UNFINISHED: the picture is loaded by command id (the owner's answer,
  // else the stock picture map) once the library carries the toolbar bitmaps.
  shlist_insert(g->items, item);
  if (g->window) {
    g->flags |= FN_TGF_LAYOUT;
    FN_ToolBarRelayout(tb);
  }
  return item;
}

int32_t OBAPI FN_ToolItemComp(const FN_TOOLITEM* a, const FN_TOOLITEM* b) {
  if (a->order != b->order) return (int32_t)a->order - (int32_t)b->order;
  return (int32_t)a->command - (int32_t)b->command;
}

void OBAPI FN_ToolbarSortItems(FN_TOOLBAR* tb, FN_TOOLGROUP* group, int32_t remove_spacers) {
  SH_LIST* items = group->items;
  int ordered = 0;
  for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(items)) ordered += item->visible && item->order;
  if (remove_spacers) {
    for (FN_TOOLITEM* item = (FN_TOOLITEM*)shlist_get_first(items); item;) {
      if (fn_tb_is_separator(item)) {
        shlist_remove(items);
        kvstg_fee(tb->pool, item->text);
        kvstg_fee(tb->pool, item);
        item = (FN_TOOLITEM*)shlist_get_curr(items);
      } else {
        item = (FN_TOOLITEM*)shlist_get_next(items);
      }
    }
  }
  if (ordered) shlist_sort(items, (SH_COMPARE_FN)FN_ToolItemComp, SHLIST_SORT_REBUILD | SHLIST_SORT_DISCARD);
  for (FN_TOOLITEM* item = (FN_TOOLITEM*)shlist_get_first(items); item; item = (FN_TOOLITEM*)shlist_get_next(items)) {
    if (!item->visible || !item->space) continue;
    for (int i = 0; i < item->space; ++i)
      if (FN_TOOLITEM* separator = new_item(tb, FN_TB_SEPARATOR, nullptr)) shlist_addbefore(items, separator);
    // Back to the item the separators stand before.
    while (shlist_get_curr(items) != item) shlist_get_next(items);
  }
}
