/* What the system functions give the window layer for its controls: a
 * child window by class, the list width of a drop-down list box, and the
 * style of an external user object. */
#ifndef KV_SFWINDOW_H
#define KV_SFWINDOW_H

#include <stdint.h>

#include "shell/api/fnctldata.h"
#include "core/api/obthis.h"
#include "core/api/obtypes.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The first child window whose class name matches without regard to case;
 * 0 when none. */
OBEXPORT HWND OBAPI FN_FindChildByClass(HWND window, const char* class_name);
/* A drop-down list box's list made as wide as its widest item text in the
 * control's font (plus the picture width of a picture list, plus 2); a
 * picture list's items raised to its pictures' height first, and its
 * selection field to 4 more. The control's answer, or the item count when
 * it has none. */
OBEXPORT int32_t OBAPI FN_ComboSetExtent(struct obThis* C, FN_CTLDATA* rec);
/* The window style an external user object is created with; 0 when it
 * cannot be made. */
OBEXPORT int32_t OBAPI FN_CtlCreateExternal(struct obThis* C, FN_CTLDATA* rec, HWND parent);

#ifdef __cplusplus
}
#endif

#endif
