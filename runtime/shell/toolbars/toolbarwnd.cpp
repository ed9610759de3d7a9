// The window procedures of fixed bars (the docked groups of one side of the
// frame) and of floating toolbars (one group in a small window of its own).
#include "shell/api/fntoolbar.h"
#include "shell/api/fnwndprocs.h"
#include "controls/api/kvshr.h"
#include "toolbar_local.h"

namespace {

// WM_CREATE of both: the manager from the creation parameter, a new empty
// group list.
void create(HWND window, const CREATESTRUCTA* cs) {
  // Until both window longs are set here, the window has neither manager nor groups. Messages sent
  // during creation can arrive earlier, so the other handlers test for null.
  FN_TOOLBAR* tb = (FN_TOOLBAR*)cs->lpCreateParams;
  SetWindowLongA(window, FN_TB_LONG_MANAGER, (LONG)(uintptr_t)tb);
  SetWindowLongA(window, FN_TB_LONG_GROUPS, (LONG)(uintptr_t)shlist_new(tb->pool, tb->sub));
}

void paint(HWND window) {
  // Sizing runs before BeginPaint, so that whatever it invalidates still belongs to this paint.
  // BeginPaint is reached even without a manager, because an update region that is never validated
  // keeps bringing WM_PAINT back.
  if (FN_TOOLBAR* tb = fn_tb_manager_of(window)) FN_ToolBarSize(tb, FN_TBL_INVALIDATE | FN_TBL_IF_PENDING);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  FN_ToolBarPaint(window, dc, 0);
  EndPaint(window, &ps);
}

FN_TOOLGROUP* floating_group(HWND window) {
  SH_LIST* groups = fn_tb_groups_of(window);
  return groups && groups->first ? (FN_TOOLGROUP*)groups->first->item : nullptr;
}

// The items of a floating group in rows across its client area.
void place_floating_items(FN_TOOLBAR* tb, FN_TOOLGROUP* g, HWND window) {
  RECT client;
  GetClientRect(window, &client);
  // Tips carry the items' rectangles, so the old ones go before the items move and new ones are
  // added once all positions are set.
  FN_ToolBarRemoveTips(tb, window);
  g->bar->group_rect = client;
  const int m = tb->vertical_indent, n = tb->horizontal_indent, limit = client.right - m;
  int x = m, y = n + 3;
  for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items)) {
    if (!item->visible || item->dropdown_parent) continue;
    const bool separator = fn_tb_is_separator(item);
    const bool drop_down = fn_tb_drop_down_kind(item);
    RECT control{};
    if (item->kind == FN_TI_CONTROL && item->control) GetWindowRect(item->control, &control);
    // The order of the cases counts: a drop-down item takes button plus arrow width, even if it
    // holds a control. Other controls keep the width of their window.
    int width = drop_down   ? tb->arrow_x + tb->arrow_width
                : separator ? tb->separator_width
                : item->control ? control.right - control.left
                            : tb->button_width;
    // With an indent of 4 and a client 100 wide the limit is 96, so an item 24 wide at x 80 would
    // end at 104 and starts the next row at x 4. A separator that wraps loses its width, so that
    // the new row begins at the margin.
    if (x + width > limit) {
      x = m;
      y += n + tb->button_height + 5;
      if (separator) width = 0;
    }
    item->x = x;
    item->y = y;
    item->width = width;
    item->height = tb->button_height;
    // Makes paint_arrow draw the arrow as its own part beside the button, and keeps
    // FN_ToolBarPaintItem from drawing over controls.
    item->has_arrow = 1;
    x += width;
    if (item->kind == FN_TI_CONTROL && item->control) {
      // Moved to its place (lowered to the middle of the row when lower
      // than a button), not sized.
      const int h = control.bottom - control.top;
      // A control 20 high in a row of 24 is lowered by 2. The point is then mapped from this
      // window to the frame, whose coordinates SetWindowPos is given.
      POINT at = {item->x, item->y + (h < tb->button_height ? (tb->button_height - h) / 2 : 0)};
      MapWindowPoints(window, tb->frame, &at, 1);
      SetWindowPos(item->control, HWND_TOP, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
      UpdateWindow(item->control);
    }
  }
  // The positions are now current, so the pending layout mark is cleared.
  g->flags &= (uint16_t)~FN_TGF_LAYOUT;
  FN_ToolBarAddTips(tb, window);
}

// The entry kind of a context-menu command, for code 111.
uint16_t entry_kind(UINT id) {
  if (!id) return 0;
  if (id >= 300 && id <= 304) return 2;
  switch (id) {
    case 305: return 4;
    case 306: return 6;
    case 307: return 3;
    case 308: return 5;
    default: return 1;  // a toolbar's own entry
  }
}

