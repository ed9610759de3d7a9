// Toolbar groups: their ids and bar definitions, creation and end, the sets
// of toolbars of one owner shown in turn, and the placing of groups into
// and out of their bar or floating windows.
#include <string.h>

#include "shell/api/fntoolbar.h"
#include "shell/api/fnwindow.h"
#include "toolbar_local.h"
#include "kvsysevents.h"

namespace {

// Groups with the same index in the same table share one definition, so a row, offset or alignment
// changed through one of them holds for the others too.
FN_TOOLBARDEF* definition_for(FN_TOOLBAR* tb, uint16_t set_id, uint16_t index) {
  bool other = (tb->flags & FN_TBF_SHARED_BARS) || set_id != FN_TB_SET_FRAME;
  return other ? &tb->other_bars[index] : &tb->frame_bars[index];
}

bool docked(const FN_TOOLGROUP* g) { return g->bar->alignment != FN_TB_FLOATING; }

bool horizontal(uint16_t alignment) { return alignment == FN_TB_TOP || alignment == FN_TB_BOTTOM; }

// The lowest row number no group of the bar uses.
int lowest_free_row(HWND bar) {
  SH_LIST* groups = fn_tb_groups_of(bar);
  // Tries 0, 1, 2 and so on until a number is unused: rows 0, 1 and 3 give 2, an empty bar gives
  // 0.
  for (int row = 0;; ++row) {
    bool used = false;
    for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(groups)) used |= g->bar->row == row;
    if (!used) return row;
  }
}

// A group is going into a visible frame's bar: its offset is pushed past
// every group of its row that starts at or before it; when that reaches the
// end of the bar it starts a row of its own.
void fit_into_row(FN_TOOLBAR* tb, FN_TOOLGROUP* g, HWND bar) {
  FN_TOOLBARDEF* d = g->bar;
  const bool across = horizontal(d->alignment);
  SH_LIST* groups = fn_tb_groups_of(bar);
  for (FN_TOOLGROUP* other : ListItems<FN_TOOLGROUP>(groups)) {
    FN_TOOLBARDEF* o = other->bar;
    // Comparing definitions rather than groups also passes over another group that shares this
    // one's place.
    if (o == d || o->row != d->row) continue;
    int start = across ? o->group_rect.left : o->group_rect.top;
    int end = across ? o->group_rect.right : o->group_rect.bottom;
    // Each push is tested against the groups that follow in the list. With groups at 0 to 100 and
    // 100 to 180, an offset of 50 becomes 100 and then 180.
    if (start <= d->offset && d->offset < end) d->offset = end;
  }
  RECT client = fn_tb_frame_client(tb);
  int room = across ? client.right : client.bottom - tb->bottom_reserve;
  if (d->offset >= room) {
    d->offset = 0;
    d->row = across ? fn_tb_highest_row(bar) + 1 : lowest_free_row(bar);
  }
}

HWND fixed_bar(FN_TOOLBAR* tb, uint16_t alignment) {
  // A side keeps to one bar window: it is created only when no shown group has one there yet.
  if (HWND bar = fn_tb_bar_window(tb, alignment)) return bar;
  return CreateWindowExA(0, "FNFIXEDBAR70", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 1, 1, tb->frame, nullptr,
                         tb->resource_module, tb);
}

void remove_from_window(FN_TOOLGROUP* g) {
  SH_LIST* groups = fn_tb_groups_of(g->window);
  // shlist_remove is given no item and acts on the list's current one, so the walk has to stop at
  // the group first.
  for (void* item = shlist_get_first(groups); item; item = shlist_get_next(groups))
    if (item == g) {
      shlist_remove(groups);
      break;
    }
}

void invalidate_group(FN_TOOLGROUP* g) {
  if (g->window) InvalidateRect(g->window, &g->bar->group_rect, TRUE);
}

void show_only(FN_TOOLBAR* tb, FN_TOOLGROUP* g, uint32_t option) {
  if (!docked(g)) {
    // The alignment is already floating here, so FN_ToolBarFloatCreate itself sets the group's
    // window, which the next call needs.
    if (FN_ToolBarFloatCreate(tb, g)) fn_tb_float_keep_inside(tb, g);
  } else {
    HWND bar = fixed_bar(tb, g->bar->alignment);
    if (!bar) return;
    // Comes before the insertion and the sort, because it may change the row and offset the groups
    // are sorted by.
    if (IsWindowVisible(tb->frame)) fit_into_row(tb, g, bar);
    g->flags |= FN_TGF_LAYOUT;
    g->window = bar;
    shlist_insert(fn_tb_groups_of(bar), g);
    fn_tb_sort_bar(bar);
    FN_ToolBarRelayout(tb);
  }
  if (option & 8) fn_tb_notify(tb, FN_TBN_SHOWN, g->id, g->window);
}

