// The image browser: one toolbar button per stock picture, laid out once
// in rows that fill the window's width, scrolled by rows. A button is
// drawn by the toolbar's button painter: its face, normal or pressed, and
// the picture at the toolbar's offset, one pixel further in when pressed.
#include <string.h>

#include <algorithm>

#include "shell/api/fnpictable.h"
#include "kvcrt.h"
#include "controls/api/shimagebrowser.h"
#include "shwinui.h"

namespace {

// Bounds the fixed array below; pictures beyond this many get no button.
constexpr int kMaxItems = 500;
constexpr int kEagerPictures = 25;  // pictures fetched at layout; the others when first drawn

struct Item {
  int32_t pressed;
  HBITMAP picture;
  int32_t row;
  RECT rect;  // unscrolled client coordinates
};

// One pool block per window, found through the window's property and freed on WM_NCDESTROY.
struct ShImageBrowser {
  KVSTG_POOL* pool;
  FN_TOOLBAR* toolbar;
  void* cache;
  int32_t rows, visible_rows;
  int32_t item_width, item_height;
  int32_t pitch, margin, spacing;
  int32_t pressed, selected;
  Item items[kMaxItems];
  int32_t count;
  RECT visible;  // the client rectangle moved by the scroll offset
};

const FN_PICTURE_TABLE& table() { return *FN_PictureTable(); }

// The highest first row: 10 rows with 4 in view give 6, and 0 when all of them fit.
int scroll_limit(const ShImageBrowser* b) { return std::max(b->rows - b->visible_rows, 0); }

// Item rectangles stay where layout put them; scrolling moves b->visible alone, and this turns one
// into the other.
RECT scrolled(const ShImageBrowser* b, const Item& item) {
  RECT r = item.rect;
  OffsetRect(&r, -b->visible.left, -b->visible.top);
  return r;
}

// Draws item i, pressed or normal, when it shows.
void draw_item(ShImageBrowser* b, HWND window, HDC dc, int i, bool pressed) {
  Item& item = b->items[i];
  // Comes before the visibility test, so an item out of view gets its picture here too.
  if (!item.picture) item.picture = table().create_bitmap(b->cache, window, table().bitmap_name(i));
  RECT seen;
  if (!IntersectRect(&seen, &item.rect, &b->visible)) return;
  // A button partly left of the window is cut at its edge by the window's
  // device context.
  const RECT r = scrolled(b, item);
  table().draw_button(b->toolbar, dc, r.left, r.top, item.picture, pressed ? 1 : 0);
}

// Accepts -1, so callers can pass b->selected without checking that there is a selection.
void draw_now(ShImageBrowser* b, HWND window, int i, bool pressed) {
  if (i < 0 || i >= b->count) return;
  HDC dc = GetDC(window);
  draw_item(b, window, dc, i, pressed);
  ReleaseDC(window, dc);
}

int item_at(const ShImageBrowser* b, POINT p) {
  for (int i = 0; i < b->count; ++i) {
    const RECT r = scrolled(b, b->items[i]);
    if (PtInRect(&r, p)) return i;
  }
  return -1;
}

// The scroll bar holds the current row and b->visible the matching pixel offset; both must change
// together. With a pitch of 28, going from row 2 to row 5 moves the view by 84 pixels.
void scroll_to(ShImageBrowser* b, HWND window, int row) {
  row = std::clamp(row, 0, scroll_limit(b));
  const int now = GetScrollPos(window, SB_VERT);
  if (row == now) return;
  OffsetRect(&b->visible, 0, (row - now) * b->pitch);
  InvalidateRect(window, nullptr, FALSE);
  SetScrollPos(window, SB_VERT, row, TRUE);
  UpdateWindow(window);
}

void layout(ShImageBrowser* b, HWND window, const char* selected) {
  RECT client;
  GetClientRect(window, &client);
  int usable = client.right - b->margin;
  // Leaves room for a vertical bar that is not there yet; when it appears it narrows the client
  // area, and full rows would be cut.
  if (!(GetWindowLongA(window, GWL_STYLE) & WS_VSCROLL)) usable -= GetSystemMetrics(SM_CXVSCROLL);
  b->rows = 1;
  int x = b->margin, y = 0;
  for (int i = 0; i < kMaxItems; ++i) {
    const char* name = table().bitmap_name(i);
    if (!name) break;
    Item& item = b->items[i];
    item = Item{};
    if (selected && _stricmp(name, selected) == 0) b->selected = i;
    if (i < kEagerPictures) item.picture = table().create_bitmap(b->cache, window, name);
    // An item never starts a new row when it is the row's first.
    if (x + b->item_width > usable && x > b->margin) {
      y += b->pitch;
      x = b->margin;
      ++b->rows;
    }
    item.row = b->rows - 1;
    // Centres the button in its row: the pitch is 4 more than the height, so it starts 2 pixels
    // down.
    const int top = y + (b->pitch - b->item_height) / 2;
    item.rect = RECT{x, top, x + b->item_width, top + b->item_height};
    x += b->item_width + b->spacing;
    b->count = i + 1;
  }
  // A last partial row counts once a button's height of it is left. With height 24 and pitch 28, a
  // client height of 108 is 3 rows and 24 over, hence 4.
  b->visible_rows = client.bottom / b->pitch + (client.bottom % b->pitch >= b->item_height ? 1 : 0);
  // Must precede the scroll below, because SetScrollPos limits the position to the range in force.
  SetScrollRange(window, SB_VERT, 0, scroll_limit(b), FALSE);
  // The selected row becomes the last one in view.
  if (b->selected >= 0)
    SendMessageA(window, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, std::max(b->items[b->selected].row - b->visible_rows + 1, 0)), 0);
}

