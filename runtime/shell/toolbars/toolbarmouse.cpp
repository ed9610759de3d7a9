// The mouse of fixed and floating bars: pressing and clicking items, the
// hot item under a resting pointer, the start of a drag and cancelling.
#include <stdio.h>
#include <string.h>

#include "shell/api/fntoolbar.h"
#include "shell/attributes/rd_local.h"
#include "toolbar_local.h"

namespace {

// The hover state: one hot item a thread, over all its managers; its timer
// is timer 0 of its window.
struct Hover {
  FN_TOOLITEM* item;
  FN_TOOLGROUP* group;
  HWND window;
};
thread_local Hover t_hover;

const UINT kHoverMs = 300;

FN_TOOLITEM* item_at(FN_TOOLGROUP* g, POINT p) {
  for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items))
    if (item->visible && !item->dropdown_parent && !fn_tb_is_separator(item) &&
        fn_tb_holds(RECT{item->x, item->y, item->x + item->width, item->y + item->height}, p))
      return item;
  return nullptr;
}

FN_TOOLITEM* pressed(FN_TOOLGROUP* g) {
  for (FN_TOOLITEM* item : ListItems<FN_TOOLITEM>(g->items))
    if (item->command == g->pressed_item && !fn_tb_is_separator(item)) return item;
  return nullptr;
}

}  // namespace

void fn_tb_micro_help(FN_TOOLBAR* tb, const FN_TOOLITEM* item) {
  if (!tb->notify) return;
  const uint16_t command = item->current_command ? item->current_command : item->command;
  const UINT flags = item->menu ? GetMenuState(item->menu, command, MF_BYCOMMAND) & 0xFFFF : 0;
  SendMessageA(tb->notify, WM_MENUSELECT, MAKEWPARAM(command, flags | MF_MOUSESELECT), (LPARAM)item->menu);
}

void fn_tb_clear_micro_help(FN_TOOLBAR* tb) {
  if (tb->notify) SendMessageA(tb->notify, WM_MENUSELECT, 0xFFFF0000, 0);
}

void fn_tb_repaint_item(FN_TOOLBAR* tb, FN_TOOLITEM* item, HWND window) {
  if (!window || !IsWindow(window)) return;
  HDC dc = GetDC(window);
  HDC mem1 = CreateCompatibleDC(dc), mem2 = CreateCompatibleDC(dc);
  FN_ToolBarPaintItem(tb, item, dc, mem1, mem2);
  DeleteDC(mem1);
  DeleteDC(mem2);
  ReleaseDC(window, dc);
}

namespace {

void set_state(FN_TOOLBAR* tb, FN_TOOLITEM* item, uint16_t state, HWND window) {
  if (item->state == state) return;
  item->state = state;
  fn_tb_repaint_item(tb, item, window);
}

// The hot item, whichever manager it is of, loses its hot bit.
void release_hot() {
  Hover h = t_hover;
  if (!h.item) return;
  FN_TOOLBAR* tb = fn_tb_manager_of(IsWindow(h.window) ? h.window : nullptr);
  h.item->state &= (uint16_t)~FN_TIS_HOT;
  if (tb) fn_tb_repaint_item(tb, h.item, h.window);
  fn_tb_forget_hot(h.item);
}


// A client point of the window in window coordinates.
POINT window_point(HWND window, POINT client) {
  RECT r;
  GetWindowRect(window, &r);
  POINT screen = client;
  ClientToScreen(window, &screen);
  return POINT{screen.x - r.left, screen.y - r.top};
}

// The last group of the window whose band (its rows across the bar from
// its start on) holds the point.
FN_TOOLGROUP* band_group(HWND window, POINT p) {
  SH_LIST* groups = fn_tb_groups_of(window);
  if (!groups || !groups->first) return nullptr;
  if (groups->count == 1) return (FN_TOOLGROUP*)groups->first->item;
  RECT client;
  GetClientRect(window, &client);
  FN_TOOLGROUP* found = nullptr;
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(groups)) {
    const RECT& r = g->bar->group_rect;
    const bool across = g->bar->alignment != FN_TB_LEFT && g->bar->alignment != FN_TB_RIGHT;
    RECT band = across ? RECT{r.left, r.top, client.right, r.bottom} : RECT{r.left, r.top, r.right, client.bottom};
    if (fn_tb_holds(band, p)) found = g;
  }
  return found;
}