void hide_only(FN_TOOLBAR* tb, FN_TOOLGROUP* g, uint32_t option) {
  if (!g->window) return;
  // The tips, the notification and the invalidation all need g->window, so it is cleared only
  // after them.
  FN_ToolBarRemoveTips(tb, g->window);
  if (option & 8) fn_tb_notify(tb, FN_TBN_HIDDEN, g->id, g->window);
  remove_from_window(g);
  invalidate_group(g);
  g->flags |= FN_TGF_LAYOUT;
  HWND window = g->window;
  g->window = nullptr;
  // The alignment tells which kind of window this was, so callers change it only after hiding. A
  // floating window ends with its group, a bar only when its last group has left.
  if (!docked(g)) {
    FN_ToolBarFloatDestroy(window);
  } else if (!shlist_get_count(fn_tb_groups_of(window))) {
    fn_tb_destroy_bar(window);
  }
  FN_ToolBarRelayout(tb);
}

}  // namespace

void fn_tb_destroy_bar(HWND bar) {
  FN_ToolBarRemoveTips(fn_tb_manager_of(bar), bar);
  shlist_delete(fn_tb_groups_of(bar));
  // The slot is cleared before the window goes, so that messages sent during its destruction do
  // not find the deleted list.
  SetWindowLongA(bar, FN_TB_LONG_GROUPS, 0);
  DestroyWindow(bar);
}

// Sent as WM_COMMAND with the code in the high word and low, such as a group id, in the low word.
// Without a notify window nothing is sent.
void fn_tb_notify(FN_TOOLBAR* tb, uint16_t code, uint16_t low, HWND window) {
  if (tb->notify) SendMessageA(tb->notify, WM_COMMAND, MAKEWPARAM(low, code), (LPARAM)window);
}

void fn_tb_frame_resized(FN_TOOLBAR* tb, HWND frame) {
  constexpr uint32_t kSize = KV_SYSEVT_SIZE;  // kvm_size
  if ((tb->flags & FN_TBF_FRAME_SIZES_CLIENT) && frame) FN_EvtFireWnd(frame, 0, 0, kSize);
}

// Bars are found through the groups shown in them, so a bar window without a group is not found.
// Floating gives null.
HWND fn_tb_bar_window(FN_TOOLBAR* tb, uint16_t alignment) {
  SH_LIST* list = tb->groups;
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(list)) {
    if (g->window && g->bar->alignment == alignment && alignment != FN_TB_FLOATING) return g->window;
  }
  return nullptr;
}

int fn_tb_highest_row(HWND bar) {
  SH_LIST* groups = fn_tb_groups_of(bar);
  // An empty bar gives -1, so callers adding 1 get row 0.
  int highest = -1;
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(groups))
    if (g->bar->row > highest) highest = g->bar->row;
  return highest;
}

int fn_tb_row_count(HWND bar) {
  // The groups are sorted by row: count the changes.
  SH_LIST* groups = fn_tb_groups_of(bar);
  int rows = 0, last = -1;
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(groups)) {
    int row = g->bar->row;
    // The test for no rows yet counts the first group whatever its row number. Rows 0, 0, 1, 3
    // give 3.
    if (!rows || row != last) ++rows;
    last = row;
  }
  return rows;
}

// Needed after a group enters a bar or its row or offset changes; fn_tb_row_count relies on the
// order.
void fn_tb_sort_bar(HWND bar) {
  shlist_sort(fn_tb_groups_of(bar), (SH_COMPARE_FN)FN_ToolGroupComp, SHLIST_SORT_REBUILD | SHLIST_SORT_DISCARD);
}

RECT fn_tb_frame_client(FN_TOOLBAR* tb) {
  RECT r{};
  if (tb->flags & FN_TBF_FIXED_RECT)
    r = RECT{0, 0, tb->layout_rect.right, tb->layout_rect.bottom};
  else if (tb->frame)
    GetClientRect(tb->frame, &r);
  return r;
}

void fn_tb_free_items(FN_TOOLBAR* tb, FN_TOOLGROUP* g) {
  // Takes the first item anew each time, because the one before has been removed. An item leaves
  // the list and the hot state before its memory is freed.
  while (FN_TOOLITEM* item = (FN_TOOLITEM*)shlist_get_first(g->items)) {
    shlist_remove(g->items);
    fn_tb_forget_hot(item);
    fn_tb_release_item(tb, item);
    if (item->control) DestroyWindow(item->control);
    kvstg_fee(tb->pool, item->text);
    kvstg_fee(tb->pool, item);
  }
}

