// Toolbar items: picture buttons added to groups, and their order with the
// spacer separators put before items.
#include <string.h>

#include "fnpicture.h"
#include "shell/api/fntoolbar.h"
#include "shwinui.h"
#include "toolbar_local.h"

FN_TOOLITEM* fn_tb_new_item(FN_TOOLBAR* tb, uint16_t command, const char* text) {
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

void fn_tb_drop_picture(obThis* C, HBITMAP* picture) {
  if (*picture && !(C && FN_ResRelease(C, *picture))) DeleteObject(*picture);
  *picture = nullptr;
}

namespace {

FN_TOOLGROUP* group_of(FN_TOOLBAR* tb, const FN_TOOLITEM* item) {
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups))
    for (FN_TOOLITEM* i : ListItems<FN_TOOLITEM>(g->items))
      if (i == item) return g;
  return nullptr;
}

void load_picture(FN_TOOLBAR* tb, HWND owner, FN_TOOLITEM* item, uint16_t command) {
  // The owner may name the bitmap itself.
  const LRESULT asked = owner ? SendMessageA(owner, WM_USER + 30, 18, command) : 0;
  const uint32_t id = LOWORD(asked) ? LOWORD(asked) : FN_ToolItemMap(command);
  HBITMAP picture =
      fn_tb_resource_picture(tb, LOWORD(id), GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
  fn_tb_drop_picture(tb->runtime, &item->picture);
  item->picture = picture;
}

}  // namespace

HBITMAP fn_tb_resource_picture(FN_TOOLBAR* tb, uint16_t id, int icon_width, int icon_height) {
  HBITMAP picture = LoadBitmapA(tb->resource_module, MAKEINTRESOURCEA(id));
  if (picture) {
    shBitmapColorMap3D(tb->pool, tb->sub, picture);
    return picture;
  }
  HICON icon = (HICON)LoadImageA(tb->resource_module, MAKEINTRESOURCEA(id), IMAGE_ICON, icon_width, icon_height, 0);
  if (!icon) return nullptr;
  picture = fn_tb_face_bitmap(icon_width, icon_height, false, icon);
  DestroyIcon(icon);
  return picture;
}

uint32_t OBAPI FN_ToolItemMap(uint32_t command) {
  for (int i = 0; i < kFnToolStockMapCount; ++i)
    if (kFnToolStockMap[i].command == LOWORD(command)) return (command & 0xFFFF0000u) | kFnToolStockMap[i].bitmap;
  return command;
}

void OBAPI FN_ToolItemLoad(FN_TOOLBAR* tb, FN_TOOLITEM* item, uint16_t command) {
  FN_TOOLGROUP* g = group_of(tb, item);
  load_picture(tb, g ? g->owner : nullptr, item, command);
}

FN_TOOLITEM* OBAPI FN_ToolItemAddBitmap(FN_TOOLBAR* tb, uint16_t group, uint16_t command, const char* text) {
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, group);
  if (!g) return nullptr;
  FN_TOOLITEM* item = fn_tb_new_item(tb, command, text);
  if (!item) return nullptr;
  if (command != FN_TB_SEPARATOR) load_picture(tb, g->owner, item, command);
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
      if (FN_TOOLITEM* separator = fn_tb_new_item(tb, FN_TB_SEPARATOR, nullptr)) shlist_addbefore(items, separator);
    // Back to the item the separators stand before.
    while (shlist_get_curr(items) != item) shlist_get_next(items);
  }
}