// A press that opens a drop-down item's list: on its arrow part, or
// anywhere on an item without one.
bool on_arrow(const FN_TOOLBAR* tb, const FN_TOOLITEM* item, POINT p) {
  if (!fn_tb_drop_down_kind(item)) return false;
  return !item->has_arrow || p.x >= item->x + tb->arrow_x;
}

bool choice_disabled(const FN_TOOLITEM* item) {
  return (item->state & FN_TIS_CHOICE_DISABLED) ||
         (item->current_choice && (item->current_choice->state & FN_TIS_DISABLED));
}

FN_TOOLGROUP* group_at(HWND window, POINT p) {
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(fn_tb_groups_of(window)))
    if (fn_tb_holds(g->bar->group_rect, p)) return g;
  return nullptr;
}

void press(FN_TOOLBAR* tb, FN_TOOLGROUP* g, HWND window, POINT p) {
  release_hot();  // a press ends the hover
  if (g->bar->alignment == FN_TB_FLOATING) {
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UpdateWindow(window);
  }
  if (FN_TOOLITEM* item = item_at(g, p)) {
    // The menu's scripts may have run: a button no longer down presses
    // nothing.
    const bool disabled = fn_tb_item_disabled(tb, item);
    if (!(GetKeyState(VK_LBUTTON) & 0x8000)) return;
    if (!disabled && on_arrow(tb, item, p)) {
      // A second press on the arrow closes the item's open list, whether
      // the list or its popup holds the focus.
      g->pressed_item = item->command;
      g->arrow_press = 1;
      const uint16_t down = item->has_arrow ? FN_TIS_ARROW_DOWN : FN_TIS_DOWN;
      set_state(tb, item, (uint16_t)((item->state & ~FN_TIS_HOT) | down), window);
      const bool own_open = tb->dropdown && tb->dropdown_item == item;
      FN_ToolBarCloseDropDown(tb);
      if (!own_open) FN_ToolItemDropDown(tb, g->id, item);
    } else if (!disabled && !choice_disabled(item)) {
      FN_ToolBarCloseDropDown(tb);
      g->pressed_item = item->command;
      g->arrow_press = 0;
      set_state(tb, item, (uint16_t)(item->state | FN_TIS_DOWN), window);
    } else {
      FN_ToolBarCloseDropDown(tb);
      g->pressed_item = 0xFFFF;
      MessageBeep(0);
    }
    fn_tb_micro_help(tb, item);
    SetCapture(window);
  } else if (fn_tb_user_control(tb)) {
    fn_tb_notify(tb, 107, g->id, window);
    SetCapture(window);
    g->pressed_item = 0xFFFE;
    FN_ToolBarDragBegin(tb, g, p.x, p.y);
  }
  tb->click_consumed = 0;
}

// The notifications of a click on a colour item (its colour) and on a font
// item (its font name and value), packed behind the header.
#pragma pack(push, 1)
struct ColourClick {
  NMHDR head;
  uint32_t colour;
};
struct FontClick {
  NMHDR head;
  char name[41];
  uint32_t value;
};
#pragma pack(pop)

// A click delivered to the notification window: a colour item tells its
// colour, then posts its command like a button; a font item only tells its
// font; a drop-down item posts its current command. False when the bar no
// longer belongs to the manager afterwards.
bool deliver_click(FN_TOOLBAR* tb, const FN_TOOLITEM* item, HWND window) {
  const uint16_t command = item->command;
  if (item->kind == FN_TI_COLOUR) {
    ColourClick note{{window, command, (UINT)-1001}, item->colour};
    SendMessageA(tb->notify, WM_NOTIFY, command, (LPARAM)&note);
  } else if (item->kind == FN_TI_FONT) {
    FontClick note{{window, command, (UINT)-601}, {}, item->font_value};
    memcpy(note.name, item->font_name, sizeof note.name);
    SendMessageA(tb->notify, WM_NOTIFY, command, (LPARAM)&note);
    return fn_tb_manager_of(window) == tb;
  }
  if (fn_tb_manager_of(window) != tb) return false;
  PostMessageA(tb->notify, WM_COMMAND, item->current_command ? item->current_command : command, 0);
  return true;
}

