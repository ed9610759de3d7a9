// Dragging toolbars: the outline that follows the pointer between the four
// sides of the frame and the floating state, and the drop that docks or
// floats the group there.
#include <stdlib.h>

#include "shell/api/fntoolbar.h"
#include "toolbar_local.h"

namespace {

// The start point of a drag, client coordinates of the window pressed.
thread_local POINT t_drag_start;

// The values less one index target_rects, which leaves 0 free to mean no target. target_at tries
// them in this order, so where two rectangles overlap the lower value wins.
enum { kTop = 1, kBottom = 2, kLeft = 3, kRight = 4, kFloating = 5 };

RECT client_in_screen(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  MapWindowPoints(window, nullptr, (POINT*)&r, 2);
  return r;
}

RECT window_in_frame(FN_TOOLBAR* tb, HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, tb->frame, (POINT*)&r, 2);
  return r;
}

int target_of(uint16_t alignment) {
  switch (alignment) {
    case FN_TB_LEFT: return kLeft;
    case FN_TB_TOP: return kTop;
    case FN_TB_RIGHT: return kRight;
    case FN_TB_BOTTOM: return kBottom;
    default: return kFloating;
  }
}

uint16_t alignment_of(int target) {
  switch (target) {
    case kTop: return FN_TB_TOP;
    case kBottom: return FN_TB_BOTTOM;
    case kLeft: return FN_TB_LEFT;
    case kRight: return FN_TB_RIGHT;
    default: return FN_TB_FLOATING;
  }
}

// The drop target whose rectangle holds the screen point, 0 for none.
int target_at(const FN_TOOLBAR* tb, POINT screen) {
  for (int t = kTop; t <= kFloating; ++t)
    if (fn_tb_holds(tb->target_rects[t - 1], screen)) return t;
  return 0;
}

// Drawn twice the outline is gone: a not-xor rectangle for a docked
// target, halftone strips in pattern-invert for the floating one.
void outline(FN_TOOLBAR* tb) {
  // A cache DC taken without DCX_CLIPCHILDREN, so the outline also shows across the frame's child
  // windows, the bars among them.
  HDC dc = GetDCEx(tb->frame, nullptr, DCX_CACHE);
  const RECT& r = tb->drag_rect;
  // The drawing depends on drop_target as well as drag_rect, so a drawn outline must be erased
  // before either of them changes.
  if (tb->drop_target != kFloating) {
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const int old_rop = SetROP2(dc, R2_NOTXORPEN);
    // Rectangle leaves out its right and bottom edges, so the line runs at left - 1 and at right,
    // just outside the rectangle on both sides.
    Rectangle(dc, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
    SetROP2(dc, old_rop);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
  } else {
    const int t = tb->frame_width - tb->border_width, w = r.right - r.left, h = r.bottom - r.top;
    HGDIOBJ old = SelectObject(dc, tb->halftone_brush);
    // The four strips meet at the corners without overlapping, because a pixel inverted twice
    // would vanish. With w = 100 and t = 3 the top strip covers x 3 to 99 and the bottom one x 0
    // to 96.
    PatBlt(dc, r.left + t, r.top, w - t, t, PATINVERT);
    PatBlt(dc, r.right - t, r.top + t, t, h - t, PATINVERT);
    PatBlt(dc, r.left, r.bottom - t, w - t, t, PATINVERT);
    PatBlt(dc, r.left, r.top, t, h - t, PATINVERT);
    SelectObject(dc, old);
  }
  ReleaseDC(tb->frame, dc);
}

// The lengths of a group's items laid in a row and in a column.
void item_lengths(FN_TOOLBAR* tb, FN_TOOLGROUP* g, int* row, int* column) {
  *row = *column = 0;
  for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items)) {
    if (!item->visible) continue;
    if (fn_tb_is_separator(item)) {
      *row += tb->separator_width;
      *column += tb->separator_height;
    } else if (item->kind == FN_TI_CONTROL && item->control) {
      // A control counts with the real width of its window in the row, but with one button height
      // in the column.
      RECT r;
      GetWindowRect(item->control, &r);
      *row += r.right - r.left;
      *column += tb->button_height;
    } else {
      *row += item->kind >= FN_TI_DROPDOWN ? tb->arrow_x + tb->arrow_width : tb->button_width;
      *column += tb->button_height;
    }
  }
}