void fn_tb_free_group(FN_TOOLBAR* tb, FN_TOOLGROUP* g) {
  fn_tb_free_items(tb, g);
  shlist_delete(g->items);
  // The title belongs to the shared definition and is freed with its last group. The first test
  // keeps a count of zero from wrapping or going negative.
  if (g->bar->references && !--g->bar->references) {
    kvstg_fee(tb->pool, g->bar->title);
    g->bar->title = nullptr;
  }
  // Frees the id for the next group; it reads g->id, so it must come before the group is freed.
  tb->id_slots[g->id - FN_TB_FIRST_ID] = 0;
  kvstg_fee(tb->pool, g);
}

FN_TOOLGROUP* OBAPI FN_ToolGroupOf(FN_TOOLBAR* tb, uint16_t id) {
  SH_LIST* list = tb ? tb->groups : nullptr;
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(list))
    if (g->id == id) return g;
  return nullptr;
}

uint16_t OBAPI FN_ToolGroupCreate(FN_TOOLBAR* tb, const FN_TOOLGROUPINFO* info) {
  if (info->bar_index >= FN_TB_BARS) return 0;
  int slot = 0;
  while (slot < FN_TB_MAX_GROUPS && tb->id_slots[slot]) ++slot;
  // Failure is reported as id 0, and up to this point nothing has been allocated.
  if (slot == FN_TB_MAX_GROUPS) return 0;  // every id is in use: nothing is made
  FN_TOOLGROUP* g = (FN_TOOLGROUP*)kvstg_alc(tb->pool, sizeof(FN_TOOLGROUP), tb->sub);
  if (!g) return 0;
  memset(g, 0, sizeof *g);
  g->set_id = info->set_id;
  g->bar_index = info->bar_index;
  g->owner = info->owner;
  g->flags = (uint16_t)(info->flags | FN_TGF_LAYOUT);
  g->pressed_item = 0xFFFF;
  g->id = (uint16_t)(FN_TB_FIRST_ID + slot);
  g->items = shlist_new(tb->pool, tb->sub);
  tb->id_slots[slot] = 1;
  FN_TOOLBARDEF* d = g->bar = definition_for(tb, info->set_id, info->bar_index);
  // Only the first group of a definition fills it in. Later ones take over its present place and
  // title, and their own values in info are ignored.
  if (!d->references++) {
    d->visible = info->visible;
    d->alignment = info->alignment;
    d->previous_alignment = info->previous_alignment;
    d->row = info->row;
    d->offset = info->offset;
    d->float_x = info->float_x;
    d->float_y = info->float_y;
    d->float_width = info->float_width;
    d->float_height = info->float_height;
    d->title = kvstg_strdup(tb->pool, info->title ? info->title : "", tb->sub);
    // A negative row asks for a new row behind those of the bar, or row 0 when there is no bar or
    // the group floats.
    if (d->row < 0) {
      HWND bar = fn_tb_bar_window(tb, d->alignment);
      d->row = d->alignment == FN_TB_FLOATING || !bar ? 0 : fn_tb_highest_row(bar) + 1;
      d->offset = 0;
    }
  }
  shlist_insert(tb->groups, g);
  // Comes after the insertion, because the activation finds the new group by walking tb->groups
  // and may show it at once.
  FN_ToolSetActivate(tb, g->owner, g->set_id == FN_TB_SET_FRAME);
  return g->id;
}

void OBAPI FN_ToolGroupDestroy(FN_TOOLBAR* tb, uint16_t id) {
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, id);
  if (!g) return;
  g->active = 0;
  // The group must be out of its window and then out of tb->groups before it is freed, or those
  // lists would keep a dangling pointer.
  if (g->window) FN_ToolGroupPlace(tb, nullptr, g, 0);
  for (void* item = shlist_get_first(tb->groups); item; item = shlist_get_next(tb->groups))
    if (item == g) {
      shlist_remove(tb->groups);
      break;
    }
  fn_tb_free_group(tb, g);
}

HWND OBAPI FN_ToolGroupFind(FN_TOOLBAR* tb, uint16_t id) {
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, id);
  return g ? g->window : nullptr;
}

int32_t OBAPI FN_ToolGroupInfo(FN_TOOLBAR* tb, uint16_t id, FN_TOOLGROUPINFO* info) {
  // Cleared even when the id is unknown. On success the title is the definition's own string, not
  // a copy, and lasts only as long as the definition holds it.
  memset(info, 0, sizeof *info);
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, id);
  if (!g) return 0;
  const FN_TOOLBARDEF* d = g->bar;
  *info = FN_TOOLGROUPINFO{g->set_id,   g->bar_index, g->owner,      d->visible,      d->alignment,
                           d->previous_alignment,     d->offset,     d->row,          d->float_x,
                           d->float_y,  d->float_width, d->float_height, d->title, 0};
  return 1;
}

