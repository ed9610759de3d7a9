/* Process-wide state of the window system, kept from library attach. */
#ifndef KV_SHELLSTATE_H
#define KV_SHELLSTATE_H

#include <windef.h>

/* The runtime library's module handle as the window system received it. */
HINSTANCE fn_lib_instance(void);
/* 1 when the Windows major version is 4 or later. */
int fn_is_windows4(void);
/* The atom of the window property "CTLDATA", added by the first window layer
 * of the process and deleted by the last (0 while none runs). */
ATOM fn_ctldata_atom(void);

#endif