void offset_rect(RECT& r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

// The row and offset a docked drop takes in the bar of its side.
void drop_place(FN_TOOLBAR* tb, FN_TOOLGROUP* dragged, HWND bar, uint16_t alignment, int* row, int* offset) {
  const bool across = alignment == FN_TB_TOP || alignment == FN_TB_BOTTOM;
  RECT drag = tb->drag_rect;
  MapWindowPoints(tb->frame, bar, (POINT*)&drag, 2);
  // The middle of the outline, measured across the rows, decides the row; the offset along the bar
  // is handled apart from it.
  const int middle = across ? (drag.top + drag.bottom) / 2 : (drag.left + drag.right) / 2;
  RECT client;
  GetClientRect(bar, &client);
  const int room = across ? client.right : client.bottom;
  const int first = *offset;
  // before is the nearest row the drop stands in front of, after the one it stands behind. In a
  // bar without groups these start values give row 0.
  int before = 1000, after = -1;
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(fn_tb_groups_of(bar))) {
    const RECT& r = g->bar->group_rect;
    const int s = across ? r.top : r.left, e = across ? r.bottom : r.right;
    // The quarter points of the group's thickness: for a group from 0 to 40 they are 10 and 30. A
    // middle below 10 goes before its row, 10 to 29 joins the row, and 30 or more goes behind it.
    const int q1 = (e + 3 * s) / 4, q3 = (s + 3 * e) / 4;
    if (middle < q1) {
      if (g->bar->row < before) before = g->bar->row;
    } else if (middle < q3) {
      before = after = g->bar->row;
      const int start = across ? r.left : r.top, end = across ? r.right : r.bottom;
      // The dragged group is left out so that it cannot push itself along its own row.
      if (g != dragged && start <= *offset) {
        *offset = end;
        if (*offset >= room) {
          // No room is left behind this group: before and after now differ, so the drop takes row
          // after + 1 with the offset it came with.
          before = 1000;
          *offset = first;
        }
      }
      break;
    } else if (g->bar->row > after) {
      after = g->bar->row;
    }
  }
  if (*offset < 0) *offset = 0;
  if (before == after) {
    *row = before;
    return;
  }
  // Between adjacent rows there is no free number, so the rows behind move up by one. With after =
  // 0 and before = 1, row 1 becomes 2 and the drop takes 1. With before = 3 and after = 1, row 2
  // is free and nothing moves.
  if (before == after + 1 || before == 0)
    for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(fn_tb_groups_of(bar)))
      if (g->bar->row > after) {
        ++g->bar->row;
        fn_tb_notify(tb, fn_tb_side_code(alignment), g->id, g->window);
      }
  *row = after + 1;
}

}  // namespace

void OBAPI FN_ToolBarDockArea(FN_TOOLBAR* tb, RECT* area) {
  *area = client_in_screen(tb->frame);
  // This edge stands only without a bottom bar; a bar there replaces it with its own top.
  area->bottom -= tb->bottom_reserve;
  if (HWND bar = fn_tb_bar_window(tb, FN_TB_LEFT)) area->left = client_in_screen(bar).right;
  if (HWND bar = fn_tb_bar_window(tb, FN_TB_TOP)) area->top = client_in_screen(bar).bottom;
  if (HWND bar = fn_tb_bar_window(tb, FN_TB_RIGHT)) area->right = client_in_screen(bar).left;
  if (HWND bar = fn_tb_bar_window(tb, FN_TB_BOTTOM)) area->bottom = client_in_screen(bar).top;
}

