// Floating toolbars: the window of one group inside the frame's client
// area, its size for a width and its placement.
#include "shell/api/fntoolbar.h"
#include "controls/api/kvshr.h"
#include "toolbar_local.h"

namespace {

// The advance of an item in a floating group's rows.
int flow_width(const FN_TOOLBAR* tb, const FN_TOOLITEM* item) {
  if (fn_tb_drop_down_kind(item)) return tb->arrow_x + tb->arrow_width;
  if (fn_tb_is_separator(item)) return tb->separator_width;
  if (item->kind == FN_TI_CONTROL && item->control) {
    RECT r;
    GetWindowRect(item->control, &r);
    return r.right - r.left;
  }
  return tb->button_width;
}

// The floating window being kept inside the frame: its move is not its
// group's new place.
thread_local HWND keeping_inside = nullptr;

}  // namespace

// The null test is needed because keeping_inside is null between moves and would match a null
// window.
bool fn_tb_float_keeping_inside(HWND window) { return window && window == keeping_inside; }

void fn_tb_float_keep_inside(FN_TOOLBAR* tb, FN_TOOLGROUP* group) {
  HWND window = group->window;
  if (!window || !IsWindowVisible(tb->frame)) return;
  RECT client, r;
  GetClientRect(tb->frame, &client);
  client.bottom -= tb->bottom_reserve;
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, tb->frame, (POINT*)&r, 2);
  const int w = r.right - r.left, h = r.bottom - r.top;
  int x = r.left, y = r.top;
  // The right and bottom edges are corrected first, so the left and top win when the window is
  // larger than the client area. A window 400 wide in a client 300 wide gets x = -100, then 0.
  if (x + w > client.right) x = client.right - w;
  if (x < client.left) x = client.left;
  if (y + h > client.bottom) y = client.bottom - h;
  if (y < client.top) y = client.top;
  if (x == r.left && y == r.top) return;
  // Set just around the call, because SetWindowPos sends the window its move messages before it
  // returns.
  keeping_inside = window;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  keeping_inside = nullptr;
}

// Takes and returns outer sizes, with the height in the high word and the width in the low word.
// The items are laid out in rows without moving any of them.
uint32_t OBAPI FN_ToolBarFloatSize(FN_TOOLBAR* tb, FN_TOOLGROUP* group, int32_t width) {
  const int f = tb->frame_width, c = tb->caption_height, b = tb->border_width, m = tb->vertical_indent;
  int dx = 0, dy = 0;
  if (group->window) {
    RECT outer, inner;
    GetWindowRect(group->window, &outer);
    MapWindowPoints(nullptr, tb->frame, (POINT*)&outer, 2);
    inner = outer;
    // The window itself turns its outer rectangle into its client rectangle; the difference is
    // what its borders and caption take.
    SendMessageA(group->window, WM_NCCALCSIZE, FALSE, (LPARAM)&inner);
    dx = (outer.right - outer.left) - (inner.right - inner.left);
    dy = (outer.bottom - outer.top) - (inner.bottom - inner.top);
  }
  if (!dx || !dy) {
    dx = 2 * f;
    dy = c - b + 2 * GetSystemMetrics(SM_CYFRAME);
  }
  if (!width) width = dx + 2 * (m + 3 * tb->button_width);  // room for three buttons
  int inner_width = width - 2 * m - dx;
  if (inner_width < tb->button_width) inner_width = tb->button_width;
  // The rows are widened to the widest visible drop-down or control, so that such an item fits
  // into a row.
  for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(group->items))
    if (item->visible && !item->dropdown_parent && (fn_tb_drop_down_kind(item) || item->kind == FN_TI_CONTROL) &&
        flow_width(tb, item) > inner_width)
      inner_width = flow_width(tb, item);
  const int limit = m + inner_width;
  int x = m, y = 3, widest = 0;
  bool any = false;
  for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(group->items)) {
    if (!item->visible || item->dropdown_parent) continue;
    any = true;
    const int full = flow_width(tb, item);
    int advance = full;
    // With a margin of 4, an inner width of 72 and buttons of 24, the limit is 76: three buttons
    // end exactly there and the fourth starts a new row.
    if (x + advance > limit) {
      x = m;
      y += tb->button_height + 8;
      if (fn_tb_is_separator(item)) advance = 0;  // a separator starting a row takes no width
    }
    if (x + full > widest) widest = x + full;
    x += advance;
  }
  // y is the top of the last row. With one row it is 3, which gives the same height as a group
  // without visible items.
  const int height = any ? dy + tb->button_height + y + 3 : dy + tb->button_height + 6;
  const int outer_width = any ? dx + m + widest : dx + m;
  return (uint32_t)height << 16 | (uint16_t)outer_width;
}

void OBAPI FN_ToolBarSizeFloat(FN_TOOLBAR* tb, uint16_t id) {
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, id);
  if (!g || !g->window || g->bar->alignment != FN_TB_FLOATING) return;
  FN_TOOLBARDEF* d = g->bar;
  const uint32_t size = FN_ToolBarFloatSize(tb, g, d->float_width);
  const int w = LOWORD(size), h = HIWORD(size);
  // Both coordinates at zero count as not placed yet. In a client of 800 by 600 a window of 200 by
  // 60 goes to 300, 170.
  if (!d->float_x && !d->float_y) {
    // The default place: centred across, at a third of the height.
    RECT client;
    GetClientRect(tb->frame, &client);
    d->float_x = client.right / 2 - w / 2;
    d->float_y = client.bottom / 3 - h / 2;
  }
  // Moved without activation, and over its siblings (the client window).
  SetWindowPos(g->window, HWND_TOP, d->float_x, d->float_y, w, h, SWP_NOACTIVATE);
}

HWND OBAPI FN_ToolBarFloatCreate(FN_TOOLBAR* tb, FN_TOOLGROUP* group) {
  const bool new_look = KVSHR_NewShell != 0;
  const bool active = GetActiveWindow() == tb->frame;
  HWND window = CreateWindowExA(new_look ? WS_EX_TOOLWINDOW : 0, "FNFLOATBAR70", group->bar->title,
                                new_look ? 0x44CC0000 : 0x44840000, 0, 0, 100, 100, tb->frame,
                                (HMENU)(uintptr_t)(active ? 0xFFFF : 0), tb->resource_module, tb);
  if (!window) return nullptr;
  shlist_insert(fn_tb_groups_of(window), group);
  // A group that is still docked only enters the new window's list; its own window field stays
  // with the bar until FN_ToolGroupFloat has taken it out.
  if (group->bar->alignment == FN_TB_FLOATING) {
    group->window = window;
    if (shlist_get_count(group->items)) FN_ToolBarSizeFloat(tb, group->id);
    ShowWindow(window, SW_SHOWNA);
  }
  return window;
}

void OBAPI FN_ToolBarFloatDestroy(HWND window) {
  if (FN_TOOLBAR* tb = fn_tb_manager_of(window))
    for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups))
      if (g->window == window) g->window = nullptr;
  fn_tb_destroy_bar(window);
}