// A command of the context menu: sides, customising, a new toolbar, or a
// group's id whose visibility flips.
void context_command(HWND window, UINT id) {
  // The ids 300 to 304 carry the side as their distance from 300, so 303 moves the current group
  // to side 3. The text and tips entries flip the present mode. An id that matches no group is
  // ignored.
  FN_TOOLBAR* tb = fn_tb_manager_of(window);
  if (!tb) return;
  if (id >= 300 && id <= 304) {
    FN_ToolGroupMove(tb, tb->current_group, (uint16_t)(id - 300));
  } else if (id == 307) {
    fn_tb_notify(tb, 109, tb->current_group, window);
  } else if (id == 308) {
    fn_tb_notify(tb, 114, 0, window);
  } else if (id == 305) {
    FN_ToolBarShowText(tb, !FN_ToolBarTextMode(tb));
  } else if (id == 306) {
    FN_ToolBarShowTips(tb, !FN_ToolBarTipsMode(tb));
  } else {
    if (FN_TOOLGROUP* g = FN_ToolGroupOf(tb, (uint16_t)id)) FN_ToolGroupShow(tb, g->id, !g->bar->visible, 1);
  }
}

// The messages both procedures handle alike; true when handled.
bool common(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The window procedures call this before their own switch. True makes them return 0 at once;
  // false lets the message go on to their own cases and the default procedure, as the mouse button
  // messages do after FN_ToolBarMouse.
  switch (message) {
    case WM_COMMAND:
      // A command from a menu has an lparam of 0, while one from a control carries the control's
      // window handle.
      if (LOWORD(lparam)) {  // from an item control: the frame's
        if (FN_TOOLBAR* tb = fn_tb_manager_of(window)) SendMessageA(tb->notify, message, wparam, lparam);
      } else {
        context_command(window, LOWORD(wparam));
      }
      return true;
    case WM_MENUSELECT:
      if (FN_TOOLBAR* tb = fn_tb_manager_of(window)) fn_tb_notify(tb, 111, entry_kind(LOWORD(wparam)), window);
      return false;
    case WM_NOTIFY: fn_tb_tip_notify(window, (const NMHDR*)lparam); return true;
    case WM_CANCELMODE: fn_tb_cancel(window); return false;
    case WM_SYSCOLORCHANGE:  // the manager took the colours once for all its bars
      InvalidateRect(window, nullptr, TRUE);
      return true;
    case WM_TIMER: FN_ToolBarMouse(window, message, wparam, lparam); return true;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: FN_ToolBarMouse(window, message, wparam, lparam); return false;
    default: return false;
  }
}

