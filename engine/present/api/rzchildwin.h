/* The engine's own child windows of drop-down editing, the deletion of a
 * row on screen and the removal of the label copies.
 *
 * The list ("kvrzlb70", rzWinProcListbox) is a pop-up that never takes
 * activation or the focus; the static ("kvrzst70", rzWinProcStatic) is a
 * read-only text field over a cell that opens its drop-down on a click
 * and selects in it as the user types. Both are made with the control
 * window as parent (the list as an owned pop-up) and the control's
 * instance as creation parameter, and tell the control of a choice by
 * WM_COMMAND (lParam the drop-down window): code 1 for a list item, 0x801
 * for a drop-down child's row; the control id is the drop-down's "rzprop"
 * value + 10, or 7 in query mode with query sort on the sort row. */
#ifndef KV_RZCHILDWIN_H
#define KV_RZCHILDWIN_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvapi.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The list's private messages. */
#define RZ_LB_ADD 0x401        /* lParam text: the new index */
#define RZ_LB_FINDEXACT 0x402  /* wParam start, lParam text: index or -1 */
#define RZ_LB_COUNT 0x403
#define RZ_LB_CURRENT 0x404    /* the current item or -1 */
#define RZ_LB_GETTEXT 0x405    /* lParam buffer: its length or -1 */
#define RZ_LB_RESET 0x406
#define RZ_LB_SELECT 0x407     /* wParam index: 0, -1 for one past the items */
#define RZ_LB_ENDFILL 0x408    /* sorts a sorted list */
#define RZ_LB_FIRSTCHAR 0x409  /* wParam character: index or -1 */
#define RZ_LB_FINDPREFIX 0x40A /* wParam start, lParam text: index or -1 */
#define RZ_LB_SHOWITEM 0x40B   /* wParam index: 0, -1 for one past the items */
#define RZ_LB_NEXTPREFIX 0x40C /* lParam text: index or -1 */

/* The list's creation style bits (besides WS_VSCROLL for its bar). */
#define RZ_LBS_SORTED 0x0001u
#define RZ_LBS_STAYS_SHOWN 0x0002u /* showlist: not hidden after a choice */

/* The static's private messages: 0x401 wParam the drop-down window, lParam
 * 1 when it is a drop-down child control; 0x402 the drop-down opened or
 * closed; 0x403 answers 0. */
#define RZ_ST_SETDROPDOWN 0x401
#define RZ_ST_DROPDOWN_CHANGED 0x402
#define RZ_ST_NOP 0x403

/* The codes of the children's WM_COMMAND. */
#define RZ_CHILD_ITEM_CHOSEN 1
#define RZ_CHILD_ROW_CHOSEN 0x801

/* The list's sort comparison: the two item texts by lstrcmpA. */
KVEXPORT int KVAPI rzLBSortCmp(void* a, void* b);

/* Tells the instance's control window that a drop-down made a choice:
 * WM_COMMAND with the code and the control id of the drop-down window. */
void rzChildWinNotify(RZ_INSTANCE* instance, HWND dropdown, int code);

/* Deletes a row (1-based; 0 the current row) on screen: the current cell
 * moves off it, the rows after it move up or are laid out again, the
 * scroll position is corrected and the control repainted. 1 when a row
 * was deleted, -1 otherwise. */
int32_t rzDeleteRowShow(RZ_INSTANCE* instance, int32_t row);

/* Removes every label copy (object flag RZ_OBJF_GENERATED) from the
 * detail band's chain wherever it stands, keeping the band's own objects
 * linked in their order, and frees what each copy owns. */
void rzBandTempObjectFree(RZ_INSTANCE* instance);

#ifdef __cplusplus
}
#endif

#endif
