// The state the three toolbar drop-downs share: one record per holder and
// its popup, the holder procedure they all run, and the entry grid of the
// command buttons and the palette.
#ifndef KV_CONTROLS_DROPDOWN_LOCAL_H
#define KV_CONTROLS_DROPDOWN_LOCAL_H

#include <windows.h>

#include "shell/api/fnpictable.h"
#include "controls/api/kvdropdown.h"

namespace kvdd {

enum class Kind { kGrid, kWell, kPalette };

// One palette entry: kind, second field, command id text and caption.
struct PaletteEntry {
  IValueString* field[4];
};

struct DropDownData {
  Kind kind;
  HWND holder, popup, tips;
  RECT popup_rect;  // size of the popup at (0, 0)
  RECT* rects;      // one per entry
  uint16_t* commands;
  FN_TOOLITEM** items;  // entries taken from toolbar items, else null
  int count, columns;
  int pressed;   // -1 none
  int tracking;  // the button is held in the popup
  int closing;
  int registered;  // told to the toolbar manager
  FN_TOOLBAR* toolbar;
  HWND group;
  uint16_t item_id;
  HINSTANCE strings, own_strings;
  RECT item;
  uint16_t direction;
  int hot, hot_on;
  int selected;  // the well's swatch
  // The well.
  WellCreateInfo* well;
  HFONT font;
  int none_offered;
  // The palette: its entries and the tips' texts in the toolbar's pool.
  KvContext* context;
  char text[10];
  PaletteEntry* entries;
  int capacity;
  char** tip_texts;
};

inline const FN_PICTURE_TABLE& table() { return *FN_PictureTable(); }
inline DropDownData* data_of(HWND window) { return (DropDownData*)GetWindowLongA(window, 0); }

constexpr UINT_PTR kHotTimer = 0;
constexpr UINT kHotDelay = 300;

// The holder procedure of every kind: record, popup, focus and closing.
LRESULT holder_proc(Kind kind, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The popup's top-left corner in screen coordinates against the item
// rectangle within the work area, and the work area itself.
POINT place_popup(const RECT& item, int width, int height, int direction, const RECT& work);
RECT work_area();
// The state a popup is created with, kept in its window long 0.
void attach_popup(HWND popup, const CREATESTRUCTA* cs);
// The popup made top-level and put beside the item.
void show_popup(DropDownData* d);
// Entry rectangles of a grid of entries of the toolbar's item size from
// (2, 2); the popup's size.
void lay_out_entries(DropDownData* d);
// A held button released (the capture too); false when none was held.
bool release_button(DropDownData* d);
// An entry repainted (the well's swatch with the frames round it); entry i
// made hot or the hot look removed (timer 0 runs while an entry is hot); a
// tick removes it once the pointer has left the popup.
void redraw(const DropDownData* d, int i);
void set_hot(DropDownData* d, int i, bool on);
void hot_tick(DropDownData* d);
// The popup procedure of the command grid and the palette.
LRESULT entries_popup_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The palette's entries read through the context's registry service.
void read_palette(DropDownData* d);
void free_palette(DropDownData* d);
const char* entry_caption(const DropDownData* d, int index);
// Registration of one holder and popup pair.
int register_pair(const char* holder, WNDPROC holder_proc, const char* popup, WNDPROC popup_proc);
int unregister_pair(const char* holder, const char* popup);

}  // namespace kvdd

#endif