// The old look's caption, drawn in the non-client strip the window keeps
// above its client area: a close box and the title bar, each outlined.
void draw_caption(FN_TOOLBAR* tb, HWND window) {
  const int c = tb->caption_height, b = tb->border_width, inset = tb->frame_width - b;
  RECT r;
  GetWindowRect(window, &r);
  // A window DC has its origin at the window's own corner, so the screen rectangle is turned into
  // one starting at the inset. caption_strip repeats this geometry and must stay in step, or
  // clicks miss what is drawn.
  r = RECT{inset, inset, r.right - r.left - inset, inset + c};
  HDC dc = GetWindowDC(window);
  HGDIOBJ old_brush = SelectObject(dc, GetSysColorBrush(COLOR_BTNFACE));
  Rectangle(dc, r.left, r.top, r.left + c, r.bottom);
  const int w = c * 6 / 10, h = c * 3 / 10;
  // For a caption 20 high the mark is 12 by 6. It is first inverted, then a white box of equal
  // size is drawn b pixels up and left, which leaves the inverted part showing as a shadow at the
  // right and bottom.
  RECT bar = {r.left + b + (c - 7) / 2, r.top + b + (c - 3) / 2, 0, 0};
  bar.right = bar.left + w;
  bar.bottom = bar.top + h;
  InvertRect(dc, &bar);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  Rectangle(dc, bar.left - b, bar.top - b, bar.right - b, bar.bottom - b);
  // The window's id slot holds the activation state, not an identifier; non-zero picks the active
  // caption colours.
  const bool active = GetWindowLongA(window, GWL_ID) != 0;
  SelectObject(dc, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  // Starts b pixels inside the close box, so that the two outlines share one edge.
  Rectangle(dc, r.left + c - b, r.top, r.right, r.bottom);
  char title[256] = "";
  GetWindowTextA(window, title, sizeof title);
  HGDIOBJ old_font = SelectObject(dc, tb->caption_font);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  SetBkMode(dc, TRANSPARENT);
  RECT text = {r.left + c - b, r.top, r.right, r.bottom};
  DrawTextA(dc, title, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old_font);
  SelectObject(dc, old_brush);
  ReleaseDC(window, dc);
}

// The caption strip of a floating window (window coordinates): its first
// square is the close box of the old look.
RECT caption_strip(FN_TOOLBAR* tb, HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  const int inset = tb->frame_width - tb->border_width;
  return RECT{inset, inset, r.right - r.left - inset, inset + tb->caption_height};
}

// The casts to short keep the sign: on a monitor left of the primary one, a low word of 0xFFF6
// means -10, not 65526.
POINT in_window(HWND window, LPARAM screen) {
  RECT r;
  GetWindowRect(window, &r);
  return POINT{(short)LOWORD(screen) - r.left, (short)HIWORD(screen) - r.top};
}

// 4096 over the caption (and the old look's close box), 0 elsewhere.
LRESULT caption_test(FN_TOOLBAR* tb, HWND window, LPARAM screen) {
  // The value 4096 is a hit code private to this window, which FN_ToolBarFloatWnd looks for on a
  // button press. In the new look the first square of the strip gives 0 instead.
  const RECT strip = caption_strip(tb, window);
  const POINT p = in_window(window, screen);
  if (!fn_tb_holds(strip, p)) return 0;
  const bool on_box = p.x < strip.left + tb->caption_height;
  return on_box && KVSHR_NewShell ? 0 : 4096;
}

void caption_press(FN_TOOLBAR* tb, FN_TOOLGROUP* g, HWND window, LPARAM screen) {
  // A press is ignored while any window of this thread holds the capture, so a running drag or
  // close-box press is not restarted.
  if (GetCapture()) return;
  const RECT strip = caption_strip(tb, window);
  const POINT p = in_window(window, screen);
  SetCapture(window);
  tb->current_group = g->id;
  if (!KVSHR_NewShell && p.x < strip.left + tb->caption_height) {
    // The special values in pressed_item tell a close-box press (0xFFFD) from a caption drag
    // (0xFFFE). Clearing close_box_down first makes the tracking call see a change and invert the
    // box at once.
    g->pressed_item = 0xFFFD;
    g->close_box_down = 0;
    fn_tb_track_close_box(tb, g, window, p);
    return;
  }
  fn_tb_notify(tb, 107, g->id, window);
  g->pressed_item = 0xFFFE;
  const int f = tb->frame_width, c = tb->caption_height, b = tb->border_width;
  // Turns window coordinates into client ones, which start f in and c + f - b down. With f 4, c 18
  // and b 1, the point (30, 10) becomes (26, -11).
  FN_ToolBarDragBegin(tb, g, p.x - f, p.y - (c + f - b));
}

}  // namespace

// Inverting twice restores the picture, so the box may be inverted only when the pointer crosses
// its edge; close_box_down remembers which state is on screen. The test uses the whole square, the
// inversion only its inside without the border.
void fn_tb_track_close_box(FN_TOOLBAR* tb, FN_TOOLGROUP* g, HWND window, POINT p) {
  const int inset = tb->frame_width - tb->border_width, c = tb->caption_height, b = tb->border_width;
  RECT box = {inset + b, inset + b, inset + c - b, inset + c - b};
  const bool over = fn_tb_holds(RECT{inset, inset, inset + c, inset + c}, p);
  if (over == (g->close_box_down != 0)) return;
  g->close_box_down = over;
  HDC dc = GetWindowDC(window);
  InvertRect(dc, &box);
  ReleaseDC(window, dc);
}

LRESULT CALLBACK FN_ToolBarFixedWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (common(window, message, wparam, lparam)) return 0;
  switch (message) {
    case WM_CREATE: create(window, (const CREATESTRUCTA*)lparam); return 0;
    case WM_PAINT: paint(window); return 0;
    default: return DefWindowProcA(window, message, wparam, lparam);
  }
}

