/* Owner-drawn controls: pictures, picture buttons, picture hyperlinks,
 * static texts and static hyperlinks, graphs, OLE controls and the picture
 * list boxes. The parent window hands their draw-item, measure-item and
 * delete-item messages here; the first word of a control's run-time record
 * holds what it draws from (a picture, a graph object, an OLE control
 * object, an image list). */
#ifndef KV_FNOWNER_H
#define KV_FNOWNER_H

#include <stdint.h>

#include "shell/api/fnctldata.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The animation timer of animated pictures, on the control's window. */
#define FN_OWNER_ANIMATION_TIMER 13

/* Draws the item of an owner-drawn control: 1 when drawn, 0 when the class
 * is not drawn here or the step is skipped (a selection change of a
 * control without selection). */
OBEXPORT int32_t OBAPI FN_OwnerDraw(struct obThis* C, FN_CTLDATA* rec, DRAWITEMSTRUCT* item);

/* The control's drawing object made (a picture loaded for the control's
 * size, a graph or OLE control object created), freed, or remade for a new
 * size. */
OBEXPORT void OBAPI FN_OwnerInit(struct obThis* C, FN_CTLDATA* rec);
void OBAPI FN_OwnerFree(struct obThis* C, FN_CTLDATA* rec);
void OBAPI FN_OwnerResize(struct obThis* C, FN_CTLDATA* rec);

/* The run-time words of the list classes: the image list of a picture
 * list's item pictures and their size, and whether a list box's extent is
 * to be measured again. */
typedef struct FN_LISTPICTURES {
  void* list;
  int32_t width, height;
  uint32_t extent_due;
} FN_LISTPICTURES;
FN_LISTPICTURES* fn_owner_list_data(FN_CTLDATA* rec);

/* The image list of a picture list's item pictures made into its run-time
 * words with the image size (the item height raised to it). */
void fn_owner_list_pictures(struct obThis* C, FN_CTLDATA* rec, const struct FN_ITEMPICTURES* pictures);

/* The parent window's handling of WM_DRAWITEM, WM_MEASUREITEM and
 * WM_DELETEITEM: 1 when handled. */
int32_t FN_OwnerDrawItem(DRAWITEMSTRUCT* item);
int32_t FN_OwnerMeasureItem(HWND parent, MEASUREITEMSTRUCT* item);
int32_t FN_OwnerDeleteItem(const DELETEITEMSTRUCT* item);

/* The box border of a static text (border kind 2), drawn on its window. */
OBEXPORT void OBAPI FN_StaticTextNCPaint(FN_CTLDATA* rec);

/* The animation timer's tick: the next frame drawn, the timer restarted
 * with its delay. */
void FN_AnimatedPictureTick(FN_CTLDATA* rec);

/* The object data of an OLE control kept in the group's "<group>.bin"
 * entry of the library: the block at index handed to the control's OLE
 * object; 1 when it took it. */
int32_t OBAPI FN_OleReadBinaryEntry(struct obThis* C, FN_CTLDATA* rec, const char* library, const char* group,
                                    int32_t index);

/* A graph type 1 to 16 as it is, anything else 0. */
int32_t OBAPI FN_GraphTypeCode(int32_t type);

/* The horizontal extent of a list box or picture list box: its widest item
 * (with the picture's width) plus 4. */
void OBAPI FN_ListBoxExtent(struct obThis* C, FN_CTLDATA* rec);

/* A list box or drop-down with a horizontal scroll bar whose items
 * changed: its extent marked to be measured again, and measured at its
 * next paint. */
void fn_owner_list_extent_due(FN_CTLDATA* rec);
void fn_owner_list_extent_now(FN_CTLDATA* rec);

#ifdef __cplusplus
}
#endif

#endif
