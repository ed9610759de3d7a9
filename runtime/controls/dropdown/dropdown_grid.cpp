// The popup of the command grid and of the palette: a grid of toolbar
// buttons, each a command id (its text from the string resources, or the
// palette entry's caption) or an existing toolbar item. The pointer makes
// an entry hot; a press tracks across enabled entries with WM_MENUSELECT,
// and a release over one changes the drop-down item, posts the command to
// the group window and closes the drop-down.
#include <commctrl.h>

#include <cstring>

#include "dropdown_local.h"
#include "shell/api/fntoolbar.h"
#include "controls/api/kvshr.h"
#include "osdraw.h"

namespace kvdd {
namespace {

constexpr int kTextMax = 39;

uint16_t command_of(const DropDownData* d, int i) { return d->items ? d->items[i]->command : d->commands[i]; }

// The string resource of a command id, from the module of its range.
void load_string(const DropDownData* d, UINT id, char* out, int size) {
  HINSTANCE module = id >= 600 && id <= 1256 ? d->own_strings : d->strings;
  if (LoadStringA(module, id, out, size) <= 0) out[0] = 0;
}
const char* after(const char* s, char c) {
  const char* p = strchr(s, c);
  return p ? p + 1 : s;
}
// At most max bytes of the text, terminated.
void copy_text(char* out, const char* text, int max) {
  const size_t n = strnlen(text, (size_t)max);
  memcpy(out, text, n);
  out[n] = 0;
}

// The button text of a command id: the string after its first line feed,
// else the string of the next id; at most 39 bytes.
void command_text(const DropDownData* d, uint16_t id, char out[kTextMax + 1]) {
  char s[256];
  load_string(d, id, s, sizeof s);
  if (s[0] != 0) return copy_text(out, after(s, '\n'), kTextMax);
  load_string(d, id + 1u, s, sizeof s);
  copy_text(out, s, kTextMax);
}
// The tip of a command id: after the first line feed, then after the first
// comma; else the part of the next id's string after its first comma.
void command_tip(const DropDownData* d, uint16_t id, char* out, int size) {
  char s[256];
  load_string(d, id, s, sizeof s);
  if (s[0] != 0)
    copy_text(out, after(after(s, '\n'), ','), size - 1);
  else {
    load_string(d, id + 1u, s, sizeof s);
    copy_text(out, after(s, ','), size - 1);
  }
}
// The entry's text as painted and given to the item.
void entry_text(const DropDownData* d, int i, char out[kTextMax + 1]) {
  if (d->kind == Kind::kPalette)
    copy_text(out, entry_caption(d, i), kTextMax);
  else
    command_text(d, command_of(d, i), out);
}

bool menu_grayed(const DropDownData* d, uint16_t command) {
  HMENU menu = table().frame_menu(d->toolbar);
  if (menu == nullptr) return false;
  const UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
  return state != (UINT)-1 && (state & (MF_GRAYED | MF_DISABLED)) != 0;
}
// The entries hit testing finds: not grayed in the frame's menu, and for a
// toolbar item not disabled itself.
bool hittable(const DropDownData* d, int i) {
  if (d->items && (d->items[i]->state & FN_TIS_DISABLED)) return false;
  return !menu_grayed(d, command_of(d, i));
}
// Disabled: by the menu, the command-state window or the toolbar's own
// state of the command.
bool disabled(const DropDownData* d, int i) {
  if (!hittable(d, i)) return true;
  const uint16_t command = command_of(d, i);
  if (HWND w = table().command_state_window(d->toolbar)) {
    DWORD state = 0;
    if (SendMessageA(w, KV_DD_COMMANDSTATE, command, (LPARAM)&state) >= 0 && (state & FN_TIS_DISABLED)) return true;
  }
  const int32_t own = table().item_get_state(d->toolbar, d->group, command);
  return own != -1 && (own & FN_TIS_DISABLED) != 0;
}

int hit(const DropDownData* d, LPARAM lparam) {
  const POINT p = {(short)LOWORD(lparam), (short)HIWORD(lparam)};
  for (int i = 0; i < d->count; ++i)
    if (PtInRect(&d->rects[i], p)) return hittable(d, i) ? i : -1;
  return -1;
}

void menu_select(const DropDownData* d, WORD command, WORD flags) {
  SendMessageA(d->group, WM_MENUSELECT, MAKEWPARAM(command, flags), 0);
}

void add_tips(DropDownData* d) {
  d->tips = table().tips_control(d->toolbar);
  if (d->tips == nullptr) return;
  KVSTG_SUBPOOL* sub = nullptr;
  KVSTG_POOL* pool = table().pool(d->toolbar, &sub);
  if (d->kind == Kind::kPalette && pool != nullptr && d->count > 0) d->tip_texts = new char*[d->count]();
  for (int i = 0; i < d->count; ++i) {
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    ti.hwnd = d->popup;
    ti.uId = command_of(d, i);
    ti.rect = d->rects[i];
    if (d->items)
      ti.lpszText = d->items[i]->text ? (LPSTR)after(d->items[i]->text, ',') : nullptr;
    else if (d->kind == Kind::kPalette)
      ti.lpszText = d->tip_texts ? (d->tip_texts[i] = kvstg_strdup(pool, entry_caption(d, i), sub))
                                 : (LPSTR)entry_caption(d, i);
    else
      ti.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(d->tips, TTM_ADDTOOLA, 0, (LPARAM)&ti);
  }
}
void remove_tips(DropDownData* d) {
  if (d->tips == nullptr) return;
  for (int i = 0; i < d->count; ++i) {
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    ti.hwnd = d->popup;
    ti.uId = command_of(d, i);
    SendMessageA(d->tips, TTM_DELTOOLA, 0, (LPARAM)&ti);
  }
  if (d->tip_texts != nullptr) {
    KVSTG_SUBPOOL* sub = nullptr;
    KVSTG_POOL* pool = table().pool(d->toolbar, &sub);
    for (int i = 0; i < d->count; ++i) kvstg_fee(pool, d->tip_texts[i]);
    delete[] d->tip_texts;
    d->tip_texts = nullptr;
  }
  d->tips = nullptr;
}

void paint_entry(const DropDownData* d, int i, HDC dc, HDC mem1, HDC mem2) {
  const RECT& r = d->rects[i];
  const bool off = disabled(d, i);
  if (d->items) {
    FN_TOOLITEM* item = d->items[i];
    const uint16_t saved = item->state;
    if (d->pressed == i) item->state |= FN_TIS_DOWN;
    table().paint_item(d->toolbar, item, dc, mem1, mem2);
    item->state = saved;
  } else {
    FN_TOOLITEM item = {};
    char text[kTextMax + 1];
    entry_text(d, i, text);
    item.command = command_of(d, i);
    item.x = r.left;
    item.y = r.top;
    item.width = r.right - r.left;
    item.height = r.bottom - r.top;
    item.state = (uint16_t)((d->pressed == i ? FN_TIS_DOWN : 0) | (off ? FN_TIS_DISABLED : 0));
    item.text = text;
    table().item_load(d->toolbar, &item, item.command);
    table().paint_item(d->toolbar, &item, dc, mem1, mem2);
    if (item.picture) DeleteObject(item.picture);
    if (item.down_picture) DeleteObject(item.down_picture);
  }
  if (d->hot_on && d->hot == i && !d->tracking && !off) osDrawEdge3D(dc, &r, OS_EDGE_RAISEDINNER, OS_SIDE_ALL);
}

void paint(DropDownData* d) {
  SetWindowPos(d->popup, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(d->popup, &ps);
  HDC mem1 = CreateCompatibleDC(dc), mem2 = CreateCompatibleDC(dc);
  for (int i = 0; i < d->count; ++i) {
    RECT meet;
    if (IntersectRect(&meet, &d->rects[i], &ps.rcPaint)) paint_entry(d, i, dc, mem1, mem2);
  }
  DeleteDC(mem1);
  DeleteDC(mem2);
  osDrawEdge3D(dc, &d->popup_rect, OS_EDGE_RAISEDINNER, OS_SIDE_ALL);
  EndPaint(d->popup, &ps);
}

// The choice of entry i: the drop-down item takes its command.
void choose(DropDownData* d, int i) {
  const uint16_t command = command_of(d, i);
  if (d->items) {
    table().item_set_item(d->toolbar, d->group, d->item_id, command, nullptr);
    return;
  }
  if (d->kind == Kind::kPalette) {
    KVSTG_SUBPOOL* sub = nullptr;
    KVSTG_POOL* pool = table().pool(d->toolbar, &sub);
    char* copy = pool ? kvstg_strdup(pool, entry_caption(d, i), sub) : nullptr;
    table().item_set_item(d->toolbar, d->group, d->item_id, command, copy ? copy : entry_caption(d, i));
    if (copy) kvstg_fee(pool, copy);
  } else {
    char text[kTextMax + 1];
    command_text(d, command, text);
    table().item_set_item(d->toolbar, d->group, d->item_id, command, text);
  }
  table().item_set_state(d->toolbar, d->group, d->item_id, 1);
}

void button_down(DropDownData* d, LPARAM lparam) {
  const int i = hit(d, lparam);
  if (i < 0 || disabled(d, i)) return;
  if (d->hot_on) set_hot(d, d->hot, false);
  d->pressed = i;
  d->tracking = 1;
  SetCapture(d->popup);
  redraw(d, i);
  menu_select(d, command_of(d, i), 0x8000);
}

void move(DropDownData* d, LPARAM lparam) {
  const int i = hit(d, lparam);
  if (d->tracking) {
    if (i < 0 || i == d->pressed || disabled(d, i)) return;
    redraw(d, d->pressed);
    d->pressed = i;
    redraw(d, i);
    menu_select(d, command_of(d, i), 0x8000);
  } else if (i >= 0 && (i != d->hot || !d->hot_on)) {
    set_hot(d, i, true);
  }
}

void button_up(DropDownData* d, LPARAM lparam) {
  const bool held = release_button(d);
  if (held) menu_select(d, 0, 0xFFFF);
  const int i = hit(d, lparam);
  redraw(d, d->pressed);
  d->pressed = -1;
  const bool chosen = held && i >= 0 && !disabled(d, i);
  if (chosen) choose(d, i);
  PostMessageA(d->holder, WM_CLOSE, 0, 0);
  if (chosen) PostMessageA(d->group, WM_COMMAND, command_of(d, i), 0);
}

void need_text(DropDownData* d, NMTTDISPINFOA* info) {
  command_tip(d, (uint16_t)info->hdr.idFrom, info->szText, sizeof info->szText);
  info->lpszText = info->szText;
}

}  // namespace

void lay_out_entries(DropDownData* d) {
  const uint32_t size = table().item_extents(d->toolbar);
  const int w = LOWORD(size), h = HIWORD(size);
  delete[] d->rects;
  d->rects = new RECT[d->count > 0 ? d->count : 1];
  for (int i = 0; i < d->count; ++i) {
    const int x = 2 + i % d->columns * w, y = 2 + i / d->columns * h;
    d->rects[i] = RECT{x, y, x + w, y + h};
    if (d->items) {
      d->items[i]->x = x;
      d->items[i]->y = y;
      d->items[i]->width = w;
      d->items[i]->height = h;
    }
  }
  const int rows = (d->count + d->columns - 1) / d->columns;
  d->popup_rect = RECT{0, 0, d->columns * w + 4, rows * h + 4};
}

LRESULT entries_popup_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DropDownData* d = data_of(window);
  if (d != nullptr && d->tips != nullptr && message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
    MSG m = {window, message, wparam, lparam, (DWORD)GetMessageTime(), {}};
    GetCursorPos(&m.pt);
    SendMessageA(d->tips, TTM_RELAYEVENT, 0, (LPARAM)&m);
  }
  switch (message) {
    case WM_NCCREATE:
      kvdd::attach_popup(window, (const CREATESTRUCTA*)lparam);
      break;
    case WM_CREATE:
      if (d->kind == Kind::kPalette) read_palette(d);
      lay_out_entries(d);
      add_tips(d);
      show_popup(d);
      return 0;
    case WM_DESTROY:
      KillTimer(window, kHotTimer);
      remove_tips(d);
      return 0;
    case WM_NCDESTROY: SetWindowLongA(window, 0, 0); break;
    case WM_PAINT: paint(d); return 0;
    case WM_MOUSEMOVE: move(d, lparam); return 0;
    case WM_LBUTTONDOWN: button_down(d, lparam); return 0;
    case WM_LBUTTONUP: button_up(d, lparam); return 0;
    case WM_TIMER:
      if (wparam == kHotTimer) hot_tick(d);
      return 0;
    case WM_NOTIFY: {
      NMHDR* head = (NMHDR*)lparam;
      if (head->code == TTN_NEEDTEXTA && d->kind == Kind::kGrid) need_text(d, (NMTTDISPINFOA*)head);
      return 0;
    }
    default: break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace kvdd