void paint(ShImageBrowser* b, HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  int i = 0;
  // Items are stored in row order, so the first one below the view ends the loop; draw_item skips
  // those above it.
  for (; i < b->count && b->items[i].rect.top < b->visible.bottom; ++i)
    draw_item(b, window, dc, i, i == b->selected || b->items[i].pressed);
  if (i == b->count && b->count > 0) {
    // What lies right of the last item and below the last row.
    const Item& last = b->items[b->count - 1];
    const int row_top = last.row * b->pitch - b->visible.top, width = b->visible.right - b->visible.left;
    const RECT right{last.rect.right - b->visible.left, row_top, width, row_top + b->pitch};
    const RECT below{0, row_top + b->pitch, width, b->visible.bottom - b->visible.top};
    FillRect(dc, &right, GetSysColorBrush(COLOR_BTNFACE));
    FillRect(dc, &below, GetSysColorBrush(COLOR_BTNFACE));
  }
  EndPaint(window, &ps);
}

void vertical_scroll(ShImageBrowser* b, HWND window, WPARAM wparam) {
  const int now = GetScrollPos(window, SB_VERT);
  switch (LOWORD(wparam)) {
    case SB_LINEUP: scroll_to(b, window, now - 1); break;
    case SB_LINEDOWN: scroll_to(b, window, now + 1); break;
    case SB_PAGEUP: scroll_to(b, window, now - b->visible_rows); break;
    case SB_PAGEDOWN: scroll_to(b, window, now + b->visible_rows); break;
    case SB_THUMBTRACK: scroll_to(b, window, (int16_t)HIWORD(wparam)); break;
    default: break;
  }
}

// While another button is held the selected one is drawn normal, but b->selected stays unchanged
// so that button_up can bring it back.
void button_down(ShImageBrowser* b, HWND window, POINT p) {
  const int i = item_at(b, p);
  if (i < 0) return;
  b->items[i].pressed = 1;
  draw_now(b, window, i, true);
  if (b->selected != i) draw_now(b, window, b->selected, false);
  b->pressed = i;
  SetCapture(window);
}

void mouse_move(ShImageBrowser* b, HWND window, POINT p) {
  if (GetCapture() != window || b->pressed < 0) return;
  Item& item = b->items[b->pressed];
  const RECT r = scrolled(b, item);
  const int inside = PtInRect(&r, p) ? 1 : 0;
  // Redraws only when the mouse crosses the button's edge, not on each move.
  if (inside == item.pressed) return;
  item.pressed = inside;
  draw_now(b, window, b->pressed, inside);
}

void button_up(ShImageBrowser* b, HWND window, POINT p) {
  if (GetCapture() != window || b->pressed < 0) return;
  Item& item = b->items[b->pressed];
  const RECT r = scrolled(b, item);
  item.pressed = 0;
  if (PtInRect(&r, p)) {
    b->selected = b->pressed;
    draw_now(b, window, b->selected, true);
    // Posted, not sent, so the parent reacts after this method has finished with b. It is posted
    // even when the selected button is clicked again.
    PostMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), 1), (LPARAM)window);
  } else {
    // The order matters when the button is also the selected one: it is drawn normal, then
    // pressed, and so ends up looking selected.
    draw_now(b, window, b->pressed, false);
    draw_now(b, window, b->selected, true);
  }
  b->pressed = -1;
  ReleaseCapture();
}

