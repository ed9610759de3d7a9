/* The DDE bridge between processes of one user. Each process with an open
 * bridge listens on a socket in a private directory, $XDG_RUNTIME_DIR/kvdde
 * (or /tmp/kvdde-<uid> when XDG_RUNTIME_DIR is unset): 0700 and owned by
 * the user, else refused. Connections from processes of other users are
 * closed unread. A broadcast WM_DDE_INITIATE then reaches the top-level
 * windows of every such process; their windows take part in conversations
 * through proxy windows, and no wait on a peer lasts longer than the DDE
 * time-out. */
#ifndef KVPLAT_DDE_BRIDGE_H
#define KVPLAT_DDE_BRIDGE_H
#include "windef.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Opens this process's end (again TRUE when open); FALSE when the directory
 * is refused or the socket cannot be made, the cause in *why (may be null,
 * at most n bytes with the NUL). Closed at exit. */
KVPLAT_API BOOL kvplat_dde_bridge_open(char* why, DWORD n);
KVPLAT_API void kvplat_dde_bridge_close(void);
/* The DDE time-out (milliseconds, 20 s at first); 0 keeps the present one. */
KVPLAT_API void kvplat_dde_bridge_set_timeout(DWORD milliseconds);
/* The number of live GMEM_DDESHARE blocks of this process. */
KVPLAT_API LONG kvplat_global_shared_blocks(void);

#ifdef __cplusplus
}
#endif

#endif