// Prepares what the later steps read. target_rects are in screen coordinates, while drag_shapes,
// drag_rect, drag_x and drag_y are in client coordinates of the frame.
void OBAPI FN_ToolBarDragBegin(FN_TOOLBAR* tb, FN_TOOLGROUP* g, int32_t x, int32_t y) {
  const RECT f = client_in_screen(tb->frame);
  RECT a;
  FN_ToolBarDockArea(tb, &a);
  const int w = tb->bar_width, h = tb->bar_height;
  RECT* t = tb->target_rects;
  // Each side's band runs from the frame's edge to one bar size inside the dock area, so a side
  // without a bar can be hit too. With the frame and the area both starting at 100 and h = 30, the
  // top band is 100 to 130.
  t[kTop - 1] = RECT{f.left, f.top, f.right, a.top + h};
  t[kBottom - 1] = RECT{f.left, a.bottom - h, f.right, f.bottom};
  // The left and right bands overlap the top and bottom ones in the corners, where top and bottom
  // win because they are tested first.
  t[kLeft - 1] = RECT{f.left, a.top, a.left + w, a.bottom};
  t[kRight - 1] = RECT{a.right - w, a.top, f.right, a.bottom};
  t[kFloating - 1] = RECT{t[kLeft - 1].right, t[kTop - 1].bottom, t[kRight - 1].left, t[kBottom - 1].top};
  int row, column;
  item_lengths(tb, g, &row, &column);
  POINT origin = {0, 0};
  MapWindowPoints(g->window, tb->frame, &origin, 1);
  const FN_TOOLBARDEF* d = g->bar;
  // Width in the low word, height in the high word, as FN_ToolBarFloatSize returns them. A stored
  // size counts only if both parts are set.
  uint32_t floating = d->float_width && d->float_height ? (uint32_t)(d->float_height << 16 | (uint16_t)d->float_width)
                                                        : FN_ToolBarFloatSize(tb, g, 0);
  tb->drag_shapes[0] = RECT{0, 0, row + 2 * (tb->separator_width + tb->margin), h};
  tb->drag_shapes[1] = RECT{0, 0, w, column + 2 * (tb->separator_height + tb->margin)};
  tb->drag_shapes[2] = RECT{0, 0, LOWORD(floating), HIWORD(floating)};
  for (RECT& shape : tb->drag_shapes) offset_rect(shape, origin.x, origin.y);
  // Kept in the pressed window's own coordinates, because FN_ToolBarDrop compares it with a point
  // that has not been converted.
  t_drag_start = POINT{x, y};
  POINT p = {x, y};
  MapWindowPoints(g->window, tb->frame, &p, 1);
  tb->drag_x = p.x;
  tb->drag_y = p.y;
  tb->drop_target = target_of(d->alignment);
  if (d->alignment == FN_TB_FLOATING) {
    tb->drag_rect = window_in_frame(tb, g->window);
  } else {
    tb->drag_rect = d->group_rect;
    MapWindowPoints(g->window, tb->frame, (POINT*)&tb->drag_rect, 2);
  }
  outline(tb);
}

void OBAPI FN_ToolBarDragMove(HWND window, int32_t x, int32_t y) {
  FN_TOOLBAR* tb = fn_tb_manager_of(window);
  if (!tb) return;
  // Erases the outline with the rectangle and target it was drawn with; only then may they change.
  outline(tb);
  POINT screen = {x, y};
  ClientToScreen(window, &screen);
  const int t = target_at(tb, screen);
  // Over no target the outline keeps its last shape and goes on following the pointer.
  if (t && t != tb->drop_target) {
    tb->drop_target = t;
    tb->drag_rect = tb->drag_shapes[t == kTop || t == kBottom ? 0 : t == kFloating ? 2 : 1];
    // Taking the centre as the old pointer position makes the shift below centre the new shape on
    // the pointer. A shape from 0 to 200 has drag_x 100; with the pointer at 350 it moves to 250
    // to 450.
    tb->drag_x = (tb->drag_rect.left + tb->drag_rect.right) / 2;
    tb->drag_y = (tb->drag_rect.top + tb->drag_rect.bottom) / 2;
  }
  POINT p = screen;
  ScreenToClient(tb->frame, &p);
  offset_rect(tb->drag_rect, p.x - tb->drag_x, p.y - tb->drag_y);
  tb->drag_x = p.x;
  tb->drag_y = p.y;
  outline(tb);
}

