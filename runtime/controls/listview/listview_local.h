// The list view's object, its item and column records and the routines its
// parts share: items and columns, texts asked from the parent, layout,
// painting, scrolling and input.
#ifndef KV_CONTROLS_LISTVIEW_LOCAL_H
#define KV_CONTROLS_LISTVIEW_LOCAL_H

#include <windows.h>

#include <commctrl.h>

#include "kvimagelist.h"
#include "controls/api/kvlistview.h"
#include "controls/own/own_life.h"
#include "controls/own/own_search.h"

constexpr LONG kUnplaced = (LONG)0x80000000;
constexpr int kHeaderId = 1003, kEditId = 1002;
constexpr UINT_PTR kSearchTimer = 1000, kEditTimer = 1001;

struct KV_LVITEM {
  LVITEMA item;  // pszText: an owned copy, LPSTR_TEXTCALLBACKA or null
  POINT pos;     // top-left of the item's cell in icon-view units; kUnplaced both when not placed
  RECT icon, label, state;  // view coordinates
  int sized;                // the sizes are computed
};

struct KV_LVCOLUMN {
  UINT mask;
  int fmt;
  int width;
  char* title;
  int title_capacity;
  int sub_item;
  char** texts;  // one per item slot: an owned copy, LPSTR_TEXTCALLBACKA or null (no text)
  int length;
};

struct KV_LISTVIEW {
  HWND window;
  DWORD style;
  COLORREF background;
  HBRUSH background_brush;
  COLORREF text_colour, text_background;
  HFONT font;
  int redraw, layout_needed, scroll_update;
  HWND header;
  int header_height;
  HWND edit;
  UINT_PTR edit_timer;
  int click_acted;
  POINT press, current;
  int rubber, button_tracking, toggle_pending;
  KVIMAGELIST* normal;
  int normal_cx, normal_cy, spacing_x, spacing_y;
  KVIMAGELIST* small;
  int small_cx, small_cy, small_w, small_h;
  KVIMAGELIST* state;
  int state_cx, state_cy;
  UINT_PTR search_timer;
  OwnSearch search;
  int spare;  // the item under edit
  RECT area;
  POINT origin;
  RECT bounds;
  int has_focus, focused, anchor;
  UINT callback_mask;
  KV_LVITEM* items;
  int count, capacity;
  KV_LVCOLUMN* columns;
  int column_count, column_capacity;
  int wheel_x, wheel_y;
  int sorting;        // a sort runs: items cannot be added, removed or reordered
  OwnLife life;  // its messages being handled, and a destruction during them
  int metrics_known;
  int button;         // the button of the press: 0 left, 1 right
};

inline KV_LISTVIEW* lv_object(HWND window) { return (KV_LISTVIEW*)GetWindowLongA(window, 0); }
inline int lv_view(const KV_LISTVIEW* lv) { return (int)(lv->style & LVS_TYPEMASK); }
inline bool lv_icon_views(const KV_LISTVIEW* lv) { return lv_view(lv) == LVS_ICON || lv_view(lv) == LVS_SMALLICON; }
inline bool lv_valid(const KV_LISTVIEW* lv, int index) { return index >= 0 && index < lv->count; }
// The parent destroyed the list from a notification: the items are freed
// (the object lives until the outermost message returns), so whatever held
// an item across the notification stops.
inline bool lv_gone(const KV_LISTVIEW* lv) { return lv->life.free_deferred != 0; }

// Items (listview_items.cpp).
LRESULT lv_insert_item(KV_LISTVIEW* lv, const LVITEMA* in);
LRESULT lv_delete_item(KV_LISTVIEW* lv, int index);
LRESULT lv_delete_all(KV_LISTVIEW* lv);
LRESULT lv_set_item(KV_LISTVIEW* lv, const LVITEMA* in);
LRESULT lv_get_item(KV_LISTVIEW* lv, LVITEMA* out);
// Gives an item the state under mask, telling the parent (a nonzero answer
// to LVN_ITEMCHANGING keeps the old state; the focus bookkeeping moves first).
void lv_change_state(KV_LISTVIEW* lv, int index, UINT state, UINT mask);
void lv_deselect_all(KV_LISTVIEW* lv);
LRESULT lv_next_item(KV_LISTVIEW* lv, int start, UINT flags);
LRESULT lv_find_item(KV_LISTVIEW* lv, int start, const LVFINDINFOA* find);
bool lv_reserve(KV_LISTVIEW* lv, int capacity);
char* lv_copy(const char* text);
void lv_free_text(char* text);

