/* User objects attached to an open window at run time and detached again,
 * and the control array of a window, user object or tab rebuilt from its
 * child records. */
#ifndef KV_FNUSER_H
#define KV_FNUSER_H

#include "shell/api/fnctldata.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The field of a window, user object or tab that holds its control array;
 * 0 for another class. */
OBEXPORT uint32_t OBAPI FN_CtlArrayField(uint32_t class_id);
/* 1; 0 when the parent is not a window, user object or tab, or the new
 * array could not be stored. */
OBEXPORT int32_t OBAPI FN_CtlRebuildControlArray(struct obThis* C, FN_CTLDATA* parent);
/* The made control joins its parent: active list, child list, control id
 * 2000 or the first free one above, control array, tab order, constructor. */
OBEXPORT void OBAPI FN_UserObjectAttach(struct obThis* C, FN_CTLDATA* parent, FN_CTLDATA* rec);
/* The object made a control of the open window at x, y (script units),
 * hidden while it is made: 1, or -1 when it is open already or its window
 * could not be made (the object then stays, without window). The message
 * object's parameters are cleared unless keep_parms is 1. */
OBEXPORT int32_t OBAPI FN_UserObjectOpen(struct obThis* C, FN_CTLDATA* window, struct OB_OBJECT* object, int16_t x,
                                         int16_t y, int32_t keep_parms);
/* The window methods OpenUserObject, OpenUserObjectWithParm and
 * CloseUserObject. */
OBEXPORT int32_t OBAPI fnOpenUserObject(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnOpenUserObjectWithParm(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnCloseUserObject(struct obThis* C, uint32_t argc);
/* The user object's methods kept for VBX controls: -1, nothing done. */
OBEXPORT int32_t OBAPI fnVBXAddItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnVBXDeleteItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnVBXInsertItem(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnEventParmDouble(struct obThis* C, uint32_t argc);
OBEXPORT int32_t OBAPI fnEventParmString(struct obThis* C, uint32_t argc);
/* The control leaves: destructor, window, object, records (1), or -1 when
 * its window could not be destroyed. */
OBEXPORT int32_t OBAPI FN_UserObjectClose(struct obThis* C, FN_CTLDATA* rec);
OBEXPORT void OBAPI FN_UserObjectFreeChildren(struct obThis* C, FN_CTLDATA* rec);
OBEXPORT int32_t OBAPI FN_UserObjectUnlink(struct obThis* C, FN_CTLDATA* parent, FN_CTLDATA* rec);

#ifdef __cplusplus
}
#endif

#endif