LRESULT CALLBACK FN_ToolBarFloatWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Both may be null: during creation, or for the group when the list is empty. The cases below
  // test them before use.
  FN_TOOLBAR* tb = fn_tb_manager_of(window);
  FN_TOOLGROUP* g = floating_group(window);
  if (common(window, message, wparam, lparam)) return 0;
  switch (message) {
    case WM_CREATE: create(window, (const CREATESTRUCTA*)lparam); return 0;
    case WM_PAINT:
      // The caption follows the frame's activation.
      if (tb) SendMessageA(window, WM_NCACTIVATE, (WPARAM)(int16_t)GetWindowLongA(window, GWL_ID), 0);
      paint(window);
      return 0;
    // BeginPaint in paint() sends this message when the background needs erasing, so the items are
    // placed before FN_ToolBarPaint reads their positions. The default procedure then does the
    // erasing.
    case WM_ERASEBKGND:
      if (tb && g) place_floating_items(tb, g, window);
      break;
    case WM_GETMINMAXINFO:
      if (tb) {
        MINMAXINFO* mm = (MINMAXINFO*)lparam;
        const int f = tb->frame_width;
        // The smallest width leaves room for one button: with a frame of 4, an indent of 4 and a
        // button of 24 it is 8 + 8 + 24 = 40.
        mm->ptMinTrackSize.x = 2 * f + 2 * tb->vertical_indent + tb->button_width;
        mm->ptMinTrackSize.y = 2 * f + tb->caption_height / 2 + 2 * tb->horizontal_indent + tb->button_height;
      }
      return 0;
    case WM_WINDOWPOSCHANGING: {
      WINDOWPOS* pos = (WINDOWPOS*)lparam;
      // The proposed width alone decides: FN_ToolBarFloatSize returns the fitting width in the low
      // word and the height in the high word. Doing it here covers size changes made by code as
      // well as by the mouse.
      if (tb && g && !(pos->flags & SWP_NOSIZE)) {
        const uint32_t size = FN_ToolBarFloatSize(tb, g, pos->cx);
        pos->cx = LOWORD(size);
        pos->cy = HIWORD(size);
      }
      break;
    }
    case WM_WINDOWPOSCHANGED: {
      const WINDOWPOS* pos = (const WINDOWPOS*)lparam;
      // Skips changes that neither move nor size the window, such as a new z-order, and those made
      // while fn_tb_float_keeping_inside holds, so they do not replace the remembered place.
      if (tb && g && (pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) &&
          !fn_tb_float_keeping_inside(window)) {
        if (!(pos->flags & SWP_NOMOVE)) {
          g->bar->float_x = pos->x;
          g->bar->float_y = pos->y;
        }
        if (!(pos->flags & SWP_NOSIZE)) {
          g->bar->float_width = pos->cx;
          g->bar->float_height = pos->cy;
        }
        fn_tb_notify(tb, FN_TBN_FLOATED, g->id, window);
      }
      break;
    }
    case WM_SIZING:
      if (tb && g) {
        RECT* r = (RECT*)lparam;
        const uint32_t size = FN_ToolBarFloatSize(tb, g, r->right - r->left);
        const int w = LOWORD(size), h = HIWORD(size);
        // Only the dragged edge is moved and the opposite one stays put. Dragging a corner leaves
        // the rectangle as it is; WM_WINDOWPOSCHANGING fits it later.
        switch (wparam) {
          case WMSZ_RIGHT: r->right = r->left + w; break;
          case WMSZ_LEFT: r->left = r->right - w; break;
          case WMSZ_TOP: r->top = r->bottom - h; break;
          case WMSZ_BOTTOM: r->bottom = r->top + h; break;
          default: break;
        }
      }
      return 1;
    case WM_NCHITTEST: {
      // The old look's caption strip is plain border to the default test.
      const LRESULT hit = DefWindowProcA(window, message, wparam, lparam);
      const bool strip = hit == HTNOWHERE || hit == HTCAPTION || (hit == HTBORDER && !KVSHR_NewShell);
      return strip && tb ? caption_test(tb, window, lparam) : hit;
    }
    case WM_NCLBUTTONDOWN:
      // A press on any non-client part closes an open drop-down first, and the manager's reference
      // to it is then cleared.
      if (tb && tb->dropdown) {
        SendMessageA(tb->dropdown, WM_CLOSE, 0, 0);
        FN_ToolBarSetDropDown(tb, nullptr);
      }
      if (wparam != 4096) break;
      if (tb && g) caption_press(tb, g, window, lparam);
      return 0;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of wparam itself, so they are masked off before the
      // comparison. Returning here keeps the default procedure from closing the window;
      // fn_tb_toggle handles the request instead.
      if ((wparam & 0xFFF0) == SC_CLOSE && tb && g) {
        fn_tb_toggle(tb, g, 8);
        return 0;
      }
      break;
    case WM_NCPAINT:
    case WM_NCACTIVATE:
      if (!KVSHR_NewShell && tb) draw_caption(tb, window);
      break;
    case WM_NCCALCSIZE: {
      const LRESULT result = DefWindowProcA(window, message, wparam, lparam);
      // The old look draws its caption in the client area's top.
      if (!KVSHR_NewShell && tb) {
        // With wparam set, lparam points to a larger structure whose first rectangle is the one to
        // change; otherwise it is the rectangle itself. For a caption of 18 and a border of 1 the
        // client starts 17 lower, the offset caption_press allows for.
        RECT* client = wparam ? &((NCCALCSIZE_PARAMS*)lparam)->rgrc[0] : (RECT*)lparam;
        client->top += tb->caption_height - tb->border_width;
      }
      return result;
    }
    default: break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}