void release(FN_TOOLBAR* tb, FN_TOOLGROUP* g, HWND window, POINT p) {
  release_hot();
  if (GetCapture() != window) return;
  ReleaseCapture();
  const uint16_t was = g->pressed_item;
  FN_TOOLITEM* item = was < 0xFFFD ? pressed(g) : nullptr;
  g->pressed_item = 0xFFFF;
  if (was == 0xFFFE) {
    FN_ToolBarDrop(window, p.x, p.y);
    fn_tb_notify(tb, 108, g->id, window);
    return;
  }
  if (was == 0xFFFD) {
    const POINT at = window_point(window, p);
    fn_tb_track_close_box(tb, g, window, at);
    if (g->close_box_down) {
      fn_tb_track_close_box(tb, g, window, POINT{-1, -1});  // drawn up again
      fn_tb_toggle(tb, g, 8);
    }
    return;
  }
  if (item && item_at(g, p) == item && g->arrow_press) {
    // Releasing an arrow press on the arrow only lets the arrow up.
    if (on_arrow(tb, item, p)) {
      const uint16_t down = item->has_arrow ? FN_TIS_ARROW_DOWN : FN_TIS_DOWN;
      set_state(tb, item, (uint16_t)(item->state & ~down), window);
      tb->click_consumed = 1;
    }
  } else if (item && item_at(g, p) == item && !on_arrow(tb, item, p)) {
    if ((g->flags & FN_TGF_POP_UP) || item->kind == FN_TI_COLOUR)
      set_state(tb, item, (uint16_t)(item->state & ~FN_TIS_DOWN), window);
    tb->click_consumed = 1;
    if (!deliver_click(tb, item, window)) return;
  }
  if (!tb->click_consumed) fn_tb_clear_micro_help(tb);
}

// With the button down the pressed item shows down while the pointer is over it.
void track(FN_TOOLBAR* tb, FN_TOOLGROUP* g, HWND window, POINT p) {
  if (g->pressed_item == 0xFFFE) {
    FN_ToolBarDragMove(window, p.x, p.y);
    return;
  }
  if (g->pressed_item == 0xFFFD) {
    fn_tb_track_close_box(tb, g, window, window_point(window, p));
    return;
  }
  FN_TOOLITEM* item = g->pressed_item < 0xFFFD ? pressed(g) : nullptr;
  if (!item) return;
  const bool over = item_at(g, p) == item;
  set_state(tb, item, (uint16_t)(over ? item->state | FN_TIS_DOWN : item->state & ~FN_TIS_DOWN), window);
}

void hover(FN_TOOLBAR* tb, FN_TOOLGROUP* g, HWND window, POINT p) {
  FN_TOOLITEM* item = fn_tb_holds(g->bar->group_rect, p) ? item_at(g, p) : nullptr;
  if (!item) {
    release_hot();
    return;
  }
  if (item == t_hover.item) return;
  release_hot();
  if (fn_tb_item_disabled(tb, item)) {
    fn_tb_forget_hot(t_hover.item);
    return;
  }
  t_hover = Hover{item, g, window};
  SetTimer(window, 0, kHoverMs, nullptr);
  set_state(tb, item, (uint16_t)(item->state | FN_TIS_HOT), window);
}

// The application's toolbarpopmenutext, split at commas, names the context
// menu's entries 300 to 306 in order; the field keeps its text.
void popup_texts(const FN_TOOLBAR* tb, HMENU popup) {
  OB_OBJECT* application = fn_tb_application(tb);
  const char* texts = application ? fn_rd_text(tb->runtime, application, FN_TB_APP_POPMENU_TEXT) : nullptr;
  if (!texts || !*texts) return;
  for (UINT id = 300; id <= 306; ++id) {
    const char* end = strchr(texts, ',');
    const size_t n = end ? (size_t)(end - texts) : strlen(texts);
    char text[128];
    snprintf(text, sizeof text, "%.*s", (int)n, texts);
    ModifyMenuA(popup, id, MF_BYCOMMAND | MF_STRING, id, text);
    if (!end) break;
    texts = end + 1;
  }
}

