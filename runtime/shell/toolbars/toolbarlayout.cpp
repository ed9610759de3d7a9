// The layout of a toolbar manager's docked bars: the fixed bar windows
// along the sides of the frame, the frame's client window in the rest, and
// the groups and items inside each bar.
#include "shell/api/fntoolbar.h"
#include "controls/api/kvshr.h"
#include "toolbar_local.h"
#include "winmdi.h"

namespace {

// Layout runs from the outside in: FN_ToolBarSizeRect cuts the top and bottom bars off a
// rectangle, then the side bars off the height that remains, and leaves the rest to the client
// window. Each bar, once sized, goes through FN_ToolBarLayoutBar, which turns its groups' rows and
// offsets into rectangles while place_items walks a cursor through the items. Corrected offsets
// and the new rectangles are stored, so one layout feeds the next.
bool across_bar(uint16_t alignment) { return alignment == FN_TB_TOP || alignment == FN_TB_BOTTOM; }


void hide_control(FN_TOOLITEM* item) {
  if (item->control && IsWindowVisible(item->control)) ShowWindow(item->control, SW_HIDE);
}

// A control of a horizontal bar moved to the item's place (bar client
// coordinates, the control a child of the frame) and shown; its advance.
int place_control(FN_TOOLBAR* tb, HWND bar, FN_TOOLITEM* item, int control_line) {
  RECT r;
  GetWindowRect(item->control, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  POINT at = {item->x, control_line - item->control_offset};
  if (item->control_stretches) {
    RECT client;
    GetClientRect(bar, &client);
    // A stretching control ignores the cursor and is centred on the control line. In a bar 400
    // wide with the line at 14 it covers x 6 to 394 and y 3 to 25.
    w = client.right - 12;
    h = 22;
    at = POINT{6, control_line - 11};
  }
  // The item keeps bar client coordinates, which hit testing compares with the pointer, so they
  // are stored before MapWindowPoints turns the point into frame coordinates.
  item->x = at.x;
  item->y = at.y;
  item->width = w;
  item->height = h;
  item->has_arrow = 1;
  MapWindowPoints(bar, tb->frame, &at, 1);
  SetWindowPos(item->control, nullptr, at.x, at.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return w + 6;
}

// Places the items of a group from the cursor on, controls of a horizontal
// bar on the row's control line; answers whether any was placed.
bool place_items(FN_TOOLBAR* tb, HWND bar, FN_TOOLGROUP* g, bool across, int control_line) {
  bool placed = false, after_button = false;
  for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items)) {
    if (!item->visible || item->dropdown_parent) {
      item->x = item->y = item->width = item->height = 0;
      hide_control(item);
      continue;
    }
    const bool control = item->kind == FN_TI_CONTROL && item->control;
    // A control leaves 6 pixels behind itself but a button leaves none, so the gap is added here.
    // A button 24 wide at x 10 puts the cursor at 34 and a following control at 40.
    if (across && control && after_button) g->cursor_x += 6;
    item->x = g->cursor_x;
    item->y = g->cursor_y;
    int advance;
    if (fn_tb_is_separator(item)) {
      item->width = item->height = 0;
      advance = across ? tb->separator_width : tb->separator_height;
    } else if (across && control) {
      advance = place_control(tb, bar, item, control_line);
    } else if (across && fn_tb_drop_down_kind(item)) {
      // The arrow part starts arrow_x from the item's left edge; on_arrow splits a press at the
      // same place, so the two must agree.
      item->width = tb->arrow_x + tb->arrow_width;
      item->height = tb->arrow_height;
      item->has_arrow = 1;
      advance = item->width;
    } else {
      // Buttons, and controls and drop-down kinds of vertical bars.
      item->width = tb->button_width;
      item->height = tb->button_height;
      item->has_arrow = 0;
      hide_control(item);
      advance = across ? tb->button_width : tb->button_height;
    }
    after_button = item->kind != FN_TI_CONTROL;
    (across ? g->cursor_x : g->cursor_y) += advance;
    placed = true;
  }
  return placed;
}

void place_bar(FN_TOOLBAR* tb, HWND bar, const RECT& r, uint32_t options) {
  SetWindowPos(bar, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (options & FN_TBL_INVALIDATE) InvalidateRect(bar, nullptr, TRUE);
  // This must follow the resize, since a stretching control takes its width from the bar's client
  // area.
  FN_ToolBarLayoutBar(tb, bar, 0);
}

bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The client window moves to l; a maximised sheet follows it, minimised
// ones outside it are arranged again.
void place_client(HWND client, const RECT& l) {
  RECT old_client, old_window;
  // Both rectangles are taken before the move: a sheet counts as maximised when it exactly fills
  // the client area as it was.
  GetClientRect(client, &old_client);
  GetWindowRect(client, &old_window);
  MapWindowPoints(nullptr, GetParent(client), (POINT*)&old_window, 2);
  if (same(old_window, l)) return;
  SetWindowPos(client, nullptr, l.left, l.top, l.right - l.left, l.bottom - l.top,
               SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  // WM_SETREDRAW with TRUE makes a window visible, so a hidden client must leave before that pair
  // of messages.
  if (!IsWindowVisible(client)) return;
  SendMessageA(client, WM_SETREDRAW, FALSE, 0);
  RECT now;
  GetClientRect(client, &now);
  bool arrange = false;
  for (HWND child = GetWindow(client, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, client, (POINT*)&r, 2);
    if (IsIconic(child)) {
      arrange |= r.left < now.left || r.top < now.top || r.right > now.right || r.bottom > now.bottom;
    } else if (same(r, old_client)) {
      SetWindowPos(child, nullptr, 0, 0, now.right, now.bottom, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
  }
  if (arrange) SendMessageA(client, WM_MDIICONARRANGE, 0, 0);
  SendMessageA(client, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(client, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

}  // namespace

void OBAPI FN_ToolBarSize(FN_TOOLBAR* tb, uint32_t options) { FN_ToolBarSizeRect(tb, options, nullptr); }

void OBAPI FN_ToolBarSizeRect(FN_TOOLBAR* tb, uint32_t options, const RECT* given) {
  if ((options & FN_TBL_IF_PENDING) && !(tb->flags & FN_TBF_LAYOUT_PENDING)) return;
  // Cleared before the work, so a request made while the bars are being laid out stays pending for
  // a later call.
  tb->flags &= (uint16_t)~FN_TBF_LAYOUT_PENDING;
  const bool use_given = (options & FN_TBL_GIVEN_RECT) && given;
  RECT l;
  if (tb->flags & FN_TBF_FIXED_RECT) {
    if (use_given) tb->layout_rect = *given;
    l = RECT{0, 0, tb->layout_rect.right, tb->layout_rect.bottom};
  } else {
    if (use_given)
      l = *given;
    else
      GetClientRect(tb->frame, &l);
    l = RECT{0, 0, l.right, l.bottom - tb->bottom_reserve};
  }
  const bool new_look = KVSHR_NewShell != 0;
  const int h = tb->bar_height, w = tb->bar_width;
  HWND top = fn_tb_bar_window(tb, FN_TB_TOP), bottom = fn_tb_bar_window(tb, FN_TB_BOTTOM);
  HWND left = fn_tb_bar_window(tb, FN_TB_LEFT), right = fn_tb_bar_window(tb, FN_TB_RIGHT);
  if (top) {
    const int r = fn_tb_row_count(top);
    // With h 28, two old-look rows lie at -1 to 27 and 26 to 54, so the bar ends at 54 and the
    // client starts at 53. In the new look the bar ends at 56.
    int end = new_look ? l.top + r * h : l.top + r * h - r;
    place_bar(tb, top, RECT{l.left, l.top, l.right, end}, options);
    // In the old look the rows and the client overlap by one pixel.
    l.top = new_look ? end : end - 1;
  }
  if (bottom) {
    const int r = fn_tb_row_count(bottom);
    int start = new_look ? l.bottom - r * h - 2 : l.bottom - r * (h - 1);
    place_bar(tb, bottom, RECT{l.left, start, l.right, l.bottom}, options);
    l.bottom = start;
  }
  // Gives back, for the side bars only, the pixel that l.top lost to the overlap, so they start
  // right below the top bar.
  const int lower = !new_look && top ? 1 : 0;
  if (left) {
    const int r = fn_tb_row_count(left);
    place_bar(tb, left, RECT{l.left, l.top + lower, l.left + r * w, l.bottom}, options);
    l.left += r * w;
  }
  if (right) {
    const int r = fn_tb_row_count(right);
    place_bar(tb, right, RECT{l.right - r * w, l.top + lower, l.right, l.bottom}, options);
    l.right -= r * w;
  }
  if (!(tb->flags & (FN_TBF_FRAME_SIZES_CLIENT | FN_TBF_FIXED_RECT)) && tb->client) place_client(tb->client, l);
  if ((options & FN_TBL_UPDATE_OTHERS) && !(tb->flags & FN_TBF_FIXED_RECT))
    for (HWND child = GetWindow(tb->frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (child != tb->client) RedrawWindow(child, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void OBAPI FN_ToolBarBorderSpace(FN_TOOLBAR* tb, RECT* space) {
  *space = RECT{};
  if (HWND bar = fn_tb_bar_window(tb, FN_TB_LEFT)) space->left = fn_tb_row_count(bar) * tb->bar_width;
  if (HWND bar = fn_tb_bar_window(tb, FN_TB_TOP)) space->top = fn_tb_row_count(bar) * tb->bar_height;
  if (HWND bar = fn_tb_bar_window(tb, FN_TB_RIGHT)) space->right = fn_tb_row_count(bar) * tb->bar_width;
  if (HWND bar = fn_tb_bar_window(tb, FN_TB_BOTTOM)) space->bottom = fn_tb_row_count(bar) * tb->bar_height;
}

void OBAPI FN_ToolBarLayoutBar(FN_TOOLBAR* tb, HWND bar, int32_t y_origin) {
  SH_LIST* groups = fn_tb_groups_of(bar);
  FN_TOOLGROUP* first = (FN_TOOLGROUP*)(groups && groups->first ? groups->first->item : nullptr);
  if (!first) return;
  FN_ToolBarRemoveTips(tb, bar);
  const uint16_t alignment = first->bar->alignment;
  const bool across = across_bar(alignment), new_look = KVSHR_NewShell != 0, text = tb->flags & FN_TBF_TEXT;
  // A group that starts where the one before it in its row ends is glued to it.
  int previous_row = -1, previous_end = 0;
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(groups)) {
    // This compares against the rectangles of the previous layout, so the pass must finish before
    // the next one overwrites them. A group at offset 120 behind one that ended at 120 follows it
    // when that one now ends at 150 or at 90.
    if (g->bar->row == previous_row && g->bar->offset == previous_end) g->flags |= FN_TGF_GLUED;
    previous_row = g->bar->row;
    previous_end = across ? g->bar->group_rect.right : g->bar->group_rect.bottom;
  }
  // Row numbers with gaps become consecutive rows.
  int row = -1, last_row = -1, p = 0;
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(groups)) {
    FN_TOOLBARDEF* d = g->bar;
    // Rows 0, 3 and 5 are laid out as 0, 1 and 2, while the stored numbers stay. The list has to
    // be in row order: a group with a lower row than the one before it joins the current row.
    if (d->row > last_row) {
      ++row;
      p = 0;
      last_row = d->row;
    }
    // p is where the last placed group of this row ends. A loose group moves only to avoid an
    // overlap: with p at 150, offset 120 becomes 150 but 200 stays and leaves a gap.
    if (d->offset < p || ((g->flags & FN_TGF_GLUED) && d->offset != p)) {
      d->offset = p;
      fn_tb_notify(tb, fn_tb_side_code(alignment), g->id, bar);
    }
    const bool erase = !(g->flags & FN_TGF_NO_ERASE);
    g->flags &= (uint16_t)~(FN_TGF_GLUED | FN_TGF_LAYOUT | FN_TGF_NO_ERASE);
    RECT r;
    if (across) {
      int y = new_look ? row * tb->bar_height + tb->margin
                       : row * tb->bar_height - (alignment == FN_TB_TOP ? 1 : 0) - (row > 0 ? row : 0);
      y += y_origin;
      r = RECT{new_look ? d->offset : d->offset - 1, y, 0, y + tb->bar_height};
      g->cursor_x = r.left + tb->margin + (text ? 10 : 9);
      g->cursor_y = r.top + tb->horizontal_indent + tb->margin;
    } else {
      int x = row * tb->bar_width - (!new_look && alignment == FN_TB_LEFT ? 1 : 0);
      r = RECT{x, new_look ? d->offset : d->offset - 1, x + tb->bar_width + (new_look && !text ? 0 : 1), 0};
      g->cursor_x = r.left + tb->vertical_indent + tb->margin;
      g->cursor_y = r.top + tb->margin + 11;
    }
    // A group with nothing to show takes no room: p stays, so the next group may start there.
    if (!place_items(tb, bar, g, across, r.top + tb->bar_height / 2)) continue;
    (across ? r.right : r.bottom) = (across ? g->cursor_x : g->cursor_y) + 3;
    p = across ? r.right : r.bottom;
    if (!same(r, d->group_rect)) {
      RECT both;
      // The old place is repainted with the new one, or remains would show where a group shrank or
      // moved. The union has to be taken before group_rect is overwritten.
      UnionRect(&both, &r, &d->group_rect);
      d->group_rect = r;
      InvalidateRect(bar, &both, erase);
    }
  }
  FN_ToolBarAddTips(tb, bar);
}