int32_t OBAPI FN_ToolGroupComp(const FN_TOOLGROUP* a, const FN_TOOLGROUP* b) {
  // Row first, then offset. The set and the bar index separate groups that share one definition
  // and so tie on both.
  if (a->bar->row != b->bar->row) return a->bar->row - b->bar->row;
  if (a->bar->offset != b->bar->offset) return a->bar->offset - b->bar->offset;
  if (a->set_id != b->set_id) return a->set_id - b->set_id;
  return a->bar_index - b->bar_index;
}

void OBAPI FN_ToolSetActivate(FN_TOOLBAR* tb, HWND owner, int32_t frame_set) {
  if (!owner) return;
  // Both tables are indexed by bar, so a group that goes and one that comes for the same bar meet
  // in one FN_ToolGroupPlace call and the window is handed over.
  FN_TOOLGROUP* show[FN_TB_BARS] = {};
  FN_TOOLGROUP* hide[FN_TB_BARS] = {};
  SH_LIST* list = tb->groups;
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(list)) {
    if (g->owner == owner) {
      if (!g->active) {
        g->active = 1;
        if (g->bar->visible) show[g->bar_index] = g;
      }
    } else if (g->active) {
      bool frame_group = g->set_id == FN_TB_SET_FRAME;
      // Without shared bars only groups of the same kind give way: activating another window's set
      // leaves the frame's own toolbars shown.
      if ((tb->flags & FN_TBF_SHARED_BARS) || frame_group == (frame_set != 0)) {
        g->active = 0;
        if (g->window) hide[g->bar_index] = g;
      }
    }
  }
  for (int i = 0; i < FN_TB_BARS; ++i)
    if (show[i] || hide[i]) FN_ToolGroupPlace(tb, show[i], hide[i], 0);
}

void OBAPI FN_ToolSetDestroy(FN_TOOLBAR* tb, HWND owner) {
  uint16_t ids[FN_TB_BARS];
  int count = 0;
  SH_LIST* list = tb->groups;
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(list))
    if (g->owner == owner && count < FN_TB_BARS) ids[count++] = g->id;
  // The ids are gathered first, because destroying a group removes it from the list the loop above
  // walks.
  for (int i = 0; i < count; ++i) FN_ToolGroupDestroy(tb, ids[i]);
}

// With both groups the window changes hands, with one it is shown or hidden, with none nothing
// happens. Bit 1 of option sizes at once in the exchange; bit 8 asks for a notification when a
// single group is shown or hidden.
void OBAPI FN_ToolGroupPlace(FN_TOOLBAR* tb, FN_TOOLGROUP* show, FN_TOOLGROUP* hide, uint32_t option) {
  if (show && hide) {
    // The shown group takes the hidden one's window and place.
    FN_ToolBarRemoveTips(tb, hide->window);
    show->flags |= FN_TGF_LAYOUT;
    hide->flags |= FN_TGF_LAYOUT;
    show->window = hide->window;
    SH_LIST* groups = fn_tb_groups_of(hide->window);
    for (void* item = shlist_get_first(groups); item; item = shlist_get_next(groups))
      if (item == hide) {
        // The new group takes over the old one's list entry; the sort after it is needed because
        // its row or offset may differ.
        shlist_update(groups, show);
        break;
      }
    if (show->window) fn_tb_sort_bar(show->window);
    hide->window = nullptr;
    if (!tb->runtime && show->set_id == hide->set_id && show->bar_index == hide->bar_index)
      show->flags |= FN_TGF_NO_ERASE;
    if (!docked(show) && show->window && shlist_get_count(show->items)) {
      FN_ToolBarSizeFloat(tb, show->id);
      InvalidateRect(show->window, nullptr, TRUE);
    }
    if (option & 1)
      FN_ToolBarSize(tb, 0);
    else
      FN_ToolBarRelayout(tb);
  } else if (show) {
    show_only(tb, show, option);
  } else if (hide) {
    hide_only(tb, hide, option);
  }
}

void OBAPI FN_ToolBarRelayout(FN_TOOLBAR* tb) {
  // Set even when the frame or client is still missing and the function returns early.
  tb->flags |= FN_TBF_LAYOUT_PENDING;
  if (!tb->frame || !tb->client) return;
  bool any_visible = false;
  SH_LIST* list = tb->groups;
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(list)) {
    HWND window = g->window;
    if (window && IsWindowVisible(window)) {
      InvalidateRect(window, nullptr, TRUE);
      any_visible = true;
    }
  }
  // With no visible window to repaint, the layout is done directly.
  if (!any_visible) FN_ToolBarSize(tb, FN_TBL_INVALIDATE);
}
