/* Font services shared by the runtime and the engine library: the face
 * pickers' list helpers and point sizes of logical fonts. */
#ifndef KV_SHFONT_H
#define KV_SHFONT_H

#include "kvapi.h"
#include "kvstg.h"
#include "windef.h"
#include "wingdi.h"
#include "winuser.h"

/* The index of the item equal to text (the control's own exact search from
 * the top) in a combo box (class "ComboBox") or a list box; -1 when none.
 * The pool arguments are not used. */
KVEXPORT int KVAPI shIsStringInDDLB(HWND control, const char* text, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub);
KVEXPORT int KVAPI shIsStringInListBox(HWND control, const char* text, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub);
/* Selects the first item beginning with text, else item 0; the index. */
KVEXPORT int KVAPI shFontSetCombo(HWND combo, const char* text);
/* An item of a face list: 30 character widths wide, item_height high. */
KVEXPORT int KVAPI shFontMeasureItem(MEASUREITEMSTRUCT* item, int char_width, int item_height);
/* The font's size in points on the device (null: the screen): the cell
 * height less the internal leading, times 72, over the pixels per inch. */
KVEXPORT int KVAPI shFontLogfontToPoint(HDC dc, const LOGFONTA* font);

#endif
