// Searching and selecting the items of the font pickers' combo and list boxes.
#include <string.h>

#include "fontsvc_local.h"
#include "shfont.h"
#include "winctl.h"

namespace fontsvc {

// Finds picker items through window messages, whose numbers differ between combo and list boxes.
// The class name read here decides which set the exact searches send, while shFontSetCombo sends
// combo messages without asking.
bool is_combo(HWND control) {
  char name[32] = "";
  GetClassNameA(control, name, (int)sizeof name);
  return strcasecmp(name, "ComboBox") == 0;
}

}  // namespace fontsvc

using fontsvc::is_combo;

namespace {

int find_exact(HWND control, const char* text) {
  if (!control || !text) return -1;
  UINT msg = is_combo(control) ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT;
  // Starting at -1 searches from the first item.
  LRESULT i = SendMessageA(control, msg, (WPARAM)-1, (LPARAM)text);
  // Any negative error code becomes -1.
  return i < 0 ? -1 : (int)i;
}

}  // namespace

int KVAPI shIsStringInDDLB(HWND control, const char* text, KVSTG_POOL*, KVSTG_SUBPOOL*) {
  return find_exact(control, text);
}

int KVAPI shIsStringInListBox(HWND control, const char* text, KVSTG_POOL*, KVSTG_SUBPOOL*) {
  return find_exact(control, text);
}

int KVAPI shFontSetCombo(HWND combo, const char* text) {
  LRESULT i = SendMessageA(combo, CB_FINDSTRING, (WPARAM)-1, (LPARAM)(text ? text : ""));
  // Without a match the first item is selected; in an empty combo box 0 is still returned, though
  // nothing can be selected.
  if (i < 0) i = 0;
  SendMessageA(combo, CB_SETCURSEL, (WPARAM)i, 0);
  return (int)i;
}

int KVAPI shFontMeasureItem(MEASUREITEMSTRUCT* item, int char_width, int item_height) {
  if (!item) return 0;
  item->itemWidth = (UINT)(30 * char_width);
  item->itemHeight = (UINT)item_height;
  return 1;
}
