/* Controls made again in place: a control whose creation-time attributes
 * changed gets a new window built from its object's current fields, and a
 * Rowscriber control or data store gets a new window for a new engine
 * object. The control keeps its record (at the same address), its place
 * among its siblings, its control id, its focus and its list items; a new
 * window that cannot be made leaves the old control as it was. C is the
 * session, rec a control record with a window. The runtime library exports
 * FN_CtlRecreate and FN_RowscriberChange. */
#ifndef KV_FNRECREATE_H
#define KV_FNRECREATE_H

#include <stdint.h>

#include "shell/api/fnctldata.h"
#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "windows.h"

struct OB_OBJECT;

#ifdef __cplusplus
extern "C" {
#endif

/* The control of the window rebuilt: 1, or 0 when the window has no record
 * or no new window could be made. */
OBEXPORT int32_t OBAPI FN_CtlRecreate(struct obThis* C, HWND window);
/* The record's control rebuilt from its object's current fields: 1, or 0
 * (nothing changed). */
int32_t OBAPI FN_CtlRebuild(struct obThis* C, FN_CTLDATA* rec);
/* The record read again from its object's fields, keeping its window, its
 * display resources and its run-time data: the reader's result. */
int32_t OBAPI FN_CtlRefresh(struct obThis* C, FN_CTLDATA* rec);
/* Every item text of one list (list box or drop-down list box) with its
 * item data into another, after emptying it. */
void OBAPI FN_CtlCopyListItems(FN_CTLDATA* rec, HWND from, HWND to);

/* A Rowscriber control's or data store's window made again for a new
 * engine object: 1, or 0 when the new window could not be made (the
 * control keeps its object and window). */
int32_t OBAPI FN_RowscriberReplace(struct obThis* C, FN_CTLDATA* rec, struct RZ_INSTANCE* engine_object);
/* The same with a window the caller made for the new engine object: 1, or
 * 0 for a null window or an object without record, which change nothing. */
OBEXPORT int32_t OBAPI FN_RowscriberChange(struct obThis* C, struct OB_OBJECT* object, HWND window);

/* The sheets of the session's MDI frame that remember the old control
 * window as their focus control remember the new one. */
void OBAPI FN_MdiReplaceFocus(struct obThis* C, HWND old_window, HWND new_window);

#ifdef __cplusplus
}
#endif

#endif