void OBAPI FN_ToolBarDrop(HWND window, int32_t x, int32_t y) {
  FN_TOOLBAR* tb = fn_tb_manager_of(window);
  FN_TOOLGROUP* g = tb ? FN_ToolGroupOf(tb, tb->current_group) : nullptr;
  if (!g) return;
  // Erased before the tests below, since a click or a drop outside the targets returns early.
  outline(tb);
  if (abs(x - t_drag_start.x) < GetSystemMetrics(SM_CXDRAG) && abs(y - t_drag_start.y) < GetSystemMetrics(SM_CYDRAG))
    return;  // too short to be a move
  POINT screen = {x, y};
  ClientToScreen(window, &screen);
  const int target = target_at(tb, screen);
  if (!target) {
    MessageBeep(0);
    return;
  }
  const RECT drag = tb->drag_rect;
  if (target == kFloating) {
    if (g->bar->alignment != FN_TB_FLOATING) {
      // The place goes into the definition first, because FN_ToolBarSizeFloat reads it from there.
      // The alignment is still a docked one, so FN_ToolBarFloatCreate leaves g->window alone and
      // FN_ToolGroupFloat makes the switch.
      g->bar->float_x = drag.left;
      g->bar->float_y = drag.top;
      g->bar->float_width = drag.right - drag.left;
      g->bar->float_height = drag.bottom - drag.top;
      if (HWND floating = FN_ToolBarFloatCreate(tb, g)) FN_ToolGroupFloat(tb, g, floating);
    } else {
      SetWindowPos(g->window, nullptr, drag.left, drag.top, drag.right - drag.left, drag.bottom - drag.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return;
  }
  const uint16_t alignment = alignment_of(target);
  RECT in_screen = drag;
  MapWindowPoints(tb->frame, nullptr, (POINT*)&in_screen, 2);
  const RECT& area = tb->target_rects[target - 1];
  const bool across = alignment == FN_TB_TOP || alignment == FN_TB_BOTTOM;
  int offset = across ? in_screen.left - area.left : in_screen.top - area.top;
  int row = 0;
  if (HWND bar = fn_tb_bar_window(tb, alignment))
    drop_place(tb, g, bar, alignment, &row, &offset);
  else if (offset < 0)
    offset = 0;
  FN_ToolGroupDock(tb, g, alignment, row, offset);
}

void OBAPI FN_ToolGroupFloat(FN_TOOLBAR* tb, FN_TOOLGROUP* g, HWND window) {
  // The group leaves its old window under its old alignment, by which hide_only chooses between
  // ending a floating window and ending an empty bar.
  if (g->window) FN_ToolGroupPlace(tb, nullptr, g, 0);
  g->window = window;
  g->bar->previous_alignment = g->bar->alignment;
  g->bar->alignment = FN_TB_FLOATING;
  FN_ToolBarSizeFloat(tb, g->id);
  ShowWindow(window, SW_SHOWNA);
  UpdateWindow(window);
  fn_tb_notify(tb, FN_TBN_FLOATED, g->id, window);
  fn_tb_frame_resized(tb, tb->notify);
}

void OBAPI FN_ToolGroupDock(FN_TOOLBAR* tb, FN_TOOLGROUP* g, uint16_t alignment, int32_t row, int32_t offset) {
  // Read before the group is taken out, which clears g->window. A group that is not shown only
  // gets its definition changed.
  const bool shown = g->window != nullptr;
  if (shown) FN_ToolGroupPlace(tb, nullptr, g, 0);
  g->bar->alignment = alignment;
  g->bar->row = row;
  g->bar->offset = offset;
  // In a visible frame this can still change the row and offset just stored, when fit_into_row
  // finds the place taken.
  if (shown) FN_ToolGroupPlace(tb, g, nullptr, 0);
  fn_tb_notify(tb, fn_tb_side_code(alignment), g->id, g->window);
  fn_tb_frame_resized(tb, tb->frame);
}