// The context menu of a bar: one entry per shown group at the top (checked
// when visible), the group's side and the modes checked; tracked at the
// point, owned by the bar window, which gets the command chosen.
void context_menu(FN_TOOLBAR* tb, HWND window, POINT p) {
  HMENU popup = GetSubMenu(tb->context_menu, tb->flags & FN_TBF_CUSTOMISABLE ? 0 : 1);
  FN_TOOLGROUP* current = FN_ToolGroupOf(tb, tb->current_group);
  if (!popup || !current) return;
  UINT at = 0;
  for (FN_TOOLGROUP* g : ListItems<FN_TOOLGROUP>(tb->groups))
    if (g->active)
      InsertMenuA(popup, at++, MF_BYPOSITION | MF_STRING | (g->bar->visible ? MF_CHECKED : 0), g->id, g->bar->title);
  popup_texts(tb, popup);
  const UINT side = 300 + current->bar->alignment;
  CheckMenuItem(popup, side, MF_BYCOMMAND | MF_CHECKED);
  CheckMenuItem(popup, 305, MF_BYCOMMAND | (tb->flags & FN_TBF_TEXT ? MF_CHECKED : MF_UNCHECKED));
  CheckMenuItem(popup, 306, MF_BYCOMMAND | (tb->flags & FN_TBF_TIPS ? MF_CHECKED : MF_UNCHECKED));
  POINT screen = p;
  ClientToScreen(window, &screen);
  TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, window, nullptr);
  if (tb->tooltip) {
    MSG relayed = {window, WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y), 0, {0, 0}};
    SendMessageA(tb->tooltip, WM_USER + 7, 0, (LPARAM)&relayed);
  }
  while (at--) DeleteMenu(popup, 0, MF_BYPOSITION);
  CheckMenuItem(popup, side, MF_BYCOMMAND | MF_UNCHECKED);
}

}  // namespace

void fn_tb_forget_hot(const FN_TOOLITEM* item) {
  if (item && item != t_hover.item) return;
  t_hover.item = nullptr;
  t_hover.group = nullptr;
  t_hover.window = nullptr;
}

void fn_tb_release_hot() { release_hot(); }

void OBAPI FN_ToolBarMouse(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  FN_TOOLBAR* tb = fn_tb_manager_of(window);
  if (!tb) return;
  const POINT p = {(short)LOWORD(lparam), (short)HIWORD(lparam)};
  if (message == WM_TIMER) {
    if (wparam != 0) return;
    KillTimer(window, 0);
    RECT r;
    POINT cursor;
    GetCursorPos(&cursor);
    if (t_hover.window && IsWindow(t_hover.window) && fn_tb_manager_of(t_hover.window) &&
        GetWindowRect(t_hover.window, &r) && !fn_tb_holds(r, cursor))
      release_hot();
    return;
  }
  if (tb->tooltip) {
    MSG relayed = {window, message, wparam, lparam, 0, {0, 0}};
    SendMessageA(tb->tooltip, WM_USER + 7, 0, (LPARAM)&relayed);
  }
  const bool left_down = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
  const bool captured = GetCapture() == window;
  FN_TOOLGROUP* target;
  if ((captured && left_down) || message == WM_LBUTTONUP) {
    target = FN_ToolGroupOf(tb, tb->current_group);
  } else if ((target = group_at(window, p)) != nullptr) {
    tb->current_group = target->id;
  } else {
    release_hot();
    tb->current_group = 0xFFFF;
  }
  if (message == WM_RBUTTONDOWN) {
    if ((captured && left_down) || !fn_tb_user_control(tb) || (tb->flags & FN_TBF_FIXED_RECT)) return;
    if (FN_TOOLGROUP* band = band_group(window, p)) {
      tb->current_group = band->id;
      context_menu(tb, window, p);
    }
    return;
  }
  if (!target) {
    if (message == WM_LBUTTONDOWN) {
      if (FN_TOOLGROUP* band = band_group(window, p)) fn_tb_notify(tb, 107, band->id, window);
      tb->click_consumed = 0;
    }
    return;
  }
  switch (message) {
    case WM_LBUTTONDOWN: press(tb, target, window, p); break;
    case WM_LBUTTONUP: release(tb, target, window, p); break;
    case WM_LBUTTONDBLCLK: tb->click_consumed = 0; break;
    case WM_MOUSEMOVE:
      if (captured && left_down)
        track(tb, target, window, p);
      else if (!captured && !left_down)
        hover(tb, target, window, p);
      break;
    default: break;
  }
}

void fn_tb_cancel(HWND window) {
  FN_TOOLBAR* tb = fn_tb_manager_of(window);
  if (!tb || GetCapture() != window) return;
  ReleaseCapture();
  FN_TOOLGROUP* g = FN_ToolGroupOf(tb, tb->current_group);
  if (!g) return;
  tb->current_group = 0xFFFF;
  FN_TOOLITEM* item = g->pressed_item < 0xFFFD ? pressed(g) : nullptr;
  g->pressed_item = 0xFFFF;
  if (!item) return;
  set_state(tb, item, (uint16_t)(item->state & ~(FN_TIS_DOWN | FN_TIS_ARROW_DOWN)), window);
  fn_tb_clear_micro_help(tb);
}
