// The property sheet's records and the helpers its files share.
#ifndef KV_PROPSHEET_LOCAL_H
#define KV_PROPSHEET_LOCAL_H

#include <vector>

#include "kvimagelist.h"
#include "controls/shr/kvpropsheet.h"

// A page handle: the caller's record copied (its texts duplicated), its
// window once it has been shown and its place in the sheet.
struct _PSP {
  PROPSHEETPAGEA page;  // pszTitle always an own copy; template and icon names own copies when texts
  HWND window;          // null until the page is first selected
  HWND sheet;
  int changed;
  int width, height;    // the template's size in dialog units
  RECT display;
  int image;            // index in the sheet's image list, -1 none
};
typedef struct _PSP PropertyPageData;

// One running sheet.
struct PropertySheetData {
  HWND window;
  PROPSHEETHEADERA header;
  int current;  // -1 none
  RECT display;  // where pages are shown, in the sheet's client coordinates
  HBRUSH face;
  std::vector<PropertyPageData*> pages;
  HWND focus;        // the top-level child of the sheet or of the page that holds the focus
  HWND def_button;   // the sheet's default button
  HWND def_push;     // the current default push button
  HWND owner;        // the window disabled while a modal sheet runs
  int focus_in_page;
  int swallow_keyup;
  int cancel_to_close;
  int result;
  KV_IMAGELIST images;
  int help;  // the Help button is there
};

namespace kvps {

constexpr size_t kMaxPages = 100;
constexpr int kTitleBytes = 128;

bool wizard(const PropertySheetData* ps);
HWND item(const PropertySheetData* ps, int id);
// The record of a sheet window, null before WM_INITDIALOG and for other windows.
PropertySheetData* sheet_of(HWND sheet);
// A page's WM_NOTIFY from the sheet (id 0) with one parameter: the page's answer.
LRESULT notify(const PropertySheetData* ps, const PropertyPageData* page, UINT code, LPARAM param);
// The same to every page that has a window, in order, up to the first nonzero answer.
LRESULT notify_all(const PropertySheetData* ps, UINT code, LPARAM param);
// A string resource (of instance) into at most size bytes; empty when absent.
void load_text(HINSTANCE instance, UINT id, char* out, int size);
// The sheet's caption: a text or a string resource of the header's
// instance, with PSH_PROPTITLE's suffix, within kTitleBytes.
void set_caption(PropertySheetData* ps, LPCSTR caption, bool prop_title);

// Pages (propsheet_pages.cpp).
// Appends a page: false (the page not taken) when the sheet holds kMaxPages.
bool add_page(PropertySheetData* ps, PropertyPageData* page);
void remove_page(PropertySheetData* ps, int index);
// Selects a page, asking the current one first when asked: 1 when the
// current page kept itself, else 0.
int select_page(PropertySheetData* ps, int index, bool ask);
// The index of a page given by handle, or else by index; -1 when none.
// With windows the handle may also be the page's window, as the pages
// themselves name their page to the sheet's own KVPSM_ messages.
int page_index(const PropertySheetData* ps, WPARAM index, LPARAM handle, bool windows = false);
void set_tab_state(PropertySheetData* ps, int index);
void destroy_pages(PropertySheetData* ps);

// Buttons and messages (propsheet_buttons.cpp).
void close_sheet(PropertySheetData* ps);
// WM_COMMAND of a sheet button: whether the command was the sheet's.
bool command(PropertySheetData* ps, int id);
// A PSM_ or KVPSM_ message: whether it is one, with its result in *result.
bool sheet_message(PropertySheetData* ps, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
void set_wizard_buttons(PropertySheetData* ps, DWORD flags);

// Keyboard handling (propsheet_keys.cpp): whether the message was consumed.
bool keyboard(PropertySheetData* ps, const MSG* msg);
// Moves the default push button look: the push button, else the sheet's default button.
void follow_focus(PropertySheetData* ps, HWND control);
// Gives the focus to a control, all its text selected when it selects on focus.
void focus_control(PropertySheetData* ps, HWND control);

}  // namespace kvps

#endif
