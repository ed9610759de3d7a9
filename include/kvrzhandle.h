/* The window behind a script object, as the runtime's window layer gives
 * it to the engine's script methods. */
#ifndef KV_KVRZHANDLE_H
#define KV_KVRZHANDLE_H

#include "kvobinst.h"
#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A control's or data store's window, the window a child object was bound
 * to; 0 for any other object and for none. */
KVEXPORT HWND KVAPI FN_RZGetHandle(struct obThis* ctx, OB_OBJECT* object);
/* Moves the object to the new window of its control, which takes over the
 * old window's record; the old window goes. 1, or 0 when the object has no
 * control window. */
KVEXPORT int32_t KVAPI FN_RowscriberChange(struct obThis* ctx, OB_OBJECT* object, HWND window);

#ifdef __cplusplus
}
#endif

#endif
