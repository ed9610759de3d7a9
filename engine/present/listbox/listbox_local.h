// The record of one list window and what its parts share.
#ifndef KV_LISTBOX_LOCAL_H
#define KV_LISTBOX_LOCAL_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "present/api/rzchildwin.h"
#include "windows.h"

// One per list window, in the owning instance's pool, from WM_CREATE to
// WM_DESTROY; window long 0 holds it.
struct RZ_LISTBOX {
  RZ_INSTANCE* owner;
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  HWND window;
  HFONT font;         // null: the device context's default font
  uint16_t timer;     // the auto-scroll timer's id, 0 none
  int32_t visible;    // whole items that fit
  int32_t top;        // the first item shown
  int32_t width, height;
  int32_t item_height;
  int32_t current;    // the selected item, -1 none
  int32_t fits;       // every item shows
  int32_t scroll_bar; // made with WS_VSCROLL
  int32_t sorted;
  int32_t stays_shown;
  int32_t tracking;   // the button went down in the list and is held
  int32_t busy;       // a move or a timer tick is being handled
  int32_t count;
  int32_t capacity;
  char** items;       // pool copies, in the order added until sorted
};

namespace lb {

constexpr UINT_PTR kTrackTimer = 2;
constexpr UINT kTrackInterval = 100;

// Items and the view.
void recalc(RZ_LISTBOX* lb);
void measure_font(RZ_LISTBOX* lb);
bool shows(const RZ_LISTBOX* lb, int32_t index);
int32_t add(RZ_LISTBOX* lb, const char* text);
void reset(RZ_LISTBOX* lb);
void end_filling(RZ_LISTBOX* lb);
int32_t find_exact(const RZ_LISTBOX* lb, int32_t start, const char* text);
int32_t get_text(const RZ_LISTBOX* lb, char* buffer);

// Searches by typed text.
bool is_prefix(const char* typed, const char* item);
int32_t find_prefix(RZ_LISTBOX* lb, int32_t start, const char* text);
int32_t next_by_prefix(const RZ_LISTBOX* lb, const char* text);
int32_t first_character(const RZ_LISTBOX* lb, int character);

// Painting: the whole update, one item drawn at once (row left 0), the
// background.
void paint(RZ_LISTBOX* lb);
void redraw_item(RZ_LISTBOX* lb, int32_t index);
void erase(RZ_LISTBOX* lb, HDC dc);

// The mouse and the view's movements.
void track(RZ_LISTBOX* lb, int32_t x, int32_t y);
void end_tracking(RZ_LISTBOX* lb);
void scroll(RZ_LISTBOX* lb, int code, int32_t position);
int32_t select(RZ_LISTBOX* lb, int32_t index);
int32_t make_visible(RZ_LISTBOX* lb, int32_t index);

}  // namespace lb

#endif
