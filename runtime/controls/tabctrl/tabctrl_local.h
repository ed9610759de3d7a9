// The tab control's object and tabs, shared by its message, layout, paint
// and input files.
#ifndef KV_CONTROLS_TABCTRL_LOCAL_H
#define KV_CONTROLS_TABCTRL_LOCAL_H

#include <windows.h>

#include "kvimagelist.h"
#include "controls/api/kvtabctrl.h"

struct TabControl;

struct TabItem {
  TabControl* owner;
  int own_page, own_tab, own_text;
  int disabled;
  int visible;
  COLORREF page_color, tab_color, text_color;
  int image;       // into the image list, -1 none
  HBITMAP bitmap;  // 0 none; before the image
  RECT rect;       // client coordinates
  int picture_width, picture_height;
  int label_width, label_height;
  int length, thickness;  // along and across the row
  char* label;
  char* tip;
  int row;
  LPARAM data;
};

// Positions of the tabs.
enum TabPosition { kTabLeft, kTabTop, kTabRight, kTabBottom, kTabLeftRight, kTabTopBottom };
// Layout modes: full, after scrolling, after a selection change.
enum TabLayoutMode { kLayoutFull = 0, kLayoutScrolled = 2, kLayoutSelected = 3 };
// The arrow bitmaps: forward normal and pressed, back normal and pressed.
enum TabArrow { kForward, kForwardPressed, kBack, kBackPressed };

struct TabControl {
  HWND window;
  DWORD style;
  int position;
  COLORREF background, tab_color, text_color;
  HFONT font;
  LOGFONTA normal, selected_font;
  int redraw;
  int count, selected, focus, rows, selected_row, item_extra;
  int fixed, fixed_width, fixed_height;
  int pad_along, pad_across;
  int band[4];  // left, top, right, bottom
  RECT client;
  int scrolling, first;
  RECT forward, back;
  HBITMAP arrows[4];
  int forward_pressed, back_pressed, drawn_pressed;
  UINT_PTR timer;
  int skip_tick;
  TabItem** items;
  int capacity;
  KV_IMAGELIST images;
  HWND tooltip;
  int tools;  // tooltip tools added, ids 0 to tools - 1
};

constexpr UINT_PTR kArrowTimer = 1000;
constexpr UINT kArrowRepeat = 125;

// Positions whose rows run down the client area.
inline bool tab_vertical(const TabControl* tc) {
  return tc->position == kTabLeft || tc->position == kTabRight || tc->position == kTabLeftRight;
}
// Whether labels are drawn turned, and the escapement of the labels.
bool tab_rotated(const TabControl* tc);
int tab_escapement(const TabControl* tc);
// Escapement of a tab of position 4 on the right side.
int tab_far_escapement(const TabControl* tc, const TabItem* it);
// Tabs after the selected one (or from it on) on the far side of
// positions 4 and 5.
bool tab_on_far_side(const TabControl* tc, int index);

// Layout and its parts (tabctrl_layout.cpp).
void tab_layout(TabControl* tc, int mode);
void tab_invalidate_bands(TabControl* tc);
void tab_remove_tools(TabControl* tc);
void tab_add_tools(TabControl* tc);

// Where picture and label of a tab sit: the rectangles in client
// coordinates, and the reference point of each label line.
struct TabContent {
  RECT picture;
  RECT label;
  int escapement;
};
TabContent tab_content(const TabControl* tc, int index);
// The tab under a client point (-1 none) and the TCHT_ flags.
int tab_hit_test(const TabControl* tc, POINT at, UINT* flags);

// Painting (tabctrl_paint.cpp).
void tab_paint(TabControl* tc);
void tab_redraw_arrow(TabControl* tc, const RECT& arrow);

// Selection, mouse, keyboard and tips (tabctrl_input.cpp).
int tab_select(TabControl* tc, int index, bool notify);
LRESULT tab_notify(TabControl* tc, UINT code);
LRESULT tab_mouse(TabControl* tc, UINT message, WPARAM wparam, LPARAM lparam);
void tab_release_arrow(TabControl* tc, bool release_capture);
void tab_timer(TabControl* tc);
void tab_key(TabControl* tc, WPARAM key, LPARAM flags);
LRESULT tab_tip_request(TabControl* tc, NMHDR* head);

// A font from a LOGFONT, deleted by the caller.
HFONT tab_make_font(const LOGFONTA& lf, int escapement);

#endif
