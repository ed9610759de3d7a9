/* Dragging visual objects onto others of the same process: the dragged
 * control holds the mouse capture, the pointer shows the drag icon (or an
 * arrow with a moving outline), and every window or control under the
 * pointer hears that the drag entered it, moves within it, left it or was
 * dropped on it. One drag per session. */
#ifndef KV_FNDRAG_H
#define KV_FNDRAG_H

#include <stdint.h>

#include "shell/api/fnctldata.h"
#include "core/api/obtypes.h"
#include "core/api/otvalue.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 1 while a drag is tracked and no drop is told; otherwise the control's
 * automatic-drag attribute; 0 for anything that is not dragged. */
OBEXPORT int32_t OBAPI FN_DragAutoCheck(HWND window);
/* Position: client x in the low and y in the high 16 bits. 1 when the drag
 * started, -1 while another is in progress. */
OBEXPORT int32_t OBAPI FN_DragBegin(HWND window, LPARAM position);
/* 1 while a drag is tracked, 0 when there is none. */
OBEXPORT int32_t OBAPI FN_DragMove(HWND window, LPARAM position);
/* 1 after the drop, -1 without a drag or while a drop is told. */
OBEXPORT int32_t OBAPI FN_DragDrop(HWND window);
/* Releases the drag's feedback, capture and cursors: 1, -1 without a drag.
 * The dragged window and the target stay; the callers clear them. */
OBEXPORT int32_t OBAPI FN_DragEnd(HWND window);
/* Ends the drag once its window lost the capture, and any drag. */
OBEXPORT void OBAPI FN_DragCancelLost(HWND window);
OBEXPORT void OBAPI FN_DragCancel(HWND window);
/* The cursor of a drag icon name (a copy of the cached icon, flag 0), else
 * the cached arrow with the flag 1. */
OBEXPORT HCURSOR OBAPI FN_DragCursorLoad(struct obThis* C, HWND window, const char* name, int32_t* default_flag);
/* The drag icon changed during the drag: hides the outline when the icon
 * now shows the drag alone, stores the flag and sets the cursor anew. */
OBEXPORT void OBAPI FN_DragFeedbackSwitch(HWND window, int32_t default_flag);
/* Cursor of the target under the screen point: 0 (droppable) over its
 * client area, 1 elsewhere and without a target. */
OBEXPORT int32_t OBAPI FN_DragSetCursor(HWND target, const FN_CTLDATA* rec, POINT at);
/* Tells the window (or, without a record, the last entered target) of the
 * drag: state -2 first enter, -1 move, 2 leave, 3 drop. 1 when told. */
OBEXPORT int32_t OBAPI FN_DragNotify(HWND window, const FN_CTLDATA* rec, int32_t state);

/* The drag method of a dragged object (mode argument: 0 begin, 1 end,
 * 2 cancel); -1 for a null mode or object, an object without control or an
 * unknown mode. The mode's null flag joins *null. */
OBEXPORT int32_t OBAPI FN_DragControl(struct obThis* C, struct OB_OBJECT* object, int32_t* null);
/* The function draggedobject: the dragged control's object typed with its
 * system class, else the object 0 typed dragobject; 1. */
OBEXPORT int32_t OBAPI fnDraggedObject(struct obThis* C, uint32_t nargs);
/* That value: the drag events' source too. */
OT_DATA_NODE fn_drag_source(struct obThis* C);

/* Library attach and detach: the attribute code's drag-icon hooks. */
void fn_drag_install(void);
void fn_drag_remove(void);

/* The feedback of the drag in a state: 0 prepare, 1 show, 2 move, 3 hide,
 * 4 end, 5 switch off, drawn in the runtime window enclosing the given one:
 * the drag image of dragged list-view or tree-view items when there is one,
 * else the outline of the dragged control or the region of its items. */
enum { FN_DRAGFB_PREPARE, FN_DRAGFB_SHOW, FN_DRAGFB_MOVE, FN_DRAGFB_HIDE, FN_DRAGFB_END, FN_DRAGFB_OFF };
void fn_drag_feedback(HWND window, int32_t state);
void fn_drag_outline(HWND window, int32_t state);
void fn_drag_image(HWND window, int32_t state);
/* The runtime window showing the drag image, 0 when none does. */
HWND fn_drag_image_shown(void);
/* The runtime window enclosing a window (itself, or the first parent whose
 * class is one of the runtime's windows), null when none does. */
HWND fn_drag_frame(HWND window);
/* The runtime window whose outline is on screen, 0 when none is. */
HWND fn_drag_outline_shown(void);

#ifdef __cplusplus
}
#endif

#endif