// Pictures go first, since destroying them needs the cache pointer held in the block. Items never
// drawn may have none.
void release(ShImageBrowser* b) {
  for (int i = 0; i < b->count; ++i)
    if (b->items[i].picture) table().destroy_bitmap(b->cache, b->items[i].picture);
  kvstg_fee(b->pool, b);
}

POINT point_of(LPARAM lparam) { return POINT{(int16_t)LOWORD(lparam), (int16_t)HIWORD(lparam)}; }

}  // namespace

int32_t KVAPI shImageBrowserInit(KVSTG_POOL* pool, FN_TOOLBAR* toolbar, void* cache, HWND window,
                                 const char* selected) {
  auto* b = (ShImageBrowser*)kvstg_alc(pool, sizeof(ShImageBrowser), nullptr);
  if (!b) return 0;
  memset(b, 0, sizeof *b);
  b->pool = pool, b->toolbar = toolbar, b->cache = cache;
  // Width in the low half, height in the high half: 0x00180017 is 23 wide and 24 high.
  const uint32_t extents = table().item_extents(toolbar);
  b->item_width = (int32_t)(extents & 0xFFFF), b->item_height = (int32_t)(extents >> 16);
  b->pitch = b->item_height + 4, b->margin = 4, b->spacing = 0;
  // Zero would mean the first item, so the cleared block needs -1 here before layout looks at the
  // selection.
  b->pressed = b->selected = -1;
  GetClientRect(window, &b->visible);
  // Has to come before layout, which sends WM_VSCROLL to the window: its procedure finds b only
  // through this property.
  shPropSet(window, b);
  layout(b, window, selected);
  return 1;
}

LRESULT KVAPI shImageBrowserWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* b = (ShImageBrowser*)shPropGet(window);
  LRESULT answer = 0;
  bool handled = false;
  if (b) {
    switch (message) {
      case WM_VSCROLL: vertical_scroll(b, window, wparam); break;
      case WM_LBUTTONDOWN: button_down(b, window, point_of(lparam)); break;
      case WM_MOUSEMOVE: mouse_move(b, window, point_of(lparam)); break;
      case WM_LBUTTONUP: button_up(b, window, point_of(lparam)); break;
      case WM_PAINT:
        paint(b, window);
        handled = true;
        break;
      case WM_NCDESTROY: release(b); break;
      default: break;
    }
  }
  // Only WM_PAINT stops here; the other messages handled above still get the default processing. b
  // must not be used from here on, as WM_NCDESTROY has freed it.
  if (!handled) answer = DefWindowProcA(window, message, wparam, lparam);
  shPropRelease(window, message);
  return answer;
}

// Returns the length copied, cut to fit with its terminator: size 4 turns "Button" into "But" and
// gives 3. With no selection the text is empty and the answer 0.
int32_t KVAPI shImageBrowserGetSelectedText(HWND window, char* buffer, int32_t size) {
  if (!buffer || size < 1) return 0;
  memset(buffer, 0, (size_t)size);
  auto* b = (ShImageBrowser*)shPropGet(window);
  const char* name = b && b->selected >= 0 ? table().bitmap_name(b->selected) : nullptr;
  int32_t n = 0;
  if (name) {
    n = (int32_t)std::min(strlen(name), (size_t)size - 1);
    memcpy(buffer, name, (size_t)n);
  }
  // Pairs with the shPropGet above; name has already been copied out.
  if (b) shPropRelease(window, 0);
  return n;
}

int shImageBrowserRegister(HINSTANCE module) {
  WNDCLASSA c{};
  // Lets other modules in the process create the window by its class name.
  c.style = CS_GLOBALCLASS;
  c.lpfnWndProc = shImageBrowserWnd;
  c.hInstance = module;
  c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  c.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  c.lpszClassName = SH_IMAGEBROWSER_CLASS;
  return RegisterClassA(&c) != 0;
}

// Fails while a window of the class still exists.
int shImageBrowserUnregister(HINSTANCE module) { return UnregisterClassA(SH_IMAGEBROWSER_CLASS, module); }
