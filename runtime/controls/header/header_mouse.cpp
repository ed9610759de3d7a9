// The header under the mouse: hit testing, pressing an item, tracking a
// divider with an XOR line, and the notifications of each.
#include <algorithm>

#include "controls/own/fit_ellipsis.h"
#include "header_local.h"

namespace {
// A divider reaches this many pixels left and right of an item's right edge, both ends included:
// for an edge at 50, x from 46 to 53.
constexpr int kDividerLeft = 4, kDividerRight = 3;

int button_of(UINT message) {
  switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return 1;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      return 2;
    default:
      return 0;
  }
}

// NM_ codes carry no item or button, so a bare NMHDR is enough; the parent's answer is dropped.
void notify_plain(KV_HEADER* hd, UINT code) {
  NMHDR head = {hd->window, (UINT_PTR)GetDlgCtrlID(hd->window), code};
  SendMessageA(GetParent(hd->window), WM_NOTIFY, (WPARAM)(short)head.idFrom, (LPARAM)&head);
}

// Measured from the item's left edge and held at 0: for an item starting at 50, x = 40 gives 0,
// not -10.
int tracked_width(const KV_HEADER* hd, int x) { return std::max(0, x - (int)hd->items[hd->active].rect.left); }

void press(KV_HEADER* hd, POINT at, int button) {
  int item = -1;
  const UINT where = hd_hit(hd, at, &item);
  if (where & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
    HDITEMA record = {};
    record.mask = HDI_WIDTH;
    record.cxy = hd->items[item].item.cxy;
    // A nonzero answer refuses the drag. Capture and state are still untouched here, so the later
    // release finds nothing to end.
    if (hd_notify(hd, HDN_BEGINTRACKA, item, button, &record) != 0) return;
    SetCapture(hd->window);
    hd->tracking = 1;
    hd->active = item;
    // No line is on screen yet. XOR drawing at a stale x would paint a line instead of erasing
    // one.
    hd->line_x = -1;
    hd->button = button;
  } else if ((where & HHT_ONHEADER) && (hd->style & HDS_BUTTONS)) {
    SetCapture(hd->window);
    hd->pressed = 1;
    hd->shown_pressed = 1;
    hd->active = item;
    hd->button = button;
    hd_redraw_item(hd, item, true);
  }
}

// Starts neither a press nor tracking, so the button-up that follows sends just its plain click.
void double_click(KV_HEADER* hd, POINT at, int button) {
  if (button == 0) notify_plain(hd, NM_DBLCLK);
  if (button == 1) notify_plain(hd, NM_RDBLCLK);
  int item = -1;
  const UINT where = hd_hit(hd, at, &item);
  hd_notify(hd, (where & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) ? HDN_DIVIDERDBLCLICKA : HDN_ITEMDBLCLICKA, item, button,
            nullptr);
}

void move(KV_HEADER* hd, POINT at) {
  if (hd->tracking && at.x != hd->line_x) {
    // Drawing the same XOR line twice restores the pixels, so the old line goes before the new one
    // is drawn.
    if (hd->line_x != -1) xor_line(hd->window, hd->line_x, hd->client.top, hd->client.bottom);
    xor_line(hd->window, at.x, hd->client.top, hd->client.bottom);
    hd->line_x = at.x;
    HDITEMA record = {};
    record.mask = HDI_WIDTH;
    record.cxy = tracked_width(hd, at.x);
    hd_notify(hd, HDN_TRACKA, hd->active, hd->button, &record);
  } else if (hd->pressed) {
    int item = -1;
    // Only the item first pressed counts; being over a neighbour is the same as being outside.
    const bool over = (hd_hit(hd, at, &item) & HHT_ONHEADER) && item == hd->active;
    if (over != (hd->shown_pressed != 0)) {
      hd->shown_pressed = over;
      hd_redraw_item(hd, hd->active, over);
    }
  }
}

void release(KV_HEADER* hd, POINT at, int button) {
  if (hd->tracking) {
    hd->tracking = 0;
    ReleaseCapture();
    // Erased before the parent is told, since its handler may draw or read the header.
    if (hd->line_x != -1) xor_line(hd->window, hd->line_x, hd->client.top, hd->client.bottom);
    hd->line_x = -1;
    HDITEMA record = {};
    record.mask = HDI_WIDTH;
    record.cxy = tracked_width(hd, at.x);
    hd_notify(hd, HDN_ENDTRACKA, hd->active, hd->button, &record);
    if (hd_notify(hd, HDN_ITEMCHANGINGA, hd->active, hd->button, &record) == 0) {
      hd->items[hd->active].item.cxy = record.cxy;
      // The rectangles are stale from here on; hit testing, painting and redrawing each run
      // hd_layout first when this is set.
      hd->layout_needed = 1;
      InvalidateRect(hd->window, nullptr, TRUE);
      hd_notify(hd, HDN_ITEMCHANGEDA, hd->active, hd->button, &record);
    }
  } else if (hd->pressed) {
    hd->pressed = 0;
    if (hd->shown_pressed) {
      hd->shown_pressed = 0;
      hd_redraw_item(hd, hd->active, false);
    }
    ReleaseCapture();
    // Sent wherever the mouse is released; shown_pressed affects drawing alone.
    hd_notify(hd, HDN_ITEMCLICKA, hd->active, hd->button, nullptr);
  }
  if (button == 1) notify_plain(hd, NM_RCLICK);
  if (button == 0) notify_plain(hd, NM_CLICK);
}
}  // namespace

UINT hd_hit(KV_HEADER* hd, POINT at, int* item) {
  *item = -1;
  UINT outside = 0;
  if (at.x < hd->client.left) outside |= HHT_TOLEFT;
  if (at.x >= hd->client.right) outside |= HHT_TORIGHT;
  if (at.y < hd->client.top) outside |= HHT_ABOVE;
  if (at.y >= hd->client.bottom) outside |= HHT_BELOW;
  if (outside != 0) return outside;
  if (hd->layout_needed) hd_layout(hd);
  // Zero-width items come first, or the loop below would give their spot to the item on their
  // left. Going backwards picks the last of several hidden items sharing an edge.
  for (int i = hd->count - 1; i >= 0; --i) {
    const RECT& r = hd->items[i].rect;
    if (hd->items[i].item.cxy == 0 && at.x >= r.right && at.x <= r.right + kDividerRight) {
      *item = i;
      return HHT_ONDIVOPEN;
    }
  }
  // The lower index wins where ranges overlap: with an edge at 50, x = 52 is the left item's
  // divider although it lies inside the next item.
  for (int i = 0; i < hd->count; ++i) {
    const RECT& r = hd->items[i].rect;
    if (at.x >= r.right - kDividerLeft && at.x <= r.right + kDividerRight) {
      *item = i;
      return HHT_ONDIVIDER;
    }
    if (PtInRect(&r, at)) {
      *item = i;
      return HHT_ONHEADER;
    }
  }
  return HHT_NOWHERE;
}

LRESULT hd_mouse(KV_HEADER* hd, UINT message, WPARAM, LPARAM lparam) {
  // The casts keep the sign: under capture the mouse can be left of or above the client area.
  const POINT at = {(short)LOWORD(lparam), (short)HIWORD(lparam)};
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      press(hd, at, button_of(message));
      break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      double_click(hd, at, button_of(message));
      break;
    case WM_MOUSEMOVE:
      move(hd, at);
      break;
    default:
      release(hd, at, button_of(message));
      break;
  }
  return 0;
}