// Columns (listview_columns.cpp).
LRESULT lv_column_request(KV_LISTVIEW* lv, UINT message, WPARAM wparam, LPARAM lparam);
int lv_columns_width(const KV_LISTVIEW* lv);
void lv_auto_width(KV_LISTVIEW* lv, int column);

// Texts and images, asked from the parent when held as callbacks
// (listview_text.cpp).
const char* lv_text(KV_LISTVIEW* lv, int index, int sub);
int lv_image(KV_LISTVIEW* lv, int index);
int lv_text_width(KV_LISTVIEW* lv, const char* text);
LRESULT lv_notify(KV_LISTVIEW* lv, UINT code, NMHDR* record);
LRESULT lv_notify_item(KV_LISTVIEW* lv, UINT code, int item, int sub, LPARAM value);
void lv_notify_plain(KV_LISTVIEW* lv, UINT code);

// Sorting (listview_sort.cpp): answers 0 when the window went away during it.
LRESULT lv_sort(KV_LISTVIEW* lv, KV_LVCOMPARE compare, LPARAM argument);
void lv_free_object(KV_LISTVIEW* lv);
// A new window style: view, selection, scrolling and header follow it.
void lv_style_changed(KV_LISTVIEW* lv, DWORD style);

// Geometry and layout (listview_layout.cpp, listview_arrange.cpp).
void lv_metrics(KV_LISTVIEW* lv);
void lv_size_item(KV_LISTVIEW* lv, int index);
void lv_place_item(KV_LISTVIEW* lv, int index, int x, int y);
// Places an icon-view item at its stored position.
void lv_place_stored(KV_LISTVIEW* lv, int index);
void lv_forget_sizes(KV_LISTVIEW* lv);
void lv_layout(KV_LISTVIEW* lv);
void lv_due(KV_LISTVIEW* lv);
LRESULT lv_arrange(KV_LISTVIEW* lv, int code);
LRESULT lv_item_rect(KV_LISTVIEW* lv, int index, RECT* r);
void lv_to_client(const KV_LISTVIEW* lv, RECT* r);
void lv_icon_hit_rect(const KV_LISTVIEW* lv, int index, RECT* r);
LRESULT lv_hit_test(KV_LISTVIEW* lv, LVHITTESTINFO* info);
void lv_invalidate_item(KV_LISTVIEW* lv, int index);
void lv_ensure_layout(KV_LISTVIEW* lv);
// Runs a due layout for a request about one item: false when the item is
// not (or no longer: a text asked for the layout may destroy the list) there.
bool lv_layout_for(KV_LISTVIEW* lv, int index);

// Scrolling (listview_scroll.cpp).
void lv_scroll_bars(KV_LISTVIEW* lv);
LRESULT lv_ensure_visible(KV_LISTVIEW* lv, int index, BOOL partial, const RECT* given);
void lv_scroll_by(KV_LISTVIEW* lv, int dx, int dy);
LRESULT lv_scroll_request(KV_LISTVIEW* lv, int dx, int dy);
LRESULT lv_scroll_message(KV_LISTVIEW* lv, int bar, int code);
LRESULT lv_wheel(KV_LISTVIEW* lv, WPARAM wparam);

// Painting (listview_paint.cpp).
void lv_paint(KV_LISTVIEW* lv);
LRESULT lv_erase(KV_LISTVIEW* lv, HDC dc);
LRESULT lv_drag_image(KV_LISTVIEW* lv, int index, POINT* at);

// Input (listview_keys.cpp, listview_mouse.cpp, listview_search.cpp).
LRESULT lv_key(KV_LISTVIEW* lv, UINT vk, LPARAM flags);
void lv_select_to(KV_LISTVIEW* lv, int index);
LRESULT lv_mouse(KV_LISTVIEW* lv, UINT message, WPARAM wparam, LPARAM lparam);
void lv_char(KV_LISTVIEW* lv, char c);
void lv_search_end(KV_LISTVIEW* lv);
LRESULT lv_header_note(KV_LISTVIEW* lv, NMHDR* head);

// Label editing (listview_edit.cpp).
LRESULT lv_edit_begin(KV_LISTVIEW* lv, int index);
void lv_edit_end(KV_LISTVIEW* lv);
void lv_edit_command(KV_LISTVIEW* lv, WPARAM wparam, LPARAM lparam);

#endif
