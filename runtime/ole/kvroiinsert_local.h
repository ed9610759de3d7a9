// What the insert-object dialog's pages share: the run's state (reached
// from each page through its "Structure" property), the flags of the run
// and the helpers every page uses.
#pragma once

#include <string>

#include "ole/api/kvroiinsert.h"
#include "ole/kvroitext_local.h"

struct KvInsertDialogState {
  KVROI_OLEUIINSERTOBJECT* request;
  CLSID clsid;
  WCHAR file[KVROI_INSERT_FILE_CHARS];
  uint32_t create_new, create_from_file, insert_control, link, display_as_icon;
  uint32_t file_present, file_dirty, file_valid;
  WORD last_error;
  uint32_t help_owner;
};

// The run's shared flags: the sheet was cancelled; OK may end the run.
extern bool g_kvinsert_cancelled, g_kvinsert_accepted;

// Which page is current (the page's own flag set, the others cleared).
enum KvInsertPage { kPageNew, kPageFile, kPageControl };

// The state of a page (locked; kvinsert_unlock releases it), or null.
KvInsertDialogState* kvinsert_state(HWND page);
void kvinsert_unlock(HWND page);
// Common messages: stores the state on WM_INITDIALOG and loads the result
// strip; the notifications' common part. Answers whether the page must
// answer TRUE without its own handling.
bool kvinsert_common(HWND page, UINT message, LPARAM value, KvInsertPage which, int icon_box_check, UINT help_id);
// Copies the five flags into the caller's structure.
void kvinsert_copy_flags(const KvInsertDialogState* state);
void kvinsert_set_result(HWND page, int picture_id, int text_id, int picture, const std::string& text);
// The class id text (second field) of the selected item, "" when none.
std::string kvinsert_selected_clsid(HWND list);
// The selected list item's text, "" when none (false).
bool kvinsert_selected(HWND list, std::string* text);
// The tab-separated field of an item's text.
std::string kvinsert_field(const std::string& text, int index);
// Enables Browse when the class's key exists.
void kvinsert_update_browse(HWND page, int button, const std::string& clsid);
// Opens the class browser on the class with the request flags.
void kvinsert_browse_class(HWND page, uint32_t flags, const std::string& clsid);
bool kvinsert_clsid(const std::string& text, CLSID* out);
void KvShowDialogHelp(uint32_t owner, UINT help_id);

INT_PTR CALLBACK KvCreateNewPageProc(HWND page, UINT message, WPARAM word, LPARAM value);
INT_PTR CALLBACK KvCreateFromFilePageProc(HWND page, UINT message, WPARAM word, LPARAM value);
INT_PTR CALLBACK KvInsertControlPageProc(HWND page, UINT message, WPARAM word, LPARAM value);
