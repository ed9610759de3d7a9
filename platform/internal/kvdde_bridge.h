/* The broadcast send's part of the DDE bridge: after the local top-level
 * windows, an initiate goes to the processes of the same user whose bridge
 * is open, and their servers' answers are served while it waits. */
#ifndef KVPLAT_DDE_BRIDGE_INTERNAL_H
#define KVPLAT_DDE_BRIDGE_INTERNAL_H
#include "windef.h"

/* Does nothing unless this process's bridge is open. */
void kvdde_bridge_initiate(HWND client, LPARAM atoms);

#endif
