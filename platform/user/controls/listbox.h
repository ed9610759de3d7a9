// The state of a list box and the operations its window procedure is made
// of. The record sits at offset 0 of the control's window bytes; a class
// built on the list box keeps its own bytes behind these.
#ifndef KV_USER_CONTROLS_LISTBOX_H
#define KV_USER_CONTROLS_LISTBOX_H
#include <string>
#include <vector>

#include "winuser.h"

struct ListItem {
  std::string text;  // empty for owner-drawn items without strings
  ULONG_PTR data = 0;
  bool selected = false;  // multiple-selection list boxes
};

struct ListBox {
  HWND hwnd = nullptr;
  std::vector<ListItem> items;
  int current = -1;  // the selected item (single selection) or the focus item
  int anchor = -1;   // where an extended selection began
  int top = 0;
  int item_height = 0;
  int extent = 0;  // horizontal extent
  int left = 0;    // how far the items are scrolled to the left
  DWORD bars = 0;  // WS_VSCROLL, WS_HSCROLL: the bars it was made with, shown or not
  LONG width = 0;
  LONG height = 0;
  HANDLE font = nullptr;
  bool focus = false;
  std::vector<int> tabs;
};

ListBox* listbox_of(HWND hwnd);
DWORD listbox_style(const ListBox& lb);
bool listbox_multi(const ListBox& lb);  // LBS_MULTIPLESEL or LBS_EXTENDEDSEL
bool listbox_has_strings(const ListBox& lb);
bool listbox_owner_drawn(const ListBox& lb);
// The item at a client y (may lie outside the items).
int listbox_index_at(const ListBox& lb, int y);
bool listbox_selected(const ListBox& lb, int index);
// The items the client area shows, at least 1.
int listbox_visible(const ListBox& lb);
// Moves the focus item (and, for a single selection, the selection) to
// index; scrolls it into view; owner-drawn items are drawn again.
void listbox_set_current(ListBox& lb, int index, bool select);
// Selects or deselects one item of a multiple-selection list box (-1: all).
void listbox_select(ListBox& lb, int index, bool on);
// Scrolls so that index is shown.
void listbox_show(ListBox& lb, int index);
// WM_DRAWITEM to the parent for one owner-drawn item, with the DC given (the
// list box's own when none).
void listbox_draw(const ListBox& lb, int index, UINT action, HDC dc = nullptr);
// WM_PAINT: the shown items.
void listbox_paint(const ListBox& lb);
// LBN_ notification to the parent when the style has LBS_NOTIFY.
void listbox_notify(const ListBox& lb, WORD code);

// Mouse and keys (WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_KEYDOWN, WM_CHAR).
void listbox_click(ListBox& lb, int x, int y, bool shift, bool ctrl);
// A move with the button held, while the list box holds the mouse.
void listbox_drag(ListBox& lb, int x, int y);
void listbox_key_down(ListBox& lb, UINT vk, bool shift, bool ctrl);
void listbox_char(ListBox& lb, BYTE c);

// Sets the list box's own scroll bars to the items, the top index, the
// horizontal extent and the client size.
void listbox_update_bars(ListBox& lb);
// WM_VSCROLL (bar SB_VERT) or WM_HSCROLL (SB_HORZ) from the list box's own
// bar: moves the top index or the horizontal offset.
void listbox_scroll(ListBox& lb, int bar, WPARAM wparam);

// LB_DIR: adds the files, directories and drives of the attributes that
// match the pattern; the index of the last one added, or LB_ERR.
LRESULT listbox_dir(ListBox& lb, UINT attributes, LPCSTR pattern);
// Inserts an item at a position; its index.
LRESULT listbox_insert_at(ListBox& lb, size_t at, LPCSTR text);
// Adds an item where it belongs (sorted) or at the end; its index or LB_ERR.
LRESULT listbox_add(ListBox& lb, LPCSTR text);

#endif
