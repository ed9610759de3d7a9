/* Posting a message that owns a block: the release callback is called with
 * the lParam once the message has been dispatched (after DispatchMessageA's
 * call of the window procedure), when it is taken from the queue and never
 * dispatched (at the next message taken from that queue), when it is dropped
 * with its window or its thread's queue, and at once when the post fails.
 * The lParam is the block's address: no two such messages with the same
 * window, message and lParam may be queued at once. The release is called
 * with the window manager's lock held: it may only free the block. */
#ifndef KVPLAT_POST_H
#define KVPLAT_POST_H
#include "windef.h"

typedef void (*KVPLAT_POST_RELEASE)(LPARAM lParam);

/* As PostMessageA (a NULL window posts to the calling thread). */
KVPLAT_API BOOL kvplat_post_released(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, KVPLAT_POST_RELEASE release);

#endif
