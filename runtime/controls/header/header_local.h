// The header control's object and the pieces its window procedure,
// painting and mouse handling share.
#ifndef KV_CONTROLS_HEADER_LOCAL_H
#define KV_CONTROLS_HEADER_LOCAL_H

#include <windows.h>

#include <commctrl.h>

#include "controls/own/own_life.h"

struct KV_HDITEM {
  HDITEMA item;  // pszText is an owned copy or null; hbm is not owned
  RECT rect;     // client coordinates, from the last layout
};

struct KV_HEADER {
  HWND window;
  DWORD style;
  COLORREF background;
  HFONT font;
  int layout_needed;
  int active;         // the item tracked or pressed
  int tracking;
  int line_x;         // the tracking line last drawn, -1 none
  int pressed;
  int shown_pressed;
  RECT client;
  int count, capacity;
  KV_HDITEM* items;
  int button;         // the button of the press being tracked: 0 left, 1 right, 2 middle
  OwnLife life;  // its messages being handled, and a destruction during them
};

inline KV_HEADER* hd_object(HWND window) { return (KV_HEADER*)GetWindowLongA(window, 0); }

void hd_layout(KV_HEADER* hd);
void hd_paint(KV_HEADER* hd);
void hd_draw_item(KV_HEADER* hd, HDC dc, int index, bool pressed);
void hd_redraw_item(KV_HEADER* hd, int index, bool pressed);
// HHT_ flags of the client point and the item it names (-1 none).
UINT hd_hit(KV_HEADER* hd, POINT at, int* item);
// Sends a header notification about item with the button; record may be null.
LRESULT hd_notify(KV_HEADER* hd, UINT code, int item, int button, HDITEMA* record);
LRESULT hd_mouse(KV_HEADER* hd, UINT message, WPARAM wparam, LPARAM lparam);
// The cursor over a divider or an open divider; null elsewhere.
HCURSOR hd_cursor(KV_HEADER* hd, POINT at);
#endif
